// A data set filled in memory: rows that come from no database, for the
// report pictures (ui/reports/shots) and the report tests.
#pragma once

#include "core/session/TDDSet.h"

class TMemSet : public TDDSet
{
public:
    TMemSet() : TDDSet(nullptr) {}
    TMemSet &Field(const QString &name, schema::ColType type)
    {
        m_fieldIndex.insert(name.toUpper(), int(m_fields.size()));
        m_fields << name;
        FieldInfo fi;
        fi.type = type;
        fi.known = true;
        fi.inTable = false;
        m_info.push_back(fi);
        return *this;
    }
    TMemSet &Row(const QVariantList &values)
    {
        m_rows.push_back(values);
        m_active = true;
        m_cur = 0;
        m_eof = false;
        m_bof = true;
        return *this;
    }
    // An open data set without rows.
    TMemSet &Open()
    {
        m_active = true;
        return *this;
    }
};

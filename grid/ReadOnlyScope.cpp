#include "ReadOnlyScope.h"

#include "TRivuvezDB.h"

ReadOnlyScope::ReadOnlyScope(TRivuvezDB *db) : m_db(db)
{
    if (!m_db) {
        m_error = TRivuvezDB::NoConnectionText();
        return;
    }
    m_on = m_db->BeginTypedReads(&m_error);
}

ReadOnlyScope::~ReadOnlyScope()
{
    if (m_on && m_db)
        m_db->EndTypedReads();
}

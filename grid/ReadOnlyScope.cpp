#include "grid/ReadOnlyScope.h"

#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

ReadOnlyScope::ReadOnlyScope(TRivuvezDB *db) : m_db(db)
{
    if (!m_db) {
        m_error = TRivuvezDB::NoConnectionText();
        return;
    }
    // The statement time-out of the settings, which the reads begin with.
    const int timeout = StatementTimeoutSeconds();
    m_on = m_db->BeginTypedReads(&m_error, timeout);
}

ReadOnlyScope::~ReadOnlyScope()
{
    if (m_on && m_db)
        m_db->EndTypedReads();
}

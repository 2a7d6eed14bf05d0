#include "ReadOnlyScope.h"

#include "TRivuvezDB.h"

namespace {

QString OnText(const TRivuvezDB &db)
{
    return db.IsServer() ? QStringLiteral("SET default_transaction_read_only = on")
                         : QStringLiteral("PRAGMA query_only = 1");
}

QString OffText(const TRivuvezDB &db)
{
    return db.IsServer() ? QStringLiteral("SET default_transaction_read_only = off")
                         : QStringLiteral("PRAGMA query_only = 0");
}

}  // namespace

ReadOnlyScope::ReadOnlyScope(TRivuvezDB *db) : m_db(db)
{
    // A null connection and an open transaction each leave m_on false with m_error filled, so the
    // destructor sends nothing.
    if (!m_db) {
        m_error = QStringLiteral("Bağlantı yok.");
        return;
    }
    // Inside a transaction the server would keep it writable: refused.
    if (m_db->TransactionDepth() > 0) {
        m_error = QStringLiteral("Açık bir işlem varken serbest SQL koşulu çalıştırılamaz.");
        return;
    }
    // When Execute fails, m_on stays false, so Active() reports the failure and the destructor
    // sends no switch-back.
    m_on = m_db->Execute(OnText(*m_db), &m_error);
}

ReadOnlyScope::~ReadOnlyScope()
{
    if (!m_on || !m_db)
        return;
    QString err;
    // A session that was read-only already stays so.
    if (!m_db->ReadOnly())
        m_db->Execute(OffText(*m_db), &err);
}

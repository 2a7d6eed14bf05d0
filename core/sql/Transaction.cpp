/*
 * Wraps one level of the connection's transaction nesting in an object. The constructor records
 * the depth and begins a transaction, and Commit or CommitAfter closes it. Rollback, which the
 * destructor also runs, unwinds the connection back to the recorded depth.
 */
#include "core/sql/Transaction.h"

#include "core/sql/SqlError.h"
#include "core/sql/TRivuvezDB.h"

ScopedTransaction::ScopedTransaction(TRivuvezDB &db) : m_db(db), m_depth(db.TransactionDepth())
{
    QString err;
    if (!m_db.BeginTrans(&err))
        throw SqlError(err);
    m_open = true;
}

ScopedTransaction::~ScopedTransaction()
{
    Rollback();
}

void ScopedTransaction::Commit()
{
    if (!m_open)
        throw SqlError(QStringLiteral("İşlem zaten kapandı."));
    QString err;
    if (!m_db.CommitTrans(&err)) {
        Rollback();
        throw SqlError(err);
    }
    m_open = false;
}

void ScopedTransaction::CommitAfter(const QString &statement, const QVariantList &binds, QVariantList *row)
{
    if (!m_open)
        throw SqlError(QStringLiteral("İşlem zaten kapandı."));
    QString err;
    if (!m_db.RunLastAndCommit(statement, binds, row, &err)) {
        const SqlError failure = m_db.FailureError(err);
        Rollback();
        throw failure;
    }
    m_open = false;
}

void ScopedTransaction::Rollback()
{
    if (!m_open)
        return;
    // Cleared first, so when Commit's failure path and then the destructor both call Rollback, the
    // connection is unwound only once.
    m_open = false;
    // Every rollback takes one level off, also when the server refuses it.
    while (m_db.TransactionDepth() > m_depth)
        m_db.RollbackTrans();
}

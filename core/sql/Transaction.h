// A transaction as a scoped object.
//
//     ScopedTransaction t(*FSDM->DB);   // begins (a save point inside another)
//     ... statements ...
//     t.Commit();                       // durable (released, when nested)
//
// Leaving the scope without Commit(), by return or by exception, rolls back to
// the depth the transaction began at, and no further: an outer transaction of
// the caller stays open. Begin and commit failures throw SqlError with the
// connection's text; a lost connection gives TRivuvezDB::LostTransactionText().
#pragma once

class TRivuvezDB;

class ScopedTransaction
{
public:
    explicit ScopedTransaction(TRivuvezDB &db);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction &) = delete;
    ScopedTransaction &operator=(const ScopedTransaction &) = delete;

    // Throws SqlError when the commit fails; the transaction is rolled back then.
    void Commit();
    // Runs `statement` as the transaction's last and commits with it
    // (TRivuvezDB::RunLastAndCommit); throws SqlError as Commit does.
    void CommitAfter(const QString &statement, const QVariantList &binds, QVariantList *row);
    // Rolls back now (also what the destructor does without a commit).
    void Rollback();
    // True when this transaction is the outermost one of its connection.
    bool Outermost() const { return m_depth == 0; }

private:
    TRivuvezDB &m_db;
    int m_depth = 0;      // the connection's depth before this transaction began
    bool m_open = false;
};

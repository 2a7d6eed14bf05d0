// Statements that may only read: while a scope lives, the connection refuses
// every change (SQLite: PRAGMA query_only; PostgreSQL: the session's
// transactions are read-only), so a condition the user typed as SQL (the
// extra filter of the filter-row windows) can read but never write, whatever
// function it calls.
#pragma once

#include <QString>

class TRivuvezDB;

class ReadOnlyScope
{
public:
    explicit ReadOnlyScope(TRivuvezDB *db);
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope &) = delete;
    ReadOnlyScope &operator=(const ReadOnlyScope &) = delete;

    // False when the connection could not be switched (nothing must run then).
    bool Active() const { return m_on; }
    QString Error() const { return m_error; }

private:
    TRivuvezDB *m_db = nullptr;
    bool m_on = false;
    QString m_error;
};

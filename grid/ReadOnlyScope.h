// Statements that may only read: while a scope lives, every statement of the
// connection runs as the connection's typed reading (TRivuvezDB::
// BeginTypedReads, the gate of SqlGate.h): exactly one reading statement,
// where the engine refuses every write and the protected data, ending at the
// statement time-out of the settings ("Raporlar" / "Zaman Asimi Suresi"). So a
// condition the user typed as SQL (the extra filter of the filter-row
// windows, a report's statement) can read but never write, whatever it holds.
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

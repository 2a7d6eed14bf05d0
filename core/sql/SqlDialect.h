// The dialect layer: statement texts are written as the old program wrote them
// for each engine (T-SQL in server mode, Access SQL in file mode); this layer
// makes them run on PostgreSQL and SQLite.
//
// Two halves: a token-level rewriter for what a function cannot do (TOP n,
// [bracketed] names, dbo., TRUE/FALSE, CONVERT styles, UPDATE ... FROM, ...),
// and compatibility functions registered on every new connection (ISNULL, IIF,
// CHARINDEX, DATEDIFF, DATEVALUE, ...). Text inside quotes is never touched.
#pragma once

#include "core/sql/SqlGate.h"

#include <QString>
#include <QVariant>

class QSqlDatabase;

enum class SqlEngine { SQLite, PostgreSQL };

namespace dialect {

// Rewrites a statement text for the engine. Cheap for repeated texts (cached).
QString Rewrite(const QString &sql, SqlEngine engine);

// The same without the cache (tests, benchmarks).
QString RewriteUncached(const QString &sql, SqlEngine engine);

// What the rewrite cache holds: its texts (both engines) and their characters
// (keys and rewritten texts). Both stay under fixed bounds.
struct CacheStats {
    qsizetype count = 0;
    qsizetype chars = 0;
};
CacheStats RewriteCacheStats();

// Version of the compatibility functions made in a PostgreSQL database; a
// database with an older version gets them again on the next connection.
int CompatVersion();

// Registers the compatibility functions on a freshly opened SQLite connection.
bool RegisterSqliteFunctions(QSqlDatabase &db, QString *error);

// The order keys of the file engine (schema::OrderKeys) are kept by triggers
// of the program's own connection, made here in its temporary schema, never
// in the file: after every insert, and every change of a name or of its key,
// the row's key is made from its name (ZV_SORTKEY), whatever statement wrote
// it. Tables that do not have their keys yet are left out: the schema builder
// calls this again once it has added them. Safe to call again.
bool KeepSqliteOrderKeys(QSqlDatabase &db, QString *error);

// The statement time-out of a SQLite connection: from now on a statement step
// that runs longer than `seconds` is interrupted (SQLITE_INTERRUPT, the class
// of the server's cancelled statement); 0 switches it off.
void SetSqliteTimeout(QSqlDatabase &db, int seconds);

// SQLite compiles a statement prepared earlier again inside its run when the
// schema changed since (another connection altered a table). Qt's driver sizes
// the first row by the column count from before the run and would write past
// it when the new statement has more or fewer columns. While a
// SqliteKeptRun lives on this thread, such a compile is refused instead: the
// run fails before it reads or writes anything, and Refused() says so, so the
// caller prepares the text afresh. The refusal is an authorizer that
// RegisterSqliteFunctions installs on every connection; outside a kept run
// and a SqliteGate it allows everything.
class SqliteKeptRun
{
public:
    SqliteKeptRun();
    ~SqliteKeptRun();
    SqliteKeptRun(const SqliteKeptRun &) = delete;
    SqliteKeptRun &operator=(const SqliteKeptRun &) = delete;
    // A compile was refused during this run.
    bool Refused() const;
};

// The gate of SQL that users write, on SQLite (SqlGate.h). While a SqliteGate
// lives on this thread, every statement compiled on a connection of the thread
// is held to `profile` by the authorizer that RegisterSqliteFunctions
// installs: what the profile does not allow fails to compile, and Denial()
// says why. Keep it alive over the statement's whole run (SQLite compiles a
// statement again when the schema changed under it).
class SqliteGate
{
public:
    explicit SqliteGate(sqlgate::Profile profile);
    ~SqliteGate();
    SqliteGate(const SqliteGate &) = delete;
    SqliteGate &operator=(const SqliteGate &) = delete;
    // Why the last statement compiled under the gate was refused (empty when none was).
    QString Denial() const;

private:
    sqlgate::Profile m_outer;
};

// Holds every statement of a connection to `profile` for good (the connection
// of the typed reads; only sqlgate::Profile::Read).
bool HoldSqliteConnection(QSqlDatabase &db, sqlgate::Profile profile, QString *error);

// Creates the compatibility functions and operators in a PostgreSQL database
// once (guarded by a version marker), and prepares the session (date style).
bool PreparePostgresConnection(QSqlDatabase &db, QString *error);

// The storage rule for dates and times, one per engine. SQLite keeps texts
// "yyyy-MM-dd", "HH:mm:ss" and "yyyy-MM-dd HH:mm:ss" (so text order is time
// order, and DATEVALUE/TIMEVALUE/CDATE return the same forms); PostgreSQL
// keeps date, time and timestamp columns. A time of day kept in a date-time
// column carries the day 1899-12-30, as the file engine's day numbers start
// there. Values bound to statements go through this; booleans become 1/0.
QVariant ToStorage(const QVariant &value, SqlEngine engine);

// The workstation's short date and time formats (the file engine's DATEVALUE and
// TIMEVALUE literals are written in them).
QString ShortDateFormat();
QString TimeFormat();

}  // namespace dialect

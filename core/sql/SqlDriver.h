// What the two engines do differently, in one driver class per engine.
//
// The connection picks its driver when its connection string names the
// engine (TRivuvezDB::Driver()); callers ask the driver about transactions,
// locking, values written into statements, new rows that repeat a key and the
// flag literals of the old statement texts, instead of testing the engine
// themselves. Statement texts stay as the old program wrote them; the dialect
// layer (SqlDialect.h) makes them run, and the schema builder writes the
// engines' column types.
#pragma once

#include "core/sql/SqlDialect.h"

#include <QString>
#include <QStringList>

class SqlDriver
{
public:
    virtual ~SqlDriver() = default;

    virtual SqlEngine Engine() const = 0;
    bool IsServer() const { return Engine() == SqlEngine::PostgreSQL; }

    // ---- Transactions and locking -------------------------------------------
    // The statement that begins the outermost transaction level.
    virtual QString BeginStatement() const = 0;
    // The clause after a SELECT that locks the rows it reads until the
    // transaction ends (empty where the transaction holds the whole database).
    virtual QString LockRowsClause() const { return QString(); }
    enum class TableLock {
        OthersWait,        // other writers and lockers wait until the transaction ends
        ChangesWait        // changes of others wait; readers and other share locks go on
    };
    // The statements that lock a table for the rest of the transaction (none
    // where the transaction already holds the whole database).
    virtual QStringList LockTable(const QString &table, TableLock lock) const;
    // A failed statement spoils the transaction it runs in: the executors give
    // each statement inside a transaction a save point of its own, so the
    // caller can go on after a reported error.
    virtual bool FailureSpoilsTransaction() const { return false; }
    // A counter draw (one UPDATE ... RETURNING) needs a transaction of its own
    // to take the write lock first; on the server the row lock is enough.
    virtual bool DrawNeedsTransaction() const { return true; }

    // ---- Values, rows and names -----------------------------------------------
    // Values of "?" place holders are written into the statement by the
    // driver's quoting (one round trip) instead of being bound.
    virtual bool WritesValuesIn() const { return false; }
    // The INSERT of a row that is left out when it repeats a unique key (two
    // workstations adding the same row at once leave one).
    virtual QString InsertUnlessPresent(const QString &table, const QString &columns, const QString &values) const = 0;
    // The same for the rows of a SELECT (`select` is the whole SELECT text).
    virtual QString InsertSelectUnlessPresent(const QString &table, const QString &columns, const QString &select) const = 0;
    // The name the program reads for a result column (upper case, as the old
    // engines gave it).
    virtual QString ColumnName(const QString &engineName) const { return engineName; }
    // A flag as the old statement texts write it for this engine: T-SQL 1 and
    // 0 on the server, Access TRUE and FALSE on the file engine.
    virtual QString FlagLiteral(bool on) const = 0;

    // ---- Texts of the old statements and of the engine ---------------------------
    // The old report texts write DATEDIFF's unit bare (DATEDIFF(d, ...)); the
    // file engine's reports read it quoted, "d".
    virtual QString QuoteDateDiffUnit(const QString &statement) const { return statement; }
    // The day of a date-and-time column (its time dropped), as the old
    // statement texts write it: T-SQL CAST(CONVERT(...,126) AS DATETIME) on
    // the server, Access CDate(Int(...)) on the file engine.
    virtual QString DayOfColumn(const QString &column) const = 0;
    // The table a refused delete's foreign-key message names as the one whose
    // rows still refer to the deleted row (empty where the engine's message
    // names none).
    virtual QString ReferringTableInMessage(const QString &engineText) const;
    // The SELECT that lists the tables with a foreign key to `table` (one
    // column, the table's name, in name order).
    virtual QString ReferringTablesStatement(const QString &table) const = 0;

    // ---- Statistics and memory -------------------------------------------------
    // The statements that tell the planner how many rows a work table now holds
    // (none where the planner does not need them).
    virtual QStringList RefreshStatistics(const QString &) const { return {}; }
    // The statements that give the current transaction room to sort a large set
    // in memory (none where the engine has no such setting).
    virtual QStringList LargeSortMemory() const { return {}; }

    // The driver of an engine (one shared object each).
    static const SqlDriver &Of(SqlEngine engine);
    // The driver of the engine the session was set up for (server or file).
    static const SqlDriver &ForServer(bool server) { return Of(server ? SqlEngine::PostgreSQL : SqlEngine::SQLite); }
};

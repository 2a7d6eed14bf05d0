/*
 * Implements the two engine drivers declared in SqlDriver.h as private classes and hands them out
 * through SqlDriver::Of. Each override builds statement text by plain concatenation, so table,
 * column, value and select arguments go into the text exactly as given; only TextLiteral quotes
 * anything itself. Members a driver does not override fall back to the base defaults, two of which
 * are defined at the end of this file. Of keeps one function-local instance per engine, shared for
 * the whole run.
 */
#include "core/sql/SqlDriver.h"

#include <QRegularExpression>

namespace {

// Makes an SQL string literal by doubling each single quote and wrapping the result in single
// quotes, e.g. O'Neil becomes 'O''Neil'. Taken by value so replace() edits the copy.
QString TextLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// File-engine driver: it keeps the base defaults for locking, failed statements, value binding,
// column names and statistics, and overrides only the statement texts.
class SqliteDriver final : public SqlDriver
{
public:
    SqlEngine Engine() const override { return SqlEngine::SQLite; }
    // The write lock at once, so a read-then-write inside is safe across processes.
    QString BeginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString InsertUnlessPresent(const QString &table, const QString &columns, const QString &values) const override
    {
        // INSERT OR IGNORE skips a row that would break a unique key instead of failing; table T,
        // columns A,B and values 1,2 give INSERT OR IGNORE INTO T (A,B) VALUES (1,2).
        return QStringLiteral("INSERT OR IGNORE INTO ") + table + QStringLiteral(" (") + columns +
               QStringLiteral(") VALUES (") + values + QLatin1Char(')');
    }
    QString InsertSelectUnlessPresent(const QString &table, const QString &columns, const QString &select) const override
    {
        return QStringLiteral("INSERT OR IGNORE INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") ") + select;
    }
    QString FlagLiteral(bool on) const override { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    // Only the exact spelling DATEDIFF(d, in any letter case and with no space after the
    // parenthesis, is rewritten, and every occurrence of it is; DATEDIFF(d, a, b) becomes
    // DATEDIFF("d", a, b).
    QString QuoteDateDiffUnit(const QString &statement) const override
    {
        QString s = statement;
        return s.replace(QLatin1String("DATEDIFF(d"), QStringLiteral("DATEDIFF(\"d\""), Qt::CaseInsensitive);
    }
    QString DayOfColumn(const QString &column) const override
    {
        return QStringLiteral("CDate(Int(") + column + QStringLiteral("))");
    }
    QString ReferringTablesStatement(const QString &table) const override
    {
        return QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_foreign_key_list(m.name) p WHERE "
                              "m.type='table' AND lower(p.\"table\")=lower(") +
               TextLiteral(table) + QStringLiteral(") ORDER BY 1");
    }
};

class PostgresDriver final : public SqlDriver
{
public:
    SqlEngine Engine() const override { return SqlEngine::PostgreSQL; }
    QString BeginStatement() const override { return QStringLiteral("BEGIN"); }
    QString LockRowsClause() const override { return QStringLiteral(" FOR UPDATE"); }
    QStringList LockTable(const QString &table, TableLock lock) const override
    {
        // OthersWait maps to EXCLUSIVE mode and the other value to SHARE mode; always one
        // statement, table name as given.
        return {QStringLiteral("LOCK TABLE ") + table +
                (lock == TableLock::OthersWait ? QStringLiteral(" IN EXCLUSIVE MODE") : QStringLiteral(" IN SHARE MODE"))};
    }
    bool FailureSpoilsTransaction() const override { return true; }
    bool DrawNeedsTransaction() const override { return false; }
    bool WritesValuesIn() const override { return true; }
    QString InsertUnlessPresent(const QString &table, const QString &columns, const QString &values) const override
    {
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (") +
               values + QStringLiteral(") ON CONFLICT DO NOTHING");
    }
    // Unquoted names come back in lower case.
    QString ColumnName(const QString &engineName) const override { return engineName.toUpper(); }
    QString InsertSelectUnlessPresent(const QString &table, const QString &columns, const QString &select) const override
    {
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") ") + select +
               QStringLiteral(" ON CONFLICT DO NOTHING");
    }
    QString FlagLiteral(bool on) const override { return on ? QStringLiteral("1") : QStringLiteral("0"); }
    QString DayOfColumn(const QString &column) const override
    {
        return QStringLiteral("CAST(CONVERT(NVARCHAR(10),") + column + QStringLiteral(",126) AS DATETIME)");
    }
    // The server's text: ... violates foreign key constraint "..." on table "LINES" (the last "on table").
    QString ReferringTableInMessage(const QString &engineText) const override
    {
        // Compiled once and reused across calls.
        static const QRegularExpression onTable(QStringLiteral("on table \"([^\"]+)\""));
        QString found;
        // Each match overwrites found; with no match the result stays an empty string.
        for (auto it = onTable.globalMatch(engineText); it.hasNext();)
            found = it.next().captured(1);
        return found;
    }
    QString ReferringTablesStatement(const QString &table) const override
    {
        // Keeps foreign-key constraints (contype 'f') that point at the lower-cased name;
        // to_regclass yields NULL for an unknown name, so the query then returns no rows.
        return QStringLiteral("SELECT c.conrelid::regclass::text FROM pg_constraint c WHERE c.contype='f' AND "
                              "c.confrelid = to_regclass(") +
               TextLiteral(table.toLower()) + QStringLiteral(") ORDER BY 1");
    }
    // ANALYZE refreshes the planner's row estimates for the table.
    QStringList RefreshStatistics(const QString &table) const override { return {QStringLiteral("ANALYZE ") + table}; }
    // At the usual 4 MB a day of 500,000 bill lines goes through temporary files.
    QStringList LargeSortMemory() const override { return {QStringLiteral("SET LOCAL work_mem = '64MB'")}; }
};

}  // namespace

QStringList SqlDriver::LockTable(const QString &, TableLock) const
{
    return {};
}

QString SqlDriver::ReferringTableInMessage(const QString &) const
{
    return QString();
}

// Function-local statics are constructed once, on the first call, with thread-safe initialisation;
// any engine value other than PostgreSQL gets the SQLite driver.
const SqlDriver &SqlDriver::Of(SqlEngine engine)
{
    static const SqliteDriver sqlite;
    static const PostgresDriver postgres;
    if (engine == SqlEngine::PostgreSQL)
        return postgres;
    return sqlite;
}

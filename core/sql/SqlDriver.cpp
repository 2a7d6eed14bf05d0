#include "SqlDriver.h"

namespace {

class SqliteDriver final : public SqlDriver
{
public:
    SqlEngine Engine() const override { return SqlEngine::SQLite; }
    // The write lock at once, so a read-then-write inside is safe across processes.
    QString BeginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString InsertUnlessPresent(const QString &table, const QString &columns, const QString &values) const override
    {
        return QStringLiteral("INSERT OR IGNORE INTO ") + table + QStringLiteral(" (") + columns +
               QStringLiteral(") VALUES (") + values + QLatin1Char(')');
    }
    QString FlagLiteral(bool on) const override { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
};

class PostgresDriver final : public SqlDriver
{
public:
    SqlEngine Engine() const override { return SqlEngine::PostgreSQL; }
    QString BeginStatement() const override { return QStringLiteral("BEGIN"); }
    QString LockRowsClause() const override { return QStringLiteral(" FOR UPDATE"); }
    QStringList LockTable(const QString &table, TableLock lock) const override
    {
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
    QString FlagLiteral(bool on) const override { return on ? QStringLiteral("1") : QStringLiteral("0"); }
};

}  // namespace

QStringList SqlDriver::LockTable(const QString &, TableLock) const
{
    return {};
}

const SqlDriver &SqlDriver::Of(SqlEngine engine)
{
    static const SqliteDriver sqlite;
    static const PostgresDriver postgres;
    if (engine == SqlEngine::PostgreSQL)
        return postgres;
    return sqlite;
}

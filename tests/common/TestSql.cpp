/*
 * Helpers that let the tests run statements beside the program and read the results back. Exec,
 * Run and Rows go through the connection's Execute or TDDSet::RunBound, while Raw sends its text
 * straight to the QSqlDatabase through QSqlQuery. Count and Number share First, which keeps a
 * failed statement apart from an empty result. InjectFailure chooses trigger text by engine
 * (testenv::IsServer), and RemoveFailure drops the trigger that InjectFailure named after the same
 * table.
 */
#include "tests/common/TestSql.h"

#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/SqlError.h"
#include "tests/common/TestEnv.h"

#include <QDebug>
#include <QMetaType>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>
#include <optional>

namespace testsql {

bool Exec(const QString &sql, const QVariantList &binds, TRivuvezDB *db)
{
    QString err;
    // A null db falls back to the shared data module's connection, and Raw follows the same rule.
    if ((db ? db : FSDM->DB)->Execute(sql, &err, 0, nullptr, binds))
        return true;
    qWarning("%s / %s", qPrintable(err), qPrintable(sql));
    return false;
}

bool Run(const QString &sql, QString *error, const QVariantList &binds)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err, 0, nullptr, binds))
        return true;
    // The error pointer may be null, in which case the failure shows only in the false result.
    if (error)
        *error = err + QStringLiteral(" / ") + sql;
    return false;
}

bool Raw(const QString &sql, TRivuvezDB *db)
{
    QSqlQuery q((db ? db : FSDM->DB)->Database());
    if (q.exec(sql))
        return true;
    qWarning() << q.lastError().text() << sql;
    return false;
}

QStringList Rows(const QString &sql, const QVariantList &binds)
{
    QStringList rows;
    QString err;
    // RunBound gives back no query when the statement fails, with the reason in err.
    auto q = TDDSet::RunBound(*FSDM->DB, sql, binds, &err);
    if (!q) {
        qWarning() << err << sql;
        return {QStringLiteral("ERROR ") + err};
    }
    while (q->next()) {
        QStringList cells;
        for (int i = 0; i < q->record().count(); ++i) {
            const QVariant v = q->value(i);
            // Doubles are fixed to two decimals so checks can compare text, e.g. 12.5 becomes
            // "12.50"; a null cell reads as an empty string.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString One(const QString &sql, const QVariantList &binds)
{
    // value(0) gives an empty string when there are no rows, while a failed query still gives its
    // "ERROR ..." row.
    return Rows(sql, binds).value(0);
}

namespace {

// The first value of the first row (null when there is none); nothing (with
// a warning naming the statement) when the statement fails, so that a
// mistyped name is no 0.
std::optional<QVariant> First(const QString &sql)
{
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, sql, {}, &err);
    if (!q) {
        qWarning() << err << sql;
        return std::nullopt;
    }
    // A query with no rows gives an invalid QVariant, which Count turns into 0 and Number into
    // 0.0.
    return q->next() ? q->value(0) : QVariant();
}

}  // namespace

int Count(const QString &table, const QString &where)
{
    const auto v =
        First(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    // -1 can never be a real count, so it marks a failed statement.
    return v ? v->toInt() : -1;
}

double Number(const QString &select)
{
    const auto v = First(select);
    return v ? v->toDouble() : std::numeric_limits<double>::quiet_NaN();
}

bool InjectFailure(const QString &table, const QString &when, const QString &event)
{
    if (testenv::IsServer()) {
        // PostgreSQL needs a trigger function, and an empty condition becomes TRUE so that every
        // row raises. A BEFORE trigger must return OLD for DELETE and NEW otherwise, or the row
        // operation is skipped. Names are lowered because PostgreSQL folds unquoted identifiers to
        // lower case, which keeps the function, the trigger and the table in line with
        // RemoveFailure.
        const QString cond = when.isEmpty() ? QStringLiteral("TRUE") : when;
        return Raw(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_fail_%1() RETURNS trigger AS $f$ BEGIN IF %2 THEN RAISE EXCEPTION "
                                  "'injected failure'; END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $f$ "
                                  "LANGUAGE plpgsql")
                       .arg(table.toLower(), cond)) &&
               Raw(QStringLiteral("CREATE TRIGGER zivo_fail_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION zivo_fail_%1()")
                       .arg(table.toLower(), event));
    }
    // SQLite takes the condition directly as a WHEN clause and aborts the statement with
    // RAISE(ABORT). The arguments fill %1, %2 and %3 as the table, the WHEN clause and the event.
    return Raw(QStringLiteral("CREATE TRIGGER zivo_fail_%1 BEFORE %3 ON %1 %2 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                   .arg(table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, event));
}

bool RemoveFailure(const QString &table)
{
    if (testenv::IsServer())
        return Raw(QStringLiteral("DROP TRIGGER zivo_fail_%1 ON %1").arg(table.toLower()));
    // SQLite's DROP TRIGGER takes no table name.
    return Raw(QStringLiteral("DROP TRIGGER zivo_fail_%1").arg(table));
}

QString Raised(const std::function<void()> &action)
{
    // Only SqlError is caught; any other exception passes on to the caller.
    try {
        action();
    } catch (const SqlError &e) {
        return e.message();
    }
    return QString();
}

}  // namespace testsql

/*
 * Reaches the database through one connection, given or shared, and turns every failure into a
 * thrown error. The overloads without a connection ask Db() anew at each call and then run the
 * connection overloads. Query, Exec and First throw the connection's FailureError built from the
 * failure text.
 */
#include "core/session/DbAccess.h"

#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QSqlQuery>

namespace dbaccess {

TRivuvezDB &Require(TRivuvezDB *db)
{
    if (!db)
        throw SqlError(TRivuvezDB::NoConnectionText());
    return *db;
}

TRivuvezDB &Db()
{
    return Require(FSDM ? FSDM->DB : nullptr);
}

std::unique_ptr<QSqlQuery> Query(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    QString err;
    auto q = TDDSet::RunBound(db, sql, values, &err);
    if (!q)
        throw db.FailureError(err);
    return q;
}

int Exec(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    QString err;
    int rows = 0;
    // The count of touched rows comes back through the out parameter.
    if (!db.Execute(sql, &err, 0, &rows, values))
        throw db.FailureError(err);
    return rows;
}

QVariant First(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    auto q = Query(db, sql, values);
    // Only the first row is read; no row and a NULL first value both give a null QVariant.
    return q->next() ? q->value(0) : QVariant();
}

std::unique_ptr<QSqlQuery> Query(const QString &sql, const QVariantList &values)
{
    return Query(Db(), sql, values);
}

int Exec(const QString &sql, const QVariantList &values)
{
    return Exec(Db(), sql, values);
}

QVariant First(const QString &sql, const QVariantList &values)
{
    return First(Db(), sql, values);
}

}  // namespace dbaccess

// Reaching the database from the rules: the connection a class was given, or
// the shared one, and the statements that throw when they fail.
//
// A class that was handed a connection asks Require(its pointer); code that
// runs on the shared connection asks Db(). Both throw the one error of a
// connection missing (TRivuvezDB::NoConnectionText()), so a rule never runs on a
// null pointer. Query and Exec throw the connection's FailureError: the
// user's text, with the statement and the intent for the error log.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QSqlQuery;
class TRivuvezDB;

namespace dbaccess {

// `db`, or SqlError(TRivuvezDB::NoConnectionText()) when there is none.
TRivuvezDB &Require(TRivuvezDB *db);
// The shared connection of the process (FSDM->DB), or the same error.
TRivuvezDB &Db();

// A statement whose values stand as "?" place holders (TDDSet::RunBound).
std::unique_ptr<QSqlQuery> Query(TRivuvezDB &db, const QString &sql, const QVariantList &values = {});
// A statement without a result set; the number of rows it touched.
int Exec(TRivuvezDB &db, const QString &sql, const QVariantList &values = {});
// The first value of the first row; null when there is no row.
QVariant First(TRivuvezDB &db, const QString &sql, const QVariantList &values = {});

// The same on the shared connection.
std::unique_ptr<QSqlQuery> Query(const QString &sql, const QVariantList &values = {});
int Exec(const QString &sql, const QVariantList &values = {});
QVariant First(const QString &sql, const QVariantList &values = {});

}  // namespace dbaccess

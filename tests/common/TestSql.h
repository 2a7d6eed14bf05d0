// The statements and lookups the tests run beside the program: seed rows that
// must go in, counts and values read back, and failures injected into a
// table. All run on the shared data module's connection (FSDM->DB) unless a
// connection is given. A failed statement is warned about (or its error given
// back) with the statement, so a failed set-up tells what failed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class TRivuvezDB;

namespace testsql {

// Runs a statement through the program's dialect layer with its bound values;
// false (warned about: the error and the statement) when it fails.
bool Exec(const QString &sql, const QVariantList &binds = {}, TRivuvezDB *db = nullptr);

// As Exec, but the error and the statement are given back instead of warned
// about (for workstation children and drivers that report their own way).
bool Run(const QString &sql, QString *error, const QVariantList &binds = {});

// Runs a statement as it stands, past the dialect layer and the error texts
// (set-up only: triggers, functions, pragmas); false (warned about) when it fails.
bool Raw(const QString &sql, TRivuvezDB *db = nullptr);

// The rows of a query, each as "a|b|c"; floating numbers with 2 decimals. A
// query that fails gives the one row "ERROR <error>" (and is warned about).
QStringList Rows(const QString &sql, const QVariantList &binds = {});
// The first row of Rows (empty when there is none).
QString One(const QString &sql, const QVariantList &binds = {});

// The rows of a table, optionally only those of a condition; -1 (and a
// warning with the statement) when the statement fails.
int Count(const QString &table, const QString &where = QString());

// The number a query reads (0 when it reads none or null); NaN (and a
// warning) when the statement fails.
double Number(const QString &select);

// A failure in the middle of a posting or a save: every insert (or the event
// given, "UPDATE", "DELETE") into the table fails with "injected failure",
// optionally only when a condition on the new row holds (NEW.<column> ...).
bool InjectFailure(const QString &table, const QString &when = QString(), const QString &event = QStringLiteral("INSERT"));
// Takes the injected failure of the table away again.
bool RemoveFailure(const QString &table);

// The message of the SqlError `action` raised (a rule that leaves the report
// to its window); empty when it finished.
QString Raised(const std::function<void()> &action);

}  // namespace testsql

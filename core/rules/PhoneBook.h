// The phone book's rules (table REHBER): the pick lists of groups and sexes,
// the import of current-account cards.
#pragma once

#include <QString>
#include <QStringList>

class TRivuvezDB;

namespace phonebook {

QStringList DefaultGroups();   // "VIP", "TOP VIP", ...
QStringList DefaultSexes();    // "Bay", "Bayan"

// The lines of the pick list file `relative` of the program folder; when it
// cannot be read, `builtIn` is written there and returned.
QStringList LoadPickList(const QString &relative, const QStringList &builtIn);

// Adds every current-account card whose title is not yet a name in the phone
// book, on `db`. The number of rows added, -1 on failure (`error` says why;
// without a connection TRivuvezDB::NoConnectionText()).
int ImportCustomers(TRivuvezDB *db, QString *error);

}  // namespace phonebook

// Small helpers the parts of the filter-row window share: the state of a
// data set, opening one for a while and closing it again, and what the schema
// catalogue says of a table's column.
#pragma once

#include "core/sql/SchemaCatalogue.h"

#include <QString>

class TDDSet;

namespace filterrow {

// The data set is in edit or insert.
bool IsEditing(const TDDSet *ds);
bool IsDateKind(schema::ColType t);
// A table name without its brackets.
QString BareTableName(QString table);
// The type of a table's column from the catalogue (text when unknown).
schema::ColType CatalogueType(const QString &table, const QString &column);
// A window of another part of the program that this window was not given
// (the phone book and the help window live in the administration windows,
// which hand them over at the program's start): named, never taken for done.
QString NotConnected(const QString &what);

// Opens the data set when it is closed (what fails is shown); `wasOpen` says
// whether it was open before.
void OpenForUse(TDDSet *ds, bool *wasOpen);
// Closes a data set this window opened (a pending change is given up).
void CloseUnlessWasOpen(TDDSet *ds, bool wasOpen);

}  // namespace filterrow

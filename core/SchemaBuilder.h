// Creates the schema of the catalogue on an empty database and repairs an older
// one (missing tables, columns, indexes and views), on both engines.
#pragma once

#include "SchemaCatalogue.h"

#include <QString>
#include <QStringList>

class TRivuvezDB;

namespace schema {

// Brings the database up to the catalogue. Runs under a lock, so two
// workstations starting together do not both build it. Rows are never removed.
bool EnsureSchema(TRivuvezDB &db, QString *error, QStringList *changes = nullptr);

// The column type as the engine's DDL writes it.
QString EngineType(const Column &c, bool server, bool inlinePrimaryKey = false);

// A table or column name quoted for the engine (PostgreSQL names are lower case).
QString QuoteName(const QString &name, bool server);

}  // namespace schema

// Creates the schema of the catalogue on an empty database and repairs an older
// one (missing tables, columns, keys, indexes and views), on both engines.
#pragma once

#include "core/sql/SchemaCatalogue.h"

#include <QString>
#include <QStringList>

class TRivuvezDB;

namespace schema {

// Brings the database up to the catalogue. Runs in one transaction under a
// lock, so two workstations starting together do not both build it. Rows are
// never removed:
// - missing tables are created, missing columns added, text columns narrower
//   than the catalogue widened (server engine);
// - auto-increment keys are made (or kept) engine-generated: on the file engine
//   an older table whose key is not generated is rebuilt with all its rows;
// - a missing primary key or unique index whose columns hold repeated values is
//   not added: the table keeps its rows and the repeats are reported in
//   `problems` (shown as a warning when `problems` is null); the key is added at
//   a later start once the repeats are gone;
// - views are created when missing or changed, dropped and created again in
//   the order of their dependencies.
// `changes` lists what was done. False (with `error`) only when the database
// cannot be reached or a step fails for other reasons than the data.
bool EnsureSchema(TRivuvezDB &db, QString *error, QStringList *changes = nullptr, QStringList *problems = nullptr);

// The column type as the engine's DDL writes it.
QString EngineType(const Column &c, bool server, bool inlinePrimaryKey = false);

// A table or column name quoted for the engine (PostgreSQL names are lower case).
QString QuoteName(const QString &name, bool server);

// The CREATE TABLE statement of a table (engine-generated key, primary key).
QString CreateTableText(const Table &t, bool server);
QString CreateTableText(const Table &t, const QString &name, bool server);

// What the database holds (letter case ignored). Errors count as "no".
bool TableExists(TRivuvezDB &db, const QString &table);
bool ViewExists(TRivuvezDB &db, const QString &view);
// The columns of a table or view, upper-cased; empty when it does not exist.
QStringList ColumnNames(TRivuvezDB &db, const QString &table);
// The declared width of a text column (0 when unknown or not a text column).
int ColumnWidth(TRivuvezDB &db, const QString &table, const QString &column);
// True when the engine generates the column's values (identity / rowid key).
bool IsGeneratedKey(TRivuvezDB &db, const QString &table, const QString &column);

// The order in which views are made: each after the views its text reads
// (indexes into `views`). They are dropped in the reverse order.
std::vector<int> ViewCreationOrder(const std::vector<View> &views);

// Runs a statement written for the engine as it stands, past the dialect
// layer (which treats the old program's schema texts); the connection's
// statement monitor sees it first.
bool ExecuteDdl(TRivuvezDB &db, const QString &sql, QString *error);

// Takes the database-wide lock of schema work inside the caller's open
// transaction: on the server an advisory lock held to the end of the
// transaction; on the file engine the transaction's own write lock (BEGIN
// IMMEDIATE) is the lock, so nothing more is needed.
bool TakeSchemaLock(TRivuvezDB &db, int key, QString *error);

// Lock keys of the schema work.
constexpr int kSchemaBuildLock = 727001;
constexpr int kOneTimeStepLock = 727003;

}  // namespace schema

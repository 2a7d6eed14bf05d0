// Structure repair of a window's table, the one-time upgrade steps, new company
// databases and the record copier.
//
// The one-time steps are recorded by flags in CONFIG ("0" not yet done, "1"
// done), so each runs once per database:
//   table   section "Guncelleme YeniTablolar", key table + " Olusturuldu"
//   column  section "Guncelleme YeniAlanlar",  key table + " " + column + " Eklendi"
//   view    section "Guncelleme",              key view + " " + version + " Olusturuldu"
// A step runs under a database-wide lock in one transaction with its flag, so
// two workstations starting together never both run it, and a step that fails
// leaves its flag "0" and is tried again at the next start. Errors are noted in
// the status bar, or shown when the workstation setting "Database Islemleri" /
// "Teknik Hata Mesajlarini Uyar" is "1".
#pragma once

#include "core/sql/SchemaCatalogue.h"

#include <QString>
#include <QStringList>
#include <deque>

class TDDSet;

// Repairs the table of a data set from the catalogue: creates it when missing
// (a view is never touched), adds the columns it lacks (errors of those reach
// the caller as SqlError), then opens the data set. Returns the data set's open.
bool CheckTableStructure(TDDSet *dataSet);

// One-time creation of a table with its key as primary key and a unique index
// "IX_" + table. `definitions` are the column definitions in the server's words,
// ending with the closing parenthesis and " ON [PRIMARY] ", e.g.
// "[OTEL] [nvarchar] (50) NOT NULL , [ODASAYI] [int] NULL ) ON [PRIMARY] ".
// A table of the catalogue is made as the catalogue says. An existing table is
// left alone. True when the step ran here and succeeded.
bool CreateTableOnce(const QString &table, const QString &key, const QString &definitions);

// One-time addition of a column ("NVARCHAR(20)", "INT", ...; a column of the
// catalogue gets the catalogue's type). An existing column is left alone.
bool AddColumnOnce(const QString &table, const QString &column, const QString &type);

// One-time (re)creation of a view; a new version number makes it again.
bool CreateViewOnce(const QString &version, const QString &view, const QString &select);

// A new company database. On the server: asks the company code, runs the
// script "DB\dbscript.sql" against the server's maintenance database and may
// make the new database the default. On the file engine: CreateAccessDatabase.
// Both end with the database choice made again. True when a database was made.
bool CreateServerDatabase();

// A new database file "DB\" + name + ".MDB", a copy of the template
// "DB\" + TemplateDatabaseName (made with the whole schema when missing).
bool CreateAccessDatabase();

// Appends a copy of the source's current record to the destination and leaves
// it there in insert state for the caller to post. False when the record was
// skipped (or the insert refused); an error the user chose to stop on is
// thrown on as SqlError.
bool CopyRecord(TDDSet *source, TDDSet *destination);

// ---- Parts of the above, open for their tests ------------------------------------

// A company code or database name typed by the user: letters, digits and "_"
// only; on the server an SQL name (ASCII letters, digits and "_", not starting
// with a digit, at most 63 characters).
bool IsValidCompanyCode(const QString &code, bool serverName);

// The batches of a company script: every OTELADI becomes the company code and
// then every DATADIR the data folder; a line whose first word is "GO" (letter
// case ignored, with a count or a comment after it or not: "GO 5") ends a batch
// and is not sent; the batch runs once. Lines after the last "GO" line are not
// part of any batch; empty batches are left out.
QStringList SplitScriptBatches(const QString &script, const QString &companyCode, const QString &dataFolder);

// Column definitions in the server's words as catalogue columns. The names
// are kept in `names` (the columns point into it). False with `error` when a
// definition cannot be read or its type is unknown.
bool ParseServerColumns(const QString &definitions, std::deque<QByteArray> &names, std::vector<schema::Column> &columns,
                        QString *error);

// The file that makes the template database (the whole schema); false with
// `error` when it cannot be made.
bool CreateTemplateDatabase(const QString &file, QString *error);

// What the administration windows do to the database, without a screen:
// a deleted row put back from its change-log entry, one caption's
// translations copied to every window, the firm's facts (OTEL) and the
// table definitions of the generic master-detail window (a ".tnm" file).
#pragma once

#include <QString>

namespace admin {

// ---- Change log --------------------------------------------------------------------
// The INSERT that puts back a row deleted from `table`, from the log text
// `content` (one "column : value" line per column). Values of auto-increment
// columns and empty values are left out, "30.12.1899" is dropped from values,
// numbers are written in SQL notation (0 when unreadable), a flag's
// "TRUE"/"FALSE" as 1/0, a time ("hh:...") quoted, a date as a date literal,
// anything else quoted. Empty when the table cannot be opened.
QString RestoreStatement(const QString &table, const QString &content);
// Puts the row of a log entry back: refuses a row whose operation is not
// "SIL", does nothing for a table that cannot be opened, and tells the user
// whether the INSERT worked. True when the row was inserted.
bool RestoreDeleted(const QString &operation, const QString &table, const QString &content);
QString OnlyDeletedText();    // "Sadece Silinen LOG kayıtları için kullanılabilir."
QString RestoredText();       // "Silinen kayıt tabloya tekrar eklendi."
QString NotRestoredText();    // "Silinen kayıt tabloya tekrar eklenemedi. Nedeni : "

// The logged statement of an "SQL" row as the SQL report designer takes it
// (double quotes made single).
QString LoggedSqlForDesigner(const QString &content);

// ---- Caption translations ----------------------------------------------------------
// Asks "Tüm Formlarda <caption>  Çevrilecektir. Onaylayınız" and copies the
// non-empty languages (LANG1 ... LANG5) of the row `langId` to every row of
// the same caption, in one transaction; an empty language is never copied.
// True when copied; a failed statement raises SqlError and copies nothing.
bool CopyTranslationToAllForms(int langId);

// ---- Firm facts ----------------------------------------------------------------------
struct FirmFacts {
    QString Name;    // OTELADI
    QString Rooms;   // ODASAYI
    QString Beds;    // KISISAYI
};
FirmFacts ReadFirmFacts();
// The first of "OTELADI", "ODASAYI", "KISISAYI" that is empty or, for the
// counts, not a whole number; empty when all are filled.
QString MissingFirmFact(const FirmFacts &f);
// Stores the facts in the one row of OTEL (made when the table is empty).
// Throws SqlError.
void SaveFirmFacts(const FirmFacts &f);
QString FirmFactsSavedText();   // "Otel Bilgileri Kaydedilmiştir; ..."

// ---- Generic master-detail window ----------------------------------------------------
struct GenericDefinition {
    QString MasterTable;   // "Master Table Name"
    QString DetailTable;   // "Detail Table Name"
    QString Relation;      // "Master Detail Relation"
};
// The file "Tnm\" + the caption's first 8 characters + ".tnm".
QString GenericFileName(const QString &caption);
// Reads the definition; an empty key is asked through the prompter and a
// non-empty answer written back to the file.
GenericDefinition ReadGenericDefinition(const QString &caption);
// A table name as the list may use it (letters, digits and "_" only);
// empty for anything else.
QString SafeTableName(const QString &name);

}  // namespace admin

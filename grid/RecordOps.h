// Record operations of the generic data windows that need no screen: the
// copy of a record, the required-field check, deleting with the message for
// rows that other rows refer to, the title with field references, the tab and
// branch filters, and the small texts of the window.
#pragma once

#include "core/session/TDDSet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TRivuvezDB;

namespace recordops {

// ---- Copy ("Ç&oğalt") ----------------------------------------------------------------

// The values of the current record that a copy takes: at most 256 fields; not
// calculated fields, null values, a field named "ID", fields whose name holds
// "OTOID", auto-increment fields, nor the first field when its name holds "ID"
// (the new record gets its own key).
struct CopiedValues {
    QStringList fields;
    QVariantList values;
};
CopiedValues TakeCopy(const TDDSet &ds);
// Inserts a record and writes the copied values into it. False when the
// insert was refused.
bool InsertCopy(TDDSet &ds, const CopiedValues &copy);

// ---- Required fields -----------------------------------------------------------------

// The refusal for the first required field of the list that is a field of the
// data set and is empty: its label + " Alanı Doldurulması Zorunludur" + "\r" +
// "Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"; empty when all are filled.
// Names that are no field are skipped. `label` gives a field's display label
// (the field name when it has none).
QString RequiredFieldsMessage(const TDDSet &ds, const QStringList &required,
                              const std::function<QString(const QString &)> &label = {});

// ---- Delete ------------------------------------------------------------------------------

// "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: " + table.
QString ReferencedRowText(const QString &table);
// The table whose rows refer to the row of `table` that a delete could not
// remove (its foreign key); empty when none is found.
QString ReferencingTable(TRivuvezDB &db, const QString &table);
// Deletes the current record. A refusal because other rows refer to it throws
// SqlError with ReferencedRowText; other errors are thrown as they are. False
// when the delete was refused without an error.
bool DeleteCurrent(TDDSet &ds);
// Deletes rows of the data set (numbers of its rows; one number: that row) in
// one transaction of its connection. Every row is locked and read again
// first; when one of them was changed or deleted on another workstation
// since it was read, nothing is deleted, the data set is read again and
// SqlError says so (ChangedRowsText). The number of rows deleted.
int DeleteRowsChecked(TDDSet &ds, QList<int> rows);
// TDDSet::LostUpdateText() + " Hiçbir satır silinmedi."
QString ChangedRowsText();

// ---- Titles -----------------------------------------------------------------------------------

// Every ":" starts a field reference that runs to the next blank (or the end);
// the reference, colon included, becomes the field's current value as shown,
// or nothing for a name that is no field.
QString ExpandTitle(const QString &title, const TDDSet &ds);

// ---- Tabs ---------------------------------------------------------------------------------------

// The tab captions: "&0 HEPSI" and "&<n> " + each row's first value of
// `tabSql` (read on `db`), or, without it, "&0 HEPSI" and the lines of
// `tabs`. Empty when the window has no tab field (or neither gives tabs).
QStringList TabCaptions(TRivuvezDB *db, const QString &tabField, const QString &tabSql, const QString &tabs);
// The condition of a chosen tab: the "&n " prefix and everything from ":: "
// or ": " on are removed; "HEPS..." or "ALL..." gives no condition; a tab
// field "TARIH" compares with the date; a caption with "::" names a number,
// written as it is (any other value is quoted); else the value is quoted.
QString TabCondition(const QString &caption, const QString &tabField);

// ---- Branch filter --------------------------------------------------------------------------

struct BranchInputs {
    std::function<bool(const QString &column)> hasColumn;
    bool branchRequired = false;   // the data set's eSubeZorunlu
    bool boxShown = false;
    QString boxCodes;              // ",A,B," from the branch box
    QString userCodes;             // the user's branch codes
};
QString BranchFilter(const BranchInputs &in);

// ---- Texts --------------------------------------------------------------------------------------

// The state of the list data set as the status bar shows it.
QString StateText(const TDDSet &ds);
// "<record> / <count>"; while a new record is being inserted, the count
// (which holds it) twice.
QString RecordCounterText(int recNo, qint64 count, bool inserting);
// The filter of the change log for the current record of the list.
QString HistoryFilter(const TDDSet &ds);
// The filter of the rights editor for a window caption and its menu.
QString RightsFilter(const QString &caption);

}  // namespace recordops

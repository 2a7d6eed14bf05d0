// The configuration row of a window in FORMLAR.
//
// The grid data window reads its row at every creation and inserts it with the
// window's own defaults the first time the window opens. The row gives the
// window state and size, the row limit of an unfiltered list, the titles of
// the three pages, in-place editing, the date column, the tabs, the label
// captions and the required fields, and, for a window that is only a row, its
// table, filter, columns and order. FormSettings is what a window takes from
// its configuration; the filter-row windows fill the same struct from their
// ".tnm" files.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TRivuvezDB;

class TDDSet;

struct FormSettings {
    bool found = false;            // a row was read
    QString caption;
    int windowState = 1;           // 2: maximised
    int maxRecords = 0;            // row limit of an unfiltered list
    QString listTitle, recordTitle, detailTitle;
    int width = 0, height = 0;     // used when above 100
    bool listEditing = false;      // the list grid edits and inserts in place
    bool detailEditing = false;
    QString dateField;             // empty: no date bar
    QString tabField;
    int tabWidth = 0;
    QString tabSql;                // its first column gives the tabs
    QString tabs;                  // tab captions, one per line
    QString labels;                // "name=caption;" entries
    QString requiredFields;        // names each followed by ","
    bool recordPageActive = false; // keep the record page without controls of its own
    bool designActive = true;
    QString detailTable, detailKey, masterKey;
    // A window that is only a row (a dynamic list).
    QString tableName, filter, columns, order;
};

// What a window inserts as its row the first time it opens.
struct FormDefaults {
    QString name;                  // the window's component name
    QString caption;
    bool maximised = false;
    bool listEditing = false;
    bool detailEditing = false;
    QString tableName, filter, columns, order;   // of the list data set
    int width = 0, height = 0;
    QString dateBarCaption;        // a descendant writes its date column here
};

namespace formconfig {

// On the server: FORMLAR, FORMDETAY, LANGCAPT, TDMENU and TDCONNSTR, each
// created once when missing. Nothing on the file engine. The two steps look at
// `db` (nothing happens without a connection).
void CreateConfigTables(TRivuvezDB *db);
// The one-time upgrade of FORMLAR (flag "Formlar Tablosu Yenilendi" of
// section "Guncelleme"): the columns added over the years are added when
// missing, and design-active is set where it is empty. Stored filters of
// dynamic lists are kept. Failures are only noted; the flag is then "1".
void UpgradeFormlarTable(TRivuvezDB *db);

// The row of `name`; found is false when there is none (a failing query has
// been reported by the query routine).
FormSettings ReadFormRow(const QString &name);
// The row of the window, inserted with its defaults when missing and read
// again. A failing insert is reported; found is then false and the window
// keeps its designed values.
FormSettings ReadFormValues(const FormDefaults &defaults);
// The INSERT of a window's default row.
QString DefaultRowStatement(const FormDefaults &defaults);

// Writes one column of the row on `db` (through a data set on the row, so a
// value too long for its column is refused with the data set's message).
// Throws SqlError.
void StoreValue(TRivuvezDB *db, const QString &name, const QString &column, const QString &value);

// ---- Label captions (ETIKETLER) ----------------------------------------------------

// The entries "name=caption;" in order; pieces without "=" are left out.
QList<QPair<QString, QString>> LabelEntries(const QString &labels);
// The text with the label's entry replaced (or added at the end); other
// entries stay as they were. Names are compared whole, without regard to
// letter case.
QString SetLabelEntry(const QString &labels, const QString &label, const QString &caption);
// A caption that cannot be kept in an entry (it holds ";" or "="): the
// refusal text; empty when it can.
QString LabelCaptionProblem(const QString &caption);

// ---- Required fields (ZORUNLUALAN) ------------------------------------------------

// The names of the list (each written followed by ","), blanks trimmed.
QStringList RequiredFieldNames(const QString &list);
// True when `field` is one of the names (whole names, letter case ignored).
bool IsRequiredField(const QString &list, const QString &field);
// The names each followed by ",".
QString RequiredFieldsText(const QStringList &names);

// ---- Reset ----------------------------------------------------------------------------

// The column layout file of a window (per user when "Kolon Dizaynlari
// Kullaniciya Gore Degissin" of section "Formlar" is "1"); empty when the names
// would lead outside the "Tnm" folder.
QString LayoutFile(const QString &formName, const QString &userCode);
// "Form Tasarımını Orjinale Çevir": asks, deletes the window's stored design
// and its row, asks whether the column layout goes too, and tells the user to
// open the window again.
void ResetFormDesign(const QString &formName, const QString &userCode);

}  // namespace formconfig

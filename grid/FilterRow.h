// The filter row of the filter-row windows, as SQL.
//
// The filter row is a strip of edits above the list grid, one per column, in
// which the user types a value, optionally preceded by a comparison operator.
// Every entry becomes one condition of the list's SELECT; nothing is filtered
// in memory:
//
//   typed     text column             number column       date column
//   ab        [ADI]  LIKE 'ab%'       —                   —
//   =ab       [ADI]  = 'ab'           —                   —
//   >=5       [ADI]  >= '5'           [FIYAT]  >= 5       —
//   12,5      [ADI]  LIKE '12,5%'     [FIYAT]  = 12.5     —  (whole numbers only in integer columns)
//   10:30     [ADI]  LIKE '10:30%'    —                   [TARIH]  = '<today> 10:30' (month first)
//   01.05.2008                                            [TARIH]  = <SQLDate>
//
// What is typed is always a value: texts go through SQLQuote and numbers and
// dates are written by the program, so "' OR 1=1 --" is a text to look for.
// A value that cannot be read for its column gives no condition; the other
// columns still filter.
//
// A lookup column filters through its key: "(" + key + " IN (SELECT " +
// lookup key + " FROM " + lookup table + " WHERE " + condition on the shown
// field + "))". Calculated columns give nothing.
#pragma once

#include "grid/GridFilter.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlDriver.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class TDDSet;

namespace filterrow {

// The two generations of the window differ in a few rules of the list query.
enum class Variant {
    Ado,   // the filter-row window
    Dao    // the older one: no date casts, its own name-search setting
};

// A column of the list grid as the filter row sees it.
struct Column {
    QString field;                 // the data set's field (a lookup: the shown column's name)
    bool dataField = true;         // a field of the data set (false: lookup or calculated)
    schema::ColType type = schema::ColType::Text;
    std::optional<gridfilter::Lookup> lookup;
    schema::ColType lookupType = schema::ColType::Text;   // type of the lookup's shown field
};

struct Options {
    Variant variant = Variant::Ado;
    // The engine's texts (the day of a date-and-time field).
    const SqlDriver *driver = &SqlDriver::ForServer(false);
    // The date filter's field, and whether that field holds a time too
    // (compared by day).
    QString dateFilterField;
    bool dateFieldHasTime = false;
    // The name search over both persons ("MADI1" finds the value anywhere in
    // MADI1 or MADI2): the window's setting together with a field "MADI2".
    bool nameSearchBoth = false;
    QDate today;                   // the day a time typed alone belongs to
};

// An entry with its operator taken off: " >= ", " <= ", " <> ", " < ",
// " = ", " > " or empty (the column's default).
struct Entry {
    QString op;
    QString value;
};
Entry SplitOperator(const QString &typed);

// The condition of one entry; empty when the entry is empty or cannot be
// read for its column (`unreadable` set then).
QString Condition(const Column &column, const QString &typed, const Options &options, bool *unreadable = nullptr);

// The conditions of the row joined with " AND "; `unreadable` gets the
// fields whose entries gave nothing although they held text.
QString RowConditions(const QList<QPair<Column, QString>> &entries, const Options &options,
                      QStringList *unreadable = nullptr);

// ---- The list query -------------------------------------------------------------------

struct QueryInputs {
    QString conditions;            // of the filter row
    QString tabCondition;
    QString datePanelCondition;    // the older window's date panel
    QString extraFilter;           // typed SQL, behind its password
    QString sortField;             // the marked column ("" none)
    QString baseOrder;             // the descendant's own order
    QString limit;                 // the list's row limit
    Variant variant = Variant::Ado;
};

// The list's properties for the inputs: eFilterUser holds the conditions
// (the extra filter in parentheses of its own, so that an OR inside it keeps
// its meaning), eTop the limit when nothing filters, eOrder the marked
// column or the descendant's order; the older window never lists DISTINCT.
// The statement itself is the data set's own (ListQuery), so a long list is
// read a page at a time. True when the statement changed.
bool ApplyQuery(TDDSet &list, const QueryInputs &in);

// "SELECT COUNT(*) FROM (" + the list's statement without its order + ") AS TBL1 ".
QString CountStatement(const TDDSet &list);

// ---- Texts ------------------------------------------------------------------------------

// "Toplam : " + n + " Kayıt" ("Total : n Records" when translated), n with
// thousands separators; "İlk " + top + " Kayıt ... Hepsi İçin % İle
// Filitreleyiniz... " when the limit was reached.
QString RecordCountText(qint64 count, const QString &top, bool translated);

// The most records the search runs on while typing: the setting's value,
// or `unreadable` when it is not a whole number.
int SearchLimit(const QString &setting, int unreadable);

// ---- Search ------------------------------------------------------------------------------

// What the search box looks for in a column: a date typed as "dd.MM" (this
// year) or "dd.MM.yyyy" for a date column, else the text. A date column
// takes only 5 or 10 characters (`incomplete` set otherwise: nothing is
// searched); a text of that length that is no date is `notDate`.
struct SearchKey {
    bool date = false;
    QDate day;
    QString text;
    bool incomplete = false;
    bool notDate = false;
};
SearchKey ReadSearchKey(const QString &typed, bool dateColumn, const QDate &today);
// True when the value matches: the same day, or a text that starts with the
// key (letter case ignored, Turkish letters folded).
bool SearchMatches(const QVariant &value, const SearchKey &key);

// ---- Dates of the filter row ---------------------------------------------------------------

// A date (or date and time) as typed in the filter row; invalid when it
// cannot be read. A text of fewer than 6 characters is a time of `today`
// ("10:30") or a day of this year ("12.05").
QDateTime ReadDateEntry(const QString &text, const QDate &today);

}  // namespace filterrow

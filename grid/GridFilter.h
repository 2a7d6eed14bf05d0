// The filter of a list grid as a condition tree, and its SQL.
//
// The grid's filter is a list of conditions on columns (each an operator with
// one or two values), joined by AND or OR, possibly negated, and may hold
// nested lists (several values chosen for one column). The list window turns
// it into the condition text of its SELECT; nothing is filtered in memory.
//
// Every value reaches the text through SQLQuote, SQLDate or SQLTime (or as a
// number the program wrote itself), so a typed "' OR '1'='1" stays a value.
#pragma once

#include "core/sql/SchemaCatalogue.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace gridfilter {

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, Between, NotBetween };

// A column shown from another table: the list's `keyFields` hold a key of
// `table`'s `lookupKeyFields`, and the grid shows its `resultField`.
struct Lookup {
    QString keyFields;
    QString lookupKeyFields;
    QString table;
    QString resultField;
};

struct Condition {
    QString field;                        // the column's field name
    schema::ColType type = schema::ColType::Text;
    QString displayFormat;                // "HH:MM": a time compared as a time of day
    std::optional<Lookup> lookup;
    Op op = Op::Equal;
    QVariantList values;                  // one value, or two for the ranges; null = empty
    // The value compares as typed: no wildcard is added to a text (a value
    // typed with its own operator).
    bool exact = false;
};

enum class BoolOp { And, Or, NotAnd, NotOr };

struct Node;

struct Group {
    BoolOp op = BoolOp::And;
    std::vector<Node> items;
};

struct Node {
    std::optional<Condition> condition;   // a condition, else a nested group
    Group group;

    static Node Of(const Condition &c);
    static Node Of(const Group &g);
};

// The grid's wildcard.
inline constexpr QChar kWildcard = QLatin1Char('%');

// "AND" for And and NotAnd, "OR" for Or and NotOr.
QString FilterBoolWord(BoolOp op);
// A text value that is not empty and does not end with the wildcard gets it
// (a text condition is a prefix match); other values stay as they are.
QVariant FilterValueForSQL(const Condition &c, const QVariant &value);
// " LIKE " when the (first) value, as text, ends with the wildcard; else the
// comparison's SQL text ("=", "<>", "<", "<=", ">", ">=", "BETWEEN", ...).
QString FilterOperatorText(const Condition &c, const QVariant &firstValue);
// The conditions of a list one after another, with the list's word between.
// A condition that gives no text (a time of 00:00:00) is left out together
// with its word.
QString FilterListToSQL(const Group &group);
// The grid's whole filter: the root list, inside "NOT (...)" for a negated
// root; empty for an empty filter.
QString GridFilterToSQL(const Group &root);

// ---- The filter strip -------------------------------------------------------------

// What the user typed into the filter editor of a column, as a condition:
//   text          a text column: starts with the text; other columns: equals it
//   =x <>x <x <=x >x >=x   compares with the operator, as typed
//   =   <>        is empty / is not empty
//   a..b          from a to b
//   a;b;c         any of them
// Numbers are read in the Turkish or the C form ("12,5", "12.5"), dates as
// "dd.MM.yyyy" (also "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"), times as
// "HH:mm[:ss]"; "true"/"false" (also "evet"/"hayır") are flag values, read as
// whole values only. A value that cannot be read for the column's kind gives
// no condition (`invalid` is set). Empty text gives none.
struct ColumnInfo {
    QString field;
    schema::ColType type = schema::ColType::Text;
    QString displayFormat;
    std::optional<Lookup> lookup;
};
std::optional<Node> ParseFilterEntry(const QString &text, const ColumnInfo &column, bool *invalid = nullptr);

// The root list of a strip: the entries of the columns, joined with AND.
Group StripFilter(const std::vector<std::pair<ColumnInfo, QString>> &entries, QStringList *invalidFields = nullptr);

}  // namespace gridfilter

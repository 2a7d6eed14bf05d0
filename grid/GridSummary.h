// What a list grid shows under its rows and in its groups: the footer (the
// number of rows and the sums of the amount columns over the whole list) and
// the rows grouped by one or more columns, each group with its own number of
// rows and sums. No widgets: the grid shows what these give, tests drive them
// with plain rows.
//
// Groups are ordered by their value (numbers by size, dates by time, texts
// in the Turkish alphabet without regard to letter case, as the filters
// compare them, the empty value first); inside a group the rows
// keep the list's order. A group's caption is the column's title, its value
// as the grid shows it ("(Boş)" when empty) and its number of rows:
// "Grup: İçecek (3)".
#pragma once

#include "core/sql/SchemaCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gridsum {

// One cell of a row: its value (for sums and order) and its text (as shown).
struct Cell {
    QVariant value;
    QString text;
};
using Row = QList<Cell>;

enum class Kind { None, Count, Sum };

// The summaries of a list's columns: Sum for the floating-point columns (the
// amounts and quantities), Count for the first column of `order` (the
// columns as the user sees them, hidden ones left out) that is not summed.
QList<Kind> DefaultKinds(const QList<schema::ColType> &types, const QList<int> &order);

struct Totals {
    int count = 0;
    QList<double> sums;   // per column (0 where the column is not summed), rounded to cents
};
// The totals of the rows `rows` of `list`; SummarizeAll: of every row.
Totals Summarize(const QList<Row> &list, const QList<int> &rows, const QList<Kind> &kinds);
Totals SummarizeAll(const QList<Row> &list, const QList<Kind> &kinds);

// A sum as the footer shows it: Turkish separators, two decimals.
QString FormatSum(double value);
// The footer's text per column: the sum, "n kayıt" for the count, empty.
QStringList FooterTexts(const Totals &totals, const QList<Kind> &kinds);

struct Group {
    int column = -1;        // the column grouped by
    QVariant value;
    QString text;           // the value as shown
    QList<int> rows;        // the rows of the list in this group, in list order
    QList<Group> groups;    // grouped further by the next column (empty at the last)
    Totals totals;
};
// The rows grouped by `columns` in turn (columns outside the rows are left out).
QList<Group> GroupRows(const QList<Row> &list, const QList<int> &columns, const QList<Kind> &kinds);
// "Title: text (n)".
QString GroupCaption(const QString &title, const Group &group);

}  // namespace gridsum

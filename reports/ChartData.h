// What the chart window TFGrafik draws, without a screen: which columns may
// stand on which axis, the kind of chart, its points in the order drawn and
// the statement of the summary ("ÖZET").
//
// Columns: numbers (small integer, integer, float, key) go to the Y list, all
// others (texts, dates, times, flags) to the X list. An X column of date-time
// gives bars over time, sorted by the moment, labelled "dd MMM" (Turkish
// month names); any other X column (a plain date included) gives a pie whose
// slices are sorted by their value, labelled with the X text and their share
// in per cent. Rows without a moment are left out of the bars; an empty Y is 0.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TDDSet;

namespace chart {

enum class Kind { Bars, Pie };

struct Point {
    QString label;      // bars: "dd MMM"; pie: the X value as text
    double value = 0;   // Y
    QDateTime moment;   // bars: the X moment
    double percent = 0; // pie: the slice's share of the whole
};

struct Columns {
    QStringList x, y;
};

// The X and Y candidates of a data set, in field order.
Columns ChartColumns(const TDDSet *dataSet);
// Bars when the X column of `typed` (the detail data set, whose types the
// summary keeps) is a date-time column.
Kind ChartKind(const TDDSet *typed, const QString &xField);
// The points of `rows` in the order they are drawn.
QList<Point> ChartPoints(const TDDSet *rows, const QString &xField, const QString &yField, Kind kind);

// The statement text cut before its last "ORDER BY" (in any letter case, any
// blanks between the words) that stands outside quotes and brackets.
QString WithoutOrderBy(const QString &statement);
// "SELECT X,SUM(Y) AS Y FROM (statement without its order) AS TBL1 GROUP BY X".
QString SummaryStatement(const QString &statement, const QString &xField, const QString &yField);

}  // namespace chart

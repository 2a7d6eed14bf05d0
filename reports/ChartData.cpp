/*
 * Turns a data set into what a chart draws. ChartColumns splits the fields into X and Y
 * candidates, ChartKind picks bars or pie from the type of the X column, and ChartPoints reads the
 * rows into sorted points. WithoutOrderBy and SummaryStatement build the grouped statement whose
 * rows are then charted; the user's statement becomes a derived table inside FROM, so its ORDER BY
 * is cut off first.
 */
#include "reports/ChartData.h"

#include "core/session/TDDSet.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace chart {

namespace {

// A series is drawn from numbers; a flag's 0 and 1 name a kind, not an amount.
bool IsNumber(schema::ColType t)
{
    return schema::IsNumeric(t) && t != schema::ColType::Flag;
}

}  // namespace

Columns ChartColumns(const TDDSet *ds)
{
    Columns c;
    if (!ds)
        return c;
    // Each field goes to exactly one of the two lists, in field order.
    for (int i = 0; i < ds->FieldCount(); ++i)
        (IsNumber(ds->FieldType(i)) ? c.y : c.x) << ds->FieldName(i);
    return c;
}

Kind ChartKind(const TDDSet *typed, const QString &xField)
{
    const int f = typed ? typed->FindField(xField) : -1;
    // A missing data set or an X field that is not found gives a pie.
    return f >= 0 && typed->FieldType(f) == schema::ColType::DateTime ? Kind::Bars : Kind::Pie;
}

QList<Point> ChartPoints(const TDDSet *rows, const QString &xField, const QString &yField, Kind kind)
{
    QList<Point> points;
    const int x = rows ? rows->FindField(xField) : -1;
    const int y = rows ? rows->FindField(yField) : -1;
    // An unknown field or an inactive set gives an empty list.
    if (x < 0 || y < 0 || !rows->Active())
        return points;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    double total = 0;
    for (int r = 0; r < rows->RecordCount(); ++r) {
        Point p;
        p.value = rows->Value(r, y).toDouble();
        if (kind == Kind::Bars) {
            p.moment = TDDSet::ToDateTime(rows->Value(r, x));
            // Bars leave out rows whose X value gives no valid date-time.
            if (!p.moment.isValid())
                continue;
            p.label = turkish.toString(p.moment, QStringLiteral("dd MMM"));
        } else {
            p.label = rows->DisplayText(r, x);
            // Only pie points add to the total; shares are worked out after every row has been
            // read.
            total += p.value;
        }
        points << p;
    }
    if (kind == Kind::Bars) {
        // stable_sort keeps the row order among equal moments, and among equal values below.
        std::stable_sort(points.begin(), points.end(), [](const Point &a, const Point &b) { return a.moment < b.moment; });
    } else {
        std::stable_sort(points.begin(), points.end(), [](const Point &a, const Point &b) { return a.value < b.value; });
        for (Point &p : points)
            p.percent = total != 0 ? p.value * 100.0 / total : 0;
    }
    return points;
}

QString WithoutOrderBy(const QString &statement)
{
    // Quoted texts and bracketed names are blanked out before the search, so
    // an "order by" inside them is never taken.
    QString masked = statement;
    QChar quote;
    int depth = 0;
    // Only the contents of quotes or brackets and their closing mark become "_", and nothing is
    // inserted or removed, so a position found in `masked` is the same position in `statement`.
    for (qsizetype i = 0; i < masked.size(); ++i) {
        const QChar c = masked.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            masked[i] = QLatin1Char('_');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth > 0) {
            masked[i] = QLatin1Char('_');   // inside a subquery
        }
    }
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype cut = -1;
    for (auto it = orderBy.globalMatch(masked); it.hasNext();)
        cut = it.next().capturedStart();
    return cut >= 0 ? statement.left(cut) : statement;
}

QString SummaryStatement(const QString &statement, const QString &xField, const QString &yField)
{
    // Example: "SELECT G,T FROM X ORDER BY G" with X field G and Y field T gives "SELECT G,SUM(T)
    // AS T FROM (SELECT G,T FROM X) AS TBL1 GROUP BY G"; the field names are pasted in as given.
    return QStringLiteral("SELECT ") + xField + QStringLiteral(",SUM(") + yField + QStringLiteral(") AS ") + yField +
           QStringLiteral(" FROM (") + WithoutOrderBy(statement).trimmed() + QStringLiteral(") AS TBL1 GROUP BY ") +
           xField;
}

}  // namespace chart

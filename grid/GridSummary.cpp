/*
 * Builds what a grid shows under and between its rows from plain Cell rows. DefaultKinds picks Sum
 * or Count per column, Summarize counts rows and adds the Sum columns, and FooterTexts formats the
 * result. GroupRows sorts row numbers by each grouping column in turn with Before, cuts runs of
 * equal values into groups, and gives each group its own totals and, below it, the groups of the
 * next column.
 */
#include "grid/GridSummary.h"

#include "core/base/Amounts.h"
#include "core/base/TurkishCase.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace gridsum {

namespace {

bool IsAmount(schema::ColType t)
{
    return t == schema::ColType::Float;
}

// The text's letters as places in the Turkish alphabet (others after them,
// by their code), so that "Çay" comes after "Cam" and before "Dut".
QString TurkishOrderKey(const QString &text)
{
    static const QString alphabet = QStringLiteral("0123456789abcçdefgğhıijklmnoöprsştuüvwxyz");
    const QString lower = turkish::Lower(text);
    QString key;
    key.reserve(lower.size());
    for (const QChar c : lower) {
        const int at = alphabet.indexOf(c);
        // Alphabet characters map to 0x20 plus their place, so digits sort first and 'ç' (place
        // 13) comes right after 'c' (place 12). Any other character maps to 0x100 plus its code,
        // above the highest alphabet code of 0x20 + 40.
        key += at >= 0 ? QChar(0x20 + at) : QChar(0x100 + c.unicode());
    }
    return key;
}

bool IsEmpty(const Cell &c)
{
    return c.value.isNull() && c.text.isEmpty();
}

// a before b: the empty value first, then numbers, times and texts each in their order.
bool Before(const Cell &a, const Cell &b)
{
    if (IsEmpty(a) || IsEmpty(b))
        return IsEmpty(a) && !IsEmpty(b);
    if (amounts::IsNumberType(a.value) && amounts::IsNumberType(b.value))
        return a.value.toDouble() < b.value.toDouble();
    // Numbers compare by value, and dates or times only against the same type; any other pair,
    // such as a number against text, falls through to the shown texts.
    const int ta = a.value.metaType().id(), tb = b.value.metaType().id();
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime || ta == QMetaType::QTime) && ta == tb)
        return QVariant::compare(a.value, b.value) == QPartialOrdering::Less;
    return TurkishOrderKey(a.text) < TurkishOrderKey(b.text);
}

void Group_(const QList<Row> &list, const QList<int> &rows, const QList<int> &columns, int level,
            const QList<Kind> &kinds, QList<Group> *out)
{
    const int column = columns.at(level);
    QList<int> ordered = rows;
    // stable_sort keeps equal values in list order; the run below counts cells as equal when
    // neither is Before the other, the same relation the sort used.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](int a, int b) { return Before(list.at(a).at(column), list.at(b).at(column)); });
    for (int i = 0; i < ordered.size();) {
        const Cell &first = list.at(ordered.at(i)).at(column);
        Group g;
        g.column = column;
        g.value = first.value;
        g.text = first.text;
        int j = i;
        while (j < ordered.size()) {
            const Cell &c = list.at(ordered.at(j)).at(column);
            if (Before(first, c) || Before(c, first))
                break;
            ++j;
        }
        g.rows = ordered.mid(i, j - i);
        // The group's row numbers are put back in ascending list order before its totals and any
        // deeper grouping are taken.
        std::sort(g.rows.begin(), g.rows.end());
        g.totals = Summarize(list, g.rows, kinds);
        // The recursion stops at the last grouping column, where g.groups stays empty.
        if (level + 1 < columns.size())
            Group_(list, g.rows, columns, level + 1, kinds, &g.groups);
        out->append(g);
        i = j;
    }
}

}  // namespace

QList<Kind> DefaultKinds(const QList<schema::ColType> &types, const QList<int> &order)
{
    QList<Kind> kinds;
    for (const schema::ColType t : types)
        kinds << (IsAmount(t) ? Kind::Sum : Kind::None);
    for (const int c : order) {
        // Worked: types {Float, String, Float} with order {0, 2, 1} start as {Sum, None, Sum}; 0
        // and 2 are summed, so column 1 becomes Count.
        if (c >= 0 && c < kinds.size() && kinds.at(c) == Kind::None) {
            kinds[c] = Kind::Count;
            break;
        }
    }
    return kinds;
}

Totals Summarize(const QList<Row> &list, const QList<int> &rows, const QList<Kind> &kinds)
{
    Totals t;
    // raw has one entry per kind. Row numbers outside the list are neither counted nor summed,
    // null values add nothing, and each column is rounded once, after all its rows are added.
    QList<double> raw(kinds.size(), 0.0);
    for (const int r : rows) {
        if (r < 0 || r >= list.size())
            continue;
        ++t.count;
        const Row &row = list.at(r);
        for (int c = 0; c < kinds.size() && c < row.size(); ++c)
            if (kinds.at(c) == Kind::Sum && !row.at(c).value.isNull())
                raw[c] += row.at(c).value.toDouble();
    }
    for (const double v : raw)
        t.sums << amounts::RoundHalfAway(v, 2);
    return t;
}

Totals SummarizeAll(const QList<Row> &list, const QList<Kind> &kinds)
{
    QList<int> rows;
    rows.reserve(list.size());
    for (int r = 0; r < list.size(); ++r)
        rows << r;
    return Summarize(list, rows, kinds);
}

QString FormatSum(double value)
{
    const double v = amounts::RoundHalfAway(value, 2);
    // A negative zero, which a small negative amount may round to, compares equal to 0.0 and is
    // replaced by positive zero so no minus sign is shown.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v == 0.0 ? 0.0 : v, 'f', 2);
}

QStringList FooterTexts(const Totals &totals, const QList<Kind> &kinds)
{
    QStringList texts;
    for (int c = 0; c < kinds.size(); ++c) {
        switch (kinds.at(c)) {
        case Kind::Sum:
            // QList::value gives 0 for a column past the end of sums.
            texts << FormatSum(totals.sums.value(c));
            break;
        case Kind::Count:
            texts << QStringLiteral("%1 kayıt").arg(totals.count);
            break;
        case Kind::None:
            texts << QString();
            break;
        }
    }
    return texts;
}

QList<Group> GroupRows(const QList<Row> &list, const QList<int> &columns, const QList<Kind> &kinds)
{
    QList<int> usable;
    // Worked: columns {2, 2, 7} over five-column rows keep only {2}; a repeated column or one
    // outside the rows' width is dropped.
    const int width = list.isEmpty() ? int(kinds.size()) : int(list.first().size());
    for (const int c : columns)
        if (c >= 0 && c < width && !usable.contains(c))
            usable << c;
    QList<Group> out;
    if (usable.isEmpty() || list.isEmpty())
        return out;
    QList<int> rows;
    for (int r = 0; r < list.size(); ++r)
        rows << r;
    Group_(list, rows, usable, 0, kinds, &out);
    return out;
}

QString GroupCaption(const QString &title, const Group &group)
{
    const QString text = group.text.isEmpty() ? QStringLiteral("(Boş)") : group.text;
    return title + QStringLiteral(": ") + text + QStringLiteral(" (%1)").arg(group.rows.size());
}

}  // namespace gridsum

/*
 * Turns the parts of a list data set's SELECT into statement text. Of copies the parts from a
 * TDDSet. Text, CountText and PageText all build on the shared Head helper, which writes SELECT,
 * optional DISTINCT and TOP, the column list, FromText and WhereText. Only Text keeps TOP; the
 * count and page statements drop it so they cover the whole list.
 */
#include "grid/ListQuery.h"

#include "core/session/TDDSet.h"

namespace {

QString Bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Head stops after the WHERE part, so each caller appends its own ORDER BY or LIMIT/OFFSET, or
// wraps the text in a subquery.
QString Head(const ListQuery &q, bool withTop)
{
    QString s = q.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (withTop && !q.top.trimmed().isEmpty())
        s += QStringLiteral("TOP ") + q.top + QLatin1Char(' ');
    if (!q.columns.trimmed().isEmpty())
        s += q.columns + QStringLiteral(" FROM ") + q.FromText();
    else
        s += QStringLiteral(" * FROM ") + q.FromText();
    return s + q.WhereText();
}

}  // namespace

ListQuery ListQuery::Of(const TDDSet &ds)
{
    ListQuery q;
    q.distinct = ds.eDistinct;
    q.top = ds.eTop;
    q.columns = ds.eColumns;
    q.table = ds.eTableName;
    // Each of the three filters is added unless its option bit excludes it. An added blank filter
    // is harmless, because WhereText drops it.
    if (!(ds.eFilterOptions & TDDSet::foNotUseFilter))
        q.conditions << ds.eFilter;
    if (!(ds.eFilterOptions & TDDSet::foNotUseUserFilter))
        q.conditions << ds.eFilterUser;
    if (!(ds.eFilterOptions & TDDSet::foNotUseSubeFilter))
        q.conditions << ds.eFilterSube;
    q.order = ds.eOrder;
    return q;
}

QString ListQuery::FromText() const
{
    // Names up to 30 characters are bracketed, so "STOK" becomes "[STOK]"; longer text is used as
    // it stands.
    return table.size() <= 30 ? Bracket(table) : table;
}

QString ListQuery::WhereText() const
{
    QStringList parts;
    for (const QString &c : conditions)
        if (!c.trimmed().isEmpty())
            parts << QStringLiteral(" (") + c + QStringLiteral(") ");
    if (parts.isEmpty())
        return QString();
    // Example: conditions "A=1", "" and "B=2" give " WHERE ( (A=1)  AND  (B=2) )"; with no
    // non-blank condition there is no WHERE at all.
    return QStringLiteral(" WHERE (") + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

QString ListQuery::Text() const
{
    QString s = Head(*this, true);
    if (!order.trimmed().isEmpty())
        s += QStringLiteral(" ORDER BY ") + order + QLatin1Char(' ');
    return s;
}

QString ListQuery::CountText() const
{
    if (distinct || !columns.trimmed().isEmpty()) {
        // DISTINCT and column lists count what the list shows.
        return QStringLiteral("SELECT COUNT(*) FROM (") + Head(*this, false) + QStringLiteral(") AS TBL1 ");
    }
    // Without DISTINCT or a column list, the rows counted are the rows listed, so a plain COUNT
    // over the table and WHERE is enough.
    return QStringLiteral("SELECT COUNT(*) FROM ") + FromText() + WhereText();
}

QString ListQuery::PageText(qint64 offset, qint64 limit, const QStringList &tieKeys) const
{
    QString s = Head(*this, false);
    QStringList by;
    if (!order.trimmed().isEmpty())
        by << order.trimmed();
    by << tieKeys;
    // The tie keys come after the list's own order and make the row order total, so consecutive
    // offsets neither skip nor repeat rows.
    if (!by.isEmpty())
        s += QStringLiteral(" ORDER BY ") + by.join(QStringLiteral(", "));
    // Both engines take LIMIT with OFFSET; "to the end" is the largest limit.
    if (limit >= 0)
        s += QStringLiteral(" LIMIT ") + QString::number(limit);
    else if (offset > 0)
        s += QStringLiteral(" LIMIT 2147483647");
    // Example: offset 40 with limit 20 appends " LIMIT 20 OFFSET 40"; offset 40 with limit -1
    // gives " LIMIT 2147483647 OFFSET 40"; offset 0 with limit -1 adds neither.
    if (offset > 0)
        s += QStringLiteral(" OFFSET ") + QString::number(offset);
    return s;
}

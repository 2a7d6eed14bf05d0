/*
 * Builds the list's SELECT from the grid's filter-row entries and the window's other filters, and
 * opens the list again only when that statement changed. Run drives it: conditionOptions decides
 * how entries are read, rowConditions turns them into conditions and marks the unreadable columns
 * on the grid, filterrow::ApplyQuery writes the query into the list, and open reopens it, under a
 * read-only scope when the typed extra filter is part of it. Between calls the object keeps the
 * statement last opened and the list's own order as it was first seen; Forget clears the
 * statement. RecordCount and DayCondition stand apart and need no Run.
 */
#include "ui/filterrow/FilterRowQuery.h"

#include "core/base/Clock.h"
#include "ui/filterrow/FilterRowData.h"
#include "grid/GridModel.h"
#include "grid/ListDataSet.h"
#include "grid/ListQuery.h"
#include "core/session/Messages.h"
#include "grid/ReadOnlyScope.h"
#include "core/sql/SqlDriver.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/TypedSql.h"

#include <optional>

using filterrow::BareTableName;

filterrow::Column FilterRowQuery::FilterColumn(const TGridModel &columns, const TDDSet *list, int column)
{
    filterrow::Column c;
    const gridfilter::ColumnInfo info = columns.FilterInfo(column);
    const GridColumn &g = columns.Columns().at(column);
    c.field = info.field;
    c.type = info.type;
    c.lookup = info.lookup;
    // A field of the list (also while the list is closed: its table's column).
    const schema::Table *table = list ? schema::FindTable(BareTableName(list->eTableName)) : nullptr;
    // A lookup column is never a data field; any other column is one when the model maps it to a
    // field, the list has the field, or the schema table behind the list has the column, so a
    // closed list still gives a true answer.
    c.dataField = !g.lookup && (columns.FieldOf(column) >= 0 || (list && list->FindField(g.field) >= 0) ||
                                (table && schema::FindColumn(*table, g.field)));
    if (c.lookup)
        c.lookupType = filterrow::CatalogueType(c.lookup->table, c.lookup->resultField);
    return c;
}

filterrow::Options FilterRowQuery::conditionOptions(const TDDSet &list, const FilterRowFilters &filters) const
{
    filterrow::Options o;
    o.variant = m_variant.kind;
    o.driver = &SqlDriver::ForServer(CoreValues.SqlServerMode);
    o.today = zclock::Today();
    if (m_variant.dateFilterInRow && filters.dateFilter) {
        o.dateFilterField = filters.dateField;
        o.dateFieldHasTime = filters.dateHasTime;
    }
    const schema::Table *table = schema::FindTable(BareTableName(list.eTableName));
    const bool hasSecondName = list.FindField(QStringLiteral("MADI2")) >= 0 ||
                               (table && schema::FindColumn(*table, QStringLiteral("MADI2")));
    // Searching both names needs the MADI2 field, FSDM present and the parameter reading exactly
    // "1"; any other value leaves it off.
    o.nameSearchBoth = hasSecondName && FSDM &&
                       ReadParam(m_variant.nameSearchSection, m_variant.nameSearchKey, m_variant.nameSearchDefault) ==
                           QLatin1String("1");
    return o;
}

QString FilterRowQuery::rowConditions(TStdGrid &grid, const TGridModel &columns, const TDDSet &list,
                                      const filterrow::Options &options) const
{
    QList<QPair<filterrow::Column, QString>> entries;
    // With the filter row hidden no entry is handed on, so no typed text shapes the conditions.
    if (grid.FilterRowVisible())
        for (int i = 0; i < columns.columnCount(); ++i)
            entries.append({FilterColumn(columns, &list, i), grid.FilterText(i)});
    QStringList unreadable;
    const QString conditions = filterrow::RowConditions(entries, options, &unreadable);
    QList<int> marked;
    // Unreadable entries come back as field names, so every column on such a field is marked, not
    // just the one typed into.
    for (int i = 0; i < columns.columnCount(); ++i)
        if (unreadable.contains(FilterColumn(columns, &list, i).field))
            marked << i;
    grid.MarkInvalidFilters(marked);
    return conditions;
}

FilterRowQuery::Outcome FilterRowQuery::Run(TDDSet &list, TStdGrid &grid, const TGridModel &columns,
                                            const FilterRowFilters &filters, const QString &tabCondition,
                                            const QString &limit)
{
    TDDSet *ds = &list;
    // The base order is read only when the list changes, so later Runs keep building from the
    // order the list had when first seen, whatever eOrder holds after an earlier Run.
    if (m_baseOrderOf != ds) {
        m_baseOrderOf = ds;
        m_baseOrder = ds->eOrder;
    }
    filterrow::QueryInputs in;
    in.variant = m_variant.kind;
    in.conditions = rowConditions(grid, columns, list, conditionOptions(list, filters));
    in.tabCondition = tabCondition;
    in.datePanelCondition = filters.datePanelCondition;
    in.extraFilter = m_variant.extraFilter ? filters.extraFilter : QString();
    in.sortField = filters.sortField;
    in.baseOrder = m_baseOrder;
    in.limit = limit;
    const bool changed = filterrow::ApplyQuery(list, in);
    const QString statement = ListQuery::Of(list).Text();
    SetStatusText(statement, 0);
    Outcome out;
    // Reopening is skipped only when ApplyQuery reports no change, the list is open, and the
    // statement equals the last one opened.
    if (!changed && list.Active() && statement == m_lastStatement) {
        out.unchanged = true;
        return out;
    }
    list.Close();
    list.CommandText.clear();
    // An extra filter of only spaces counts as none and leaves the list writable.
    out.typedSql = !in.extraFilter.trimmed().isEmpty();
    if (auto *lazy = qobject_cast<TListDataSet *>(ds))
        lazy->ReadOnlyReads = out.typedSql;
    out.opened = open(list, out.typedSql ? in.extraFilter : QString(), &out.error);
    // After a failed open the remembered statement is emptied, so the next Run tries again even
    // with the same filters.
    m_lastStatement = out.opened ? statement : QString();
    return out;
}

// Opens the list; with typed SQL in its statement it only reads and the
// secret tables stay out of reach whatever the quoting.
bool FilterRowQuery::open(TDDSet &list, const QString &extraFilter, QString *err) const
{
    // The scope lives until the function returns, so list.Open runs inside it; without an extra
    // filter no scope is made.
    std::optional<ReadOnlyScope> only;
    if (!extraFilter.isEmpty()) {
        *err = typedsql::SecretRefusal(extraFilter);
        if (!err->isEmpty())
            return false;
        only.emplace(list.Connection());
        if (!only->Active()) {
            *err = only->Error();
            return false;
        }
    }
    return list.Open(err);
}

qint64 FilterRowQuery::RecordCount(TDDSet &list, bool fromDatabase)
{
    // The rows read so far are the answer whenever the database count cannot be had: no
    // connection, a failed query, or no row back.
    qint64 n = list.RecordCount();
    if (fromDatabase) {
        // The rows of the whole statement, counted by the database.
        if (TRivuvezDB *db = list.Connection()) {
            QString err;
            auto q = db->Run(filterrow::CountStatement(list), &err);
            if (q && q->next())
                n = q->value(0).toLongLong();
        }
    } else if (auto *lazy = qobject_cast<TListDataSet *>(&list)) {
        n = lazy->TotalCount();
    }
    return n;
}

QString FilterRowQuery::DayCondition(const QString &field, const QDate &day)
{
    // A half-open range from the day to the next day catches every time of day, such as 23:59:59,
    // which an equality test on a field holding times would miss.
    return QStringLiteral(" (") + field + QStringLiteral(" >= ") + SQLDate(day) + QStringLiteral(" AND ") + field +
           QStringLiteral(" < ") + SQLDate(day.addDays(1)) + QLatin1Char(')');
}

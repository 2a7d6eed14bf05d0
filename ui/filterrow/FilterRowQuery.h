// The list query of a filter-row window: the entries of the grid's filter
// row, the tab, the date filters, the typed extra filter, the clicked title
// and the row limit become the list's SELECT (FilterRow.h), and the list is
// opened again when its statement changed. SQL the user typed (the extra
// filter) only reads, and the secret tables stay out of its reach.
#pragma once

#include "grid/FilterRow.h"
#include "ui/filterrow/FilterRowVariant.h"

#include <QPointer>
#include <QString>

class TDDSet;
class TGridModel;
class TStdGrid;

// The filters of the window besides the filter row's entries, as its
// controls and its settings file set them.
struct FilterRowFilters {
    QString sortField;             // the title clicked last (empty: the list's own order)
    QString extraFilter;           // typed SQL, behind its password
    QString datePanelCondition;    // the older window's date panel
    bool dateFilter = false;       // the settings file's date filter is on
    QString dateField;
    bool dateHasTime = false;      // the date field holds a time of day too
};

class FilterRowQuery
{
public:
    explicit FilterRowQuery(const FilterRowVariant &variant) : m_variant(variant) {}

    // What Run did.
    struct Outcome {
        bool unchanged = false;    // the open list had this statement already
        bool opened = false;       // the list was opened on a new statement
        bool typedSql = false;     // the statement held the extra filter
        QString error;             // why it could not be opened (empty: it was, or nothing changed)
    };
    // Applies the filters of the grid's filter row (unreadable entries are
    // marked on the grid) and the window's other filters to the list, and
    // opens it again when its statement changed; the statement goes to the
    // status line.
    Outcome Run(TDDSet &list, TStdGrid &grid, const TGridModel &columns, const FilterRowFilters &filters,
                const QString &tabCondition, const QString &limit);
    // The next Run opens the list whatever its statement.
    void Forget() { m_lastStatement.clear(); }

    // A column of the list grid as the filter row's conditions see it (a
    // field of the list also while the list is closed: its table's column).
    static filterrow::Column FilterColumn(const TGridModel &columns, const TDDSet *list, int column);
    // The rows of the list: those read so far, those of the whole statement
    // (`fromDatabase`: counted by the database), or those a paged list knows of.
    static qint64 RecordCount(TDDSet &list, bool fromDatabase);
    // The whole day `day` of `field`, also for a field that holds a time of day.
    static QString DayCondition(const QString &field, const QDate &day);

private:
    filterrow::Options conditionOptions(const TDDSet &list, const FilterRowFilters &filters) const;
    QString rowConditions(TStdGrid &grid, const TGridModel &columns, const TDDSet &list,
                          const filterrow::Options &options) const;
    bool open(TDDSet &list, const QString &extraFilter, QString *err) const;

    FilterRowVariant m_variant;
    QString m_lastStatement;
    QPointer<TDDSet> m_baseOrderOf;    // the list whose own order m_baseOrder is
    QString m_baseOrder;
};

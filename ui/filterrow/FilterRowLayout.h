// The layout a filter-row window takes from its settings file at each show
// (FilterRowSettings): the list's columns, captions and widths, required
// fields, the date filter, the titles, the detail and record-detail grids and
// the tab strip. The first show (or a file without its columns) writes the
// file from the grid instead, and the filter row waits for the next show.
// What was wrong with the file is told once. The commands that change the
// layout are FilterRowLayoutCommands.
//
// It sets the grids and controls handed in (Targets) and the filters and
// record it is given; the tab strip's captions go back to the window.
#pragma once

#include "ui/filterrow/FilterRowSettings.h"
#include "ui/filterrow/FilterRowVariant.h"
#include "grid/GridModel.h"

#include <QList>
#include <QStringList>

#include <optional>

class FilterRowRecord;
class QAbstractButton;
class QCheckBox;
class QTableView;
class QWidget;
class TDDSet;
class TStdGrid;
struct FilterRowFilters;
struct FormSettings;

class FilterRowLayout
{
public:
    struct Targets {
        TStdGrid *grid = nullptr;              // the list grid with its filter row
        TGridModel *columns = nullptr;
        QTableView *view = nullptr;
        QTableView *detailView = nullptr;
        TGridModel *detailColumns = nullptr;
        QTableView *rowsView = nullptr;        // the record-detail grid
        TGridModel *rowsColumns = nullptr;
        QCheckBox *dateFilterBox = nullptr;    // shown while the date filter is on
        QWidget *datePanel = nullptr;          // the older window's date panel
        QAbstractButton *clearButton = nullptr; // empties the filter row
        QAbstractButton *detailButton = nullptr;
    };
    // What the window hands over at a show.
    struct Show {
        TDDSet *list = nullptr;
        TDDSet *detail = nullptr;
        QList<GridColumn> *design = nullptr;   // the designed columns (the list's fields when none)
        QStringList designRequired;
        QString caption;
        FormSettings *settings = nullptr;      // takes the titles and the tab strip's settings
        bool onListPage = true;
    };
    struct Result {
        bool filterRow = false;                // the file gave the layout: the filter row is up
        std::optional<QStringList> tabs;       // the tab strip's captions (none: the strip stays)
    };

    FilterRowLayout(const FilterRowVariant &variant, FilterRowSettings &settings, FilterRowFilters &filters,
                    FilterRowRecord &record)
        : m_variant(variant), m_settings(settings), m_filters(filters), m_record(record)
    {
    }
    void Bind(const Targets &targets) { m_t = targets; }

    Result Read(const Show &show);

    // The record-detail grid's edit button column and the column opened by
    // itself (upper case; empty when none).
    QString EditButtonColumn() const { return m_editButtonColumn; }
    QString AutoOpenColumn() const { return m_autoOpenColumn; }

private:
    void learnColumns(const Show &show);
    void firstShow(const Show &show, const FilterRowSettings::Reading &file, bool wasClosed);
    void readDateFilter();
    void readListColumns(const Show &show, bool wasClosed);
    void readTitles(const Show &show);
    void readDatePanel(bool onListPage);
    void readDetailColumns(TDDSet *detail);
    void readRecordDetailColumns();

    FilterRowVariant m_variant;
    FilterRowSettings &m_settings;
    FilterRowFilters &m_filters;
    FilterRowRecord &m_record;
    Targets m_t;
    QString m_editButtonColumn, m_autoOpenColumn;
};

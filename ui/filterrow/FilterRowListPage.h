// The list page of a filter-row window: the filters besides the filter row's
// entries (the clicked title, the typed extra filter, the date filter of the
// filter row and the older window's date panel), the list query they make
// with the filter row's entries and the tab, the record count, and the
// search box. The first query of a show opens a lost connection again once
// and offers to repair a table that cannot be opened.
//
// It works on the page's controls and on the window's rules (its list and
// state), handed in; what stays the window's (its list query, which a
// descendant may extend, its count, its refusal and whether it is shown)
// is handed in as Host.
#pragma once

#include "ui/filterrow/FilterRowEditors.h"
#include "ui/filterrow/FilterRowQuery.h"
#include "ui/filterrow/FilterRowVariant.h"

#include <QString>

#include <functional>

class DataWindowCore;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;
class TGridModel;
class TStdGrid;

class FilterRowListPage
{
public:
    struct Controls {
        TStdGrid *grid = nullptr;               // the list grid with its filter row
        TGridModel *columns = nullptr;
        QTableView *view = nullptr;
        QLabel *titleLine = nullptr;
        QLabel *count = nullptr;
        QLineEdit *search = nullptr;
        QLabel *searchColumn = nullptr;         // the field searched
        QPushButton *searchButton = nullptr;
        QLabel *extraFilter = nullptr;          // the extra filter's text
        QCheckBox *dateFilterBox = nullptr;     // the filter row's date filter on or off
        QWidget *datePanel = nullptr;           // the older window's date panel
        QCheckBox *datePanelBox = nullptr;
        QDateEdit *datePanelDate = nullptr;
    };
    struct Host {
        std::function<void()> query;                        // the window's list query; throws SqlError
        std::function<void()> showCount;                    // the window's record count
        std::function<void(const QString &text)> refuse;    // shows a refusal
        std::function<bool()> shown;                        // the window is on the screen
    };

    FilterRowListPage(const FilterRowVariant &variant, DataWindowCore &core, Host host)
        : m_variant(variant), m_core(core), m_host(std::move(host)), m_editors(variant.kind == filterrow::Variant::Dao)
    {
    }
    void Bind(const Controls &controls) { m_c = controls; }

    FilterRowFilters &Filters() { return m_filters; }
    const FilterRowFilters &Filters() const { return m_filters; }
    FilterRowEditors &Editors() { return m_editors; }

    // ---- The list query --------------------------------------------------------------
    // Applies the filters to the list with the row limit `limit` and opens it
    // again when its statement changed; throws SqlError. An extra filter the
    // list cannot be read with goes (said) and the list is read without it.
    void Query(const QString &limit);
    // Runs the window's list query; refusals are shown when `showErrors`.
    void Requery(bool showErrors);
    // The show's first query of a list that was closed (see the top).
    void OpenFirst();
    // The older window opens on today's rows when its date panel is `on`
    // (with the settings file's date field).
    void OpenDatePanel(bool on, const QString &dateField);
    // The record count into its label.
    void ShowCount(bool translated);

    // ---- The filter row --------------------------------------------------------------
    // Makes the filter row anew (the date picker opens on today's rows in
    // list mode); `watcher` filters the date editor's events.
    void SetUpFilterRow(QObject *watcher);
    // The list's fields are known: the editors that filter are enabled.
    void EnableEditors();
    // Keeps the date picker over its editor when `watched` is that editor and
    // moved, resized or shown.
    void FollowDateEditor(const QObject *watched, int eventType);
    // Empties the filter row (and lists again where the window does).
    void ClearFilterRow();
    // A title was clicked: the list is sorted by its field, or by its own
    // order again on a second click; a column that is no field keeps the order.
    void TitleClicked(int column);
    // Asks the extra filter (behind its password) and lists with it.
    void AskExtraFilter();
    // The date filter's check box, the picker and the date panel changed.
    void DateFilterSwitched();
    void DatePicked();
    void DatePanelChanged();

    // ---- The search box ---------------------------------------------------------------
    // The search box names the list's first column.
    void ShowSearchColumn(bool translated);
    void Find();
    void FindButton();
    void SearchTextChanged();
    void SelectToEnd();

private:
    QString dateCondition() const;

    FilterRowVariant m_variant;
    DataWindowCore &m_core;
    Host m_host;
    Controls m_c;
    FilterRowFilters m_filters;
    FilterRowQuery m_query{m_variant};
    FilterRowEditors m_editors;
};

// The list grid of the generic data windows: a table view over the grid's
// column model with a strip of filter editors above it, one per column,
// aligned to the header (they follow column widths, moves and horizontal
// scrolling).
//
// The grid filters nothing itself: Enter in an editor whose text changed (or
// leaving it changed) reports the new filter, a click on a column title the
// new sort, and the window turns both into SQL. Rows are read as the view
// scrolls (the model's canFetchMore / fetchMore). The view's current row
// follows the data set's current record and moves it.
//
// Three optional parts (the list view's toggles of the window): the group
// box above the grid (a column title dragged onto it, or "Bu Kolona Göre
// Grupla" on the title's menu, groups the rows by that column: the rows are
// then shown as a tree of groups, each group with its caption and, when
// group footers are on, a totals row), the footer under the rows (the number
// of rows and the sums of the amount columns, gridsum::DefaultKinds), and
// the filter box under the grid (the filter in force in words, with a button
// that clears it; always shown, or only while a filter is set). Grouping and
// the footer read every row of the list first.
#pragma once

#include "grid/GridSummary.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QHeaderView;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QMenu;
class QToolButton;
class QTreeView;
class TGridModel;

class TStdGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TStdGrid(QWidget *parent = nullptr);

    QTableView *View() const { return m_view; }
    void SetModel(TGridModel *model);
    TGridModel *Model() const { return m_model; }

    // The filter strip.
    void SetFilterRowVisible(bool visible);
    bool FilterRowVisible() const;
    // The editor of a column (named like the column's field); null when none.
    QLineEdit *FilterEditor(int column) const;
    QString FilterText(int column) const;
    // Sets an editor's text without reporting it.
    void SetFilterText(int column, const QString &text);
    void ClearFilters();
    // The editors' texts as they were last reported.
    QStringList CommittedFilters() const { return m_committed; }
    // Marks editors whose text gives no condition.
    void MarkInvalidFilters(const QList<int> &columns);

    // The rows selected in the view (the current row when none).
    QList<int> SelectedRows() const;
    // Makes `row` current and selected, scrolling to it.
    void FocusRow(int row);

    // The text shown over an empty list.
    void SetEmptyText(const QString &text);
    // A cell editor of the view is open.
    bool EditorOpen() const;
    // The column chooser's menu: one checkable item per column (its field as
    // the item's name), ticked when the column is shown.
    QMenu *ColumnChooserMenu();
    // Editing in the grid (in place): on or off.
    void SetEditing(bool on);
    bool Editing() const { return m_editing; }

    // ---- Group box, footer, filter box -------------------------------------------------
    // The group box (hidden: no grouping can be added).
    void SetGroupBoxVisible(bool visible);
    bool GroupBoxVisible() const;
    QWidget *GroupBox() const { return m_groupBox; }
    // The fields grouped by, in order; fields the grid does not have are left
    // out. A grouped column is hidden in the plain grid and shown again when
    // its grouping is removed.
    void SetGroupFields(const QStringList &fields);
    QStringList GroupFields() const { return m_groupFields; }
    void AddGroupField(const QString &field);
    void RemoveGroupField(const QString &field);
    // The tree of groups (shown instead of the plain grid while grouped).
    QTreeView *GroupView() const { return m_groupView; }
    QStandardItemModel *GroupModel() const { return m_groupModel; }
    // The MIME type of a column title dragged to the group box (the field).
    static QString ColumnMimeType();
    // The footer under the rows.
    void SetFooterVisible(bool visible);
    bool FooterVisible() const { return m_footerOn; }
    // The footer's text per column of the model.
    QStringList FooterTexts() const { return m_footerTexts; }
    // A totals row closing every group.
    void SetGroupFootersVisible(bool visible);
    bool GroupFootersVisible() const { return m_groupFootersOn; }
    // The filter box: always shown (true) or only while a filter is set.
    void SetFilterBoxAlways(bool always);
    bool FilterBoxAlways() const { return m_filterBoxAlways; }
    bool FilterBoxShown() const;
    QString FilterBoxText() const;
    // Reads every row, then rebuilds the footer and the groups.
    void RefreshSummaries();

Q_SIGNALS:
    // An editor's text changed and was confirmed (Enter, or leaving it).
    void filterCommitted();
    // A column title was clicked: the column and its new direction.
    void sortRequested(int column, Qt::SortOrder order);
    // A row was double-clicked.
    void rowActivated(int row);
    // The view's current row changed (by the user or the program).
    void currentRowChanged(int row);
    // Enter on the last column of a data row.
    void enterOnLastColumn();
    // The fields grouped by changed.
    void groupingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildEditors();
    void placeEditors();
    void commit();
    void updateEmptyText();
    void updateFilterBox();
    void rebuildGroupChips();
    void rebuildGroups();
    void fetchAll();
    gridsum::Row readRow(int row) const;
    void updateFooter();
    void rowsChanged(int first, int last);
    void rowsAdded(int first, int last);
    void rowsGone(int first, int last);
    void scheduleGroups();
    QString fieldAtHeader(const QHeaderView *header, const QPoint &pos) const;
    void headerMenu(QHeaderView *header, const QPoint &pos);
    bool headerMouse(QHeaderView *header, QEvent *event);
    bool groupBoxDrop(QEvent *event);
    int columnOfField(const QString &field) const;

    QTableView *m_view = nullptr;
    QWidget *m_strip = nullptr;
    QToolButton *m_bandChooser = nullptr;   // the column chooser (corner of the filter row)
    QMenu *m_chooserMenu = nullptr;
    QLabel *m_empty = nullptr;
    QPointer<TGridModel> m_model;
    QList<QLineEdit *> m_editors;
    QStringList m_committed;
    bool m_editing = false;
    bool m_placing = false;

    QWidget *m_groupBox = nullptr;
    QLabel *m_groupHint = nullptr;
    QList<QToolButton *> m_groupChips;
    QStringList m_groupFields;
    QTreeView *m_groupView = nullptr;
    QStandardItemModel *m_groupModel = nullptr;
    QWidget *m_footer = nullptr;
    QList<QLabel *> m_footerLabels;
    QStringList m_footerTexts;
    bool m_footerOn = false;
    bool m_groupFootersOn = false;
    QWidget *m_filterBox = nullptr;
    QLabel *m_filterBoxText = nullptr;
    bool m_filterBoxAlways = false;
    bool m_refreshing = false;
    bool m_summariesShown = false;   // the footer or the groups are up
    QList<gridsum::Row> m_rows;      // every row as the footer and groups last read it
    bool m_groupsPending = false;    // the group tree waits to be built again
    QList<QMetaObject::Connection> m_modelLinks;
    QPoint m_headerPress;
    QString m_headerPressed;       // the field of the title pressed
    QList<int> m_treeColumns;      // the model's column of each column of the group tree
};

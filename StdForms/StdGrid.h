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
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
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
    // Editing in the grid (in place): on or off.
    void SetEditing(bool on);
    bool Editing() const { return m_editing; }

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildEditors();
    void placeEditors();
    void commit();
    void updateEmptyText();

    QTableView *m_view = nullptr;
    QWidget *m_strip = nullptr;
    QLabel *m_empty = nullptr;
    QPointer<TGridModel> m_model;
    QList<QLineEdit *> m_editors;
    QStringList m_committed;
    bool m_editing = false;
    bool m_placing = false;
};

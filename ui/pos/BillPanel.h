// The bill panel of the main window: the grid of the open bill's lines (its
// columns, the widths of the narrow ones, rows a finger can touch, several
// lines chosen at once, its popup menu), the data-aware controls of the bill
// head and the code panel bound to the bill and its lines, and the grid's
// current row and the current line following each other.
//
// It is handed the grid, the grid's menu and the bill data sets (null
// without the bill data module: the grid then shows no rows and binds no
// control).
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QMenu;
class QTableView;
class QVariant;
class QWidget;
class TDDSet;
class TFieldColumns;
class TRecordBinding;

class BillPanel : public QObject
{
    Q_OBJECT
public:
    BillPanel(QTableView *grid, QMenu *gridMenu, TDDSet *bill, TDDSet *lines, QObject *parent = nullptr);

    TFieldColumns *Columns() const { return m_columns; }
    // Null without the bill data sets.
    TRecordBinding *BillBinding() const { return m_billBinding; }
    TRecordBinding *LineBinding() const { return m_lineBinding; }

    // The controls under `content` that name a data field (property
    // "dataField") bound to the bill or, with "dataSet" "tAdsSatir", to its
    // lines; a combo box with a "listSource" lists that data set of `lists`.
    void BindControls(QWidget *content, const QHash<QString, TDDSet *> &lists);
    // Edits of a line's product, quantity and unit price, typed in the code
    // panel or in the grid, go through `write` (so that stock follows them
    // and a void, a decrease or a price change asks its password); an edit in
    // the grid makes its row the current line first.
    void RouteLineEdits(std::function<bool(const QString &field, const QVariant &value)> write);
    // The narrow columns as wide as their base width or their caption
    // (whichever is wider); the product name takes the rest.
    void FitColumns();
    // The chosen lines of the grid, as line keys (COUNTER), in row order.
    QList<int> ChosenLineKeys() const;

    // Enter in a data grid: the next editable column of the row; past the last
    // one a new record (unless the grid is read-only), on the first column.
    static bool GridEnter(QTableView *grid);

private:
    void setUpGrid();
    void connectGrid();

    QTableView *m_grid;
    QMenu *m_gridMenu;
    QPointer<TDDSet> m_lines;
    TFieldColumns *m_columns = nullptr;
    TRecordBinding *m_billBinding = nullptr;
    TRecordBinding *m_lineBinding = nullptr;
};

/*
 * Finds where a grid's cursor should land in a row, walking the header in visual order so that
 * moved and hidden columns are respected.
 */
#include "ui/forms/GridCursor.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

int FirstEditableColumn(const QTableView &view, int row)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return -1;
    const QHeaderView *header = view.horizontalHeader();
    int firstShown = -1;
    // Visual order, not logical: after the user drags column 3 to the front, it is checked first.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || view.isColumnHidden(column))
            continue;
        if (firstShown < 0)
            firstShown = column;
        // An out-of-range row still yields the first shown column, so callers get a column for an
        // empty grid.
        if (row >= 0 && row < model->rowCount() && (model->flags(model->index(row, column)) & Qt::ItemIsEditable))
            return column;
    }
    return firstShown;
}

void GoToFirstEditableColumn(QTableView &view, int row)
{
    const int column = FirstEditableColumn(view, row);
    // FirstEditableColumn can return a column for a missing row, so the row is checked here again.
    if (column < 0 || !view.model() || row < 0 || row >= view.model()->rowCount())
        return;
    view.setCurrentIndex(view.model()->index(row, column));
}

// Where a grid's cursor goes in a row: a new row starts in its first
// editable column, whatever column the grid was on before.
#pragma once

class QTableView;

// The first column of the view in the order shown that is not hidden and
// whose cell in `row` may be edited; the first shown column when none may;
// -1 when the view shows no column.
int FirstEditableColumn(const QTableView &view, int row);

// Makes that cell of `row` the view's current one (nothing when the row or
// the column is not there).
void GoToFirstEditableColumn(QTableView &view, int row);

/*
 * Looks for typed text in the list grid's first column, decides whether a list is short enough to
 * search as the user types, and selects rows to the end. FindInList reads the typed text into a
 * key, scans the rows read so far, and for a paged list reads the rest once and scans again; a
 * match becomes the current record and the selected grid row through SelectRow.
 */
#include "ui/filterrow/FilterRowSearch.h"

#include "core/base/Clock.h"
#include "grid/FilterRow.h"
#include "ui/filterrow/FilterRowData.h"
#include "grid/GridModel.h"
#include "grid/ListDataSet.h"
#include "core/session/Messages.h"
#include "core/session/TFSDM.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

void SelectRow(const TGridModel &columns, QTableView &view, int row)
{
    if (!view.selectionModel())
        return;
    view.selectionModel()->clearSelection();
    // The current column is kept; with no current index its column of -1 becomes 0.
    const QModelIndex i = columns.index(row, qMax(0, view.currentIndex().column()));
    view.selectionModel()->setCurrentIndex(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.scrollTo(i);
}

}  // namespace

namespace filterrow {

void FindInList(TDDSet &list, const TGridModel &columns, QTableView &view, const QString &typed)
{
    TDDSet *ds = &list;
    const int column = 0;
    const int f = columns.FieldOf(column);
    // Only a column mapped to a list field can be a date column; others are searched as typed
    // text.
    const bool dateColumn = f >= 0 && IsDateKind(ds->FieldType(f));
    const SearchKey key = ReadSearchKey(typed, dateColumn, zclock::Today());
    if (key.incomplete)
        return;
    if (key.notDate) {
        ShowError(Translate(QStringLiteral("Tarihi Lütfen Tam Giriniz !")));
        return;
    }
    if (view.selectionModel())
        view.selectionModel()->clearSelection();
    auto *lazy = qobject_cast<TListDataSet *>(ds);
    // A second pass runs only for a paged list not read to its end, after FetchAll brought in the
    // remaining rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < ds->RecordCount(); ++row) {
            // A column with no list field is matched on the value the model shows.
            const QVariant v = f >= 0 ? ds->Value(row, f) : columns.index(row, column).data();
            if (SearchMatches(v, key)) {
                ds->SetRecNo(row);
                SelectRow(columns, view, row);
                return;
            }
        }
        if (!lazy || lazy->AllFetched())
            break;
        lazy->FetchAll();
    }
}

bool SearchesAsTyped(TDDSet &list, bool selecting)
{
    auto *lazy = qobject_cast<TListDataSet *>(&list);
    // A paged list is judged by its total count, not by the rows read so far.
    const qint64 count = lazy ? lazy->TotalCount() : list.RecordCount();
    const int limit =
        selecting ? SearchLimit(ReadParam(QStringLiteral("Genel Tanimlar"),
                                          QStringLiteral("SECMODU nda otomatik arama yapilacak maximum kayit sayisi"),
                                          QStringLiteral("2000")),
                                2500)
                  : SearchLimit(ReadParam(QStringLiteral("Genel Tanimlar"),
                                          QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"),
                                          QStringLiteral("100")),
                                100);
    // The limit comes from one of two parameters with its own default; a count equal to the limit
    // still searches as typed.
    return count <= limit;
}

void SelectToEnd(TDDSet &list, const TGridModel &columns, QTableView &view)
{
    TDDSet *ds = &list;
    if (auto *lazy = qobject_cast<TListDataSet *>(ds))
        lazy->FetchAll();
    // The range runs from the current row (row 0 when RecNo is negative) to the last, across all
    // columns, and is added to the existing selection.
    const QItemSelection rows(columns.index(qMax(0, ds->RecNo()), 0),
                              columns.index(ds->RecordCount() - 1, columns.columnCount() - 1));
    view.selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace filterrow

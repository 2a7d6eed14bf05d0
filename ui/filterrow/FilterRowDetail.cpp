/*
 * Manages the detail page of a filter-row window. It holds the detail data set through a QPointer,
 * so once that set is destroyed every method returns early. Set stores the set and its keys, and
 * Reopen then limits the detail to the rows whose detail key equals the list's current master key.
 * The row commands run their data-set calls through RunReported under lcFilterRow and return focus
 * to the grid where one is given.
 */
#include "ui/filterrow/FilterRowDetail.h"

#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowLog.h"
#include "ui/forms/GridCursor.h"
#include "core/session/Messages.h"
#include "grid/RecordOps.h"
#include "ui/forms/RunReported.h"
#include "core/session/SchemaRepair.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QItemSelectionModel>
#include <QLocale>
#include <QTableView>

#include <algorithm>

void FilterRowDetail::Set(TDDSet *detail, const QString &detailKey, const QString &masterKey)
{
    m_detail = detail;
    m_detailKey = detailKey;
    m_masterKey = masterKey;
}

TDDSet *FilterRowDetail::DataSet() const
{
    return m_detail;
}

void FilterRowDetail::Reopen(TDDSet *list)
{
    if (!m_detail)
        return;
    // The set is closed first, so the new filter and command text take effect on the next Open.
    m_detail->Close();
    // When either key is empty, the set is reopened with its previous filter.
    if (!m_detailKey.isEmpty() && !m_masterKey.isEmpty()) {
        TDDSet *ds = list;
        // A list that is null, closed or empty gives a null master, and "1=0" then matches no
        // rows. A master "A1" with detail key CARIKOD gives CARIKOD= followed by the SQLQuote of
        // "A1".
        const QVariant master = ds && ds->Active() && !ds->IsEmpty() ? ds->Value(m_masterKey) : QVariant();
        m_detail->eFilter = master.isNull() ? QStringLiteral("1=0")
                                            : m_detailKey + QLatin1Char('=') + SQLQuote(master.toString());
        // The command text is cleared unless eNotClrCT is set.
        if (!m_detail->eNotClrCT)
            m_detail->CommandText.clear();
    }
    QString err;
    if (m_detail->Open(&err))
        return;
    ShowInfo(err);
    // Only the Ado variant runs the table-structure check after a failed open.
    if (m_kind == filterrow::Variant::Ado) {
        RunReported(lcFilterRow, [&] { CheckTableStructure(m_detail); });
    }
}

std::optional<QString> FilterRowDetail::BalanceText() const
{
    if (!m_detail || !m_detail->Active() || !FSDM)
        return std::nullopt;
    // FindField returns a negative index for a missing field.
    const bool debit = m_detail->FindField(QStringLiteral("BORC")) >= 0;
    const bool credit = m_detail->FindField(QStringLiteral("ALACAK")) >= 0;
    if (debit && credit)
        return FSDM->BalanceText(m_detail, QStringLiteral("BORC"), QStringLiteral("ALACAK"));
    // A debit column alone is summed and shown in Turkish format with two decimals, so 1234.5
    // becomes "Bakiye : 1.234,50".
    if (debit)
        return QStringLiteral("Bakiye : ") +
               QLocale(QLocale::Turkish, QLocale::Turkey).toString(FSDM->SumField(m_detail, QStringLiteral("BORC")), 'f', 2);
    return std::nullopt;
}

void FilterRowDetail::AddRow(QTableView &grid, TDDSet *list)
{
    if (!m_detail)
        return;
    RunReported(lcFilterRow, [&] {
        // A closed detail is reopened for the list's current record before the new row is
        // appended.
        if (!m_detail->Active())
            Reopen(list);
        // The grid moves to the first editable column of the new row only when Append succeeds.
        if (m_detail->Append())
            GoToFirstEditableColumn(grid, m_detail->RecNo());
    });
    grid.setFocus();
}

void FilterRowDetail::EditRow(QTableView &grid)
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return;
    RunReported(lcFilterRow, [&] { m_detail->Edit(); });
    grid.setFocus();
}

bool FilterRowDetail::DeleteSelected(QTableView &grid)
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return false;
    QList<int> rows;
    if (grid.selectionModel())
        for (const QModelIndex &i : grid.selectionModel()->selectedRows())
            rows << i.row();
    // With no selected rows, the current record is deleted, and a negative RecNo is raised to 0.
    if (rows.isEmpty())
        rows << qMax(0, m_detail->RecNo());
    const QString question = QString::number(rows.size()) + QLatin1Char(' ') +
                             Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    if (AskYesNoCancel3(question) != YesNoCancel::Yes)
        return false;
    // Rows are deleted from the highest down, so removing one row does not shift the rows still to
    // go. Rows 2 and 5 are deleted as 5, then 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    RunReported(lcFilterRow, [&] {
        for (int row : rows) {
            m_detail->SetRecNo(row);
            // The loop stops at the first failed delete, and the method still returns true.
            if (!recordops::DeleteCurrent(*m_detail))
                break;
        }
    });
    return true;
}

void FilterRowDetail::CopyRow()
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return;
    // The current record is copied and inserted as a new record.
    RunReported(lcFilterRow, [&] { recordops::InsertCopy(*m_detail, recordops::TakeCopy(*m_detail)); });
}

void FilterRowDetail::Leave()
{
    // Only a modified edit or insert prompts the user. A No answer leaves the change pending,
    // neither posted nor cancelled.
    if (!m_detail || !filterrow::IsEditing(m_detail) || !m_detail->Modified())
        return;
    if (!AskYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
        return;
    RunReported(lcFilterRow, [&] { m_detail->Post(); });
}

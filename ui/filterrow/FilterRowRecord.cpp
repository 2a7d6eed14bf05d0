/*
 * Keeps a window's current list record and its record-detail rows in step through saving, entering
 * the rows' grid and closing. Save first runs CheckRequired, then posts the record, then the rows,
 * stopping at the first failure. OpenRows, OpenRowsOrRepair and KeepRowsClosed remember in
 * m_rowsWereOpen whether the rows were open before, so Save, CloseRows and CancelRows close only
 * what the window opened. Failures go through RunReported and are shown rather than thrown on;
 * m_kind picks between the two window kinds' rules.
 */
#include "ui/filterrow/FilterRowRecord.h"

#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowLog.h"
#include "core/session/Messages.h"
#include "grid/RecordOps.h"
#include "ui/forms/RunReported.h"
#include "core/session/SchemaRepair.h"
#include "core/session/TDDSet.h"

using filterrow::CloseUnlessWasOpen;
using filterrow::IsEditing;

void FilterRowRecord::SetRows(TDDSet *rows)
{
    m_rows = rows;
}

TDDSet *FilterRowRecord::Rows() const
{
    return m_rows;
}

void FilterRowRecord::CheckRequired(TDDSet *list, bool shown) const
{
    // The older window checks also while hidden; names that are no field of
    // the list are left out by both (they would stop every save).
    if (m_kind == filterrow::Variant::Ado && !shown)
        return;
    TDDSet *ds = list;
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    for (const QString &name : std::as_const(m_required)) {
        const int f = ds->FindField(name);
        if (f < 0)
            continue;
        const QVariant v = ds->Value(f);
        // A string counts as empty when it has no characters; any other type only when null, so a
        // zero number passes.
        if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
            throw SqlError(name + QStringLiteral(" Alanı Doldurulması Zorunludur") + QLatin1Char('\r') +
                           QStringLiteral("Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    }
}

bool FilterRowRecord::Save(TDDSet *list, bool shown)
{
    // The SqlError thrown by CheckRequired is shown by RunReported, which then yields false, so
    // nothing is posted.
    if (!RunReported(lcFilterRow, [&] { CheckRequired(list, shown); }))
        return false;
    TDDSet *ds = list;
    // The record goes before its rows; when its post fails the rows are not posted either.
    if (ds && IsEditing(ds)) {
        // When it fails the record stays in edit: nothing was saved and nothing goes on.
        const ReportedAs notSaved =
            ReportedAs::ErrorWithPrefix(m_kind == filterrow::Variant::Dao
                                            ? QStringLiteral("Kayıt yapılamadı, Tekrar Deneyiniz. Sebeb :")
                                            : QStringLiteral("Kayıt yapılamadı : "));
        if (!RunReportedOr(lcFilterRow, false, [&] { return ds->Post(); }, notSaved))
            return false;
    }
    if (m_rows && IsEditing(m_rows)) {
        const ReportedAs rowsNotSaved = ReportedAs::ErrorWithPrefix(QStringLiteral("Detay kaydı yapılamadı : "));
        if (!RunReported(lcFilterRow, [&] { m_rows->Post(); }, rowsNotSaved))
            return false;
    }
    // Rows are closed only after both posts succeeded; every failure returns earlier and leaves
    // them open.
    CloseUnlessWasOpen(m_rows, m_rowsWereOpen);
    return true;
}

void FilterRowRecord::OpenRows()
{
    if (!m_rows)
        return;
    // Recorded before opening, so rows that were already open are not closed later by CloseRows or
    // Save.
    m_rowsWereOpen = m_rows->Active();
    QString err;
    if (!m_rows->Active() && !m_rows->Open(&err))
        ShowInfo(err + QStringLiteral(" :  Table Açılamadı"));
}

void FilterRowRecord::OpenRowsOrRepair()
{
    if (!m_rows)
        return;
    m_rowsWereOpen = m_rows->Active();
    QString err;
    // Only a failed open goes on to offer the repair; rows already open or opened now return here.
    if (m_rows->Active() || m_rows->Open(&err))
        return;
    if (!AskYesNo(err + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        return;
    RunReported(lcFilterRow, [&] { CheckTableStructure(m_rows); });
}

void FilterRowRecord::KeepRowsClosed()
{
    if (!m_rows)
        return;
    // Recorded here as in the opening methods, so a later CloseRows treats the rows by their state
    // at the window's show.
    m_rowsWereOpen = m_rows->Active();
    if (!m_rowsWereOpen)
        m_rows->Close();
}

void FilterRowRecord::CloseRows()
{
    CloseUnlessWasOpen(m_rows, m_rowsWereOpen);
}

void FilterRowRecord::CancelRows()
{
    if (!m_rows)
        return;
    if (IsEditing(m_rows))
        m_rows->Cancel();
    CloseUnlessWasOpen(m_rows, m_rowsWereOpen);
}

FilterRowRecord::Entry FilterRowRecord::EnterRows(TDDSet *list, bool shown)
{
    TDDSet *ds = list;
    if (!ds || !ds->Active())
        return Entry::Nothing;
    if (m_kind == filterrow::Variant::Ado) {
        // The Ado kind saves only a new record; entering the grid from an existing record saves
        // nothing.
        if (ds->GetState() != TDDSet::dsInsert)
            return Entry::Nothing;
        const auto saveAndEdit = [&] {
            CheckRequired(ds, shown);
            ds->Post();
            // Edit after Post keeps the saved record editable while the rows are entered.
            ds->Edit();
        };
        if (!RunReported(lcFilterRow, saveAndEdit))
            return Entry::Refused;
        return Entry::Saved;
    }
    const auto saveAndEdit = [&] {
        // A browsed record with data is put into edit first so Post has a change to write; any
        // failure is shown with the fill-first prefix.
        if (ds->GetState() == TDDSet::dsBrowse && !ds->IsEmpty())
            ds->Edit();
        ds->Post();
        ds->Edit();
    };
    const ReportedAs fillFirst = ReportedAs::ErrorWithPrefix(QStringLiteral("Önce Formu Doldurmalısınız. "));
    if (!RunReported(lcFilterRow, saveAndEdit, fillFirst))
        return Entry::Refused;
    return Entry::Saved;
}

void FilterRowRecord::DeleteRow()
{
    if (!m_rows || !m_rows->Active() || m_rows->IsEmpty())
        return;
    if (!AskYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
        return;
    RunReported(lcFilterRow, [&] { recordops::DeleteCurrent(*m_rows); });
}

QString FilterRowRecord::KeyOf(TDDSet *list)
{
    // The key is the first field as text; a closed or empty list gives an empty string.
    return list && list->Active() && !list->IsEmpty() ? list->AsString(list->FieldName(0)) : QString();
}

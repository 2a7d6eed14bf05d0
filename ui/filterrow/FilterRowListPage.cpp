/*
 * Drives the list page of a filter-row window. The sort field, extra filter, date field and date
 * panel condition are kept in m_filters. Query hands these, with the grid's filter row and the tab
 * filter, to m_query, which reopens the list only when its statement changed, and then asks the
 * host for the count. Most user actions change one part of m_filters or the grid and then call
 * Requery, which goes through the host's query rather than Query directly. OpenFirst wraps that
 * host query with one reconnect and an offer to check the table's structure.
 */
#include "ui/filterrow/FilterRowListPage.h"

#include "core/base/Clock.h"
#include "grid/DataWindowCore.h"
#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowLog.h"
#include "ui/filterrow/FilterRowSearch.h"
#include "grid/GridModel.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "ui/forms/RunReported.h"
#include "core/session/SchemaRepair.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using filterrow::IsEditing;

// ---- The list query ----------------------------------------------------------------------

void FilterRowListPage::Query(const QString &limit)
{
    TDDSet *ds = m_core.List();
    if (!ds)
        return;
    // The Restore guard puts the normal cursor back on every return, including when a SqlError
    // leaves the method.
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    // A pending modified edit is posted only when the variant posts before querying and the window
    // is in mode 0. A failed post is rethrown with a prefix, so the query does not run.
    if (m_variant.postsBeforeQuery && m_core.State().mode == 0 && IsEditing(ds) && ds->Modified()) {
        try {
            ds->Post();
        } catch (const SqlError &e) {
            throw SqlError(QStringLiteral("Kayıt yapılamadı : ") + e.message());
        }
    }
    const FilterRowQuery::Outcome out =
        m_query.Run(*ds, *m_c.grid, *m_c.columns, m_filters, m_core.State().tabFilter, limit);
    // An unchanged statement means no reopen and no count update.
    if (out.unchanged)
        return;
    if (!out.opened) {
        if (out.typedSql) {
            // The extra filter goes; the list comes back without it.
            m_filters.extraFilter.clear();
            if (m_c.extraFilter) {
                m_c.extraFilter->clear();
                m_c.extraFilter->hide();
            }
            ShowInfo(QStringLiteral("Ek filtre uygulanamadı, kaldırıldı: ") + out.error);
            // This goes through the host so the window's own query runs again, now with the extra
            // filter empty.
            m_host.query();
            return;
        }
        // Any other failure to open reaches the caller as SqlError.
        throw SqlError(out.error);
    }
    m_host.showCount();
}

void FilterRowListPage::Requery(bool showErrors)
{
    // When showErrors is false the SqlError is dropped silently, as DatePanelChanged does.
    try {
        m_host.query();
    } catch (const SqlError &e) {
        if (showErrors)
            m_host.refuse(e.message());
    }
}

void FilterRowListPage::OpenFirst()
{
    TDDSet *ds = m_core.List();
    // fail asks whether to check the table's structure and runs the check through RunReported
    // under lcFilterRow. Declining does nothing more.
    auto fail = [ds](const QString &message) {
        const QString question = message + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?");
        if (!AskYesNo(question))
            return;
        RunReported(lcFilterRow, [&] { CheckTableStructure(ds); });
    };
    const bool newer = m_variant.kind == filterrow::Variant::Ado;
    try {
        m_host.query();
    } catch (const SqlError &e) {
        const QString msg = e.message();
        // A lost connection is recognised only by the message text: "Bağlantı " for every variant,
        // and "CONNECTION" in any case for Ado windows only.
        const bool lost = msg.contains(QLatin1String("Bağlantı ")) ||
                          (newer && msg.toUpper().contains(QLatin1String("CONNECTION")));
        if (!lost) {
            fail(msg);
            return;
        }
        // The shared database is closed before the retry. Ado windows also say so in the status
        // bar and colour the title line.
        if (FSDM && FSDM->DB)
            FSDM->DB->Close();
        if (newer) {
            SetStatusText(QStringLiteral("Bağlantı Açılıp Kapatıldı"), 0);
            if (m_c.titleLine)
                m_c.titleLine->setStyleSheet(QStringLiteral("color: #800000;"));
        }
        try {
            // There is a single retry after Forget. A second failure goes to fail, never to
            // another reconnect.
            m_query.Forget();
            m_host.query();
        } catch (const SqlError &again) {
            fail(again.message());
        }
    }
}

void FilterRowListPage::OpenDatePanel(bool on, const QString &dateField)
{
    if (!m_c.datePanel)
        return;
    m_c.datePanel->setVisible(on);
    if (!on)
        return;
    m_filters.dateField = dateField;
    // Only the date editor's signals are blocked while today's date is set. The check box is set
    // checked unblocked.
    QSignalBlocker block(m_c.datePanelDate);
    m_c.datePanelDate->setDate(zclock::Today());
    m_c.datePanelBox->setChecked(true);
    m_c.datePanelDate->setEnabled(true);
    // The condition is stored for the next query; no query runs here.
    m_filters.datePanelCondition = dateCondition();
}

void FilterRowListPage::ShowCount(bool translated)
{
    if (!m_c.count)
        return;
    TDDSet *ds = m_core.List();
    if (!ds || !ds->Active()) {
        m_c.count->clear();
        return;
    }
    const qint64 n = FilterRowQuery::RecordCount(*ds, m_variant.countFromDatabase);
    m_c.count->setText(filterrow::RecordCountText(n, ds->eTop, translated));
}

QString FilterRowListPage::dateCondition() const
{
    // The condition is empty when the panel is missing, hidden or unchecked, or when no date field
    // is known.
    if (!m_c.datePanel || m_c.datePanel->isHidden() || !m_c.datePanelBox->isChecked() || m_filters.dateField.isEmpty())
        return QString();
    // The whole day, also for a field that holds a time of day.
    return FilterRowQuery::DayCondition(m_filters.dateField, m_c.datePanelDate->date());
}

// ---- The filter row -------------------------------------------------------------------------

void FilterRowListPage::SetUpFilterRow(QObject *watcher)
{
    // In list mode the date filter opens on today's rows.
    m_editors.SetUp(*m_c.grid, *m_c.columns, m_core.List(), m_filters.dateField,
                    m_filters.dateFilter && m_core.State().mode == 0,
                    m_c.dateFilterBox ? m_c.dateFilterBox->isChecked() : true, watcher, [this] { DatePicked(); });
}

void FilterRowListPage::EnableEditors()
{
    if (m_c.grid->FilterRowVisible())
        m_editors.Enable(*m_c.grid, *m_c.columns, m_core.List(), m_filters.dateField);
}

void FilterRowListPage::FollowDateEditor(const QObject *watched, int eventType)
{
    if (m_editors.DatePicker() && watched->objectName().compare(m_filters.dateField, Qt::CaseInsensitive) == 0 &&
        (eventType == QEvent::Move || eventType == QEvent::Resize || eventType == QEvent::Show))
        m_editors.Place(*m_c.grid, m_filters.dateField);
}

void FilterRowListPage::ClearFilterRow()
{
    // Every column's filter text is emptied. Only variants with clearingRequeries list again.
    for (int i = 0; i < m_c.columns->columnCount(); ++i)
        m_c.grid->SetFilterText(i, QString());
    if (m_variant.clearingRequeries)
        Requery(true);
}

void FilterRowListPage::TitleClicked(int column)
{
    QHeaderView *header = m_c.view->horizontalHeader();
    const int f = m_c.columns->FieldOf(column);
    // For a negative column or a column without a field, the indicator is put on the current sort
    // field's column, or -1 for none, so it shows the sort in force rather than the click.
    if (f < 0 || column < 0) {
        // Not a field of the list: the order stays as it is.
        const int marked = m_filters.sortField.isEmpty() ? -1 : [this] {
            for (int i = 0; i < m_c.columns->columnCount(); ++i)
                if (m_c.columns->Columns().at(i).field.compare(m_filters.sortField, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }();
        header->setSortIndicator(marked, Qt::AscendingOrder);
        return;
    }
    const QString field = m_core.List()->FieldName(f);
    // A second click on the sorted field clears the sort, and a click on another field replaces
    // it. For example, clicking NAME twice sorts by NAME and then returns to the list's own order.
    // The indicator is always ascending.
    if (m_filters.sortField.compare(field, Qt::CaseInsensitive) == 0) {
        m_filters.sortField.clear();
        header->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        m_filters.sortField = field;
        header->setSortIndicator(column, Qt::AscendingOrder);
    }
    Requery(true);
}

void FilterRowListPage::AskExtraFilter()
{
    if (!m_variant.extraFilter)
        return;
    // Typed SQL: behind its password, and it only reads.
    if (!AskOperationPassword(QStringLiteral("Ek Filitre Şifresi")))
        return;
    // The label shows only if it already has text, even when the prompt is then cancelled.
    if (m_c.extraFilter)
        m_c.extraFilter->setVisible(!m_c.extraFilter->text().isEmpty());
    QString text = m_filters.extraFilter;
    if (!CurrentPrompter()->inputText(QStringLiteral("Ek Filitreyi Giriniz"), QStringLiteral("Ek Filitre"), text))
        return;
    // The entry is compared before trimming, so " x" against a stored "x" counts as changed and
    // requeries.
    if (text == m_filters.extraFilter)
        return;
    m_filters.extraFilter = text.trimmed();
    if (m_c.extraFilter) {
        m_c.extraFilter->setText(m_filters.extraFilter);
        m_c.extraFilter->setVisible(!m_filters.extraFilter.isEmpty());
    }
    Requery(true);
}

void FilterRowListPage::DateFilterSwitched()
{
    // The list is requeried only when Switch reports a change.
    if (m_c.dateFilterBox && m_editors.Switch(*m_c.grid, m_filters.dateField, m_c.dateFilterBox->isChecked()))
        Requery(true);
}

void FilterRowListPage::DatePicked()
{
    if (!m_editors.DatePicker())
        return;
    // The picked date goes into the filter row only when the date filter is on or there is no
    // check box. The list is requeried either way.
    if (!m_c.dateFilterBox || m_c.dateFilterBox->isChecked())
        m_editors.TakePickedDate(*m_c.grid, m_filters.dateField);
    Requery(true);
}

void FilterRowListPage::DatePanelChanged()
{
    if (!m_c.datePanelBox || !m_c.datePanelDate)
        return;
    m_c.datePanelDate->setEnabled(m_c.datePanelBox->isChecked());
    m_filters.datePanelCondition = dateCondition();
    // With one column or none the list is not requeried, and errors are never shown here.
    if (m_c.columns->columnCount() > 1)
        Requery(false);
}

// ---- The search box ---------------------------------------------------------------------------

void FilterRowListPage::ShowSearchColumn(bool translated)
{
    if (!m_c.searchColumn || !m_c.searchButton)
        return;
    const QList<GridColumn> &columns = m_c.columns->Columns();
    if (columns.isEmpty())
        return;
    m_c.searchColumn->setText(columns.first().field);
    const QString title = columns.first().title.isEmpty() ? columns.first().field : columns.first().title;
    m_c.searchButton->setText((translated ? QStringLiteral("&Find ") : QStringLiteral("&Bul  ")) + title);
    // The search row gives up the edit's width, never the button's caption.
    m_c.searchButton->setMinimumWidth(m_c.searchButton->sizeHint().width());
}

void FilterRowListPage::Find()
{
    TDDSet *ds = m_core.List();
    if (!ds || !ds->Active() || !m_c.searchColumn || m_c.columns->columnCount() == 0)
        return;
    filterrow::FindInList(*ds, *m_c.columns, *m_c.view, m_c.search->text());
}

void FilterRowListPage::FindButton()
{
    if (!m_c.search)
        return;
    m_c.search->setFocus();
    if (!m_c.search->text().isEmpty())
        Find();
}

void FilterRowListPage::SearchTextChanged()
{
    TDDSet *ds = m_core.List();
    if (!ds || !ds->Active() || !m_host.shown())
        return;
    // Whether typing searches at once is left to SearchesAsTyped, given the list and the window's
    // selecting state.
    if (!filterrow::SearchesAsTyped(*ds, m_core.State().selecting))
        return;   // a long list waits for Enter or "&Bul"
    if (!m_c.search->text().isEmpty()) {
        Find();
        return;
    }
    // An emptied search box clears the selection and moves the list back to its first row.
    if (m_c.view->selectionModel())
        m_c.view->selectionModel()->clearSelection();
    ds->First();
}

void FilterRowListPage::SelectToEnd()
{
    TDDSet *ds = m_core.List();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    filterrow::SelectToEnd(*ds, *m_c.columns, *m_c.view);
}

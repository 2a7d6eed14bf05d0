/*
 * Reads a filter-row window's layout from its settings file at each show and applies it to the
 * grids and controls handed in through Bind, which must come before Read because the grid and
 * column targets are used without null checks. Read reloads the file, turns the date filter off,
 * and learns the columns. If the file has no "Alanlar" keys, firstShow writes the file from the
 * grid and hides the filter row. Otherwise it reads, in order, the date filter, required fields,
 * list columns, titles, detail grids and tabs, then saves the file and shows the filter row. The
 * date filter state in m_filters and the required fields and rows in m_record are shared with the
 * window.
 */
#include "ui/filterrow/FilterRowLayout.h"

#include "ui/filterrow/FilterRowQuery.h"
#include "ui/filterrow/FilterRowRecord.h"
#include "grid/FormConfig.h"
#include "core/session/Messages.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TDDSet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QTableView>

FilterRowLayout::Result FilterRowLayout::Read(const Show &show)
{
    Result result;
    TDDSet *ds = show.list;
    // What was wrong with the file is told once (it may have been found at creation).
    const FilterRowSettings::Reading file = m_settings.Reload();
    if (!file.problem.isEmpty())
        ShowInfo(file.problem);
    // The date filter is reset to off and its box hidden first, so a first show or a file that no
    // longer enables it leaves it off. Only readDateFilter or readDatePanel turn it back on.
    m_filters.dateFilter = false;
    if (m_t.dateFilterBox)
        m_t.dateFilterBox->hide();

    // Taken before learnColumns, which may leave the list open to read its fields. The Ado variant
    // can then close it again in firstShow or readListColumns.
    const bool wasClosed = ds && !ds->Active();
    learnColumns(show);
    // On this path the result keeps filterRow false and no tabs, so the window keeps its tab
    // strip.
    if (file.status != tnm::TnmFile::Status::Read || m_settings.File().Keys(QStringLiteral("Alanlar")).isEmpty()) {
        firstShow(show, file, wasClosed);
        return result;
    }
    readDateFilter();
    m_record.SetRequired(m_settings.File().Keys(QStringLiteral("Zorunlu Alanlar")));
    readListColumns(show, wasClosed);
    readTitles(show);
    // A list that may not be changed in its grid.
    m_settings.WriteListLockDefault();
    readDetailColumns(show.detail);
    readRecordDetailColumns();
    // With no list, the tabs are read against a null connection.
    result.tabs = m_settings.ReadTabs(ds ? ds->Connection() : nullptr, *show.settings);
    if (m_variant.kind == filterrow::Variant::Dao)
        readDatePanel(show.onListPage);
    // Saving here writes back the defaults set while reading, such as the list lock and the
    // record-detail parameters.
    m_settings.File().Save();
    m_t.grid->SetFilterRowVisible(true);
    if (m_t.clearButton)
        m_t.clearButton->show();
    result.filterRow = true;
    return result;
}

// The columns the window knows: its design and the fields of its list.
void FilterRowLayout::learnColumns(const Show &show)
{
    TDDSet *ds = show.list;
    // The Ado variant always learns the list's fields; the others only when they have no columns
    // of their own.
    if (m_variant.kind == filterrow::Variant::Ado || m_t.columns->Columns().isEmpty())
        FilterRowSettings::LearnFields(ds);
    // A model still without columns takes the list's fields. An empty design takes them too, so
    // later shows match the file against them.
    if (m_t.columns->Columns().isEmpty() && ds && ds->FieldCount() > 0) {
        const QList<GridColumn> all = FilterRowSettings::FieldColumns(*ds);
        m_t.columns->SetColumns(all);
        if (show.design->isEmpty())
            *show.design = all;
    }
}

// The first show (or a file without its columns): the file takes the grid as
// it is; the filter row comes with the next show.
void FilterRowLayout::firstShow(const Show &show, const FilterRowSettings::Reading &file, bool wasClosed)
{
    // The missing-section message appears only when the file was read, existed before, and no
    // other problem was already told, so a new file raises no message.
    if (file.status == tnm::TnmFile::Status::Read && m_settings.FileExisted() && file.problem.isEmpty())
        ShowInfo(QStringLiteral("Form ayar dosyasında \"Alanlar\" bölümü yok: ") + m_settings.File().Path() +
                 QStringLiteral("\nListe sütunları pencerenin kendi tasarımından yeniden yazıldı."));
    // An unreadable file is not overwritten with the grid's columns.
    if (file.status != tnm::TnmFile::Status::Unreadable)
        m_settings.WriteFirstColumns(*m_t.columns, m_t.view, *show.design, show.designRequired);
    m_record.SetRequired(show.designRequired);
    if (wasClosed && show.list && m_variant.kind == filterrow::Variant::Ado)
        show.list->Close();
    m_t.grid->SetFilterRowVisible(false);
    if (m_t.clearButton)
        m_t.clearButton->hide();
    m_settings.SetFileExisted();
}

// The date filter of the filter row.
void FilterRowLayout::readDateFilter()
{
    // Only variants whose date filter sits in the filter row read it here; the older variant uses
    // readDatePanel.
    if (!m_variant.dateFilterInRow)
        return;
    m_filters.dateFilter = m_settings.DateFilterOn();
    if (!m_filters.dateFilter)
        return;
    m_filters.dateField = m_settings.DateField();
    m_filters.dateHasTime = m_settings.DateFieldHasTime();
    if (m_t.dateFilterBox)
        m_t.dateFilterBox->show();
}

void FilterRowLayout::readListColumns(const Show &show, bool wasClosed)
{
    TDDSet *ds = show.list;
    const QList<GridColumn> columns =
        FilterRowSettings::ColumnsFromFile(m_settings.File().Columns(QStringLiteral("Alanlar")), *show.design, ds);
    // When no file column matches the list, the designed columns are used instead.
    if (columns.isEmpty()) {
        ShowInfo(QStringLiteral("Form ayar dosyasındaki alanların hiçbiri bu listede yok: ") + m_settings.File().Path() +
                 QStringLiteral("\nPencere kendi sütunlarıyla açıldı."));
        m_t.columns->SetColumns(*show.design);
    } else {
        m_t.columns->SetColumns(columns);
    }
    // Only positive widths are applied; a zero width leaves the view's own width.
    for (int i = 0; i < m_t.columns->Columns().size(); ++i)
        if (m_t.columns->Columns().at(i).width > 0)
            m_t.view->setColumnWidth(i, m_t.columns->Columns().at(i).width);
    // Opened only to learn its fields: closed once the file's columns were
    // matched against them (a window that declares no columns of its own
    // knows the fields from the list alone).
    if (wasClosed && ds && ds->Active() && m_variant.kind == filterrow::Variant::Ado)
        ds->Close();
}

void FilterRowLayout::readTitles(const Show &show)
{
    FormSettings &fs = *show.settings;
    fs.listTitle = m_settings.Title(QStringLiteral("Liste Başlığı"), show.caption);
    fs.recordTitle = m_settings.Title(QStringLiteral("Kart Başlığı"), show.caption);
    fs.detailTitle = m_settings.Title(QStringLiteral("Detay Başlığı"), show.caption);
}

// The older window's date panel.
void FilterRowLayout::readDatePanel(bool onListPage)
{
    if (!m_t.datePanel)
        return;
    const bool on = m_settings.DateFilterOn();
    m_filters.dateFilter = on;
    // The panel shows only on the list page with the filter on. With the filter off, the field is
    // cleared so no stale date field remains.
    m_t.datePanel->setVisible(on && onListPage);
    m_filters.dateField = on ? m_settings.DateField() : QString();
}

void FilterRowLayout::readDetailColumns(TDDSet *detail)
{
    if (!detail) {
        if (m_t.detailButton)
            m_t.detailButton->setEnabled(false);
        return;
    }
    const bool locked = m_settings.DetailLocked();
    QTableView *view = m_t.detailView;
    m_settings.ReadGridColumns(QStringLiteral("Detay Alanlar"), *m_t.detailColumns, view, detail);
    for (int i = 0; i < m_t.detailColumns->Columns().size(); ++i)
        if (m_t.detailColumns->Columns().at(i).width > 0)
            view->setColumnWidth(i, m_t.detailColumns->Columns().at(i).width);
    // A locked detail grid cannot be edited; otherwise a double click, the edit key, or any key
    // opens an editor.
    view->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
}

void FilterRowLayout::readRecordDetailColumns()
{
    if (!m_record.Rows() || !m_t.rowsView)
        return;
    const QString section = QStringLiteral("Record Form Detay Alanlar");
    m_settings.ReadGridColumns(section, *m_t.rowsColumns, m_t.rowsView, m_record.Rows());
    tnm::TnmFile &file = m_settings.File();
    const QStringList keys = file.Keys(section);
    const QString params = QStringLiteral("Record Form Detay Parametreleri");
    // The defaults are the first two keys of the section, and an empty string when there are
    // fewer. For example, keys "Kod" and "Ad" with no parameters written give "KOD" and "AD",
    // which are then written back.
    m_editButtonColumn = file.ValueWritten(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0)).toUpper();
    m_autoOpenColumn = file.ValueWritten(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1)).toUpper();
    file.SetValue(params, QStringLiteral("Edit Buton Kolonu"), m_editButtonColumn);
    file.SetValue(params, QStringLiteral("Otomatik Acilacak Kolon"), m_autoOpenColumn);
}

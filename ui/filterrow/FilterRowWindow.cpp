/*
 * Runs the filter-row data window with its list, record and detail pages, for both the Ado and Dao
 * generations chosen by m_variant. ReadConfiguration opens the settings file (possibly maximizing
 * the window). FormCreate keeps the design's list columns once, and FormShow reads the file's
 * columns, opens the list, picks the page by the opening mode and applies rights. Helper objects
 * (m_listPage, m_layout, m_record, m_detailPage, m_keys) get the widgets in BindForm and call back
 * through Host structs that capture `this`. Editing commands run their data-set calls through
 * RunReported. Saves close the dialog with mrOk only in mode 1.
 */
#include "ui/filterrow/FilterRowWindow.h"

#include "ui/filterrow/ActiveParameters.h"
#include "ui/filterrow/FilterRowCommands.h"
#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowLayoutCommands.h"
#include "ui/filterrow/FilterRowLog.h"
#include "ui/filterrow/FilterRowRecordPage.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/GridOutputs.h"
#include "core/session/Messages.h"
#include "core/session/Rights.h"
#include "ui/forms/RunReported.h"
#include "ui/forms/StdGrid.h"
#include "ui/reports/TFRaporTas.h"
#include "core/session/TFSDM.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using filterrow::FocusFirstIn;
using filterrow::IsEditing;

// ---- Construction -------------------------------------------------------------------------

TStdFilterRowWindow::TStdFilterRowWindow(const FilterRowVariant &variant, QWidget *parent)
    : TStdDataWindow(parent), m_variant(variant)
{
    // Labels are renamed through the generated record page only.
    SetLabelCaptionsStored(false);
    // Parented to the window, so it lives as long as the window. BindForm sets it as RDBD's model.
    RDBDColumns = new TGridModel(this);
}

TStdFilterRowWindow::~TStdFilterRowWindow() = default;

FilterRowKeys::Host TStdFilterRowWindow::keyHost()
{
    // The lambdas capture `this`, so the host must not outlive the window.
    FilterRowKeys::Host host;
    host.saveRecord = [this] { return SaveRecord(); };
    host.showPage = [this](int page) { ShowPage(page); };
    host.focusNext = [this] { focusNextChild(); };
    return host;
}

FilterRowListPage::Host TStdFilterRowWindow::listPageHost()
{
    FilterRowListPage::Host host;
    host.query = [this] { FiltreUygula(); };
    host.showCount = [this] { RecordNoShow(); };
    host.refuse = [this](const QString &text) { ShowRefusal(text); };
    host.shown = [this] { return isVisible(); };
    return host;
}

void TStdFilterRowWindow::BindForm()
{
    Take(*this);
    if (RDBD)
        RDBD->setModel(RDBDColumns);
    Widgets w;
    w.PC = PC;
    w.TSG = TSG;
    w.TSR = TSR;
    w.TSD = TSD;
    w.Panel3 = Panel3;
    w.grid = DBGGrid;
    w.caption = Panel1;
    w.TabG = TabG;
    w.LCount = LCount;
    w.StdMenu = StdMenu;
    w.DBD = DBD;
    BindWidgets(w);
    m_listPage.Bind({DBGGrid, DBGColumns, DBG, Panel1, LCount, EAra, LBul, BBul, EkFilitre, cbTarihFiltreVar,
                     pnlTarihFilter, cbTarihFilter, dtpTarihFilter});
    m_layout.Bind({DBGGrid, DBGColumns, DBG, DBD, DBDColumns, RDBD, RDBDColumns, cbTarihFiltreVar, pnlTarihFilter,
                   SBSil, BtnDetay});
    // A double click edits (the filter-row window's own rule); Enter on the
    // last column is the window's key.
    disconnect(DBGGrid, &TStdGrid::rowActivated, this, nullptr);
    disconnect(DBGGrid, &TStdGrid::enterOnLastColumn, this, nullptr);
    connect(DBGGrid, &TStdGrid::rowActivated, this, [this] { EditRecClick(); });

    filterrow::ConnectCommands(*this);
    // These filters feed eventFilter: focus entering RDBD runs RDBDEnter, and focus leaving DBD
    // runs DBDExit.
    if (RDBD)
        RDBD->installEventFilter(this);
    if (DBD)
        DBD->installEventFilter(this);
    PupM = filterrow::BuildPopupMenu(*this, m_outputs);
}

// ---- Names ---------------------------------------------------------------------------------

QString TStdFilterRowWindow::SettingsPath() const
{
    return tnm::SettingsPath(tnm::SettingsName(objectName(), windowTitle()));
}

QString TStdFilterRowWindow::ListTemplateName() const
{
    // Names are cut to eight characters. For example, "FMUSTERILER" gives "FMUSTERI.Lst", and the
    // detail form "DFMUSTER.Lst" keeps seven characters after the "D".
    return objectName().left(8) + QStringLiteral(".Lst");
}

QString TStdFilterRowWindow::RecordTemplateName() const
{
    return objectName().left(8) + QStringLiteral(".Rpf");
}

QString TStdFilterRowWindow::DetailListTemplateName() const
{
    return QLatin1Char('D') + objectName().left(7) + QStringLiteral(".Lst");
}

QString TStdFilterRowWindow::DetailRecordTemplateName() const
{
    return QLatin1Char('D') + objectName().left(7) + QStringLiteral(".Rpf");
}

// ---- Data sets of the descendant ----------------------------------------------------------

void TStdFilterRowWindow::SetDetailDataSet(TDDSet *detail, const QString &detailKey, const QString &masterKey)
{
    m_detailPage.Set(detail, detailKey, masterKey);
    // Without a detail set the detail columns follow TDBD.
    DBDColumns->SetDataSet(detail ? detail : TDBD);
}

void TStdFilterRowWindow::SetRecordDetailDataSet(TDDSet *rows)
{
    m_record.SetRows(rows);
    RDBDColumns->SetDataSet(rows);
}

// ---- Creation ------------------------------------------------------------------------------

void TStdFilterRowWindow::ReadConfiguration()
{
    // The settings are reset before Open, so nothing from an earlier show's settings carries over.
    // The row limit defaults to CoreValues.ListRecordLimit.
    DataWindowState &s = Core().State();
    s.settings = FormSettings();
    s.settings.designActive = false;
    s.formName = objectName();
    s.caption = windowTitle();
    if (m_settings.Open(objectName(), windowTitle(), CoreValues.ListRecordLimit))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TStdFilterRowWindow::FormCreate()
{
    // Taken once, before the base FormCreate, while DBGColumns still holds the design's columns.
    // Later calls keep this first copy, which the layout commands and the generated record page
    // use.
    if (!m_designColumnsTaken) {
        m_designColumns = DBGColumns->Columns();
        m_designColumnsTaken = true;
    }
    TStdDataWindow::FormCreate();
    const DataWindowState &s = Core().State();
    // Titles until the settings file gives them.
    FormSettings &fs = Core().State().settings;
    // `s` and `fs` refer to the same state. All three titles start as the window caption.
    fs.listTitle = fs.recordTitle = fs.detailTitle = s.caption;
}

// ---- Show ----------------------------------------------------------------------------------------

void TStdFilterRowWindow::FormShow()
{
    BusyCursor();
    // The destructor restores the cursor on every way out of FormShow, including an exception.
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    // Cleared so a tab chosen at an earlier show does not filter this one.
    Core().State().tabFilter.clear();
    if (BtnVazgec)
        BtnVazgec->show();
    // The file's columns must be in place before the list opens. The editors are enabled only
    // after the list is open.
    AlanlariOku();
    openList();
    // The list's fields are known now (a view's only once it is open).
    m_listPage.EnableEditors();
    // Focus by the opening mode.
    const int mode = Core().State().mode;
    // Mode 0 focuses the list search and mode 2 the detail search. Mode 1 gets its focus once the
    // record page is shown.
    if (mode == 0 && EAra && EAra->isVisibleTo(this))
        EAra->setFocus();
    else if (mode == 2 && EAraD)
        EAraD->setFocus();
    Core().State().chosen = false;
    // Dao only: while selecting, Enter presses the select button.
    if (m_variant.kind == filterrow::Variant::Dao && SelectRec) {
        SelectRec->setAutoDefault(Core().State().selecting);
        SelectRec->setDefault(Core().State().selecting);
    }
    filterrow::RemoveUnusedPages(*this, DetailDataSet() != nullptr);
    if (RDBD && TSR)
        RDBD->setVisible(m_record.Rows() != nullptr);
    showPageByMode();
    if (mode == 1 && HasRecordPage())
        FocusFirstIn(Panel3);
    ApplyRights();
    m_listPage.ShowSearchColumn(CoreValues.TranslateTexts);
    if (CoreValues.TranslateTexts)
        setWindowTitle(QStringLiteral("SARVO"));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("GuvenlikImage")))
        b->setVisible(ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"),
                                QStringLiteral("0")) == QLatin1String("1"));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("LogImage")))
        b->setVisible(FSDM && FSDM->DB && !FSDM->DB->eUserCode.isEmpty());
    RecordNoShow();
    UpdateButtons();
}

void TStdFilterRowWindow::openList()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    if (ds->Active()) {
        // Remembers whether the list was already open, so FormClose closes it only when the window
        // opened it.
        m_listWasOpen = true;
    } else {
        m_listWasOpen = false;
        if (m_variant.kind == filterrow::Variant::Ado) {
            // Ado clears the command text unless eNotClrCT is set or the filter is exactly " 1=1
            // ".
            if (!ds->eNotClrCT && ds->eFilter != QLatin1String(" 1=1 "))
                ds->CommandText.clear();
        } else if (pnlTarihFilter) {
            // Dao with a date panel: the date filter comes from the file, and Save keeps whatever
            // the reads wrote.
            const bool on = m_settings.DateFilterOn();
            m_listPage.OpenDatePanel(on, on ? m_settings.DateField() : QString());
            m_settings.File().Save();
        }
        m_listPage.OpenFirst();
    }
    // The record grid's rows are opened only on the record page or in mode 1.
    if (CurrentPage() == RecordPage || Core().State().mode == 1)
        m_record.OpenRows();
    else
        m_record.KeepRowsClosed();
}

void TStdFilterRowWindow::showPageByMode()
{
    const int mode = Core().State().mode;
    if (mode == 2 && HasDetailPage()) {
        // Ado goes through BtnDetayClick, which also sets the detail title. Dao only switches the
        // page.
        if (m_variant.kind == filterrow::Variant::Ado)
            BtnDetayClick();
        else
            ShowPage(DetailPage);
        return;
    }
    // Mode 1 without a record page falls back to the list page.
    ShowPage(mode == 1 && HasRecordPage() ? RecordPage : ListPage);
}

// ---- Rights and buttons --------------------------------------------------------------------------

void TStdFilterRowWindow::ApplyRights()
{
    const QString subject = FSDM ? FSDM->RightsCode : QString();
    Core().ApplyRights(subject);
    if (CoreValues.RightsActive && StdMenu) {
        const FormRights menu = ReadMenuRights(subject, windowTitle());
        const QList<QAction *> items = StdMenu->actions();
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setEnabled(gridrights::MenuItemEnabled(menu, i, CoreValues.UserLevel));
    }
    // The menu is hidden when it has no actions.
    StdMenu->setVisible(!StdMenu->actions().isEmpty());
    const WindowRights &r = Core().State().rights;
    // Without a record page records are changed in the grid, unless the list
    // may not be changed there.
    const bool listLocked = m_settings.ListLocked();
    // Grid editing is on only for a window without a record page. It also needs the edit right, an
    // unlocked list and a window that is not read-only.
    DBGGrid->SetEditing(!HasRecordPage() && r.edit && !listLocked && !Core().State().readOnly);
    UpdateButtons();
}

void TStdFilterRowWindow::UpdateButtons()
{
    const WindowRights &r = Core().State().rights;
    auto set = [](QPushButton *b, bool on) {
        if (b)
            b->setEnabled(on);
    };
    // A list that is only read takes no changes.
    const TDDSet *ds = List();
    // A read-only window, a missing list or eAllowedUpdateKinds 0 disables adding, editing,
    // deleting and cloning. Select, print and report follow rights alone.
    const bool changes = !Core().State().readOnly && ds && ds->eAllowedUpdateKinds != 0;
    set(NewRec, r.add && changes);
    set(EditRec, r.edit && changes);
    set(DeleteRec, r.del && changes);
    set(SelectRec, r.select);
    set(SelectRecBYKCHE, r.select);
    set(CloneRec, r.clone && changes);
    set(PrintRec, r.print);
    set(Report, r.list);
    set(BtnDetay, r.detail && DetailDataSet() && HasDetailPage());
}
// ---- The settings file ----------------------------------------------------------------------------

void TStdFilterRowWindow::AlanlariOku()
{
    FilterRowLayout::Show show;
    show.list = List();
    show.detail = DetailDataSet();
    show.design = &m_designColumns;
    show.designRequired = m_designRequired;
    show.caption = windowTitle();
    show.settings = &Core().State().settings;
    show.onListPage = CurrentPage() == ListPage;
    const FilterRowLayout::Result read = m_layout.Read(show);
    // A nullopt for tabs leaves the strip as it is. A list, even an empty one, rebuilds it, and a
    // non-empty strip is at least 24 pixels high.
    if (read.tabs) {
        BuildTabs(*read.tabs);
        if (TabG && !read.tabs->isEmpty())
            TabG->setFixedHeight(qMax(24, TabG->sizeHint().height()));
    }
    if (read.filterRow)
        m_listPage.SetUpFilterRow(this);
}

// ---- The record count ---------------------------------------------------------------------------------------

QString TStdFilterRowWindow::CountText() const
{
    return LCount ? LCount->text() : QString();
}

void TStdFilterRowWindow::RecordNoShow()
{
    m_listPage.ShowCount(CoreValues.TranslateTexts);
}

// ---- Pages ----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::PCChange()
{
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    const int page = CurrentPage();
    if (TDDSet *detail = DetailDataSet()) {
        // On the detail page the detail set is reopened for the current list row. On other pages
        // it is closed. The record rows follow the same rule for the record page.
        if (page == DetailPage) {
            m_detailPage.Reopen(List());
            updateBalance();
        } else {
            detail->Close();
        }
    }
    if (page == RecordPage)
        m_record.OpenRows();
    else
        m_record.CloseRows();
    UpdateTitle(Core().PageTitle(page));
    // The older window's date panel filters the list: it stands on the list page.
    if (pnlTarihFilter)
        pnlTarihFilter->setVisible(m_listPage.Filters().dateFilter && page == ListPage);
    UpdateButtons();
}

void TStdFilterRowWindow::updateBalance()
{
    if (!DBakiye)
        return;
    // A nullopt leaves the balance text unchanged.
    if (const std::optional<QString> text = m_detailPage.BalanceText())
        DBakiye->setText(*text);
}

void TStdFilterRowWindow::AfterScroll()
{
    // After the list scrolls, the detail follows only while its page is showing.
    if (CurrentPage() == DetailPage && DetailDataSet()) {
        m_detailPage.Reopen(List());
        updateBalance();
        UpdateTitle(DetailCaption());
    }
}

void TStdFilterRowWindow::RecordShow()
{
    RecordNoShow();
    // Without a record page the record is shown by focusing its row in the list grid.
    if (!HasRecordPage()) {
        if (DBG) {
            DBGGrid->FocusRow(List()->RecNo());
            DBG->setFocus();
        }
        return;
    }
    if (BtnVazgec)
        BtnVazgec->show();
    ShowPage(RecordPage);
    m_record.OpenRowsOrRepair();
    FocusFirstIn(Panel3);
}

// ---- Editing ----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::NewRecClick()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    // A failed open throws SqlError, so RunReported reports it and returns false. Dao always
    // appends. Ado inserts only when the window is not read-only and inserts are allowed;
    // otherwise the current record is shown.
    const auto newRecord = [&] {
        if (!ds->Active()) {
            QString err;
            if (!ds->Open(&err))
                throw SqlError(err);
        }
        if (m_variant.kind == filterrow::Variant::Dao) {
            ds->Append();
        } else if (!Core().State().readOnly && (ds->eAllowedUpdateKinds & TDDSet::ukInsert)) {
            ds->Insert();
        }
    };
    if (!RunReported(lcFilterRow, newRecord))
        return;
    RecordShow();
    // The save buttons are enabled for the new record even if UpdateButtons disabled them.
    if (HasRecordPage())
        for (QPushButton *b : {BtnKaydet, BitBtn10, KYaz, BitBtn22})
            if (b)
                b->setEnabled(true);
}

void TStdFilterRowWindow::EditRecClick()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    // Ado refuses when the edit button is disabled or the list is empty. Dao goes on and shows the
    // record, entering edit only when allowed.
    if (m_variant.kind == filterrow::Variant::Ado && (!EditRec->isEnabled() || ds->IsEmpty()))
        return;
    const auto editRecord = [&] {
        if (!Core().State().readOnly && !ds->IsEmpty() && !IsEditing(ds))
            ds->Edit();
    };
    if (!RunReported(lcFilterRow, editRecord))
        return;
    RecordShow();
}

void TStdFilterRowWindow::KayitSil()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    // Ado deletes only from the list page and only when the window is not read-only.
    if (m_variant.kind == filterrow::Variant::Ado && (CurrentPage() != ListPage || Core().State().readOnly))
        return;
    RunReported(lcFilterRow, [&] { Core().Delete(DBGGrid->SelectedRows()); });
    // The count is refreshed whether or not the delete succeeded.
    RecordNoShow();
}

void TStdFilterRowWindow::CloneRecClick()
{
    RunReported(lcFilterRow, [&] {
        if (Core().Clone())
            RecordShow();
    });
}

void TStdFilterRowWindow::SelectRecClick()
{
    if (!Core().State().selecting) {
        if (DBG)
            DBG->setFocus();
        return;
    }
    // Typed into the filter row: the list is filtered first.
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    // While selecting, text in a line edit inside the list grid runs a query instead. A second
    // press with the same focus queries again, so choosing needs focus outside such an edit or an
    // empty edit.
    if (edit && DBGGrid->isAncestorOf(edit) && !edit->text().isEmpty()) {
        m_listPage.Requery(true);
        return;
    }
    // The chosen key goes into both the state and SelectionKey before the dialog ends with
    // mrChosen.
    Core().State().selectionKey = FilterRowRecord::KeyOf(List());
    SelectionKey = Core().State().selectionKey;
    Core().State().selecting = false;
    Core().State().chosen = true;
    done(mrChosen);
}

bool TStdFilterRowWindow::SaveRecord()
{
    // An open editor hands its value over first.
    if (QWidget *f = focusWidget())
        f->clearFocus();
    return m_record.Save(List(), isVisible());
}

void TStdFilterRowWindow::finishSave(bool closeOk)
{
    TDDSet *ds = List();
    if (closeOk) {
        if (m_variant.kind == filterrow::Variant::Ado) {
            // Ado records the saved row's key before ending with mrOk. Dao ends without setting it
            // here.
            Core().State().selectionKey = FilterRowRecord::KeyOf(ds);
            SelectionKey = Core().State().selectionKey;
        }
        done(mrOk);
        return;
    }
    ShowPage(ListPage);
    if (DBG && ds) {
        DBGGrid->FocusRow(ds->RecNo());
        DBG->setFocus();
    }
}

void TStdFilterRowWindow::BtnKaydetClick()
{
    if (!SaveRecord())
        return;
    // The dialog ends only in mode 1 and not during BitBtn10's save-and-new, which sets
    // m_noModalResult.
    finishSave(Core().State().mode == 1 && !m_noModalResult);
    NormalCursor();
}

void TStdFilterRowWindow::BtnVazgecClick()
{
    m_record.CancelRows();
    if (TDDSet *ds = List())
        ds->Cancel();
    if (Core().State().mode == 1) {
        done(mrCancel);
        return;
    }
    ShowPage(ListPage);
}

void TStdFilterRowWindow::BitBtn10Click()
{
    // Setting mode 0 keeps the window open after this save and for later saves too. The flag is
    // reset even when the save fails.
    Core().State().mode = 0;
    m_noModalResult = true;
    const bool saved = SaveRecord();
    if (saved) {
        finishSave(false);
        NewRecClick();
    }
    m_noModalResult = false;
}

void TStdFilterRowWindow::KYazClick()
{
    TDDSet *ds = List();
    if (ds && ds->GetState() == TDDSet::dsBrowse && !ds->IsEmpty()) {
        // A browsed, non-empty record is put into edit before the save. A failed Edit stops the
        // command here.
        if (!RunReported(lcFilterRow, [&] { ds->Edit(); }))
            return;
    }
    if (!SaveRecord())
        return;
    PrintRecClick();
    if (Core().State().mode == 1) {
        if (ds && ds->Active() && !ds->IsEmpty())
            SelectionKey = Core().State().selectionKey = ds->AsString(ds->FieldName(0));
        done(mrOk);
        return;
    }
    ShowPage(ListPage);
    NormalCursor();
}

void TStdFilterRowWindow::BtnPostClick()
{
    TDDSet *ds = List();
    // Dao posts only a modified record in edit, and a post failure is reported as information. Ado
    // closes with mrCancel without posting.
    if (m_variant.kind == filterrow::Variant::Dao && IsEditing(ds) && ds->Modified())
        RunReported(lcFilterRow, [&] { ds->Post(); },
                    ReportedAs::InformationWithSuffix(QStringLiteral(" : Form Kapanacaktır !")));
    NormalCursor();
    done(m_variant.kind == filterrow::Variant::Dao ? mrOk : mrCancel);
}

// ---- The record page's grid ----------------------------------------------------------------------------------------

void TStdFilterRowWindow::RDBDEnter()
{
    switch (m_record.EnterRows(List(), isVisible())) {
    case FilterRowRecord::Entry::Saved:
        // The older window's record is saved now: nothing to give up.
        if (m_variant.kind == filterrow::Variant::Dao && BtnVazgec)
            BtnVazgec->hide();
        break;
    case FilterRowRecord::Entry::Refused:
        if (m_variant.kind == filterrow::Variant::Ado)
            focusPreviousChild();
        break;
    case FilterRowRecord::Entry::Nothing:
        break;
    }
}

// ---- The detail page ------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::BtnDetayClick()
{
    if (!HasDetailPage())
        return;
    ShowPage(DetailPage);
    UpdateTitle(DetailCaption());
}

void TStdFilterRowWindow::BitBtn1Click()
{
    if (Core().State().mode == 2) {
        done(mrOk);
        return;
    }
    ShowPage(ListPage);
}

void TStdFilterRowWindow::BtnAddClick()
{
    m_detailPage.AddRow(*DBD, List());
}

void TStdFilterRowWindow::BitBtn3Click()
{
    m_detailPage.EditRow(*DBD);
}

void TStdFilterRowWindow::BitBtn9Click()
{
    m_detailPage.Reopen(List());
    updateBalance();
}

void TStdFilterRowWindow::BitBtn4Click()
{
    if (m_detailPage.DeleteSelected(*DBD))
        updateBalance();
}

// ---- Menu commands ---------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::OpenDesignFile(const QString &relative)
{
    if (!AskSystemPassword())
        return;
    OpenInNotepad(relative);
}

void TStdFilterRowWindow::RaporTasarm1Click()
{
    if (!AskOperationPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return;
    TDDSet *ds = List();
    // The designer gets the list's command text, or an empty statement when there is no list.
    const QString statement = ds ? ds->CommandText : QString();
    // The program may put its own opening of the designer in place.
    if (gridout::OpenSqlDesigner)
        gridout::OpenSqlDesigner(statement, this);
    else
        ShowReportDesigner(statement, this);
}

void TStdFilterRowWindow::LOGOClick()
{
    TDDSet *ds = List();
    QString text = ds ? ds->CommandText : QString();
    const TDDSet *detail = DetailDataSet();
    if (detail && m_variant.kind == filterrow::Variant::Ado)
        text += QLatin1Char('\r') + (detail->Active() ? QStringLiteral("Detay : (Acık) ") : QStringLiteral("Detay : (Kapalı) ")) +
                detail->CommandText;
    ShowInfo(text);
}

void TStdFilterRowWindow::LanguageDesign1Click()
{
    OpenInNotepad(QStringLiteral("Lng\\") + objectName() + QStringLiteral(".Lng"));
}

void TStdFilterRowWindow::AktifParametreler1Click()
{
    if (!AskSystemPassword())
        return;
    TFAktifParametreler window(this);
    window.exec();
}

// ---- Layout commands ---------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::ListeAlanlar1Click()
{
    if (!AskSystemPassword())
        return;
    OpenInNotepad(m_settings.File().Path());
}

void TStdFilterRowWindow::ListeAlanlarnKaydet1Click()
{
    // The password is asked only when the parameter is exactly "1".
    if (ReadParam(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"), QStringLiteral("0")) ==
            QLatin1String("1") &&
        !AskSystemPassword())
        return;
    if (!filterrow::SaveGridLayout(*this, m_settings, m_designColumns))
        return;
    // Reading the file again shows the saved or chosen columns in the grids.
    AlanlariOku();
    update();
}

void TStdFilterRowWindow::AlanlarListedenSe1Click()
{
    if (!AskSystemPassword())
        return;
    if (!filterrow::ChooseListColumns(*this, m_settings, m_designColumns))
        return;
    AlanlariOku();
    update();
}

void TStdFilterRowWindow::AddRecordPage(QWidget *page)
{
    filterrow::AddOwnRecordPage(Panel3, page);
}

// ---- The generated record page -----------------------------------------------------------------------------------

void TStdFilterRowWindow::RFOlustur()
{
    TDDSet *ds = List();
    // Runs only when the variant allows a generated page and a list exists. Controls are rebound
    // only after generation succeeded.
    if (!m_variant.generatedRecordPage || !ds)
        return;
    if (!filterrow::GenerateRecordPage(*this, *ds, m_designColumns, m_fieldTags, RecordPage))
        return;
    RebindRecordControls();
    update();
}

// ---- Keys ---------------------------------------------------------------------------------------------------------------

bool TStdFilterRowWindow::FormKeyDown(QKeyEvent *event)
{
    // The last widget that got a key press through eventFilter is used while it is still a child
    // of the window. Otherwise the focus widget is used.
    QWidget *focused = m_keyTarget && isAncestorOf(m_keyTarget) ? m_keyTarget.data() : focusWidget();
    return m_keys.Handle(event, focused, m_listPage.Editors().DatePicker());
}

bool TStdFilterRowWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Remembered for FormKeyDown, which runs after the key reaches the window.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        m_keyTarget = static_cast<QWidget *>(watched);
    if (watched == RDBD && event->type() == QEvent::FocusIn)
        RDBDEnter();
    if (watched == DBD && event->type() == QEvent::FocusOut) {
        // Leaving the grid, not going into one of its cell editors.
        QTimer::singleShot(0, this, [this] {
            QWidget *f = QApplication::focusWidget();
            if (!f || (f != DBD && !DBD->isAncestorOf(f)))
                DBDExit();
        });
    }
    m_listPage.FollowDateEditor(watched, event->type());
    return TStdDataWindow::eventFilter(watched, event);
}

// ---- Close -----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::FormClose()
{
    TDDSet *ds = List();
    // A pending modified edit is posted and an unmodified one cancelled. A failed post is shown
    // and cancelled, so closing goes on.
    if (ds && IsEditing(ds)) {
        try {
            if (ds->Modified())
                ds->Post();
            else
                ds->Cancel();
        } catch (const SqlError &e) {
            ShowInfo(e.message() + QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
            ds->Cancel();
        }
    }
    const auto closeSets = [&] {
        // The list is closed only if it was closed before the show.
        if (ds && !m_listWasOpen)
            ds->Close();
        SetStatusText(QString(), 0);
        if (TDDSet *detail = DetailDataSet()) {
            if (IsEditing(detail))
                detail->Cancel();
            detail->Close();
        }
        m_record.CancelRows();
    };
    RunReported(lcFilterRow, closeSets,
                ReportedAs::InformationWithSuffix(QStringLiteral(" : Table Kapatılamıyor")));
    Core().State().selecting = false;
    // With tabbed windows, a non-modal window that had a tab is deleted on close and marked
    // closed. A modal one only loses its tab.
    if (CoreValues.TabbedWindows && FormTabs()) {
        const bool hadTab = HasFormTab(objectName());
        RemoveFormTab(objectName());
        if (hadTab && !isModal()) {
            setAttribute(Qt::WA_DeleteOnClose);
            MarkFormClosed(this);
        }
    }
}

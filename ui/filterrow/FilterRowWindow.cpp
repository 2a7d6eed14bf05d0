#include "FilterRowWindow.h"

#include "ActiveParameters.h"
#include "Clock.h"
#include "FilterRowCommands.h"
#include "FilterRowData.h"
#include "FilterRowLayoutCommands.h"
#include "FilterRowRecordPage.h"
#include "FilterRowSearch.h"
#include "FlowLayout.h"
#include "FormLauncher.h"
#include "Fr3Runners.h"
#include "GridOutputs.h"
#include "Messages.h"
#include "Prompter.h"
#include "RecordPageLayout.h"
#include "Rights.h"
#include "SchemaRepair.h"
#include "StdGrid.h"
#include "TFLCTuru.h"
#include "TFRaporTas.h"
#include "TFRPFSec.h"
#include "TFSDM.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using filterrow::FocusFirstIn;
using filterrow::IsEditing;

// ---- Outside windows ---------------------------------------------------------------------

std::function<int(const QStringList &)> TStdFilterRowWindow::ChooseReportForm = [](const QStringList &names) {
    TFRPFSec w(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainForm());
    w.LB->addItems(names);
    w.LB->setCurrentRow(0);
    const int r = w.exec();
    return r == 11 ? w.LB->currentRow() : -1;
};

std::function<void()> TStdFilterRowWindow::OpenPhoneBook;
std::function<bool()> TStdFilterRowWindow::ChooseOutputKind = [] { return ShowFormModal(FLCTuru, 0) == mrOk; };

std::function<bool(const QString &, const QList<TDDSet *> &, bool)> TStdFilterRowWindow::RunReportDesign =
    [](const QString &name, const QList<TDDSet *> &dataSets, bool frf) {
        return frf ? RunFR2Report(name, dataSets, false) : RunFR3Report(name, dataSets, false);
    };
// ---- Construction -------------------------------------------------------------------------

TStdFilterRowWindow::TStdFilterRowWindow(const FilterRowVariant &variant, QWidget *parent)
    : TStdDataWindow(parent), m_variant(variant)
{
    // Labels are renamed through the generated record page only.
    SetLabelCaptionsStored(false);
    RDBDColumns = new TGridModel(this);
}

TStdFilterRowWindow::~TStdFilterRowWindow() = default;

FilterRowKeys::Host TStdFilterRowWindow::keyHost()
{
    FilterRowKeys::Host host;
    host.saveRecord = [this] { return SaveRecord(); };
    host.showPage = [this](int page) { ShowPage(page); };
    host.focusNext = [this] { focusNextChild(); };
    return host;
}

namespace {
// The bars of these buttons wrap into a second row where the window is too
// narrow for them (1024x768), when they hold nothing but buttons.
void WrapButtonBars(std::initializer_list<QPushButton *> members)
{
    for (QPushButton *member : members) {
        QWidget *bar = member ? member->parentWidget() : nullptr;
        QLayout *row = bar ? bar->layout() : nullptr;
        if (!row)
            continue;
        bool buttonsOnly = true;
        for (int i = 0; i < row->count(); ++i)
            if (QWidget *w = row->itemAt(i)->widget(); w && !qobject_cast<QAbstractButton *>(w))
                buttonsOnly = false;
        if (buttonsOnly)
            WrapBar(bar);
    }
}
}   // namespace

void TStdFilterRowWindow::BindForm()
{
    auto take = [this](auto *&member, const char *name) {
        member = findChild<std::remove_reference_t<decltype(*member)> *>(QLatin1String(name));
    };
    take(Panel1, "Panel1Caption");
    take(PC, "PC");
    take(TSG, "TSG");
    take(TSR, "TSR");
    take(TSD, "TSD");
    take(Panel3, "Panel3");
    take(DBGGrid, "PFilter");
    take(DBD, "DBD");
    take(RDBD, "RDBD");
    take(SCB, "SCB");
    take(PAltToplam, "PAltToplam");
    take(TabG, "TabG");
    for (auto &[member, name] : std::initializer_list<std::pair<QPushButton **, const char *>>{
             {&NewRec, "NewRec"},       {&EditRec, "EditRec"},     {&DeleteRec, "DeleteRec"},
             {&SelectRec, "SelectRec"}, {&CloneRec, "CloneRec"},   {&BtnDetay, "BtnDetay"},
             {&PrintRec, "PrintRec"},   {&Report, "Report"},       {&btnFilitrele, "btnFilitrele"},
             {&BtnPost, "BtnPost"},     {&SelectRecBYKCHE, "SelectRecBYKCHE"},
             {&BitBtn10, "BitBtn10"},   {&KYaz, "KYaz"},           {&BitBtn22, "BitBtn22"},
             {&BtnKaydet, "BtnKaydet"}, {&BtnVazgec, "BtnVazgec"}, {&BtnAdd, "BtnAdd"},
             {&BitBtn3, "BitBtn3"},     {&BitBtn4, "BitBtn4"},     {&BitBtn5, "BitBtn5"},
             {&BitBtn6, "BitBtn6"},     {&BitBtn7, "BitBtn7"},     {&BitBtn9, "BitBtn9"},
             {&BitBtn8, "BitBtn8"},     {&BitBtn1, "BitBtn1"},     {&BBul, "BBul"}})
        *member = findChild<QPushButton *>(QLatin1String(name));
    take(EAra, "EAra");
    take(EAraD, "EAraD");
    take(LBul, "LBul");
    take(LCount, "LCount");
    take(LCountD, "LCountD");
    take(DBakiye, "DBakiye");
    take(SBSil, "SBSil");
    if (SBSil)
        SBSil->setMinimumWidth(SBSil->sizeHint().width());
    take(LOGO, "LOGO");
    take(cbTarihFiltreVar, "cbTarihFiltreVar");
    take(EkFilitre, "EkFilitre");
    take(SBEkFilitre, "SBEkFilitre");
    take(pnlTarihFilter, "pnlTarihFilter");
    take(cbTarihFilter, "cbTarihFilter");
    take(dtpTarihFilter, "dtpTarihFilter");
    take(StdMenu, "StdMenu");
    WrapButtonBars({NewRec, BitBtn10, BtnKaydet, BitBtn3});
    DBG = DBGGrid ? DBGGrid->View() : nullptr;
    if (RDBD)
        RDBD->setModel(RDBDColumns);
    // A column dragged narrow leaves the layout when it is saved: the grids
    // let columns be dragged that narrow.
    for (QTableView *grid : {DBG, DBD, RDBD})
        if (grid)
            grid->horizontalHeader()->setMinimumSectionSize(4);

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
    // A double click edits (the filter-row window's own rule); Enter on the
    // last column is the window's key.
    disconnect(DBGGrid, &TStdGrid::rowActivated, this, nullptr);
    disconnect(DBGGrid, &TStdGrid::enterOnLastColumn, this, nullptr);
    connect(DBGGrid, &TStdGrid::rowActivated, this, [this] { EditRecClick(); });

    filterrow::ConnectCommands(*this);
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

QString TStdFilterRowWindow::DetailCaption() const
{
    return Core().ExpandedDetailTitle();
}

// ---- Data sets of the descendant ----------------------------------------------------------

void TStdFilterRowWindow::SetDetailDataSet(TDDSet *detail, const QString &detailKey, const QString &masterKey)
{
    m_detailPage.Set(detail, detailKey, masterKey);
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
    if (!m_designColumnsTaken) {
        m_designColumns = DBGColumns->Columns();
        m_designColumnsTaken = true;
    }
    TStdDataWindow::FormCreate();
    const DataWindowState &s = Core().State();
    // Titles until the settings file gives them.
    FormSettings &fs = Core().State().settings;
    fs.listTitle = fs.recordTitle = fs.detailTitle = s.caption;
}

// ---- Show ----------------------------------------------------------------------------------------

void TStdFilterRowWindow::FormShow()
{
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    Core().State().tabFilter.clear();
    if (BtnVazgec)
        BtnVazgec->show();
    AlanlariOku();
    openList();
    // The list's fields are known now (a view's only once it is open).
    if (DBGGrid->FilterRowVisible())
        m_editors.Enable(*DBGGrid, *DBGColumns, List(), m_filters.dateField);
    // Focus by the opening mode.
    const int mode = Core().State().mode;
    if (mode == 0 && EAra && EAra->isVisibleTo(this))
        EAra->setFocus();
    else if (mode == 2 && EAraD)
        EAraD->setFocus();
    Core().State().chosen = false;
    if (m_variant.kind == filterrow::Variant::Dao && SelectRec) {
        SelectRec->setAutoDefault(Core().State().selecting);
        SelectRec->setDefault(Core().State().selecting);
    }
    removeUnusedPages();
    if (RDBD && TSR)
        RDBD->setVisible(m_record.Rows() != nullptr);
    showPageByMode();
    if (mode == 1 && HasRecordPage())
        FocusFirstIn(Panel3);
    ApplyRights();
    setSearchColumn();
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
        m_listWasOpen = true;
    } else {
        m_listWasOpen = false;
        if (m_variant.kind == filterrow::Variant::Ado) {
            if (!ds->eNotClrCT && ds->eFilter != QLatin1String(" 1=1 "))
                ds->CommandText.clear();
        } else if (pnlTarihFilter) {
            // The older window opens on today's rows when its date panel is on.
            const bool on = m_settings.DateFilterOn();
            pnlTarihFilter->setVisible(on);
            if (on) {
                m_filters.dateField = m_settings.DateField();
                QSignalBlocker block(dtpTarihFilter);
                dtpTarihFilter->setDate(zclock::Today());
                cbTarihFilter->setChecked(true);
                dtpTarihFilter->setEnabled(true);
                m_filters.datePanelCondition = dateCondition();
            }
            m_settings.File().Save();
        }
        firstListQuery(ds);
    }
    if (CurrentPage() == RecordPage || Core().State().mode == 1)
        m_record.OpenRows();
    else
        m_record.KeepRowsClosed();
}

// The list query of the show: a lost connection is opened again once; a list
// that cannot be opened offers to repair its table.
void TStdFilterRowWindow::firstListQuery(TDDSet *ds)
{
    auto fail = [ds](const QString &message) {
        const QString question = message + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?");
        if (!AskYesNo(question))
            return;
        try {
            CheckTableStructure(ds);
        } catch (const SqlError &e) {
            ShowError(e.message());
        }
    };
    try {
        FiltreUygula();
    } catch (const SqlError &e) {
        const QString msg = e.message();
        const bool lost = msg.contains(QLatin1String("Bağlantı ")) ||
                          (m_variant.kind == filterrow::Variant::Ado &&
                           msg.toUpper().contains(QLatin1String("CONNECTION")));
        if (!lost) {
            fail(msg);
            return;
        }
        if (FSDM && FSDM->DB)
            FSDM->DB->Close();
        if (m_variant.kind == filterrow::Variant::Ado) {
            SetStatusText(QStringLiteral("Bağlantı Açılıp Kapatıldı"), 0);
            if (Panel1)
                Panel1->setStyleSheet(QStringLiteral("color: #800000;"));
        }
        try {
            m_query.Forget();
            FiltreUygula();
        } catch (const SqlError &again) {
            fail(again.message());
        }
    }
}

void TStdFilterRowWindow::removeUnusedPages()
{
    if (!PC)
        return;
    if (TSD && PC->indexOf(TSD) >= 0 && !DetailDataSet())
        PC->removeTab(PC->indexOf(TSD));
    if (!TSR || PC->indexOf(TSR) < 0 || !Panel3)
        return;
    bool own = false;
    for (QWidget *w : Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == RDBD || w == PAltToplam)
            continue;
        // A generated page lives in the scroll box.
        if (w == SCB && !(SCB->widget() && !SCB->widget()->findChildren<QWidget *>().isEmpty()))
            continue;
        own = true;
        break;
    }
    if (!own)
        PC->removeTab(PC->indexOf(TSR));
}

void TStdFilterRowWindow::showPageByMode()
{
    const int mode = Core().State().mode;
    if (mode == 2 && HasDetailPage()) {
        if (m_variant.kind == filterrow::Variant::Ado)
            BtnDetayClick();
        else
            ShowPage(DetailPage);
        return;
    }
    ShowPage(mode == 1 && HasRecordPage() ? RecordPage : ListPage);
}

void TStdFilterRowWindow::setSearchColumn()
{
    if (!LBul || !BBul)
        return;
    const QList<GridColumn> &columns = DBGColumns->Columns();
    if (columns.isEmpty())
        return;
    LBul->setText(columns.first().field);
    const QString title = columns.first().title.isEmpty() ? columns.first().field : columns.first().title;
    BBul->setText((CoreValues.TranslateTexts ? QStringLiteral("&Find ") : QStringLiteral("&Bul  ")) + title);
    // The search row gives up the edit's width, never the button's caption.
    BBul->setMinimumWidth(BBul->sizeHint().width());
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
    StdMenu->setVisible(!StdMenu->actions().isEmpty());
    const WindowRights &r = Core().State().rights;
    // Without a record page records are changed in the grid, unless the list
    // may not be changed there.
    const bool listLocked = m_settings.ListLocked();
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
    TDDSet *ds = List();
    // What was wrong with the file is told once (it may have been found at creation).
    const FilterRowSettings::Reading file = m_settings.Reload();
    if (!file.problem.isEmpty())
        ShowInfo(file.problem);
    FormSettings &fs = Core().State().settings;
    m_filters.dateFilter = false;
    if (cbTarihFiltreVar)
        cbTarihFiltreVar->hide();

    // The columns the window knows: its design and the fields of its list.
    const bool wasClosed = ds && !ds->Active();
    if (m_variant.kind == filterrow::Variant::Ado || DBGColumns->Columns().isEmpty())
        FilterRowSettings::LearnFields(ds);
    if (DBGColumns->Columns().isEmpty() && ds && ds->FieldCount() > 0) {
        const QList<GridColumn> all = FilterRowSettings::FieldColumns(*ds);
        DBGColumns->SetColumns(all);
        if (m_designColumns.isEmpty())
            m_designColumns = all;
    }
    if (file.status != tnm::TnmFile::Status::Read || m_settings.File().Keys(QStringLiteral("Alanlar")).isEmpty()) {
        firstShow(file, ds, wasClosed);
        return;
    }
    // 2. The date filter of the filter row.
    if (m_variant.dateFilterInRow) {
        m_filters.dateFilter = m_settings.DateFilterOn();
        if (m_filters.dateFilter) {
            m_filters.dateField = m_settings.DateField();
            m_filters.dateHasTime = m_settings.DateFieldHasTime();
            if (cbTarihFiltreVar)
                cbTarihFiltreVar->show();
        }
    }
    // 3. Required fields and columns.
    m_record.SetRequired(m_settings.File().Keys(QStringLiteral("Zorunlu Alanlar")));
    const QList<GridColumn> columns =
        FilterRowSettings::ColumnsFromFile(m_settings.File().Columns(QStringLiteral("Alanlar")), m_designColumns, ds);
    if (columns.isEmpty()) {
        ShowInfo(QStringLiteral("Form ayar dosyasındaki alanların hiçbiri bu listede yok: ") + m_settings.File().Path() +
                 QStringLiteral("\nPencere kendi sütunlarıyla açıldı."));
        DBGColumns->SetColumns(m_designColumns);
    } else {
        DBGColumns->SetColumns(columns);
    }
    for (int i = 0; i < DBGColumns->Columns().size(); ++i)
        if (DBGColumns->Columns().at(i).width > 0)
            DBG->setColumnWidth(i, DBGColumns->Columns().at(i).width);
    // Opened only to learn its fields: closed once the file's columns were
    // matched against them (a window that declares no columns of its own
    // knows the fields from the list alone).
    if (wasClosed && ds && ds->Active() && m_variant.kind == filterrow::Variant::Ado)
        ds->Close();
    // 6. Titles.
    fs.listTitle = m_settings.Title(QStringLiteral("Liste Başlığı"), windowTitle());
    fs.recordTitle = m_settings.Title(QStringLiteral("Kart Başlığı"), windowTitle());
    fs.detailTitle = m_settings.Title(QStringLiteral("Detay Başlığı"), windowTitle());
    // 7. A list that may not be changed in its grid.
    m_settings.WriteListLockDefault();
    // 8., 9. The detail and record-detail grids.
    readDetailColumns();
    readRecordDetailColumns();
    // 10. The tab strip.
    readTabSettings();
    if (m_variant.kind == filterrow::Variant::Dao)
        readDateSettings();
    m_settings.File().Save();
    DBGGrid->SetFilterRowVisible(true);
    if (SBSil)
        SBSil->show();
    setUpFilterRow();
}

// The first show (or a file without its columns): the file takes the grid as
// it is; the filter row comes with the next show.
void TStdFilterRowWindow::firstShow(const FilterRowSettings::Reading &file, TDDSet *ds, bool wasClosed)
{
    if (file.status == tnm::TnmFile::Status::Read && m_settings.FileExisted() && file.problem.isEmpty())
        ShowInfo(QStringLiteral("Form ayar dosyasında \"Alanlar\" bölümü yok: ") + m_settings.File().Path() +
                 QStringLiteral("\nListe sütunları pencerenin kendi tasarımından yeniden yazıldı."));
    if (file.status != tnm::TnmFile::Status::Unreadable)
        m_settings.WriteFirstColumns(*DBGColumns, DBG, m_designColumns, m_designRequired);
    m_record.SetRequired(m_designRequired);
    if (wasClosed && ds && m_variant.kind == filterrow::Variant::Ado)
        ds->Close();
    DBGGrid->SetFilterRowVisible(false);
    if (SBSil)
        SBSil->hide();
    m_settings.SetFileExisted();
}

void TStdFilterRowWindow::readDateSettings()
{
    if (!pnlTarihFilter)
        return;
    const bool on = m_settings.DateFilterOn();
    m_filters.dateFilter = on;
    pnlTarihFilter->setVisible(on && CurrentPage() == ListPage);
    m_filters.dateField = on ? m_settings.DateField() : QString();
}

void TStdFilterRowWindow::readDetailColumns()
{
    TDDSet *detail = DetailDataSet();
    if (!detail) {
        if (BtnDetay)
            BtnDetay->setEnabled(false);
        return;
    }
    const bool locked = m_settings.DetailLocked();
    m_settings.ReadGridColumns(QStringLiteral("Detay Alanlar"), *DBDColumns, DBD, detail);
    for (int i = 0; i < DBDColumns->Columns().size(); ++i)
        if (DBDColumns->Columns().at(i).width > 0)
            DBD->setColumnWidth(i, DBDColumns->Columns().at(i).width);
    DBD->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
}

void TStdFilterRowWindow::readRecordDetailColumns()
{
    if (!m_record.Rows() || !RDBD)
        return;
    const QString section = QStringLiteral("Record Form Detay Alanlar");
    m_settings.ReadGridColumns(section, *RDBDColumns, RDBD, m_record.Rows());
    tnm::TnmFile &file = m_settings.File();
    const QStringList keys = file.Keys(section);
    const QString params = QStringLiteral("Record Form Detay Parametreleri");
    m_editButtonColumn = file.ValueWritten(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0)).toUpper();
    m_autoOpenColumn = file.ValueWritten(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1)).toUpper();
    file.SetValue(params, QStringLiteral("Edit Buton Kolonu"), m_editButtonColumn);
    file.SetValue(params, QStringLiteral("Otomatik Acilacak Kolon"), m_autoOpenColumn);
}

void TStdFilterRowWindow::readTabSettings()
{
    const std::optional<QStringList> captions = m_settings.ReadTabs(Core().State().settings);
    if (!captions)
        return;   // the tab statement failed: the strip stays as it is
    BuildTabs(*captions);
    if (TabG && !captions->isEmpty())
        TabG->setFixedHeight(qMax(24, TabG->sizeHint().height()));
}

// ---- The filter row ------------------------------------------------------------------------------------

void TStdFilterRowWindow::setUpFilterRow()
{
    // In list mode the date filter opens on today's rows.
    m_editors.SetUp(*DBGGrid, *DBGColumns, List(), m_filters.dateField,
                    m_filters.dateFilter && Core().State().mode == 0,
                    cbTarihFiltreVar ? cbTarihFiltreVar->isChecked() : true, this, [this] { dtpEFiltreCloseUp(); });
}

QString TStdFilterRowWindow::dateCondition() const
{
    if (!pnlTarihFilter || pnlTarihFilter->isHidden() || !cbTarihFilter->isChecked() || m_filters.dateField.isEmpty())
        return QString();
    // The whole day, also for a field that holds a time of day.
    return FilterRowQuery::DayCondition(m_filters.dateField, dtpTarihFilter->date());
}

// ---- The list query -----------------------------------------------------------------------------------------

void TStdFilterRowWindow::FiltreUygula()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    if (m_variant.postsBeforeQuery && Core().State().mode == 0 && IsEditing(ds) && ds->Modified()) {
        try {
            ds->Post();
        } catch (const SqlError &e) {
            throw SqlError(QStringLiteral("Kayıt yapılamadı : ") + e.message());
        }
    }
    const FilterRowQuery::Outcome out =
        m_query.Run(*ds, *DBGGrid, *DBGColumns, m_filters, Core().State().tabFilter, m_settings.ListLimit());
    if (out.unchanged)
        return;
    if (!out.opened) {
        if (out.typedSql) {
            // The extra filter goes; the list comes back without it.
            m_filters.extraFilter.clear();
            if (EkFilitre) {
                EkFilitre->clear();
                EkFilitre->hide();
            }
            ShowInfo(QStringLiteral("Ek filtre uygulanamadı, kaldırıldı: ") + out.error);
            FiltreUygula();
            return;
        }
        throw SqlError(out.error);
    }
    RecordNoShow();
}

void TStdFilterRowWindow::FilterStripChanged()
{
    runListQuery(true);
}

void TStdFilterRowWindow::runListQuery(bool showErrors)
{
    try {
        FiltreUygula();
    } catch (const SqlError &e) {
        if (showErrors)
            ShowRefusal(e.message());
    }
}

QString TStdFilterRowWindow::CountText() const
{
    return LCount ? LCount->text() : QString();
}

void TStdFilterRowWindow::RecordNoShow()
{
    if (!LCount)
        return;
    TDDSet *ds = List();
    if (!ds || !ds->Active()) {
        LCount->clear();
        return;
    }
    const qint64 n = FilterRowQuery::RecordCount(*ds, m_variant.countFromDatabase);
    LCount->setText(filterrow::RecordCountText(n, ds->eTop, CoreValues.TranslateTexts));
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
        pnlTarihFilter->setVisible(m_filters.dateFilter && page == ListPage);
    UpdateButtons();
}

void TStdFilterRowWindow::updateBalance()
{
    if (!DBakiye)
        return;
    if (const std::optional<QString> text = m_detailPage.BalanceText())
        DBakiye->setText(*text);
}

void TStdFilterRowWindow::AfterScroll()
{
    if (CurrentPage() == DetailPage && DetailDataSet()) {
        m_detailPage.Reopen(List());
        updateBalance();
        UpdateTitle(DetailCaption());
    }
}

void TStdFilterRowWindow::RecordShow()
{
    RecordNoShow();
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

void TStdFilterRowWindow::ZorunluAlanKontrol()
{
    m_record.CheckRequired(List(), isVisible());
}

void TStdFilterRowWindow::NewRecClick()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    try {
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
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
        return;
    }
    RecordShow();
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
    if (m_variant.kind == filterrow::Variant::Ado && (!EditRec->isEnabled() || ds->IsEmpty()))
        return;
    try {
        if (!Core().State().readOnly && !ds->IsEmpty() && !IsEditing(ds))
            ds->Edit();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
        return;
    }
    RecordShow();
}

void TStdFilterRowWindow::KayitSil()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    if (m_variant.kind == filterrow::Variant::Ado && (CurrentPage() != ListPage || Core().State().readOnly))
        return;
    try {
        Core().Delete(DBGGrid->SelectedRows());
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    RecordNoShow();
}

void TStdFilterRowWindow::CloneRecClick()
{
    try {
        if (Core().Clone())
            RecordShow();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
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
    if (edit && DBGGrid->isAncestorOf(edit) && !edit->text().isEmpty()) {
        runListQuery(true);
        return;
    }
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
        try {
            ds->Edit();
        } catch (const SqlError &e) {
            ShowRefusal(e.message());
            return;
        }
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
    if (m_variant.kind == filterrow::Variant::Dao && IsEditing(ds) && ds->Modified()) {
        try {
            ds->Post();
        } catch (const SqlError &e) {
            ShowInfo(e.message() + QStringLiteral(" : Form Kapanacaktır !"));
        }
    }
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

void TStdFilterRowWindow::SatirSil()
{
    m_record.DeleteRow();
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

void TStdFilterRowWindow::BitBtn6Click()
{
    m_detailPage.CopyRow();
}

void TStdFilterRowWindow::DBDExit()
{
    m_detailPage.Leave();
}

void TStdFilterRowWindow::BitBtn7Click()
{
    m_outputs.PrintDetailRecord();
}

void TStdFilterRowWindow::BitBtn8Click()
{
    m_outputs.PrintDetailList();
}

// ---- Printing ------------------------------------------------------------------------------------------------------------

QString TStdFilterRowWindow::ChooseRecordReport()
{
    return m_settings.ChooseRecordReport(objectName(), ChooseReportForm);
}

void TStdFilterRowWindow::PrintRecClick()
{
    m_outputs.PrintRecord();
}

void TStdFilterRowWindow::ReportClick()
{
    m_outputs.PrintList();
}

void TStdFilterRowWindow::ListektsnOtomaikDizaynEt1Click()
{
    m_outputs.DesignListTemplate();
}

QString TStdFilterRowWindow::ExportList(const QString &extension)
{
    return m_outputs.Export(extension);
}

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

void TStdFilterRowWindow::KaytTarihesiLog1Click()
{
    AKayitGecmisiExecute();
}

void TStdFilterRowWindow::YetkiTanmlar1Click()
{
    AYetkilerExecute();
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
    if (ReadParam(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"), QStringLiteral("0")) ==
            QLatin1String("1") &&
        !AskSystemPassword())
        return;
    if (!filterrow::SaveGridLayout(*this, m_settings, m_designColumns))
        return;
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
    if (!Panel3 || !Panel3->layout())
        return;
    auto *scroll = new QScrollArea(Panel3);
    scroll->setObjectName(page->objectName().isEmpty() ? QStringLiteral("RecordPageScroll")
                                                       : page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    Panel3->layout()->addWidget(scroll);
}

// ---- The generated record page -----------------------------------------------------------------------------------

void TStdFilterRowWindow::RFOlustur()
{
    if (!m_variant.generatedRecordPage || !Panel3 || !SCB)
        return;
    for (QWidget *w : Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != RDBD && w != PAltToplam && w != SCB)
            return;   // a page of the descendant's own
    TDDSet *ds = List();
    if (!ds)
        return;
    const bool wasClosed = !ds->Active();
    FilterRowSettings::LearnFields(ds);
    if (ds->FieldCount() < recordpage::kMinimumFields) {
        if (PC && TSR && PC->indexOf(TSR) >= 0)
            PC->removeTab(PC->indexOf(TSR));
        if (wasClosed)
            ds->Close();
        return;
    }
    SCB->setWidget(filterrow::BuildRecordPage(*ds, m_designColumns, m_fieldTags));
    SCB->show();
    if (wasClosed)
        ds->Close();
    if (PC && TSR && PC->indexOf(TSR) < 0)
        PC->insertTab(RecordPage, TSR, QStringLiteral("Kayit"));
    RebindRecordControls();
    update();
}

// ---- Filters, sorting and search -------------------------------------------------------------------------------------

void TStdFilterRowWindow::btnFilitreleClick()
{
    runListQuery(true);
}

void TStdFilterRowWindow::SBSilClick()
{
    for (int i = 0; i < DBGColumns->columnCount(); ++i)
        DBGGrid->SetFilterText(i, QString());
    if (m_variant.clearingRequeries)
        runListQuery(true);
}

void TStdFilterRowWindow::SortChanged(int column, Qt::SortOrder)
{
    DBGTitleClick(column);
}

void TStdFilterRowWindow::DBGTitleClick(int column)
{
    QHeaderView *header = DBG->horizontalHeader();
    const int f = DBGColumns->FieldOf(column);
    if (f < 0 || column < 0) {
        // Not a field of the list: the order stays as it is.
        const int marked = m_filters.sortField.isEmpty() ? -1 : [this] {
            for (int i = 0; i < DBGColumns->columnCount(); ++i)
                if (DBGColumns->Columns().at(i).field.compare(m_filters.sortField, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }();
        header->setSortIndicator(marked, Qt::AscendingOrder);
        return;
    }
    const QString field = List()->FieldName(f);
    if (m_filters.sortField.compare(field, Qt::CaseInsensitive) == 0) {
        m_filters.sortField.clear();
        header->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        m_filters.sortField = field;
        header->setSortIndicator(column, Qt::AscendingOrder);
    }
    runListQuery(true);
}

void TStdFilterRowWindow::SBEkFilitreClick()
{
    if (!m_variant.extraFilter)
        return;
    // Typed SQL: behind its password, and it only reads.
    if (!AskOperationPassword(QStringLiteral("Ek Filitre Şifresi")))
        return;
    if (EkFilitre)
        EkFilitre->setVisible(!EkFilitre->text().isEmpty());
    QString text = m_filters.extraFilter;
    if (!CurrentPrompter()->inputText(QStringLiteral("Ek Filitreyi Giriniz"), QStringLiteral("Ek Filitre"), text))
        return;
    if (text == m_filters.extraFilter)
        return;
    m_filters.extraFilter = text.trimmed();
    if (EkFilitre) {
        EkFilitre->setText(m_filters.extraFilter);
        EkFilitre->setVisible(!m_filters.extraFilter.isEmpty());
    }
    runListQuery(true);
}

void TStdFilterRowWindow::cbTarihFiltreVarClick()
{
    if (cbTarihFiltreVar && m_editors.Switch(*DBGGrid, m_filters.dateField, cbTarihFiltreVar->isChecked()))
        runListQuery(true);
}

void TStdFilterRowWindow::dtpEFiltreCloseUp()
{
    if (!m_editors.DatePicker())
        return;
    if (!cbTarihFiltreVar || cbTarihFiltreVar->isChecked())
        m_editors.TakePickedDate(*DBGGrid, m_filters.dateField);
    runListQuery(true);
}

void TStdFilterRowWindow::cbTarihFilterClick()
{
    if (!cbTarihFilter || !dtpTarihFilter)
        return;
    dtpTarihFilter->setEnabled(cbTarihFilter->isChecked());
    m_filters.datePanelCondition = dateCondition();
    if (DBGColumns->columnCount() > 1)
        runListQuery(false);
}

void TStdFilterRowWindow::Bul()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || !LBul || DBGColumns->columnCount() == 0)
        return;
    filterrow::FindInList(*ds, *DBGColumns, *DBG, EAra->text());
}

void TStdFilterRowWindow::BBulClick()
{
    if (!EAra)
        return;
    EAra->setFocus();
    if (!EAra->text().isEmpty())
        Bul();
}

void TStdFilterRowWindow::EAraChange()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || !isVisible())
        return;
    if (!filterrow::SearchesAsTyped(*ds, Core().State().selecting))
        return;   // a long list waits for Enter or "&Bul"
    if (!EAra->text().isEmpty()) {
        Bul();
        return;
    }
    if (DBG->selectionModel())
        DBG->selectionModel()->clearSelection();
    ds->First();
}

void TStdFilterRowWindow::HepsiniSe1Click()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    filterrow::SelectToEnd(*ds, *DBGColumns, *DBG);
}

// ---- Keys ---------------------------------------------------------------------------------------------------------------

bool TStdFilterRowWindow::FormKeyDown(QKeyEvent *event)
{
    QWidget *focused = m_keyTarget && isAncestorOf(m_keyTarget) ? m_keyTarget.data() : focusWidget();
    return m_keys.Handle(event, focused, m_editors.DatePicker());
}

bool TStdFilterRowWindow::eventFilter(QObject *watched, QEvent *event)
{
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
    if (m_editors.DatePicker() && watched->objectName().compare(m_filters.dateField, Qt::CaseInsensitive) == 0 &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_editors.Place(*DBGGrid, m_filters.dateField);
    return TStdDataWindow::eventFilter(watched, event);
}

// ---- Close -----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::FormClose()
{
    TDDSet *ds = List();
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
    try {
        if (ds && !m_listWasOpen)
            ds->Close();
        SetStatusText(QString(), 0);
        if (TDDSet *detail = DetailDataSet()) {
            if (IsEditing(detail))
                detail->Cancel();
            detail->Close();
        }
        m_record.CancelRows();
    } catch (const SqlError &e) {
        ShowInfo(e.message() + QStringLiteral(" : Table Kapatılamıyor"));
    }
    Core().State().selecting = false;
    if (CoreValues.TabbedWindows && FormTabs()) {
        const bool hadTab = HasFormTab(objectName());
        RemoveFormTab(objectName());
        if (hadTab && !isModal()) {
            setAttribute(Qt::WA_DeleteOnClose);
            MarkFormClosed(this);
        }
    }
}

#include "ui/pos/TFMain.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/AccountPosting.h"
#include "ui/pos/BillPanel.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "pos/CallerId.h"
#include "core/base/Check.h"
#include "pos/DepartmentSession.h"
#include "pos/DiscountRules.h"
#include "reports/EmptyBills.h"
#include "ui/forms/EnterKey.h"
#include "ui/forms/FlowLayout.h"
#include "ui/pos/FrontOfficeMenus.h"
#include "ui/pos/MainButtonTable.h"
#include "ui/pos/MainHooks.h"
#include "ui/pos/MainLayout.h"
#include "ui/pos/MainMenuTable.h"
#include "ui/pos/MainStartSteps.h"
#include "core/session/Messages.h"
#include "pos/OrderEntry.h"
#include "core/session/SchemaRepair.h"
#include "ui/pos/SessionView.h"
#include "ui/pos/TableBillActions.h"
#include "ui/pos/TableMapPanel.h"
#include "core/session/TDDSet.h"
#include "ui/pos/TFAListe.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMainWidgets.h"
#include "core/session/TFSDM.h"
#include "ui/pos/UserReportMenu.h"

#include "ui_TFMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QPointer>
#include <QToolButton>
#include <utility>

std::function<bool(TFDM &fdm, QWidget *parent)> TerminalLoginHook;
std::function<void(const QString &reportFile)> RunUserReportHook;
std::function<void(QWidget *parent)> OpenReportDesignerHook;
std::function<void()> TerminateApplicationHook;
QPointer<TFMain> FMain;

namespace {

bool On(const QString &value)
{
    return value == QLatin1String("1");
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------------------

TFMain::TFMain(QWidget *parent, Build build)
    : TMainFrame(parent), m_ui(std::make_unique<Ui::TFMain>()), m_fdm(FDM)
{
    setWindowTitle(ApplicationTitle());
    // The parts in the order they are built; each needs those before it. A
    // step answers true when it is done; the cell steps make a row of cells
    // each time and stay until their grid has every row (of the size the
    // settings give, so that the show does not make them again).
    const auto once = [](auto step) {
        return [step] {
            step();
            return true;
        };
    };
    m_buildSteps = {once([this] { buildForm(); }), once([this] { buildDataSets(); }),
                    once([this] { buildBillPanel(); })};
    m_buildSteps.push_back([this] { return !DCMenu->MakeCellRows(1); });
    m_buildSteps.push_back(once([this] { buildProductButtons(); }));
    m_buildSteps.push_back([this] { return !DBCUGrup->MakeCellRows(1); });
    m_buildSteps.push_back(once([this] { buildGroupButtons(); }));
    m_buildSteps.push_back(once([this] { buildPanels(); }));
    m_buildSteps.push_back(once([this] { buildWiring(); }));
    if (build == Build::Whole)
        while (BuildStep()) {
        }
}

bool TFMain::BuildStep()
{
    if (m_stepsDone >= int(m_buildSteps.size()))
        return false;
    if (m_buildSteps.at(m_stepsDone)())
        ++m_stepsDone;
    return true;
}

int TFMain::BuildStepsLeft() const
{
    return int(m_buildSteps.size()) - m_stepsDone;
}

// The form: the content is in the frame and has its style sheet before its
// controls are made, so that each control takes the sheet once when it is
// first shown (a sheet set on a filled content, or a filled content put into
// the frame, restyles every control at once).
void TFMain::buildForm()
{
    auto *content = new QWidget;
    SetContent(content);
    content->setStyleSheet(mainlayout::StyleSheet());
    m_ui->setupUi(content);
    bindComponents();
    setMenuBar(MM);
    // The button grids take the size of the settings now (read quietly: the
    // show reads them again and reports a value that is not a number), so
    // their cells are made once, row by row, by the build's steps.
    const mainlayout::GridSizes sizes = mainlayout::ReadGridSizes();
    DCMenu->SetGrid(sizes.productColumns, sizes.productRows);
    DBCUGrup->SetGrid(sizes.groupColumns, sizes.groupRows);
    // The bill buttons stand in one row where the bill half is wide enough
    // for their captions.
    WrapBar(Panel8, true);
}

// The window's data sets, the department session and the order entry.
void TFMain::buildDataSets()
{
    auto make = [this](const QString &name) {
        auto *ds = new TDDSet(FSDM->DB, this);
        ds->setObjectName(name);
        return ds;
    };
    tMust = make(QStringLiteral("tMust"));
    tMust->eTableName = QStringLiteral("MUSTERI");
    tMust->eOrder = QStringLiteral("UNVAN");
    tFolyo = make(QStringLiteral("tFolyo"));
    tFolyo->eTableName = QStringLiteral("CIN");
    tFolyo->CommandText = QStringLiteral(
        "SELECT  ODANO+' '+MADI1 AS ODAAD,MADI1,ODANO,KNO,CITARIHI,COUTTARIHI,MADI2,FOLYOIND FROM [CIN] WHERE ODANO NOT "
        "LIKE 'G%'  AND (KONAKLAMA='SOLD' OR KONAKLAMA='COMP' ) ORDER BY ODANO");
    tFolyo->eNotClrCT = true;
    if (FDM) {
        // The group buttons show the session's product groups.
        Session = new DepartmentSession(FDM, this);
        Entry = new OrderEntry(FDM, Session, this);
        makePrinting();
        tUGrup = Session->tUGrup;
        tUGrup->setObjectName(QStringLiteral("tUGrup"));
    } else {
        tUGrup = make(QStringLiteral("tUGrup"));
        tUGrup->CommandText = QStringLiteral("SELECT  * FROM [URUNGRUP]");
        tUGrup->eNotClrCT = true;
    }
    qKDV = make(QStringLiteral("qKDV"));
    tMustIsl = make(QStringLiteral("tMustIsl"));
    tMustIsl->eTableName = QStringLiteral("MUSTISL");
    tMustIsl->eFilter = QStringLiteral("1=0");
    tSipAd = new QTimer(this);
    tSipAd->setObjectName(QStringLiteral("tSipAd"));
    tSipAd->setInterval(5000);
}

// The bill grid with the data-aware controls.
void TFMain::buildBillPanel()
{
    m_billPanel = new BillPanel(RDBD, DBGM, FDM ? FDM->tAdisyon : nullptr, FDM ? FDM->tAdsSatir : nullptr, this);
    RDBDColumns = m_billPanel->Columns();
    if (FDM)
        m_billPanel->BindControls(Content(), {{QStringLiteral("tFolyo"), tFolyo},
                                              {QStringLiteral("tMust"), tMust},
                                              {QStringLiteral("tLUrun"), FDM->tLUrun}});
}

void TFMain::buildProductButtons()
{
    DCMenu->MakeCellRows(DCMenu->Rows());
    if (FDM)
        DCMenu->SetDataSet(FDM->tMenu, {QStringLiteral("ADI"), QStringLiteral("KALAN"), QStringLiteral("FIYAT"),
                                        QStringLiteral("ADI5")});
}

void TFMain::buildGroupButtons()
{
    DBCUGrup->MakeCellRows(DBCUGrup->Rows());
    DBCUGrup->SetDataSet(tUGrup, {QStringLiteral("ADI"), QString(), QString(), QString()});
}

// The table map, the view of the session and the user report menu; the
// person tabs and the pictures.
void TFMain::buildPanels()
{
    m_tableMap = new TableMapPanel(RMasa, MasaMenu, Session, this);
    m_sessionView = new SessionView(Session, m_fdm,
                                    {DepartTab, LDept, MR, CBDetay, HTab, RGarson, BtnSiparis, BtnAdisyon, Btnfatura, SBVazgec},
                                    this);
    m_reportMenu = new UserReportMenu(RaporDesign, this, this);

    // Person tabs and pictures.
    for (const char *t : {"0", "1", "2"})
        HTab->addTab(QLatin1String(t));
    CHBol->setCurrentText(QStringLiteral("0"));
    BtnKisi->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    PocketPic->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(18, 18));
    PocketPic->setVisible(false);
    PBarkod->setVisible(false);
    PUrunKodu->setVisible(false);
    PKisi->setVisible(false);
    // The page tabs are hidden until the settings say otherwise.
    MR->tabBar()->hide();
    PCEnt->tabBar()->hide();
    RGarson->setIconSize(QSize(48, 48));
}

// The handlers, then the hooks up into this window: from here on the rules
// and the other windows reach it.
void TFMain::buildWiring()
{
    connectHandlers();
    mainhooks::Install(*this);
    if (!MenuItemsHook)
        MenuItemsHook = mainlayout::MainMenuItems;
    qApp->installEventFilter(this);
    if (!FMain)
        FMain = this;
}

void TFMain::makePrinting()
{
    m_printing.reset();
    if (FDM && FDM->ModuleConnection())
        m_printing = std::make_unique<TBillPrinting>(*FDM, *m_billOutputs);
}

void TFMain::UseBillOutputs(TBillOutputs *outputs)
{
    m_billOutputs = outputs ? outputs : &m_builtInOutputs;
    if (m_printing)
        makePrinting();
}

TFDM *TFMain::BillModule() const
{
    return m_fdm;
}

TTillSession &TFMain::Till() const
{
    return m_fdm ? m_fdm->Till() : m_ownTill;
}

TTillSettings &TFMain::TillSettings() const
{
    return m_fdm ? m_fdm->Settings() : m_ownSettings;
}

TFMain::~TFMain()
{
    qApp->removeEventFilter(this);
    // The rules and the other windows no longer reach this window.
    mainhooks::Remove(*this);
    if (FDM) {
        disconnect(FDM->tAdisyon, nullptr, this, nullptr);
        disconnect(FDM->tAdsSatir, nullptr, this, nullptr);
    }
    // The order entry refers to the session: it goes first, then the session
    // (and with it the product groups the group buttons show).
    delete Entry;
    Entry = nullptr;
    delete Session;
    Session = nullptr;
    tUGrup = nullptr;
}

void TFMain::bindComponents()
{
    Ui::TFMain &u = *m_ui;
    MM = u.MM;
    DBGM = u.DBGM;
    MasaMenu = u.MasaMenu;
    RaporDesign = u.RaporDesign;
    Panel1 = u.Panel1;
    Panel2 = u.Panel2;
    Panel3 = u.Panel3;
    Panel4 = u.Panel4;
    Panel5 = u.Panel5;
    Panel6 = u.Panel6;
    Panel7 = u.Panel7;
    Panel8 = u.Panel8;
    Panel12 = u.Panel12;
    PBarkod = u.PBarkod;
    PUrunKodu = u.PUrunKodu;
    PKisi = u.PKisi;
    DBText1 = u.DBText1;
    DBText8 = u.DBText8;
    DBText7 = u.DBText7;
    DBText16 = u.DBText16;
    PocketPic = u.PocketPic;
    LSaat = u.LSaat;
    LDept = u.LDept;
    BBul = u.BBul;
    SpeedButton4 = u.SpeedButton4;
    BtnKisi = u.BtnKisi;
    cbuRUN = u.cbuRUN;
    CBDetay = u.CBDetay;
    DBC = u.DBC;
    DBComboBox3 = u.DBComboBox3;
    DBCFKISINO = u.DBCFKISINO;
    DBLMF = u.DBLMF;
    DBLM = u.DBLM;
    DBCInd = u.DBCInd;
    DBCServis = u.DBCServis;
    CHBol = u.CHBol;
    UADI = u.UADI;
    PCEnt = u.PCEnt;
    MR = u.MR;
    TSOtel = u.TSOtel;
    TSRestoran = u.TSRestoran;
    TabSheet1 = u.TabSheet1;
    TabSheet2 = u.TabSheet2;
    TabSheet3 = u.TabSheet3;
    BtnOdaNo = u.BtnOdaNo;
    BtnKartOku = u.BtnKartOku;
    EServisT = u.EServisT;
    EIndToplam = u.EIndToplam;
    EIndTutar = u.EIndTutar;
    EToplam = u.EToplam;
    RDBD = u.RDBD;
    BtnSil = u.BtnSil;
    BtnAzalt = u.BtnAzalt;
    BtnArtir = u.BtnArtir;
    BtnIkram = u.BtnIkram;
    BtnIade = u.BtnIade;
    BtnEk = u.BtnEk;
    BtnAktar = u.BtnAktar;
    DBEdit1 = u.DBEdit1;
    BtnAdisyon = u.BtnAdisyon;
    BtnSiparis = u.BtnSiparis;
    BtnOdemeAl = u.BtnOdemeAl;
    Btnfatura = u.Btnfatura;
    SBVazgec = u.SBVazgec;
    EBarkod = u.EBarkod;
    UKODU = u.UKODU;
    UADET = u.UADET;
    TAdet = u.TAdet;
    UEkle = u.UEkle;
    SBEkle = u.SBEkle;
    HTab = u.HTab;
    DepartTab = u.DepartTab;
    RMasa = u.RMasa;
    RGarson = u.RGarson;
    DCMenu = u.DCMenu;
    DBCUGrup = u.DBCUGrup;
    GBUrun = u.GBUrun;
}

QAction *TFMain::MenuAction(const QString &name) const
{
    return Content() ? Content()->findChild<QAction *>(name) : nullptr;
}

// ---- The wiring --------------------------------------------------------------------------------------

// The order entry's fields and signals: the person box, the quantity box, the
// barcode box, the product and group buttons, and the writes of the code
// panel and the grid.
void TFMain::connectOrderEntry()
{
    // New lines and the person button take the person of the box.
    connect(CHBol, &QComboBox::currentTextChanged, this, [this](const QString &t) { Entry->PersonText = t; });
    Entry->PersonText = CHBol->currentText();
    m_billPanel->RouteLineEdits(
        [this](const QString &field, const QVariant &value) {
            return RunReportedOr(lcPosWindows, false, [&] { return Entry->WriteLineField(field, value); });
        });
    connect(TAdet, &QLineEdit::textEdited, Entry, &OrderEntry::SetQuantityText);
    connect(Entry, &OrderEntry::QuantityTextChanged, this, [this](const QString &t) {
        if (TAdet->text() != t)
            TAdet->setText(t);
    });
    connect(Entry, &OrderEntry::BarcodeTaken, EBarkod, &QLineEdit::clear);
    connect(Entry, &OrderEntry::BarcodeNotFound, EBarkod, &QLineEdit::selectAll);
    connect(DCMenu, &TButtonGrid::RecordClicked, this, &TFMain::ProductClicked);
    connect(DBCUGrup, &TButtonGrid::RecordClicked, this, &TFMain::GroupClicked);
}

void TFMain::showPlacementMode(bool on)
{
    if (QAction *enter = MenuAction(QStringLiteral("MasayTut1")))
        enter->setEnabled(!on);
    if (QAction *leave = MenuAction(QStringLiteral("MasayBrak1")))
        leave->setEnabled(on);
}

// What the department session decides, shown (the session view shows the
// rest); the product menu's switches and the table map's and waiter list's
// touches go to it.
void TFMain::connectSession()
{
    connect(Session, &DepartmentSession::ModeChanged, this, &TFMain::ApplyModeButtons);
    connect(Session, &DepartmentSession::DepartmentLayoutChanged, this, &TFMain::ApplyDepartmentLayout);
    connect(Session, &DepartmentSession::TableMapRebuilt, this, &TFMain::DrawTableMap);
    connect(Session, &DepartmentSession::TilesChanged, this, &TFMain::DrawTiles);
    connect(Session, &DepartmentSession::PlacementModeChanged, this, [this](bool on) {
        TableMoveMode = on;
        m_tableMap->ShowPlacementMode(on);
        showPlacementMode(on);
    });
    showPlacementMode(Session->TableMoveMode);
    // The switches of the product menu are the session's.
    connect(cbuRUN, &QAbstractButton::clicked, this, [this](bool on) {
        if (Session->ActiveChecked == on)
            LoadMenuProducts();
        else
            Session->SetActiveChecked(on);
    });
    connect(CBDetay, &QAbstractButton::clicked, this, [this](bool on) {
        if (Session->SummaryChecked == on)
            LoadMenuProducts();
        else
            Session->SetSummaryChecked(on);
    });
    connect(m_tableMap, &TableMapPanel::TileTouched, this, &TFMain::TableClicked);
    connect(m_tableMap, &TableMapPanel::TileDoubleTouched, this, &TFMain::RMasaDblClick);
    connect(m_tableMap, &TableMapPanel::ChosenIndexFound, this, [this](int index) { SelectedTableIndex = index; });
    connect(m_tableMap, &TableMapPanel::DragTaken, this, [this](const QString &table) { SelectedTableNo = table; });
    connect(RGarson, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { WaiterClicked(RGarson->row(item)); });
}

void TFMain::connectHandlers()
{
    mainmenu::ConnectMenus(*this, {MM, DBGM, MasaMenu}, RaporDesign);
    mainbuttons::Connect(*this);
    if (Entry)
        connectOrderEntry();
    if (Session)
        connectSession();
    // The workstation's caller-ID source (Caller ID/"Kaynak"): every call goes
    // into the call log from now on, whatever window is open.
    // The hub outlives the window: a call after the window is gone is logged
    // without a waiter.
    callerid::TCallerIdHub::instance().waiter = [self = QPointer<TFMain>(this)] {
        return self ? self->Till().WaiterCode : QString();
    };
    QString callerIdError;
    if (!callerid::TCallerIdHub::instance().startFromSettings(&callerIdError))
        ShowError(callerIdError);
    // The handheld-order timer prints what the handhelds ordered.
    connect(tSipAd, &QTimer::timeout, this,
            [this] { HandheldTimerTick(tSipAd, LSaat, mainhooks::FrontOffice(*this)); });
    if (FDM) {
        // "Bul" is enabled exactly while a bill is open.
        auto follow = [this] { BtnKartOku->setEnabled(FDM->tAdisyon->Active()); };
        connect(FDM->tAdisyon, &TDDSet::stateChanged, this, follow);
        follow();
    }
    // A person tab puts its number into the person box.
    connect(HTab, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            CHBol->setCurrentText(HTab->tabText(i));
    });
    connect(DepartTab, &QTabBar::tabBarClicked, this, [this](int index) {
        // A touch on the tab already shown changes nothing (currentChanged
        // follows a touch on another one), unless the tab is not the
        // department in force.
        if (index >= 0 && index == DepartTab->currentIndex() &&
            DepartmentSession::CaptionCode(DepartTab->tabText(index)) != Till().DepartmentCode)
            DepartTabChange(index);
    });
    connect(DepartTab, &QTabBar::currentChanged, this, &TFMain::DepartTabChange);
    connect(MR, &QTabWidget::currentChanged, this, &TFMain::MRChange);
}

// ---- Texts -------------------------------------------------------------------------------------------

QString TFMain::NotReadyText()
{
    return QStringLiteral("Bu işlem bu programa bağlı değil.");
}

QString TFMain::NotReadyText(const QString &window)
{
    return window + QStringLiteral(" bu programa bağlı değil.");
}

QString TFMain::SelectTableText()
{
    return QStringLiteral("Lütfen Önce Masayı Seçiniz");
}

QString TFMain::NoActionText()
{
    return QStringLiteral("\"Adisyon Böl\" menüsünün bir işlevi yoktur: adisyon, \"Fatura Bilgisi\" penceresindeki "
                          "\"Adisyonu Bölerek  Yazdir\" ile bölünür.");
}

QString TFMain::CloseQuestionText()
{
    return QStringLiteral("Programı Kapatmak İstediğinize Emin misiniz ?");
}

QString TFMain::TerminateText()
{
    return QStringLiteral("Program Kapanacaktır.");
}

void TFMain::NotReady(const QString &window)
{
    ShowInfo(NotReadyText(window));
}

QString TFMain::NoBillText() const
{
    return Till().TableServiceMode ? SelectTableText() : QStringLiteral("Açık Adisyon Yok.");
}

QString TFMain::ChooseLineText()
{
    return QStringLiteral("Lütfen Önce Bir Satır Seçiniz");
}

QString TFMain::PersonWrittenText(const QString &product, int person)
{
    return product + QStringLiteral(" Satırı ") + QString::number(person) + QStringLiteral(" Nolu Kişinin Hesabına Yazıldı.");
}


// ---- Steps the tables and the hooks call ---------------------------------------------------------

bool TFMain::BillOpen()
{
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

void TFMain::withBill(const std::function<void()> &action)
{
    if (!BillOpen()) {
        ShowInfo(NoBillText());
        return;
    }
    action();
}

void TFMain::reloadLookups()
{
    FDM->RefreshLookups();
    LoadDepartmentTabs();
    RefreshTableMap();
}

void TFMain::chooseAndRunReport()
{
    m_reportMenu->ChooseAndRun();
}

void TFMain::openBillList()
{
    if (BillOpen()) {
        BtnSiparisClick();
        FDM->CloseBillDataSets();
    }
    TFAListe list(this);
    list.SetBillModule(m_fdm);
    const bool chosen = list.exec() == QDialog::Accepted && BillOpen();
    for (QWidget *b : {static_cast<QWidget *>(BtnSiparis), static_cast<QWidget *>(BtnAdisyon),
                       static_cast<QWidget *>(Btnfatura)})
        b->setVisible(true);
    if (chosen) {
        ShowWorkPage();
        SBEkleClick();
    } else {
        RefreshTableMap();
    }
}

bool TFMain::openChosenTable(const QString &refusal)
{
    if (!Session || !FDM)
        return false;
    const int index = m_tableMap->ChosenIndex();
    const QVector<TableTile> &tiles = Session->Tiles();
    if (index < 0 || index >= tiles.size() || !FDM->OpenTableBill(tiles.at(index).tableNo)) {
        ShowError(refusal);
        return false;
    }
    TableClicked(index);
    return BillOpen();
}

// After a table with a bill was chosen the code panel waits with a new line;
// without the panel no empty line is started (nothing could fill it).
void TFMain::codeEntryStep()
{
    if (!PUrunKodu->isVisible())
        return;
    // What was typed for the previous bill does not go into this one.
    m_billPanel->LineBinding()->Discard();
    SBEkleClick();
}

bool TFMain::sessionSignIn()
{
    if (m_terminated)
        return false;
    const bool ok = signIn();
    // The login window asked before the program ends.
    if (!ok)
        terminate();
    return ok;
}

void TFMain::openIntegrationSets()
{
    QString err;
    if (TillSettings().IntegrationMode == QLatin1String("0")) {
        tFolyo->Close();
        if (!tFolyo->Open(&err))
            HandleError(err);
    } else if (TillSettings().IntegrationMode == QLatin1String("1")) {
        for (TDDSet *ds : {tMust, tMustIsl}) {
            ds->Close();
            RunReported(lcPosWindows, [&] {
                if (!ds->Open(&err))
                    CheckTableStructure(ds);
            });
        }
    }
}

// The tab bar of open windows stands under the right half, so the bill half
// keeps its height on a screen of 1024x768.
void TFMain::PlaceFormTabs(QTabBar *tabs)
{
    tabs->setParent(Panel2);
    Panel2->layout()->addWidget(tabs);
    tabs->show();
}

// ---- Show --------------------------------------------------------------------------------------------

void TFMain::showEvent(QShowEvent *event)
{
    TMainFrame::showEvent(event);
    // After the window is on screen, so that the sign-in stands over it.
    if (event->spontaneous() || m_showPending)
        return;
    m_showPending = true;
    QTimer::singleShot(0, this, [this] {
        m_showPending = false;
        const bool signedIn = std::exchange(m_signedInAhead, false);
        if (!isVisible() || m_closed)
            return;
        if (signedIn)
            finishShow();
        else
            FormShow();
    });
}

void TFMain::ShowSignedIn(bool loginShown)
{
    m_signedInAhead = true;
    m_loginShownAhead = loginShown;
    showMaximized();
}

void TFMain::startHandheldTimer()
{
    const bool handheld = On(ReadParam(QStringLiteral("ZODADID"), QStringLiteral("Adisyon ve Sipariş Yazdir"), QStringLiteral("0")));
    const int seconds =
        mainlayout::IntSetting(QStringLiteral("ZODADID"), QStringLiteral("Adisyon ve Sipariş Yazdirma Sn Aralığı"), 5, false);
    tSipAd->setInterval(qMax(1, seconds) * 1000);
    if (handheld)
        tSipAd->start();
    else
        tSipAd->stop();
    PocketPic->setVisible(handheld);
}

void TFMain::applyButtonSwitches()
{
    const mainlayout::StationButtons station = mainlayout::ApplyButtonSwitches(
        {BtnIkram, DBCServis, DBCInd, EServisT, BtnSil, BtnOdemeAl, MenuAction(QStringLiteral("Sil1"))});
    m_sessionView->SetStationButtons(station.order, station.bill, station.invoice);
    m_sessionView->ShowStationButtons();
}

// The waiter: terminal login (an empty waiter table gets the sample
// waiters first), or the first waiter. A cancelled login ends the program.
bool TFMain::signInAtShow()
{
    const mainstart::SignInResult result = mainstart::SignInAtStart(*FDM, FSDM ? FSDM->DB : nullptr, this);
    if (result == mainstart::SignInResult::FirstWaiter)
        return true;
    UpdateDepartmentLabel();
    if (result == mainstart::SignInResult::SignedIn)
        return true;
    ShowMessage(TerminateText());
    terminate();
    return false;
}

void TFMain::readDayRates()
{
    RunReported(lcPosWindows, [this] {
        const QDate day = ProgramDate();
        TTillSession &till = Till();
        till.UsdRate = GetRate(QStringLiteral("USD"), till.PaymentRateColumn, day);
        till.EuroRate = GetRate(QStringLiteral("EURO"), till.PaymentRateColumn, day);
    });
}

void TFMain::applyPanelSwitches()
{
    BarcodeLength = mainlayout::ApplyPanelSwitches({PBarkod, PUrunKodu, PKisi, Panel1, RDBD});
    m_billPanel->FitColumns();
}

// Group buttons, department tabs and the integration page; grid editing,
// menu items and product buttons; the page tabs.
void TFMain::applyLayoutSettings()
{
    mainlayout::ApplyGroupLayout(GBUrun, DBCUGrup, DepartTab);
    mainlayout::ApplyIntegrationPage(TillSettings().IntegrationMode, PCEnt, TSRestoran, TSOtel, BBul);
    mainlayout::ApplyMenuLayout(RDBD, DCMenu, MenuAction(QStringLiteral("TmCariKartlar1")), MenuAction(QStringLiteral("Kasa1")));
    PageTabsShown = mainlayout::ApplyPageTabs(MR);
}

void TFMain::FormShow()
{
    m_showFinished = false;
    // The steps below (and the methods they call) work on the bill module.
    ZV_CHECK(FDM, return);
    mainstart::BeforeSignIn(*FDM, FSDM ? FSDM->DB : nullptr);
    PrepareShow();
    if (!signInAtShow())
        return;
    finishShow();
}

void TFMain::PrepareShow()
{
    ZV_CHECK(FDM, return);
    TableMoveMode = false;
    // The user report menu; its failure does not stop the show.
    try {
        RaporMenu();
    } catch (...) {
    }
    mainlayout::ReadStartSettings(*this, *FDM);
    // The handheld-order timer; buttons and rates that may be switched off.
    startHandheldTimer();
    applyButtonSwitches();
}

void TFMain::finishShow()
{
    m_showFinished = false;
    ZV_CHECK(FDM, return);
    // The waiter signed in before the window was shown: its department label.
    if (std::exchange(m_loginShownAhead, false))
        UpdateDepartmentLabel();
    // The data sets of the integration mode; the layout.
    openIntegrationSets();
    applyLayoutSettings();
    // The department.
    LoadDepartmentTabs();
    SetupDepartment();
    if (m_terminated)
        return;
    // Table service starts on the map; fast sale on the waiter's standing bill.
    if (Till().TableServiceMode) {
        FDM->CloseBillDataSets();
    } else {
        OpenStandingBill();
        LoadMenuProducts();
    }
    // Rates of the business date; panels and grid columns; language.
    readDayRates();
    applyPanelSwitches();
    mainlayout::ApplyLanguage(this, BBul);
    ShowWorkPage();
    // A scanner types into the barcode box from the start.
    if (PBarkod->isVisible())
        EBarkod->setFocus();
    m_showFinished = true;
}

bool TFMain::signIn()
{
    ZV_CHECK(m_fdm, return false);
    const bool ok = TerminalLoginHook ? TerminalLoginHook(*m_fdm, this) : SignInWithoutLogin();
    UpdateDepartmentLabel();
    return ok;
}

void TFMain::terminate()
{
    m_terminated = true;
    m_closed = true;   // the program ends without the close rules
    hide();
    if (TerminateApplicationHook)
        TerminateApplicationHook();
    else
        QCoreApplication::exit(0);
}

// ---- Close -------------------------------------------------------------------------------------------

void TFMain::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    TMainFrame::closeEvent(event);
}

void TFMain::FormClose()
{
    tSipAd->stop();
    tMust->Close();
    tFolyo->Close();
    // Fast sale: the department's empty bills go.
    if (emptybills::DeleteOnClose(Till().TableServiceMode))
        RunReported(lcPosWindows, [this] { emptybills::Delete(Till().DepartmentCode); });
}

void TFMain::Kapat1Click()
{
    if (AskYesNo(CloseQuestionText()))
        close();
}

// ---- Keys ----------------------------------------------------------------------------------------------

bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->window() == this) {
            // Only the first delivery (to the focused control, or to the window
            // when nothing has the focus), not the propagation to its parents.
            QWidget *target = focusWidget() ? focusWidget() : this;
            if (w == target && FormKeyDown(static_cast<QKeyEvent *>(event)))
                return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == UADI) {
        UADIEnter();
    } else if (Session && watched == RMasa->viewport() &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                event->type() == QEvent::MouseButtonRelease)) {
        if (m_tableMap->MouseEvent(event))
            return true;
    }
    return TMainFrame::eventFilter(watched, event);
}

bool TFMain::FormKeyDown(QKeyEvent *event)
{
    // Ctrl+Delete would delete a grid's record: swallowed.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier))
        return true;
    QWidget *focused = focusWidget();
    // The quantity of the code panel takes no minus.
    if (focused == UADET && event->text() == QLatin1String("-"))
        return true;
    if (!IsPlainEnter(event))
        return false;
    if (PBarkod->isVisible() && focused == EBarkod) {
        UEkleClick();
        return true;
    }
    // A data grid, or the editor of one of its cells.
    for (QWidget *w = focused; w && w != this; w = w->parentWidget())
        if (auto *grid = qobject_cast<QTableView *>(w))
            return BillPanel::GridEnter(grid);
    focusNextChild();
    return true;
}


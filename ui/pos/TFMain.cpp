#include "FolderFileDialog.h"
#include "TFMain.h"

#include "AccountPosting.h"
#include "BillPrinting.h"
#include "BusinessDate.h"
#include "CallerId.h"
#include "CardReaders.h"
#include "MainTableOps.h"
#include "TFAListe.h"
#include "TFCalls.h"
#include "TFPaketSip.h"
#include "RestaurantPayment.h"
#include "TFOdaNo.h"
#include "TFOdemeFastF.h"
#include "TFOdemeOdaNo.h"
#include "TFOdemeRest.h"
#include "TFodaSor2.h"
#include "TFPrgTarih.h"
#include "TFXRaporu.h"
#include "FrontOfficeMenus.h"
#include "RateWindows.h"
#include "TillWindows.h"
#include "Check.h"
#include "DepartmentSession.h"
#include "DiscountRules.h"
#include "LineOperations.h"
#include "LineWindows.h"
#include "TFMasaT.h"
#include "TFSIPDAGITIM.h"
#include "OrderEntry.h"
#include "TFDYSec.h"
#include "TFGYetki.h"
#include "TFMasaIslem.h"
#include "TFSalonMasa.h"
#include "TFTableEdit.h"
#include "TFMVKasa.h"
#include "TFMustC.h"
#include "TFTGider.h"
#include "TFUrunListe.h"
#include "DiscountWindows.h"
#include "InvoiceWindows.h"
#include "ProductWindows.h"
#include "TFYazici.h"
#include "AdminTables.h"
#include "TFRaporTas.h"
#include "ArchiveWindows.h"
#include "ReservationWindows.h"
#include "FlowLayout.h"
#include "FormLauncher.h"
#include "Messages.h"
#include "Passwords.h"
#include "ProgramFolder.h"
#include "ReportGlobals.h"
#include "Rights.h"
#include "SchemaBuilder.h"
#include "SchemaRepair.h"
#include "SchemaSteps.h"
#include "EmptyBills.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "TableActions.h"
#include "TFMainWidgets.h"
#include "TFSDM.h"
#include "TextCodec.h"

#include "ui_TFMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

std::function<bool(QWidget *parent)> TerminalLoginHook;
std::function<void(const QString &reportFile)> RunUserReportHook;
std::function<void(QWidget *parent)> OpenReportDesignerHook;
std::function<void()> TerminateApplicationHook;
QPointer<TFMain> FMain;

namespace {

bool On(const QString &value)
{
    return value == QLatin1String("1");
}

// The look of the main window: the bill half is narrow (its width is a
// setting), so its texts are smaller than the dialogs' ones; whatever a finger
// must hit stays at least 44 px high.
const char *const kStyleSheet = R"(
QWidget#MainContent QLabel, QWidget#MainContent QCheckBox, QWidget#MainContent QComboBox,
QWidget#MainContent QLineEdit, QWidget#MainContent QTableView { font-size: 10pt; }
QWidget#MainContent QHeaderView { font-size: 9pt; }
QWidget#MainContent QHeaderView::section { min-height: 24px; padding: 1px 3px; }
QWidget#MainContent QPushButton { min-width: 0px; min-height: 44px; padding: 0px 4px; font-size: 11pt; }
QWidget#MainContent QToolButton { min-width: 0px; min-height: 44px; padding: 0px 6px; font-size: 10pt; }
QWidget#MainContent QToolButton[role="key"] { min-height: 44px; font-size: 14pt; }
QWidget#MainContent QLineEdit, QWidget#MainContent QComboBox { min-height: 42px; padding: 0px 4px; }
QWidget#MainContent QCheckBox { min-height: 44px; spacing: 6px; }
QWidget#MainContent QCheckBox::indicator { width: 44px; height: 44px; }
QLabel#LDept { font-size: 12pt; font-weight: bold; color: #2d5d8a; }
QLineEdit[role="total"] { font-size: 13pt; font-weight: bold; }
QFrame[role="cell"] { background: #f3f5f8; border: 1px solid #9aa6b2; border-radius: 5px; }
QFrame[role="cell"]:hover { background: #e2e8ef; }
QTabBar#DepartTab::tab { min-width: 90px; }
)";

// The menu items of the main window's menus: the actions of a menu bar or a
// menu (a submenu stands for itself); other objects as the default rule has it.
QList<QObject *> MainMenuItems(QObject *menuOrItem)
{
    QList<QObject *> items;
    if (qobject_cast<QMenuBar *>(menuOrItem) || qobject_cast<QMenu *>(menuOrItem)) {
        for (QAction *a : static_cast<QWidget *>(menuOrItem)->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu *sub = a->menu())
                items << sub;
            else if (!a->objectName().isEmpty())
                items << a;
        }
        return items;
    }
    for (QObject *c : menuOrItem->children()) {
        bool has = false;
        ComponentCaption(c, &has);
        if (has && !c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
            items << c;
    }
    return items;
}

bool BillOpen()
{
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

// The file-name part of a path written with "\" or "/".
QString FileNamePart(const QString &path)
{
    int cut = -1;
    for (QChar c : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = qMax(cut, int(path.lastIndexOf(c)));
    return path.mid(cut + 1);
}

bool IsEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

// ---- The sign-in without a window ---------------------------------------------------------------

bool SignInWithoutLogin()
{
    ZV_CHECK(FDM, return false);
    TDDSet *g = FDM->tGarson;
    g->Close();
    QString err;
    if (g->Open(&err)) {
        if (!g->IsEmpty() && !g->AsString(QStringLiteral("GKODU")).isEmpty()) {
            CurrentWaiterCode = g->AsString(QStringLiteral("GKODU"));
            SignedInWaiterCode = CurrentWaiterCode;
            SignedInWaiterName = g->AsString(QStringLiteral("GADI"));
        }
    } else {
        HandleError(err);
    }
    g->Close();
    if (CurrentDepartmentCode.trimmed().isEmpty()) {
        TDDSet d;
        d.CommandText = ReadStationConfig(QStringLiteral("Login"), QStringLiteral("Gözükecek Departmanlar"),
                                          QStringLiteral("SELECT * FROM DEPART WHERE YI<>0"));
        if (d.Open(&err)) {
            if (!d.IsEmpty()) {
                CurrentDepartmentCode = d.AsString(QStringLiteral("KODU"));
                CurrentDepartmentName = d.AsString(QStringLiteral("ADI"));
            }
        } else {
            HandleError(err);
        }
    }
    return true;
}

// ---- Creation --------------------------------------------------------------------------------------

TFMain::TFMain(QWidget *parent) : TMainFrame(parent), m_ui(std::make_unique<Ui::TFMain>())
{
    setWindowTitle(ApplicationTitle());
    auto *content = new QWidget;
    m_ui->setupUi(content);
    content->setStyleSheet(QString::fromLatin1(kStyleSheet));
    bindComponents();
    setMenuBar(MM);
    SetContent(content);

    auto make = [this](const QString &name) {
        auto *ds = new TDDSet(this);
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
    tUGrup = make(QStringLiteral("tUGrup"));
    tUGrup->CommandText = QStringLiteral("SELECT  * FROM [URUNGRUP]");
    tUGrup->eNotClrCT = true;
    if (FDM) {
        // The group buttons show the session's product groups.
        Session = new DepartmentSession(FDM, this);
        Entry = new OrderEntry(FDM, Session, this);
        delete tUGrup;
        tUGrup = Session->tUGrup;
        tUGrup->setObjectName(QStringLiteral("tUGrup"));
    }
    qKDV = make(QStringLiteral("qKDV"));
    tMustIsl = make(QStringLiteral("tMustIsl"));
    tMustIsl->eTableName = QStringLiteral("MUSTISL");
    tMustIsl->eFilter = QStringLiteral("1=0");
    tSipAd = new QTimer(this);
    tSipAd->setObjectName(QStringLiteral("tSipAd"));
    tSipAd->setInterval(5000);

    // The bill grid and the data-aware controls.
    RDBDColumns = new TFieldColumns(this);
    RDBDColumns->SetColumns({{QStringLiteral("H"), QStringLiteral("H"), false, false},
                             {QStringLiteral("URUNADI"), QStringLiteral("Ürün Adı"), true, false},
                             {QStringLiteral("ADET"), QStringLiteral("Adet"), false, false},
                             {QStringLiteral("BIRIMFIYAT"), QStringLiteral("Birim Fiyat"), false, true},
                             {QStringLiteral("INDORAN"), QStringLiteral("Ind%"), false, false},
                             {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), true, true}});
    if (FDM) {
        RDBDColumns->SetDataSet(FDM->tAdsSatir);
        m_billBinding = new TRecordBinding(FDM->tAdisyon, this);
        m_lineBinding = new TRecordBinding(FDM->tAdsSatir, this);
        const QHash<QString, TDDSet *> lists = {{QStringLiteral("tFolyo"), tFolyo},
                                                {QStringLiteral("tMust"), tMust},
                                                {QStringLiteral("tLUrun"), FDM->tLUrun}};
        for (QWidget *w : content->findChildren<QWidget *>()) {
            const QString field = w->property("dataField").toString();
            if (field.isEmpty())
                continue;
            TRecordBinding *binding =
                w->property("dataSet").toString() == QLatin1String("tAdsSatir") ? m_lineBinding : m_billBinding;
            const QString list = w->property("listSource").toString();
            if (auto *combo = qobject_cast<QComboBox *>(w); combo && !list.isEmpty())
                binding->BindLookup(combo, field, lists.value(list), w->property("keyField").toString(),
                                    w->property("listField").toString());
            else
                binding->Bind(w, field);
        }
        DCMenu->SetDataSet(FDM->tMenu, {QStringLiteral("ADI"), QStringLiteral("KALAN"), QStringLiteral("FIYAT"),
                                        QStringLiteral("ADI5")});
    }
    RDBD->setModel(RDBDColumns);
    // Several lines may be chosen (to move them together).
    RDBD->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RDBD->verticalHeader()->hide();
    RDBD->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    RDBD->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    RDBD->horizontalHeader()->setStretchLastSection(false);
    RDBD->horizontalHeader()->setMinimumSectionSize(20);
    // Rows a finger can touch; the narrow columns as wide as their captions.
    RDBD->verticalHeader()->setMinimumSectionSize(44);
    RDBD->verticalHeader()->setDefaultSectionSize(44);
    fitGridColumns();
    // The bill half fits a screen of 1024x768: the grid gives up its rows
    // down to its header and one line, and the bill buttons stand in one
    // row where the half is wide enough for their captions.
    RDBD->setMinimumHeight(RDBD->horizontalHeader()->sizeHint().height() + 44 + 2 * RDBD->frameWidth());
    WrapBar(Panel8, true);
    DBCUGrup->SetDataSet(tUGrup, {QStringLiteral("ADI"), QString(), QString(), QString()});
    DBCUGrup->SetGrid(5, 5);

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
    RMasa->setViewMode(QListView::IconMode);
    RMasa->setMovement(QListView::Static);
    RMasa->setResizeMode(QListView::Adjust);
    RMasa->setIconSize(QSize(64, 64));
    RMasa->setGridSize(QSize(96, 96));
    RMasa->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    RMasa->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    RGarson->setIconSize(QSize(48, 48));

    connectHandlers();
    installHooks();
    if (!MenuItemsHook)
        MenuItemsHook = MainMenuItems;
    if (!BillKeepAtTableModeSource)
        BillKeepAtTableModeSource = [] { return BillKeepAtTableMode; };
    qApp->installEventFilter(this);
    if (!FMain)
        FMain = this;
}

TFMain::~TFMain()
{
    qApp->removeEventFilter(this);
    // The rules and the other windows no longer reach this window.
    removeHooks();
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

// What the bill files and the handheld-order timer ask of the main window.
static FrontOfficeHooks FrontOfficeHooksOf(TFMain *w)
{
    FrontOfficeHooks h;
    h.RefreshTableMap = [w] { w->RefreshTableMap(); };
    h.OpenEmptyBill = [] {
        if (FDM)
            FDM->OpenTableBill(QStringLiteral("0"));
    };
    if (FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty())
        h.OpenBillKey = FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    return h;
}

const QHash<QString, QString> &MenuReportFiles()
{
    static const QHash<QString, QString> files = {
        {QStringLiteral("GenellemRaporu1"), QStringLiteral("MVXRap.RPR")},
        {QStringLiteral("BugnkSaatlereGreSatToplamlar1"), QStringLiteral("GUNLUKSAATSATIS.RPR")},
        {QStringLiteral("BugnkKasiyerlereGreSatToplamlar1"), QStringLiteral("GUNLUKKASSATIS.RPR")},
        {QStringLiteral("GnveSaatlereGreSatToplamlar1"), QStringLiteral("SAATLIKSATISGUN.RPR")},
        {QStringLiteral("SaatlereGreSatlanrnler1"), QStringLiteral("SAATLIKSATIS.RPR")},
        {QStringLiteral("AkAdisyonlar1"), QStringLiteral("MVAAL.RPR")},
        {QStringLiteral("GnlkAdisyonListesi1"), QStringLiteral("MVGAL.RPR")},
        {QStringLiteral("EskiTarihliAdisyonListesi1"), QStringLiteral("MVETAL.RPR")},
        {QStringLiteral("GnlkDepartmanGelirleri1"), QStringLiteral("MVGDG.RPR")},
        {QStringLiteral("EskiGnlereAitDeptGelirleri1"), QStringLiteral("MVEGADG.RPR")},
        {QStringLiteral("GarsonAnalizi1"), QStringLiteral("MVGarson.RPR")},
        {QStringLiteral("GarsonPrimAnalizi1"), QStringLiteral("MVGPA.RPR")},
        {QStringLiteral("KaptanOrderTakibi1"), QStringLiteral("MVKOT.RPR")},
        {QStringLiteral("TahsilatAnalizi1"), QStringLiteral("MVXTahs.RPR")},
        {QStringLiteral("rnSatAnalizi1"), QStringLiteral("MVXUrunSat.RPR")},
        {QStringLiteral("DepartmanSatAnalizi1"), QStringLiteral("MVXDept.RPR")},
        {QStringLiteral("CariBorAlacakListesi1"), QStringLiteral("MVCariBA.RPR")},
    };
    return files;
}

// ---- The wiring: menu items and buttons as tables --------------------------------------------

// A menu item of MM, DBGM or MasaMenu by its component name, and what it does.
struct TFMain::MenuItemAction {
    const char *name;
    void (*run)(TFMain &w);
    // What the item needs: the bill data module (without it the item is left to
    // the "not connected" handler), nothing, or an open bill (else
    // SelectTableText()).
    enum class Need { BillModule, Nothing, OpenBill } need = Need::BillModule;
};

namespace {
template <bool (OrderEntry::*Operation)()>
void LineItem(TFMain &w)
{
    w.LineOperation(Operation);
}

template <BillDesign Design>
void DesignItem(TFMain &)
{
    OpenBillDesign(Design);
}
}   // namespace

std::span<const TFMain::MenuItemAction> TFMain::menuItemActions()
{
    using Need = MenuItemAction::Need;
    static const MenuItemAction items[] = {
        {"Kapat1", [](TFMain &w) { w.Kapat1Click(); }, Need::Nothing},
        {"simdenOdaBul1", [](TFMain &w) { ShowRoomSearch(&w); }},
        // The card reader on COM1.
        {"AyarlarGoster1", [](TFMain &) { cardreader::RunTerminalCommand(cardreader::TerminalCommand::ShowSettings); }},
        {"Ayarla1", [](TFMain &) { cardreader::RunTerminalCommand(cardreader::TerminalCommand::Configure); }},
        {"KartOku1", [](TFMain &) { cardreader::RunTerminalCommand(cardreader::TerminalCommand::ReadCard); }},
        {"XRaporu1",
         [](TFMain &w) {
             ShowXReportWindow(false);
             w.afterDayReport();
         }},
        {"GenelXRaporu1",
         [](TFMain &w) {
             ShowXReportWindow(true);
             w.afterDayReport();
         }},
        {"ProgramTarihiDeitir1",
         [](TFMain &w) {
             TFPrgTarih dialog(&w);
             dialog.exec();
         }},
        // "Adisyon Böl" has no action of its own; it says where a bill is split.
        {"AdisyonBl1", [](TFMain &) { ShowInfo(NoActionText()); }, Need::Nothing},
        {"AdisyonA1", [](TFMain &w) { w.AdisyonA1Click(); }},
        {"DepartmanDeitir1", [](TFMain &w) { w.DepartmanDeitir1Click(); }},
        {"MasayTut1", [](TFMain &w) { w.Session->EnterPlacementMode(); }},
        {"MasayBrak1", [](TFMain &w) { w.Session->LeavePlacementMode(); }},
        {"EkSipariGir1", [](TFMain &w) { w.RMasaDblClick(w.RMasa->currentRow()); }},
        {"almaParemetreleri1",
         [](TFMain &w) {
             if (OpenConfigEditor)
                 EditConfig();
             else
                 w.NotReady(QStringLiteral("Ayar düzenleyicisi"));
         }},
        {"Terminalzellikleri1",
         [](TFMain &w) {
             if (OpenConfigEditor)
                 EditStationConfig();
             else
                 w.NotReady(QStringLiteral("Ayar düzenleyicisi"));
         }},
        // "Genel Firmayı Seç": the company database, after the system password;
        // the window's lists come from the chosen company.
        {"GenelFirmaySe1",
         [](TFMain &w) {
             if (!AskSystemPassword() || !OpenCompanyChoice(&w))
                 return;
             w.reloadLookups();
         }},
        {"YazcTanmlar1",
         [](TFMain &w) {
             if (!AskSystemPassword())
                 return;
             TFYazici dialog(&w);
             dialog.exec();
         }},
        {"SalonMasaveGarson1",
         [](TFMain &w) {
             if (!OpenSalonSetup(&w))
                 return;
             // Salons, tables and waiters may have changed.
             w.reloadLookups();
         }},
        {"GenelTablolar1",
         [](TFMain &w) {
             if (!AskSystemPassword())
                 return;
             {
                 TFTableEdit dialog(&w);
                 dialog.exec();
             }
             w.reloadLookups();
             // Its tabs edit the product groups and products too.
             w.ReloadProductGroups();
         }},
        {"rnKartveGruplar1",
         [](TFMain &w) {
             // Groups and products may have changed: their buttons follow.
             if (OpenProductEditor())
                 w.ReloadProductGroups();
         }},
        {"DepartmasalrnFiyatListesi1", [](TFMain &) { OpenDepartmentPrices(); }},
        {"ndirimTablosuKullan1", [](TFMain &) { OpenDiscountRules(); }},
        {"simdenUyendirimBul1", [](TFMain &) { OpenMemberSearch(); }},
        {"GiderKayd1", [](TFMain &) { EnterExpense(); }},
        {"GiderListesi1", [](TFMain &) { OpenExpenseList(); }},
        {"AktifCariKartlar1", [](TFMain &) { OpenActiveCards(); }},
        {"EskiCariKartlar1", [](TFMain &) { OpenReturnedCards(); }},
        {"TmCariKartlar1", [](TFMain &) { OpenAllCards(); }},
        {"KartSat1", [](TFMain &) { SellCard(); }},
        {"Kasa1", [](TFMain &) { OpenTillList(); }},
        // Bill files, rates, till totals, the payment plan and the stock count.
        {"AdisyonDosyasnKaydet1", [](TFMain &w) { SendBillFile(&w, FrontOfficeHooksOf(&w)); }},
        {"AdisyonDosyasnOku1", [](TFMain &w) { ReceiveBillFile(&w, FrontOfficeHooksOf(&w)); }},
        {"EskiXRaporlar1", [](TFMain &w) { OpenOldXReports(&w); }},
        {"DvizTanmlar1", [](TFMain &) { OpenCurrencyList(); }},
        {"GnlkKurGirii1",
         [](TFMain &) {
             OpenDailyRates();
             try {
                 const QDate day = ProgramDate();
                 UsdRate = GetRate(QStringLiteral("USD"), PaymentRateColumn, day);
                 EuroRate = GetRate(QStringLiteral("EURO"), PaymentRateColumn, day);
             } catch (const SqlError &) {
                 // shown by the date read
             }
         }},
        {"demeTahsilatPlan1",
         [](TFMain &) {
             if (AskSystemPassword())
                 OpenPaymentPlan();
         }},
        {"KasaHesap1",
         [](TFMain &) {
             if (AskSystemPassword())
                 OpenTillTotals();
         }},
        {"rnAdetGir1", [](TFMain &) { OpenStockCount(); }},
        // Reservations, the bill archive and the change log.
        {"Rezervasyonlar1", [](TFMain &) { OpenRestaurantReservations(); }},
        {"AdisyonArivi1", [](TFMain &) { OpenBillArchive(); }},
        {"LogTablosu1",
         [](TFMain &) {
             if (AskLogTablePassword())
                 ShowStdForm(FLog, omList, true);
         }},
        {"RaporTasarm1",
         [](TFMain &w) {
             if (OpenReportDesignerHook)
                 OpenReportDesignerHook(&w);
             else
                 ShowReportDesigner(QString(), &w);
         }},
        {"Raporla1", [](TFMain &w) { w.chooseAndRunReport(); }},
        {"mrnlerAktif1", [](TFMain &w) { w.Entry->SetAllProductsActive(true); }},
        {"mrnlerPasif1", [](TFMain &w) { w.Entry->SetAllProductsActive(false); }},
        {"AdisyonTasarm1", &DesignItem<BillDesign::Bill>},
        {"SipariTasarm1", &DesignItem<BillDesign::Order>},
        {"FaturaTasarm1", &DesignItem<BillDesign::Invoice>},
        {"AdisyonHesapKapamaTasarm1", &DesignItem<BillDesign::BillClosing>},
        {"MasayaBraklanAdisyonlkSiparisTasarm1", &DesignItem<BillDesign::TableFirst>},
        {"MasayaBraklanAdisyonAraSiparisTasarm1", &DesignItem<BillDesign::TableBetween>},
        {"MasayaBraklanAdisyonKapamaTasarm1", &DesignItem<BillDesign::TableClosing>},
        // "Masa İşlemleri" and the bill grid's menu.
        {"b1", &LineItem<&OrderEntry::ChangePrice>, Need::OpenBill},
        {"oplamFiyattanBirimFiyatBul1", &LineItem<&OrderEntry::TotalToUnitPrice>, Need::OpenBill},
        {"SatrAdelerineBl1", &LineItem<&OrderEntry::SplitLine>, Need::OpenBill},
        {"AdediArtr1", &LineItem<&OrderEntry::PlusOne>, Need::OpenBill},
        {"AdediAzalt1", &LineItem<&OrderEntry::MinusOne>, Need::OpenBill},
        {"Sil1", &LineItem<&OrderEntry::DeleteLine>, Need::OpenBill},
        {"kramEtFiyatSfrla1", &LineItem<&OrderEntry::Complimentary>, Need::OpenBill},
        {"adeEt1", &LineItem<&OrderEntry::Return>, Need::OpenBill},
        {"EkzellikleriGir1", &LineItem<&OrderEntry::Options>, Need::OpenBill},
        {"KiiHesabnaYaz1", [](TFMain &w) { w.WriteLinePerson(); }, Need::OpenBill},
        {"AkAdisyonlarYaz1",
         [](TFMain &w) {
             if (PrintOpenBills() == 0 && SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU=") +
                                                    SQLQuote(CurrentDepartmentCode)) == QLatin1String("0"))
                 ShowInfo(QStringLiteral("Bu departmanda açık adisyon yok."));
             w.ShowWorkPage();
         }},
        {"AdisyonNosunuYaz1", [](TFMain &) { EnterBillNumber(); }, Need::OpenBill},
        {"KaptanOrderNolarYaz1", [](TFMain &) { EnterCaptainOrderNumbers(); }, Need::OpenBill},
        {"AdisyonBalYazdr1", [](TFMain &) { PrintBillHeader(); }, Need::OpenBill},
        {"AdisyoneriiniYazdr1", [](TFMain &) { PrintBillContent(); }, Need::OpenBill},
        {"RuloPrinterdanAdisyonYazdr1", [](TFMain &) { PrintBillOnRollPrinter(); }, Need::OpenBill},
        {"Fili1", [](TFMain &) { ToggleBillReceipt(); }, Need::OpenBill},
        {"ArademeAl1", [](TFMain &w) { w.ArademeAl1Click(); }},
        {"ArademeAl2", [](TFMain &w) { w.ArademeAl2Click(); }},
        {"BakaSalonaTransfer1", [](TFMain &w) { w.BakaSalonaTransfer1Click(); }},
        {"BakaMasayaTransferEt1", [](TFMain &w) { w.BakaMasayaTransfer1Click(); }},
        {"MasaBirletir1", [](TFMain &w) { w.MasaBirletir1Click(); }},
        {"BakaMasayaAktar1", [](TFMain &w) { w.BtnAktarClick(); }},
        {"CallerID1", [](TFMain &) { OpenCallLog(); }},
        {"PaketDatmlarYap1", [](TFMain &) { OpenDeliveryRuns(); }},
        {"F4MasaListesi1", [](TFMain &w) { w.openBillList(); }},
        // "Paket Siparişi Al": the delivery order window; the bill it leaves
        // open goes on in the window.
        {"PaketSipariiAl1",
         [](TFMain &w) {
             TakeDeliveryOrder(&w);
             w.ShowWorkPage();
         }},
        {"TmMasalarTemizle1",
         [](TFMain &w) {
             if (tableops::FreeAllTables(FSDM ? FSDM->DB : nullptr))
                 ShowInfo(tableops::TablesFreedText());
             w.RefreshTableMap();
         }},
        {"MasalarKapanncaKirliGsterme1",
         [](TFMain &) {
             tableops::DirtyTablesOff();
             ShowInfo(tableops::DirtyOffText());
         }},
        {"BuAdisyonasimveyaNoVer1",
         [](TFMain &w) {
             if (w.openChosenTable(FullTableText()) && tableops::NameBill(*FDM))
                 w.RefreshTableMap();
         }},
    };
    return items;
}


// The lists of a company: after a change of company, salons, tables or waiters.
void TFMain::reloadLookups()
{
    FDM->RefreshLookups();
    LoadDepartmentTabs();
    RefreshTableMap();
}

// "Raporla": a report file of "RPR" chosen and run.
void TFMain::chooseAndRunReport()
{
    if (!RunUserReportHook) {
        NotReady(QStringLiteral("Rapor çalıştırıcı"));
        return;
    }
    const QString folder = progfolder::EnsureFolder(QStringLiteral("RPR\\"));
    FolderFileRequest request;
    request.caption = QStringLiteral("Raporla");
    request.folder = folder;
    request.nameFilters = {QStringLiteral("RAPORLAR (*)")};
    const QString file = ChooseFileInFolder(this, request);
    if (!file.isEmpty())
        RunUserReportHook(FileNamePart(file));
}

// "F4  Masa Listesi": the open bill's new lines sent and the bill closed, then
// the open-bill list; a chosen bill is open for a line.
void TFMain::openBillList()
{
    if (BillOpen()) {
        BtnSiparisClick();
        FDM->CloseBillDataSets();
    }
    TFAListe list(this);
    list.SetBillModule(FDM);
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

// The handler of a menu item: its row of the menu table, else its report file
// of the menu "Raporlar", else the item says it has no action here.
std::function<void()> TFMain::menuItemHandler(const QAction *item)
{
    static const QHash<QString, const MenuItemAction *> rows = [] {
        QHash<QString, const MenuItemAction *> byName;
        for (const MenuItemAction &row : menuItemActions())
            byName.insert(QLatin1String(row.name), &row);
        return byName;
    }();
    const QString name = item->objectName();
    const MenuItemAction *row = rows.value(name);
    // Without the bill data module only the items that need nothing of it.
    if (row && (Session || row->need == MenuItemAction::Need::Nothing)) {
        if (row->need == MenuItemAction::Need::OpenBill)
            return [this, run = row->run] { withBill([this, run] { run(*this); }); };
        return [this, run = row->run] { run(*this); };
    }
    const QHash<QString, QString> &reports = MenuReportFiles();
    if (reports.contains(name))
        return [this, file = reports.value(name)] {
            if (RunUserReportHook)
                RunUserReportHook(file);
            else
                NotReady(QStringLiteral("Rapor çalıştırıcı"));
        };
    // An item this window has no action for: said, never silent.
    const QString what = QStringLiteral("\"") + item->text() + QStringLiteral("\" menüsünün işlevi");
    return [this, what] { NotReady(what); };
}

// Every item of the main menu and the two popups (their submenus too, but
// the user reports' menu, which RaporMenu fills) gets its handler.
void TFMain::connectMenuItems()
{
    QList<QWidget *> menus = {MM, DBGM, MasaMenu};
    while (!menus.isEmpty()) {
        QWidget *m = menus.takeFirst();
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu *sub = a->menu()) {
                if (sub != RaporDesign)
                    menus << sub;
                continue;
            }
            connect(a, &QAction::triggered, this, menuItemHandler(a));
        }
    }
}

// A button of the window, and what a click does.
struct TFMain::ButtonAction {
    QAbstractButton *(*button)(TFMain &w);
    void (*run)(TFMain &w);
    // Without the bill data module (no order entry) the button says so instead.
    bool needsBillModule = false;
    // Without an open bill the button says NoBillText() instead.
    bool needsBill = false;
};

namespace {
template <auto Member>
QAbstractButton *ButtonOf(TFMain &w)
{
    return w.*Member;
}
}   // namespace

std::span<const TFMain::ButtonAction> TFMain::buttonActions()
{
    static const ButtonAction buttons[] = {
        // "Vazgeç" (fast sale): the unprinted bill is cancelled, a printed one closed.
        {&ButtonOf<&TFMain::SBVazgec>,
         [](TFMain &w) {
             if (!FDM || !BillOpen())
                 return;
             tableops::CancelBill(*FDM);
             if (TableServiceMode)
                 w.RefreshTableMap();
         },
         false, true},
        // "Bul": the guests in the house by name.
        {&ButtonOf<&TFMain::BBul>, [](TFMain &w) { ShowRoomSearch(&w); }},
        // "Oda": the room window; a charged bill changes the folio list.
        {&ButtonOf<&TFMain::BtnOdaNo>,
         [](TFMain &w) {
             w.withBill([&w] {
                 if (ShowRoomWindow() == QDialog::Accepted)
                     w.openIntegrationSets();
             });
         }},
        {&ButtonOf<&TFMain::BtnKartOku>, [](TFMain &w) { w.BtnKartOkuClick(); }},
        // "IndSor": the member search.
        {&ButtonOf<&TFMain::SpeedButton4>, [](TFMain &) { OpenMemberSearch(); }},
        {&ButtonOf<&TFMain::BtnAktar>, [](TFMain &w) { w.BtnAktarClick(); }},
        {&ButtonOf<&TFMain::UEkle>, [](TFMain &w) { w.UEkleClick(); }},
        // The code panel (without a bill: "F5 Yeni Masa"), the person button
        // and the line buttons.
        {&ButtonOf<&TFMain::SBEkle>, [](TFMain &w) { w.SBEkleClick(); }, true},
        {&ButtonOf<&TFMain::BtnKisi>, [](TFMain &w) { w.BtnKisiClick(); }, true, true},
        {&ButtonOf<&TFMain::BtnSil>, &LineItem<&OrderEntry::DeleteLine>, true, true},
        {&ButtonOf<&TFMain::BtnAzalt>, &LineItem<&OrderEntry::MinusOne>, true, true},
        {&ButtonOf<&TFMain::BtnArtir>, &LineItem<&OrderEntry::PlusOne>, true, true},
        {&ButtonOf<&TFMain::BtnIkram>, &LineItem<&OrderEntry::Complimentary>, true, true},
        {&ButtonOf<&TFMain::BtnIade>, &LineItem<&OrderEntry::Return>, true, true},
        {&ButtonOf<&TFMain::BtnEk>, &LineItem<&OrderEntry::Options>, true, true},
        // The bill buttons.
        {&ButtonOf<&TFMain::BtnSiparis>, [](TFMain &w) { w.BtnSiparisClick(); }, true, true},
        {&ButtonOf<&TFMain::BtnAdisyon>, [](TFMain &w) { w.BtnAdisyonClick(); }, true, true},
        {&ButtonOf<&TFMain::BtnOdemeAl>, [](TFMain &w) { w.BtnOdemeAlClick(); }, true, true},
        {&ButtonOf<&TFMain::Btnfatura>, [](TFMain &w) { w.BtnfaturaClick(); }, true, true},
    };
    return buttons;
}

void TFMain::connectButtons()
{
    // The order entry exists exactly when the program gave the bill data module.
    for (const ButtonAction &row : buttonActions()) {
        QAbstractButton *b = row.button(*this);
        if (row.needsBillModule && !Entry)
            connect(b, &QAbstractButton::clicked, this, [this] { NotReady(QStringLiteral("Adisyon veri modülü")); });
        else if (row.needsBill)
            connect(b, &QAbstractButton::clicked, this, [this, run = row.run] { withBill([this, run] { run(*this); }); });
        else
            connect(b, &QAbstractButton::clicked, this, [this, run = row.run] { run(*this); });
    }
    for (auto *key : Panel12->findChildren<QToolButton *>()) {
        if (Entry)
            connect(key, &QAbstractButton::clicked, this, [this, key] { KeypadClick(key); });
        else
            connect(key, &QAbstractButton::clicked, this, [this] { NotReady(QStringLiteral("Adisyon veri modülü")); });
    }
    // Buttons a finger touches leave the focus where it is (in the barcode
    // box, where a scanner types).
    for (QAbstractButton *b : Content()->findChildren<QAbstractButton *>())
        if (!qobject_cast<QCheckBox *>(b))
            b->setFocusPolicy(Qt::TabFocus);
}

// The order entry's fields and signals: the person box, the quantity box, the
// barcode box, the product and group buttons, and the writes of the code
// panel and the grid.
void TFMain::connectOrderEntry()
{
    // New lines and the person button take the person of the box.
    connect(CHBol, &QComboBox::currentTextChanged, this, [this](const QString &t) { Entry->PersonText = t; });
    Entry->PersonText = CHBol->currentText();
    // The code panel's product, quantity and price go through the order
    // entry, so the stock follows them and a void, a decrease or a price
    // change asks its password.
    m_lineBinding->Writer = [this](const QString &field, const QVariant &value) -> std::optional<bool> {
        if (field != QLatin1String("URUNKODU") && field != QLatin1String("ADET") && field != QLatin1String("BIRIMFIYAT"))
            return std::nullopt;
        return Entry->WriteLineField(field, value);
    };
    // So do the grid's.
    RDBDColumns->Writer = [this](int row, const QString &field, const QVariant &value) -> std::optional<bool> {
        if (field != QLatin1String("URUNKODU") && field != QLatin1String("ADET") && field != QLatin1String("BIRIMFIYAT"))
            return std::nullopt;
        TDDSet *l = FDM->tAdsSatir;
        if (row != l->RecNo()) {
            try {
                l->SetRecNo(row);
            } catch (const SqlError &e) {
                ShowError(e.message());
                return false;
            } catch (const AbortOperation &) {
                return false;
            }
        }
        return Entry->WriteLineField(field, value);
    };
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

// What the department session decides, shown; the product menu's switches
// and the table map's and waiter list's touches go to it.
void TFMain::showPlacementMode(bool on)
{
    if (QAction *enter = MenuAction(QStringLiteral("MasayTut1")))
        enter->setEnabled(!on);
    if (QAction *leave = MenuAction(QStringLiteral("MasayBrak1")))
        leave->setEnabled(on);
}

void TFMain::connectSession()
{
    // What the session decides, shown.
    connect(Session, &DepartmentSession::ModeChanged, this, &TFMain::ApplyModeButtons);
    connect(Session, &DepartmentSession::DepartmentChanged, this, [this] {
        UpdateDepartmentLabel();
        fillDepartmentTabs();
    });
    connect(Session, &DepartmentSession::DepartmentLayoutChanged, this, &TFMain::ApplyDepartmentLayout);
    connect(Session, &DepartmentSession::TableMapRebuilt, this, &TFMain::DrawTableMap);
    connect(Session, &DepartmentSession::TilesChanged, this, &TFMain::DrawTiles);
    connect(Session, &DepartmentSession::PageRequested, this, [this](int page) {
        // The session refreshes what the page shows itself.
        {
            const QSignalBlocker block(MR);
            MR->setCurrentIndex(page);
        }
        Session->MapVisible = page == 0;
    });
    connect(Session, &DepartmentSession::SummaryCheckedChanged, this, [this](bool on) {
        const QSignalBlocker block(CBDetay);
        CBDetay->setChecked(on);
    });
    connect(Session, &DepartmentSession::PersonTabReset, this, [this] { HTab->setCurrentIndex(0); });
    connect(Session, &DepartmentSession::TableButtonsShown, this, [this] {
        BtnSiparis->setVisible(m_stationOrderButton);
        BtnAdisyon->setVisible(m_stationBillButton);
        Btnfatura->setVisible(m_stationInvoiceButton);
    });
    connect(Session, &DepartmentSession::WaitersChanged, this, [this] {
        RGarson->clear();
        for (const WaiterItem &w : Session->Waiters()) {
            auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirHomeIcon), w.caption);
            item->setData(Qt::UserRole, w.code);
            RGarson->addItem(item);
        }
    });
    connect(Session, &DepartmentSession::PlacementModeChanged, this, [this](bool on) {
        TableMoveMode = on;
        RMasa->viewport()->setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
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
    connect(RMasa, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { TableClicked(RMasa->row(item)); });
    connect(RMasa, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { RMasaDblClick(RMasa->row(item)); });
    connect(RGarson, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { WaiterClicked(RGarson->row(item)); });
}

// The bill grid's current row and the bill lines' current record follow each
// other; the grid and the table map open their popup menus.
void TFMain::connectBillGrid()
{
    // Popup menus.
    connect(RDBD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { DBGM->popup(RDBD->viewport()->mapToGlobal(p)); });
    // The table map's menu works on the table it was opened on (none on the
    // empty map).
    connect(RMasa, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        {
            const QSignalBlocker block(RMasa);
            RMasa->setCurrentRow(RMasa->indexAt(p).row());
        }
        MasaMenu->popup(RMasa->viewport()->mapToGlobal(p));
    });

    // The grid's current row is the current line.
    connect(RDBD->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [](const QModelIndex &current) {
        if (!FDM || !current.isValid() || !FDM->tAdsSatir->Active() || FDM->tAdsSatir->RecNo() == current.row())
            return;
        try {
            FDM->tAdsSatir->SetRecNo(current.row());
        } catch (const SqlError &e) {
            ShowError(e.message());
        } catch (const AbortOperation &) {
        }
    });
    auto follow = [this] {
        if (!FDM || !FDM->tAdsSatir->Active())
            return;
        const int row = FDM->tAdsSatir->RecNo();
        if (row < 0 || row >= RDBDColumns->rowCount())
            return;
        const QModelIndex cur = RDBD->currentIndex();
        if (!cur.isValid() || cur.row() != row)
            RDBD->setCurrentIndex(RDBDColumns->index(row, cur.isValid() ? cur.column() : 1));
    };
    connect(RDBDColumns, &QAbstractItemModel::modelReset, this, follow);
    connect(RDBDColumns, &QAbstractItemModel::dataChanged, this, follow);
}

void TFMain::connectHandlers()
{
    connectMenuItems();
    connectButtons();
    if (Entry)
        connectOrderEntry();
    if (Session)
        connectSession();
    connectBillGrid();
    // The workstation's caller-ID source (Caller ID/"Kaynak"): every call goes
    // into the call log from now on, whatever window is open.
    callerid::TCallerIdHub::instance().waiter = [] { return CurrentWaiterCode; };
    QString callerIdError;
    if (!callerid::TCallerIdHub::instance().startFromSettings(&callerIdError))
        ShowError(callerIdError);
    // The handheld-order timer prints what the handhelds ordered.
    connect(tSipAd, &QTimer::timeout, this, [this] { HandheldTimerTick(tSipAd, LSaat, FrontOfficeHooksOf(this)); });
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
            DepartmentSession::CaptionCode(DepartTab->tabText(index)) != CurrentDepartmentCode)
            DepartTabChange(index);
    });
    connect(DepartTab, &QTabBar::currentChanged, this, &TFMain::DepartTabChange);
    connect(MR, &QTabWidget::currentChanged, this, &TFMain::MRChange);
}

// The hooks through which the rules and the other windows reach this window.
void TFMain::installHooks()
{
    if (!FDM)
        return;
    FDM->RefreshTableMap = [this] { RefreshTableMap(); };
    FDM->ApplyDiscountTable = [this] { ApplyDiscountTable(); };
    // The invoice card's "Karttan Oku" takes the customer of page "Restoran".
    TFFBilgi::CurrentCustomer = [this]() -> const TDDSet * { return tMust; };
    BillPrintHooks.ShowWorkPage = [this] { ShowWorkPage(); };
    BillPrintHooks.ShowBillPage = [this] { MR->setCurrentIndex(1); };
    BillPrintHooks.PaymentButton = [this] { BtnOdemeAlClick(); };
    PaymentMainHooks.RefreshTableMap = [this] { RefreshTableMap(); };
    // "&Yazdır && Çık" of the room-charge payment: the next waiter signs in.
    TFOdemeOdaNo::NextWaiterLogin = [this] {
        if (Session)
            Session->ChangeDepartment();
    };
    MasaIslemHooks.SetCurrentTable = [this](const QString &table) {
        SelectedTableNo = table;
        if (Session)
            Session->SelectedTableNo = table;
    };
    MasaIslemHooks.ShowPage = [this](int page) {
        const QSignalBlocker block(MR);
        MR->setCurrentIndex(page);
    };
    MasaIslemHooks.PageChanged = [this] { MRChange(MR->currentIndex()); };
    MasaIslemHooks.AddItems = [this] { codeEntryStep(); };
    MasaIslemHooks.FirstPersonTab = [this] { HTab->setCurrentIndex(0); };
    if (Session) {
        Session->ShowTerminalLogin = [this] { return sessionSignIn(); };
        Session->OpenTableWindow = [this](const QString &table, const QString &waiter) {
            ShowTableWindow(this, table, waiter);
        };
        Session->CheckWaiterCode = [this] { return ShowWaiterCheck(this) == 1; };
        Session->LoadMenuProducts = [this] { LoadMenuProducts(); };
        Session->CodeEntryStep = [this] { codeEntryStep(); };
        // "F5 Yeni Masa" sends the open bill's new lines through "Sipariş".
        Session->SendOrders = [this] { BtnSiparisClick(); };
    }
    if (Entry) {
        Entry->ShowOptionsWindow = [this] { ShowOptionsWindow(); };
        Entry->ShowReturnWindow = [this] { ShowReturnWindow(); };
    }
}

void TFMain::removeHooks()
{
    if (FDM) {
        FDM->RefreshTableMap = nullptr;
        FDM->ApplyDiscountTable = nullptr;
    }
    TFFBilgi::CurrentCustomer = nullptr;
    BillPrintHooks.ShowWorkPage = nullptr;
    BillPrintHooks.ShowBillPage = nullptr;
    BillPrintHooks.PaymentButton = nullptr;
    PaymentMainHooks.RefreshTableMap = nullptr;
    TFOdemeOdaNo::NextWaiterLogin = nullptr;
    MasaIslemHooks = TableWindowHooks();
    if (Session) {
        Session->ShowTerminalLogin = nullptr;
        Session->OpenTableWindow = nullptr;
        Session->CheckWaiterCode = nullptr;
        Session->LoadMenuProducts = nullptr;
        Session->CodeEntryStep = nullptr;
        Session->SendOrders = nullptr;
    }
    if (Entry) {
        Entry->ShowOptionsWindow = nullptr;
        Entry->ShowReturnWindow = nullptr;
    }
}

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

QString TFMain::NoBillText()
{
    return TableServiceMode ? SelectTableText() : QStringLiteral("Açık Adisyon Yok.");
}

QString TFMain::ChooseLineText()
{
    return QStringLiteral("Lütfen Önce Bir Satır Seçiniz");
}

QString TFMain::PersonWrittenText(const QString &product, int person)
{
    return product + QStringLiteral(" Satırı ") + QString::number(person) + QStringLiteral(" Nolu Kişinin Hesabına Yazıldı.");
}

void TFMain::withBill(const std::function<void()> &action)
{
    if (!BillOpen()) {
        ShowInfo(NoBillText());
        return;
    }
    action();
}

// The bill grid's narrow columns: their base widths, or wider when the
// caption needs it (the header is never clipped); the name takes the rest.
void TFMain::fitGridColumns()
{
    static const int base[] = {24, 0, 40, 72, 36, 72};
    QHeaderView *header = RDBD->horizontalHeader();
    // The caption, the section's padding and its border.
    const int margin = 10;
    for (int c = 0; c < RDBDColumns->columnCount() && c < 6; ++c) {
        if (c == 1)
            continue;
        const QString caption = RDBDColumns->headerData(c, Qt::Horizontal).toString();
        RDBD->setColumnWidth(c, qMax(base[c], header->fontMetrics().horizontalAdvance(caption) + margin));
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
        if (isVisible() && !m_closed)
            FormShow();
    });
}

int TFMain::intSetting(const QString &section, const QString &key, int def, bool strict, bool station)
{
    const QString text =
        station ? ReadStationConfig(section, key, QString::number(def)) : ReadParam(section, key, QString::number(def));
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        return n;
    // A setting that must hold a whole number is reported; the default stands in.
    if (strict)
        ShowError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    return def;
}

void TFMain::readStartSettings()
{
    // 1. English captions of the bill buttons.
    if (On(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Program Dili İngilizce"), QStringLiteral("0")))) {
        BtnAdisyon->setText(QStringLiteral("Receipt"));
        BtnSiparis->setText(QStringLiteral("Order"));
        Btnfatura->setText(QStringLiteral("Bill"));
        BtnOdemeAl->setText(QStringLiteral("Payment"));
        ProgramEnglishMode = true;
    }
    // 2. Lines ordered by product.
    if (On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Ürünleri Grubuna Gore Sırala"), QStringLiteral("0"))))
        FDM->tAdsSatir->eOrder = QStringLiteral("URUNKODU");
    // 3. Unit price editable in the grid.
    RDBDColumns->SetReadOnly(QStringLiteral("BIRIMFIYAT"),
                             ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Ürün Fiyat Değişikliği Yapılabilsin"),
                                       QStringLiteral("0")) == QLatin1String("0"));
    // 4.
    BillKeepAtTableMode =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Adisyonu Yazdirip Masaya Birak"), QStringLiteral("0")));
    // 5. and 6.
    TableDragTransfer =
        On(ReadParam(QStringLiteral("Masa"), QStringLiteral("Masayı Sürükle Bırak Ile Transfer Et"), QStringLiteral("0")));
    // The table map, the order entry, the table window and the bill printing
    // read their own switches here too.
    if (Session)
        Session->LoadStartSettings();
    if (Entry)
        Entry->LoadStartSettings();
    tableactions::Switches.Load();
    LoadBillSwitches();
    OnlyDefinedTables =
        On(ReadParam(QStringLiteral("Masa"), QStringLiteral("Sadece Tanımlı Masaya Siparis Al"), QStringLiteral("1")));
    // 7.
    SentLinesEditable = On(ReadParam(QStringLiteral("Adisyon"),
                                     QStringLiteral("Siparisi Verilmis Satir da Degisiklik Yapılabilsin"), QStringLiteral("0")));
    // 8. The flag is on when the setting is "0".
    RoomNoEntry = ReadParam(QStringLiteral("Otel"), QStringLiteral("Sadece KartNo Kullan"), QStringLiteral("0")) ==
                  QLatin1String("0");
    // 9. and 10.
    ReceiptNoPerDepartment =
        On(ReadParam(QStringLiteral("Fis No"), QStringLiteral("Departmana Göre FisNo Ver"), QStringLiteral("1")));
    ReadParam(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("1"));
    // 11.
    IntegrationMode = ReadParam(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("1"));
    // 12. and 13.
    OpeningWaiterOnly =
        On(ReadParam(QStringLiteral("Garson"), QStringLiteral("Masaya Sadece Açan Garson Devam Edebilsin"), QStringLiteral("0")));
    PersonsRequired = On(ReadParam(QStringLiteral("Kisi"), QStringLiteral("Kişi Sayısı Zorunlu Girilsin"), QStringLiteral("0")));
    // 14. Applied with the layout.
    PageTabsShown = ReadParam(QStringLiteral("Görünüm"), QStringLiteral("Masa Menu ve Garson Tablerini Goster"),
                              QStringLiteral("0")) != QLatin1String("0");
    // 15. to 26.
    AutoShowOptions =
        On(ReadParam(QStringLiteral("Özellik"), QStringLiteral("Eğer Özellik Varsa Otomatik Olarak Goster"), QStringLiteral("0")));
    const bool folioBalance =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Çıktıda Folyo Bakiyesini Göster"), QStringLiteral("0")));
    ReadParam(QStringLiteral("Musteri"), QStringLiteral("Harcama Limitini Kontrol Et"), QStringLiteral("0"));
    const bool autoNumber =
        On(ReadParam(QStringLiteral("AdisyonNo"), QStringLiteral("Adisyon Nosu Otomatik Artsın"), QStringLiteral("0")));
    const bool stayDates =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("MCITARIHI,MCOUTTARIHI HESAPLA"), QStringLiteral("0")));
    RatesFromSettings =
        On(ReadParam(QStringLiteral("Fiyat"), QStringLiteral("Kuru Çalışma Parametrelerinden Oku "), QStringLiteral("0")));
    OrderTimeAsOpening =
        On(ReadParam(QStringLiteral("Siparis"), QStringLiteral("Acılıs Yerine Siparis Saati Kullan"), QStringLiteral("1")));
    MergeSameProducts =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), QStringLiteral("1")));
    ZeroBillClosesTable = On(ReadParam(QStringLiteral("Adisyon"),
                                       QStringLiteral("Adisyon Toplamı Sıfırsa Adisyonla Otomatik Masa Kapansın"), QStringLiteral("0")));
    const bool departmentPrices =
        On(ReadParam(QStringLiteral("Fiyat"), QStringLiteral("Departmanlarda Farklı Fiyat Uygula"), QStringLiteral("0")));
    const bool costPrice =
        On(ReadParam(QStringLiteral("Fiyat"), QStringLiteral("Personel ve Ödenmezde Maliyet Uygula"), QStringLiteral("0")));
    OpenBillsPrinter = ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Açık Adisyonları Toplu Halde Yazacak Yazıcı"),
                                 QStringLiteral("RADISYON"));
    FDM->FolioBalanceOnBill = folioBalance;
    FDM->AutoBillNumber = autoNumber;
    FDM->StayDatesOnBill = stayDates;
    FDM->DepartmentPrices = departmentPrices;
    FDM->CostPriceOnNonSale = costPrice;
}

// The one-time schema step (the delivery-run table), see SchemaSteps.h.
void TFMain::oneTimeSchemaStep()
{
    if (!FSDM || !FSDM->DB)
        return;
    QString err;
    if (!schema::RunDeliveryRunTableStep(*FSDM->DB, &err))
        HandleError(err);
}

void TFMain::testOpenBillTables()
{
    TDDSet *bill = FDM->tAdisyon, *lines = FDM->tAdsSatir, *tables = FDM->tMasa;
    auto repair = [](TDDSet *ds) {
        try {
            CheckTableStructure(ds);
        } catch (const SqlError &e) {
            ShowError(e.message());
        } catch (const AbortOperation &) {
        }
    };
    auto open = [](TDDSet *ds, QString &err) {
        try {
            return ds->Open(&err);
        } catch (const SqlError &e) {
            err = e.message();
        } catch (const AbortOperation &) {
        }
        return false;
    };
    bill->eTop = QStringLiteral("1");
    QString err;
    if (!open(bill, err)) {
        if (AskYesNo(err + QStringLiteral(" : Adisyon  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
            repair(bill);
        // The archive gets every column of the bill table.
        bill->Close();
        bill->CommandText.clear();
        bill->eTableName = QStringLiteral("FISARSIV");
        bill->eFilter = QStringLiteral("1=0 ");
        repair(bill);
        bill->Close();
        bill->eTableName = QStringLiteral("ADISYON");
        bill->eFilter = QStringLiteral("1=0 ");
    }
    err.clear();
    if (!open(lines, err) &&
        AskYesNo(err + QStringLiteral(" : AdsSatır Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        repair(lines);
    err.clear();
    if (!open(tables, err) &&
        AskYesNo(err + QStringLiteral(" : Masa Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        repair(tables);
    lines->Close();
    bill->Close();
    bill->CommandText.clear();
    bill->eTableName = QStringLiteral("ADISYON");
    tables->Close();
    bill->eTop.clear();
}

void TFMain::insertSampleWaiters()
{
    // Two workstations starting on an empty table leave the two rows once.
    const SqlDriver &driver = FSDM->DB->Driver();
    const QList<QPair<QString, QString>> samples = {{QStringLiteral("01"), QStringLiteral("ALI")},
                                                    {QStringLiteral("02"), QStringLiteral("VELI")}};
    for (const auto &s : samples) {
        const QString values = SQLQuote(s.first) + QLatin1Char(',') + SQLQuote(s.second) + QLatin1Char(',') +
                               SQLQuote(HashPassword(QStringLiteral("738")));
        RunSQL(driver.InsertUnlessPresent(QStringLiteral("GARSON"), QStringLiteral("GKODU,GADI,GSIFRE"), values));
    }
    FDM->RefreshLookups();
}

void TFMain::takeFirstWaiter()
{
    TDDSet *g = FDM->tGarson;
    g->Close();
    QString err;
    if (!g->Open(&err)) {
        HandleError(err);
    } else if (!g->IsEmpty() && !g->AsString(QStringLiteral("GKODU")).isEmpty()) {
        CurrentWaiterCode = g->AsString(QStringLiteral("GKODU"));
    }
    g->Close();
}

bool TFMain::signIn()
{
    const bool ok = TerminalLoginHook ? TerminalLoginHook(this) : SignInWithoutLogin();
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

void TFMain::openIntegrationSets()
{
    QString err;
    if (IntegrationMode == QLatin1String("0")) {
        tFolyo->Close();
        if (!tFolyo->Open(&err))
            HandleError(err);
    } else if (IntegrationMode == QLatin1String("1")) {
        for (TDDSet *ds : {tMust, tMustIsl}) {
            ds->Close();
            bool ok = false;
            try {
                ok = ds->Open(&err);
                if (!ok)
                    ok = CheckTableStructure(ds);
            } catch (const SqlError &e) {
                ShowError(e.message());
            }
            (void)ok;
        }
    }
}

void TFMain::applyGroupLayout()
{
    const int height = intSetting(QStringLiteral("Menu"), QStringLiteral("Menu Grubu Toplam Yukseklik"), 300, true);
    GBUrun->setFixedHeight(qMax(0, height));
    const int columns = intSetting(QStringLiteral("Menu"), QStringLiteral("Menu Grup Kolon Sayısi"), 5, true);
    const int rows = intSetting(QStringLiteral("Menu"), QStringLiteral("Menu Grup Satir Sayısi"), 5, true);
    DBCUGrup->SetGrid(columns, rows);
    const int tabsHeight = intSetting(QStringLiteral("Menu"), QStringLiteral("Depart Tab Toplam Yüksekliği"), 50, true);
    const int tabHeight = intSetting(QStringLiteral("Menu"), QStringLiteral("Bir Depart Tab Tuşunun Yüksekliği"), 50, true);
    DepartTab->setFixedHeight(qMax(0, tabsHeight));
    DepartTab->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; max-height: %1px; }").arg(qMax(0, tabHeight - 2)));
    // Only the page of the integration mode is seen; its tab is not.
    PCEnt->tabBar()->setFixedSize(1, 1);
    PCEnt->tabBar()->hide();
    const bool hotel = IntegrationMode == QLatin1String("0"), restaurant = IntegrationMode == QLatin1String("1");
    PCEnt->setTabVisible(PCEnt->indexOf(TSRestoran), restaurant);
    PCEnt->setTabVisible(PCEnt->indexOf(TSOtel), hotel);
    BBul->setVisible(hotel);
    if (hotel)
        PCEnt->setCurrentWidget(TSOtel);
    else if (restaurant)
        PCEnt->setCurrentWidget(TSRestoran);
    PCEnt->setVisible(hotel || restaurant);
}

void TFMain::applyMenuLayout()
{
    // 45. Products chosen in the grid.
    const bool gridEditing =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Urun gridden secilebilsin"), QStringLiteral("0")));
    RDBD->setEditTriggers(gridEditing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    // 46. and 47.
    if (QAction *a = MenuAction(QStringLiteral("TmCariKartlar1")))
        a->setVisible(On(ReadStationConfig(QStringLiteral("Menu"), QStringLiteral("Cari Hesaplar Menusu Gözüksün"), QStringLiteral("1"))));
    if (QAction *a = MenuAction(QStringLiteral("Kasa1")))
        a->setVisible(On(ReadStationConfig(QStringLiteral("Menu"), QStringLiteral("Kasa Menusu Gözüksün"), QStringLiteral("1"))));
    // 48. and 49.
    const int columns = intSetting(QStringLiteral("Menu"), QStringLiteral("Menu Sutun Sayısı"), 5, true);
    const int rows = intSetting(QStringLiteral("Menu"), QStringLiteral("Menu Satır Sayısı"), 6, true);
    DCMenu->SetGrid(columns, rows);
    // 50. to 53. The look of a product button.
    DCMenu->SetShowRemaining(
        On(ReadStationConfig(QStringLiteral("Görünüm"), QStringLiteral("Urun Menusunde Kalanları Goster"), QStringLiteral("1"))));
    DCMenu->SetShowPrice(
        On(ReadStationConfig(QStringLiteral("Görünüm"), QStringLiteral("Urun Menusunde Fiyatlari Goster"), QStringLiteral("1"))));
    const int size = intSetting(QStringLiteral("Görünüm"), QStringLiteral("Urun Adi Font Buyuklugu"), 9, false, true);
    const bool bold =
        On(ReadStationConfig(QStringLiteral("Görünüm"), QStringLiteral("Urun Menusunde Koyu Harfler Kullan"), QStringLiteral("0")));
    DCMenu->SetCaptionFont(size, bold);
}

void TFMain::applyPageTabs()
{
    // 14., read again at a department change.
    PageTabsShown = ReadParam(QStringLiteral("Görünüm"), QStringLiteral("Masa Menu ve Garson Tablerini Goster"),
                              QStringLiteral("0")) != QLatin1String("0");
    MR->tabBar()->setVisible(PageTabsShown);
}

void TFMain::applyLanguage()
{
    const QString language = ReadParam(QStringLiteral("Dil"), QStringLiteral("Program Dili"), QStringLiteral("TURKISH"));
    if (language == QLatin1String("TURKISH"))
        return;
    TranslateMenu(this, QStringLiteral("MM"));
    TranslateMenu(this, QStringLiteral("DBGM"));
    TranslateMenu(this, QStringLiteral("MasaMenu"));
    BBul->setText(QStringLiteral("FindRoom"));
}

void TFMain::FormShow()
{
    m_showFinished = false;
    // The steps below (and the methods they call) work on the bill module.
    ZV_CHECK(FDM, return);
    // 1.
    TableMoveMode = false;
    // 2. The user report menu; its failure does not stop the show.
    try {
        RaporMenu();
    } catch (...) {
    }
    // 3. Settings 1 to 26.
    readStartSettings();
    // 4. One-time schema step.
    oneTimeSchemaStep();
    // 5. The bill tables open, or are repaired.
    testOpenBillTables();
    // 6. The handheld-order timer.
    const bool handheld = On(ReadParam(QStringLiteral("ZODADID"), QStringLiteral("Adisyon ve Sipariş Yazdir"), QStringLiteral("0")));
    const int seconds =
        intSetting(QStringLiteral("ZODADID"), QStringLiteral("Adisyon ve Sipariş Yazdirma Sn Aralığı"), 5, false);
    tSipAd->setInterval(qMax(1, seconds) * 1000);
    if (handheld)
        tSipAd->start();
    else
        tSipAd->stop();
    PocketPic->setVisible(handheld);
    // 7. Buttons and rates that may be switched off.
    auto enabled = [](const QString &key) {
        return ReadParam(QStringLiteral("Gorunum"), key, QStringLiteral("0")) == QLatin1String("0");
    };
    BtnIkram->setEnabled(enabled(QStringLiteral("Ikram Butonu Disabled")));
    DBCServis->setEnabled(enabled(QStringLiteral("Servis Oranı Disabled")));
    DBCInd->setEnabled(enabled(QStringLiteral("Indirim Oranı Disabled")));
    EServisT->setEnabled(enabled(QStringLiteral("Servis Tutar Disabled")));
    auto shown = [](const QString &key) {
        return On(ReadStationConfig(QStringLiteral("Görünüm"), key, QStringLiteral("1")));
    };
    BtnSil->setVisible(shown(QStringLiteral("Sil Butuno Aktif")));
    if (QAction *sil = MenuAction(QStringLiteral("Sil1")))
        sil->setVisible(!BtnSil->isHidden());
    m_stationOrderButton = shown(QStringLiteral("Siparis Butuno Aktif"));
    m_stationBillButton = shown(QStringLiteral("Adisyon Butuno Aktif"));
    m_stationInvoiceButton = shown(QStringLiteral("Fatura Butuno Aktif"));
    BtnSiparis->setVisible(m_stationOrderButton);
    BtnAdisyon->setVisible(m_stationBillButton);
    Btnfatura->setVisible(m_stationInvoiceButton);
    BtnOdemeAl->setVisible(shown(QStringLiteral("OdemeAl Butuno Aktif")));
    // 8.
    DefaultCustomerCode = SQLLookup(QStringLiteral("SELECT KNO FROM CIN WHERE ODANO=") + SQLQuote(QStringLiteral("T9999")));
    if (DefaultCustomerCode.isEmpty())
        DefaultCustomerCode = QStringLiteral("T9999");
    // 9.
    CoreValues.UserLevel = 1;
    // 10. The waiter: terminal login, or the first waiter.
    if (On(ReadParam(QStringLiteral("Acılıs"), QStringLiteral("Acılısta Departman ve Garson Sor"), QStringLiteral("1")))) {
        TDDSet waiters;
        waiters.CommandText = QStringLiteral("SELECT GKODU FROM GARSON");
        QString err;
        if (!waiters.Open(&err))
            HandleError(err);
        else if (waiters.IsEmpty())
            insertSampleWaiters();
        waiters.Close();
        if (!signIn()) {
            ShowMessage(TerminateText());
            terminate();
            return;
        }
    } else {
        takeFirstWaiter();
    }
    // 11. The data sets of the integration mode.
    openIntegrationSets();
    // 12. Group buttons, department tabs, the integration page.
    applyGroupLayout();
    // 13. Grid editing, menu items, product buttons, page tabs.
    applyMenuLayout();
    applyPageTabs();
    // 14. The department.
    LoadDepartmentTabs();
    SetupDepartment();
    if (m_terminated)
        return;
    // 15. Table service starts on the map; fast sale on the waiter's standing bill.
    if (TableServiceMode) {
        FDM->CloseBillDataSets();
    } else {
        OpenStandingBill();
        LoadMenuProducts();
    }
    // 16. Rates of the business date.
    try {
        const QDate day = ProgramDate();
        UsdRate = GetRate(QStringLiteral("USD"), PaymentRateColumn, day);
        EuroRate = GetRate(QStringLiteral("EURO"), PaymentRateColumn, day);
    } catch (const SqlError &e) {
        ShowError(e.message());
    }
    // 17. Panels and grid columns.
    PBarkod->setVisible(On(ReadParam(QStringLiteral("Barkod"), QStringLiteral("Barkod Paneli Gorunsun"), QStringLiteral("0"))));
    PUrunKodu->setVisible(
        On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Urun Kodu-Adı Paneli Görünsün"), QStringLiteral("0"))));
    const bool persons = On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("KisiNo Tabi Gorunsun"), QStringLiteral("0")));
    PKisi->setVisible(persons);
    if (RDBDColumns->ColumnOf(QStringLiteral("H")) == 0)
        RDBD->setColumnHidden(0, !persons);
    const bool lineDiscount =
        On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Satir Indirimi Gorunsun"), QStringLiteral("0")));
    if (RDBDColumns->ColumnOf(QStringLiteral("INDORAN")) == 4)
        RDBD->setColumnHidden(4, !lineDiscount);
    fitGridColumns();
    const int width = intSetting(QStringLiteral("Gorunum"), QStringLiteral("Adisyon Kisminin Genisliği"), 315, true);
    Panel1->setFixedWidth(qMax(0, width));
    BarcodeLength = intSetting(QStringLiteral("Barkod"), QStringLiteral("Barkod Uzunlugu"), 13, false);
    // 18. Language of the window.
    applyLanguage();
    // 19.
    ShowWorkPage();
    // A scanner types into the barcode box from the start.
    if (PBarkod->isVisible())
        EBarkod->setFocus();
    m_showFinished = true;
}

// ---- Department session --------------------------------------------------------------------------

void TFMain::UpdateDepartmentLabel()
{
    LDept->setText(CurrentDepartmentCode + QLatin1Char(':') + CurrentDepartmentName);
}

// The tab bar shows the session's department tabs, the current department's
// tab selected (no department change is run by it).
void TFMain::fillDepartmentTabs()
{
    if (!Session)
        return;
    m_departmentTabsLoading = true;
    {
        const QSignalBlocker block(DepartTab);
        const QVector<DepartmentTab> &tabs = Session->Tabs();
        bool same = DepartTab->count() == tabs.size();
        for (int i = 0; same && i < tabs.size(); ++i)
            same = DepartTab->tabText(i) == tabs.at(i).caption;
        if (!same) {
            while (DepartTab->count() > 0)
                DepartTab->removeTab(0);
            for (const DepartmentTab &t : tabs)
                DepartTab->addTab(t.caption);
        }
        DepartTab->setCurrentIndex(Session->CurrentTab());
    }
    m_departmentTabsLoading = false;
}

void TFMain::LoadDepartmentTabs()
{
    if (!Session)
        return;
    Session->LoadDepartmentTabs();
    fillDepartmentTabs();
}

void TFMain::DepartSec()
{
    if (!Session)
        return;
    const int index = DepartTab->currentIndex();
    Session->DepartSec(index >= 0 ? DepartTab->tabText(index) : QString());
    UpdateDepartmentLabel();
}

void TFMain::DepartTabChange(int index)
{
    if (m_departmentTabsLoading || index < 0 || !Session)
        return;
    Session->DepartTabChange(DepartTab->tabText(index));
    fillDepartmentTabs();
    UpdateDepartmentLabel();
}

void TFMain::SetupDepartment()
{
    // Without a department the session asks for the sign-in (a cancelled one
    // ends the program); the mode buttons follow its ModeChanged.
    if (Session)
        Session->SetupDepartment();
    if (m_terminated)
        return;
    fillDepartmentTabs();
    UpdateDepartmentLabel();
}

void TFMain::DepartmanDeitir1Click()
{
    if (!Session)
        return;
    // The session signs in again, sets the department up, shows the table map
    // and asks for the layout again (DepartmentLayoutChanged).
    Session->ChangeDepartment();
    if (m_terminated)
        return;
    fillDepartmentTabs();
    UpdateDepartmentLabel();
}

void TFMain::ApplyModeButtons(bool tableService)
{
    // A button the workstation switched off stays hidden.
    BtnSiparis->setVisible(tableService && m_stationOrderButton);
    BtnAdisyon->setVisible(tableService && m_stationBillButton);
    Btnfatura->setVisible(tableService && m_stationInvoiceButton);
    SBVazgec->setVisible(!tableService);
    UpdateDepartmentLabel();
}

void TFMain::ApplyDepartmentLayout()
{
    if (m_terminated)
        return;
    // Settings 40 to 44 with the integration page, 45 to 53, 14; the data
    // sets of the integration mode; the department tabs of the new sign-in.
    applyGroupLayout();
    applyMenuLayout();
    applyPageTabs();
    openIntegrationSets();
    fillDepartmentTabs();
    UpdateDepartmentLabel();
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

bool TFMain::OpenStandingBill()
{
    ZV_CHECK(FDM, return false);
    return FDM->OpenOrCreateTableBill(CurrentWaiterCode, [](TDDSet &b) {
        b.SetValue(QStringLiteral("DEPKODU"), CurrentDepartmentCode);
        b.SetValue(QStringLiteral("KISI"), 1);
        b.SetValue(QStringLiteral("GARSONKODU"), CurrentWaiterCode);
    });
}

void TFMain::afterDayReport()
{
    // A fast-sale counter works on the waiter's standing bill. The Z report
    // clears an empty one with the day: the counter then starts a new one
    // (a bill still stored is only read again).
    if (TableServiceMode || !FDM)
        return;
    const int key = BillOpen() ? FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) : 0;
    if (key != 0 && FDM->OpenTableBill(QString(), key))
        return;
    FDM->CloseBillDataSets();
    OpenStandingBill();
}

void TFMain::ShowWorkPage()
{
    if (Session) {
        Session->ShowWorkPage();
        return;
    }
    const QSignalBlocker block(MR);
    MR->setCurrentIndex(!TableServiceMode || BillOpen() ? 1 : 0);
}

void TFMain::MRChange(int page)
{
    if (!Session)
        return;
    Session->MapVisible = page == 0;
    Session->MRChange(page);
}

void TFMain::RefreshTableMap()
{
    if (!Session)
        return;
    Session->MapVisible = MR->currentIndex() == 0;
    Session->RefreshTableMap();
}

namespace {
// The picture of a table state: 0 free, 1 order taken, 2 bill printed,
// 3 dirty, 4 reserved, 5 closed, 6 partly paid.
QIcon TileIconOf(int state)
{
    static const QColor colours[] = {QColor(0x4c, 0xaf, 0x50), QColor(0xe5, 0x39, 0x35), QColor(0xff, 0x98, 0x00),
                                     QColor(0x79, 0x55, 0x48), QColor(0x1e, 0x88, 0xe5), QColor(0x75, 0x75, 0x75),
                                     QColor(0x8e, 0x24, 0xaa)};
    static QIcon icons[7];
    const int i = state >= 0 && state < 7 ? state : 0;
    if (icons[i].isNull()) {
        QPixmap pm(64, 64);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colours[i]);
        p.setPen(QPen(colours[i].darker(150), 2));
        p.drawRoundedRect(QRectF(6, 6, 52, 52), 10, 10);
        p.end();
        icons[i] = QIcon(pm);
    }
    return icons[i];
}

void ShowTile(QListWidgetItem *item, const TableTile &tile)
{
    item->setText(tile.caption);
    item->setIcon(TileIconOf(tile.icon));
    item->setData(Qt::UserRole, tile.tableNo);
    item->setData(Qt::UserRole + 1, tile.status);
    item->setData(Qt::UserRole + 2, tile.icon);
}
}   // namespace

void TFMain::DrawTableMap()
{
    if (!Session)
        return;
    const QSignalBlocker block(RMasa);
    RMasa->clear();
    for (const TableTile &tile : Session->Tiles()) {
        auto *item = new QListWidgetItem;
        ShowTile(item, tile);
        RMasa->addItem(item);
    }
    applyTilePlaces();
    selectCurrentTile();
}

// With stored places the icons stand where the placement mode put them;
// otherwise the list lays them out by itself.
void TFMain::applyTilePlaces()
{
    // The cells on screen are the ones the drop check of the placement mode uses.
    const QSize cell = Session->IconCell();
    if (RMasa->gridSize() != cell) {
        RMasa->setGridSize(cell);
        RMasa->setIconSize(Session->LargeIcons ? QSize(64, 64) : QSize(32, 32));
    }
    const QVector<TableTile> &tiles = Session->Tiles();
    const bool stored = std::any_of(tiles.begin(), tiles.end(), [](const TableTile &t) { return t.stored; });
    const QListView::Movement movement = stored ? QListView::Free : QListView::Static;
    if (RMasa->movement() != movement) {
        RMasa->setMovement(movement);
        RMasa->setResizeMode(stored ? QListView::Fixed : QListView::Adjust);
        // Icons move only through the placement mode, never by the list's own drag.
        RMasa->setDragEnabled(false);
        RMasa->setDragDropMode(QAbstractItemView::NoDragDrop);
    }
    if (!stored)
        return;
    for (int i = 0; i < tiles.size() && i < RMasa->count(); ++i)
        if (tiles.at(i).stored)
            RMasa->PlaceAt(i, tiles.at(i).position);
}

QPoint TFMain::mapContentsPoint(const QPoint &viewportPoint) const
{
    return viewportPoint + QPoint(RMasa->horizontalScrollBar()->value(), RMasa->verticalScrollBar()->value());
}

// Mouse on the table map: in placement mode (with dragging allowed) the left
// button on an icon begins a drag once the mouse moved past the system's
// threshold; the drop asks and stores the new place. True consumes the event.
bool TFMain::tableMapMouse(QEvent *event)
{
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint at = me->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        m_dragging = false;
        m_dragIndex = -1;
        const QModelIndex index = RMasa->indexAt(at);
        m_emptyPress = me->button() == Qt::LeftButton && !index.isValid();
        if (Session->TableMoveMode && index.isValid() && Session->BeginDrag(index.row(), me->button() == Qt::LeftButton)) {
            m_dragIndex = index.row();
            m_dragStart = at;
            SelectedTableNo = Session->SelectedTableNo;
        }
        return false;
    }
    case QEvent::MouseMove:
        if (m_dragIndex < 0 || !(me->buttons() & Qt::LeftButton))
            return false;
        if (!m_dragging && (at - m_dragStart).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        RMasa->viewport()->setCursor(!RMasa->indexAt(at).isValid() && Session->CanDropAt(mapContentsPoint(at))
                                         ? Qt::DragMoveCursor
                                         : Qt::ForbiddenCursor);
        return true;
    case QEvent::MouseButtonRelease: {
        const bool dropped = m_dragging;
        const bool empty = m_emptyPress && me->button() == Qt::LeftButton && !RMasa->indexAt(at).isValid();
        m_dragging = false;
        m_dragIndex = -1;
        m_emptyPress = false;
        if (!dropped) {
            // A touch on the empty map: no table (the open bill is put away).
            if (empty)
                TableClicked(-1);
            return false;
        }
        RMasa->viewport()->setCursor(Session->TableMoveMode ? Qt::OpenHandCursor : Qt::ArrowCursor);
        // Never onto an icon as the map shows it.
        if (!RMasa->indexAt(at).isValid())
            Session->DropTable(mapContentsPoint(at));
        return true;
    }
    default:
        return false;
    }
}

void TFMain::DrawTiles(const QList<int> &indexes)
{
    if (!Session)
        return;
    const QVector<TableTile> &tiles = Session->Tiles();
    if (RMasa->count() != tiles.size()) {
        DrawTableMap();
        return;
    }
    for (int i : indexes)
        if (i >= 0 && i < tiles.size())
            ShowTile(RMasa->item(i), tiles.at(i));
    applyTilePlaces();
}

// The icon of the table chosen last is the selected one, also after the map
// was built anew.
void TFMain::selectCurrentTile()
{
    if (!Session)
        return;
    // By its number: a new set of tables may have moved it.
    int index = Session->SelectedTableNo.isEmpty() ? -1 : Session->TileIndex(Session->SelectedTableNo);
    if (index >= 0) {
        Session->SelectedTableIndex = index;
        SelectedTableIndex = index;
    } else {
        index = Session->SelectedTableIndex;
    }
    const QSignalBlocker block(RMasa);
    if (index >= 0 && index < RMasa->count())
        RMasa->setCurrentRow(index);
    else
        RMasa->clearSelection();
}

void TFMain::TableClicked(int index)
{
    if (!Session)
        return;
    Session->TableClick(index);
    SelectedTableNo = Session->SelectedTableNo;
    SelectedTableIndex = Session->SelectedTableIndex;
    selectCurrentTile();
}

void TFMain::RMasaDblClick(int index)
{
    if (!Session)
        return;
    if (index < 0 || index >= RMasa->count()) {
        ShowInfo(SelectTableText());
        return;
    }
    Session->TableDoubleClick(index);
    SelectedTableNo = Session->SelectedTableNo;
    SelectedTableIndex = Session->SelectedTableIndex;
    selectCurrentTile();
}

void TFMain::AdisyonA1Click()
{
    if (!Session)
        return;
    Session->NewTable();
    if (PUrunKodu->isVisible())
        UKODU->setFocus();
}

void TFMain::RefreshWaiterList()
{
    // The list is drawn from the session's WaitersChanged.
    if (Session)
        Session->RefreshWaiterList();
}

void TFMain::WaiterClicked(int row)
{
    if (!Session || row < 0 || row >= RGarson->count())
        return;
    Session->WaiterClick(RGarson->item(row)->data(Qt::UserRole).toString());
}

void TFMain::LoadProductGroups()
{
    if (!Session)
        return;
    // The session's department set-up opens the groups; later calls read them again.
    if (tUGrup->Active()) {
        tUGrup->Close();
        QString err;
        if (!tUGrup->Open(&err))
            ShowError(err);
    }
}

void TFMain::ReloadProductGroups()
{
    if (!Session || !tUGrup->Active())
        return;
    const QString shown = tUGrup->IsEmpty() ? QString() : tUGrup->AsString(QStringLiteral("KODU"));
    LoadProductGroups();
    if (!shown.isEmpty() && tUGrup->Active())
        tUGrup->Locate(QStringLiteral("KODU"), shown);
    LoadMenuProducts();
}

void TFMain::LoadMenuProducts()
{
    if (!Entry)
        return;
    // The switches are the session's; the boxes show them.
    {
        const QSignalBlocker blockSummary(CBDetay), blockActive(cbuRUN);
        CBDetay->setChecked(Session->SummaryChecked);
        cbuRUN->setChecked(Session->ActiveChecked);
    }
    Entry->LoadMenuProducts();
    // The active check box of a product button only while "Aktif" is checked.
    DCMenu->SetShowActive(Session->ActiveChecked);
    // A scan goes into the barcode box (a failure to focus is nothing).
    if (EBarkod->isVisible())
        EBarkod->setFocus();
}

void TFMain::GroupClicked(int)
{
    LoadMenuProducts();
}

void TFMain::ProductClicked(int)
{
    if (!Entry || !FDM->tMenu->Active() || FDM->tMenu->IsEmpty())
        return;
    Entry->PressProduct(FDM->tMenu->AsString(QStringLiteral("KODU")));
}

void TFMain::KeypadClick(QToolButton *key)
{
    if (!Entry || !key)
        return;
    if (key->text() == QLatin1String("Sil"))
        Entry->KeypadClear();
    else
        Entry->KeypadPress(key->text());
}

void TFMain::BtnSiparisClick()
{
    SendOrdersButton();
    ShowWorkPage();
}

void TFMain::BtnAdisyonClick()
{
    BillButton();
    ShowWorkPage();
}

void TFMain::BtnfaturaClick()
{
    InvoiceButton();
}

void TFMain::BtnOdemeAlClick()
{
    ZV_CHECK(FDM, return);
    PaymentButtonHooks hooks;
    hooks.ShowWorkPage = [this] { ShowWorkPage(); };
    hooks.ShowPage = [this](int page) { MR->setCurrentIndex(page); };
    hooks.RefreshTableMap = [this] { RefreshTableMap(); };
    hooks.BillButton = [this] { BtnAdisyonClick(); };
    hooks.Invoice = [this] { BtnfaturaClick(); };
    hooks.ApplyDiscountTable = [this] { ApplyDiscountTable(); };
    hooks.ReopenCustomers = [this] {
        if (IntegrationMode == QLatin1String("1"))
            openIntegrationSets();
    };
    hooks.ShowPaymentWindow = [](PaymentWindowKind kind) {
        if (kind == PaymentWindowKind::RoomCharge)
            return ShowRoomChargePayment();
        return kind == PaymentWindowKind::Restaurant ? ShowRestaurantPayment()
               : kind == PaymentWindowKind::FastSale ? ShowFastSalePayment()
                                                     : 0;
    };
    PaymentButtonClick(*FDM, hooks);
}

void TFMain::ApplyDiscountTable()
{
    if (FDM)
        TDiscountTable(*FDM).Apply();
}

void TFMain::ShowReturnWindow()
{
    if (!BillOpen())
        return;
    {
        TFIade w(this);
        w.exec();
    }
    RefreshTableMap();
}

void TFMain::ShowOptionsWindow()
{
    if (!BillOpen())
        return;
    TFOzellik w(this);
    w.exec();
}

QList<int> TFMain::ChosenLineKeys() const
{
    QList<int> keys;
    if (!FDM || !FDM->tAdsSatir->Active())
        return keys;
    const TDDSet &l = *FDM->tAdsSatir;
    const int counter = l.FindField(QStringLiteral("COUNTER"));
    QList<int> rows;
    for (const QModelIndex &i : RDBD->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    for (int r : std::as_const(rows))
        if (r >= 0 && r < l.RecordCount())
            keys << l.Value(r, counter).toInt();
    return keys;
}

void TFMain::BtnAktarClick()
{
    withBill([this] {
        TDDSet &l = *FDM->tAdsSatir;
        // A line being typed is stored first; an empty bill has nothing to move.
        try {
            if (!l.CheckBrowseMode())
                return;
        } catch (const SqlError &e) {
            ShowError(e.message());
            return;
        } catch (const AbortOperation &) {
            return;
        }
        if (l.IsEmpty()) {
            ShowInfo(ChooseLineText());
            return;
        }
        {
            TFUrunAktar w(this);
            w.SetLines(ChosenLineKeys(), l.AsInteger(QStringLiteral("COUNTER")));
            w.exec();
        }
        RDBD->clearSelection();
        RefreshTableMap();
    });
}

void TFMain::ArademeAl1Click()
{
    withBill([this] {
        {
            TFEKODEME w(this);
            w.exec();
        }
        RefreshTableMap();
    });
}

void TFMain::ArademeAl2Click()
{
    if (openChosenTable(FullTableText()))
        ArademeAl1Click();
}

void TFMain::BakaSalonaTransfer1Click()
{
    withBill([this] {
        QString department, table;
        {
            TFMasaT w(this);
            if (w.exec() != QDialog::Accepted)
                return;
            department = w.ChosenDepartment();
            table = w.ChosenTable();
        }
        lineops::MoveBill(*FDM, department, table);
        RefreshTableMap();
    });
}

QString TFMain::FullTableToStartText()
{
    return QStringLiteral("Başlamak İçin Dolu Bir Masayı Seçiniz");
}

QString TFMain::FullTableText()
{
    return QStringLiteral("Dolu Bir Masayı Seçiniz");
}

bool TFMain::openChosenTable(const QString &refusal)
{
    if (!Session || !FDM)
        return false;
    const int index = RMasa->currentRow();
    const QVector<TableTile> &tiles = Session->Tiles();
    if (index < 0 || index >= tiles.size() || !FDM->OpenTableBill(tiles.at(index).tableNo)) {
        ShowError(refusal);
        return false;
    }
    TableClicked(index);
    return BillOpen();
}

void TFMain::BakaMasayaTransfer1Click()
{
    if (openChosenTable(FullTableToStartText()))
        BakaSalonaTransfer1Click();
}

void TFMain::MasaBirletir1Click()
{
    if (openChosenTable(FullTableText()))
        MergeTables();
}

void TFMain::MergeTables()
{
    withBill([this] {
        {
            TFMasaBir w(this);
            if (w.OpenLists(CurrentDepartmentCode, FDM->tAdisyon->AsString(QStringLiteral("MASANO"))))
                w.exec();
        }
        RefreshTableMap();
    });
}

namespace {
bool LineChosen()
{
    const TDDSet *l = FDM ? FDM->tAdsSatir : nullptr;
    return l && l->Active() && !l->IsEmpty() && l->RecNo() >= 0;
}
}   // namespace

bool TFMain::LineOperation(bool (OrderEntry::*operation)())
{
    if (!Entry)
        return false;
    if (!BillOpen()) {
        ShowInfo(NoBillText());
        return false;
    }
    if (!LineChosen()) {
        ShowInfo(ChooseLineText());
        return false;
    }
    return (Entry->*operation)();
}

void TFMain::WriteLinePerson()
{
    if (!LineOperation(&OrderEntry::SetLinePerson) || !LineChosen())
        return;
    // Without the person column the grid would not show it.
    const int column = RDBDColumns->ColumnOf(QStringLiteral("H"));
    if (column < 0 || RDBD->isColumnHidden(column))
        ShowInfo(PersonWrittenText(FDM->tAdsSatir->AsString(QStringLiteral("URUNADI")),
                                   FDM->tAdsSatir->AsInteger(QStringLiteral("H"))));
}

// After a table with a bill was chosen the code panel waits with a new line;
// without the panel no empty line is started (nothing could fill it).
void TFMain::codeEntryStep()
{
    if (!PUrunKodu->isVisible())
        return;
    // What was typed for the previous bill does not go into this one.
    m_lineBinding->Discard();
    SBEkleClick();
}

// ---- User report menu ------------------------------------------------------------------------------

void TFMain::RaporMenu()
{
    QStringList lines;
    {
        QFile f(CoreValues.ReportMenuFile);
        if (!f.open(QIODevice::ReadOnly)) {
            // A missing file is made empty.
            QFile empty(CoreValues.ReportMenuFile);
            if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
                empty.close();
        } else {
            QString text = textcodec::DecodeLegacyText(f.readAll());
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            lines = text.split(QLatin1Char('\n'));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
    }
    for (QAction *a : RaporDesign->actions()) {
        RaporDesign->removeAction(a);
        if (a->parent() == RaporDesign)
            a->deleteLater();
    }
    QAction *make = RaporDesign->addAction(QStringLiteral("Rapor Menüsü Oluştur"));
    make->setObjectName(QStringLiteral("tasarla"));
    connect(make, &QAction::triggered, this, &TFMain::tasarlaClick);
    RaporDesign->addSeparator();
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        const int eq = line.indexOf(QLatin1Char('='));
        const QString caption = eq >= 0 ? line.left(eq) : QString();
        const QString hint = line.mid(eq + 1);
        auto *item = new QAction(caption, RaporDesign);
        item->setObjectName(QStringLiteral("KTML") + QString::number(n));
        item->setToolTip(hint);
        item->setStatusTip(hint);
        item->setData(hint);
        if (caption.toUpper().contains(QLatin1String("FORM")))
            connect(item, &QAction::triggered, this, [this, item] { OpenMenuForm(item); });
        else
            connect(item, &QAction::triggered, this, [this, item] { RunMenuReport(item); });
        RaporDesign->addAction(item);
    }
}

void TFMain::tasarlaClick()
{
    {
        TFRaporM w(this);
        if (w.exec() != QDialog::Accepted)
            return;
    }
    RaporMenu();
}

void TFMain::RunMenuReport(QAction *item)
{
    if (!item)
        return;
    const QString file = FileNamePart(item->data().toString());
    if (RunUserReportHook)
        RunUserReportHook(file);
    else
        NotReady(QStringLiteral("Rapor çalıştırıcı"));
}

void TFMain::OpenMenuForm(QAction *item)
{
    if (!item)
        return;
    const QString caption = item->data().toString();
    if (CoreValues.RightsActive && !CanList(FSDM ? FSDM->RightsCode : QString(), caption)) {
        ShowMessage((FSDM ? FSDM->UserCode : QString()) + QStringLiteral(": ") + caption +
                    Translate(QStringLiteral("Kodlu Kullanıcının Formu Açma Yetkisi Yok ")));
        return;
    }
    OpenGenericWindow(item->text());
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
    if (emptybills::DeleteOnClose(TableServiceMode))
        emptybills::Delete(CurrentDepartmentCode);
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
        if (tableMapMouse(event))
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
    if (!IsEnter(event) || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (PBarkod->isVisible() && focused == EBarkod) {
        UEkleClick();
        return true;
    }
    // A data grid, or the editor of one of its cells.
    for (QWidget *w = focused; w && w != this; w = w->parentWidget())
        if (auto *grid = qobject_cast<QTableView *>(w))
            return gridEnter(grid);
    focusNextChild();
    return true;
}

bool TFMain::gridEnter(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return true;
    const QModelIndex cur = grid->currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    const int column = cur.isValid() ? cur.column() : -1;
    auto *columns = qobject_cast<TFieldColumns *>(model);
    auto usable = [&](int c) {
        if (grid->isColumnHidden(c))
            return false;
        return columns ? !columns->IsReadOnly(c) : bool(model->flags(model->index(row, c)) & Qt::ItemIsEditable);
    };
    for (int c = column + 1; c < model->columnCount(); ++c) {
        if (usable(c)) {
            grid->setCurrentIndex(model->index(row, c));
            return true;
        }
    }
    // Past the last column: a new record (unless the grid is read-only), back to the first column.
    TDDSet *ds = columns ? columns->DataSet() : qobject_cast<TDDSet *>(model);
    if (grid->editTriggers() != QAbstractItemView::NoEditTriggers && ds && ds->Active()) {
        try {
            if (ds->Append())
                row = ds->RecNo();
        } catch (const SqlError &e) {
            ShowError(e.message());
        } catch (const AbortOperation &) {
        }
    }
    int first = 0;
    while (first < model->columnCount() - 1 && grid->isColumnHidden(first))
        ++first;
    if (row >= 0 && row < model->rowCount())
        grid->setCurrentIndex(model->index(row, first));
    return true;
}

void TFMain::UEkleClick()
{
    if (!Entry) {
        NotReady(QStringLiteral("Adisyon veri modülü"));
        return;
    }
    Entry->ScanBarcode(EBarkod->text());
}

void TFMain::SBEkleClick()
{
    ZV_CHECK(Entry && FDM, return);
    TDDSet *l = FDM->tAdsSatir;
    if (!FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty()) {
        Entry->CodeEntryAppend();   // "F5 Yeni Masa"
        if (PUrunKodu->isVisible())
            UKODU->setFocus();
        return;
    }
    const bool hasCode = l->Active() && !l->IsEmpty() && !l->AsString(QStringLiteral("URUNKODU")).isEmpty();
    QWidget *focused = focusWidget();
    if (focused == UKODU) {
        UADI->setFocus();
    } else if (focused == UADI) {
        (hasCode ? static_cast<QWidget *>(UADET) : UKODU)->setFocus();
    } else if (focused == UADET) {
        if (!hasCode)
            UKODU->setFocus();
        if (UADET->text().trimmed().isEmpty())
            return;
    } else if (focused == RDBD || (focused && RDBD->isAncestorOf(focused))) {
        if (!hasCode)
            UKODU->setFocus();
        if (UADET->text().trimmed().isEmpty())
            UADET->setFocus();
    }
    m_lineBinding->Commit();
    Entry->CodeEntryAppend();
}

void TFMain::BtnKisiClick()
{
    WriteLinePerson();
}

void TFMain::BtnKartOkuClick()
{
    ZV_CHECK(FDM, return);
    TDDSet *bill = FDM->tAdisyon;
    if (!FindCustomerByCard(*bill))
        return;
    // The post is a change of the bill: a bill another workstation closed
    // meanwhile keeps the customer it was posted with.
    try {
        if (!bill->Post())
            bill->Cancel();
    } catch (const SqlError &e) {
        bill->Cancel();
        ShowError(e.message());
    } catch (const AbortOperation &) {
        bill->Cancel();
    }
}

// The bill grid's product name is the product's own name, not a lookup
// column, so entering that column opens no list.
void TFMain::UADIEnter()
{
    // Entering the product name box opens its list.
    if (UADI->isVisible() && UADI->count() > 0)
        UADI->showPopup();
}

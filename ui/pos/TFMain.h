// The point-of-sale main window `FMain`: the bill on the left (header, bill
// head, totals, the grid of lines, line and bill buttons, barcode, code and
// person panels), the work pages on the right (table map with the department
// tabs, product menu with keypad and group buttons, waiter list), the main
// menu `MM`, and the tab bar of open windows ("PCForms") at the bottom. Its
// layout is forms/TFMain.ui; closing it ends the program.
//
// The window holds no bill data: the open bill and its lines are the data sets
// of the bill data module `FDM`; the window shows them and drives them. The
// program creates the module before the window; without it the window is
// built with its bill buttons saying so, and a handler or show step reached
// all the same reports a failed check (Check.h) and does nothing.
//
// The show handler (FormShow) runs once per show, after the window is on
// screen: it runs the one-time schema step, test-opens the bill tables
// (offering a structure repair), reads the point-of-sale settings, inserts
// the sample waiters into an empty waiter table, signs the waiter in
// (TerminalLoginHook) or takes the first waiter, sets the department up, and
// in fast sale opens the waiter's standing bill. A cancelled sign-in ends the
// program with "Program Kapanacaktır.". The program itself signs in before
// it builds this window (MainStartSteps.h) and shows it with ShowSignedIn: the
// same steps, the sign-in on screen first.
//
// The window is a view over the department session (Session: department,
// mode, department tabs, table map `RMasa`, waiter list `RGarson`, product
// groups `DBCUGrup`, the summary and active switches) and the order entry
// (Entry: product buttons `DCMenu`, keypad, barcode box, line operations);
// the bill buttons and the bill menu items call the bill printing, the
// payment button the payment dispatch. What these rules need of a window
// (the terminal login, the table window, the waiter code check, the "Sipariş"
// routine, the table map refresh, ...) the window installs itself in its
// constructor (MainHooks.h) and takes away in its destructor; what they
// decide comes back through the session's signals.
//
// The window is made of parts in their own files: the bill panel (BillPanel:
// the bill grid and the data-aware controls), the table map panel
// (TableMapPanel), the view of the department session (SessionView), the user
// report menu (UserReportMenu), the menu and button tables (MainMenuTable.h,
// MainButtonTable.h), the settings of the look (MainLayout.h), the data steps
// of the show (MainStartSteps.h) and the actions on the open bill that open a
// window (TableBillActions.h). TFMain.cpp builds and wires the window and runs
// the show; TFMainHandlers.cpp holds its handlers, each a few lines over the
// parts.
//
// Menu items and buttons whose window the program hands over at its start
// (the report runner, the settings editor, the bill data module) say which
// one this window was not given (NotReadyText), as when a test builds the
// window alone; none of them is silent.
//
// Ownership: the window owns the session and the order entry; the order
// entry refers to the session, so it is destroyed first (~TFMain).
#pragma once

#include "pos/BillOutputs.h"
#include "pos/TillSession.h"
#include "ui/forms/MainFrame.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class TBillPrinting;
class TFDM;
class TButtonGrid;
class TTableMap;
class BillPanel;
class DepartmentSession;
class SessionView;
class TableMapPanel;
class UserReportMenu;
class OrderEntry;
class TDDSet;
class TFieldColumns;
class TRecordBinding;

namespace Ui {
class TFMain;
}

// ---- Hooks the program installs -------------------------------------------------
// The values the main window sets at its show (BillKeepAtTableMode,
// ProgramEnglishMode, DefaultCustomerCode, ...) are the front end's settings
// the bill module carries (TTillSettings, pos/TillSession.h).

// The terminal sign-in as the main window calls it: shows the login window
// over the bill module `fdm` modally and returns false when it was cancelled;
// on success it has set that module's till session (department, current and signed-in waiter), the
// user code, rights code and level. The program sets it to RunTerminalLogin; unset, the
// main window signs in without a window (SignInWithoutLogin).
extern std::function<bool(TFDM &fdm, QWidget *parent)> TerminalLoginHook;
// Runs a user report by its file name (the report runners install it).
extern std::function<void(const QString &reportFile)> RunUserReportHook;
// Opens the SQL report designer (the report windows install it).
extern std::function<void(QWidget *parent)> OpenReportDesignerHook;
// Ends the program after a cancelled sign-in; unset: the event loop is left.
extern std::function<void()> TerminateApplicationHook;

// The report files of the items of the menu "Raporlar" (component name ->
// report file).
const QHash<QString, QString> &MenuReportFiles();

// The sign-in without a login window: the first waiter (by name) becomes the
// current and signed-in waiter, and when no department is current, the first
// department of the workstation's list ("Gözükecek Departmanlar"). It cannot
// be cancelled: always true.
bool SignInWithoutLogin();

class TFMain : public TMainFrame
{
    Q_OBJECT
public:
    // How the window is built: whole by its constructor, or in steps of a
    // few milliseconds each, one per BuildStep(), so that the program's start
    // builds it from the event loop while the sign-in waits for the user
    // (MainStartSteps.h). Until the last step the window is not to be shown:
    // its handlers are not connected, and the rules do not reach it yet.
    enum class Build { Whole, InSteps };
    explicit TFMain(QWidget *parent = nullptr, Build build = Build::Whole);
    ~TFMain() override;

    // The next part of the window: the form (its controls), the data sets
    // with the department session and the order entry, the bill panel, the
    // product and the group buttons (a row of cells per step, then their data
    // set), the table map and session view with the report menu, and the
    // handlers with the hooks. False when the window was complete.
    bool BuildStep();
    // The steps still to run (a grid's rows of cells count as one); 0 once
    // the window is complete.
    int BuildStepsLeft() const;

    void PlaceFormTabs(QTabBar *tabs) override;

    // ---- Components of forms/TFMain.ui ------------------------------------------------
    QMenuBar *MM = nullptr;
    QMenu *DBGM = nullptr;             // popup of the bill grid
    QMenu *MasaMenu = nullptr;         // popup of the table map
    QMenu *RaporDesign = nullptr;      // "Kullanıcı Tanımlı Raporlar"
    QFrame *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr;
    QFrame *Panel6 = nullptr, *Panel7 = nullptr, *Panel8 = nullptr, *Panel12 = nullptr;
    QFrame *PBarkod = nullptr, *PUrunKodu = nullptr, *PKisi = nullptr;
    QLabel *DBText1 = nullptr, *DBText8 = nullptr, *DBText7 = nullptr, *DBText16 = nullptr;
    QLabel *PocketPic = nullptr, *LSaat = nullptr, *LDept = nullptr;
    QToolButton *BBul = nullptr, *SpeedButton4 = nullptr, *BtnKisi = nullptr;
    QCheckBox *cbuRUN = nullptr, *CBDetay = nullptr, *DBC = nullptr;
    QComboBox *DBComboBox3 = nullptr, *DBCFKISINO = nullptr, *DBLMF = nullptr, *DBLM = nullptr;
    QComboBox *DBCInd = nullptr, *DBCServis = nullptr, *CHBol = nullptr, *UADI = nullptr;
    QTabWidget *PCEnt = nullptr, *MR = nullptr;
    QWidget *TSOtel = nullptr, *TSRestoran = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QPushButton *BtnOdaNo = nullptr, *BtnKartOku = nullptr;
    QLineEdit *EServisT = nullptr, *EIndToplam = nullptr, *EIndTutar = nullptr, *EToplam = nullptr;
    QTableView *RDBD = nullptr;
    QPushButton *BtnSil = nullptr, *BtnAzalt = nullptr, *BtnArtir = nullptr, *BtnIkram = nullptr;
    QPushButton *BtnIade = nullptr, *BtnEk = nullptr, *BtnAktar = nullptr;
    QLineEdit *DBEdit1 = nullptr;
    QPushButton *BtnAdisyon = nullptr, *BtnSiparis = nullptr, *BtnOdemeAl = nullptr, *Btnfatura = nullptr, *SBVazgec = nullptr;
    QLineEdit *EBarkod = nullptr, *UKODU = nullptr, *UADET = nullptr, *TAdet = nullptr;
    QPushButton *UEkle = nullptr, *SBEkle = nullptr;
    QTabBar *HTab = nullptr, *DepartTab = nullptr;
    TTableMap *RMasa = nullptr;
    QListWidget *RGarson = nullptr;
    TButtonGrid *DCMenu = nullptr, *DBCUGrup = nullptr;
    QGroupBox *GBUrun = nullptr;
    // The menu item of a component name ("Kapat1", "Sil1", ...), else null.
    QAction *MenuAction(const QString &name) const;

    // ---- Non-visual components ------------------------------------------------------------
    TDDSet *tMust = nullptr;       // customers (MUSTERI), the customer lookup of page "Restoran"
    TDDSet *tFolyo = nullptr;      // in-house stays (CIN), the room lookup of page "Otel"
    TDDSet *tUGrup = nullptr;      // product groups of the group buttons (command set by the department set-up)
    TDDSet *qKDV = nullptr;        // third data set of the bill designs
    TDDSet *tMustIsl = nullptr;    // customer account movements
    QTimer *tSipAd = nullptr;      // the handheld-order timer
    TFieldColumns *RDBDColumns = nullptr;   // the columns of the bill grid
    // The department session (table map, waiters, groups) and the order entry
    // the window shows and drives; null without the bill data module. Owned by
    // the window: the order entry is destroyed before the session it uses.
    DepartmentSession *Session = nullptr;
    OrderEntry *Entry = nullptr;
    // The bill printing of the window's bill module (null without one): its
    // menu items and buttons, and the payment windows it opens, print through
    // it. It asks and prints through the built-in answers (BillOutputs.h)
    // until UseBillOutputs hands it others: the program hands the windows'
    // (WindowBillOutputs, InvoiceWindows.h), a test its own.
    TBillPrinting *Printing() const { return m_printing.get(); }
    // `outputs` (not owned; null: the built-in answers) for the printing.
    void UseBillOutputs(TBillOutputs *outputs);
    // The bill module the window was built over (the program makes it before
    // the window); null when built without one. The windows it opens are
    // handed this one.
    TFDM *BillModule() const;
    // The module's till session and front-end settings; without a module, an
    // empty session and the start settings of the window's own.
    TTillSession &Till() const;
    TTillSettings &TillSettings() const;

    // ---- Values of the sign-in and the department -----------------------------------------
    QString SelectedTableNo;
    int SelectedTableIndex = -1;
    bool TableMoveMode = false;

    // ---- Switches read at show ---------------------------------------------------------------
    bool TableDragTransfer = false;      // Masa/"Masayı Sürükle Bırak Ile Transfer Et"
    bool OnlyDefinedTables = true;       // Masa/"Sadece Tanımlı Masaya Siparis Al"
    bool RoomNoEntry = true;             // Otel/"Sadece KartNo Kullan" is "0"
    bool ReceiptNoPerDepartment = true;  // Fis No/"Departmana Göre FisNo Ver"
    bool OpeningWaiterOnly = false;      // Garson/"Masaya Sadece Açan Garson Devam Edebilsin"
    bool PersonsRequired = false;        // Kisi/"Kişi Sayısı Zorunlu Girilsin"
    bool PageTabsShown = false;          // Görünüm/"Masa Menu ve Garson Tablerini Goster"
    bool AutoShowOptions = false;        // Özellik/"Eğer Özellik Varsa Otomatik Olarak Goster"
    bool OrderTimeAsOpening = true;      // Siparis/"Acılıs Yerine Siparis Saati Kullan"
    bool MergeSameProducts = true;       // Adisyon/"Aynı Ürünleri Tek Satırda Birlestir"
    bool ZeroBillClosesTable = false;    // Adisyon/"Adisyon Toplamı Sıfırsa Adisyonla Otomatik Masa Kapansın"
    QString OpenBillsPrinter = QStringLiteral("RADISYON");   // Adisyon/"Açık Adisyonları Toplu Halde Yazacak Yazıcı"
    int BarcodeLength = 13;              // Barkod/"Barkod Uzunlugu"

    // ---- State of the show ------------------------------------------------------------------------
    // True once the show handler ran to its end.
    bool ShowFinished() const { return m_showFinished; }
    // True when a cancelled sign-in ended the program.
    bool Terminated() const { return m_terminated; }

    // ---- The show in its parts ----------------------------------------------------------------
    // The show handler runs the data steps before the sign-in
    // (mainstart::BeforeSignIn), PrepareShow, the sign-in and then the rest
    // of the show. The program's start (MainStartSteps.h) runs the data steps and
    // the sign-in before this window is built, PrepareShow while the sign-in
    // is on screen, and then ShowSignedIn.
    // The window's steps before the sign-in: the user report menu, the
    // settings read at the show, the handheld-order timer, the buttons and
    // rates the settings switch off.
    void PrepareShow();
    // Shows the window maximized after the start's sign-in (`loginShown`:
    // the terminal sign-in took the waiter, not the settings' first waiter);
    // this show's handler runs only the steps after the sign-in. A later
    // show runs the whole show handler again.
    void ShowSignedIn(bool loginShown);

    // ---- Handlers -------------------------------------------------------------------------------
    virtual void FormShow();
    virtual void FormClose();
    virtual void Kapat1Click();
    // A key pressed anywhere in the window, before the focused control; true consumes it.
    virtual bool FormKeyDown(QKeyEvent *event);
    // The user report menu from ReportMenuFile.
    void RaporMenu();
    void tasarlaClick();
    void RunMenuReport(QAction *item);
    void OpenMenuForm(QAction *item);
    void UEkleClick();
    void UADIEnter();
    // "&Ekle" of the code panel: one step of the focus through code, name and
    // quantity, then a new line.
    void SBEkleClick();
    // The person button: the current line goes to the person of the box.
    void BtnKisiClick();
    // "Bul" of the bill head: the customer of a card.
    void BtnKartOkuClick();
    // The discount table on the open bill (TDiscountTable); the window installs
    // it as the bill data module's ApplyDiscountTable, which the bill and the
    // payment buttons and the stay link call.
    void ApplyDiscountTable();

    // ---- Lines and bills to other tables, partial payment -------------------------------------
    // "İade" and "Ek" of the current line (after the order entry's checks).
    void ShowReturnWindow();
    void ShowOptionsWindow();
    // "Aktar" and "Başka Masaya Aktar": the chosen lines of the bill grid (the
    // current one always among them) to another table ("Toplu Ürün Aktar").
    void BtnAktarClick();
    // The lines of the bill grid that are chosen, as line keys (COUNTER).
    QList<int> ChosenLineKeys() const;
    // "Ara Ödeme Al" (F6 and the table map's menu), only while a bill is open.
    void ArademeAl1Click();
    // "Ara Ödeme Al" of the table map's menu: the table the menu was opened
    // on ("Dolu Bir Masayı Seçiniz" when it has no bill), then the payment.
    void ArademeAl2Click();
    // "Başka Salona Transfer": the open bill to another salon and table ("Masa Değiştir").
    void BakaSalonaTransfer1Click();
    // "Başka Masaya Transfer Et": the same for the table chosen on the map.
    void BakaMasayaTransfer1Click();
    // "Masa Birleştir": the table chosen on the map, then the merge window.
    void MasaBirletir1Click();
    void MergeTables();
    static QString FullTableToStartText();   // "Başlamak İçin Dolu Bir Masayı Seçiniz"
    static QString FullTableText();          // "Dolu Bir Masayı Seçiniz"

    // ---- Department session ----------------------------------------------------------------------
    // The department tabs from the workstation's query (the session's);
    // the current department's tab is selected.
    void LoadDepartmentTabs();
    // Takes the department from the selected tab ("01" when its code is empty).
    void DepartSec();
    // A click on a department tab.
    void DepartTabChange(int index);
    // Department set-up: mode, buttons, rate column, standard rates, product
    // groups, and in fast sale the waiter's standing bill. Without a department
    // the terminal login asks for one; a cancelled login ends the program.
    void SetupDepartment();
    // "Departman Değiştir": the terminal login, then the department, its tabs,
    // the table map and the layout settings again.
    void DepartmanDeitir1Click();
    // The mode buttons: "Sipariş", "&Adisyon" and "&Fatura" in table service
    // (unless the workstation switched them off), "Vazgeç" in fast sale.
    void ApplyModeButtons(bool tableService);
    // The layout settings of the department (group buttons, department tabs,
    // the integration page of the bill head and its data sets, grid editing,
    // menu items, product buttons, page tabs), as at show.
    void ApplyDepartmentLayout();
    // Fast sale: the current waiter's standing bill (table number = waiter code).
    bool OpenStandingBill();
    // After the X and Z report window: in fast sale the standing bill again
    // when the one open is gone (the Z report cleared it with the day).
    void afterDayReport();
    // The work page: fast sale the menu; table service the menu with an open
    // bill, else the table map.
    void ShowWorkPage();
    void MRChange(int page);
    void RefreshTableMap();
    void RefreshWaiterList();
    void LoadProductGroups();
    // The group buttons read again (after the product editor: a group added
    // or renamed has its button at once), on the group shown before, and
    // that group's product buttons.
    void ReloadProductGroups();
    // The product buttons of the group, department and switches; then the
    // focus goes to the barcode box (where a scanner types).
    void LoadMenuProducts();
    // The department label: code ":" name.
    void UpdateDepartmentLabel();
    // The table map's tiles drawn anew / these tiles drawn again.
    void DrawTableMap();
    void DrawTiles(const QList<int> &indexes);
    // A touch on a table icon (-1: the empty map), a double touch (also
    // "Yeni Siparişleri  Gir"), a product button, a group button, a waiter.
    void TableClicked(int index);
    void RMasaDblClick(int index);
    void ProductClicked(int record);
    void GroupClicked(int record);
    void WaiterClicked(int row);
    // "F5 Yeni Masa": the open bill's new lines go through "Sipariş", then the
    // table window.
    void AdisyonA1Click();
    // A keypad button of the product page.
    void KeypadClick(QToolButton *key);
    // The bill buttons: "Sipariş", "&Adisyon", "&Fatura", "&Ödeme Al".
    void BtnSiparisClick();
    void BtnAdisyonClick();
    void BtnfaturaClick();
    void BtnOdemeAlClick();
    // The line buttons and their menu twins. Without an open bill the buttons
    // and the menu items say NoBillText(), without a line ChooseLineText().
    bool LineOperation(bool (OrderEntry::*operation)());
    // "Kişi Hesabına Yaz" and the person button: the current line to the
    // person of the box; where the grid does not show the person column the
    // window says what was written.
    void WriteLinePerson();

    // ---- Steps the menu and button tables and the hooks call -----------------------------------
    // True when the bill data module has an open bill.
    static bool BillOpen();
    // Runs an action that needs the open bill; without one: NoBillText().
    void withBill(const std::function<void()> &action);
    // Says that a window or an action is not connected (NotReadyText(window)).
    void NotReady(const QString &window);
    // The company's lists read again (after a change of company, salons,
    // tables or waiters), the department tabs and the table map with them.
    void reloadLookups();
    // "Raporla": a report file of "RPR" chosen and run.
    void chooseAndRunReport();
    // "F4  Masa Listesi": the open bill's new lines sent and the bill closed,
    // then the open-bill list; a chosen bill is open for a line.
    void openBillList();
    // The table chosen on the map opened with its bill (the table click);
    // false (and `refusal` told) when it has none.
    bool openChosenTable(const QString &refusal);
    // A step of the code panel after a bill was chosen (nothing without the panel).
    void codeEntryStep();
    // The sign-in of the session's hook: a cancelled one ends the program.
    bool sessionSignIn();
    // The data sets of the integration mode opened again (the folios in the
    // hotel mode, the customers and their movements in the restaurant mode).
    void openIntegrationSets();

    // The texts of the window.
    static QString NotReadyText();                      // "Bu işlem bu programa bağlı değil."
    // What this window was not given, named: "Rapor çalıştırıcı bu programa bağlı değil."
    static QString NotReadyText(const QString &window);
    static QString SelectTableText();                   // "Lütfen Önce Masayı Seçiniz"
    // Without an open bill: SelectTableText() in table service, "Açık Adisyon
    // Yok." in fast sale (there is no table to choose).
    QString NoBillText() const;
    static QString ChooseLineText();                    // "Lütfen Önce Bir Satır Seçiniz"
    // "KÖFTE Satırı 2 Nolu Kişinin Hesabına Yazıldı."
    static QString PersonWrittenText(const QString &product, int person);
    static QString NoActionText();                      // "Adisyon Böl": the item has no action of its own
    static QString CloseQuestionText();                 // "Programı Kapatmak İstediğinize Emin misiniz ?"
    static QString TerminateText();                     // "Program Kapanacaktır."

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window is made of parts, each handed what it uses: the bill panel
    // (grid and data-aware controls), the table map panel, the view of the
    // department session and the user report menu; the menu and button
    // tables (MainMenuTable.h, MainButtonTable.h), the hooks up into this
    // window (MainHooks.h), the start steps (MainStartSteps.h) and the
    // settings of the look (MainLayout.h) are functions over its public
    // handlers.
    // The parts of the build (BuildStep).
    void buildForm();
    void buildDataSets();
    void buildBillPanel();
    void buildProductButtons();
    void buildGroupButtons();
    void buildPanels();
    void buildWiring();
    void bindComponents();
    void connectHandlers();
    void connectOrderEntry();
    void connectSession();
    // The map menu's placement entries follow the mode: "Moduna Gir" while
    // it is off, "Modundan Çık" while it is on.
    void showPlacementMode(bool on);
    // The selected table as the session has it.
    void takeSessionTable();
    bool signIn();
    // Steps of the show: the handheld-order timer, the buttons and rates the
    // settings switch off, the sign-in (false: cancelled), the rates of the
    // business date, the panels and grid columns.
    void startHandheldTimer();
    void applyButtonSwitches();
    bool signInAtShow();
    // The steps of the show after the sign-in.
    void finishShow();
    void readDayRates();
    void applyPanelSwitches();
    void applyLayoutSettings();
    void terminate();
    void makePrinting();

    std::unique_ptr<Ui::TFMain> m_ui;
    QPointer<TFDM> m_fdm;
    mutable TTillSession m_ownTill;          // Till() without a module
    mutable TTillSettings m_ownSettings;     // TillSettings() without a module
    TBillOutputs m_builtInOutputs;
    TBillOutputs *m_billOutputs = &m_builtInOutputs;
    std::unique_ptr<TBillPrinting> m_printing;
    std::vector<std::function<bool()>> m_buildSteps;  // true: the step is done
    int m_stepsDone = 0;
    BillPanel *m_billPanel = nullptr;
    TableMapPanel *m_tableMap = nullptr;
    SessionView *m_sessionView = nullptr;
    UserReportMenu *m_reportMenu = nullptr;
    bool m_showFinished = false;
    bool m_showPending = false;
    bool m_signedInAhead = false;     // ShowSignedIn: the next show handler runs finishShow only
    bool m_loginShownAhead = false;
    bool m_terminated = false;
    bool m_closed = false;
};

extern QPointer<TFMain> FMain;

// The point-of-sale main window `FMain`: the bill on the left (header, bill
// head, totals, the grid of lines, line and bill buttons, barcode, code and
// person panels), the work pages on the right (table map with the department
// tabs, product menu with keypad and group buttons, waiter list), the main
// menu `MM`, and the tab bar of open windows ("PCForms") at the bottom. Its
// layout is forms/TFMain.ui; closing it ends the program.
//
// The window holds no bill data: the open bill and its lines are the data sets
// of the bill data module `FDM`; the window shows them and drives them.
//
// The show handler (FormShow) runs once per show, after the window is on
// screen: it reads the point-of-sale settings, runs the one-time schema step,
// test-opens the bill tables (offering a structure repair), inserts the sample
// waiters into an empty waiter table, signs the waiter in (TerminalLoginHook)
// or takes the first waiter, sets the department up, and in fast sale opens
// the waiter's standing bill. A cancelled sign-in ends the program with
// "Program Kapanacaktır.".
//
// The window is a view over the department session (Session: department,
// table map `RMasa`, waiter list `RGarson`, product groups `DBCUGrup`) and the
// order entry (Entry: product buttons `DCMenu`, keypad, barcode box, line
// buttons); the bill buttons call the bill printing and the payment button.
// A touch on a free table opens the table window (ShowTableWindow), on an
// occupied one its bill. Handlers of later steps say "Bu işlem henüz hazır
// değil." (NotReadyText).
#pragma once

#include "MainFrame.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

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
class TButtonGrid;
class TTableMap;
class DepartmentSession;
class OrderEntry;
class TDDSet;
class TFieldColumns;
class TRecordBinding;

namespace Ui {
class TFMain;
}

// ---- Process-wide values set by the main window ---------------------------------

// Adisyon/"Adisyonu Yazdirip Masaya Birak": printed bills stay at the table
// (the report subsystem reads it through BillKeepAtTableModeSource).
extern bool BillKeepAtTableMode;
// Sistem/"Program Dili İngilizce": the English mode of the shared services
// (switched on at show, never off).
extern bool ProgramEnglishMode;

// The terminal sign-in as the main window calls it: shows the login window
// modally and returns false when it was cancelled; on success it has set
// CurrentDepartmentCode, CurrentWaiterCode, SignedInWaiterCode, the user code,
// rights code and level. The program sets it to RunTerminalLogin; unset, the
// main window signs in without a window (SignInWithoutLogin).
extern std::function<bool(QWidget *parent)> TerminalLoginHook;
// Runs a user report by its file name (the report runners install it).
extern std::function<void(const QString &reportFile)> RunUserReportHook;
// Ends the program after a cancelled sign-in; unset: the event loop is left.
extern std::function<void()> TerminateApplicationHook;

// The sign-in without a login window: the first waiter (by name) becomes the
// current and signed-in waiter, and when no department is current, the first
// department of the workstation's list ("Gözükecek Departmanlar"). It cannot
// be cancelled: always true.
bool SignInWithoutLogin();

class TFMain : public TMainFrame
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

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
    TDDSet *tMust;       // customers (MUSTERI), the customer lookup of page "Restoran"
    TDDSet *tFolyo;      // in-house stays (CIN), the room lookup of page "Otel"
    TDDSet *tUGrup;      // product groups of the group buttons (command set by the department set-up)
    TDDSet *qKDV;        // third data set of the bill designs
    TDDSet *tMustIsl;    // customer account movements
    QTimer *tSipAd;      // the handheld-order timer
    TFieldColumns *RDBDColumns = nullptr;   // the columns of the bill grid
    // The department session (table map, waiters, groups) and the order entry
    // the window shows and drives; null without the bill data module.
    DepartmentSession *Session = nullptr;
    OrderEntry *Entry = nullptr;

    // ---- Values of the sign-in and the department -----------------------------------------
    QString SelectedTableNo;
    int SelectedTableIndex = -1;
    bool TableMoveMode = false;
    QString SummaryFilter = QStringLiteral(" ");   // " AND URUN.ADI4='1'" while "Özet" is checked
    QString ActiveFilter = QStringLiteral(" ");    // " AND URUN.ADI5='1'" while "Aktif" is checked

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

    // ---- Department session ----------------------------------------------------------------------
    // The department tabs from the workstation's query; the current department's tab is selected.
    void LoadDepartmentTabs();
    // Takes the department from the selected tab ("01" when its code is empty).
    void DepartSec();
    // A click on a department tab.
    void DepartTabChange(int index);
    // Department set-up: mode, buttons, rate column, standard rates, product
    // groups, and in fast sale the waiter's standing bill. Without a department
    // the terminal login asks for one; a cancelled login ends the program.
    void SetupDepartment();
    // Fast sale: the current waiter's standing bill (table number = waiter code).
    bool OpenStandingBill();
    // The work page: fast sale the menu; table service the menu with an open
    // bill, else the table map.
    void ShowWorkPage();
    void MRChange(int page);
    // Filled by the table map step.
    void RefreshTableMap();
    void RefreshWaiterList();
    // Filled by the order entry step.
    void LoadProductGroups();
    void LoadMenuProducts();
    // The department label: code ":" name.
    void UpdateDepartmentLabel();
    // The table map's tiles drawn anew / these tiles drawn again.
    void DrawTableMap();
    void DrawTiles(const QList<int> &indexes);
    // A touch on a table icon (-1: none), a product button, a group button, a waiter.
    void TableClicked(int index);
    void ProductClicked(int record);
    void GroupClicked(int record);
    void WaiterClicked(int row);
    // A keypad button of the product page.
    void KeypadClick(QToolButton *key);
    // The bill buttons: "Sipariş", "&Adisyon", "&Fatura", "&Ödeme Al".
    void BtnSiparisClick();
    void BtnAdisyonClick();
    void BtnfaturaClick();
    void BtnOdemeAlClick();
    // The line buttons.
    void LineOperation(bool (OrderEntry::*operation)());

    // The text of handlers that later steps build.
    static QString NotReadyText();        // "Bu işlem henüz hazır değil."
    static QString CloseQuestionText();   // "Programı Kapatmak İstediğinize Emin misiniz ?"
    static QString TerminateText();       // "Program Kapanacaktır."

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindComponents();
    void connectHandlers();
    void readStartSettings();
    void oneTimeSchemaStep();
    void testOpenBillTables();
    bool signIn();
    void insertSampleWaiters();
    void takeFirstWaiter();
    void openIntegrationSets();
    void applyMenuLayout();
    void applyGroupLayout();
    void applyPageTabs();
    void applyLanguage();
    bool gridEnter(QTableView *grid);
    void NotReady();
    int intSetting(const QString &section, const QString &key, int def, bool strict, bool station = false);
    void terminate();

    std::unique_ptr<Ui::TFMain> m_ui;
    TRecordBinding *m_billBinding = nullptr;
    TRecordBinding *m_lineBinding = nullptr;
    // Dragging a table icon in placement mode.
    int m_dragIndex = -1;
    bool m_dragging = false;
    QPoint m_dragStart;
    bool tableMapMouse(QEvent *event);
    QPoint mapContentsPoint(const QPoint &viewportPoint) const;
    void applyTilePlaces();
    bool m_showFinished = false;
    bool m_showPending = false;
    bool m_terminated = false;
    bool m_closed = false;
    bool m_departmentTabsLoading = false;
    // Workstation switches of the bill buttons (settings 35 to 37).
    bool m_stationOrderButton = true, m_stationBillButton = true, m_stationInvoiceButton = true;
};

extern QPointer<TFMain> FMain;

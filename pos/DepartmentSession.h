// The department a workstation works for: its working mode, its product groups,
// its table map and the way a table is chosen.
//
// The main window is a view over this class. It shows the department tabs,
// the table map (Tiles) and the waiter list, and passes clicks, double-clicks
// and drops here; what the session decides comes back through signals (a page
// to show, tiles that changed, the mode buttons) and through the hooks the
// window sets for its modal windows (terminal login, table window, waiter code
// check). No widgets here: tests drive it headless.
//
// The table map is built once and then refreshed by one query of the tables'
// states: only the tiles whose state, caption or place changed are reported
// (TilesChanged); a new set of tables rebuilds it (TableMapRebuilt).
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>
#include <optional>

class TDDSet;
class TFDM;
struct TTillSession;

// One icon of the table map.
struct TableTile {
    QString tableNo;       // MASALAR.MASANO
    int seats = 0;         // MASALAR.KISIS
    int status = 0;        // MASALAR.STATU: 0 free, 1 order taken, 2 bill printed, 3 dirty, 4 reserved, 5 closed, 6 partly paid
    int billPersons = 0;   // KISI of the table's open bill (0 or less: no open bill)
    QString number;        // the open bill's ADISYONNO (or GARSONKODU under the opening-waiter rule)
    int icon = 0;          // picture index: the picture of state n is n
    QString caption;       // MASANO + ":(" + persons [+ " " + number] + ")"
    QPoint position;       // where the icon stands (stored XPOS/YPOS or the automatic place)
    bool stored = false;   // position is the stored XPOS/YPOS

    bool operator==(const TableTile &o) const
    {
        return tableNo == o.tableNo && seats == o.seats && status == o.status && billPersons == o.billPersons &&
               number == o.number && icon == o.icon && caption == o.caption && position == o.position &&
               stored == o.stored;
    }
    bool operator!=(const TableTile &o) const { return !(*this == o); }
};

// A department tab: KODU + ":" + ADI.
struct DepartmentTab {
    QString code, name, caption;
};

// A waiter of the waiter list: GKODU + ":(" + GADI + ")".
struct WaiterItem {
    QString code, name, caption;
};

class DepartmentSession : public QObject
{
    Q_OBJECT
public:
    explicit DepartmentSession(TFDM *fdm, QObject *parent = nullptr);
    ~DepartmentSession() override;

    // ---- Values of the main window ---------------------------------------------
    QString SelectedTableNo;          // the table last chosen
    int SelectedTableIndex = -1;      // its tile (-1: none)
    bool TableMoveMode = false;       // placement mode
    bool SummaryChecked = false;      // "Özet": only the summary menu's products
    bool ActiveChecked = false;       // "Aktif": only active products
    QString SummaryFilter = QStringLiteral(" ");
    QString ActiveFilter = QStringLiteral(" ");
    bool MapVisible = true;           // the table map is on screen (it is refreshed only then)
    bool LargeIcons = true;           // "Masa Resimleri Büyük / Küçük (1/0)"
    int CurrentPage = 0;              // 0 table map, 1 menu, 2 waiters

    // The product groups of the department (the group buttons): KODU, ADI.
    TDDSet *tUGrup;

    // ---- Switches read once at show ----------------------------------------------
    bool DragPlacement = false;       // Masa/"Masayı Sürükle Bırak Ile Transfer Et"
    bool OpeningWaiterRule = false;   // Garson/"Masaya Sadece Açan Garson Devam Edebilsin"
    void LoadStartSettings();

    // ---- Hooks the main window sets -------------------------------------------------
    // The terminal login, modal; true when a waiter was accepted (it sets the
    // current department and waiter). False: the program ends; the department
    // set-up and the department change stop there.
    std::function<bool()> ShowTerminalLogin;
    // The table window, modal: the table number (empty for a new table) and,
    // when not empty, the waiter it starts with.
    std::function<void(const QString &tableNo, const QString &waiterCode)> OpenTableWindow;
    // The waiter code check ("Yetki Kontrol"); true when accepted.
    std::function<bool()> CheckWaiterCode;
    // The product buttons (order entry sets it).
    std::function<void()> LoadMenuProducts;
    // A step of the code entry panel ("&Ekle") after a table with a bill was chosen.
    std::function<void()> CodeEntryStep;
    // Sends the open bill's new lines to the kitchen ("Sipariş").
    std::function<void()> SendOrders;
    // The automatic place of an icon without a stored place; the default lays
    // the icons out in rows of MapColumns cells, a small margin from the corner
    // (so an automatic place is never 0,0, which means "no stored place").
    std::function<QPoint(int index)> AutoPlace;
    int MapColumns = 10;
    QSize IconCell() const;   // cell of one icon, large or small

    // ---- Department ------------------------------------------------------------------
    // Sets the department up: mode, rate column, standard rates, product
    // groups, the fast-sale bill.
    void SetupDepartment();
    // The department tabs from the workstation's department query; Tabs()
    // keeps them, CurrentTab() is the current department's.
    QVector<DepartmentTab> LoadDepartmentTabs();
    const QVector<DepartmentTab> &Tabs() const { return m_tabs; }
    int CurrentTab() const;
    // Takes the department from a tab caption (code before ":", "01" when empty).
    void DepartSec(const QString &tabCaption);
    // A click on a department tab.
    void DepartTabChange(const QString &tabCaption);
    // "Departman Değiştir".
    void ChangeDepartment();

    // ---- Pages ---------------------------------------------------------------------------
    // The page that fits the state (fast sale: menu; table service: menu with a
    // bill, else the table map); returns it.
    int ShowWorkPage();
    // The page changed to `page`.
    void MRChange(int page);

    // ---- Table map ------------------------------------------------------------------------
    const QVector<TableTile> &Tiles() const { return m_tiles; }
    int TileIndex(const QString &tableNo) const;
    // Refreshes the map (while it is visible); false when the query failed.
    bool RefreshTableMap();
    // Forgets the tiles: the next refresh builds the map anew.
    void ClearTableMap();
    // A table icon was touched (index -1: none).
    void TableClick(int index);
    // A double-click, or "Yeni Siparişleri  Gir".
    void TableDoubleClick(int index);
    // "F5 Yeni Masa".
    void NewTable();
    // The counter bill (table "9999").
    void OpenCounterBill();
    // Fast sale: the waiter's standing bill (table number = waiter code),
    // opened or made.
    void OpenStandingBill();
    // A table number that stands for counter sale ("CASH" in any letter case).
    static bool IsCounterSaleTable(const QString &tableNo);
    // The icon and caption of a table: persons <= 0 means no open bill.
    static int TileIcon(int status, int billPersons);
    static QString TileCaption(const QString &tableNo, int seats, int billPersons, const QString &number);
    // The code of a caption: the text before the first ":".
    static QString CaptionCode(const QString &caption);

    // ---- Waiters -----------------------------------------------------------------------------
    QVector<WaiterItem> RefreshWaiterList();
    const QVector<WaiterItem> &Waiters() const { return m_waiters; }
    void WaiterClick(const QString &waiterCode);

    // ---- Placement ------------------------------------------------------------------------------
    void EnterPlacementMode();
    void LeavePlacementMode();
    // Mouse down on an icon in placement mode: true when a drag begins.
    bool BeginDrag(int index, bool leftButton);
    // A drop is accepted only where there is no icon.
    bool CanDropAt(const QPoint &at) const;
    // Drops the dragged table at a point (asks first); true when it was moved.
    // A place that cannot be stored raises SqlError and moves nothing.
    bool DropTable(const QPoint &at);

    // ---- Summary menu by time -------------------------------------------------------------------
    // What the summary switch becomes at a time of day with the two windows;
    // nullopt: it keeps its state.
    static std::optional<bool> SummaryByTime(const QTime &now, const QTime &start1, const QTime &end1,
                                             const QTime &start2, const QTime &end2);
    // Applies Menu/"Ozet Menu Saat Aralıgında Otomatik Gelsin" now.
    void ApplySummaryByTime();
    // Sets the summary switch; the product buttons are loaded again when it changed.
    void SetSummaryChecked(bool on);
    void SetActiveChecked(bool on);

    // The texts of the main window.
    static QString MoveQuestionText(const QString &tableNo);   // table + " Nolu Masa Buraya Taşınacak ; Emin misiniz ?"

Q_SIGNALS:
    // Table service (true) or fast sale: "Sipariş", "&Adisyon" and "&Fatura"
    // are shown only in table service, "Vazgeç" only in fast sale.
    void ModeChanged(bool tableService);
    // The department changed (code and name for the header).
    void DepartmentChanged(const QString &code, const QString &name);
    // The set of tables changed: draw every tile again.
    void TableMapRebuilt();
    // These tiles changed (state, caption or place).
    void TilesChanged(const QList<int> &indexes);
    // Show this page.
    void PageRequested(int page);
    // The summary switch changed.
    void SummaryCheckedChanged(bool on);
    // The person tabs go to their first tab.
    void PersonTabReset();
    // "Sipariş", "&Adisyon" and "&Fatura" are shown (after "F5 Yeni Masa").
    void TableButtonsShown();
    // The waiter list changed.
    void WaitersChanged();
    // Placement mode began or ended (cursor shapes).
    void PlacementModeChanged(bool on);
    // "Departman Değiştir" done: the window applies its layout settings again.
    void DepartmentLayoutChanged();

private:
    // The till session of the bill module, which this session fills in.
    TTillSession &till() const;
    bool billOpen() const;
    void selectTile(int index);
    void storePlace(const QString &tableNo, const QPoint &at);
    QPoint defaultPlace(int index) const;
    QString groupsCommand() const;

    TFDM *m_fdm;
    QVector<TableTile> m_tiles;
    QVector<DepartmentTab> m_tabs;
    QVector<WaiterItem> m_waiters;
};

// The bill data module: the open bill and its lines, the data sets the
// point-of-sale windows bind to, and the front end's working values.
//
// One instance lives for the whole process under the global `FDM` (created
// after the shared data module, before the main window). The rules of a bill
// live in the events of its data sets: the defaults of a new bill and a new
// line, the pricing of a line when its product code is set (currencies,
// department prices, cost price, happy hour), the totals with discount and
// service, the calculated VAT and currency fields, the links to a hotel stay
// and to a customer account, and the refusals (closed bill, sent line, credit
// limits, locked folio). Refusals are SqlError exceptions with the text the
// user sees; the operation that ran the event is abandoned.
//
// Nothing here shows a window: questions and messages go through the
// prompter, the large message window through `MessageDialogHost`, and what the
// main window must do (refresh its table map, apply the discount table, enable
// its card button) through the hooks and signals below.
//
// Several workstations share the bills: a table has at most one open bill (a
// unique rule on the table; a second workstation opening the same free table
// at the same moment gets the first one's bill, see OpenOrCreateTableBill),
// and every change of a bill locks and reads the stored bill first (see
// "Changes of the open bill" below): a closed bill refuses, a line is changed
// only as it is stored, and the totals are recomputed from the stored lines
// under the lock, so workstations adding to one bill never refuse each other.
#pragma once

#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/BillSwitches.h"
#include "pos/TillSession.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <optional>

class ScopedTransaction;

// Puts tableactions::Switches back to their start values (a test calls it
// instead of setting them). The till session, the front end's settings and
// the bill switches are the bill module's (TFDM::Till(), TFDM::Settings(),
// TFDM::BillSwitches()).
void ResetPosValues();

// The large-print message window (text, optional cancel button, font size,
// colour as 0xRRGGBB); the windows layer implements it. Returns the modal
// result: 1 OK, 2 cancel.
// The refusal of a change to a bill that is closed or gone.
class BillClosedError : public RefusalError
{
public:
    BillClosedError();
};

class MessageDialogHost
{
public:
    virtual ~MessageDialogHost() = default;
    virtual int ShowMessageDialog(const QString &text, bool showCancel, int fontSize, quint32 colour) = 0;
};

class TFDM : public QObject
{
    Q_OBJECT
public:
    // `db` is the connection the module and all its data sets work on.
    explicit TFDM(TRivuvezDB *db, QObject *parent = nullptr);
    ~TFDM() override;

    // ---- Data sets (all on the module's connection) --------------------------
    TDDSet *tAdisyon;      // the open bill (ADISYON)
    TDDSet *tAdsSatir;     // its lines (ADSSATIR), with the product's names and group
    TDDSet *tLUrun;        // product names (lookup source)
    TDDSet *tUrun;         // product list
    TDDSet *tMenu;         // product buttons of the main window
    TDDSet *tDepart;       // departments (command set by the terminal login)
    TDDSet *tDepartL;      // department names (lookup source)
    TDDSet *tGarson;       // waiters
    TDDSet *tMasa;         // tables
    TDDSet *tLMasa;        // table numbers (command from Adisyon/"Masa Listesi")
    TDDSet *tOdaNo;        // in-house rooms of the hotel for room choice
    TDDSet *TCIN;          // stays
    TDDSet *TMUST;         // customers
    TDDSet *tMasaRez;      // table reservations
    TDDSet *tHesapIsl;     // account movements
    TDDSet *qSip, *qAdisyon, *qAdsSatir, *qSipVar, *qAdisyonVar;   // scratch sets of the windows

    // The connection the bill module works on: the one its bill's data set
    // runs on (the module's own, unless a rule re-pointed the bill). The rules that work on the bill run
    // their own statements here, inside the bill's transaction. Throws
    // SqlError(TRivuvezDB::NoConnectionText()) when there is none.
    TRivuvezDB &Connection() const;
    // The connection the module was given; its data sets start on it.
    TRivuvezDB *ModuleConnection() const { return m_db; }
    // Puts the bill and its lines back on the module's connection.
    void ResetBillConnection();

    // The till session the module works for: its department and waiter go
    // into new bills, its standard rates, currency rates and rate column into
    // their amounts, its department names the order printers. Until a
    // session is handed in, the module's own (each module starts on a fresh
    // one). The department session (DepartmentSession.h) fills it in.
    TTillSession &Till() const { return *m_till; }
    void SetTillSession(TTillSession &till) { m_till = &till; }
    // The front end's settings the module's rules read (integration mode,
    // sent-line edits, fixed rates, default customer, ...): set by
    // LoadStartSettings and the main window's show. The module's own until
    // others are handed in.
    TTillSettings &Settings() const { return *m_settings; }
    void SetSettings(TTillSettings &settings) { m_settings = &settings; }
    // Works for `module`'s till session and settings (a second module a rule
    // opens on another bill for the same till).
    void ShareSessionOf(const TFDM &module)
    {
        m_till = module.m_till;
        m_settings = module.m_settings;
    }
    // Back on the module's own session and settings (the owner of the ones
    // handed in goes away first).
    void UseOwnSession()
    {
        m_till = &m_ownTill;
        m_settings = &m_ownSettings;
    }

    // ---- Switches read once at start-up (LoadStartSettings) ------------------
    bool DepartmentPrices = false;    // Fiyat/"Departmanlarda Farklı Fiyat Uygula"
    bool CostPriceOnNonSale = false;  // Fiyat/"Personel ve Ödenmezde Maliyet Uygula"
    bool StayDatesOnBill = false;     // Adisyon/"MCITARIHI,MCOUTTARIHI HESAPLA"
    bool FolioBalanceOnBill = false;  // Adisyon/"Çıktıda Folyo Bakiyesini Göster"
    bool AutoBillNumber = false;      // AdisyonNo/"Adisyon Nosu Otomatik Artsın"

    // Reads the start-up settings of the module: the switches above and,
    // into Settings(), SentLinesEditable, RatesFromSettings and IntegrationMode.
    void LoadStartSettings();

    // ---- The bill switches (BillSwitches.h) -----------------------------------------
    // What the bill printing and the kitchen orders of this module read: read
    // by LoadBillSwitches (the main window's show), else once on first use.
    TBillSwitches &BillSwitches();
    void EnsureBillSwitches();
    // Reads them again.
    void LoadBillSwitches();
    // The bill-keeping mode in force (the switch): the bill printing hands it
    // to the text engine with every bill template it prints.
    bool KeepBillAtTable();

    // ---- Time ------------------------------------------------------------------
    // The clock of the time rules (opening time, happy hour); tests set it.
    std::function<QDateTime()> Clock;
    QDateTime Now() const;

    // ---- Hooks the windows set ---------------------------------------------------
    // The large message window; null: the prompter (a question when there is a
    // cancel button, else a plain box).
    MessageDialogHost *MessageDialog = nullptr;
    // The main window's table map refresh (table ownership refusal).
    std::function<void()> RefreshTableMap;
    // The main window's discount table, after a stay was linked when
    // Folyo/"Folyo Indirimlerini Indirim Tablosundan Hesapla" is on.
    std::function<void()> ApplyDiscountTable;
    // The main window's work page (table map or menu), its bill page and its
    // payment button (a counter-sale table goes on to payment after its bill),
    // for the bill printing's buttons (BillPrinting.h).
    std::function<void()> ShowWorkPage;
    std::function<void()> ShowBillPage;
    std::function<void()> PaymentButton;

    // ---- Changes of the open bill ------------------------------------------------
    // Every change of the open bill, of its lines or of its header, runs in one
    // transaction that first locks and reads the stored bill; the row stays
    // locked to the end, so closing a bill and changing its lines never
    // interleave. A closed ("Z" table number) or vanished bill refuses with
    // BillClosedError; the header in tAdisyon takes the stored values (an edit
    // under way keeps what it changed; the same column changed here and there
    // refuses as a lost update). A post or delete of tAdisyon or tAdsSatir
    // enters such a change by itself; an operation of several steps wraps them
    // in one, so that it happens whole or not at all.
    //
    // RunBillChange: failures throw (SqlError, AbortOperation) after the
    // rollback. Inside another change it only runs `change`.
    void RunBillChange(const std::function<void()> &change);
    // ChangeBill: on failure the change is rolled back, the bill and its lines
    // are read again as stored (a bill closed meanwhile is put away) and the
    // failure is shown. True when committed.
    //
    // What the change reads of the bill: its calculated fields as well
    // (KALAN, the VAT shares, ...), worked out again after the lock's read of
    // the stored row and after each change of the totals; or only its stored
    // columns, and the calculated fields are worked out once, at the end; or,
    // for a change of its lines alone, only the stored columns such a change
    // decides on or writes (LineChangeColumns), the others as this
    // workstation last read them, and the calculated fields at the end. A
    // header being edited is read whole all the same.
    enum class BillReads { WithCalculated, StoredOnly, LineChange };
    // The bill's columns a change of its lines reads under the lock: its key,
    // its state (the table number, "Z" when closed), type and department
    // (pricing), the name and number its post fills in when empty, its
    // discount and service rates and every money column (totals, the lines'
    // sums, the payment parts): all that a line's post decides on or writes.
    static const QStringList &LineChangeColumns();
    bool ChangeBill(const std::function<void()> &change, BillReads reads = BillReads::WithCalculated);
    bool InBillChange() const { return m_changeDepth > 0; }
    // Inside a change: locks the stored line of tAdsSatir's current record and
    // compares it with what this workstation read (product, quantity, price,
    // printed, sent). Gone or changed: the lost-update refusal; sent meanwhile:
    // the refusal of a sent line (for a deletion, SentDeleteText() unless
    // Sipariş/"Sipariş Sonrası Silme Olsun" allows it).
    void LockStoredLine(bool deleting);
    // Inside a change: the stored line `key` of the open bill was read under
    // the lock just now (`stored`: the columns URUNKODU, ADET, BIRIMFIYAT,
    // YAZ, SIP and INDORAN, in this order); the next LockStoredLine of that
    // line in this change takes these values instead of reading the row again.
    void NoteLockedLine(const QVariant &key, const QVariantList &stored);
    // The unit price a new line of `code` takes on the open bill, as pricing
    // sets it when the line's product is given (an unknown product refuses
    // the same way). Inside a change the product's row is read once: the
    // line made after it is priced from the same row.
    double NewLinePrice(const QString &code);
    // Inside a change: the product's row as pricing read it in this change
    // (the columns KODU, DOVIZ, FIYAT, MALIYET, ADI, ADI2, ADI3, ADI4, ADI5,
    // GRUP, TURU); empty when it read none of `code`.
    QVariantList ProductRowRead(const QString &code) const;
    // Inside a change: `taken` of the product's stock (given back when
    // negative), written when the change commits, after everything else, in
    // the products' code order and the last of them with the commit itself
    // (TRivuvezDB::RunLastAndCommit). A product's stock row is the row every
    // workstation selling it updates: so it is locked the shortest time, and
    // two changes locking several take them in one order.
    void TakeStockAtCommit(const QString &code, double taken);
    // After the last change: the product's stock as its commit wrote it
    // (null when it wrote none, or the product does not exist).
    QVariant StockWritten(const QString &code) const { return m_stockWritten.value(code); }
    // Reads the bill's lines again (inside a change: as stored under the lock);
    // the current line stays where it was when it is still there.
    void ReloadLines();

    // ---- Routines ------------------------------------------------------------------
    // Opens the open bill of a table of the current department, or (fisCounter
    // not 0) a bill by its key, with its lines. True when a bill is open
    // afterwards. A failure is shown with " : Adisyon Refresh" and gives false.
    bool OpenTableBill(const QString &tableNo, int fisCounter = 0);
    // The same with what it found: Failed was shown, NoBill (the table has no
    // open bill, or no bill has the key) was not.
    enum class OpenResult { Opened, NoBill, Failed };
    OpenResult OpenTableBillResult(const QString &tableNo, int fisCounter = 0);
    // Opens the table's open bill, or inserts and posts a new one (the new-bill
    // defaults apply; `fill` sets further values such as KISI or GARSONKODU).
    // When another workstation made the table's bill at the same moment, the
    // unique rule refuses this insert and that bill is opened instead; when the
    // table is free again by then (that bill moved on or closed at once), a new
    // bill is tried again, up to kNewBillTries inserts. True when a bill is
    // open afterwards; a failure is shown and gives false.
    bool OpenOrCreateTableBill(const QString &tableNo, const std::function<void(TDDSet &)> &fill = {});
    static constexpr int kNewBillTries = 3;
    // Closes the lines, then the bill.
    void CloseBillDataSets();
    // Recalculates and closes the open bill ("Z" + table number).
    void MarkBillClosed();
    // The totals from the stored lines, with the per-type split; posts the bill.
    void RecalcBillTotals();
    // STOPLAM, INDTUTAR, INDTOPLAM and TOPLAM only; does not post.
    void RecalcBillSubtotals();
    // The payment columns add up to the total (in cents); otherwise a message
    // and false.
    bool CheckPaymentTotal();
    // Refuses a table whose open bill another waiter opened, when
    // Adisyon/"Garson Sadece Kendi Masalarini Gorebilsin" is on.
    void CheckTableOwnership(const QString &tableNo);
    // The large message window; returns its modal result.
    int ShowMessageDialog(const QString &text, bool showCancel = false, int fontSize = 0, quint32 colour = 0);
    // Opens the department data set with a command (the terminal login's), or
    // with "SELECT * FROM DEPART" when empty; an empty DEPART gets the sample
    // departments first.
    bool OpenDepartments(const QString &command = QString());
    // The row of the first line of the open bill with this product that is
    // neither printed nor sent (the line a product button adds to); -1 when none.
    int FindUnsentLine(const QString &productCode) const;
    // Forgets the cached department and waiter names (they are read again).
    void RefreshLookups();

    // ---- Kitchen orders (KitchenOrders.cpp) -----------------------------------------
    // Prints the open bill's unsent lines (SIP 0 or empty) of print groups 1 to
    // 4 on the department's group printers with "SIPARIS.RPF" and marks sent
    // exactly the lines that were printed, plus the lines of groups without a
    // printer. A printer that fails keeps its lines unsent and is named to the
    // user (also in OrderFailures); the result is then false.
    bool SendOrders();
    // The order printer of a print group of the till session's department; true when set.
    bool GroupPrinterName(int group, QString &printerName);
    // Prints the unsent lines of one group (only those of `lineKeys` when given)
    // and gives the keys of the lines it printed; false when the print failed.
    bool PrintGroupOrders(int group, const QString &printerName, const QList<int> &lineKeys = {},
                          QList<int> *printedKeys = nullptr);
    // Marks every line of the open bill sent (ticket printing off, bill kept on the table).
    void MarkOrdersSent();
    // Merges the bill's sent lines into one line per product, price, waiter,
    // person, discount, revenue group, happy hour and barcode, in one
    // transaction; lines written meanwhile are not touched. False on failure
    // (shown in the status bar; the lines are then as they were).
    bool MergeBillLines();
    int OrderGroup = 0;              // the print group being sent (1 to 4)
    QStringList OrderFailures;       // what failed in the last SendOrders

    // ---- Events (bound to the data sets; public for the windows and tests) ------
    void DataModuleCreate();
    void tAdisyonNewRecord(TDDSet &ds);
    void tAdisyonBeforePost(TDDSet &ds);
    void tAdisyonCalcFields(TDDSet &ds);
    void tAdisyonFieldChange(TDDSet &ds, const QString &field);
    void tAdisyonINDORANValidate(TDDSet &ds);
    void tAdisyonINDTOPLAMValidate(TDDSet &ds);
    void tAdisyonSERVISORANValidate(TDDSet &ds);
    void tAdisyonSERVISTUTARValidate(TDDSet &ds);
    void tAdisyonMKNOValidate(TDDSet &ds);
    void tAdisyonMUSTERIIDValidate(TDDSet &ds);
    void tAdisyonOACIKValidate(TDDSet &ds);
    void tAdisyonDTURUValidate(TDDSet &ds);
    void tAdsSatirNewRecord(TDDSet &ds);
    void tAdsSatirFieldChange(TDDSet &ds, const QString &field);
    void tAdsSatirURUNKODUValidate(TDDSet &ds);
    void tAdsSatirADETValidate(TDDSet &ds);
    void tAdsSatirBIRIMFIYATValidate(TDDSet &ds);
    void tAdsSatirBeforeEdit(TDDSet &ds);
    void tAdsSatirBeforeDelete(TDDSet &ds);
    void tAdisyonBeforeDelete(TDDSet &ds);
    void checkPaidWithinTotal(qint64 paidBefore, qint64 totalBefore);
    // What a bill carries in the till's parts, as stored (key 0: no bill).
    struct TillMoney {
        int key = 0;
        QString type;
        qint64 cents = 0;
        static TillMoney Stored(const TDDSet &bill);
    };
    void checkNoTillMoneyOnNonSale(const TillMoney &before);
    void tAdsSatirBeforePost(TDDSet &ds);
    void tAdsSatirAfterPost(TDDSet &ds);
    void tLMasaBeforeOpen(TDDSet &ds);
    void tDepartAfterOpen(TDDSet &ds);

    // The texts of the refusals.
    static QString UnknownProductText();       // "Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."
    static QString SentLineText();             // "Sipariş verilen ürün değiştirilemez."
    static QString SentDeleteText();           // "Siparişi Verilmiş Silinemez, -  Giriniz "
    static QString ClosedBillText();           // "Kapanmış Çekte Değişiklik Yapılamaz."
    static QString AmountLimitText();          // a line amount too large to be kept in cents
    static QString ClosedBillDeleteText();     // "Kapatılmış adisyonda silme yapılamaz."
    static QString NoTableRightText();         // "Bu Masayı Açma Yetkiniz Yok!"
    // A change that would leave an open bill's total below the payment taken on it.
    static QString PaidAboveTotalText(double paid, double total);
    // The deletion of a bill that carries a payment part, or still has lines.
    static QString PaidBillDeleteText();
    static QString BillWithLinesDeleteText();
    // The payment parts of a bill (ONAKIT, OKK, OTICKET..4, OACIK) and their
    // sum in cents in a record of tAdisyon.
    static const QStringList &PaymentParts();
    static qint64 PaidCents(const TDDSet &bill);
    // The parts taken in the till: PaymentParts() without the open account.
    static const QStringList &TillParts();
    // A bill that is no sale ("SATIS") carries none of them: it is settled on
    // its account alone.
    static QString NonSaleText();              // "Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır."
    // A bill that carries them cannot become a bill of `type`.
    static QString TakenOnNonSaleText(const QString &type);
    static QString PaymentTotalText();         // "Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "
    static QString CustomerLimitText();        // "Hesap Limiti Bu Tutar İçin Yeterli Değildir !"

Q_SIGNALS:
    // The bill data set was opened (true) or closed (false): the main window's
    // "Bul" button follows it.
    void BillOpenChanged(bool open);

private:
    // The constructor's wiring of the data sets: the bill, its lines, the
    // lists (products, departments, waiters, tables, rooms, customers).
    void wireBill();
    void wireLines();
    void wireLists();
    OpenResult openBill(const QString &tableNo, int fisCounter, QString *error);
    void openLines();
    bool billOpen() const;
    bool billEditing() const;
    void ensureBillEditing();
    // The sums of a bill's lines in cents (net of line discounts, the
    // discounts, the food and the drink lines' nets), or the difference one
    // line's change makes to them (`bill` names the bill then).
    struct LineSums {
        qint64 net = 0, discount = 0, food = 0, drink = 0;
        int bill = 0;
        static LineSums Of(double quantity, double unitPrice, double discountRate, const QString &kind);
        LineSums &operator+=(const LineSums &o)
        {
            net += o.net;
            discount += o.discount;
            food += o.food;
            drink += o.drink;
            return *this;
        }
        LineSums &operator-=(const LineSums &o)
        {
            net -= o.net;
            discount -= o.discount;
            food -= o.food;
            drink -= o.drink;
            return *this;
        }
        bool Zero() const { return net == 0 && discount == 0 && food == 0 && drink == 0; }
    };
    // A line as LockStoredLine read it under its lock.
    struct StoredLine {
        QVariant key;
        int bill = 0;
        QString code;
        double quantity = 0, unitPrice = 0, discountRate = 0;
    };
    void computeTotals(bool perType);
    void applySums(const LineSums &sums, bool perType);
    bool applyLineChange();
    bool writeTotalsByKey();
    void noteLineChange(bool deleting);
    void forgetStoredSums(int billKey);
    void checkStoredSums();
    QString productKind(const QString &code);
    void runBillChange(const std::function<void()> &change, bool closedAllowed, BillReads reads = BillReads::WithCalculated);
    void lockBill(bool closedAllowed, BillReads reads);
    void resync(int billKey, int lineKey);
    double price(const QString &code, TDDSet *line);
    double happyHour(const QString &section, const QString &department, const QString &defaultWindow,
                     const QString &group, double unitPrice);
    void setCalc(TDDSet &ds, const QString &field, const QVariant &value);
    QString departmentName(const QString &code);
    QString waiterName(const QString &code);
    void loadDepartmentNames();
    void loadWaiterNames();
    std::optional<double> customerLimit(int customerId);

    // Caches of the lookups and of the stay dates.
    QHash<QString, QString> m_departmentNames, m_waiterNames;
    bool m_departmentsLoaded = false, m_waitersLoaded = false;
    TRivuvezDB *m_db = nullptr;           // the connection the module was given
    TTillSession m_ownTill;                  // the session until one is handed in
    TTillSession *m_till = &m_ownTill;       // the till session it works for
    TTillSettings m_ownSettings;             // the settings until others are handed in
    TTillSettings *m_settings = &m_ownSettings;
    TBillSwitches m_billSwitches;
    QSet<QString> m_departmentMisses, m_waiterMisses;
    struct StayDates {
        QVariant in, out;
    };
    QHash<int, StayDates> m_stayDates;
    int m_limitCustomer = 0;
    std::optional<double> m_limit;
    int m_linesKey = -1;                  // the bill whose lines tAdsSatir holds
    bool m_insertingDepartments = false;
    bool m_fixingLines = false;
    int m_changeDepth = 0;                // inside RunBillChange
    bool m_billReadLocked = false;        // tAdisyon's original values are the row locked by this change
    int m_quiet = 0;                      // field events off
    int m_deferCalc = 0;                  // calculated fields wait for the end of the totals
    std::optional<StoredLine> m_storedLine;   // the line LockStoredLine read last
    struct LockedLine {
        QVariant key;
        int bill = 0;
        QVariantList values;   // URUNKODU, ADET, BIRIMFIYAT, YAZ, SIP, INDORAN
    };
    std::optional<LockedLine> m_lockedLine;   // NoteLockedLine's, until the change ends
    struct ProductRow {
        QString code;
        QVariantList values;             // the columns of kProductForLine
        std::optional<double> newLine;   // NewLinePrice's price, for the line made next
    };
    std::optional<ProductRow> m_productRow;   // the product pricing read in this change, until it ends
    std::optional<LineSums> m_lineChange;     // what the line being written changes in the sums
    std::map<QString, double> m_stockAtCommit;   // TakeStockAtCommit's, until the change ends
    QHash<QString, QVariant> m_stockWritten;     // the stocks the last change wrote
    void commitTakingStock(ScopedTransaction &transaction);
};

extern TFDM *FDM;

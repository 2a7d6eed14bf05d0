// The road of one bill, driven headless through the classes the windows drive:
// a table touched on the map opens the table window's "&Adisyon Aç" (or the
// table's open bill), product buttons, the barcode field and the line buttons
// put lines on it, "Sipariş" sends the orders to the group printers,
// "&Adisyon" prints the bill with its receipt number, and "&Ödeme Al" takes
// the payment in the restaurant payment window, which posts and closes the
// bill in one transaction.
//
// A Station is one workstation as its main window holds it: the bill data
// module, the department session and the order entry, started the way the
// window starts them, with the workstation's printers mapped to files of its
// own in the program folder. Seed() writes the restaurant every road test
// shares. The checks read only the database.
#pragma once

#include "pos/OrderEntry.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DepartmentSession;
class TFDM;

namespace road {

// What a window does with an error a rule raises (RunReported): its text is
// shown in an error box; false then, true when the rule finished.
bool Reported(const std::function<void()> &rule);

// The rows of a query as lists of values (an error is warned about or given back).
QList<QVariantList> Rows(const QString &sql, QString *error = nullptr);

struct Product {
    QString code, name, group, type, revenueGroup, barcode;
    double price;
    int printGroup;   // URUN.HYERI; 4 has no printer (sent without a ticket)
};
const QList<Product> &Products();
const Product *FindProduct(const QString &code);
// KALAN of every product before the road.
constexpr double kStartStock = 100000;
// The department, its stay of the cash folio, a guest's stay, a customer and a staff member.
inline const QString kDepartment = QStringLiteral("01");
constexpr int kCashStay = 9999;
constexpr int kGuestStay = 501;
constexpr int kCustomer = 1;
inline const QString kStaff = QStringLiteral("P01");
// The waiter of a workstation.
QString WaiterOf(int worker);

// The restaurant: department, waiters, products (with barcodes, print groups
// and revenue groups), the tables, a customer, the hotel's cash and guest
// stays, a staff member, and the program-wide settings of the road (order
// tickets on, a printer per print group and for the bill, bill numbers from a
// counter, no invoice after payment). False with the reason.
bool Seed(const QStringList &tables, QString *error);

// One workstation.
class Station
{
public:
    Station();
    ~Station();

    // Maps the printers to files "<computer name>-<printer>.prn" of the
    // program folder, reads the start settings of the module, the session, the
    // order entry, the bill printing and the table window, signs the waiter in
    // and sets the department up. `merge` overrides "Aynı Ürünleri Tek Satırda
    // Birlestir" for this workstation (-1: as set).
    bool Start(const QString &waiter, int merge = -1);

    TFDM &fdm() const { return *m_fdm; }
    DepartmentSession &session() const { return *m_session; }
    OrderEntry &entry() const { return *m_entry; }
    bool billOpen() const;
    int billKey() const;

    // A touch on the table's tile: its open bill, or the table window, whose
    // "&Adisyon Aç" opens a new bill for the signed-in waiter. True when the
    // table's bill is open afterwards.
    bool OpenTable(const QString &table);
    // A product button with a quantity typed on the keypad first (empty: 1).
    OrderEntry::Result Press(const QString &code, const QString &keys = QString());
    // A barcode read into the barcode field.
    OrderEntry::Result Scan(const QString &barcode, const QString &keys = QString());
    // "Artır" on the current line; its product in `code`.
    bool PlusOne(QString *code = nullptr);
    // "Sil" on the current line, confirmed; its product and quantity.
    bool DeleteCurrentLine(QString *code, double *quantity);
    // The bill head: a hotel stay to charge, the bill type and staff code.
    bool SetBillHead(const QVariantMap &values);
    // "Sipariş" on the open bill (which closes it).
    bool SendOrders();
    // The table touched again and "&Adisyon" (the bill closes after it).
    bool PrintBill(const QString &table);

    // What the payment window is given.
    struct Payment {
        double cardShare = 0;   // the part of the total on the card
        double credit = 0;      // on the open-account part (at most what the card leaves)
        int customer = 0;     // the restaurant customer of that part
        bool allCredit = false;   // the whole total on the open-account part
    };
    // What the closed bill holds.
    struct Paid {
        int key = 0, fisNo = 0;
        QString billNo;
        double total = 0, cash = 0, card = 0, credit = 0;
    };
    // The table touched again and "&Ödeme Al" with the restaurant payment
    // window (cash is the rest). In hotel integration, where the room-charge
    // window will take the bill, the restaurant payment rules are run on it
    // directly: they post and close it the same way.
    bool Pay(const QString &table, const Payment &payment, Paid *paid);

    // What the prompter was told since the last call, questions included.
    QStringList TakeSaid();

private:
    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<DepartmentSession> m_session;
    std::unique_ptr<OrderEntry> m_entry;
    QString m_waiterCaption;
    size_t m_saidSeen = 0;
    QStringList m_carried;   // said and not yet taken
};

// ---- Reports of the children --------------------------------------------------------

// One closed bill as its workstation saw it.
struct BillReport {
    int key = 0, fisNo = 0, lines = 0;
    QString billNo, table;
    double total = 0, cash = 0, card = 0, credit = 0;
    QMap<QString, double> quantities;   // per product
};
QString Format(const BillReport &r);
bool Parse(const QString &line, BillReport *r);

// ---- Checks on the stored data ------------------------------------------------------------

// The faults of the bills in ADISYON: an open bill with a payment part or a
// posting; a closed bill whose parts do not add up to its total or whose
// postings (customer account, folio, staff account, as its integration mode
// and type want) are missing, partial or doubled; a bill whose total is not
// the sum of its lines; a table without an open bill that the map would show
// as taken. `hotel`: the bills were closed in hotel integration.
QStringList CheckBills(bool hotel);
// The faults of the stock: every product's KALAN is the start less the
// quantities on the stored lines (and on the `archived` quantities).
QStringList CheckStock(const QMap<QString, double> &archived = {});

}  // namespace road

// The X report: the running summary of the day's bills as a text of 31
// columns (payment totals and shares, account payments and the cash drawer,
// currencies, cards, tickets, discount and service, averages, bill types,
// returned and sold products, food and drink, raw-material cost, waiters and
// the non-sale bills).
//
// The report reads only: it changes nothing in the database.
//
// The run covers the current department's bills, or every bill in the
// general mode; in the receipt-only mode only bills with a receipt (FISLI).
// The Z report runs it over the fixed set of bills it archives (BillKeys), so
// that its file covers exactly those bills.
//
// Settings (program-wide):
//
// | section       | key                                       | default | meaning |
// |---------------|-------------------------------------------|---------|---------|
// | ProgramName   | "X Raporu Sadece Fişliler"                | "738"   | password of the receipt-only report |
// | ProgramName   | "X Raporu"                                | ""      | password of the full report |
// | "X Raporu"    | "Raporda Döviz Analizi Olsun"             | "1"     | currency section |
// | "X Raporu"    | "Raporda Kredi Kartı Analizi Olsun"       | "1"     | card section |
// | "X Raporu"    | "Raporda Ticket Turu Analizi Olsun"       | "1"     | ticket section |
// | "X Raporu"    | "İade Edilen Ürünler Analizi"             | "1"     | returned products |
// | "X Raporu"    | "Satılan Ürünler Analizi"                 | "1"     | sold products |
// | "X Raporu"    | "Yiyecek Icecek Analizi"                  | "1"     | food and drink |
// | "X Raporu"    | "Yiyecek Icecek Analizi Sadece Satıs"     | "1"     | food and drink of sale bills only |
// | "X Raporu"    | "Maliyet Analizi"                         | "1"     | raw-material cost |
// | "X Raporu"    | "Garson Performans Analizi"               | "0"     | waiter sales |
// | "X Raporu"    | "Personel Odenmez Ikram Listesi"          | "1"     | non-sale bills |
// | "XRaporu"     | "X Raporunda Dos Çıktısı Kullan"          | "1"     | print on the raw printer |
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// True while the X report window is open for all departments.
extern bool GeneralXReportMode;

// One value in the old formatter's way: "%[-][width][.precision]type" with
// type N (thousands "." and decimals ","), F (decimals "," only), G (general)
// or S (text; the precision cuts it). Numbers round half away from zero; a
// value wider than the width is not cut. A "%%" after the specifier is a "%".
QString FormatReportValue(const QString &picture, double value);
QString FormatReportText(const QString &picture, const QString &text);

struct XReportTotals {
    double cash = 0, card = 0, ticket[4] = {0, 0, 0, 0}, openAccount = 0, received = 0;
    double sales = 0, discount = 0, service = 0, bills = 0, persons = 0, accountCash = 0;
    // TOPLAM of every bill by its type.
    double typeSale = 0, typeStaff = 0, typeUnpaid = 0, typeComplimentary = 0, typeWaste = 0;
};

class TRivuvezDB;

class TXReport
{
public:
    // `db`: the connection the totals are read on. Without one a run fails
    // with TRivuvezDB::NoConnectionText().
    explicit TXReport(TRivuvezDB *db);
    TRivuvezDB *Connection() const { return m_db; }

    // What the run covers (taken from the process-wide values by the window).
    bool GeneralMode = false;
    bool ReceiptOnly = false;
    QString DepartmentCode;
    QString DepartmentName;
    // When set, the run covers exactly these bills (the Z report's set).
    std::optional<QList<int>> BillKeys;
    // When not empty, the run covers exactly the bills whose keys this table
    // of the connection holds (FISCOUNTER); it goes before BillKeys.
    QString BillKeyTable;
    // False: no bill is no refusal (the Z report writes an empty day).
    bool RefuseWithoutBills = true;
    // The clock of the heading (tests set it).
    std::function<QDateTime()> Clock;

    XReportTotals Totals;
    QStringList Lines;

    enum class Access { Denied, ReceiptOnly, Full };
    // The entered text against the two passwords (stored in clear or hashed;
    // a clear one that was typed right is replaced by its hash).
    static Access PasswordAccess(const QString &entered);

    // "X Raporu Şifresini Giriniz" through the prompter; a cancelled entry is
    // an empty one. False after "Yetkiniz Yok".
    bool CheckXReportPassword();
    // " 1=1 " / " ADISYON.DEPKODU='..' " [+ " AND FISLI=1|True"], or the keys.
    QString BillFilter() const;
    void ClearXReportTotals();
    // Throws SqlError ("X Raporu Almak İçin Adisyon Yok" or a database error).
    void CollectXReportTotals();
    // Throws SqlError on a database error of a section that is not passed over.
    void WriteXReport();
    // The totals and the text without the password (throws SqlError).
    void Produce();
    // Password, totals and text; false when refused or failed (shown).
    bool Run();

    // The raw print of the lines ("XRaporu"/"X Raporu" page headers) on the
    // printer the printer choice would preselect. False when it failed.
    static bool PrintOnRawPrinter(const QStringList &lines);
    // "XRaporu" / "X Raporunda Dos Çıktısı Kullan" is not "0".
    static bool UseRawPrinter();

private:
    QDateTime now() const;
    TRivuvezDB *m_db;
};

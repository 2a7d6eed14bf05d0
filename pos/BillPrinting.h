// Printing a bill: the receipt number, the bill and its table copies, the
// invoice, the bill in parts on FastReport designs, the roll printer, the
// print language, the food / drink / other totals, and the main window's
// "Sipariş", "&Adisyon" and "&Fatura" buttons as routines without a screen.
//
// TBillPrinting works on the open bill of the bill data module it is given
// (tAdisyon with its lines tAdsSatir), for the department of the till session
// it is given, reads on the connection it is given, follows the switches of
// that bill module (TFDM::BillSwitches, BillSwitches.h), and prints and shows
// through the outputs it is given (BillOutputs.h): the print dispatcher with
// the text templates under "Tsr\",
//
//   "ADISYON.RPF"   the bill ("ADISYON1.RPF" ... for the other print languages)
//   "ADSBAS.RPF"    first print of a bill left on the table
//   "ADSARA.RPF"    later table copies of it, "ADSSON.RPF" its final bill
//   "ODENMEZ.RPF"   table copy of a bill that is not a sale
//   "ADISSON.RPF"   the bill's content
//   "MVFatura.RPF"  the invoice
//   "SIPARIS.RPF"   the kitchen order ticket (KitchenOrders.cpp)
//
// The program ships default templates of the bill, the order ticket, the
// invoice, the table copies (a heading with the lines first, later prints
// leave the heading's place and the lines printed before blank, the final one
// adds the totals), the non-sale copy and the bill's content (40 and 32
// columns); EnsureDefaultTemplates copies a missing one into "Tsr\".
//
// Printer of each role: setting section "Yazici Ayarlari", key department
// code + " Nolu Departman Adisyon Yazıcısı" (bill), "... Fatura Yazıcısı"
// (invoice), "... Rulo Adisyon Yazıcısı" (roll printer); the printer window
// TFYazici writes them.
//
// Every print of a bill draws a new receipt number FISNO from the counter
// "AdisyonFisNo" (or "AdisyonFisNo " + department code when
// "Departmana Göre FisNo Ver" is on). A bill counts as printed only when the
// print went out: the record of the print (YAZCOUNT, KSAATI, FISNO, the tax
// bases, the folio balance, the lines' YAZ marks) is written in one
// transaction that first locks the stored bill, and the print goes out before
// its commit. A print that fails, or whose printer choice is cancelled,
// rolls all of it back, the receipt counter included; the printer is chosen
// before the bill is locked, and the text viewer shows a bill after the
// commit. The counter row stays locked while the printer is written to (up
// to the printer's time-out), so receipt numbers are unique and without gaps
// across workstations: a second workstation's print waits for the first.
//
// Every change of the open bill made here runs in a change of the bill
// (TFDM::RunBillChange): a closed or vanished bill refuses. A closed bill may
// still be printed again (after its payment, when "Kapanmıs Adisyon Tekrar
// Yazılabilsin" allows): its content stays as it is; only the record of the
// print (and the invoice's amount in words) is written, under the lock of
// its stored row.
//
// Refusals and failures are shown to the user here; the routines give false.
#pragma once

#include "pos/BillSwitches.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class TBillOutputs;
class TDDSet;
class TFDM;
class TRivuvezDB;
struct TTillSession;

// ---- Templates -------------------------------------------------------------------

// Copies the default templates that "Tsr\" lacks into it (40 columns, or 32
// when the workstation setting "Printer" / "Hazır Şablon Genişliği" is "32"
// on `db`; 40 without a connection). An existing template is never replaced.
// Returns the names copied.
QStringList EnsureDefaultTemplates(TRivuvezDB *db);
// The names of the default templates the program ships.
QStringList DefaultTemplateNames();
// The text of a shipped template (width 40 or 32); empty when there is none.
QByteArray DefaultTemplateText(const QString &name, int columns);

// ---- The bill printing ----------------------------------------------------------------

// The design items of the bill menu; each asks the system password first.
// The bill and the invoice design run at the design level (7), which is the
// user's own again once the design closes, also when it closes by an error.
enum class BillDesign {
    Bill,            // "Adisyon Tasarımı"
    Invoice,         // "Fatura Tasarımı"
    Order,           // "Sipariş Tasarımı"
    BillClosing,     // "Adisyon Hesap Kapama Tasarımı"
    TableFirst,      // "Masaya Bırakılan Adisyon İlk Siparis Tasarımı"
    TableBetween,    // "Masaya Bırakılan  Adisyon Ara Siparis Tasarımı"
    TableClosing     // "Masaya Bırakılan Adisyon Kapama Tasarımı"
};

class TBillPrinting
{
public:
    // `fdm`: the bill module whose open bill prints; `db`: the connection of
    // the reads and table updates beside the bill's own; `till`: the till
    // session (its department names the printers and receipt counters);
    // `outputs`: what it prints and shows on.
    TBillPrinting(TFDM &fdm, TRivuvezDB &db, const TTillSession &till, TBillOutputs &outputs);
    // The same on the bill module's own connection and till session (throws
    // SqlError when the module has no connection).
    TBillPrinting(TFDM &fdm, TBillOutputs &outputs);

    TFDM &Module() const { return m_fdm; }
    TBillOutputs &Outputs() const { return m_out; }
    const TTillSession &Till() const { return m_till; }

    // ---- Printers ------------------------------------------------------------------
    QString BillPrinterName() const;      // department + " Nolu Departman Adisyon Yazıcısı"
    QString InvoicePrinterName() const;   // ... " Nolu Departman Fatura Yazıcısı"
    QString RollPrinterName() const;      // ... " Nolu Departman Rulo Adisyon Yazıcısı"

    // ---- The bill ------------------------------------------------------------------
    // Draws the next receipt number into the open bill's FISNO, in one change of
    // the bill. Returns the number; throws SqlError (BillClosedError).
    int AssignBillNumber();
    // Food, drink and other totals of the open bill (YTOPLAM, ITOPLAM, DTOPLAM):
    // each type's share of TOPLAM, so discount and service count once; posts.
    // An error goes to HandleError and gives false.
    bool CalcTotalsByProductType();
    // The bill print ("ADISYON.RPF", or the table designs when the bill stays on
    // the table; FastReport designs when so set, in parts for long bills): counts
    // the print, stamps KSAATI, reads the folio balance, numbers the bill, prints
    // it and marks the printed lines, all in one transaction (above). True when
    // the bill went out; otherwise nothing of it is kept.
    bool PrintBill();
    // The bill print in a language: 0 "ADISYON.RPF", n "ADISYON" + n + ".RPF",
    // on the bill printer (the language window's print), recorded as PrintBill.
    bool PrintBillInLanguage(int choice);
    // The table copy of a bill left on the table ("ADSBAS.RPF" first, then
    // "ADSARA.RPF"; "ODENMEZ.RPF" for a bill that is not a sale): the copy, its
    // count and the marks of its lines in one change of the bill.
    bool PrintTableCopy();
    // Marks the lines that the last print of the open bill printed (YAZ), in one
    // change of the bill; with no keys, the lines the lines data set holds.
    void MarkLinesPrinted(const QList<int> &lineKeys = {});

    // ---- The main window's buttons -------------------------------------------------
    // "Sipariş": stamps the order time, sends the new lines, prints the table copy
    // of a bill kept on the table, merges the lines; a counter-sale table goes on
    // to the bill, any other closes the bill.
    bool SendOrdersButton();
    // "&Adisyon": the refusals (printed before, closed bill, no account), the
    // discount table, the invoice card of a delivery bill, the totals, orders and
    // bill print, the table state (2 printed, 3 dirty for a zero bill).
    bool BillButton();
    // The room-charge payment's send and print.
    bool SendOrderAndPrintBill();
    // "&Fatura": the invoice "MVFatura.RPF" on the invoice printer.
    bool InvoiceButton();

    // ---- Menu items ----------------------------------------------------------------
    bool PrintBillHeader();          // "Adisyon Başlığı Yazdır": "ADSBAS.RPF"
    bool PrintBillContent();         // "Adisyon İçeriğini Yazdır": "ADISSON.RPF"
    bool PrintBillOnRollPrinter();   // "Rulo Printerdan Adisyon Yazdır"
    int PrintOpenBills();            // "Açık Adisyonları Yaz": the number of bills printed
    void ToggleBillReceipt();        // "Fişli": FISLI on and off
    bool EnterBillNumber();          // "Adisyon Nosunu Yaz"
    bool EnterCaptainOrderNumbers(); // "Kaptan Order Noları Yaz"
    bool OpenBillDesign(BillDesign design);

private:
    using Reporter = std::function<void(const QString &)>;
    using BillValues = QList<QPair<QString, QVariant>>;

    TDDSet &bill() const;
    TDDSet &lines() const;
    bool billOpen() const;
    bool isClosedBill() const;
    void editBill();
    void postBill();
    void cancelBillEdit();
    QList<int> lineKeys() const;
    QString departmentPrinter(const QString &role) const;
    bool printFR3(const QString &design, TDDSet *bill, TDDSet *lines);
    bool printBillFR3();
    void reopenLines();
    bool storePendingEdits();
    void readStoredBill(bool wasClosed);
    bool runOnBill(const std::function<void()> &change, bool printRecordOfClosed, const Reporter &report);
    void writeBill(const BillValues &values);
    int drawReceiptNumber();
    bool printDesign(const QString &design, const QString &printer, QStringList &viewer, QString &error);
    bool printBillAs(int language);
    void workPage();
    bool enterBillText(const QString &field, const QString &prompt);

    TFDM &m_fdm;
    TRivuvezDB &m_db;
    const TTillSession &m_till;
    TBillOutputs &m_out;
};

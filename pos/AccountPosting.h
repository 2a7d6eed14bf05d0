// Charging a paid bill to the account it belongs to, and the payment button.
//
// When a bill is paid, the part of it that is not paid now goes to an account:
// a hotel guest's folio (FOLYOISL, one row per revenue group, the part paid
// now on the cash folio), a staff account (PERSISL, non-sale bills in hotel
// integration) or a restaurant customer's account (MUSTISL). PostBillToAccounts
// writes these rows; CloseBillWithPostings is the whole settlement of a paid
// bill in one transaction: the bill is claimed (closed) only while it is still
// open, its payment parts and totals are written, it is charged, and either
// all of it happens or none of it.
//
// A bill's postings are keyed by the bill: posting it again replaces what an
// earlier posting wrote in every account, it never adds the rows twice.
//
// Also here: the payment button of the main window (which payment window the
// department's mode takes), the customer lookup by card of the bill head, and
// the till's expense entry. Nothing here shows a window: questions and
// messages go through the prompter, the main window's own steps through hooks.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TBillPrinting;
class TDDSet;
class TFDM;
class TRivuvezDB;

// ---- Texts ------------------------------------------------------------------------

namespace accounts {

QString NoGuestAccountText();      // "Krediye Atmak İçin Önce Geçerli Bir Hesap Seçiniz"
QString CheckedOutText();          // "Oda CheckOut Olmuş."
QString NoStaffAccountText();      // "Krediye Atmak İçin Önce Geçerli Bir Personel Hesabı Seçiniz"
QString NoCustomerText();          // "Musteri Tanımsız"
QString NothingToFolioText();      // "Folyoya işlenmesi için tutar yok !"
QString FolioFailedText();         // "\r ADISYON HESABA ISLENEMEDI ! " (after the error text)
QString UnknownCardText();         // "Bu Müşteri Kartı Tanımsız !"
// A bill whose lines have products without a revenue group cannot go to a folio.
QString NoRevenueGroupText(const QStringList &productCodes);
// The open-account part of a member-mode bill has no account to go to.
QString NoAccountInModeText();
// The bill was closed meanwhile (by another workstation).
QString AlreadyClosedText();
// A part of the payment below zero.
QString NegativePartText();
// The payment button of a mode whose window is not part of this version.
QString PaymentWindowMissingText(const QString &caption);

}  // namespace accounts

// ---- Posting --------------------------------------------------------------------------
// Each routine reads the current record of the bill data set (its edit buffer
// while it is being edited) and the bill's lines as they are stored, and runs
// its statements on the bill module's connection (TFDM::Connection()), inside
// the transaction that holds the bill's lock; the time of day is the module's. Refusals
// and database errors are SqlError exceptions; nothing is shown. Notes for the
// cashier that do not stop the payment go to `notices` (shown at once when it
// is null).

// The bill's earlier postings in every account: the customer rows of the bill
// date, the folio and staff rows of the bill date and of the business date.
// Deleted on `db`, the connection of the bill's transaction.
void RemoveBillPostings(TRivuvezDB &db, const TDDSet &bill);

// Removes the bill's earlier postings, then runs PostToCustomerAccount,
// PostToFolio and PostToStaffAccount (each acts only in its own case), all in
// one transaction (a save point when one is already open). `rate` is the
// payment window's exchange rate of its chosen currency (0 counts as 1).
// The integration mode and the cash folio are `fdm`'s settings, the waiter
// of the folio rows its till session's.
void PostBillToAccounts(const TFDM &fdm, const TDDSet &bill, double rate = 1, QStringList *notices = nullptr);

// Restaurant integration ("1") with an open-account part: one MUSTISL row.
void PostToCustomerAccount(const TFDM &fdm, const TDDSet &bill, double rate);
// Hotel integration ("0") and a sale: one FOLYOISL row per revenue group for
// the guest's share (OACIK) on the guest's folio and one for the rest on the
// cash folio; each side adds up to its part of TOPLAM in cents. True when rows
// were written; false when the bill is not a folio case or has no amount.
bool PostToFolio(const TFDM &fdm, const TDDSet &bill, QStringList *notices = nullptr);
// Hotel integration ("0") and a non-sale bill: one PERSISL row.
void PostToStaffAccount(const TFDM &fdm, const TDDSet &bill);

// Splits a whole number of cents over weights: the parts add up to the total
// exactly, each as near its proportional share as a cent allows. Weights that
// add up to nothing put the total on the largest weight.
QList<qint64> SplitCents(qint64 totalCents, const QList<double> &weights);

// The outcome of a settlement.
struct SettleResult {
    bool ok = false;
    bool alreadyClosed = false;   // another workstation closed the bill first
    QString error;                // why it failed (shown unless `quiet`)
    QStringList notices;          // notes shown after the commit
};

// Closes the open bill of `fdm` with its postings, in one transaction:
// 1. the bill is claimed: "UPDATE ADISYON SET MASANO='Z'+MASANO WHERE
//    FISCOUNTER=? AND MASANO NOT LIKE 'Z%'" must meet exactly one row;
// 2. `whileStored` when given: the stored bill, locked and claimed, still
//    carries what it had before this payment (the room-charge payment checks
//    there that the parts taken earlier stay); it throws SqlError to refuse;
// 3. the bill's pending edit (the payment parts) is posted and its totals are
//    recomputed from the stored lines; the parts must still add up to TOPLAM;
// 4. `beforePostings` when given (the room-charge payment numbers the bill
//    here, so that its postings carry the number);
// 5. PostBillToAccounts;
// 6. `alsoInTransaction` when given (the payment window frees the table with
//    the close, so that no table shows a bill that is no longer open); it
//    throws SqlError to fail the settlement.
// On success the bill data set shows the closed bill. On any failure nothing
// is written, the bill stays open and the data set shows it as before, with
// the pending edit in place again; the reason is shown (unless `quiet`).
SettleResult CloseBillWithPostings(TFDM &fdm, double rate = 1, bool quiet = false,
                                   const std::function<void()> &alsoInTransaction = {},
                                   const std::function<void()> &beforePostings = {},
                                   const std::function<void()> &whileStored = {});

// ---- The payment button -------------------------------------------------------------

enum class PaymentWindowKind {
    RoomCharge,   // TFOdemeOdaNo, "Oda No " (hotel integration)
    Restaurant,   // TFOdemeRest, "Ödeme" (table service)
    FastSale      // TFOdemeFastF, "Odeme" (counter sale)
};

// The payment window of the mode: hotel integration ("0") the room charge,
// else table service the restaurant payment, else the fast-sale payment.
PaymentWindowKind ChoosePaymentWindow(const QString &integrationMode, bool tableServiceMode);
QString PaymentWindowCaption(PaymentWindowKind kind);
// Whether this version has the window.
bool PaymentWindowAvailable(PaymentWindowKind kind);

// What the payment button needs from the main window. An empty hook is
// skipped, except BillButton and Invoice, which then run the bill printing's
// BillButton and InvoiceButton of the printing it is given (BillPrinting.h).
struct PaymentButtonHooks {
    std::function<void()> ShowWorkPage;                      // TFMain.ShowWorkPage
    std::function<void(int page)> ShowPage;                  // a page of the main window (0 table map)
    std::function<void()> RefreshTableMap;                   // TFMain.RefreshTableMap
    std::function<void()> ApplyDiscountTable;                // TFMain.ApplyDiscountTable
    std::function<void()> BillButton;                        // TFMain.BtnAdisyonClick
    std::function<void()> Invoice;                           // TFMain.BtnfaturaClick
    std::function<void()> ReopenCustomers;                   // tMust closed and opened
    std::function<int(PaymentWindowKind)> ShowPaymentWindow; // modal; returns the modal result
};

// What the button did (for the main window and tests).
enum class PaymentButtonOutcome {
    NoBill,           // no open bill
    EmptyBillDeleted, // a bill without lines and total 0 was deleted
    NotPrinted,       // payment needs a printed bill and the cashier said no
    WindowMissing,    // the mode's window is not in this version
    Cancelled,        // the payment window was left without payment
    Paid              // the bill was paid and closed
};

// "&Ödeme Al" of the main window (TFMain.BtnOdemeAlClick) on the bill of the
// printing's module. A failure while the bill is counted, deleted when empty
// or totalled is raised (SqlError) before any window opens, for the main
// window to report.
PaymentButtonOutcome PaymentButtonClick(TBillPrinting &printing, const PaymentButtonHooks &hooks);

// ---- Customer lookup and expenses ------------------------------------------------------

// "Bul" of the bill head (TFMain.BtnKartOkuClick): asks for a card number and
// sets the open bill's MUSTERIID to the customer of that card (the bill is
// left in edit; posting is the caller's). The card is looked up on the bill's
// connection. False when cancelled; an unknown card or a failed read is raised
// (SqlError) for the window to report.
bool FindCustomerByCard(TDDSet &bill);

// "Gider Kaydı" (TFMain.GiderKayd1Click): a description and an amount go to
// the till's expense account as one MUSTISL row of the business date, on `db`. A row
// that cannot be written raises SqlError whose message says so ("... Dikkat :
// <amount>  Gider Miktarı <date> Tarihli Kasaya İşlenmedi.  ").
bool EnterExpense(TRivuvezDB &db);

// The orders and bills of the handheld order terminals, printed by the timer
// of the main window. The terminals write into the same database: their bills
// and lines land in ADISYON and ADSSATIR, an unsent line has SIP 0 and a bill
// that asks to be printed has DIRTY 0 (bills made here have 1).
//
// One run:
//  1. handheld bills without an account get the cash account "T9999";
//  2. the unsent lines of every bill (except the one open at this workstation,
//     whose waiter sends it himself) are printed per print group on the group
//     printers of the bill's department; the lines printed and those of groups
//     without a printer are marked sent, the lines of a printer that failed
//     stay unsent for the next run; the table is marked in use (1);
//  3. every open bill asking for a print has its equal sent lines merged
//     (their discounts kept, the total unchanged; a line whose order printer
//     failed keeps waiting for its order, unmerged), its totals worked out by the bill
//     module's rule, its receipt number set, is printed on the department's
//     bill printer and then marked printed (DIRTY 1, the time in KSAATI, the
//     table 2); without a bill printer for the department the bill waits
//     (nobody is asked). This runs in one transaction under the bill's lock,
//     where the bill is seen open: a failed print leaves the bill as it was,
//     still asking, and two workstations never print it twice. A bill closed
//     meanwhile (a bill a move opened asks for a print, and may be paid and
//     closed before the timer comes) is never changed: its mark is cleared.
// Failures are collected per bill; the next bill follows.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TFDM;
class TRivuvezDB;

class HandheldOrders
{
public:
    // `db`: the connection the orders and bills are read and written on. Without
    // one a run fails with TRivuvezDB::NoConnectionText() and the steps throw it.
    explicit HandheldOrders(TRivuvezDB *db);

    // `openBillKey`: the bill open at this workstation (0: none).
    void Run(int openBillKey);

    // The steps, public for tests.
    void GiveCashAccount();
    // Returns the bills whose orders were sent.
    QList<int> SendPendingOrders(int openBillKey);
    void SendBillOrders(int billKey);
    // Returns the bills printed.
    QList<int> PrintPendingBills();
    // Prints one bill asking for it; false when it no longer asks, is gone
    // or was closed (its mark is then cleared and nothing else changes).
    // Throws SqlError when the print or the database failed.
    bool PrintBill(int billKey);

    QStringList Failures;   // what failed in the last run, one text per failure
    // The bill module of this workstation: a printed bill's totals are worked
    // out with its till session and settings (its currency rates). None: a
    // fresh session's.
    const TFDM *Workstation = nullptr;
    // Called with each picked bill before its work begins (the pick and the
    // work are apart: another workstation may close the bill in between);
    // tests act as that workstation here.
    std::function<void(int billKey)> BeforeBillWork;

    // The bill printer of a department: "Yazici Ayarlari"/ code + " Nolu Departman Adisyon Yazıcısı".
    static QString BillPrinterKey(const QString &department);

private:
    TRivuvezDB &Db() const;
    TRivuvezDB *m_db;
};

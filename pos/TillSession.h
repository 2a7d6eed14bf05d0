// The till session: the department a till works for, the waiter working on
// it, the way it sells and the rates of its payments in currency, as one
// object. The terminal login and the department session fill it in; a rule
// class that needs these values is handed the session it works for (a test
// hands one of its own, a second workstation another). Beside it the bill
// module carries the front end's settings (TTillSettings, below).
#pragma once

#include <QString>

struct TTillSession {
    // -- The terminal: the terminal login (TerminalLoginLogic), the department
    //    session (DepartmentSession) and the main window's sign-in.
    QString DepartmentCode;        // department the till works for
    QString DepartmentName;        // its DEPART.ADI
    QString WaiterCode;            // waiter now working; new bills and lines carry it (the
                                   // table window changes it for a table of another waiter)
    QString SignedInWaiterCode;    // waiter who signed in at the terminal
    QString SignedInWaiterName;    // that waiter's GARSON.GADI
    // -- The department session, when a department is chosen.
    QString PaymentRateColumn = QStringLiteral("KUR3");  // rate column of payments in currency
    bool TableServiceMode = true;  // table service (table map) rather than fast sale
    QString StdDiscount = QStringLiteral("0");   // the department's standard discount rate (text)
    QString StdService = QStringLiteral("0");    // the department's standard service rate (text)
    // -- The main window's show (and TFDM::LoadStartSettings).
    double UsdRate = 0;            // "USD" and "EURO" rates on the business date in PaymentRateColumn
    double EuroRate = 0;
    // -- Set for the time of an operation of this till.
    bool SendingOrders = false;      // while the orders of the bill are being sent (KitchenOrders)
    bool SentLineEditAllowed = false;  // lets a sent line be edited (the person button); off
                                       // again when the module starts
};

// The front end's settings that the bill module's rules read: the same for
// every till on one database, read at the main window's show and by
// TFDM::LoadStartSettings, and carried by the bill module (TFDM::Settings())
// apart from the till session, which is one workstation's sign-in.
struct TTillSettings {
    QString IntegrationMode = QStringLiteral("1");  // Entegrasyon: "0" hotel, "1" restaurant, "2" member
    bool SentLinesEditable = false;  // Adisyon/"Siparisi Verilmis Satir da Degisiklik Yapılabilsin"
    bool RatesFromSettings = false;  // Fiyat/"Kuru Çalışma Parametrelerinden Oku ": currency totals
                                     // from the fixed rates of section "Döviz"
    QString DefaultCustomerCode = QStringLiteral("T9999");  // CIN.KNO of the room "T9999", else "T9999"
    bool BillKeepAtTableMode = false;  // Adisyon/"Adisyonu Yazdirip Masaya Birak": printed bills stay at
                                       // the table (the bill printing reads its module's bill switches)
    bool ProgramEnglishMode = false;   // Sistem/"Program Dili İngilizce": the English mode of the shared
                                       // services (switched on at the show, never off)
};

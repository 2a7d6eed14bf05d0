// The till session: the department a till works for, the waiter working on
// it, the way it sells and the rates of its payments in currency, as one
// object. The terminal login and the department session fill it in; a rule
// class that needs these values is handed the session it works for (a test
// hands one of its own, a second workstation another).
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
};

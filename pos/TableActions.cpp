/*
 * Opens a bill on a table, sets a table's state, builds the waiter list and checks whether a move
 * target is taken, all for a table number within the till session's department. OpenBill checks
 * the request against the start-up switches, which CurrentSwitches reads lazily into the shared
 * Switches object. It then tries the table's existing bill through the TFDM, and only when there
 * is none does it create one with OpenOrCreateTableBill, filling the new row in a callback. Its
 * outcome tells the caller which page follows.
 */
#include "pos/TableActions.h"

#include "core/base/Check.h"
#include "core/session/Messages.h"
#include "core/session/SettingsCatalogue.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

namespace tableactions {

// Shared object: CurrentSwitches reads the settings into it only while loaded is false.
StartSwitches Switches;

void StartSwitches::Load()
{
    personsRequired = ReadSetting(settings::KisiSayisiZorunluGirilsin);
    openingWaiterOnly = ReadSetting(settings::MasayaSadeceAcanGarsonDevamEdebilsin);
    definedTablesOnly = ReadSetting(settings::SadeceTanimliMasayaSiparisAl);
    // loaded is set only after all three fields are read.
    loaded = true;
}

const StartSwitches &CurrentSwitches()
{
    if (!Switches.loaded)
        Switches.Load();
    return Switches;
}

QString CodeOf(const QString &caption)
{
    const int colon = caption.indexOf(QLatin1Char(':'));
    // Examples: "12:Ali" gives "12", "12" gives "12", and ":Ali" gives an empty code.
    return colon < 0 ? caption : caption.left(colon);
}

QString WaiterListSelect(const TTillSession &till)
{
    // The LIKE pattern wraps the department code in %, so it matches anywhere in a waiter's
    // DEPKODU: department "2" also matches a waiter whose DEPKODU is "12".
    if (ReadSetting(settings::GarsonlariSadeceCalistiklariDeparmandaGoster))
        return QStringLiteral("SELECT GKODU+':'+GADI FROM GARSON WHERE DEPKODU LIKE ") +
               SQLQuote(QLatin1Char('%') + till.DepartmentCode + QLatin1Char('%'));
    return QStringLiteral("SELECT GKODU+':'+GADI FROM GARSON ");
}

QStringList WaiterItems(const TTillSession &till)
{
    QStringList items;
    // Each item is "code:name", which CodeOf later splits back to the code.
    FillComboFromSQL(WaiterListSelect(till), items);
    return items;
}

QString UndefinedTableText(const QString &table)
{
    return table + QLatin1Char(' ') + Translate(QStringLiteral("Nolu Masa Bu Departmandan Tanımsız!")) + QLatin1Char('\n') +
           Translate(QStringLiteral("Parametrelerde Sadece Tanımlı Masalar Seçilmiş!")) + QLatin1Char('\n') +
           Translate(QStringLiteral("Lütfen Yeni Bir Masa Seçiniz!"));
}

OpenOutcome OpenBill(TFDM &fdm, const OpenRequest &request)
{
    const StartSwitches &sw = CurrentSwitches();
    // The table is checked before persons, so an empty table reports NeedTable even when persons
    // are also missing.
    if (request.table.isEmpty())
        return OpenOutcome::NeedTable;
    if (sw.personsRequired && request.persons.isEmpty())
        return OpenOutcome::NeedPersons;
    TTillSession &till = fdm.Till();
    const QString table = request.table;
    const QString department = till.DepartmentCode;

    // The table's open bill, when it has one. When it has left the table
    // since it was counted (moved or closed on another workstation a moment
    // ago), the table is free and takes a new bill below.
    const QString billsOnTable = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU=") + SQLQuote(department) +
                                           QStringLiteral(" AND MASANO=") + SQLQuote(table));
    // Failed returns at once; only NoBill goes on to the checks for a new bill.
    if (billsOnTable.toInt() > 0) {
        switch (fdm.OpenTableBillResult(table)) {
        case TFDM::OpenResult::Opened:
            return OpenOutcome::ExistingBill;
        case TFDM::OpenResult::Failed:
            return OpenOutcome::Failed;
        case TFDM::OpenResult::NoBill:
            break;
        }
    }

    // Runs only when no existing bill was opened, so a table that already holds a bill is reopened
    // even when MASALAR does not define it.
    if (sw.definedTablesOnly &&
        SQLLookup(QStringLiteral("SELECT MASANO FROM MASALAR WHERE MASALAR.MASANO=") + SQLQuote(table) +
                  QStringLiteral(" AND DEPART =") + SQLQuote(department))
            .isEmpty()) {
        ShowMessage(UndefinedTableText(table));
        return OpenOutcome::UndefinedTable;
    }

    // A new bill. The values go into the one insert, so that a bill another
    // workstation made on the table at the same moment is not touched.
    const bool chooseWaiter =
        ReadSetting(settings::YeniAdisyonAcarkenGarsonSec);
    // Kept because the callback may change till.WaiterCode; both unsuccessful returns below put it
    // back.
    const QString previousWaiter = till.WaiterCode;
    OpenOutcome outcome = OpenOutcome::Created;
    int ownKey = 0;
    // ownKey keeps the FISCOUNTER the row holds while the callback fills it, and stays 0 when the
    // callback never runs; after the call it is compared with the current bill.
    const bool open = fdm.OpenOrCreateTableBill(table, [&](TDDSet &bill) {
        ownKey = bill.AsInteger(QStringLiteral("FISCOUNTER"));
        bool isNumber = false;
        const int persons = request.persons.trimmed().toInt(&isNumber);
        // "3 " trims to 3; an empty or non-numeric entry stores 1.
        bill.SetValue(QStringLiteral("KISI"), isNumber ? persons : 1);
        bill.SetValue(QStringLiteral("ADISYONNO"), request.billNo);
        bill.SetValue(QStringLiteral("ODERSERINO"), request.series);
        if (!request.waiter.isEmpty()) {
            till.WaiterCode = CodeOf(request.waiter);
            // A caption such as ":Ali" gives an empty code: no GARSONKODU is stored and the
            // outcome stays Created.
            if (!till.WaiterCode.isEmpty()) {
                bill.SetValue(QStringLiteral("GARSONKODU"), till.WaiterCode);
                outcome = OpenOutcome::OrderPage;
            }
        } else if (!chooseWaiter) {
            // No waiter given and no choice asked: the bill carries waiter "0". With the choice
            // on, no waiter is stored and the waiter page follows.
            bill.SetValue(QStringLiteral("GARSONKODU"), QStringLiteral("0"));
            outcome = OpenOutcome::OrderPage;
        } else {
            outcome = OpenOutcome::WaiterPage;
        }
    });
    if (!open) {
        till.WaiterCode = previousWaiter;
        return OpenOutcome::Failed;
    }
    // An ownKey of 0 is treated the same way: no bill of this call's own is known.
    if (ownKey == 0 || fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != ownKey) {
        // Another workstation opened the table first: its bill is open here.
        till.WaiterCode = previousWaiter;
        return OpenOutcome::ExistingBill;
    }
    return outcome;
}

void SetTableState(TFDM &fdm, const QString &table, int state)
{
    RunSQL(QStringLiteral("UPDATE MASALAR SET STATU = ") + QString::number(state) + QStringLiteral(" WHERE MASANO=") +
           SQLQuote(table) + QStringLiteral(" AND DEPART = ") + SQLQuote(fdm.Till().DepartmentCode));
    // Only the reserved state leaves the bill data sets open; any other state closes them.
    if (state != StateReserved)
        fdm.CloseBillDataSets();
}

bool TableTaken(const QString &department, const QString &table)
{
    const bool taken = OpenReportQuery(QStringLiteral("SELECT  * FROM ADISYON WHERE DEPKODU=") + SQLQuote(department) +
                                       QStringLiteral(" AND MASANO=") + SQLQuote(table));
    // The report query is closed whatever the result.
    FSDM->qRapor->Close();
    return taken;
}

QString TableTakenText()
{
    return QStringLiteral("Seçtiğiniz Masa Dolu ; Dolu Masaya Transfer Edilemez");
}

}  // namespace tableactions

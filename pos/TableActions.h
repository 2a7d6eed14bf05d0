// The rules of the table window and of the move target, without the windows:
// opening a bill on a table, the table states (reserved, cleaned, closed),
// the waiter list of the table window, and whether a target table is taken.
//
// A table is identified by its number and the department. Two workstations
// that open a bill on the same free table at the same moment end with one
// bill: the bill data module's OpenOrCreateTableBill relies on the unique rule
// of one open bill per table and opens the other workstation's bill.
#pragma once

#include <QString>
#include <QStringList>

class TFDM;
struct TTillSession;

namespace tableactions {

// The start-up switches of the table window (read once).
struct StartSwitches {
    bool personsRequired = false;     // Kisi/"Kişi Sayısı Zorunlu Girilsin"
    bool openingWaiterOnly = false;   // Garson/"Masaya Sadece Açan Garson Devam Edebilsin"
    bool definedTablesOnly = true;    // Masa/"Sadece Tanımlı Masaya Siparis Al"
    bool loaded = false;
    // Reads the three settings (the main window calls it at start-up).
    void Load();
};
extern StartSwitches Switches;
// The switches, read first when nobody has read them yet.
const StartSwitches &CurrentSwitches();

// The code of a list caption: the text before the first ":" (all of it
// when there is none).
QString CodeOf(const QString &caption);

// The items of the table window's waiter box: code + ":" + name of every
// waiter, or only the till's department's when Garson/"Garsonları Sadece
// Çalıştıkları Deparmanda Göster" is "1".
QString WaiterListSelect(const TTillSession &till);
QStringList WaiterItems(const TTillSession &till);

// "&Adisyon Aç".
struct OpenRequest {
    QString table;     // EMasaNo
    QString persons;   // EKisiS
    QString billNo;    // EYetkili
    QString series;    // EAdisyonSeriNo
    QString waiter;    // CBGarson: code ":" name, or empty
};
enum class OpenOutcome {
    NeedTable,        // no table number: focus it
    NeedPersons,      // persons required and not given: focus it
    ExistingBill,     // the table's open bill is open (also one another workstation just made)
    UndefinedTable,   // not a table of the department (message shown)
    OrderPage,        // a new bill is open; the order page follows
    WaiterPage,       // a new bill is open; a waiter is to be chosen
    Created,          // a new bill is open; the page stays
    Failed,           // shown
};
// On `fdm`, for the department of its till session; a waiter given becomes
// the session's current waiter (back to the one before when no bill of its
// own was made).
OpenOutcome OpenBill(TFDM &fdm, const OpenRequest &request);

// The message of an undefined table: the number, a blank and three lines.
QString UndefinedTableText(const QString &table);

// The table states the table window sets.
enum TableState { StateFree = 0, StateReserved = 4, StateClosed = 5 };
// Sets STATU of the table of the department of `fdm`'s till session (errors
// are shown). Cleaning and closing also close its bill data sets.
void SetTableState(TFDM &fdm, const QString &table, int state);

// The move target check: true when the department's table has a bill.
bool TableTaken(const QString &department, const QString &table);
QString TableTakenText();   // "Seçtiğiniz Masa Dolu ; Dolu Masaya Transfer Edilemez"

}  // namespace tableactions

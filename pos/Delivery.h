// Delivery ("paket") orders, the call log and the couriers' delivery runs:
// the rules behind the windows "Paket Sipariş Alma", "Calls" and
// "Sipariş Dağıtım", without a screen.
//
// Delivery bills are ordinary bills of the delivery department on tables whose
// numbers begin with "PAKET". What two workstations could both take is decided
// by the database inside one transaction:
//   - the table of a new delivery bill: the department's delivery tables are
//     locked, the first one without a bill is chosen, the bill is stored on it
//     and the table marked busy before the transaction ends (when every table
//     is taken the bill waits on "PAKET01", as the delivery tables may share);
//   - a courier's one open run (a run without a return time): a unique rule of
//     the database over SIPDAGITIM(GKODU) while BITISSAAT is empty, so a
//     second open run fails in the insert whatever another workstation did;
//   - the customer stored by "Bu Adresi Kaydet": the customer counter is
//     drawn first (its row stays locked to the end of the transaction), then
//     the code is looked up, so two workstations storing one telephone number
//     make one customer.
// Numbers and names from callers are bound values in every statement. The
// rules run on the connection they are given: the bill module's for its open
// bill, a run data set's for the run, a connection handed in for the rest.
#pragma once

#include "core/base/Clock.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

class TDDSet;
class TFDM;
class TRivuvezDB;

namespace delivery {

// ---- Texts ----------------------------------------------------------------------
QString NoDepartmentText();        // "Paket Departman Kodu  Tanımsız ; Lütfen Tanımlayınız"
QString NoPhoneText();             // "Adresi Kaydetmek İçin Telefon No Giriniz"
QString CourierBusyText();         // "Bu Dağıtıcı İçin Daha Dönüşü Açık Olan Siparişler Var Yenisi Eklenemez"
QString ReturnKmText();            // "Lütfen Dönüş Km. sini Yazınız"
QString CustomerUpdatedText(const QString &code);   // code + " Listede Vardı Güncelleştirildi"
QString CustomerAddedText(const QString &code);     // code + " Listeye Eklendi"
QString BillCountText(int count);                  // count + " Adisyon"
QString CallerPanelText(const QString &line, const QString &number, const QString &name);

// ---- Delivery bills ----------------------------------------------------------------
// Paket/"Paket Departman Kodu", else (also when that is stored empty) the
// first department whose name begins with "PAKET"; empty when there is none.
QString DeliveryDepartment(TRivuvezDB &db);
// The first delivery table of the department without a bill, "PAKET01" when
// every one is taken (a read; the choice that counts is OpenDeliveryBill's).
QString FreeDeliveryTable(TRivuvezDB &db, const QString &department);
// A new delivery bill on the open bill data module: in one transaction the
// delivery tables are locked, a free one chosen, the bill stored with
// DEPKODU, KISI 1 and that table, and the table marked busy (STATU 1). The
// bill is open afterwards. False on a failure (shown).
bool OpenDeliveryBill(TFDM &fdm, const QString &department);

// A customer found for a caller: id -1 and an empty name when none.
struct Caller {
    int id = -1;
    QString name;
};
// The delivery window's search: KODU, TEL, DIGERTEL (contains) and, when
// Musteri/"Ek Alanlari Telefon Numarasi Olarak Kullan" is "0", EK1 and EK2.
Caller FindDeliveryCaller(TRivuvezDB &db, const QString &number);
// The call log's search: TEL or FAX.
Caller FindLogCaller(TRivuvezDB &db, const QString &number);
// The delivery window's caller step on the open bill: a customer found puts
// its id (and "&Oku"'s columns) into the bill; none puts the number into
// MUSTERIKODU. The bill is left in edit. Gives the customer; a failed read
// raises (SqlError).
Caller TakeCall(TFDM &fdm, const QString &number);
// "&Oku": the bill's customer's code, name, addresses and tax office. False
// when the customer is not there; a failed read raises (SqlError).
bool ReadCustomerIntoBill(TFDM &fdm);
// The number the module's delivery bill's address is stored under: its
// MUSTERIKODU (the telephone box), empty while that is empty or still the
// cash account's code that a new bill carries (the module's default customer
// code, "T9999").
QString AddressPhone(const TFDM &fdm);
// "Bu Adresi Kaydet": the bill's name and address stored on the customer
// whose KODU is the bill's number (AddressPhone), or on a new one. Gives the
// message; without a number NoPhoneText() is shown and the message is empty,
// so no customer is ever stored as the cash account. A failed statement
// raises (SqlError) with nothing stored.
QString SaveAddress(TFDM &fdm);
// "Seçili Kalemi Siparişe Ekle": one more of an unsent line of the product,
// or a new line of 1, with the product's stock, in one change of the bill
// that reads the stored lines first (another workstation's line of the same
// product is grown, not refused). True when done.
bool AddProduct(TFDM &fdm, const QString &productCode);
// "Vazgeç" on a bill the delivery window made: its unsent lines deleted with
// their stock given back, the bill deleted and its table freed when no other
// bill holds it, in one change. A line that another workstation printed or
// sent meanwhile keeps the bill (then only its totals follow). The bill data
// sets are closed afterwards. True when the bill is gone; a bill kept for
// such a line is told (KeptDeliveryBillText).
bool DiscardDeliveryBill(TFDM &fdm);
QString KeptDeliveryBillText();
// The customer's earlier order lines ("&Son Siparişler") and most ordered
// products ("&En Çok İstenenler"): statements with the customer id bound
// (values: the id, twice).
QString LastOrdersSql();
QString MostOrderedSql();
QVariantList HistoryValues(int customerId);
// The number of the customer's bills, open and archived.
int BillCount(TRivuvezDB &db, int customerId);

// ---- The call log -----------------------------------------------------------------
// One CALLS row: the date and time of the call, the waiter on duty, the number
// (also as the note) and the customer (-1 when unknown). Gives the customer.
Caller LogCall(TRivuvezDB &db, const QString &number, const QDateTime &when, const QString &waiter);

// ---- Delivery runs ---------------------------------------------------------------------
// The rules of a SIPDAGITIM data set: a new run's date, departure time and
// courier; the courier's check; the vehicle's start kilometres; the return
// kilometres on save; a deleted run frees its bills in the same transaction.
void InstallRunRules(TDDSet &runs, const QString &waiterCode);
// The vehicle's highest end kilometres so far (0 when none).
double VehicleKm(TRivuvezDB &db, const QString &vehicle);
// True when the courier has a run without a return time (other than `except`).
bool CourierHasOpenRun(TRivuvezDB &db, const QString &courier, int except = 0);
// "Döndüm !": the return time of the current run (left in edit).
void MarkReturned(TDDSet &runs, const QTime &now = zclock::TimeOfDay());
// Giving bills to runs, taking them off and the run's total: DeliveryRuns.h.
// The picker's condition: delivery bills not given to any run.
QString UnassignedCondition();

}  // namespace delivery

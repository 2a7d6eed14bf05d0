// Kitchen and bar order tickets, and the merge of a bill's lines.
//
// The routines are members of the bill data module (TFDM.h: SendOrders,
// GroupPrinterName, PrintGroupOrders, MarkOrdersSent, MergeBillLines); their
// bodies are in KitchenOrders.cpp. Every product names its print group in
// URUN.HYERI (1 to 4); every department names one order printer per group in
// the settings section "Yazici Ayarlari", key department code +
// " Nolu Departman " + group + ".GrupYazicisi".
//
// Sending fixes the set of unsent lines first (reading them under the lock
// of the stored bill, so a closed bill sends nothing), prints them group by
// group outside any transaction and then marks exactly the printed lines
// sent, in one change of the bill: a line another workstation adds meanwhile
// goes out with the next order, a line changed or deleted while its ticket
// printed is not marked (and named to the waiter), and a printer that fails
// keeps its lines unsent for the next try. Lines of a group without a printer
// are marked sent without a ticket, and the waiter is told which groups had
// no printer. The waiter gets one message for the whole order: the tickets
// sent (when "Sipariş" / "Gönderince Garsona Mesaj Ver" is on), then what
// failed or went without a ticket. Network and device printers are given up after their time-out
// ("Printer" / "Ağ Yazıcısı Zaman Aşımı (sn)") while the window keeps
// painting.
//
// Every statement written here on ADSSATIR runs inside a change of the open
// bill (TFDM::RunBillChange): it locks the stored bill first and refuses a
// closed or vanished one.
#pragma once

#include <QList>
#include <QString>

class TFDM;
class TRivuvezDB;

// The setting key of a group's order printer (after the department code).
QString GroupPrinterKey(int group);
// The message after a group was sent: group + " Nolu Gruba ait " + count +
// " Adet Ürün " + printer + " Adlı Yazıcıya Gönderildi.".
QString OrderSentText(int group, int count, const QString &printerName);
// The line of the failure message for one group's printer.
QString OrderFailedText(int group, const QString &printerName, const QString &reason);
// The line of the message for a group that had lines but no order printer.
QString NoOrderPrinterText(int group, int count);
// The line of the message for ticket lines changed or deleted elsewhere while
// their ticket printed (they were not marked sent).
QString OrderChangedText(int count);

// Sets the flag column (YAZ or SIP) of those of these lines of the open bill
// of `fdm` (billKey) that are still stored and not flagged yet, in one change of
// the bill (TFDM::RunBillChange: the stored bill is locked first; a closed or
// vanished bill refuses). Throws SqlError (BillClosedError).
void SetBillLineFlag(TFDM &fdm, const QString &flag, int billKey, const QList<int> &lineKeys);

// Merges the equal lines of a bill (the same product, price, waiter, person,
// discount, discount kind, revenue group, happy-hour state and barcode) into
// one line, printed and sent; lines that stay apart are marked printed and
// sent as well. With `sentOnly` an unsent line takes no part (it waits for
// its order). Lines are merged only when the merged line counts the same
// cents (amount and discount) as its parts, so the bill's total never moves.
// The caller holds the lock of the stored bill inside its transaction and has
// seen it open. Throws SqlError.
void MergeEqualLines(TRivuvezDB &db, int billKey, bool sentOnly);

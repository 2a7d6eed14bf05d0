// Kitchen and bar order tickets, and the merge of a bill's lines.
//
// The routines are members of the bill data module (TFDM.h: SendOrders,
// GroupPrinterName, PrintGroupOrders, MarkOrdersSent, MergeBillLines); their
// bodies are in KitchenOrders.cpp. Every product names its print group in
// URUN.HYERI (1 to 4); every department names one order printer per group in
// the settings section "Yazici Ayarlari", key department code +
// " Nolu Departman " + group + ".GrupYazicisi".
//
// Sending fixes the set of unsent lines first, prints them group by group and
// then marks exactly the printed lines sent: a line another workstation adds
// meanwhile goes out with the next order, and a printer that fails keeps its
// lines unsent for the next try. Network and device printers are given up
// after their time-out ("Printer" / "Ağ Yazıcısı Zaman Aşımı (sn)") while the
// window keeps painting.
#pragma once

#include <QList>
#include <QString>

// The setting key of a group's order printer (after the department code).
QString GroupPrinterKey(int group);
// The message after a group was sent: group + " Nolu Gruba ait " + count +
// " Adet Ürün " + printer + " Adlı Yazıcıya Gönderildi.".
QString OrderSentText(int group, int count, const QString &printerName);
// The line of the failure message for one group's printer.
QString OrderFailedText(int group, const QString &printerName, const QString &reason);

// Sets the flag column (YAZ or SIP) of exactly these lines of a bill, in one
// transaction. Throws SqlError.
void SetBillLineFlag(const QString &flag, int billKey, const QList<int> &lineKeys);

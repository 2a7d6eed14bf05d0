// What the main window's table and bill menu items do themselves (the ones
// that open no window of their own): freeing every table, switching the
// dirty-table rule off, naming a bill and cancelling an unprinted fast-sale
// bill ("Vazgeç").
#pragma once

#include <QString>

class TFDM;
class TRivuvezDB;

namespace tableops {

QString CancelQuestion();        // "Adisyon Silinecek. \r Onaylıyor musunuz?"
QString EmptyBillDeletedText();  // "Boş Adisyon Silindi"
QString NameCaption();           // "Adisyon No"
QString NamePrompt();            // "Masa Adını Giriniz"
QString TablesFreedText();       // told after "Tüm Masaları Temizle "
QString DirtyOffText();          // told after "Masaları Kapanınca Kirli Gösterme"

// "Tüm Masaları Temizle ": every table of every department free (STATU 0);
// bills are not touched. Without a connection it fails with
// TRivuvezDB::NoConnectionText().
bool FreeAllTables(TRivuvezDB *db);
// "Masaları Kapanınca Kirli Gösterme": Masa İşlem/"Masa Kalkınca Masayı
// Kirli Statüsüne Koy" := "0".
void DirtyTablesOff();
// "Bu Adisyona İsim veya No Ver": asks with the bill's ADISYONNO filled in;
// OK stores the text. True when stored; a failed post raises (SqlError) with
// the edit cancelled.
bool NameBill(TFDM &fdm);
// "Vazgeç": an open bill with no printed line is, after the question, emptied
// of its lines and deleted ("Boş Adisyon Silindi"); lines that another
// workstation printed meanwhile stay and the totals follow them. A bill with
// a printed line is only closed. The bill data sets are closed afterwards.
enum class CancelOutcome { Deleted, Kept, Declined, Failed };
CancelOutcome CancelBill(TFDM &fdm);

// ---- The open-bill list ("Açık Adisyon Listesi", "F4  Masa Listesi") ----------
// The list's condition: the department's bills; with `receiptOnly` only those
// with a receipt (FISLI); without `closedToo` not the closed ones ("Z...");
// with an `ownWaiter` only the bills that waiter opened (YETKILIKODU).
QString OpenBillListCondition(const QString &department, bool receiptOnly, bool closedToo,
                              const QString &ownWaiter = QString());
// Adisyon/"Garson Sadece Kendi Masalarini Gorebilsin" is "1".
bool OwnBillsOnly();
QString ListedBillGoneText();   // the chosen bill is no longer there
// "&Seç": the chosen bill opened by its key with its lines. A bill that
// another workstation deleted or archived meanwhile is told and the bill data
// sets are closed. True when the bill is open; a failed read raises
// (SqlError).
bool ReopenListedBill(TFDM &fdm, int billKey);

}  // namespace tableops

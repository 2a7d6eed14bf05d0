// The invoice card of the open bill and the bill's print language, without
// windows: the invoice fields taken from a customer card or written back to
// one, the bill split into equal parts and printed once per part
// ("AdsBol.RPF"), and the captions of the five print languages.
//
// Every change of the bill runs in one change of the bill (TFDM::ChangeBill):
// the stored bill is locked and read first.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TDDSet;
class TFDM;

namespace invoicecard {

// ---- Texts ------------------------------------------------------------------------------
QString CodeFirstText();        // "Önce Kodunu Giriniz"
QString NameFirstText();        // "Önce Adı/Ünvanı Giriniz"
QString SplitQuestion();        // "Aynı Adisyon İstediğiniz Kadar Adisyona Ayrılacaktır; Emin misiniz ?"
QString PartsCaption();         // "Kaça Bölünecek ?"
QString PartsPrompt();          // "Hesap Sayısı"
QString TooFewPartsText();      // "Bölme İşlemi İçin Hesap Sayısı En Az 2 Olmalıdır"
QString PartsNotNumberText();   // a count that is not a whole number
QString PrintPartsQuestion(int parts);  // "Adisyon " + n + " Bölündü,Herbiri Yazdırılacaktır; Emin misiniz ?"
QString PartFailedText(int part, int parts, const QString &error);
constexpr int kMaxParts = 99;

// ---- The customer card -----------------------------------------------------------------
// "Karttan Oku": the invoice fields of the bill from a customer row (KODU,
// UNVAN, ADRES1, ADRES2, VDNO, VD), posted. False when nothing changed.
bool FillFromCustomer(TFDM &fdm, const TDDSet &customer);
// "Listeden Seç": the bill's customer link (MUSTERIID) to a chosen card; the
// link fills the invoice fields. False when nothing changed.
bool LinkCustomer(TFDM &fdm, int customerId);
// "Karttaki Adresi Güncelle veya Ekle": the card of the bill's MUSTERIKODU
// takes the bill's title, addresses and tax data; a code without a card gets
// a new active card. A pending edit of the bill is posted first. Refusals:
// an empty code, an empty title. True when the card was written; a failed
// statement raises SqlError and writes nothing.
bool WriteCustomerCard(TFDM &fdm);

// ---- The split bill --------------------------------------------------------------------------
// The number of parts typed: a whole number from 2 to kMaxParts, else the
// refusal (shown) and nothing.
std::optional<int> ReadParts(const QString &typed);
// The bill's food, drink and other totals recomputed, then divided by the
// number of parts (to the cent) and stored, in one change of the bill.
bool StoreSplitTotals(TFDM &fdm, int parts);
// What the print of the parts did.
struct SplitPrint {
    int printed = 0;
    QStringList failures;   // one text per part that failed
};
// Prints "AdsBol.RPF" with the bill and its lines once per part on the
// workstation's "Adisyon Yazicisi"; a failed part does not stop the rest.
SplitPrint PrintParts(TFDM &fdm, int parts);
// The whole "Adisyonu Bölerek  Yazdir": the questions, the count, the totals,
// the prints; the failed parts are told together at the end. True when the
// bill was split (whatever the prints did).
bool SplitBill(TFDM &fdm);
// The design of a part, copied into "Tsr\" from the program's own when missing.
QString EnsureSplitDesign();

// ---- The print language --------------------------------------------------------------
// The captions of the five choices (section "Dil").
QStringList LanguageCaptions();
// The design of a choice: 0 "ADISYON.RPF", n "ADISYON" + n + ".RPF".
QString LanguageDesign(int choice);

}  // namespace invoicecard

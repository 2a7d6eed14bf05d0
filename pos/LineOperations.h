// The operations on the open bill's lines that have a window of their own:
// returns ("İade"), the options of a line ("Ek"), moving lines to another
// table ("Toplu Ürün Aktar"), merging two bills ("Masa Birleştir"), a partial
// payment ("Ara Ödeme"), and moving the whole bill to another salon and table
// ("Başka Salona Transfer"). The windows (pos/ui) show and pass on; the rules
// are here, without a screen.
//
// Every operation is one transaction on the connection of the bill module it
// is handed (TFDM::Connection()), so the bill's own lock and every statement of
// the operation, the other bill's included, commit or roll back together. It
// first locks and reads the stored bills it changes, and decides from what is
// stored, never from what this workstation last read:
//   - a return or an option, a partial payment and a bill move are a change of
//     the open bill (TFDM::ChangeBill);
//   - a move of lines or a merge touches two bills: both stored bills are
//     locked in the order of their keys (FISCOUNTER), so two workstations
//     never wait for each other in a circle; a bill closed or gone refuses; the
//     open bill's lines are read again under the lock, and the quantities to
//     move are taken from them. A line gone or changed in product or price
//     since it was chosen refuses the move; nothing is half moved.
//
// Stock follows quantities as order entry does: a return gives its quantity
// back to stock once; a move or a merge leaves the stock alone (the products
// stay sold). A unit returned cannot be moved away from its return: after a
// move no bill holds more returned than sold of a product at a price (unless
// it did before).
//
// Refusals and failures are shown (prompter); the routines give what happened.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class TDDSet;
class TFDM;

namespace lineops {

// ---- Texts ----------------------------------------------------------------------
QString ReturnQuantityMissingText();   // "Iade Adedini Giriniz"
QString ReturnQuantityNumberText();    // "Iade Adedini Rakam Olarak Giriniz"
QString ReturnTooManyText();           // "Iade Adedi Ürün Adedinden Fazla Olamaz"
QString ResetOptionsQuestion();        // "Tüm Özellikler Sıfırlanacak ?"
QString MoveQuantityMissingText();     // "Aktarılacak Ürün Adedini Giriniz"
QString MoveQuantityNumberText();      // "Adedi Rakam Olarak Giriniz"
QString MoveTooManyText();             // "Aktarılacak Adet Ürün Adedinden Fazla Olamaz"
QString NoDepartmentText();            // "Salonu Seçiniz"
QString NoTableText();                 // "Masa Nosunu Seçiniz"
QString OpenTableQuestion(const QString &table);   // table + " Nolu Masa Şu Anda Açık Değil ; Açmak İster misiniz ?"
QString MoveLabel();                   // "AKTAR", the move window's placeholder bill (translated)
QString ReturnedUnitsText();           // a move would carry returned units away from their return
QString SameBillText();                // "Lütfen Farklı Masaları Seçiniz ! "
QString MergeQuestion(const QString &source, const QString &destination);
                                       // source + " Nolu Masayı " + destination + " Nolu Masayla Birleştir ?"
QString MergeDoneText();               // "Masa Birleştirme İşlemi Tamamlandı."
QString PaymentTooMuchText();          // "Ödeme Kalan Tutardan Fazla; Lütfen Düzeltiniz"
QString BadAmountText();               // "Geçersiz Bir Rakam Girdiniz"

// A quantity typed into the return or move window (keypad digits and ","; "."
// too): a number above 0. The number 9999, the old windows' mark of a text
// that is not a number, is not taken either.
std::optional<double> ReadTypedQuantity(const QString &text);

// ---- Return ("İade") -----------------------------------------------------------------
// What may still be returned of the current line: its stored quantity, and no
// more than the bill holds of the product at that price after the returns
// already made (so returns never exceed what was sold). 0 without a line.
double ReturnableQuantity(TFDM &fdm);
// "&İade Et": a line of -quantity of the current line's product at its price
// (and its discount, person and group), a copy of it in ADSIADE, the quantity
// back to stock; in one change of the bill. True when done.
bool ReturnLine(TFDM &fdm, const QString &quantityText);

// ---- Options ("Ek") ---------------------------------------------------------------------
// The options of the current line's product (OZELLIK) and what "Ekle",
// "Çıkar" and "Sıfırla" do to the line. New options may be added to the
// product on the spot (tOzellik is editable; a new one starts with price 0).
class TLineOptions : public QObject
{
    Q_OBJECT
public:
    explicit TLineOptions(TFDM &fdm, QObject *parent = nullptr);
    ~TLineOptions() override;

    TDDSet *tOzellik;   // "SELECT ADI, FIYATI, KODU, OZELLIKID FROM OZELLIK" of the line's product

    // Opens the options of the current line's product. False without a line.
    bool Open();
    // "Ekle": the note gets " +" + the option's name, the unit price its
    // price difference. "Çıkar": " -" + the name, the price less it. The
    // current option of tOzellik (a pending edit of it is saved first).
    bool Add();
    bool Remove();
    // "Sıfırla": after the question, the note is emptied (the price keeps the
    // differences already applied).
    bool Reset();
    // The note typed into the window's box.
    bool SetNote(const QString &note);

private:
    bool change(bool add);
    TFDM &m_fdm;
    QString m_product;
};

// ---- Moving lines ("Toplu Ürün Aktar") ------------------------------------------------------
struct MoveRequest {
    QList<int> lineKeys;     // COUNTER of the chosen lines, in the order chosen (the current line among them)
    int currentKey = 0;      // the current line
    QString department;      // target department code
    QString table;           // target table number
    QString quantityText;    // the quantity box (EAdet)
    bool all = false;        // "Hepsi": every chosen line whole
};
// The window's list: quantity + " x " + product name of every chosen line.
QStringList MovePreview(const TFDM &fdm, const QList<int> &lineKeys, const QString &quantityText, bool all);
enum class MoveOutcome {
    Moved,      // the lines are on the target's bill
    Refused,    // a check refused (told); nothing changed
    Declined,   // the target table has no bill and the user did not open one
    Failed      // the database failed (told); nothing changed
};
// "Aktar": the checks, the target bill (opened on the target table after a
// question when it has none), then the move in one transaction. The open bill
// is read again afterwards.
MoveOutcome MoveLines(TFDM &fdm, const MoveRequest &request);

// ---- The whole bill to another salon and table ("Başka Salona Transfer") ------------------
// The open bill takes the department and table; the old table is freed. A
// table that has a bill refuses (tableactions::TableTakenText()).
bool MoveBill(TFDM &fdm, const QString &department, const QString &table);

// ---- Merging bills ("Masa Birleştir") ---------------------------------------------------------
enum class MergeOutcome { Merged, Refused, Declined, Failed };
// "Birleştir": after the question, every line of the source bill goes to the
// destination, and so do the payment parts already taken on the source
// (counted once: the source keeps none); the destination's totals follow its
// lines (with their discounts); the source is closed ("Z" + table), its number
// noting the destination, and its table freed (dirty when so set); a LOG row
// ("MASA BIRLESTIR": both bills, the lines moved, the payments carried) tells
// who did it. In one transaction with both bills locked. The main window's open bill is read
// again afterwards (closed when it was the source).
MergeOutcome MergeBills(TFDM &fdm, int sourceKey, int destinationKey);

// ---- Partial payment ("Ara Ödeme") ---------------------------------------------------------
struct PartialPaymentState {
    double paid = 0;        // the payment parts of the bill
    double remaining = 0;   // TOPLAM less them
};
PartialPaymentState PartialPaymentOf(const TDDSet &bill);
// An amount as the window shows it: thousands separators and 2 decimals.
QString AmountText(double amount);
enum class PartialOutcome { Taken, Nothing, Refused };
// "&Ödeme Al": the typed amounts (empty is 0; read with cents; a text that is
// not a number or a negative amount refuses) are added to the bill's cash,
// card, ticket and open-account parts, refused when they exceed what is still
// to pay of the stored bill; the table becomes partly paid (6). One change of
// the bill.
PartialOutcome TakePartialPayment(TFDM &fdm, const QString &cash, const QString &card, const QString &ticket,
                                  const QString &credit);

}  // namespace lineops

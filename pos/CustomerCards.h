// Customer accounts and prepaid cards (MUSTERI) and their movements (MUSTISL),
// the rules behind the card window TFMustC ("Müşteri Cari").
//
// A card is active (IPTAL 0) from its issue until its return. Money loaded on
// a card is a credit (ALACAK), spending charged to it a debit (BORC); its
// remaining credit is SUM(ALACAK) - SUM(BORC) in cents. A load typed into the
// card's ODEME is written as a movement in the transaction that saves the card
// row, so a card is never saved without its load nor a load without its card.
//
// Card numbers are unique among active cards by a unique index of the
// database (IX_MUSTERI_KARTNO_AKTIF, partial on IPTAL=0): two workstations
// issuing one number at once meet the index, not a check that both passed. A
// returned card frees its number.
//
// Every date here is the business date (ProgramDate): loads, refunds, the
// movements typed by hand, the guard that keeps older movements as they are,
// and the till totals.
//
// Nothing here shows a window: questions and messages go through the prompter.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

class TDDSet;
class TRivuvezDB;

namespace cards {

// ---- Texts -------------------------------------------------------------------------------------
QString ShortNameMissingText();          // "Kısa Adı Doldurunuz"
QString CardNoMissingText();             // "KartNoyu Doldurunuz"
QString CardNoInUseText(const QString &cardNo);    // cardNo + " : Bu Kart Nosu Aktif Olarak Kullanılmaktadır; ..."
QString ShortNameInUseText(const QString &code);   // code + " : Bu Kısa Ad Başka Bir Kartta Aktif Olarak Kullanılmaktadır."
QString LoadedText();                    // "Ödeme Hesaba İşlenmiştir"
QString NegativeLoadText();              // a load below zero
QString ReturnQuestionText();            // "Kart İadesi Yapılacaktır; Emin misiniz ?"
QString RefundQuestionText(double amount, const QString &way);
QString StoppedText();                   // "İşlem Durduruldu"
QString ReturnedText();                  // "İade İşlemi Tamamlanmıştır"
QString ReturnFailedText();              // a refund that could not be written
QString AlreadyReturnedText();           // the card was returned meanwhile
QString ChargeReturnedText();            // a bill's account part to a card returned or deleted meanwhile
QString OldMovementChangeText();         // "Eski Tarihli Müşteri İşlemleri Değiştirilemez"
QString OldMovementDeleteText();         // "Eski Tarihli Müşteri İşlemleri Silinemez"
QString BillMovementText();              // "Adisyon İle İşlenmiş Değiştirilemez !"
QString CardHasMovementsText();          // "İşlemleri Olan Bir Kart Silinemez"

// ---- Settings ("Kart Ver") ---------------------------------------------------------------------
struct Settings {
    QString defaultKind = QStringLiteral("GUNLUK");   // "Default Kart Turu"
    QString defaultWay = QStringLiteral("NAKIT");     // "Default Odeme Sekli"
    bool cardNoRequired = true;                       // "Kart No Zorunlu"
    static Settings Read();
};

// "Musteri"/"Musteri Limit Kontrolu Aktif": a card or customer with a limit
// (HLIMITI) may not be charged past it.
bool LimitControlOn();

// ---- Balance and till totals --------------------------------------------------------------------
// SUM(ALACAK) - SUM(BORC) of the card, rounded to cents (0 without movements).
double Balance(int customerId);
// The same read on `db` (inside the transaction of a change that holds the card).
double Balance(TRivuvezDB &db, int customerId);
// The balance of every card with movements, by MUSTERIID (one statement).
QHash<int, double> Balances();

// ---- The card as stored, under its lock ---------------------------------------------------------
// Both run inside the caller's transaction (a write needs one) and lock the
// card's row there (on the file engine the transaction holds the write lock):
// whatever they find stays so until the caller commits, whatever another
// workstation does meanwhile waits for it.
//
// A movement may be written to the card: it is stored and not returned;
// SqlError(refusal) otherwise.
void LockActiveCard(int customerId, const QString &refusal = AlreadyReturnedText());
// `amount` may be charged to the account of a bill: the card is active
// (SqlError(ChargeReturnedText()) otherwise) and, with limit control on and a
// limit on the card, its balance as stored now less the amount stays within
// the limit (SqlError(TFDM::CustomerLimitText()) otherwise). The balance is
// read here, never taken from what the bill was shown when the card was chosen.
// Locked and read on `db`, the connection of the bill's transaction.
void CheckCharge(TRivuvezDB &db, int customerId, double amount);
// "Kalan Kredi : " + the balance with two decimals.
QString BalanceText(double balance);

struct TillTotal {
    QString way;     // OSEKLI ("KASA" column)
    double amount;   // SUM(ALACAK) ("BAKIYE" column)
};
// The day's money per payment way: "SELECT OSEKLI AS KASA, SUM(ALACAK) AS
// BAKIYE FROM MUSTISL WHERE TARIH=<day> GROUP BY OSEKLI".
QList<TillTotal> TillTotals(const QDate &day);
QString TillTotalsStatement(const QDate &day);

// ---- Cards ---------------------------------------------------------------------------------------
// A new card's values (TUR, IPTAL, OSEKLI from the settings, MUSTERIID from
// the counter "MUSTERI"); the card data set's new-record hook.
void NewCard(TDDSet &card);

// Makes `card` (a data set over MUSTERI) keep the card rules: its saves check
// the short name, the card number and the load, and write the load as a
// movement in the save's transaction; its deletes refuse a card that has
// movements. Refusals are SqlError exceptions (the record stays in edit);
// the warning of a short name in use and the load's information go to the
// prompter after the commit.
void InstallCardRules(TDDSet &card);

// Writes a load (or with a negative amount a refund) of the card as one
// movement of the business date, with its LOG row ("KART YUKLEME" / "KART
// GERI ODEME"), in the caller's transaction (its own when none is open). A
// returned card takes none: SqlError(AlreadyReturnedText()). Throws SqlError,
// also when the LOG row cannot be written (nothing is kept then).
void WriteMovement(int customerId, const QString &code, double amount, const QString &way);

// "F4 Kart İade": after the question, the card's remaining credit is paid back
// (one movement, asked once) and the card is marked returned, in one
// transaction that locks the card: a load or charge of another workstation
// comes before it (and is paid back; when it changed the balance after the
// question, the new amount is asked) or after it (and is refused). A remainder below one cent needs no refund. A refused or
// failed refund leaves the card active: a card already returned, or a failed
// statement, raises SqlError (the window tells it after ReturnFailedText()).
// The return writes its LOG row ("KART IADE") in the same transaction. True
// when returned.
bool ReturnCard(int customerId);

// ---- Movements ----------------------------------------------------------------------------------
// Makes `movements` (a data set over MUSTISL, the card's movements) keep the
// movement rules: new rows typed by hand get the business date, "KASA", a
// "POSKASA" number, the user and the card; rows of another day and rows a
// bill wrote cannot be changed or deleted; a new row of a returned card is
// refused (GuardNewMovements). `card` gives the current card.
void InstallMovementRules(TDDSet &movements, TDDSet &card);
// A new row of `movements` is written in a transaction that first locks its
// card (MUSTERIID, when it names one) and refuses a returned card. Keeps the
// data set's own BeforePost (run first).
void GuardNewMovements(TDDSet &movements);
// The guard alone: throws SqlError when the movement may not change.
void CheckMovementChange(const TDDSet &movement, bool deleting);

}  // namespace cards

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
#include <QList>
#include <QString>

class TDDSet;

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

// ---- Balance and till totals --------------------------------------------------------------------
// SUM(ALACAK) - SUM(BORC) of the card, rounded to cents (0 without movements).
double Balance(int customerId);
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
// movement of the business date; inside the caller's transaction when one is
// open. Throws SqlError.
void WriteMovement(int customerId, const QString &code, double amount, const QString &way);

// "F4 Kart İade": after the question, the card's remaining credit is paid back
// (one movement, asked once) and the card is marked returned, in one
// transaction. A remainder below one cent needs no refund. A refused or
// failed refund leaves the card active and is told once. True when returned.
bool ReturnCard(int customerId);

// ---- Movements ----------------------------------------------------------------------------------
// Makes `movements` (a data set over MUSTISL, the card's movements) keep the
// movement rules: new rows typed by hand get the business date, "KASA", a
// "POSKASA" number, the user and the card; rows of another day and rows a
// bill wrote cannot be changed or deleted. `card` gives the current card.
void InstallMovementRules(TDDSet &movements, TDDSet &card);
// The guard alone: throws SqlError when the movement may not change.
void CheckMovementChange(const TDDSet &movement, bool deleting);

}  // namespace cards

// "Müşteri Cari": customer accounts and prepaid cards (MUSTERI) on the
// filter-row window, with the card's movements (MUSTISL) on the detail page
// ("&Cari"), the day's till totals per payment way, the card return
// ("F4 Kart İade") and the card reports. The card and movement rules are
// those of CustomerCards.h: a load typed into "Yüklenecek Tutar" is written
// with the card row, card numbers are unique among active cards, older
// movements and movements of bills stay as they are.
//
// Opened from the main window: "Aktif Cari Kartlar" (IPTAL=0), "Eski Cari
// Kartlar" (IPTAL<>0), "Tüm Cari Kartlar" and "Kart Satış" (a new card).
#pragma once

#include "ui/filterrow/TFStdAdo.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QTableWidget;

class TFMustC : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFMustC(QWidget *parent = nullptr);

    TDDSet *tMustIsl = nullptr;        // the card's movements (detail page)
    QTableWidget *GKasa = nullptr;     // the day's till totals (KASA, BAKIYE)
    QLabel *LKasa = nullptr;

    // The day's till totals shown again.
    void ShowTillTotals();
    // "F4 Kart İade" on the current card.
    void Kartade1Click();
    // The balance label of the detail page ("Kalan Kredi : ...").
    void ShowBalance();

    void PCChange() override;

protected:
    void FormShow() override;

private:
    // The balances of every card (MUSTERIID -> credit - debit), read with
    // the list; one card's read again after its movements changed.
    void readBalances();
    void refreshBalance();
    QHash<int, double> m_balances;

    void buildMenu();
    void runReport(const QString &file);
    int currentCard() const;
};

extern QPointer<TFMustC> FMustC;

// The main window's openers.
void OpenActiveCards();     // "Aktif Cari Kartlar"
void OpenReturnedCards();   // "Eski Cari Kartlar"
void OpenAllCards();        // "Tüm Cari Kartlar"
void SellCard();            // "Kart Satış": a new card

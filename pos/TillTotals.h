// The till totals of the current department ("Kasa Hesap"): cash, card, open
// account and ticket takings, the grand total and the number of closed bills
// still in ADISYON (the day since the last Z report), optionally only the
// signed-in waiter's, and by default only bills with a receipt.
//
// Counting every bill, receipt or not, is behind the X-report password
// (ZIVO/"X Raporu"): a wrong password leaves the totals on the receipt bills
// and the box ticked; narrowing back to receipt bills needs no password.
#pragma once

#include <QString>

class TDDSet;
struct TTillSession;

class TillTotals
{
public:
    // The totals of `till`'s department; the cashier is its signed-in waiter.
    explicit TillTotals(const TTillSession &till) : m_till(till) {}
    const TTillSession &Till() const { return m_till; }

    bool CashierOnly = false;   // "Sadece Kasiyer Toplamı"
    // Only bills with a receipt (the small box of the title panel). Changed
    // through SetReceiptOnly.
    bool ReceiptOnly() const { return m_receiptOnly; }

    // The statement of the totals (one row: DEPADI, KASADI, NTOPLAM, KKTOPLAM,
    // OTOPLAM, OTICKET, GTOPLAM, TADET).
    QString Statement() const;
    // Opens `q` on the statement; false with the error shown.
    bool Refresh(TDDSet &q) const;

    // The receipt box changed to `on`. Widening to every bill asks the X-report
    // password through the prompter ("X Raporu Şifresini Giriniz"; a cancel is
    // an empty entry): wrong, "Yanlış Şifre" is shown, the box stays ticked and
    // false is returned. True when the box is now `on`.
    bool SetReceiptOnly(bool on);

    static QString WrongPasswordText();   // "Yanlış Şifre"
    static QString PasswordCaption();     // "X Raporu Şifresini Giriniz"

private:
    const TTillSession &m_till;
    bool m_receiptOnly = true;
};

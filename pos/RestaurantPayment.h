// Taking payment for the open bill of a table-service department (the rules
// behind the window TFOdemeRest, "Ödeme").
//
// The cashier splits the bill total TOPLAM over cash ONAKIT, card OKK, meal
// ticket OTICKET and open account OACIK, sees these amounts in a chosen
// foreign currency, picks the card bank, the currency type and the ticket type
// from the list files "KKBanka.Txt", "DTipi.Txt" and "TicketTip.Txt", may
// attach a customer account, and with "&Ödeme Al" has the bill posted to its
// accounts and closed (one transaction, see CloseBillWithPostings), reprinted
// as configured and its table released. A second page keeps the restaurant
// customers and their account movements.
//
// Every amount is written into the bill data module's open bill, which stays
// in edit while the window is open: nothing reaches the database before the
// payment is taken, so "&Vazgeç" leaves the bill exactly as it was.
//
// Nothing here shows a window; the window TFOdemeRest sits on top of it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TBillPrinting;
class TDDSet;
class TFDM;

class TRestaurantPayment : public QObject
{
    Q_OBJECT
public:
    enum class Part { Cash, Card, Ticket, Credit };

    // The bill of `fdm` is paid; `printing` prints it (and the window's other
    // prints go through its outputs, BillOutputs.h); its till session names
    // the department and the rate column.
    TRestaurantPayment(TFDM &fdm, TBillPrinting &printing, QObject *parent = nullptr);
    // The same on a printing of its own: the module's connection and till
    // session, with the built-in outputs (BuiltInBillOutputs).
    explicit TRestaurantPayment(TFDM &fdm, QObject *parent = nullptr);
    ~TRestaurantPayment() override;

    TDDSet &Bill() const;
    // The bill column of a part: ONAKIT, OKK, OTICKET, OACIK.
    static QString Column(Part part);

    // ---- Showing ------------------------------------------------------------------
    // Odeme/"Nakit Odeme Tusu Gozuksun", "KKarti ...", "Bilet ...", "Kredi ...".
    struct GroupsVisible {
        bool cash = true, card = true, ticket = true, credit = true;
    };
    static GroupsVisible ReadGroupsVisible();

    // The window's show: a pending edit of the bill is stored first (that is
    // the bill Vazgeç returns to), the bill is put into edit, the standing
    // counter bill ("9999") gets its whole total on cash, the currency display
    // is computed and the list files are loaded. In restaurant integration the
    // customer page is opened. False when no bill is open.
    bool Start();
    bool Started() const { return m_started; }

    // ---- List files ------------------------------------------------------------------
    static QStringList BuiltInBanks();           // KKBanka.Txt, with one empty line at the end
    static QStringList BuiltInCurrencyTypes();   // DTipi.Txt
    static QStringList BuiltInTicketTypes();     // TicketTip.Txt
    // One choice per line from a file of the program folder; a file that
    // cannot be read is written with the built-in choices, which are used.
    static QStringList LoadChoices(const QString &fileName, const QStringList &builtIn);
    QStringList Banks, CurrencyTypes, TicketTypes;

    // ---- Currency display ------------------------------------------------------------
    static QStringList CurrencyTabs();           // "EURO", "USD", "GBP", "SEK", "JPY", "CAD", "DKK"
    QString Currency() const { return m_currency; }
    void SetCurrency(const QString &currency);   // a tab change: recomputes the display
    // The rate of the selected currency (1 when none); it also converts the
    // open-account part of a customer posting.
    double Rate() const { return m_rate; }
    struct CurrencyDisplay {
        QString unit, total, cash, card, ticket, credit;
    };
    const CurrencyDisplay &Display() const { return m_display; }
    // Recomputes the display (DHesapla); writes nothing into the bill. An
    // error keeps what is shown.
    void RecalcCurrency();
    // A rate from section "Döviz": dots, commas and blanks removed; a text
    // that is no rate (ReadSettingsRate) gives the default's 1,700,000.
    static double SettingsRate(const QString &text);
    // A typed amount as amounts::ParseTyped reads it ("1.234,56", "12,5",
    // "12.5", "1234"); empty is 0.
    static bool ParseAmount(const QString &text, double &value);

    // ---- Amounts ---------------------------------------------------------------------
    double Amount(Part part) const;
    double Total() const;
    // A typed amount; the bill's rules may refuse it (SqlError, value kept).
    void SetAmount(Part part, double value);
    // "&Nakit", "&K.Kartı", "&Bilet", "K&redi": the whole total to one part.
    void PayAll(Part part);
    // "Bakiye": the part becomes the total less the other three parts.
    void PayRemainder(Part part);
    // Selectors that follow their amount.
    bool CurrencySelectorsVisible() const;   // LDOVIZ, DTIPI, DTUTAR: cash is not zero
    bool CardBankVisible() const;            // LKKBANKA, KKBANKA: card is not zero
    bool TicketTypeVisible() const;          // LTICKETTIP, TICKETTIP: ticket is not zero
    // A change of the cash amount sets the currency type back to its first choice.
    void CashChanged();
    // Any column of the bill the window edits (KKTURU, DTURU, TICKETTURU,
    // DOVIZTOPLAM, DOVIZKURU, ADISYONNO, ODERNO, MUSTERIID, OTICKET2).
    void SetBillValue(const QString &column, const QVariant &value);

    // "&Bul": the customer of a card becomes the bill's customer.
    bool FindCustomer();

    // ---- Taking the payment -----------------------------------------------------------
    enum class PayResult {
        Refused,          // a check failed or the posting failed; the bill is open as before
        Closed,           // paid, posted, closed, table released: the window closes
        Waiting,          // paid and closed, the account-closed printout declined: the window stays
        ClosedElsewhere   // another workstation closed the bill first: the window closes
    };
    // "&Ödeme Al". After Waiting a further call does not post again: it asks
    // for the account-closed printout once more and then releases the table.
    PayResult TakePayment();
    // True once this window has paid and closed the bill.
    bool Settled() const { return m_settled; }
    // "&Vazgeç": the pending edit is dropped, the bill is as it was before the
    // window opened. After a payment (the printout declined) the table is
    // released as the payment would have done.
    void Cancel();

    // Texts of the refusals.
    static QString NonSaleText();     // "Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır."
    static QString MovementLockedText();   // "Adisyon İle İşlenmiş Değiştirilemez !"

    // ---- Customer page "Cari Hesap" ---------------------------------------------------
    TDDSet *tMust;      // MUSTERI by KODU
    TDDSet *tMustIsl;   // MUSTISL of the current customer by TARIH
    void OpenCustomerPage();
    void CloseCustomerPage();
    bool CustomerPageOpen() const;
    // Leaving the customer page for the payment page (restaurant integration):
    // the customers are read again for the customer lookup.
    void ReturnToPaymentPage();
    // Locates the customer by KODU (when `code` is not empty) else by UNVAN,
    // case-insensitive and by prefix.
    bool SearchCustomer(const QString &code, const QString &name);
    // BORC less ALACAK over the current customer's movements.
    double CustomerBalance() const;
    QString BalanceText() const;     // "Borç Bakiye : " + the balance with 2 decimals
    // The customers for the lookup DBLM: (MUSTERIID, "KODU  UNVAN").
    QList<QPair<int, QString>> CustomerChoices() const;
    // "Ekstre Yazdır": the statement "RestMustEks.FR3" over the customer and
    // movements.
    void PrintStatement();

Q_SIGNALS:
    // The bill's amounts changed (the window shows them again).
    void amountsChanged();
    // The current customer or its movements changed.
    void customerChanged();

private:
    void wire();
    void ensureEditing();
    void setParts(double cash, double card, double ticket, double credit);
    void finish();
    void releaseTable();
    QString releaseStatement() const;   // the table's state after payment (dirty or free)
    void openMovements();

    bool m_releasedInClose = false;   // the table was freed in the transaction that closed the bill
    std::unique_ptr<TBillPrinting> m_ownPrinting;   // when it was handed none
    TBillPrinting &m_printing;
    TFDM &m_fdm;
    bool m_started = false;
    bool m_settled = false;
    QString m_tableNo;        // the bill's table when the window opened
    QString m_department;     // its department
    QString m_currency;
    double m_rate = 1;
    CurrencyDisplay m_display;
    int m_movementsOf = -1;
};

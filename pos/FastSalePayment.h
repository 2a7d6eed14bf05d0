// Taking payment at the counter of a fast-sale department (the rules behind
// the window TFOdemeFastF, "Odeme").
//
// The cashier splits the bill total TOPLAM over cash ONAKIT, card OKK, the
// meal tickets OTICKET ("Ticket"), OTICKET2 ("Sodexo") and OTICKET4
// ("Multinet"), and the open account OACIK of a customer or prepaid card;
// types the money handed over (VPARA) and sees the change (PUSTU); may set the
// bill's discount and service rates. "&Ödeme Al" has the bill posted to its
// accounts and closed in one transaction (CloseBillWithPostings).
//
// Every amount is written into the bill data module's open bill, which stays
// in edit while the window is open: nothing reaches the database before the
// payment is taken, so "&Vazgeç" leaves the bill as it was. Amounts are
// compared in cents.
//
// Nothing here shows a window; the window TFOdemeFastF sits on top of it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TBillPrinting;
class TDDSet;
class TFDM;

class TFastSalePayment : public QObject
{
    Q_OBJECT
public:
    // The seven payment parts of a bill, in the order of the columns.
    enum class Part { Cash, Card, Ticket, Sodexo, Ticket3, Multinet, Credit };
    static QString Column(Part part);   // ONAKIT, OKK, OTICKET, OTICKET2, OTICKET3, OTICKET4, OACIK
    static QList<Part> Parts();

    // The bill of `fdm` is paid; `printing` prints it after the payment.
    TFastSalePayment(TFDM &fdm, TBillPrinting &printing, QObject *parent = nullptr);
    // The same on a printing of its own: the module's connection and till
    // session, with the built-in outputs (BuiltInBillOutputs).
    explicit TFastSalePayment(TFDM &fdm, QObject *parent = nullptr);
    ~TFastSalePayment() override;

    TDDSet &Bill() const;

    // The window's show: a pending edit of the bill is stored first, the bill
    // is put into edit and the standing counter bill ("9999") gets its whole
    // total on cash; the card banks are loaded. False when no bill is open.
    bool Start();
    bool Started() const { return m_started; }

    // "KKBanka.Txt" choices (no empty line here); a file that cannot be read
    // is written with these.
    static QStringList BuiltInBanks();
    QStringList Banks;

    // ---- Amounts -------------------------------------------------------------------------
    double Amount(Part part) const;
    double Total() const;
    // A typed amount (SqlError from the bill's rules, value kept).
    void SetAmount(Part part, double value);
    // "Nakit", "K.Kartı", "Ticket", "Sodexo", "Multinet", "Kart": the whole
    // total to one part, every other part 0.
    void PayAll(Part part);
    // "Bakiye": the part becomes the total less the six other parts (in cents).
    void PayRemainder(Part part);
    // The money handed over (VPARA) and the change due: VPARA - TOPLAM when
    // VPARA is not 0, else 0.
    void SetTendered(double value);
    double Tendered() const;
    double Change() const;
    // "KKTURU" and the like.
    void SetBillValue(const QString &column, const QVariant &value);

    // ---- Rates ---------------------------------------------------------------------------
    static QStringList RateChoices();   // "0", "5", "10", "15", "20", "25", "50", "100"
    // The discount rate that needs no password: "Direk Satış"/"Şifresiz En
    // Fazla İndirim Oranı" (default 10); a higher rate asks the operation
    // password "Direk Satış İndirim".
    static int FreeDiscountLimit();
    // INDORAN (the bill data module applies it). False when refused (the
    // password, a rate outside 0 to 100); the bill keeps its rate then.
    bool SetDiscountRate(double rate);
    bool SetServiceRate(double rate);
    // Leaving the total: the bill's totals computed again in its edit (stored
    // with the payment).
    void Recalculate();

    // "Kart Oku": the customer (or prepaid card) of a card number becomes the
    // bill's customer.
    bool FindCustomer();

    // ---- Taking the payment --------------------------------------------------------------
    enum class PayResult {
        Refused,          // a check failed or the posting failed; the bill is open as before
        Closed,           // paid, posted and closed: the window closes
        ClosedElsewhere   // another workstation closed the bill first: the window closes
    };
    PayResult TakePayment();
    bool Settled() const { return m_settled; }
    // "&Vazgeç": the pending edit is dropped.
    void Cancel();

    // Texts.
    static QString NoCustomerText();   // "Açık Hesap Varsa Müşteri Hesaplarından Biri Seçilmelidir ! "
    static QString NonSaleText();      // "Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır."
    static QString CardReturnedText(); // the prepaid card was returned meanwhile
    static QString BadRateText();

Q_SIGNALS:
    void amountsChanged();

private:
    void ensureEditing();
    void setParts(const QList<qint64> &cents);
    bool hasRealCustomer() const;

    std::unique_ptr<TBillPrinting> m_ownPrinting;   // when it was handed none
    TBillPrinting &m_printing;
    TFDM &m_fdm;
    bool m_started = false;
    bool m_settled = false;
};

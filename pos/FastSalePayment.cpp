/*
 * Handles counter payment of a fast-sale bill by reading and writing its payment columns, tendered
 * money and rates directly on the data module's open bill, which is kept in edit. Start must
 * succeed first: it puts the bill into edit and sets m_started, which both TakePayment and Cancel
 * check. Every change emits amountsChanged, even when it fails, so the window can re-read the
 * values. TakePayment runs its checks and then calls CloseBillWithPostings. Cancel drops the
 * pending edit only if the bill was started and never settled.
 */
#include "pos/FastSalePayment.h"

#include "pos/AccountPosting.h"
#include "pos/BillPayment.h"
#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "pos/CustomerCards.h"
#include "core/sql/DbError.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "pos/RestaurantPayment.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

#include <QSqlQuery>

namespace {

using billpay::On;

// Returns the column names in Parts() order, so entry i of a cents list always matches column i in
// setParts and NoNegativePart.
QStringList PartColumns()
{
    QStringList columns;
    for (TFastSalePayment::Part p : TFastSalePayment::Parts())
        columns << TFastSalePayment::Column(p);
    return columns;
}

}  // namespace

QString TFastSalePayment::Column(Part part)
{
    switch (part) {
    case Part::Cash:
        return QStringLiteral("ONAKIT");
    case Part::Card:
        return QStringLiteral("OKK");
    case Part::Ticket:
        return QStringLiteral("OTICKET");
    case Part::Sodexo:
        return QStringLiteral("OTICKET2");
    case Part::Ticket3:
        return QStringLiteral("OTICKET3");
    case Part::Multinet:
        return QStringLiteral("OTICKET4");
    case Part::Credit:
        return QStringLiteral("OACIK");
    }
    // Reached only for a value outside the enum, which gets an empty column name.
    return QString();
}

QList<TFastSalePayment::Part> TFastSalePayment::Parts()
{
    // The cents lists built in PayAll and PayRemainder, and the index lookup in PayRemainder,
    // depend on this exact order.
    return {Part::Cash, Part::Card, Part::Ticket, Part::Sodexo, Part::Ticket3, Part::Multinet, Part::Credit};
}

QString TFastSalePayment::NoCustomerText()
{
    return QStringLiteral("Açık Hesap Varsa Müşteri Hesaplarından Biri Seçilmelidir ! ");
}

QString TFastSalePayment::NonSaleText()
{
    return billpay::NonSaleText();
}

QString TFastSalePayment::CardReturnedText()
{
    return cards::ChargeReturnedText();
}

QString TFastSalePayment::BadRateText()
{
    return QStringLiteral("Oran 0 ile 100 arasında olmalıdır.");
}

TFastSalePayment::TFastSalePayment(TFDM &fdm, TBillPrinting &printing, QObject *parent)
    : QObject(parent), m_printing(printing), m_fdm(fdm)
{
}

// m_ownPrinting is declared before m_printing, so it is built first and the reference binds to an
// object that already exists.
TFastSalePayment::TFastSalePayment(TFDM &fdm, QObject *parent)
    : QObject(parent),
      m_ownPrinting(std::make_unique<TBillPrinting>(fdm, BuiltInBillOutputs())),
      m_printing(*m_ownPrinting),
      m_fdm(fdm)
{
}

TFastSalePayment::~TFastSalePayment() = default;

TDDSet &TFastSalePayment::Bill() const
{
    return *m_fdm.tAdisyon;
}

QStringList TFastSalePayment::BuiltInBanks()
{
    QStringList banks = TRestaurantPayment::BuiltInBanks();
    // Only blank entries at the end are removed; a blank entry in the middle stays.
    while (!banks.isEmpty() && banks.last().trimmed().isEmpty())
        banks.removeLast();
    return banks;
}

bool TFastSalePayment::Start()
{
    TDDSet &b = Bill();
    // When StartEditing reports failure, Banks is not loaded and m_started stays false, so
    // TakePayment later refuses.
    const bool started = billpay::StartEditing(b, [&] {
        ensureEditing();
        if (b.AsString(QStringLiteral("MASANO")) == QLatin1String("9999"))
            PayAll(Part::Cash);
        return true;
    });
    if (!started)
        return false;
    Banks = TRestaurantPayment::LoadChoices(QStringLiteral("KKBanka.Txt"), BuiltInBanks());
    m_started = true;
    Q_EMIT amountsChanged();
    return true;
}

void TFastSalePayment::ensureEditing()
{
    billpay::EnsureEditing(Bill());
}

// ---- Amounts ----------------------------------------------------------------------------------

double TFastSalePayment::Amount(Part part) const
{
    return Bill().AsFloat(Column(part));
}

double TFastSalePayment::Total() const
{
    return Bill().AsFloat(QStringLiteral("TOPLAM"));
}

void TFastSalePayment::SetAmount(Part part, double value)
{
    // The limit check comes before ensureEditing, so a value that is too large leaves the bill
    // untouched.
    if (!money::WithinLimit(value))
        throw SqlError(QStringLiteral("Tutar çok büyük."));
    ensureEditing();
    Bill().SetValue(Column(part), money::Round(value));
    Q_EMIT amountsChanged();
}

void TFastSalePayment::setParts(const QList<qint64> &cents)
{
    // The second callback runs even when writing the parts throws, so the window always re-reads
    // the amounts.
    billpay::ThenAlways([&] { billpay::SetPartsZeroFirst(Bill(), PartColumns(), cents); },
                        [this] { Q_EMIT amountsChanged(); });
}

void TFastSalePayment::PayAll(Part part)
{
    QList<qint64> cents;
    for (Part p : Parts())
        cents << (p == part ? money::Cents(Total()) : 0);
    setParts(cents);
}

void TFastSalePayment::PayRemainder(Part part)
{
    // The old value of the chosen part is ignored. For example, with a total of 100.00, cash 30
    // and card 20, PayRemainder(Ticket) sets Ticket to 10000 - 3000 - 2000 = 5000 cents. If the
    // other parts add up to more than the total, the remainder is stored as a negative value, and
    // TakePayment later refuses it in NoNegativePart.
    qint64 rest = money::Cents(Total());
    QList<qint64> cents;
    for (Part p : Parts()) {
        cents << money::Cents(Amount(p));
        if (p != part)
            rest -= cents.last();
    }
    cents[Parts().indexOf(part)] = rest;
    setParts(cents);
}

void TFastSalePayment::SetTendered(double value)
{
    // The limit test and the sign test share one message.
    if (!money::WithinLimit(value) || value < 0)
        throw SqlError(QStringLiteral("Verilen para sıfırdan küçük olamaz."));
    ensureEditing();
    Bill().SetValue(QStringLiteral("VPARA"), money::Round(value));
    Q_EMIT amountsChanged();
}

double TFastSalePayment::Tendered() const
{
    return Bill().AsFloat(QStringLiteral("VPARA"));
}

double TFastSalePayment::Change() const
{
    const qint64 given = money::Cents(Tendered());
    // The difference is taken in cents. For example, 200 tendered against 125.50 gives 74.50. If
    // nothing is tendered (0), the change is 0 rather than minus the total.
    return given == 0 ? 0.0 : double(given - money::Cents(Total())) / 100.0;
}

void TFastSalePayment::SetBillValue(const QString &column, const QVariant &value)
{
    billpay::ThenAlways([&] { billpay::SetBillValue(Bill(), column, value); }, [this] { Q_EMIT amountsChanged(); });
}

// ---- Rates -------------------------------------------------------------------------------------

QStringList TFastSalePayment::RateChoices()
{
    return {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
            QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100")};
}

int TFastSalePayment::FreeDiscountLimit()
{
    bool ok = false;
    // An empty or non-numeric setting falls back to 10.
    const int n = SettingText(settings::SifresizEnFazlaIndirimOrani)
                      .trimmed()
                      .toInt(&ok);
    return ok ? n : 10;
}

bool TFastSalePayment::SetDiscountRate(double rate)
{
    // Written as a negated range test so that NaN is also rejected.
    if (!(rate >= 0 && rate <= 100)) {
        ShowMessage(BadRateText());
        Q_EMIT amountsChanged();
        return false;
    }
    // An unchanged rate, compared in cents, succeeds without asking for a password.
    if (money::Cents(rate) == money::Cents(Bill().AsFloat(QStringLiteral("INDORAN"))))
        return true;
    // The password is needed only above the limit. For example, with a limit of 10, a rate of 10.5
    // asks for it and a rate of 10 does not.
    if (money::Cents(rate) > money::Cents(FreeDiscountLimit()) && !AskOperationPassword(QStringLiteral("Direk Satış İndirim"))) {
        Q_EMIT amountsChanged();
        return false;
    }
    try {
        ensureEditing();
        Bill().SetValue(QStringLiteral("INDORAN"), rate);
    } catch (const SqlError &e) {
        ShowError(e.message());
        Q_EMIT amountsChanged();
        return false;
    }
    Q_EMIT amountsChanged();
    return true;
}

bool TFastSalePayment::SetServiceRate(double rate)
{
    if (!(rate >= 0 && rate <= 100)) {
        ShowMessage(BadRateText());
        Q_EMIT amountsChanged();
        return false;
    }
    try {
        ensureEditing();
        Bill().SetValue(QStringLiteral("SERVISORAN"), rate);
    } catch (const SqlError &e) {
        ShowError(e.message());
        Q_EMIT amountsChanged();
        return false;
    }
    Q_EMIT amountsChanged();
    return true;
}

void TFastSalePayment::Recalculate()
{
    billpay::ThenAlways(
        [this] {
            // Computed in the bill's edit: the payment stores them with the close.
            ensureEditing();
            m_fdm.RecalcBillSubtotals();
        },
        [this] { Q_EMIT amountsChanged(); });
}

bool TFastSalePayment::FindCustomer()
{
    bool found = false;
    // If the lookup throws, found stays false, and the signal is still emitted.
    billpay::ThenAlways([&] { found = FindCustomerByCard(Bill()); }, [this] { Q_EMIT amountsChanged(); });
    return found;
}

// ---- Taking the payment -------------------------------------------------------------------------

bool TFastSalePayment::hasRealCustomer() const
{
    // The customer the open account goes to: a card of MUSTERI that is
    // active. The bill's default customer code is nobody's account.
    const int id = Bill().AsInteger(QStringLiteral("MUSTERIID"));
    // An id of zero or less means no customer is set.
    if (id <= 0)
        return false;
    QString err;
    auto q = TDDSet::RunBound(m_fdm.Connection(), QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}, &err);
    // A failed query or a missing row counts as no customer, the same as a cancelled one (IPTAL
    // true).
    return q && q->next() && !TDDSet::ToBool(q->value(0));
}

TFastSalePayment::PayResult TFastSalePayment::TakePayment()
{
    const dberror::Intent intent(QStringLiteral("hızlı satış ödemesi alınıyor"));
    TDDSet &b = Bill();
    // A repeated call after settling reports Closed again without posting a second time.
    if (m_settled)
        return PayResult::Closed;
    if (!m_started || !b.Active() || b.IsEmpty())
        return PayResult::Refused;
    if (!m_fdm.CheckPaymentTotal())
        return PayResult::Refused;
    if (!billpay::NoNegativePart(b, PartColumns()))
        return PayResult::Refused;
    // The account part counts only from one cent upward.
    const bool onAccount = money::Cents(Amount(Part::Credit)) > 0;
    if (onAccount && !hasRealCustomer()) {
        ShowMessage(NoCustomerText());
        return PayResult::Refused;
    }
    if (!billpay::SaleOrAllOnCredit(b, Column(Part::Credit)))
        return PayResult::Refused;
    // The card the account part goes to is read again under its lock in the
    // closing transaction (still active, within its limit): the posting does it.
    const SettleResult r = CloseBillWithPostings(m_fdm, 1, false);
    // The bill was closed elsewhere, so the session ends without m_settled, and Cancel will no
    // longer drop anything.
    if (r.alreadyClosed) {
        m_started = false;
        return PayResult::ClosedElsewhere;
    }
    // m_started stays true, so the cashier can correct the amounts and try again.
    if (!r.ok) {
        Q_EMIT amountsChanged();
        return PayResult::Refused;
    }
    m_settled = true;
    m_started = false;
    Q_EMIT amountsChanged();
    // Printing happens only after the state is marked settled and the window has been notified.
    if (ReadSetting(settings::OdemeAldanSonraAdisyonTekrarYazsin) ||
        ReadSetting(settings::OdemeAldanSonraAdisyonBas))
        billpay::Guarded([this] { m_printing.PrintBill(); });
    return PayResult::Closed;
}

void TFastSalePayment::Cancel()
{
    // A settled bill, or one that was never started, is left alone.
    if (!m_settled && m_started)
        billpay::DropPendingEdit(Bill());
    m_started = false;
}

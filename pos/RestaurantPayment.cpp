/*
 * Runs the payment window of a restaurant bill: it splits the bill's total (TOPLAM) over the cash,
 * card, ticket and credit columns of the shared bill dataset, shows those amounts converted into
 * the chosen currency, closes the bill with its postings and frees its table, and keeps a customer
 * page of MUSTERI rows with their MUSTISL movements. Start must succeed before TakePayment will
 * settle anything, and TakePayment settles at most once (m_settled), then either waits for a
 * second confirmation or finishes. m_rate, set by RecalcCurrency, is the rate the close posts
 * with, and m_releasedInClose tells finish whether the close already freed the table.
 */
#include "pos/RestaurantPayment.h"

#include "pos/AccountPosting.h"
#include "core/base/Amounts.h"
#include "pos/BillPayment.h"
#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/DbAccess.h"
#include "pos/CustomerCards.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/session/SettingsCatalogue.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QLocale>
#include <cmath>

namespace {

// The TUR value that every new customer row gets.
const QString kSale = QStringLiteral("SATIS");

using billpay::On;

// The four part columns in the order Cash, Card, Ticket, Credit; setParts hands its cents to
// SetPartsZeroFirst in this same order.
QStringList PartColumns()
{
    QStringList columns;
    for (auto p : {TRestaurantPayment::Part::Cash, TRestaurantPayment::Part::Card, TRestaurantPayment::Part::Ticket,
                   TRestaurantPayment::Part::Credit})
        columns << TRestaurantPayment::Column(p);
    return columns;
}

// Amounts are formatted with this locale, and customer searches upper-case with it, so that i and
// ı compare the Turkish way.
QLocale Turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

// Two decimals in the Turkish format: 1234.5 becomes "1.234,50".
QString Amount2(double v)
{
    return Turkish().toString(v, 'f', 2);
}

}  // namespace

// Builds and owns its own bill printing with the built-in outputs; m_printing refers to that owned
// object.
TRestaurantPayment::TRestaurantPayment(TFDM &fdm, QObject *parent)
    : QObject(parent),
      m_ownPrinting(std::make_unique<TBillPrinting>(fdm, BuiltInBillOutputs())),
      m_printing(*m_ownPrinting),
      m_fdm(fdm)
{
    wire();
}

// Uses the caller's printing, which is held by reference and so must outlive this object.
TRestaurantPayment::TRestaurantPayment(TFDM &fdm, TBillPrinting &printing, QObject *parent)
    : QObject(parent), m_printing(printing), m_fdm(fdm)
{
    wire();
}

// Creates the customer and movement datasets on the module connection as children of this object
// and hooks their events; both constructors call it.
void TRestaurantPayment::wire()
{
    TFDM &fdm = m_fdm;
    tMust = new TDDSet(fdm.ModuleConnection(), this);
    tMust->setObjectName(QStringLiteral("tMust"));
    tMust->eTableName = QStringLiteral("MUSTERI");
    tMust->eOrder = QStringLiteral("KODU");
    tMust->OnNewRecord = [](TDDSet &ds) { ds.SetValue(QStringLiteral("TUR"), kSale); };
    // Each move to another customer reloads that customer's movements (openMovements skips the
    // reload for the same one) and tells the window.
    tMust->AfterScroll = [this](TDDSet &) {
        openMovements();
        Q_EMIT customerChanged();
    };
    // Opening counts as a scroll, so the first customer's movements load with it.
    tMust->AfterOpen = tMust->AfterScroll;
    tMust->AfterPost = [this](TDDSet &) { Q_EMIT customerChanged(); };

    tMustIsl = new TDDSet(fdm.ModuleConnection(), this);
    tMustIsl->setObjectName(QStringLiteral("tMustIsl"));
    tMustIsl->eTableName = QStringLiteral("MUSTISL");
    tMustIsl->eOrder = QStringLiteral("TARIH");
    // A new movement is dated today and belongs to the current customer when the customer list has
    // one.
    tMustIsl->OnNewRecord = [this](TDDSet &ds) {
        ds.SetValue(QStringLiteral("TARIH"), zclock::Today());
        if (tMust->Active() && !tMust->IsEmpty()) {
            ds.SetValue(QStringLiteral("KODU"), tMust->AsString(QStringLiteral("KODU")));
            ds.SetValue(QStringLiteral("MUSTERIID"), tMust->AsInteger(QStringLiteral("MUSTERIID")));
        }
    };
    // A movement written by a bill belongs to that bill.
    auto locked = [](TDDSet &ds) {
        // ACOUNTER non-zero marks a movement written by a bill; throwing SqlError refuses the edit
        // or delete.
        if (ds.AsInteger(QStringLiteral("ACOUNTER")) != 0)
            throw SqlError(MovementLockedText());
    };
    tMustIsl->BeforeEdit = locked;
    tMustIsl->BeforeDelete = locked;
    // A returned card takes no new movement.
    cards::GuardNewMovements(*tMustIsl);
    tMustIsl->AfterPost = [this](TDDSet &) { Q_EMIT customerChanged(); };
    tMustIsl->AfterDelete = tMustIsl->AfterPost;

    // The display starts on the first currency tab, EURO.
    m_currency = CurrencyTabs().first();
}

TRestaurantPayment::~TRestaurantPayment()
{
    // These hooks capture this, and the datasets are children that are deleted only after this
    // body runs; clearing the hooks keeps their teardown from calling back into this object.
    tMust->AfterScroll = nullptr;
    tMust->AfterOpen = nullptr;
}

TDDSet &TRestaurantPayment::Bill() const
{
    return *m_fdm.tAdisyon;
}

QString TRestaurantPayment::Column(Part part)
{
    switch (part) {
    case Part::Cash:
        return QStringLiteral("ONAKIT");
    case Part::Card:
        return QStringLiteral("OKK");
    case Part::Ticket:
        return QStringLiteral("OTICKET");
    case Part::Credit:
        return QStringLiteral("OACIK");
    }
    // Reached only by a value outside the four parts: no column.
    return QString();
}

QString TRestaurantPayment::NonSaleText()
{
    return billpay::NonSaleText();
}

QString TRestaurantPayment::MovementLockedText()
{
    return QStringLiteral("Adisyon İle İşlenmiş Değiştirilemez !");
}

// ---- Showing ---------------------------------------------------------------------------

TRestaurantPayment::GroupsVisible TRestaurantPayment::ReadGroupsVisible()
{
    GroupsVisible v;
    v.cash = ReadSetting(settings::NakitOdemeTusuGozuksun);
    v.card = ReadSetting(settings::KKartiOdemeTusuGozuksun);
    v.ticket = ReadSetting(settings::BiletOdemeTusuGozuksun);
    v.credit = ReadSetting(settings::KrediOdemeTusuGozuksun);
    return v;
}

// The lambda runs inside billpay::StartEditing and records the table and department; only when the
// start succeeds are the rate, the choice lists and the customer page set up.
bool TRestaurantPayment::Start()
{
    TDDSet &b = Bill();
    const bool started = billpay::StartEditing(b, [&] {
        m_tableNo = b.AsString(QStringLiteral("MASANO"));
        const QString &department = m_printing.Till().DepartmentCode;
        // The till's department wins; a till with none takes the bill's DEPKODU.
        m_department = department.isEmpty() ? b.AsString(QStringLiteral("DEPKODU")) : department;
        ensureEditing();
        // The table numbered 9999 starts with the whole total in cash.
        if (m_tableNo == QLatin1String("9999"))
            b.SetValue(QStringLiteral("ONAKIT"), b.AsFloat(QStringLiteral("TOPLAM")));
        return true;
    });
    if (!started)
        return false;
    m_started = true;
    RecalcCurrency();
    // The lists are read again at each Start, so a change to their files shows the next time the
    // window opens.
    Banks = LoadChoices(QStringLiteral("KKBanka.Txt"), BuiltInBanks());
    CurrencyTypes = LoadChoices(QStringLiteral("DTipi.Txt"), BuiltInCurrencyTypes());
    TicketTypes = LoadChoices(QStringLiteral("TicketTip.Txt"), BuiltInTicketTypes());
    if (m_fdm.Settings().IntegrationMode == QLatin1String("1"))
        OpenCustomerPage();
    Q_EMIT amountsChanged();
    return true;
}

void TRestaurantPayment::ensureEditing()
{
    billpay::EnsureEditing(Bill());
}

// ---- List files --------------------------------------------------------------------------

QStringList TRestaurantPayment::BuiltInBanks()
{
    return {QStringLiteral("GARANTI"), QStringLiteral("KOC"),       QStringLiteral("IS"),     QStringLiteral("YK"),
            QStringLiteral("DISBANK"), QStringLiteral("FINANSBANK"), QStringLiteral("AKBANK"), QStringLiteral("SEKERBANK"),
            QStringLiteral("ANADOLU"), QStringLiteral("TEB"),        QStringLiteral("HSBC"),   QString()};
}

QStringList TRestaurantPayment::BuiltInCurrencyTypes()
{
    return {QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")};
}

QStringList TRestaurantPayment::BuiltInTicketTypes()
{
    return {QStringLiteral("MULTINET"), QStringLiteral("TICKET"), QStringLiteral("SODEXHO")};
}

// Reads the choices one per line; when the file cannot be opened, it writes the built-in list
// there and returns that list.
QStringList TRestaurantPayment::LoadChoices(const QString &fileName, const QStringList &builtIn)
{
    const QString path = progfolder::ResolvePath(fileName);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = textcodec::DecodeLegacyText(f.readAll());
        QStringList lines = text.split(QLatin1Char('\n'));
        // A final line break ends the last line; it is not one more choice.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        return lines;
    }
    // Written whole or not at all: another workstation on the folder may read
    // it at the same moment, and a workstation may die while writing it.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        QByteArray bytes;
        for (const QString &c : builtIn)
            bytes += c.toUtf8() + "\r\n";
        // Without commit, QSaveFile discards the write, so a short write leaves any earlier file
        // as it was.
        if (out.write(bytes) == bytes.size())
            out.commit();
    }
    return builtIn;
}

// ---- Currency display -----------------------------------------------------------------------

QStringList TRestaurantPayment::CurrencyTabs()
{
    return {QStringLiteral("EURO"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("SEK"),
            QStringLiteral("JPY"),  QStringLiteral("CAD"), QStringLiteral("DKK")};
}

void TRestaurantPayment::SetCurrency(const QString &currency)
{
    m_currency = currency;
    RecalcCurrency();
}

double TRestaurantPayment::SettingsRate(const QString &text)
{
    // A text that is no rate counts as missing: the setting's default.
    if (const std::optional<double> r = ReadSettingsRate(text))
        return *r;
    // The fallback text is parsed the same way, as the setting's default.
    return *ReadSettingsRate(QStringLiteral("1.700.000"));
}

bool TRestaurantPayment::ParseAmount(const QString &text, double &value)
{
    value = 0;
    // Blank text is accepted as 0; other text must parse as a typed amount.
    return text.trimmed().isEmpty() || amounts::ParseTyped(text, &value);
}

// The rate comes from the settings catalogue ("<currency> Kuru") or from GetRate on the program
// date, using the till's rate column or KUR3 when the till has none. Each bill column is then
// divided by it: a total of 350 at a rate of 35 shows as "10,00".
void TRestaurantPayment::RecalcCurrency()
{
    m_display.unit = m_currency;
    try {
        double rate;
        const QString &rateColumn = m_printing.Till().PaymentRateColumn;
        if (m_fdm.Settings().RatesFromSettings)
            rate = SettingsRate(CatalogueSettingText(QStringLiteral("Döviz"), m_currency + QStringLiteral(" Kuru")));
        else
            rate = GetRate(m_currency, rateColumn.isEmpty() ? QStringLiteral("KUR3") : rateColumn, ProgramDate());
        if (!ValidRate(rate) || rate == 1) {
            // No rate for the tab's currency (a missing rate reads as 1): the
            // amounts stay the bill's own, and so does their label.
            rate = 1;
            m_display.unit = CoreValues.BaseCurrencyCode.isEmpty() ? QStringLiteral("TL") : CoreValues.BaseCurrencyCode;
        }
        // m_rate is also the rate TakePayment passes to the close.
        m_rate = rate;
        const TDDSet &b = Bill();
        // With no bill row only the rate and unit change; the amounts keep what they show.
        if (!b.Active() || b.IsEmpty())
            return;
        m_display.total = Amount2(b.AsFloat(QStringLiteral("TOPLAM")) / rate);
        m_display.cash = Amount2(b.AsFloat(QStringLiteral("ONAKIT")) / rate);
        m_display.card = Amount2(b.AsFloat(QStringLiteral("OKK")) / rate);
        m_display.ticket = Amount2(b.AsFloat(QStringLiteral("OTICKET")) / rate);
        m_display.credit = Amount2(b.AsFloat(QStringLiteral("OACIK")) / rate);
    } catch (...) {
        // the display keeps what it shows
    }
}

// ---- Amounts ------------------------------------------------------------------------------

double TRestaurantPayment::Amount(Part part) const
{
    return Bill().AsFloat(Column(part));
}

double TRestaurantPayment::Total() const
{
    return Bill().AsFloat(QStringLiteral("TOPLAM"));
}

void TRestaurantPayment::SetAmount(Part part, double value)
{
    ensureEditing();
    // Cash is compared in cents before and after, so CashChanged runs only on a real change of the
    // rounded cash.
    const qint64 cashBefore = money::Cents(Amount(Part::Cash));
    Bill().SetValue(Column(part), money::Round(value));
    if (part == Part::Cash && money::Cents(Amount(Part::Cash)) != cashBefore)
        CashChanged();
    RecalcCurrency();
    Q_EMIT amountsChanged();
}

void TRestaurantPayment::setParts(double cash, double card, double ticket, double credit)
{
    // Taken before the parts are written, so the check after them can tell whether cash changed.
    const qint64 cashBefore = money::Cents(Amount(Part::Cash));
    billpay::ThenAlways(
        [&] {
            billpay::SetPartsZeroFirst(Bill(), PartColumns(),
                                       {money::Cents(cash), money::Cents(card), money::Cents(ticket), money::Cents(credit)});
        },
        [&] {
            if (cashBefore != money::Cents(Amount(Part::Cash)))
                CashChanged();
            RecalcCurrency();
            Q_EMIT amountsChanged();
        });
}

void TRestaurantPayment::PayAll(Part part)
{
    // What a partial payment took before the window opened stays in its part
    // (the bill's stored values); the rest of the total goes to this part.
    const Part parts[4] = {Part::Cash, Part::Card, Part::Ticket, Part::Credit};
    double now[4] = {0, 0, 0, 0};
    // Example: total 100, card stored as 30 before the window opened, PayAll(Cash): cash gets
    // 10000 − 3000 cents, so 70, and the card keeps its 30. A negative stored part counts as 0.
    qint64 rest = money::Cents(Total());
    for (int i = 0; i < 4; ++i)
        if (parts[i] != part) {
            now[i] = std::max(0.0, Bill().OldValue(Column(parts[i])).toDouble());
            rest -= money::Cents(now[i]);
        }
    now[int(part)] = double(rest) / 100.0;
    setParts(now[0], now[1], now[2], now[3]);
}

void TRestaurantPayment::PayRemainder(Part part)
{
    // Uses the current amounts rather than the stored ones: total 100 with cash 20 and card 30
    // now, PayRemainder(Credit) sets credit to 50 and keeps the others. The sum is done in cents
    // so that no floating-point remainder is left.
    qint64 rest = money::Cents(Total());
    for (Part p : {Part::Cash, Part::Card, Part::Ticket, Part::Credit})
        if (p != part)
            rest -= money::Cents(Amount(p));
    double parts[4] = {Amount(Part::Cash), Amount(Part::Card), Amount(Part::Ticket), Amount(Part::Credit)};
    parts[int(part)] = double(rest) / 100.0;
    setParts(parts[0], parts[1], parts[2], parts[3]);
}

bool TRestaurantPayment::CurrencySelectorsVisible() const
{
    // The cash currency selectors show only while cash is non-zero in cents; the bank and
    // ticket-type boxes follow their parts the same way.
    return money::Cents(Amount(Part::Cash)) != 0;
}

bool TRestaurantPayment::CardBankVisible() const
{
    return money::Cents(Amount(Part::Card)) != 0;
}

bool TRestaurantPayment::TicketTypeVisible() const
{
    return money::Cents(Amount(Part::Ticket)) != 0;
}

// A change of cash resets the currency type DTURU to the first type in the list. It does nothing
// when the list is empty or the type is already that one, and a refused edit leaves the type as it
// was.
void TRestaurantPayment::CashChanged()
{
    if (CurrencyTypes.isEmpty())
        return;
    TDDSet &b = Bill();
    if (b.AsString(QStringLiteral("DTURU")) == CurrencyTypes.first())
        return;
    try {
        ensureEditing();
        b.SetValue(QStringLiteral("DTURU"), CurrencyTypes.first());
    } catch (const SqlError &) {
        // the type stays
    }
}

void TRestaurantPayment::SetBillValue(const QString &column, const QVariant &value)
{
    // After the value is set, the display is recomputed and the window told.
    billpay::ThenAlways([&] { billpay::SetBillValue(Bill(), column, value); }, [this] {
        RecalcCurrency();
        Q_EMIT amountsChanged();
    });
}

bool TRestaurantPayment::FindCustomer()
{
    bool found = false;
    // Looks up the customer by card on the bill, then refreshes the display whatever the lookup
    // found.
    billpay::ThenAlways([&] { found = FindCustomerByCard(Bill()); }, [this] {
        RecalcCurrency();
        Q_EMIT amountsChanged();
    });
    return found;
}

// ---- Taking the payment --------------------------------------------------------------------

TRestaurantPayment::PayResult TRestaurantPayment::TakePayment()
{
    const dberror::Intent intent(QStringLiteral("ödeme alınıyor"));
    TDDSet &b = Bill();
    // Only the first successful call settles the bill; a call after Waiting skips straight to the
    // account-closed printout.
    if (!m_settled) {
        if (!m_started || !b.Active() || b.IsEmpty())
            return PayResult::Refused;
        if (!m_fdm.CheckPaymentTotal())
            return PayResult::Refused;
        if (!billpay::NoNegativePart(b, PartColumns()) || !billpay::SaleOrAllOnCredit(b, Column(Part::Credit)))
            return PayResult::Refused;
        // The table is freed in the transaction that closes the bill, unless
        // the window may stop before that for the account-closed printout.
        std::function<void()> release;
        // With the account-closed printout the window may return Waiting before it ends, so the
        // table is freed later by finish.
        if (!ReadSetting(settings::OdemeAldanSonraSadeceHesapKapatBilgisiTekrarYazsin)) {
            const QString statement = releaseStatement();
            release = [this, statement] {
                TRivuvezDB &db = m_fdm.Connection();
                QString err;
                if (!db.Execute(statement, &err))
                    throw db.FailureError(err);
            };
        }
        // The close posts with the rate the window shows.
        const SettleResult r = CloseBillWithPostings(m_fdm, m_rate, false, release);
        // The bill was closed on another workstation: nothing is settled here, and only the table
        // map is refreshed.
        if (r.alreadyClosed) {
            m_started = false;
            billpay::Guarded(m_fdm.RefreshTableMap);
            return PayResult::ClosedElsewhere;
        }
        if (!r.ok) {
            RecalcCurrency();
            Q_EMIT amountsChanged();
            return PayResult::Refused;
        }
        m_settled = true;
        // Records whether the close freed the table, so finish does not free it again.
        m_releasedInClose = static_cast<bool>(release);
        Q_EMIT amountsChanged();
        if (ReadSetting(settings::OdemeAldanSonraAdisyonTekrarYazsin))
            billpay::Guarded([this] { m_printing.PrintBill(); });
        // The bill is printed after payment only when it was never printed (YAZCOUNT 0) and the
        // user confirms.
        if (b.Active() && !b.IsEmpty() && b.AsInteger(QStringLiteral("YAZCOUNT")) == 0 &&
            AskYesNo(QStringLiteral("Adisyon Yazdırılacaktır; Lütfen Onaylayınız")))
            billpay::Guarded([this] { m_printing.BillButton(); });
    }
    const QString printer = ReadParam(QStringLiteral("Yazici Ayarlari"),
                                      m_department + QStringLiteral(" Nolu Departman Adisyon Yazıcısı"), QString());
    if (ReadSetting(settings::OdemeAldanSonraSadeceHesapKapatBilgisiTekrarYazsin)) {
        // A "no" keeps the bill settled and the window open; the next call asks again.
        if (!AskYesNo(QStringLiteral("Hesap Kapatmak İçin Adisyonu Tekrar Takınız")))
            return PayResult::Waiting;
        TDDSet *lines = m_fdm.tAdsSatir;
        billpay::Guarded([&] {
            m_printing.Outputs().PrintReport(QStringLiteral("AdsHKapat.Rpf"), &b, lines, printer, m_fdm.KeepBillAtTable());
        });
    }
    // Frees the table unless the close already did, refreshes the map and closes the customer
    // page.
    finish();
    return PayResult::Closed;
}

QString TRestaurantPayment::releaseStatement() const
{
    // With the dirty-table setting the freed table gets STATU 3, otherwise STATU 0; the table and
    // department are quoted into the statement.
    const bool dirty =
        ReadSetting(settings::MasaKalkincaMasayiKirliStatusuneKoy);
    return (dirty ? QStringLiteral("UPDATE MASALAR SET STATU = 3 WHERE MASANO=") : QStringLiteral("UPDATE MASALAR SET STATU = 0 WHERE MASANO=")) +
           SQLQuote(m_tableNo) + QStringLiteral(" AND DEPART = ") + SQLQuote(m_department);
}

void TRestaurantPayment::releaseTable()
{
    // After the close: a failure is shown and the window still ends.
    TRivuvezDB &db = m_fdm.Connection();
    const QString statement = releaseStatement();
    QString err;
    // The bill is already closed here, so a failure is only reported and the window still
    // finishes.
    if (!db.Execute(statement, &err))
        HandleError(err + QStringLiteral(" ") + statement);
}

void TRestaurantPayment::finish()
{
    // Freed again only when the close did not: by now another workstation
    // may have opened a new bill on the table.
    if (!m_releasedInClose)
        releaseTable();
    // Cleared so that a later payment of another bill starts without the mark.
    m_releasedInClose = false;
    billpay::Guarded(m_fdm.RefreshTableMap);
    m_started = false;
    CloseCustomerPage();
}

void TRestaurantPayment::Cancel()
{
    // Once the bill is settled, Cancel ends the window like a payment does; before that it only
    // drops the pending edit of the bill.
    if (m_settled) {
        // The bill is paid and closed: its table is free like after any payment.
        if (m_started)
            finish();
        return;
    }
    if (m_started)
        billpay::DropPendingEdit(Bill());
    m_started = false;
    CloseCustomerPage();
}

// ---- Customer page ----------------------------------------------------------------------------

void TRestaurantPayment::OpenCustomerPage()
{
    QString err;
    tMust->Close();
    if (!tMust->Open(&err))
        HandleError(err);
}

void TRestaurantPayment::CloseCustomerPage()
{
    tMustIsl->Close();
    tMust->Close();
    // -1 matches no customer id, not even the 0 used when no customer is shown, so the next open
    // reloads the movements.
    m_movementsOf = -1;
}

bool TRestaurantPayment::CustomerPageOpen() const
{
    return tMust->Active();
}

// Only in integration mode 1: reopens the customer list to show stored changes and goes back to
// the customer that was current, if there was one.
void TRestaurantPayment::ReturnToPaymentPage()
{
    if (m_fdm.Settings().IntegrationMode != QLatin1String("1"))
        return;
    const int current = tMust->Active() && !tMust->IsEmpty() ? tMust->AsInteger(QStringLiteral("MUSTERIID")) : 0;
    if (tMust->Active())
        tMust->CheckBrowseMode();
    OpenCustomerPage();
    if (current != 0)
        tMust->Locate(QStringLiteral("MUSTERIID"), current);
}

void TRestaurantPayment::openMovements()
{
    // With no current customer the id is 0, and the filter MUSTERIID=0 shows that id's movements.
    const int id = tMust->Active() && !tMust->IsEmpty() ? tMust->AsInteger(QStringLiteral("MUSTERIID")) : 0;
    if (tMustIsl->Active() && id == m_movementsOf)
        return;
    m_movementsOf = id;
    tMustIsl->Close();
    tMustIsl->eFilter = QStringLiteral("MUSTERIID=") + QString::number(id);
    QString err;
    if (!tMustIsl->Open(&err))
        HandleError(err);
}

// A code, when one is given, is searched in KODU; otherwise the name is searched in UNVAN. Both
// sides are trimmed and upper-cased the Turkish way, and the first loaded row that starts with the
// text becomes current: code " ab" finds KODU "AB12".
bool TRestaurantPayment::SearchCustomer(const QString &code, const QString &name)
{
    if (!tMust->Active())
        return false;
    const QString field = !code.trimmed().isEmpty() ? QStringLiteral("KODU") : QStringLiteral("UNVAN");
    const QString wanted = Turkish().toUpper(!code.trimmed().isEmpty() ? code.trimmed() : name.trimmed());
    if (wanted.isEmpty())
        return false;
    const int f = tMust->FindField(field);
    for (int r = 0; r < tMust->RecordCount(); ++r) {
        if (Turkish().toUpper(tMust->Value(r, f).toString()).startsWith(wanted)) {
            tMust->SetRecNo(r);
            return true;
        }
    }
    return false;
}

double TRestaurantPayment::CustomerBalance() const
{
    // 0 while no movements are open or FSDM is not set; otherwise the rounded result of summing
    // BORC and ALACAK over the open movements.
    if (!tMustIsl->Active() || !FSDM)
        return 0;
    return money::Round(FSDM->SumField(tMustIsl, QStringLiteral("BORC"), QStringLiteral("ALACAK")));
}

QString TRestaurantPayment::BalanceText() const
{
    return QStringLiteral("Borç Bakiye : ") + Amount2(CustomerBalance());
}

QList<QPair<int, QString>> TRestaurantPayment::CustomerChoices() const
{
    QList<QPair<int, QString>> list;
    if (!tMust->Active())
        return list;
    // Each choice pairs MUSTERIID with "KODU  UNVAN", in the loaded order of the customer list.
    const int id = tMust->FindField(QStringLiteral("MUSTERIID")), code = tMust->FindField(QStringLiteral("KODU")),
              name = tMust->FindField(QStringLiteral("UNVAN"));
    for (int r = 0; r < tMust->RecordCount(); ++r)
        list.append({tMust->Value(r, id).toInt(), tMust->Value(r, code).toString() + QStringLiteral("  ") + tMust->Value(r, name).toString()});
    return list;
}

void TRestaurantPayment::PrintStatement()
{
    // Runs the customer statement report on the current customer and its movements; Guarded wraps
    // the run.
    billpay::Guarded([this] { m_printing.Outputs().RunFR3Report(QStringLiteral("RestMustEks.FR3"), tMust, tMustIsl); });
}

/*
 * Drives a restaurant front office through the same modules its windows use, so that end-to-end
 * tests can play waiters at stations and then check what was stored. Seed writes the restaurant
 * once (department 01, groups, six products, eight waiters, the tables, the printer and bill
 * settings); each Station then builds its own bill module, department session and order entry in
 * Start, which must come before any other Station call. Tables are opened, products pressed,
 * orders sent, bills printed and paid through those modules, while TakeSaid collects what the
 * scripted prompter was told. Format and Parse turn a paid bill into one text line and back, and
 * CheckBills and CheckStock read the stored tables and list every rule that does not hold.
 */
#include "tests/common/RoadDriver.h"

#include "pos/AccountPosting.h"
#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "pos/DepartmentSession.h"
#include "pos/KitchenOrders.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"
#include "pos/TableActions.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/SqlError.h"

#include "tests/common/TestSql.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>

namespace road {

namespace {

using testsql::Run;

// Station setting section under which Start maps each name of kPrinters to a file in the program
// folder, so every print lands in a file per computer and printer.
const QString kPrinterMap = QStringLiteral("Yazici Hedefleri");
const QStringList kPrinters = {QStringLiteral("MUTFAK"), QStringLiteral("BAR"), QStringLiteral("TATLI"), QStringLiteral("ADISYON")};

// Group 4 has no printer on the road: a send with its lines tells the waiter
// so, and names no other group. That notice is expected; the rest is kept.
QStringList WithoutNoPrinterNotice(QStringList said)
{
    // Only the first ';'-separated part of the notice is matched, so the comparison does not
    // depend on the rest of its text.
    const QString notice = QStringLiteral("message: ") + NoOrderPrinterText(4, 1).section(QLatin1Char(';'), 0, 0);
    // A notice is dropped only when it names exactly one group; one that lists group 4 with other
    // groups has more than one " Nolu Grubun " and stays in the list.
    said.removeIf([&](const QString &s) { return s.startsWith(notice) && s.count(QStringLiteral(" Nolu Grubun ")) == 1; });
    return said;
}

}  // namespace

// What a window does with an error a rule raises (RunReported): its text is
// shown in an error box; false then, true when the rule finished.
bool Reported(const std::function<void()> &rule)
{
    // Only SqlError is caught and shown; any other exception leaves this function and reaches the
    // caller.
    try {
        rule();
        return true;
    } catch (const SqlError &e) {
        ShowError(e.message());
        return false;
    }
}

// Runs a statement with no bound values and returns each row as its column values. On failure the
// list is empty and the error, followed by " / " and the statement, goes to error when one is
// given, or to the log otherwise. A success leaves error untouched, so a caller can pass one
// string to many calls and look at it once at the end.
QList<QVariantList> Rows(const QString &sql, QString *error)
{
    QList<QVariantList> rows;
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, sql, {}, &err);
    if (!q) {
        if (error)
            *error = err + QStringLiteral(" / ") + sql;
        else
            qWarning("%s / %s", qPrintable(err), qPrintable(sql));
        return rows;
    }
    while (q->next()) {
        QVariantList row;
        for (int i = 0; i < q->record().count(); ++i)
            row << q->value(i);
        rows << row;
    }
    return rows;
}

const QList<Product> &Products()
{
    // Built once on first use and kept for the program's life, so the pointers FindProduct hands
    // out stay valid.
    static const QList<Product> products = {
        {QStringLiteral("K1"), QStringLiteral("KÖFTE"), QStringLiteral("YEMEK"), QStringLiteral("1"), QStringLiteral("YEMEK"),
         QStringLiteral("8690000000011"), 50, 1},
        {QStringLiteral("S1"), QStringLiteral("ŞİŞ"), QStringLiteral("YEMEK"), QStringLiteral("1"), QStringLiteral("YEMEK"),
         QStringLiteral("8690000000028"), 82.5, 1},
        {QStringLiteral("I1"), QStringLiteral("AYRAN"), QStringLiteral("ICECEK"), QStringLiteral("2"), QStringLiteral("ICECEK"),
         QStringLiteral("8690000000035"), 10, 2},
        {QStringLiteral("C1"), QStringLiteral("KOLA"), QStringLiteral("ICECEK"), QStringLiteral("2"), QStringLiteral("ICECEK"),
         QStringLiteral("8690000000042"), 12.5, 2},
        {QStringLiteral("D1"), QStringLiteral("SÜTLAÇ"), QStringLiteral("TATLI"), QStringLiteral("3"), QStringLiteral("TATLI"),
         QStringLiteral("8690000000059"), 30, 3},
        {QStringLiteral("X1"), QStringLiteral("SU"), QStringLiteral("ICECEK"), QStringLiteral("2"), QStringLiteral("ICECEK"),
         QStringLiteral("8690000000066"), 5, 4},
    };
    return products;
}

// Linear search over the six products; nullptr for a code that is not among them.
const Product *FindProduct(const QString &code)
{
    for (const Product &p : Products())
        if (p.code == code)
            return &p;
    return nullptr;
}

QString WaiterOf(int worker)
{
    // Zero-padded to at least two digits: worker 0 gives "01", worker 7 gives "08"; the width is a
    // minimum, so 99 gives "100".
    return QStringLiteral("%1").arg(worker + 1, 2, 10, QLatin1Char('0'));
}

bool Seed(const QStringList &tables, QString *error)
{
    // Stay 9999 with room T9999 is the cash folio that Start looks up as the default customer;
    // stay 501 is a guest on room 101, and customer M001 carries card C100.
    QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('01','RESTORAN','B',1,'DY1','DI1')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEMEK','YIYECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICECEK','ICECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('TATLI','TATLI')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('YEMEK','YEMEKLER')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('ICECEK','ICECEKLER')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('TATLI','TATLILAR')"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO,INDORAN) VALUES (1,'M001','AHMET YILMAZ','SATIS',0,'C100',0)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1) VALUES (9999,'T9999','NAKIT')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1) VALUES (501,'101','GUEST ONE')"),
        QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTTURU) VALUES ('P01','STAFF ONE','PERSONEL')"),
    };
    // Eight waiters, 01 to 08 by WaiterOf, all in department 01.
    for (int w = 0; w < 8; ++w)
        rows << QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('%1','GARSON %1','01')").arg(WaiterOf(w));
    // Stops at the first row that fails; its error is left in error and the later rows are not
    // written.
    for (const QString &r : std::as_const(rows))
        if (!Run(r, error))
            return false;
    // Every product starts with kStartStock in KALAN; CheckStock measures the stored lines against
    // that figure.
    for (const Product &p : Products())
        if (!Run(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP,HYERI,BARKOD,KALAN,ADI4,ADI5,HLISTE) "
                                 "VALUES (?,?,?,?,'TL',?,?,?,?,?,'1','1',1)"),
                  error, {p.code, p.name, p.group, p.price, p.type, p.revenueGroup, p.printGroup, p.barcode, kStartStock}))
            return false;
    // Each named table becomes a free table (state 0) for four persons in department 01.
    for (const QString &t : tables)
        if (!Run(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01',?,4,0)"), error, {t}))
            return false;

    // The settings of the restaurant.
    const QString printers = QStringLiteral("Yazici Ayarlari");
    // Group printers are set for groups 1 to 3 and the bill printer for department 01;
    // WriteConfig's results are not checked, so Seed reports only failed rows.
    WriteConfig(printers, QStringLiteral("01 Nolu Departman 1.GrupYazicisi"), QStringLiteral("MUTFAK"));
    WriteConfig(printers, QStringLiteral("01 Nolu Departman 2.GrupYazicisi"), QStringLiteral("BAR"));
    WriteConfig(printers, QStringLiteral("01 Nolu Departman 3.GrupYazicisi"), QStringLiteral("TATLI"));
    WriteConfig(printers, QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("ADISYON"));
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Adisyon Hesap Kapattan Sonra Fatura Kessin"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("AdisyonNo"), QStringLiteral("Adisyon Nosu Otomatik Artsın"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("1"));
    return true;
}

// ---- Station -----------------------------------------------------------------------------------

Station::Station() = default;

Station::~Station()
{
    // Released in the reverse order of creation: the order entry holds the session and the bill
    // module, and the session holds the module.
    m_entry.reset();
    m_session.reset();
    m_fdm.reset();
}

bool Station::Start(const QString &waiter, int merge)
{
    // Each printer goes to "file:<program folder>/<computer name>-<printer>.prn", so stations on
    // different computers write separate files.
    const QString folder = progfolder::ProgramFolder();
    for (const QString &p : kPrinters)
        WriteStationConfig(kPrinterMap, p,
                           QStringLiteral("file:") + folder + QLatin1Char('/') + CoreValues.ComputerName + QLatin1Char('-') + p +
                               QStringLiteral(".prn"));
    m_fdm = std::make_unique<TFDM>(FSDM->DB);
    // FDM is the program-wide bill module; the one just made must have become it, otherwise the
    // modules that go through FDM would work on another one.
    if (FDM != m_fdm.get())
        return false;
    m_fdm->LoadStartSettings();
    m_fdm->LoadBillSwitches();
    tableactions::Switches = tableactions::StartSwitches();
    tableactions::Switches.Load();
    m_session = std::make_unique<DepartmentSession>(m_fdm.get());
    m_session->LoadStartSettings();
    m_entry = std::make_unique<OrderEntry>(m_fdm.get(), m_session.get());
    m_entry->LoadStartSettings();
    // Keypad keys given to Press and Scan use a comma, as in "1,5".
    m_entry->DecimalSeparator = QLatin1Char(',');
    // merge below zero keeps the loaded setting; 0 or 1 forces merging of equal products off or on
    // in both the entry and the bill switches, so the two agree.
    if (merge >= 0) {
        m_entry->MergeSameProducts = merge == 1;
        m_fdm->BillSwitches().MergeSameProducts = merge == 1;
    }
    // The main window's start: the cash folio's stay, the signed-in waiter, the department.
    m_fdm->Settings().DefaultCustomerCode = SQLLookup(QStringLiteral("SELECT KNO FROM CIN WHERE ODANO=") + SQLQuote(QStringLiteral("T9999")));
    if (m_fdm->Settings().DefaultCustomerCode.isEmpty())
        m_fdm->Settings().DefaultCustomerCode = QStringLiteral("T9999");
    m_fdm->Till().DepartmentCode = kDepartment;
    m_fdm->Till().DepartmentName = SQLLookup(QStringLiteral("SELECT ADI FROM DEPART WHERE KODU=") + SQLQuote(kDepartment));
    m_fdm->Till().WaiterCode = m_fdm->Till().SignedInWaiterCode = waiter;
    m_fdm->Till().SignedInWaiterName = SQLLookup(QStringLiteral("SELECT GADI FROM GARSON WHERE GKODU=") + SQLQuote(waiter));
    // For waiter "01" seeded by Seed this gives "01:GARSON 01", the caption the table window would
    // show.
    m_waiterCaption = waiter + QLatin1Char(':') + m_fdm->Till().SignedInWaiterName;
    // Stands in for the table-opening window: a free table clicked on the map opens a bill for two
    // persons under this station's waiter, with no window shown.
    m_session->OpenTableWindow = [this](const QString &table, const QString &) {
        tableactions::OpenRequest r;
        r.table = table;
        r.persons = QStringLiteral("2");
        r.waiter = m_waiterCaption;
        tableactions::OpenBill(*m_fdm, r);
    };
    m_session->LoadDepartmentTabs();
    m_session->SetupDepartment();
    // False unless the department works in table service and its table map can be read.
    return m_fdm->Till().TableServiceMode && m_session->RefreshTableMap();
}

bool Station::billOpen() const
{
    // A bill counts as open only when the bill data set is active and holds a row.
    const TDDSet &b = *m_fdm->tAdisyon;
    return b.Active() && !b.IsEmpty();
}

int Station::billKey() const
{
    // FISCOUNTER of the open bill, or 0 when no bill is open.
    return billOpen() ? m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) : 0;
}

bool Station::OpenTable(const QString &table)
{
    // Puts the acting waiter back to the signed-in one in case an earlier step changed it.
    m_fdm->Till().WaiterCode = m_fdm->Till().SignedInWaiterCode;
    if (!m_session->RefreshTableMap())
        return false;
    // The map is refreshed first so that tables opened or closed by other stations get the right
    // tile.
    const int index = m_session->TileIndex(table);
    if (index < 0)
        return false;
    m_session->TableClick(index);
    // Succeeds only when the click left a bill open on that very table, whether it opened a new
    // one or an existing one.
    return billOpen() && m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")) == table;
}

OrderEntry::Result Station::Press(const QString &code, const QString &keys)
{
    // The keypad is cleared and then given the keys one character at a time, so "1,5" is four
    // separate presses before the product.
    m_entry->KeypadClear();
    for (const QChar c : keys)
        m_entry->KeypadPress(QString(c));
    return m_entry->PressProduct(code);
}

OrderEntry::Result Station::Scan(const QString &barcode, const QString &keys)
{
    m_entry->KeypadClear();
    for (const QChar c : keys)
        m_entry->KeypadPress(QString(c));
    return m_entry->ScanBarcode(barcode);
}

bool Station::PlusOne(QString *code)
{
    // code receives the product of the current line before the press; with no current line nothing
    // is pressed and false comes back.
    const TDDSet &l = *m_fdm->tAdsSatir;
    if (!l.Active() || l.IsEmpty())
        return false;
    if (code)
        *code = l.AsString(QStringLiteral("URUNKODU"));
    bool raised = false;
    // An SqlError from the entry is shown as an error box and the result stays false.
    Reported([&] { raised = m_entry->PlusOne(); });
    return raised;
}

bool Station::DeleteCurrentLine(QString *code, double *quantity)
{
    const TDDSet &l = *m_fdm->tAdsSatir;
    if (!l.Active() || l.IsEmpty())
        return false;
    *code = l.AsString(QStringLiteral("URUNKODU"));
    *quantity = l.AsFloat(QStringLiteral("ADET"));
    // The confirmation as the prompter records it: for 1.5 of AYRAN it reads "question: AYRAN x
    // 1,5 Silinecek !", with the decimal point turned into a comma.
    const QString question = QStringLiteral("question: ") + l.AsString(QStringLiteral("URUNADI")) + QStringLiteral(" x ") +
                             QString::number(*quantity).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" Silinecek !");
    auto *p = dynamic_cast<ScriptedPrompter *>(CurrentPrompter());
    // With a scripted prompter, one yes is queued for the confirmation, and the queue is emptied
    // afterwards so a yes that went unused cannot answer a later question.
    if (p)
        p->yesNo.push_back(true);
    // Moves the messages so far into the carry; the second TakeSaid hands them back together with
    // the new ones, so nothing said before the press is lost.
    m_carried += TakeSaid();
    bool ok = false;
    Reported([&] { ok = m_entry->DeleteLine(); });
    if (p)
        p->yesNo.clear();
    // The confirmation is the one question this button asks.
    QStringList said = TakeSaid();
    // Only the first exact match is removed; any other message, a second identical question
    // included, stays carried for the test to see.
    const int asked = int(said.indexOf(question));
    if (asked >= 0)
        said.removeAt(asked);
    m_carried += said;
    // True only when the entry deleted the line and the confirmation was asked.
    return ok && asked >= 0;
}

bool Station::SetBillHead(const QVariantMap &values)
{
    TDDSet &b = *m_fdm->tAdisyon;
    // Sets the given bill-head fields in one edit; a field the set rejects makes Post or SetValue
    // fail, and an SqlError cancels the edit so the row is left unchanged.
    try {
        if (!b.Edit())
            return false;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            b.SetValue(it.key(), it.value());
        return b.Post();
    } catch (const SqlError &e) {
        b.Cancel();
        ShowError(e.message());
    }
    return false;
}

bool Station::SendOrders()
{
    // A send counts only when it succeeded and the bill is no longer open afterwards, as when the
    // window closes after sending.
    const bool sent = TBillPrinting(*m_fdm, BuiltInBillOutputs()).SendOrdersButton() && !billOpen();
    // The carry is replaced, not extended, because TakeSaid already returned the earlier carried
    // messages with the new ones.
    m_carried = WithoutNoPrinterNotice(TakeSaid());
    return sent;
}

bool Station::PrintBill(const QString &table)
{
    if (!OpenTable(table))
        return false;
    // Prints through the built-in outputs, so the bill goes to the printer file set in Start.
    const bool printed = TBillPrinting(*m_fdm, BuiltInBillOutputs()).BillButton();
    m_carried = WithoutNoPrinterNotice(TakeSaid());
    return printed;
}

bool Station::Pay(const QString &table, const Payment &payment, Paid *paid)
{
    if (!OpenTable(table))
        return false;
    bool closed = false;
    // Plays the restaurant payment window and answers as it would: 1 when the bill was closed, 2
    // for any other ending.
    auto window = [&]() {
        TRestaurantPayment pay(*m_fdm);
        bool started = false;
        Reported([&] { started = pay.Start(); });
        if (!started)
            return 2;
        // The choice lists are the program's own (the first payment on the folder writes them).
        if (pay.Banks != TRestaurantPayment::BuiltInBanks() || pay.CurrencyTypes != TRestaurantPayment::BuiltInCurrencyTypes() ||
            pay.TicketTypes != TRestaurantPayment::BuiltInTicketTypes())
            m_carried << QStringLiteral("lists: ") + pay.Banks.join(QLatin1Char(',')) + QLatin1Char('/') +
                             pay.CurrencyTypes.join(QLatin1Char(',')) + QLatin1Char('/') + pay.TicketTypes.join(QLatin1Char(','));
        // allCredit puts the whole bill on open account, for the given customer when one is set.
        if (payment.allCredit) {
            if (payment.customer)
                Reported([&] { pay.SetBillValue(QStringLiteral("MUSTERIID"), payment.customer); });
            Reported([&] { pay.PayAll(TRestaurantPayment::Part::Credit); });
        } else {
            if (payment.customer)
                Reported([&] { pay.SetBillValue(QStringLiteral("MUSTERIID"), payment.customer); });
            const double total = pay.Total();
            // Worked case: a total of 82.5 with cardShare 0.5 gives a card part of 41.25; credit
            // is then at most the remaining 41.25, and PayRemainder leaves the rest in cash.
            const double card = money::Round(total * payment.cardShare);
            pay.SetAmount(TRestaurantPayment::Part::Card, card);
            pay.SetAmount(TRestaurantPayment::Part::Credit, qMin(payment.credit, money::Round(total - card)));
            Reported([&] { pay.PayRemainder(TRestaurantPayment::Part::Cash); });
        }
        if (pay.TakePayment() != TRestaurantPayment::PayResult::Closed)
            return 2;
        const TDDSet &b = *m_fdm->tAdisyon;
        // A closed bill's table number starts with 'Z', the same sign CheckBills uses to tell
        // closed bills from open ones.
        closed = b.AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'));
        // The paid amounts are read from the bill head after closing, so they are what was stored,
        // not what was asked for.
        if (paid) {
            paid->key = b.AsInteger(QStringLiteral("FISCOUNTER"));
            paid->fisNo = b.AsInteger(QStringLiteral("FISNO"));
            paid->billNo = b.AsString(QStringLiteral("ADISYONNO"));
            paid->total = b.AsFloat(QStringLiteral("TOPLAM"));
            paid->cash = b.AsFloat(QStringLiteral("ONAKIT"));
            paid->card = b.AsFloat(QStringLiteral("OKK"));
            paid->credit = b.AsFloat(QStringLiteral("OACIK"));
        }
        return 1;
    };
    // With integration "0" there is no payment button path: the window is played directly and the
    // bill's data sets are closed afterwards, as the button would leave them.
    if (m_fdm->Settings().IntegrationMode == QLatin1String("0")) {
        // The room-charge window is not in this version; its settlement is this one.
        const bool ok = window() == 1;
        m_fdm->CloseBillDataSets();
        return ok && closed;
    }
    PaymentButtonHooks hooks;
    // Any window other than the restaurant payment one is answered as not closed.
    hooks.ShowPaymentWindow = [&](PaymentWindowKind kind) { return kind == PaymentWindowKind::Restaurant ? window() : 2; };
    hooks.RefreshTableMap = [this] { m_session->RefreshTableMap(); };
    TBillPrinting printing = TBillPrinting(*m_fdm, BuiltInBillOutputs());
    PaymentButtonOutcome outcome = PaymentButtonOutcome::NoBill;
    Reported([&] { outcome = PaymentButtonClick(printing, hooks); });
    // True only when the button reports the bill paid and the window saw it closed.
    return outcome == PaymentButtonOutcome::Paid && closed;
}

QStringList Station::TakeSaid()
{
    // The carried messages come first, so their order stays that of saying.
    QStringList out = m_carried;
    m_carried.clear();
    auto *p = dynamic_cast<ScriptedPrompter *>(CurrentPrompter());
    // Without a scripted prompter only the carried messages come back.
    if (!p)
        return out;
    // Only messages after the last call are taken, each as "kind: text"; status messages are
    // skipped.
    for (size_t i = m_saidSeen; i < p->said.size(); ++i)
        if (p->said[i].what != QLatin1String("status"))
            out << p->said[i].what + QStringLiteral(": ") + p->said[i].text;
    m_saidSeen = p->said.size();
    return out;
}

// ---- Reports -------------------------------------------------------------------------------

QString Format(const BillReport &r)
{
    // Quantities are written as code:quantity with up to 12 significant digits, and money with two
    // decimals, for example "BILL key=7 fis=3 no=12 table=Z5 lines=2 total=62.50 cash=62.50
    // card=0.00 credit=0.00 q=C1:1,K1:1".
    QStringList q;
    for (auto it = r.quantities.cbegin(); it != r.quantities.cend(); ++it)
        q << it.key() + QLatin1Char(':') + QString::number(it.value(), 'g', 12);
    return QStringLiteral("BILL key=%1 fis=%2 no=%3 table=%4 lines=%5 total=%6 cash=%7 card=%8 credit=%9 q=%10")
        .arg(r.key)
        .arg(r.fisNo)
        .arg(r.billNo, r.table)
        .arg(r.lines)
        .arg(QString::number(r.total, 'f', 2), QString::number(r.cash, 'f', 2), QString::number(r.card, 'f', 2),
             QString::number(r.credit, 'f', 2), q.join(QLatin1Char(',')));
}

bool Parse(const QString &line, BillReport *r)
{
    // Fields are split on spaces, so a bill number or table holding a space would not come back
    // whole; a value is everything after the first '='.
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.value(0) != QLatin1String("BILL"))
        return false;
    *r = BillReport();
    // Unknown keys are ignored, and a product named twice in q has its quantities added.
    for (const QString &p : parts.mid(1)) {
        const QString key = p.section(QLatin1Char('='), 0, 0), value = p.section(QLatin1Char('='), 1);
        if (key == QLatin1String("key"))
            r->key = value.toInt();
        else if (key == QLatin1String("fis"))
            r->fisNo = value.toInt();
        else if (key == QLatin1String("no"))
            r->billNo = value;
        else if (key == QLatin1String("table"))
            r->table = value;
        else if (key == QLatin1String("lines"))
            r->lines = value.toInt();
        else if (key == QLatin1String("total"))
            r->total = value.toDouble();
        else if (key == QLatin1String("cash"))
            r->cash = value.toDouble();
        else if (key == QLatin1String("card"))
            r->card = value.toDouble();
        else if (key == QLatin1String("credit"))
            r->credit = value.toDouble();
        else if (key == QLatin1String("q"))
            for (const QString &pq : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                r->quantities[pq.section(QLatin1Char(':'), 0, 0)] += pq.section(QLatin1Char(':'), 1).toDouble();
    }
    // A line without a nonzero key is not taken as a bill, even when it starts with BILL.
    return r->key != 0;
}

// ---- Checks ---------------------------------------------------------------------------------

QStringList CheckBills(bool hotel)
{
    // Reads every bill and lists each broken rule as one sentence: the head totals must match the
    // lines, an open bill must carry no payment parts or postings, a closed bill's parts must add
    // up to its total, and the postings must match its open-account part by mode. In restaurant
    // mode that means exactly one customer row for a credit part; in hotel mode a sale posts its
    // total to the folio and other bills post to staff. Orphan postings and taken tables without a
    // bill are reported last.
    QStringList faults;
    QString err;
    const auto bills = Rows(QStringLiteral("SELECT FISCOUNTER,MASANO,TUR,TOPLAM,STOPLAM,ONAKIT,OKK,OTICKET,OTICKET2,OTICKET3,"
                                           "OTICKET4,OACIK,MKNO,MUSTERIID,INDTOPLAM,SERVISTUTAR FROM ADISYON ORDER BY FISCOUNTER"),
                            &err);
    // If the bills cannot be read, that single error is the whole answer.
    if (!err.isEmpty())
        return {err};
    // Lines per bill: the sum of quantity times price.
    QHash<int, double> lineSums;
    for (const auto &r : Rows(QStringLiteral("SELECT FISCOUNTER,ADET,BIRIMFIYAT,INDORAN FROM ADSSATIR"), &err))
        lineSums[r.at(0).toInt()] += r.at(1).toDouble() * r.at(2).toDouble() * (1 - r.at(3).toDouble());
    // Both take the first column of the first row, 0 when there is none; a failed query leaves its
    // error in err, which is added at the end.
    auto countOf = [&](const QString &sql) { return Rows(sql, &err).value(0).value(0).toInt(); };
    auto sumOf = [&](const QString &sql) { return Rows(sql, &err).value(0).value(0).toDouble(); };
    QSet<QString> openTables;
    for (const auto &b : bills) {
        const int key = b.at(0).toInt();
        const QString k = QString::number(key);
        const QString table = b.at(1).toString();
        const QString type = b.at(2).toString();
        const double total = b.at(3).toDouble();
        double parts = 0;
        // Columns 5 to 11 are the payment parts: cash, card, four ticket kinds and open account.
        for (int i = 5; i <= 11; ++i)
            parts += b.at(i).toDouble();
        const double credit = b.at(11).toDouble();
        const QString what = QStringLiteral("bill %1 (%2): ").arg(key).arg(table);
        // The header totals are the lines'.
        if (money::Cents(b.at(4).toDouble()) != money::Cents(lineSums.value(key)))
            faults << what + QStringLiteral("STOPLAM %1, lines %2").arg(b.at(4).toDouble()).arg(lineSums.value(key));
        // For STOPLAM 100, a discount of 10 and service of 5, TOPLAM must be 95 to the cent.
        if (money::Cents(total) != money::Cents(b.at(4).toDouble() - b.at(14).toDouble() + b.at(15).toDouble()))
            faults << what + QStringLiteral("TOPLAM %1 is not STOPLAM less discount plus service").arg(total);
        const int customerRows = countOf(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE ACOUNTER=") + k);
        const int folioRows = countOf(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON=") + k);
        const int staffRows = countOf(QStringLiteral("SELECT COUNT(*) FROM PERSISL WHERE ACOUNTER=") + k);
        // Tables not starting with 'Z' are open bills; their tables are remembered for the
        // table-state check below.
        if (!table.startsWith(QLatin1Char('Z'))) {
            openTables.insert(table);
            if (money::Cents(parts) != 0)
                faults << what + QStringLiteral("open with payment parts stored (%1)").arg(parts);
            if (customerRows + folioRows + staffRows != 0)
                faults << what + QStringLiteral("open with postings (%1 customer, %2 folio, %3 staff)")
                                     .arg(customerRows)
                                     .arg(folioRows)
                                     .arg(staffRows);
            continue;
        }
        if (money::Cents(parts) != money::Cents(total))
            faults << what + QStringLiteral("closed, parts %1 against total %2").arg(parts).arg(total);
        if (!hotel) {
            // A restaurant bill wants one customer row exactly when it has a nonzero open-account
            // part, and no folio or staff rows.
            const int want = money::Cents(credit) != 0 ? 1 : 0;
            if (customerRows != want || folioRows + staffRows != 0)
                faults << what + QStringLiteral("closed with %1 customer rows (want %2), %3 folio, %4 staff")
                                     .arg(customerRows)
                                     .arg(want)
                                     .arg(folioRows)
                                     .arg(staffRows);
            else if (want && money::Cents(sumOf(QStringLiteral("SELECT SUM(BORC) FROM MUSTISL WHERE ACOUNTER=") + k)) != money::Cents(credit))
                faults << what + QStringLiteral("customer posting is not the open-account part %1").arg(credit);
            continue;
        }
        if (customerRows != 0)
            faults << what + QStringLiteral("hotel bill with a customer row");
        // In hotel mode a sale must post its whole total to folio rows, with the open-account part
        // on its own stay unless that stay is the cash one; any other bill type must post its
        // open-account part as one staff row.
        if (type == QLatin1String("SATIS")) {
            const int stay = b.at(12).toInt();
            const double onStay = sumOf(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE ADISYON=") + k +
                                        QStringLiteral(" AND FOLYONO=") + QString::number(stay));
            const double all = sumOf(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE ADISYON=") + k);
            if (staffRows != 0 || folioRows == 0 || money::Cents(all) != money::Cents(total) ||
                (stay != kCashStay && money::Cents(onStay) != money::Cents(credit)))
                faults << what + QStringLiteral("folio rows %1 summing to %2 (%3 on the stay) for total %4, open account %5, "
                                                "%6 staff rows")
                                     .arg(folioRows)
                                     .arg(all)
                                     .arg(onStay)
                                     .arg(total)
                                     .arg(credit)
                                     .arg(staffRows);
        } else if (staffRows != 1 || folioRows != 0 ||
                   money::Cents(sumOf(QStringLiteral("SELECT SUM(BORC) FROM PERSISL WHERE ACOUNTER=") + k)) != money::Cents(credit)) {
            faults << what + QStringLiteral("staff bill with %1 staff rows, %2 folio rows").arg(staffRows).arg(folioRows);
        }
    }
    // Postings of bills that are not there.
    for (const QString &t : {QStringLiteral("MUSTISL WHERE ACOUNTER"), QStringLiteral("FOLYOISL WHERE ADISYON"),
                             QStringLiteral("PERSISL WHERE ACOUNTER")}) {
        // Counts postings whose bill number matches no row of ADISYON.
        const int orphans = countOf(QStringLiteral("SELECT COUNT(*) FROM ") + t + QStringLiteral(" NOT IN (SELECT FISCOUNTER FROM ADISYON)"));
        if (orphans != 0)
            faults << QStringLiteral("%1 postings without a bill in %2").arg(orphans).arg(t.section(QLatin1Char(' '), 0, 0));
    }
    // A table without an open bill is shown by its state: not as taken.
    for (const auto &t : Rows(QStringLiteral("SELECT MASANO,STATU FROM MASALAR WHERE DEPART='01'"), &err)) {
        const QString table = t.at(0).toString();
        const int state = t.at(1).toInt();
        // States 1, 2 and 6 count as taken; a table that has an open bill is not checked at all.
        if (!openTables.contains(table) && (state == 1 || state == 2 || state == 6))
            faults << QStringLiteral("table %1 without an open bill shows state %2").arg(table).arg(state);
    }
    if (!err.isEmpty())
        faults << err;
    return faults;
}

QStringList CheckStock(const QMap<QString, double> &archived)
{
    QStringList faults;
    QString err;
    // archived holds the quantities of lines no longer in ADSSATIR; the stored lines are added to
    // them per product.
    QMap<QString, double> onLines = archived;
    for (const auto &r : Rows(QStringLiteral("SELECT URUNKODU,SUM(ADET) FROM ADSSATIR GROUP BY URUNKODU"), &err))
        onLines[r.at(0).toString()] += r.at(1).toDouble();
    for (const auto &r : Rows(QStringLiteral("SELECT KODU,KALAN FROM URUN ORDER BY KODU"), &err)) {
        const QString code = r.at(0).toString();
        // A product with 2 on stored lines and 1 archived must show kStartStock less 3; one never
        // sold must still show kStartStock.
        const double want = kStartStock - onLines.value(code);
        // A difference up to 1e-6 is allowed, since the quantities are read as floating-point
        // values.
        if (qAbs(r.at(1).toDouble() - want) > 1e-6)
            faults << QStringLiteral("stock of %1 is %2, start less the lines is %3").arg(code).arg(r.at(1).toDouble()).arg(want);
    }
    if (!err.isEmpty())
        faults << err;
    return faults;
}

}  // namespace road

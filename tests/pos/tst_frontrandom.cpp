// A randomized day of the front office with several workstations at once.
//
// Each workstation is a child process (the road's Station: bill module,
// department session, order entry, printers to files) that runs a seeded
// random sequence of what waiters and cashiers do on a small restaurant of
// four tables: product presses, "Artır", "Sil", orders sent, the bill printed,
// partial payments, the payment (cash, card, tickets, a customer's card, a
// room, a staff account), lines and whole bills moved, tables merged, a line
// split, a bill cancelled, the handheld timer, cards loaded and returned.
// Questions are answered at random (mostly yes). After every step the money
// rules (tests/common/MoneyChecks.h) are checked against the database; other
// workstations' committed work in between is fine, as every rule is a global
// invariant. Refusals told through the prompter are normal outcomes; a
// violation, a database error shown to the user, an exception that escapes
// the rules or a crash is a failure. The parent checks the rules once more
// when the workstations are done.
//
// Each child logs one line per step, "w<worker> #<step> <op> <args> ->
// <outcome>"; a failure prints "VIOLATION seed=<seed> worker=<w> step=<n>:
// <rules>" after the log and the child exits non-zero.
//
// The environment chooses the run:
//   ZIVO_RANDOM_SEED     base seed (worker w draws from seed + w); a fixed default
//   ZIVO_RANDOM_STEPS    steps per workstation
//   ZIVO_RANDOM_WORKERS  workstations
//   ZIVO_RANDOM_MODES    "restaurant", "hotel" or both (default)
//   ZIVO_RANDOM_LOG=1    the workstations' step logs also when they pass
//   ZIVO_RANDOM_SKIP     operations left out, by name ("tick,refund"), to look
//                        past a known fault; without "print" the payment
//                        also takes bills that were not printed; "returned":
//                        loads and payments choose active cards only
// The day runs twice, in restaurant integration (customer cards on the open
// account part) and in hotel integration (rooms, the cash account and staff
// through the room-charge windows).
//
// Replay: the same values again. With one workstation the run is replayed
// exactly. With several it is not: the interleaving of their transactions
// depends on the scheduler, and what a workstation meets (the lines of a
// bill, the cards still active) steers its later draws; a fault found by
// several may need a few runs, or one workstation, to show again.
#include "RoadDriver.h"
#include "PosTestFixture.h"

#include "AccountPosting.h"
#include "CustomerCards.h"
#include "DepartmentSession.h"
#include "HandheldOrders.h"
#include "LineOperations.h"
#include "MainTableOps.h"
#include "Messages.h"
#include "Money.h"
#include "MoneyChecks.h"
#include "OrderEntry.h"
#include "Prompter.h"
#include "RestaurantPayment.h"
#include "RoomCharge.h"
#include "SqlError.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestEnv.h"
#include "TestSql.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <chrono>
#include <functional>

namespace {

using testsql::Run;

constexpr quint32 kDefaultSeed = 20261213;
constexpr int kDefaultSteps = 100;
constexpr int kDefaultWorkers = 2;

const QStringList kTables = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};

quint32 BaseSeed()
{
    bool ok = false;
    const quint32 s = qEnvironmentVariable("ZIVO_RANDOM_SEED").toUInt(&ok);
    return ok ? s : kDefaultSeed;
}

int EnvNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

int Steps()
{
    return EnvNumber("ZIVO_RANDOM_STEPS", kDefaultSteps);
}

int Workers()
{
    return EnvNumber("ZIVO_RANDOM_WORKERS", kDefaultWorkers);
}

// Left out of the walk by ZIVO_RANDOM_SKIP.
bool Skipped(const QString &what)
{
    return qEnvironmentVariable("ZIVO_RANDOM_SKIP").split(QLatin1Char(','), Qt::SkipEmptyParts).contains(what);
}

bool Hotel()
{
    return qEnvironmentVariable("ZIVO_RANDOM_MODE") == QLatin1String("hotel");
}

// One monotonic clock for the parent and its workstations, in milliseconds.
qint64 MonotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The cards as the card window holds them.
struct CardWindow {
    TDDSet card;
    CardWindow()
    {
        card.eTableName = QStringLiteral("MUSTERI");
        card.eOrder = QStringLiteral("MUSTERIID");
        cards::InstallCardRules(card);
    }
    // A new card with its first load and limit; its id, 0 when refused.
    int issue(const QString &code, const QString &cardNo, double load, double limit, QString *error)
    {
        card.Close();
        if (!card.Open(error) || !card.Append())
            return 0;
        card.SetValue(QStringLiteral("KODU"), code);
        card.SetValue(QStringLiteral("UNVAN"), code + QStringLiteral(" KART"));
        card.SetValue(QStringLiteral("KARTNO"), cardNo);
        card.SetValue(QStringLiteral("HLIMITI"), limit);
        card.SetValue(QStringLiteral("ODEME"), load);
        try {
            if (!card.Post())
                return 0;
        } catch (const SqlError &e) {
            card.Cancel();
            *error = e.message();
            return 0;
        }
        return card.AsInteger(QStringLiteral("MUSTERIID"));
    }
};

// The restaurant of the road (one department, the waiters, six products with
// stock, printers to files, bill numbers from a counter), on four tables,
// with two limited cards, a guest of the hotel with a limit, a staff member
// with a limit, and limit control on for both kinds of account.
bool SeedRestaurant(bool hotel, QString *error)
{
    if (!road::Seed(kTables, error))
        return false;
    // The cards are issued by the card window, which numbers them from the counter.
    if (!Run(QStringLiteral("DELETE FROM MUSTERI"), error))
        return false;
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Odeme Alda Adisyonu Yazdir"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), hotel ? QStringLiteral("0") : QStringLiteral("1"));
    // Without the bill print the payment takes bills that were not printed.
    if (Skipped(QStringLiteral("print")))
        WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("0"));
    CardWindow w;
    if (w.issue(QStringLiteral("KART1"), QStringLiteral("C100"), 40, 100, error) == 0 ||
        w.issue(QStringLiteral("KART2"), QStringLiteral("C200"), 10, 30, error) == 0)
        return false;
    return Run(QStringLiteral("UPDATE CIN SET KONAKLAMA='SOLD',ACENTA='TUI',MKARTNO1='11111' WHERE KNO=501"), error) &&
           Run(QStringLiteral("UPDATE CIN SET KONAKLAMA='SOLD' WHERE KNO=9999"), error) &&
           Run(QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA,HLIMITI,MKARTNO1) "
                               "VALUES (506,'106','LIMITLI','SOLD','TUI',300,'66666')"),
                error) &&
           Run(QStringLiteral("UPDATE PERSONEL SET KARTNO='90001',KREDILIMITI=150,INDORAN=0 WHERE KODU='P01'"), error);
}

// The open bill of a table, 0 when it has none.
int OpenBillOf(const QString &table)
{
    return SQLLookup(QStringLiteral("SELECT MAX(FISCOUNTER) FROM ADISYON WHERE DEPKODU='01' AND MASANO=") + SQLQuote(table)).toInt();
}

QList<int> IdsOf(const QString &sql)
{
    QList<int> ids;
    for (const QVariantList &r : road::Rows(sql))
        ids << r.value(0).toInt();
    return ids;
}

// What a message shown to the user says when the database failed rather than
// a rule refusing: the drivers' and servers' own texts.
const QRegularExpression kDatabaseError(
    QStringLiteral("ERROR:|SQLSTATE|QPSQL|QSQLITE|no such (table|column|function)|syntax error|database is locked|deadlock|"
                   "Unable to (fetch|execute|begin|commit|prepare)|Driver not loaded|constraint failed|violates|"
                   "could not serialize|server closed"),
    QRegularExpression::CaseInsensitiveOption);

QString Short(const QString &text)
{
    QString t = text.simplified();
    return t.size() > 140 ? t.left(140) + QStringLiteral("...") : t;
}

// One workstation's random walk.
class Walker
{
public:
    Walker(testenv::ChildWorkstation &station, road::Station &st, quint32 seed, int worker)
        : m_station(station), m_st(st), m_random(seed), m_seed(seed), m_worker(worker)
    {
    }

    int run(int steps);

private:
    using Op = std::function<QString()>;
    struct Named {
        const char *name;
        int weight;
        Op op;
    };
    QList<Named> ops();

    QString table() { return kTables.at(int(m_random.bounded(int(kTables.size())))); }
    QString otherTable(const QString &not_)
    {
        QString t;
        do
            t = table();
        while (t == not_);
        return t;
    }
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    double amount(double upTo)
    {
        return qMax(0.01, double(qRound64(upTo * 100 * (0.05 + m_random.generateDouble()))) / 100.0);
    }
    static QString Typed(double amount) { return QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

    // Opens the table's bill when it has one; the args note the table.
    bool openExisting(const QString &t)
    {
        m_args << QStringLiteral("t=") + t;
        if (OpenBillOf(t) == 0)
            return false;
        const bool open = m_st.OpenTable(t);
        if (open)
            m_args << QStringLiteral("bill=%1").arg(m_st.billKey());
        return open;
    }
    // A random line of the open bill made current; false without lines.
    bool pickLine()
    {
        TDDSet &l = *m_st.fdm().tAdsSatir;
        if (!l.Active() || l.IsEmpty())
            return false;
        l.SetRecNo(int(m_random.bounded(l.RecordCount())));
        m_args << QStringLiteral("line=") + l.AsString(QStringLiteral("COUNTER")) + QLatin1Char(':') + l.AsString(QStringLiteral("URUNKODU")) +
                      QLatin1Char('x') + l.AsString(QStringLiteral("ADET"));
        return true;
    }
    int activeCard()
    {
        const QList<int> ids = IdsOf(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE IPTAL=0 ORDER BY MUSTERIID"));
        return ids.isEmpty() ? 0 : ids.at(int(m_random.bounded(int(ids.size()))));
    }
    // Mostly an active card; now and then any card, a returned one too (the
    // card lists of the windows show them all), unless "returned" is skipped.
    int someCard() { return chance(85) || Skipped(QStringLiteral("returned")) ? activeCard() : anyCard(); }
    int anyCard()
    {
        const QList<int> ids = IdsOf(QStringLiteral("SELECT MUSTERIID FROM MUSTERI ORDER BY MUSTERIID"));
        return ids.isEmpty() ? 0 : ids.at(int(m_random.bounded(int(ids.size()))));
    }

    QString press();
    QString raise();
    QString deleteLine();
    QString send();
    QString print();
    QString partial();
    QString pay();
    QString moveLines();
    QString moveBill();
    QString merge();
    QString split();
    QString cancel();
    QString tick();
    QString load();
    QString refund();
    QString issue();
    QString roomCharge();
    int restaurantWindow(QString *result);
    int roomWindow(QString *result);

    testenv::ChildWorkstation &m_station;
    road::Station &m_st;
    QRandomGenerator m_random;
    quint32 m_seed;
    int m_worker;
    int m_step = 0;
    qint64 m_start = qEnvironmentVariable("ZIVO_RANDOM_T0").toLongLong();
    QStringList m_args;
    QStringList m_log;
};

QList<Walker::Named> Walker::ops()
{
    QList<Named> list = {
        {"press", 24, [this] { return press(); }},
        {"raise", 5, [this] { return raise(); }},
        {"delete", 5, [this] { return deleteLine(); }},
        {"send", 6, [this] { return send(); }},
        {"print", 6, [this] { return print(); }},
        {"partial", 6, [this] { return partial(); }},
        {"pay", 10, [this] { return pay(); }},
        {"move-lines", 5, [this] { return moveLines(); }},
        {"move-bill", 3, [this] { return moveBill(); }},
        {"merge", 3, [this] { return merge(); }},
        {"split", 3, [this] { return split(); }},
        {"cancel", 3, [this] { return cancel(); }},
        {"tick", 4, [this] { return tick(); }},
        {"load", 4, [this] { return load(); }},
        {"refund", 2, [this] { return refund(); }},
        {"issue", 2, [this] { return issue(); }},
    };
    if (Hotel())
        list.append(Named{"room", 4, [this] { return roomCharge(); }});
    // Operations left out of the walk, to look past a fault already known.
    list.removeIf([](const Named &n) { return Skipped(QLatin1String(n.name)); });
    return list;
}

int Walker::run(int steps)
{
    ScriptedPrompter &p = *m_station.prompter();
    const QList<Named> list = ops();
    int total = 0;
    for (const Named &n : list)
        total += n.weight;
    auto say = [this](const QString &line) {
        m_log << line;
        fprintf(stdout, "%s\n", qPrintable(line));
        fflush(stdout);
    };
    // A workstation that found a fault leaves this mark; the others stop at
    // their next step, so that the log ends near the fault.
    const QString stopMark = qEnvironmentVariable("ZIVO_FOLDER") + QStringLiteral("/random-stop");
    for (m_step = 1; m_step <= steps; ++m_step) {
        if (QFile::exists(stopMark)) {
            say(QStringLiteral("w%1 stopped before step %2: another workstation found a fault").arg(m_worker).arg(m_step));
            return 0;
        }
        int pick = int(m_random.bounded(total));
        const Named *op = &list.first();
        for (const Named &n : list) {
            if (pick < n.weight) {
                op = &n;
                break;
            }
            pick -= n.weight;
        }
        p.clear();
        // The questions of the step: mostly yes.
        for (int i = 0; i < 8; ++i)
            p.yesNo.push_back(chance(85));
        m_args.clear();
        const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
        QString outcome;
        QStringList faults;
        try {
            outcome = op->op();
        } catch (const SqlError &e) {
            faults << QStringLiteral("an error escaped the rules: ") + e.message();
        } catch (const AbortOperation &) {
            outcome = QStringLiteral("aborted");
        } catch (const std::exception &e) {
            faults << QStringLiteral("an exception escaped the rules: ") + QString::fromUtf8(e.what());
        }
        // Every step starts from the table map.
        m_st.fdm().CloseBillDataSets();
        const QStringList shown = p.messages();
        if (!shown.isEmpty()) {
            QStringList texts;
            for (const QString &m : shown)
                texts << Short(m);
            outcome += QStringLiteral(" [") + texts.join(QStringLiteral(" | ")) + QLatin1Char(']');
        }
        for (const QString &m : shown)
            if (kDatabaseError.match(m).hasMatch())
                faults << QStringLiteral("a database error was shown: ") + Short(m);
        // The milliseconds since the parent started the workstations (one
        // monotonic clock for all) order their steps when a log is read;
        // nothing depends on them.
        say(QStringLiteral("w%1 #%2 %3 %4 -> %5 (%6 ms)")
                .arg(m_worker)
                .arg(m_step)
                .arg(QLatin1String(op->name), m_args.join(QLatin1Char(' ')), outcome)
                .arg(MonotonicMs() - m_start));
        faults += moneychecks::Violations(*FSDM->DB, &before);
        if (!faults.isEmpty()) {
            say(QStringLiteral("VIOLATION seed=%1 worker=%2 step=%3: %4").arg(m_seed).arg(m_worker).arg(m_step).arg(faults.join(QStringLiteral("; "))));
            QFile(stopMark).open(QIODevice::WriteOnly);
            return 1;
        }
    }
    return 0;
}

// ---- The operations --------------------------------------------------------------------

QString Walker::press()
{
    const QString t = table();
    const road::Product &product = road::Products().at(int(m_random.bounded(int(road::Products().size()))));
    static const QStringList keys = {QString(), QString(), QStringLiteral("2"), QStringLiteral("3")};
    const QString k = keys.at(int(m_random.bounded(int(keys.size()))));
    m_args << QStringLiteral("t=") + t << product.code + (k.isEmpty() ? QString() : QStringLiteral("x") + k);
    if (!m_st.OpenTable(t))
        return QStringLiteral("no bill");
    m_args << QStringLiteral("bill=%1").arg(m_st.billKey());
    switch (m_st.Press(product.code, k)) {
    case OrderEntry::Result::Added:
        return QStringLiteral("added");
    case OrderEntry::Result::Merged:
        return QStringLiteral("merged");
    case OrderEntry::Result::NoBill:
        return QStringLiteral("no bill");
    case OrderEntry::Result::ClosedBill:
        return QStringLiteral("closed bill");
    case OrderEntry::Result::NotFound:
        return QStringLiteral("not found");
    case OrderEntry::Result::Ignored:
        return QStringLiteral("ignored");
    case OrderEntry::Result::Failed:
        break;
    }
    return QStringLiteral("refused");
}

QString Walker::raise()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    if (!pickLine())
        return QStringLiteral("no line");
    return m_st.entry().PlusOne() ? QStringLiteral("raised") : QStringLiteral("refused");
}

QString Walker::deleteLine()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    if (!pickLine())
        return QStringLiteral("no line");
    QString code;
    double quantity = 0;
    return m_st.DeleteCurrentLine(&code, &quantity) ? QStringLiteral("deleted") : QStringLiteral("refused");
}

QString Walker::send()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    return m_st.SendOrders() ? QStringLiteral("sent") : QStringLiteral("not sent");
}

QString Walker::print()
{
    const QString t = table();
    m_args << QStringLiteral("t=") + t;
    const int key = OpenBillOf(t);
    if (key == 0)
        return QStringLiteral("no bill");
    m_args << QStringLiteral("bill~%1").arg(key);
    return m_st.PrintBill(t) ? QStringLiteral("printed") : QStringLiteral("not printed");
}

QString Walker::partial()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    const lineops::PartialPaymentState s = lineops::PartialPaymentOf(*m_st.fdm().tAdisyon);
    // Now and then more than is left (refused), usually a part of it.
    const double whole = amount(qMax(1.0, s.remaining) * (chance(15) ? 1.5 : 0.6));
    double parts[3] = {0, 0, 0};
    const int ways = 1 + int(m_random.bounded(3));
    double left = whole;
    for (int i = 0; i < ways; ++i) {
        const int part = int(m_random.bounded(3));
        const double a = i == ways - 1 ? left : double(qRound64(left * 50)) / 100.0;
        parts[part] += a;
        left -= a;
    }
    const QString cash = parts[0] != 0 ? Typed(parts[0]) : QString();
    const QString card = parts[1] != 0 ? Typed(parts[1]) : QString();
    const QString ticket = parts[2] != 0 ? Typed(parts[2]) : QString();
    m_args << QStringLiteral("cash=") + cash << QStringLiteral("card=") + card << QStringLiteral("ticket=") + ticket
           << QStringLiteral("left=") + QString::number(s.remaining, 'f', 2);
    switch (lineops::TakePartialPayment(m_st.fdm(), cash, card, ticket, QString())) {
    case lineops::PartialOutcome::Taken:
        return QStringLiteral("taken");
    case lineops::PartialOutcome::Nothing:
        return QStringLiteral("nothing");
    case lineops::PartialOutcome::Refused:
        break;
    }
    return QStringLiteral("refused");
}

// The restaurant payment window: the whole bill in one way, or a mix, or a
// customer's card for a part or the whole.
int Walker::restaurantWindow(QString *result)
{
    using Part = TRestaurantPayment::Part;
    TRestaurantPayment pay(m_st.fdm());
    if (!pay.Start()) {
        *result = QStringLiteral("window not started");
        return 2;
    }
    try {
        const int way = int(m_random.bounded(6));
        const double total = pay.Total();
        switch (way) {
        case 0:
            m_args << QStringLiteral("cash");
            pay.PayAll(Part::Cash);
            break;
        case 1:
            m_args << QStringLiteral("card");
            pay.PayAll(Part::Card);
            break;
        case 2:
            m_args << QStringLiteral("tickets");
            pay.PayAll(Part::Ticket);
            break;
        case 3: {
            const double card = money::Round(total * m_random.generateDouble());
            m_args << QStringLiteral("mix card=") + QString::number(card, 'f', 2);
            pay.SetAmount(Part::Card, card);
            pay.SetAmount(Part::Ticket, money::Round(qMax(0.0, (total - card) / 3)));
            pay.PayRemainder(Part::Cash);
            break;
        }
        default: {
            const int customer = someCard();
            const bool whole = way == 4;
            m_args << QStringLiteral("customer=%1").arg(customer) << (whole ? QStringLiteral("all") : QStringLiteral("part"));
            pay.SetBillValue(QStringLiteral("MUSTERIID"), customer);
            if (whole) {
                pay.PayAll(Part::Credit);
            } else {
                pay.SetAmount(Part::Credit, money::Round(total * m_random.generateDouble()));
                pay.PayRemainder(Part::Cash);
            }
            break;
        }
        }
    } catch (const SqlError &e) {
        // The window shows the rule's refusal and the cashier leaves it.
        ShowError(e.message());
        pay.Cancel();
        *result = QStringLiteral("amount refused");
        return 2;
    }
    switch (pay.TakePayment()) {
    case TRestaurantPayment::PayResult::Closed:
        *result = QStringLiteral("closed");
        return 1;
    case TRestaurantPayment::PayResult::Waiting:
        *result = QStringLiteral("waiting");
        pay.Cancel();
        return 1;
    case TRestaurantPayment::PayResult::ClosedElsewhere:
        *result = QStringLiteral("closed elsewhere");
        return 2;
    case TRestaurantPayment::PayResult::Refused:
        break;
    }
    *result = QStringLiteral("refused");
    pay.Cancel();
    return 2;
}

// The room-charge payment window: the cash account, a room, a stay's card or
// a staff card, with now and then a part in cash or by card.
int Walker::roomWindow(QString *result)
{
    using Part = TRoomChargePayment::Part;
    TRoomChargePayment pay(m_st.fdm());
    pay.PrintInvoice = [](bool) {};
    if (!pay.Start()) {
        *result = QStringLiteral("window not started");
        return 2;
    }
    static const QList<std::pair<QString, QString>> accounts = {
        {QString(), QString()},                      // "Peşin Al"
        {QString(), QStringLiteral("101")},          // a room
        {QString(), QStringLiteral("106")},          // a room with a limit
        {QStringLiteral("66666"), QString()},        // its card
        {QStringLiteral("90001"), QString()},        // a staff card with a limit
    };
    const int a = int(m_random.bounded(int(accounts.size())));
    bool found;
    if (a == 0) {
        m_args << QStringLiteral("cash-account");
        found = pay.PayCashAccount();
    } else {
        m_args << QStringLiteral("card=") + accounts.at(a).first << QStringLiteral("room=") + accounts.at(a).second;
        found = pay.FindAccountAndSetPayment(accounts.at(a).first, accounts.at(a).second);
    }
    if (!found) {
        pay.Cancel();
        *result = QStringLiteral("no account");
        return 2;
    }
    try {
        if (chance(40)) {
            const double part = money::Round(pay.Total() * m_random.generateDouble() / 2);
            const Part p = chance(50) ? Part::Cash : Part::Card;
            m_args << (p == Part::Cash ? QStringLiteral("cash=") : QStringLiteral("card=")) + QString::number(part, 'f', 2);
            pay.SetAmount(p, part);
            pay.PayRemainder(a == 0 ? (p == Part::Cash ? Part::Card : Part::Cash) : Part::Folio);
        }
    } catch (const SqlError &e) {
        ShowError(e.message());
        pay.Cancel();
        *result = QStringLiteral("amount refused");
        return 2;
    }
    switch (pay.Pay()) {
    case TRoomChargePayment::PayResult::Paid:
        *result = QStringLiteral("paid");
        return 1;
    case TRoomChargePayment::PayResult::ClosedElsewhere:
        *result = QStringLiteral("closed elsewhere");
        return 2;
    case TRoomChargePayment::PayResult::Refused:
        break;
    }
    pay.Cancel();
    *result = QStringLiteral("refused");
    return 2;
}

QString Walker::pay()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    QString window = QStringLiteral("no window");
    PaymentButtonHooks hooks;
    hooks.RefreshTableMap = [this] { m_st.session().RefreshTableMap(); };
    hooks.ShowPaymentWindow = [&](PaymentWindowKind kind) {
        if (kind == PaymentWindowKind::Restaurant)
            return restaurantWindow(&window);
        if (kind == PaymentWindowKind::RoomCharge)
            return roomWindow(&window);
        return 2;
    };
    switch (PaymentButtonClick(m_st.fdm(), hooks)) {
    case PaymentButtonOutcome::NoBill:
        return QStringLiteral("no bill");
    case PaymentButtonOutcome::EmptyBillDeleted:
        return QStringLiteral("empty bill deleted");
    case PaymentButtonOutcome::NotPrinted:
        return QStringLiteral("not printed");
    case PaymentButtonOutcome::WindowMissing:
        return QStringLiteral("window missing");
    case PaymentButtonOutcome::Cancelled:
        return QStringLiteral("cancelled: ") + window;
    case PaymentButtonOutcome::Paid:
        break;
    }
    return QStringLiteral("paid: ") + window;
}

QString Walker::moveLines()
{
    const QString from = table();
    if (!openExisting(from))
        return QStringLiteral("no bill");
    TDDSet &l = *m_st.fdm().tAdsSatir;
    if (!l.Active() || l.IsEmpty())
        return QStringLiteral("no line");
    lineops::MoveRequest r;
    const int first = int(m_random.bounded(l.RecordCount()));
    const int count = 1 + int(m_random.bounded(2));
    for (int i = 0; i < count && first + i < l.RecordCount(); ++i)
        r.lineKeys << l.Value(first + i, l.FindField(QStringLiteral("COUNTER"))).toInt();
    r.currentKey = r.lineKeys.first();
    r.department = road::kDepartment;
    r.table = otherTable(from);
    r.all = chance(50);
    r.quantityText = QStringLiteral("1");
    QStringList keys;
    for (int k : std::as_const(r.lineKeys))
        keys << QString::number(k);
    m_args << QStringLiteral("lines=") + keys.join(QLatin1Char(',')) << QStringLiteral("to=") + r.table
           << (r.all ? QStringLiteral("all") : QStringLiteral("1"));
    switch (lineops::MoveLines(m_st.fdm(), r)) {
    case lineops::MoveOutcome::Moved:
        return QStringLiteral("moved");
    case lineops::MoveOutcome::Refused:
        return QStringLiteral("refused");
    case lineops::MoveOutcome::Declined:
        return QStringLiteral("declined");
    case lineops::MoveOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

QString Walker::moveBill()
{
    const QString from = table();
    if (!openExisting(from))
        return QStringLiteral("no bill");
    const QString to = otherTable(from);
    m_args << QStringLiteral("to=") + to;
    return lineops::MoveBill(m_st.fdm(), road::kDepartment, to) ? QStringLiteral("moved") : QStringLiteral("refused");
}

QString Walker::merge()
{
    const QString from = table(), to = otherTable(from);
    m_args << QStringLiteral("to=") + to;
    if (!openExisting(from))
        return QStringLiteral("no bill");
    const int source = m_st.billKey(), destination = OpenBillOf(to);
    if (destination == 0)
        return QStringLiteral("no bill at the destination");
    m_args << QStringLiteral("bills=%1>%2").arg(source).arg(destination);
    switch (lineops::MergeBills(m_st.fdm(), source, destination)) {
    case lineops::MergeOutcome::Merged:
        return QStringLiteral("merged");
    case lineops::MergeOutcome::Refused:
        return QStringLiteral("refused");
    case lineops::MergeOutcome::Declined:
        return QStringLiteral("declined");
    case lineops::MergeOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

QString Walker::split()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    if (!pickLine())
        return QStringLiteral("no line");
    return m_st.entry().SplitLine() ? QStringLiteral("split") : QStringLiteral("refused");
}

QString Walker::cancel()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    switch (tableops::CancelBill(m_st.fdm())) {
    case tableops::CancelOutcome::Deleted:
        return QStringLiteral("deleted");
    case tableops::CancelOutcome::Kept:
        return QStringLiteral("kept");
    case tableops::CancelOutcome::Declined:
        return QStringLiteral("declined");
    case tableops::CancelOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// The handheld timer of the main window. Now and then a handheld terminal
// asks for an open bill to be printed first (its own write, DIRTY 0).
QString Walker::tick()
{
    if (chance(60)) {
        const QList<int> open = IdsOf(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE MASANO NOT LIKE 'Z%' ORDER BY FISCOUNTER"));
        if (!open.isEmpty()) {
            const int key = open.at(int(m_random.bounded(int(open.size()))));
            m_args << QStringLiteral("asks=%1").arg(key);
            QString err;
            if (!FSDM->DB->Execute(QStringLiteral("UPDATE ADISYON SET DIRTY=0 WHERE FISCOUNTER=%1 AND MASANO NOT LIKE 'Z%'").arg(key), &err))
                return QStringLiteral("handheld write failed: ") + err;
        }
    }
    HandheldOrders run(FSDM->DB);
    run.Run(0);
    return run.Failures.isEmpty() ? QStringLiteral("ran") : QStringLiteral("failures: ") + Short(run.Failures.join(QLatin1Char('|')));
}

QString Walker::load()
{
    const int id = someCard();
    const double value = amount(30);
    m_args << QStringLiteral("card=%1").arg(id) << QStringLiteral("amount=") + QString::number(value, 'f', 2);
    if (id == 0)
        return QStringLiteral("no card");
    CardWindow w;
    if (!w.card.Open())
        return QStringLiteral("cards not read");
    if (!w.card.Locate(QStringLiteral("MUSTERIID"), id))
        return QStringLiteral("card gone");
    try {
        if (!w.card.Edit())
            return QStringLiteral("not in edit");
        w.card.SetValue(QStringLiteral("ODEME"), value);
        if (!w.card.Post())
            return QStringLiteral("not saved");
    } catch (const SqlError &e) {
        w.card.Cancel();
        ShowError(e.message());
        return QStringLiteral("refused");
    }
    return QStringLiteral("loaded");
}

QString Walker::refund()
{
    const int id = activeCard();
    m_args << QStringLiteral("card=%1").arg(id);
    if (id == 0)
        return QStringLiteral("no card");
    return cards::ReturnCard(id) ? QStringLiteral("returned") : QStringLiteral("not returned");
}

QString Walker::issue()
{
    const QString code = QStringLiteral("K%1-%2").arg(m_worker).arg(m_step);
    const double load = amount(40), limit = chance(50) ? 0 : 50;
    m_args << code << QStringLiteral("load=") + QString::number(load, 'f', 2) << QStringLiteral("limit=") + QString::number(limit);
    CardWindow w;
    QString error;
    const int id = w.issue(code, QStringLiteral("N%1-%2").arg(m_worker).arg(m_step), load, limit, &error);
    if (!error.isEmpty())
        ShowError(error);
    if (id)
        m_args << QStringLiteral("id=%1").arg(id);
    return id ? QStringLiteral("issued") : QStringLiteral("refused");
}

// The room button of the main window: the account checked and written into the bill.
QString Walker::roomCharge()
{
    if (!openExisting(table()))
        return QStringLiteral("no bill");
    static const QStringList rooms = {QStringLiteral("101"), QStringLiteral("106"), QStringLiteral("999")};
    const QString room = rooms.at(int(m_random.bounded(int(rooms.size()))));
    m_args << QStringLiteral("room=") + room;
    TRoomCharge oda(m_st.fdm());
    if (!oda.Start())
        return QStringLiteral("not started");
    return oda.Charge(room, QString()) ? QStringLiteral("charged") : QStringLiteral("refused");
}

}  // namespace

class TstFrontRandom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void randomDay_data();
    void randomDay();
};

void TstFrontRandom::randomDay_data()
{
    QTest::addColumn<bool>("hotel");
    const QString modes = qEnvironmentVariable("ZIVO_RANDOM_MODES");
    if (modes.isEmpty() || modes.contains(QLatin1String("restaurant")))
        QTest::newRow("restaurant") << false;
    if (modes.isEmpty() || modes.contains(QLatin1String("hotel")))
        QTest::newRow("hotel") << true;
}

void TstFrontRandom::randomDay()
{
    QFETCH(bool, hotel);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString error;
    QVERIFY2(SeedRestaurant(hotel, &error), qPrintable(error));
    const int workers = Workers();
    const QString replay = QStringLiteral("ZIVO_RANDOM_SEED=%1 ZIVO_RANDOM_STEPS=%2 ZIVO_RANDOM_WORKERS=%3 ZIVO_RANDOM_MODES=%4 "
                                          "ZIVO_TEST_ENGINE=%5")
                               .arg(BaseSeed())
                               .arg(Steps())
                               .arg(workers)
                               .arg(hotel ? QStringLiteral("hotel") : QStringLiteral("restaurant"), testenv::EngineName()) +
                         (qEnvironmentVariableIsEmpty("ZIVO_RANDOM_SKIP") ? QString()
                                                                          : QStringLiteral(" ZIVO_RANDOM_SKIP=") + qEnvironmentVariable("ZIVO_RANDOM_SKIP"));
    qInfo("%s", qPrintable(replay));
    qputenv("ZIVO_RANDOM_MODE", hotel ? "hotel" : "restaurant");
    qputenv("ZIVO_RANDOM_T0", QByteArray::number(MonotonicMs()));
    QList<QByteArray> outputs;
    const bool ran = testenv::RunChildren(ws, QStringLiteral("random"), workers, &outputs, &error, qMax(600000, Steps() * 2000));
    qunsetenv("ZIVO_RANDOM_MODE");
    qunsetenv("ZIVO_RANDOM_T0");

    // What the workstations did, counted by operation and outcome.
    QMap<QString, int> outcomes;
    QStringList failures;
    static const QRegularExpression step(QStringLiteral("^w\\d+ #\\d+ (\\S+) .*-> ([^\\[(]*)"));
    for (const QByteArray &o : std::as_const(outputs))
        for (const QString &line : QString::fromUtf8(o).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = step.match(line);
            if (m.hasMatch())
                ++outcomes[m.captured(1) + QLatin1Char(' ') + m.captured(2).section(QLatin1Char(':'), 0, 0).trimmed()];
            if (line.startsWith(QLatin1String("VIOLATION")))
                failures << line;
        }
    QStringList summary;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        summary << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    qInfo("%s", qPrintable(summary.join(QStringLiteral(", "))));
    if (qEnvironmentVariableIntValue("ZIVO_RANDOM_LOG") == 1)
        for (const QByteArray &o : std::as_const(outputs))
            qInfo("%s", o.constData());

    auto logs = [&outputs] {
        QString all;
        for (int w = 0; w < outputs.size(); ++w)
            all += QStringLiteral("---- workstation %1\n").arg(w) + QString::fromUtf8(outputs.at(w));
        return all;
    };
    if (!ran || !failures.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1\n%2\nreplay: %3\n%4").arg(failures.join(QLatin1Char('\n')), error, replay, logs())));
    const QStringList after = moneychecks::Violations(*FSDM->DB);
    QVERIFY2(after.isEmpty(), qPrintable(QStringLiteral("after the workstations: %1\nreplay: %2\n%3")
                                             .arg(after.join(QStringLiteral("; ")), replay, logs())));
}

static int RunRandomChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    const int worker = testenv::ChildWorker();
    road::Station st;
    if (!st.Start(road::WaiterOf(worker))) {
        fprintf(stdout, "w%d: the workstation did not start: %s\n", worker,
                qPrintable(station.prompter()->messages().join(QLatin1Char('|'))));
        return 3;
    }
    Walker walker(station, st, BaseSeed() + quint32(worker), worker);
    return walker.run(Steps());
}

ZIVO_TEST_MAIN_WITH_CHILD(TstFrontRandom, "random", RunRandomChild)

#include "tst_frontrandom.moc"

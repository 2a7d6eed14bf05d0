// Several workstations on the road of the bill at the same time: each runs its
// own tables through opening, order entry by product button, barcode and line
// button, orders to the kitchen and bar printers, the printed bill with its
// receipt number and the payment in cash, by card and on a customer's
// account; then one Z report archives the day. Nothing is lost, doubled or
// numbered twice, and stock, archive and postings agree with what the
// workstations did.
#include "tests/common/RoadDriver.h"
#include "tests/common/PosTestFixture.h"

#include "pos/Money.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "reports/ZReport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Each worker is one child process with its own waiter and its own tables; with five tables each,
// eight workers give forty seeded tables, so no two workstations ever share a table.
constexpr int kWorkers = 8;
constexpr int kTablesPerWorker = 5;

// Bills per workstation: the same day on both engines (the file engine lets
// one writer in at a time and still runs it in seconds).
constexpr int kBillsPerWorker = 50;

// Both the parent, when seeding, and each child, when opening tables, build names here, so they
// must agree: worker 3 with the zero-based n = 0 gives "W3-1".
QString TableOf(int worker, int n)
{
    return QStringLiteral("W%1-%2").arg(worker).arg(n + 1);
}

using road::Rows;

}  // namespace

class TstRoadMulti : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs the children first, then checks every table the workstations touched against the lines
    // they printed; checks are in the order the day happens (before Z, the Z report, after Z).
    void workstationsAtOnce();
};

void TstRoadMulti::workstationsAtOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QStringList tables;
    for (int w = 0; w < kWorkers; ++w)
        for (int t = 0; t < kTablesPerWorker; ++t)
            tables << TableOf(w, t);
    QString error;
    // Every table of every worker must exist before any child starts, since the children only open
    // them.
    QVERIFY2(road::Seed(tables, &error), qPrintable(error));
    const int bills = kBillsPerWorker;
    // RunWorker reads the bill count back from this variable; it is removed right after the run so
    // it does not outlive this test.
    qputenv("ZIVO_ROAD_BILLS", QByteArray::number(bills));

    QElapsedTimer timer;
    timer.start();
    QList<QByteArray> outputs;
    // Starts kWorkers children in "road" mode, one output per child in outputs, and waits at most
    // ten minutes for all of them.
    const bool ran = testenv::RunChildren(ws, QStringLiteral("road"), kWorkers, &outputs, &error, 600000);
    qunsetenv("ZIVO_ROAD_BILLS");
    QVERIFY2(ran, qPrintable(error));
    qInfo("%d workstations, %d bills each: %lld ms", kWorkers, bills, qint64(timer.elapsed()));

    // What the workstations did.
    QMap<int, road::BillReport> reports;
    QMap<QString, double> sold;
    // Each non-empty output line is one closed bill; a bill key seen twice means two workstations
    // were handed the same bill.
    for (const QByteArray &o : std::as_const(outputs))
        for (const QString &line : QString::fromUtf8(o).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            road::BillReport r;
            QVERIFY2(road::Parse(line, &r), qPrintable(line));
            QVERIFY2(!reports.contains(r.key), qPrintable(QStringLiteral("bill key %1 twice").arg(r.key)));
            reports.insert(r.key, r);
            for (auto it = r.quantities.cbegin(); it != r.quantities.cend(); ++it)
                sold[it.key()] += it.value();
        }
    // With eight workers of fifty bills each this is 400, so no bill went unreported.
    QCOMPARE(reports.size(), kWorkers * bills);
    int lineCount = 0;
    for (const road::BillReport &r : std::as_const(reports))
        lineCount += r.lines;
    qInfo("%d bills with %d lines", int(reports.size()), lineCount);

    // Before the Z report: every bill closed, paid and posted; tables dirty.
    QVERIFY2(road::CheckBills(false).isEmpty(), qPrintable(road::CheckBills(false).join(QLatin1Char('\n'))));
    // Every bill is still in ADISYON, and each table number there begins with Z, the same prefix
    // the archive check further down expects.
    QCOMPARE(Count(QStringLiteral("ADISYON")), kWorkers * bills);
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO NOT LIKE 'Z%'")), 0);
    QSet<QString> used;
    for (const road::BillReport &r : std::as_const(reports))
        used.insert(r.table);
    // A table that served a bill must be in state 3 and any other in state 0; with fifty bills
    // cycling over five tables, every seeded table was used.
    for (const auto &t : Rows(QStringLiteral("SELECT MASANO,STATU FROM MASALAR")))
        QVERIFY2(t.at(1).toInt() == (used.contains(t.at(0).toString()) ? 3 : 0),
                 qPrintable(QStringLiteral("table %1 in state %2").arg(t.at(0).toString()).arg(t.at(1).toInt())));
    QVERIFY2(road::CheckStock().isEmpty(), qPrintable(road::CheckStock().join(QLatin1Char('\n'))));

    // One Z report of every department.
    TZReport z(FSDM->DB);
    z.GeneralMode = true;
    z.DepartmentCode = road::kDepartment;
    z.DepartmentName = QStringLiteral("RESTORAN");
    z.IntegrationMode = QStringLiteral("1");
    z.UserCode = QStringLiteral("U1");
    // The prompter is cleared so that only the Z report's own messages remain, then given the
    // password answer and two yes answers in the order the report asks.
    ws.prompter()->clear();
    ws.prompter()->passwords.push_back(QStringLiteral("738"));
    ws.prompter()->yesNo = {true, true};
    const TZReport::Result zr = z.Run();
    QVERIFY2(zr.outcome == TZReport::Outcome::Committed, qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    // A committed Z report empties both the bill and bill-line tables.
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);

    // Every bill archived once, with unique keys, bill numbers and receipt numbers.
    QCOMPARE(Count(QStringLiteral("FISARSIV")), reports.size());
    // Counter, bill number and receipt number must each be distinct across archived bills; receipt
    // numbers of zero are left out of the count.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(DISTINCT FISCOUNTER) FROM FISARSIV")).toInt(), reports.size());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(DISTINCT ADISYONNO) FROM FISARSIV")).toInt(), reports.size());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(DISTINCT FISNO) FROM FISARSIV WHERE FISNO>0")).toInt(), reports.size());
    // No archived line may point at a bill that was not archived, and every archived line must
    // have a nonzero, non-null YAZ.
    QCOMPARE(Count(QStringLiteral("FSSTRARV"), QStringLiteral("FISCOUNTER NOT IN (SELECT FISCOUNTER FROM FISARSIV)")), 0);
    QCOMPARE(Count(QStringLiteral("FSSTRARV"), QStringLiteral("YAZ=0 OR YAZ IS NULL")), 0);
    // Keyed by FISCOUNTER, which the loop below matches to the workstation's bill key; the column
    // order of this SELECT fixes the indexes 1 to 8 used there.
    QHash<int, QVariantList> archived;
    for (const auto &r : Rows(QStringLiteral("SELECT FISCOUNTER,FISNO,ADISYONNO,MASANO,TOPLAM,ONAKIT,OKK,OACIK,OTICKET FROM FISARSIV")))
        archived.insert(r.at(0).toInt(), r);
    // Quantities are summed per product so that split and merged lines compare alike, while
    // lineCounts counts the rows themselves.
    QHash<int, QMap<QString, double>> archivedLines;
    QHash<int, int> lineCounts;
    for (const auto &r : Rows(QStringLiteral("SELECT FISCOUNTER,URUNKODU,ADET FROM FSSTRARV"))) {
        archivedLines[r.at(0).toInt()][r.at(1).toString()] += r.at(2).toDouble();
        ++lineCounts[r.at(0).toInt()];
    }
    QHash<int, QList<double>> customerRows;
    for (const auto &r : Rows(QStringLiteral("SELECT ACOUNTER,BORC FROM MUSTISL")))
        customerRows[r.at(0).toInt()] << r.at(1).toDouble();
    int onAccount = 0;
    for (const road::BillReport &r : std::as_const(reports)) {
        const QString what = QStringLiteral("bill %1 of table %2: ").arg(r.key).arg(r.table);
        QVERIFY2(archived.contains(r.key), qPrintable(what + QStringLiteral("not archived")));
        const QVariantList &a = archived.value(r.key);
        QCOMPARE(a.at(1).toInt(), r.fisNo);
        QCOMPARE(a.at(2).toString(), r.billNo);
        QCOMPARE(a.at(3).toString(), QStringLiteral("Z") + r.table);
        // Money is compared in whole cents, so a total like 250.5 read back as 250.4999 still
        // matches.
        QVERIFY2(money::Cents(a.at(4).toDouble()) == money::Cents(r.total),
                 qPrintable(what + QStringLiteral("total %1, the workstation sold %2").arg(a.at(4).toDouble()).arg(r.total)));
        QCOMPARE(money::Cents(a.at(5).toDouble()), money::Cents(r.cash));
        QCOMPARE(money::Cents(a.at(6).toDouble()), money::Cents(r.card));
        QCOMPARE(money::Cents(a.at(7).toDouble()), money::Cents(r.credit));
        // No bill is paid by ticket, so the ticket column must be zero for each one.
        QCOMPARE(money::Cents(a.at(8).toDouble()), qint64(0));
        // No line lost or doubled.
        QVERIFY2(lineCounts.value(r.key) == r.lines,
                 qPrintable(what + QStringLiteral("%1 lines archived, %2 entered").arg(lineCounts.value(r.key)).arg(r.lines)));
        const QMap<QString, double> lines = archivedLines.value(r.key);
        // Equal key lists mean no product was dropped or added, before the quantities are compared
        // one by one.
        QCOMPARE(lines.keys(), r.quantities.keys());
        for (auto it = r.quantities.cbegin(); it != r.quantities.cend(); ++it)
            QVERIFY2(qAbs(lines.value(it.key()) - it.value()) < 1e-9,
                     qPrintable(what + QStringLiteral("%1 x %2 archived, %3 entered").arg(it.key()).arg(lines.value(it.key())).arg(it.value())));
        // The open-account part on the customer's account, once.
        if (money::Cents(r.credit) != 0) {
            ++onAccount;
            QCOMPARE(customerRows.value(r.key).size(), 1);
            QCOMPARE(money::Cents(customerRows.value(r.key).first()), money::Cents(r.credit));
        } else {
            QVERIFY2(!customerRows.contains(r.key), qPrintable(what + QStringLiteral("customer row without open account")));
        }
    }
    // Bills with b % 4 == 1 put 10 on account, so each worker posts some; MUSTISL must hold
    // exactly those rows and no more.
    QVERIFY(onAccount > 0);
    QCOMPARE(Count(QStringLiteral("MUSTISL")), onAccount);

    // Stock: lowered by exactly what was sold, and posted on the slips once.
    QVERIFY2(road::CheckStock(sold).isEmpty(), qPrintable(road::CheckStock(sold).join(QLatin1Char('\n'))));
    // Stock slips summed per product must hold the same products as were sold, each to within
    // 1e-6.
    QMap<QString, double> slipped;
    for (const auto &r : Rows(QStringLiteral("SELECT KODU,SUM(ADET) FROM URUNISL GROUP BY KODU")))
        slipped.insert(r.at(0).toString(), r.at(1).toDouble());
    QCOMPARE(slipped.keys(), sold.keys());
    for (auto it = sold.cbegin(); it != sold.cend(); ++it)
        QVERIFY2(qAbs(slipped.value(it.key()) - it.value()) < 1e-6,
                 qPrintable(QStringLiteral("%1: %2 on stock slips, %3 sold").arg(it.key()).arg(slipped.value(it.key())).arg(it.value())));

    // Each workstation printed on its own printers.
    for (int w = 0; w < kWorkers; ++w)
        for (const QString &p : {QStringLiteral("ADISYON"), QStringLiteral("MUTFAK"), QStringLiteral("BAR")})
            QVERIFY2(QFileInfo(ws.path(QStringLiteral("WS%1-%2.prn").arg(w).arg(p))).size() > 0, qPrintable(p));
}

// ---- A workstation -----------------------------------------------------------------------

static int Fail(const QString &why, road::Station &station)
{
    // Prints the reason and everything the station told the user, then returns 4, which the parent
    // sees as a failed child.
    fprintf(stderr, "%s\nsaid: %s\n", qPrintable(why), qPrintable(station.TakeSaid().join(QStringLiteral(" | "))));
    return 4;
}

// Runs its bills on its own tables: lines by product button (with keypad
// quantities), by barcode and by "Artır"; a second order round on every third
// bill; half of the workstations merge the same products into one line. Prints
// one line per closed bill with what it entered and took.
static int RunWorker()
{
    // Line-buffered so each bill line reaches the parent whole even if the child stops early.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    const int worker = testenv::ChildWorker();
    const int bills = qEnvironmentVariableIntValue("ZIVO_ROAD_BILLS");
    // Workers 0, 2, 4 and 6 merge the same products into one line; the odd ones keep a line per
    // entry.
    const bool merge = worker % 2 == 0;
    road::Station st;
    if (!st.Start(road::WaiterOf(worker), merge ? 1 : 0))
        return Fail(QStringLiteral("start failed"), st);
    // A fixed seed per worker (1003 for worker 3) makes each run enter the same bills.
    QRandomGenerator gen(quint32(1000 + worker));
    const QList<road::Product> &products = road::Products();
    // An empty entry means no keypad quantity, so quantity 1 is drawn three times in five; "1,5"
    // is typed with a decimal comma and counts as 1.5.
    const QStringList quantities = {QString(), QString(), QString(), QStringLiteral("2"), QStringLiteral("1,5")};
    for (int b = 0; b < bills; ++b) {
        // Bills cycle over the worker's tables: bill 7 uses index 2, that is W<worker>-3.
        const QString table = TableOf(worker, b % kTablesPerWorker);
        if (!st.OpenTable(table))
            return Fail(QStringLiteral("table %1 did not open").arg(table), st);
        road::BillReport rep;
        rep.key = st.billKey();
        rep.table = table;
        int added = 0;
        QString last;   // the product of the current line
        // Bills 0, 3, 6 and so on get a second order round on the same bill.
        const int rounds = b % 3 == 0 ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            // Two to five entries per round, about three in ten of them by barcode.
            const int n = 2 + int(gen.bounded(4));
            for (int i = 0; i < n; ++i) {
                const road::Product &p = products.at(int(gen.bounded(qsizetype(products.size()))));
                const QString keys = quantities.at(int(gen.bounded(qsizetype(quantities.size()))));
                const double q = keys.isEmpty() ? 1.0 : keys == QLatin1String("2") ? 2.0 : 1.5;
                const bool scan = gen.bounded(10) < 3;
                // Added opens a new line and is counted; Merged joins an existing line; any other
                // result ends the worker.
                const OrderEntry::Result r = scan ? st.Scan(p.barcode, keys) : st.Press(p.code, keys);
                if (r == OrderEntry::Result::Added)
                    ++added;
                else if (r != OrderEntry::Result::Merged)
                    return Fail(QStringLiteral("%1 of %2 gave %3").arg(scan ? "scan" : "press", p.code).arg(int(r)), st);
                rep.quantities[p.code] += q;
            }
            // One round in four presses "Artır", which adds one to the product of the current
            // line; the station returns that product's code.
            if (gen.bounded(4) == 0) {
                QString code;
                if (!st.PlusOne(&code))
                    return Fail(QStringLiteral("plus one failed"), st);
                rep.quantities[code] += 1;
            }
            if (!st.SendOrders())
                return Fail(QStringLiteral("orders of %1 not sent").arg(table), st);
            // Between rounds the table is opened again and must show the same bill key, not a new
            // bill.
            if (round + 1 < rounds && !st.OpenTable(table))
                return Fail(QStringLiteral("table %1 did not open again").arg(table), st);
            if (st.billOpen() && st.billKey() != rep.key)
                return Fail(QStringLiteral("table %1 opened another bill").arg(table), st);
        }
        // With merging the sent lines become one line per product.
        rep.lines = merge ? int(rep.quantities.size()) : added;
        // The expected total is quantity times price per product, rounded to money.
        for (auto it = rep.quantities.cbegin(); it != rep.quantities.cend(); ++it)
            rep.total += it.value() * road::FindProduct(it.key())->price;
        rep.total = money::Round(rep.total);
        if (!st.PrintBill(table))
            return Fail(QStringLiteral("bill of %1 not printed").arg(table), st);
        road::Station::Payment pay;
        // Even bills pay 40% by card and the rest in cash, and bills with b % 4 == 1 also put 10
        // on the customer's account.
        pay.cardShare = b % 2 == 0 ? 0.4 : 0.0;
        if (b % 4 == 1) {
            pay.credit = 10;
            pay.customer = road::kCustomer;
        }
        road::Station::Paid paid;
        if (!st.Pay(table, pay, &paid))
            return Fail(QStringLiteral("bill of %1 not paid").arg(table), st);
        if (paid.key != rep.key)
            return Fail(QStringLiteral("paid bill %1, opened %2").arg(paid.key).arg(rep.key), st);
        rep.fisNo = paid.fisNo;
        rep.billNo = paid.billNo;
        rep.cash = paid.cash;
        rep.card = paid.card;
        rep.credit = paid.credit;
        // A total of 37.50 with a 0.4 share expects 15.00 by card; cash, card and credit must
        // together make the total.
        const double expectedCard = money::Round(rep.total * pay.cardShare);
        if (money::Cents(paid.card) != money::Cents(expectedCard) || money::Cents(paid.credit) != money::Cents(pay.credit) ||
            money::Cents(paid.cash + paid.card + paid.credit) != money::Cents(rep.total))
            return Fail(QStringLiteral("bill %1 paid %2 + %3 + %4 of %5").arg(paid.key).arg(paid.cash).arg(paid.card).arg(paid.credit).arg(rep.total),
                        st);
        // Any message shown to the user during a bill fails the worker, even if the bill was paid.
        const QStringList said = st.TakeSaid();
        if (!said.isEmpty()) {
            fprintf(stderr, "bill %d told the user: %s\n", rep.key, qPrintable(said.join(QStringLiteral(" | "))));
            return 4;
        }
        // One line per bill, in the form road::Parse reads back in the parent.
        fprintf(stdout, "%s\n", qPrintable(road::Format(rep)));
    }
    return 0;
}

// The child mode name "road" is the same one the parent passes to testenv::RunChildren.
ZIVO_TEST_MAIN_WITH_CHILD(TstRoadMulti, "road", RunWorker)

#include "tst_roadmulti.moc"

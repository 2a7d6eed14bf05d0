// The table map and the product buttons of a busy department.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database with 300 tables, 120 open bills and 500 products (the server's
// tables analysed after the seed). The map with 3,000 tables on the window is
// bench_tablemap.
//
// - TableMapBuild: the map built from nothing (the states query, 300 tiles
//   with icons, captions and places).
// - TableMapRefresh: the map refreshed after one bill changed (the states
//   query and the one changed tile).
// - PressProductNewLine/20, /2000: a product button on a bill of 20 and of
//   2,000 sent lines: the bill locked, the merge check, the new line with its
//   price, the bill's totals, the stock and the table's state in one
//   transaction, then the menu's row shown. Between rounds the new line is
//   deleted again (not timed).
// - PressProductMerge/20, /2000: the same onto an unsent line of the product.
// - PressProductNewLineBare, PressProductMergeBare: the same press as the
//   plainest statements a careful hand would write to store the same rows
//   (BarePress): in one transaction (BEGIN IMMEDIATE on SQLite), the bill's
//   state and total locked and read (FOR UPDATE on PostgreSQL), the
//   product's price and kind, the product's line that takes the press, the
//   line's INSERT or UPDATE, the stock (its new value returned for the menu),
//   one incremental UPDATE of the bill's sums and totals and, for a new line,
//   the table's state. Between rounds the change is put back (not timed).
// - PressPair/onto_line:0, :1: the program's press and the bare press round
//   after round on the bill of 20 lines, which side goes first changing from
//   round to round; each side's change is put back after it (not timed). The
//   counters give both medians (µs, wall and the thread's processor time),
//   their ratios and both means. Before the rounds the number of statements
//   of one press of each side is told on stderr; ZIVO_BENCH_STATEMENTS=1
//   lists every text.
//   PressProductNewLine and PressProductMerge give the press's median
//   (press_us) and mean as well: Google Benchmark's own time is the mean of
//   the rounds, which the few slow ones (a WAL checkpoint, the server, the
//   processor taken away on a loaded machine) move far above the median.
// - LoadMenuProducts: the 500 product buttons loaded.
#include "bench/BenchMain.h"
#include "pos/DepartmentSession.h"
#include "pos/OrderEntry.h"
#include "core/sql/SqlDialect.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

TFDM *g_fdm = nullptr;
DepartmentSession *g_session = nullptr;
OrderEntry *g_entry = nullptr;
const int kTables = 300, kBills = 120, kProducts = 500;

bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(err), qPrintable(sql));
    return false;
}

QString Product(int i)
{
    return QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString Table(int i)
{
    return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

bool SetUp()
{
    TRivuvezDB *db = FSDM->DB;
    if (!db->BeginTrans())
        return false;
    bool ok = Exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1)")) &&
              Exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    for (int g = 0; ok && g < 10; ++g)
        ok = Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G%1','GRUP %1')").arg(g));
    for (int i = 0; ok && i < kProducts; ++i)
        ok = Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,ADI4,ADI5) "
                                 "VALUES ('%1','URUN %1','G%2',%3,'TL','%4',1000,'0','1')")
                      .arg(Product(i))
                      .arg(i % 10)
                      .arg(5 + i % 40)
                      .arg(1 + i % 2));
    // 300 tables; the first 120 have an open bill.
    for (int t = 1; ok && t <= kTables; ++t)
        ok = Exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','%1',4,%2)")
                      .arg(Table(t))
                      .arg(t <= kBills ? (t % 7 == 0 ? 2 : t % 11 == 0 ? 6 : 1) : (t % 13 == 0 ? 4 : 0)));
    for (int t = 2; ok && t <= kBills; ++t)
        ok = Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,ADISYONNO,GARSONKODU,TUR,TOPLAM) "
                                 "VALUES (%1,'01','%2',%3,'%4','01','SATIS',0)")
                      .arg(100000 + t)
                      .arg(Table(t))
                      .arg(1 + t % 6)
                      .arg(t % 3 == 0 ? QString::number(t) : QString()));
    if (!ok || !db->CommitTrans()) {
        db->RollbackTrans();
        return false;
    }
    // The server's planner knows the tables' sizes, as on a live database.
    if (db->IsServer() && !Exec(QStringLiteral("ANALYZE URUN, ADISYON, ADSSATIR, MASALAR")))
        return false;
    TTillSession &till = g_fdm->Till();
    till.DepartmentCode = QStringLiteral("01");
    till.DepartmentName = QStringLiteral("RESTORAN");
    till.WaiterCode = till.SignedInWaiterCode = QStringLiteral("01");
    // Table 001: a bill of 20 sent lines, made as the buttons make them.
    g_session->SetupDepartment();
    g_session->tUGrup->Locate(QStringLiteral("ADI"), QStringLiteral(" HEPSI"));
    g_entry->LoadMenuProducts();
    if (g_fdm->tMenu->RecordCount() != kProducts)
        return false;
    if (!g_fdm->OpenOrCreateTableBill(Table(1)))
        return false;
    g_entry->MergeSameProducts = false;
    for (int i = 0; i < 20; ++i)
        if (g_entry->PressProduct(Product(i * 7)) != OrderEntry::Result::Added)
            return false;
    g_entry->MergeSameProducts = true;
    const QString key = QString::number(g_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
    if (!Exec(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE FISCOUNTER=") + key))
        return false;
    // Table 002: a bill of 2,000 sent lines, written straight (its sums are
    // not known: the first press adds the lines up once).
    const QString big = QString::number(100000 + 2);
    if (!db->BeginTrans())
        return false;
    for (int i = 0; ok && i < 2000; ++i)
        ok = Exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,HHOUR) "
                                 "VALUES (%1,'%2',%3,%4,%5,0,1,'01',%6,0,0)")
                      .arg(big)
                      .arg(Product(i * 7 % kProducts))
                      .arg(1 + i % 3)
                      .arg(5 + i * 7 % kProducts % 40)
                      .arg((1 + i % 3) * (5 + i * 7 % kProducts % 40))
                      .arg(i % 4));
    if (!ok || !db->CommitTrans()) {
        db->RollbackTrans();
        return false;
    }
    if (db->IsServer() && !Exec(QStringLiteral("ANALYZE URUN, ADISYON, ADSSATIR, MASALAR")))
        return false;
    return g_fdm->OpenTableBill(Table(2)) && g_fdm->tAdsSatir->RecordCount() == 2000 &&
           g_fdm->OpenTableBill(Table(1)) && g_fdm->tAdsSatir->RecordCount() == 20;
}

// The table of the bill of `lines` lines.
QString BillTable(int lines)
{
    return lines == 2000 ? Table(2) : Table(1);
}

// ---- Table map ------------------------------------------------------------------------------

void BM_TableMapBuild(benchmark::State &state)
{
    for (auto _ : state) {
        g_session->ClearTableMap();
        if (!g_session->RefreshTableMap() || g_session->Tiles().size() != kTables) {
            state.SkipWithError("map not built");
            return;
        }
    }
}

void BM_TableMapRefresh(benchmark::State &state)
{
    int changed = 0;
    const QMetaObject::Connection c = QObject::connect(g_session, &DepartmentSession::TilesChanged,
                                                       [&changed](const QList<int> &t) { changed += int(t.size()); });
    g_session->RefreshTableMap();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Another workstation changed the persons of one bill.
        Exec(QStringLiteral("UPDATE ADISYON SET KISI=%1 WHERE FISCOUNTER=%2").arg(7 + round / 50).arg(100000 + 2 + round % 50));
        state.ResumeTiming();
        if (!g_session->RefreshTableMap()) {
            state.SkipWithError("map not refreshed");
            return;
        }
    }
    QObject::disconnect(c);
    state.counters["changed tiles"] = benchmark::Counter(changed, benchmark::Counter::kAvgIterations);
}

// ---- Product buttons ----------------------------------------------------------------------------

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Mean(const std::vector<double> &v)
{
    double s = 0;
    for (const double x : v)
        s += x;
    return v.empty() ? 0 : s / double(v.size());
}

// Each press's wall time, for the counters press_us (median) and
// press_mean_us: the same figures as the pair's, where Google Benchmark's
// own time is the mean of the rounds.
class PressTimes
{
public:
    void Start() { m_clock.start(); }
    void Stop() { m_us.push_back(double(m_clock.nsecsElapsed()) / 1000.0); }
    void Tell(benchmark::State &state) const
    {
        state.counters["press_us"] = Median(m_us);
        state.counters["press_mean_us"] = Mean(m_us);
    }

private:
    QElapsedTimer m_clock;
    std::vector<double> m_us;
};

void BM_PressProductNewLine(benchmark::State &state)
{
    if (!g_fdm->OpenTableBill(BillTable(int(state.range(0))))) {
        state.SkipWithError("bill not opened");
        return;
    }
    TDDSet &l = *g_fdm->tAdsSatir;
    int round = 0;
    PressTimes times;
    for (auto _ : state) {
        ++round;
        // A product the bill does not hold yet.
        times.Start();
        const OrderEntry::Result r = g_entry->PressProduct(Product(300 + round % 100));
        times.Stop();
        if (r != OrderEntry::Result::Added) {
            state.SkipWithError("product not added");
            return;
        }
        // The deletion moves the stored sums back, as a workstation's would
        // (a deletion that left them unknown would make every press add up
        // the whole bill).
        state.PauseTiming();
        if (!l.Delete()) {
            state.SkipWithError("line not deleted");
            return;
        }
        state.ResumeTiming();
    }
    times.Tell(state);
}

void BM_PressProductMerge(benchmark::State &state)
{
    if (!g_fdm->OpenTableBill(BillTable(int(state.range(0))))) {
        state.SkipWithError("bill not opened");
        return;
    }
    g_entry->PressProduct(Product(499));
    PressTimes times;
    for (auto _ : state) {
        times.Start();
        const OrderEntry::Result r = g_entry->PressProduct(Product(499));
        times.Stop();
        if (r != OrderEntry::Result::Merged) {
            state.SkipWithError("product not merged");
            return;
        }
    }
    times.Tell(state);
}

using benchmain::Prepared;

// The same press as a careful hand would write it for these tables: the
// plainest statements that store the same rows, prepared once and run with
// bound values, in one transaction.
// - BEGIN IMMEDIATE on SQLite (the write lock from the start), BEGIN on
//   PostgreSQL;
// - the bill's state and total, locked (FOR UPDATE on PostgreSQL): a closed
//   bill refuses;
// - the product's price and kind;
// - the product's line that takes the press: unsent, unprinted, same price,
//   person and happy-hour mark, no note, no discount (FOR UPDATE on
//   PostgreSQL);
// - the line's INSERT (its key returned) or its quantity and amount raised;
// - the stock taken, its new value returned (the menu shows it);
// - the bill's sums and totals raised by the line's amount, in one UPDATE;
// - a new line: the table's state.
// What the press changed is put back between rounds (not timed).
class BarePress
{
public:
    explicit BarePress(benchmark::State &state)
        : m_server(FSDM->DB->IsServer()), m_db(FSDM->DB->Database()), m_state(state), m_plain(m_db)
    {
        const QString lock = m_server ? QStringLiteral(" FOR UPDATE") : QString();
        auto make = [&](const QString &sql) { return std::make_unique<Prepared>(m_db, sql, state); };
        m_bill = make(QStringLiteral("SELECT MASANO,TOPLAM FROM ADISYON WHERE FISCOUNTER=?") + lock);
        m_product = make(QStringLiteral("SELECT FIYAT,TURU FROM URUN WHERE KODU=?"));
        m_line = make(QStringLiteral("SELECT COUNTER,ADET FROM ADSSATIR WHERE FISCOUNTER=? AND URUNKODU=? AND ADET>0 "
                                     "AND COALESCE(YAZ,0)=0 AND COALESCE(SIP,0)=0 AND BIRIMFIYAT=? AND H=? "
                                     "AND COALESCE(HHOUR,0)=0 AND COALESCE(INDORAN,0)=0 AND COALESCE(ACIKLAMA,'')='' "
                                     "ORDER BY H,COUNTER LIMIT 1") +
                      lock);
        m_insert = make(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,GARSONKODU,H) "
                                       "VALUES (?,?,?,?,?,?,?) RETURNING COUNTER"));
        m_grow = make(QStringLiteral("UPDATE ADSSATIR SET ADET=?,TUTAR=? WHERE COUNTER=?"));
        m_stock = make(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=? RETURNING KALAN"));
        for (const bool food : {true, false})
            m_totals[food] = make(QStringLiteral("UPDATE ADISYON SET SATIRNET=SATIRNET+?,%1=%1+?,STOPLAM=STOPLAM+?,"
                                                 "TOPLAM=TOPLAM+?,%2=%2+? WHERE FISCOUNTER=?")
                                      .arg(food ? QStringLiteral("SATIRY") : QStringLiteral("SATIRI"),
                                           food ? QStringLiteral("YTOPLAM") : QStringLiteral("ITOPLAM")));
        m_table = make(QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE MASANO=? AND DEPART=?"));
        // Put back between rounds.
        m_remove = make(QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER=?"));
    }

    // One press. False on failure (a closed bill fails too).
    bool Press(int bill, const QString &table, const QString &code, double quantity)
    {
        m_sent.clear();
        if (!m_plain.exec(m_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")) || !run(*m_bill, {bill}))
            return fail();
        const QVariantList state = m_bill->Row(2);
        if (state.isEmpty() || state.at(0).toString().startsWith(QLatin1Char('Z')) || !run(*m_product, {code}))
            return fail();
        const QVariantList product = m_product->Row(2);
        if (product.isEmpty())
            return fail();
        const double price = product.at(0).toDouble();
        const bool food = product.at(1).toString() == QLatin1String("1");
        if (!run(*m_line, {bill, code, price, 0}))
            return fail();
        const QVariantList line = m_line->Row(2);
        const double amount = Cents(quantity * price);
        QVariant counter;
        if (line.isEmpty()) {
            if (!run(*m_insert, {bill, code, quantity, price, amount, QStringLiteral("01"), 0}))
                return fail();
            counter = m_insert->Row(1).value(0);
        } else {
            counter = line.at(0);
            const double now = line.at(1).toDouble() + quantity;
            if (!run(*m_grow, {now, Cents(now * price), counter}))
                return fail();
        }
        if (!run(*m_stock, {quantity, code}))
            return fail();
        m_stockShown = m_stock->Row(1).value(0);
        Prepared &totals = *m_totals[food];
        if (!run(totals, {amount, amount, amount, amount, amount, bill}) || totals.q.numRowsAffected() != 1)
            return fail();
        if (line.isEmpty() && !run(*m_table, {table, QStringLiteral("01")}))
            return fail();
        if (!m_plain.exec(QStringLiteral("COMMIT")))
            return fail();
        m_back = Back{bill, line.isEmpty(), counter, line.value(1), price, quantity, amount, food, code};
        return true;
    }

    // What the last press changed, put back: the line taken out or shrunk
    // again, the stock and the bill's sums and totals as they were.
    bool PutBack()
    {
        const Back &b = m_back;
        const double a = -b.amount;
        return (b.added ? m_remove->Run({b.counter}, m_state)
                        : m_grow->Run({b.had, Cents(b.had.toDouble() * b.price), b.counter}, m_state)) &&
               m_stock->RunDrained({-b.quantity, b.code}, m_state) && m_totals[b.food]->Run({a, a, a, a, a, b.bill}, m_state);
    }

    // The texts the last press sent, in their order (BEGIN and COMMIT aside).
    const QStringList &Sent() const { return m_sent; }

private:
    static double Cents(double v) { return std::round(v * 100) / 100; }

    bool run(Prepared &p, const QVariantList &values)
    {
        m_sent << p.q.lastQuery();
        return p.Run(values, m_state);
    }

    bool fail()
    {
        m_plain.exec(QStringLiteral("ROLLBACK"));
        m_state.SkipWithError("bare press failed");
        return false;
    }

    bool m_server;
    QSqlDatabase m_db;
    benchmark::State &m_state;
    QSqlQuery m_plain;
    struct Back {
        int bill = 0;
        bool added = false;
        QVariant counter, had;
        double price = 0, quantity = 0, amount = 0;
        bool food = false;
        QString code;
    } m_back;
    QVariant m_stockShown;
    QStringList m_sent;
    std::unique_ptr<Prepared> m_bill, m_product, m_line, m_insert, m_grow, m_stock, m_totals[2], m_table, m_remove;
};

void BM_PressProductNewLineBare(benchmark::State &state)
{
    if (!g_fdm->OpenTableBill(BillTable(20))) {
        state.SkipWithError("bill not opened");
        return;
    }
    const int bill = g_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    BarePress press(state);
    int round = 0;
    for (auto _ : state) {
        ++round;
        if (!press.Press(bill, BillTable(20), Product(300 + round % 100), 1))
            return;
        state.PauseTiming();
        const bool back = press.PutBack();
        state.ResumeTiming();
        if (!back)
            return;
    }
}

void BM_PressProductMergeBare(benchmark::State &state)
{
    if (!g_fdm->OpenTableBill(BillTable(20))) {
        state.SkipWithError("bill not opened");
        return;
    }
    // The unsent line the presses grow, made as a button makes it.
    g_entry->PressProduct(Product(499));
    const int bill = g_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    BarePress press(state);
    for (auto _ : state) {
        if (!press.Press(bill, BillTable(20), Product(499), 1))
            return;
        state.PauseTiming();
        const bool back = press.PutBack();
        state.ResumeTiming();
        if (!back)
            return;
    }
}

// ---- The press beside its bare statements, round after round ---------------------------------

// The thread's processor time in ns: on a loaded machine the time the
// process itself worked, beside the wall-clock time that includes waiting
// for the processor (and, on the server engine, for the server).
qint64 CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The statements of one press as the program sends them: its own texts,
// rewritten for the engine as they are run (BEGIN and COMMIT aside).
QStringList ProgramStatements(const QString &code, OrderEntry::Result *result)
{
    QStringList sent;
    const SqlEngine engine = FSDM->DB->Engine();
    auto previous = FSDM->DB->WillExecute;
    FSDM->DB->WillExecute = [&](TRivuvezDB &db, const QString &s) {
        if (previous)
            previous(db, s);
        sent << dialect::Rewrite(s, engine).simplified();
    };
    *result = g_entry->PressProduct(code);
    FSDM->DB->WillExecute = previous;
    return sent;
}

// Told on stderr once for each kind of press, before its rounds: how many
// statements the program and the bare side send (BEGIN and COMMIT aside),
// and with ZIVO_BENCH_STATEMENTS=1 every text of both.
void TellStatements(bool merge, const QStringList &program, const QStringList &bare)
{
    static bool told[2] = {false, false};
    if (std::exchange(told[merge], true))
        return;
    fprintf(stderr, "press, %s: the program sends %d statements, the bare side %d (BEGIN and COMMIT aside)\n",
            merge ? "onto a line" : "new line", int(program.size()), int(bare.size()));
    if (qEnvironmentVariableIntValue("ZIVO_BENCH_STATEMENTS") == 1) {
        for (const QString &t : program)
            fprintf(stderr, "  program: %s\n", qPrintable(t));
        for (const QString &t : bare)
            fprintf(stderr, "  bare:    %s\n", qPrintable(t.simplified()));
    }
}

// Each round on the bill of 20 lines: the program's press and the same press
// by the bare statements, which goes first changing from round to round; what
// each changed is put back after it (not timed), so both find the bill as it
// was. Arg 0: a new line of a product the bill does not hold; arg 1: onto the
// unsent line of a product. The counters give the medians of both sides (µs,
// wall and the thread's processor time), their ratios and the means (a few
// slow rounds, the server's or the machine's, move the mean and not the
// median).
void BM_PressPair(benchmark::State &state)
{
    const bool merge = state.range(0) == 1;
    if (!g_fdm->OpenTableBill(BillTable(20))) {
        state.SkipWithError("bill not opened");
        return;
    }
    TDDSet &l = *g_fdm->tAdsSatir;
    if (merge && g_entry->PressProduct(Product(499)) == OrderEntry::Result::Failed) {
        state.SkipWithError("line not made");
        return;
    }
    const int bill = g_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    BarePress bare(state);
    const OrderEntry::Result expected = merge ? OrderEntry::Result::Merged : OrderEntry::Result::Added;
    {
        // One press of each side, its statements told (not timed).
        const QString code = merge ? Product(499) : Product(399);
        OrderEntry::Result r = OrderEntry::Result::Failed;
        const QStringList sent = ProgramStatements(code, &r);
        if (r != expected || (!merge && !l.Delete()) || !bare.Press(bill, BillTable(20), code, 1) || !bare.PutBack()) {
            state.SkipWithError("first press failed");
            return;
        }
        TellStatements(merge, sent, bare.Sent());
    }
    std::vector<double> program, plain, programCpu, plainCpu;
    QElapsedTimer clock;
    int round = 0;
    // The program's press, timed, then put back. False on failure.
    const auto programSide = [&](const QString &code) {
        clock.start();
        const qint64 cpu = CpuNs();
        const OrderEntry::Result r = g_entry->PressProduct(code);
        program.push_back(double(clock.nsecsElapsed()) / 1000.0);
        programCpu.push_back(double(CpuNs() - cpu) / 1000.0);
        if (r != expected) {
            state.SkipWithError("product not pressed");
            return false;
        }
        // A press onto the line stays: the next round grows it further, on
        // both sides alike.
        if (!merge && !l.Delete()) {
            state.SkipWithError("line not deleted");
            return false;
        }
        return true;
    };
    const auto bareSide = [&](const QString &code) {
        clock.start();
        const qint64 cpu = CpuNs();
        if (!bare.Press(bill, BillTable(20), code, 1))
            return false;
        plain.push_back(double(clock.nsecsElapsed()) / 1000.0);
        plainCpu.push_back(double(CpuNs() - cpu) / 1000.0);
        return bare.PutBack();
    };
    for (auto _ : state) {
        ++round;
        const QString code = merge ? Product(499) : Product(300 + round % 100);
        const bool ok = round % 2 ? programSide(code) && bareSide(code) : bareSide(code) && programSide(code);
        if (!ok)
            return;
    }
    const double p = Median(program), b = Median(plain);
    state.counters["program_us"] = p;
    state.counters["bare_us"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    const double pc = Median(programCpu), bc = Median(plainCpu);
    state.counters["program_cpu_us"] = pc;
    state.counters["bare_cpu_us"] = bc;
    state.counters["cpu_ratio"] = bc > 0 ? pc / bc : 0;
    state.counters["program_mean_us"] = Mean(program);
    state.counters["bare_mean_us"] = Mean(plain);
}

void BM_LoadMenuProducts(benchmark::State &state)
{
    for (auto _ : state) {
        g_entry->LoadMenuProducts();
        if (g_fdm->tMenu->RecordCount() != kProducts) {
            state.SkipWithError("menu not loaded");
            return;
        }
    }
}

}  // namespace

BENCHMARK(BM_TableMapBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableMapRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressProductNewLine)->Unit(benchmark::kMicrosecond)->Arg(20)->Arg(2000);
BENCHMARK(BM_PressProductMerge)->Unit(benchmark::kMicrosecond)->Arg(20)->Arg(2000);
BENCHMARK(BM_PressProductNewLineBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressProductMergeBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressPair)->Unit(benchmark::kMicrosecond)->ArgName("onto_line")->Arg(0)->Arg(1);
BENCHMARK(BM_LoadMenuProducts)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Main(argc, argv, [](testenv::Workspace &, const std::function<void()> &run) {
        TFDM fdm(FSDM->DB);
        DepartmentSession session(&fdm);
        OrderEntry entry(&fdm, &session);
        g_fdm = &fdm;
        g_session = &session;
        g_entry = &entry;
        if (!SetUp())
            return false;
        run();
        return true;
    });
}

// The table map of a large department: 3,000 tables, 1,200 of them with an
// open bill, on the main window as the program shows it.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database (the server's tables analysed after the seed, as a live database
// is), with the platform "offscreen" unless QT_QPA_PLATFORM names another.
//
// - TableMapData: the department session's map built from nothing (the states
//   query and the 3,000 tiles), no window attached.
// - TableMapDataPair: round after round, the map built from nothing as in
//   TableMapData, then the bare read of the same rows: the map's own
//   statement (rewritten for the engine as the program sends it), prepared
//   once, run with the department bound and every value of every row read
//   into plain rows (no tiles, captions, icons or places); on the server
//   each row put at its table's number as the statement gives it. The
//   counters give both medians (ms) and their ratio, and on the server
//   join_ms: the single join sorted on the server that the map sent before,
//   run the same way.
// - TableMapWindow: the same on the main window: the session's map built, the
//   window's icon list made anew from the tiles (items, icons, places), laid
//   out and painted.
// - TableMapWindowRefresh: one bill changed by another workstation: the states
//   query, the changed tile drawn again and painted (the list paints what
//   changed, as the event loop does; every round changes a bill).
#include "bench/BenchMain.h"
#include "pos/DepartmentSession.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFMainWidgets.h"
#include "core/session/TFSDM.h"
#include "core/sql/SqlDialect.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <ctime>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

const int kTables = 3000, kBills = 1200;
TFDM *g_fdm = nullptr;
TFMain *g_main = nullptr;

bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(err), qPrintable(sql));
    return false;
}

QString Table(int i)
{
    return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
}

bool Seed()
{
    TRivuvezDB *db = FSDM->DB;
    if (!db->BeginTrans())
        return false;
    bool ok = Exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1)")) &&
              Exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    for (int t = 1; ok && t <= kTables; ++t)
        ok = Exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','%1',4,%2)")
                      .arg(Table(t))
                      .arg(t <= kBills ? (t % 7 == 0 ? 2 : t % 11 == 0 ? 6 : 1) : (t % 13 == 0 ? 4 : 0)));
    for (int t = 1; ok && t <= kBills; ++t)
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
    QString err;
    if (!benchmain::AnalyseOwnTables(&err)) {
        fprintf(stderr, "analyse: %s\n", qPrintable(err));
        return false;
    }
    return true;
}

// Shows the main window signed in to department 01; true when it finished
// showing.
bool ShowMain()
{
    TerminalLoginHook = [](TFDM &, QWidget *) {
        TTillSession &till = g_fdm->Till();
        till.DepartmentCode = QStringLiteral("01");
        till.DepartmentName = QStringLiteral("RESTORAN");
        till.WaiterCode = till.SignedInWaiterCode = QStringLiteral("01");
        return true;
    };
    g_main->resize(1280, 800);
    g_main->show();
    QElapsedTimer t;
    t.start();
    while (!g_main->ShowFinished() && !g_main->Terminated() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return g_main->ShowFinished() && g_main->Session && g_main->RMasa;
}

// What the event loop does next: the list's pending layout, then the paint
// of what is to be drawn again (the whole list after it was made anew, the
// changed icon after a refresh), as the window's update request does it.
void Paint()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void BM_TableMapData(benchmark::State &state)
{
    DepartmentSession session(g_fdm);
    session.SetupDepartment();
    for (auto _ : state) {
        session.ClearTableMap();
        if (!session.RefreshTableMap() || session.Tiles().size() != kTables) {
            state.SkipWithError("map not built");
            return;
        }
    }
}

// The thread's processor time in ns: on a loaded machine the time the
// process itself worked, beside the wall-clock time that includes waiting
// for the processor (and, on the server engine, for the server).
qint64 CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A statement prepared on the benchmark's connection; false (and the
// benchmark skipped) when the engine refuses it.
bool Prepare(QSqlQuery &q, const QString &text, benchmark::State &state)
{
    q.setForwardOnly(true);
    if (q.prepare(dialect::Rewrite(text, FSDM->DB->Engine())))
        return true;
    state.SkipWithError(qPrintable(q.lastError().text()));
    return false;
}

struct BareRow {
    QString table, number;
    int seats = 0, status = 0, persons = 0;
};

// The bare side on the server: the program's statement (the tables numbered
// in their index's order, their bills joined unsorted), each row put at its
// table's number, a table's further bills only when of a lower key.
bool BareRankedRead(QSqlQuery &ranked, std::vector<BareRow> &rows, std::vector<qint64> &keys, benchmark::State &state)
{
    ranked.bindValue(0, QStringLiteral("01"));
    ranked.bindValue(1, QStringLiteral("01"));
    if (!ranked.exec()) {
        state.SkipWithError(qPrintable(ranked.lastError().text()));
        return false;
    }
    rows.assign(kTables, BareRow{});
    keys.assign(kTables, -1);
    while (ranked.next()) {
        const qint64 at = ranked.value(6).toLongLong() - 1;
        if (at < 0 || at >= kTables)
            continue;
        const qint64 key = ranked.value(5).toLongLong();
        if (keys[size_t(at)] >= 0 && key >= keys[size_t(at)])
            continue;
        keys[size_t(at)] = key;
        rows[size_t(at)] = BareRow{ranked.value(0).toString(), ranked.value(4).toString(), ranked.value(1).toInt(),
                                   ranked.value(2).toInt(), ranked.value(3).toInt()};
    }
    ranked.finish();
    return true;
}

// A join of the tables and their bills sorted by the table number, every
// value read into plain rows.
bool BareJoinRead(QSqlQuery &join, std::vector<BareRow> &rows, benchmark::State &state)
{
    join.bindValue(0, QStringLiteral("01"));
    join.bindValue(1, QStringLiteral("01"));
    if (!join.exec()) {
        state.SkipWithError(qPrintable(join.lastError().text()));
        return false;
    }
    while (join.next())
        rows.push_back(BareRow{join.value(0).toString(), join.value(4).toString(), join.value(1).toInt(),
                               join.value(2).toInt(), join.value(3).toInt()});
    join.finish();
    return true;
}

void BM_TableMapDataPair(benchmark::State &state)
{
    DepartmentSession session(g_fdm);
    session.SetupDepartment();
    // The map's statement as the program sends it (no stored places, the
    // bill's number column).
    QString text;
    auto previous = FSDM->DB->WillExecute;
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) {
        if (s.contains(QLatin1String("FROM MASALAR")) && s.contains(QLatin1String("ORDER BY")))
            text = s;
    };
    session.ClearTableMap();
    session.RefreshTableMap();
    FSDM->DB->WillExecute = previous;
    const bool server = FSDM->DB->IsServer();
    if (text.isEmpty()) {
        state.SkipWithError("map statement not seen");
        return;
    }
    // The bare side: the same statement prepared once, every value read into
    // plain rows. Beside it on the server, for comparison, the single join
    // sorted on the server that the map sent before (counter join_ms).
    QSqlDatabase db = FSDM->DB->Database();
    QSqlQuery bare(db), join(db);
    const QString joinText = QStringLiteral(
        "SELECT MASALAR.MASANO,MASALAR.KISIS,MASALAR.STATU,ADISYON.KISI,ADISYON.ADISYONNO,ADISYON.FISCOUNTER"
        " FROM MASALAR LEFT JOIN ADISYON ON ADISYON.MASANO=MASALAR.MASANO"
        " AND ADISYON.DEPKODU=? WHERE MASALAR.DEPART=? ORDER BY MASALAR.MASANO");
    if (!Prepare(bare, text, state) || (server && !Prepare(join, joinText, state)))
        return;
    std::vector<BareRow> rows;
    std::vector<qint64> keys;
    rows.reserve(kTables);
    std::vector<double> program, plain, programCpu, plainCpu, joined;
    qint64 cpu = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        cpu = CpuNs();
        session.ClearTableMap();
        const bool built = session.RefreshTableMap() && session.Tiles().size() == kTables;
        program.push_back(double(clock.nsecsElapsed()) / 1e6);
        programCpu.push_back(double(CpuNs() - cpu) / 1e6);
        if (!built) {
            state.SkipWithError("map not built");
            return;
        }
        clock.start();
        cpu = CpuNs();
        rows.clear();
        if (!(server ? BareRankedRead(bare, rows, keys, state) : BareJoinRead(bare, rows, state)))
            return;
        plain.push_back(double(clock.nsecsElapsed()) / 1e6);
        plainCpu.push_back(double(CpuNs() - cpu) / 1e6);
        if (rows.size() != size_t(kTables) || rows.back().table.isEmpty()) {
            state.SkipWithError("bare read short");
            return;
        }
        if (!server)
            continue;
        clock.start();
        rows.clear();
        if (!BareJoinRead(join, rows, state))
            return;
        joined.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const double p = Median(program), b = Median(plain);
    state.counters["program_ms"] = p;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? p / b : 0;
    const double pc = Median(programCpu), bc = Median(plainCpu);
    state.counters["program_cpu_ms"] = pc;
    state.counters["bare_cpu_ms"] = bc;
    state.counters["cpu_ratio"] = bc > 0 ? pc / bc : 0;
    if (server)
        state.counters["join_ms"] = Median(joined);
}

void BM_TableMapWindow(benchmark::State &state)
{
    DepartmentSession &session = *g_main->Session;
    for (auto _ : state) {
        session.ClearTableMap();
        if (!session.RefreshTableMap() || session.Tiles().size() != kTables) {
            state.SkipWithError("map not built");
            return;
        }
        Paint();
        if (g_main->RMasa->count() != kTables) {
            state.SkipWithError("icons not made");
            return;
        }
    }
}

void BM_TableMapWindowRefresh(benchmark::State &state)
{
    DepartmentSession &session = *g_main->Session;
    session.RefreshTableMap();
    Paint();
    // Counted over all runs of the benchmark: every round changes a bill
    // (each of 50 bills gets one person more at each of its turns).
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Another workstation changed the persons of one bill.
        Exec(QStringLiteral("UPDATE ADISYON SET KISI=%1 WHERE FISCOUNTER=%2").arg(7 + round / 50).arg(100000 + 1 + round % 50));
        state.ResumeTiming();
        if (!session.RefreshTableMap()) {
            state.SkipWithError("map not refreshed");
            return;
        }
        Paint();
    }
}

}  // namespace

BENCHMARK(BM_TableMapData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableMapDataPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableMapWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableMapWindowRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testenv::Workspace ws;
    if (!ws.ok()) {
        fprintf(stderr, "workspace: %s\n", qPrintable(ws.error()));
        return 1;
    }
    if (!ws.start() || !FSDM->DB->Database().isOpen() || !Seed()) {
        fprintf(stderr, "start-up failed\n");
        return 1;
    }
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 9;
    TFDM fdm(FSDM->DB);
    g_fdm = &fdm;
    TFMain main;
    g_main = &main;
    if (!ShowMain()) {
        fprintf(stderr, "main window not shown\n");
        return 1;
    }
    fprintf(stderr, "engine: %s\n", qPrintable(testenv::EngineName()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    main.close();
    TerminalLoginHook = nullptr;
    return 0;
}

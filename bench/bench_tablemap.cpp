// The table map of a large department: 3,000 tables, 1,200 of them with an
// open bill, on the main window as the program shows it.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database (the server's tables analysed after the seed, as a live database
// is), with the platform "offscreen" unless QT_QPA_PLATFORM names another.
//
// - TableMapData: the department session's map built from nothing (the states
//   query and the 3,000 tiles), no window attached.
// - TableMapWindow: the same on the main window: the session's map built, the
//   window's icon list made anew from the tiles (items, icons, places), laid
//   out and painted.
// - TableMapWindowRefresh: one bill changed by another workstation: the states
//   query, the changed tile drawn again and painted (the list paints what
//   changed, as the event loop does; every round changes a bill).
#include "DepartmentSession.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFMainWidgets.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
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
    if (db->IsServer())
        Exec(QStringLiteral("ANALYZE"));
    return true;
}

// Shows the main window signed in to department 01; true when it finished
// showing.
bool ShowMain()
{
    TerminalLoginHook = [](QWidget *) {
        CurrentDepartmentCode = QStringLiteral("01");
        CurrentDepartmentName = QStringLiteral("RESTORAN");
        CurrentWaiterCode = SignedInWaiterCode = QStringLiteral("01");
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
    RightsActive = false;
    UserLevel = 9;
    TFDM fdm;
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

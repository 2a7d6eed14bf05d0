// Fifty tills pressing products on one database at once.
//
// Each till is a process of its own (this program started again as a child),
// with its own connection, bill module, department session and order entry,
// on its own table's bill, as fifty workstations of a busy evening are. From
// one moment on, every till presses a product every 100 ms for ten seconds
// (the tills' ticks spread over the 100 ms) and writes the wall time of each
// press (the bill locked, the line, the stock, the totals, the table, the
// menu's row) on its output; the parent gathers them and prints the median,
// the 99th percentile and the longest press.
//
// Three runs on the same seeded database:
// - one till alone (the press with nobody else on the server);
// - fifty tills, each pressing products of its own (ten each);
// - fifty tills pressing the same ten products (every press also updates
//   those products' stock rows: the rows all tills share).
// The difference between the last two is the cost of the shared rows.
//
// Meant for the server (ZIVO_TEST_ENGINE=pg): the file engine takes one
// writer at a time, so fifty tills there measure its lock, not the program.
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "pos/DepartmentSession.h"
#include "pos/OrderEntry.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "tests/common/TestEnv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kTills = 50, kProducts = 500, kTables = 300;
const int kPresses = 100, kTickMs = 100;

QString Product(int i)
{
    return QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString Table(int i)
{
    return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(err), qPrintable(sql));
    return false;
}

// The department, a waiter, 500 products with stock, 300 free tables.
bool Seed()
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
                                 "VALUES ('%1','URUN %1','G%2',%3,'TL','1',100000,'0','1')")
                      .arg(Product(i))
                      .arg(i % 10)
                      .arg(5 + i % 40));
    for (int t = 1; ok && t <= kTables; ++t)
        ok = Exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','%1',4,0)").arg(Table(t)));
    if (!ok || !db->CommitTrans()) {
        db->RollbackTrans();
        return false;
    }
    return !db->IsServer() || Exec(QStringLiteral("ANALYZE URUN, ADISYON, ADSSATIR, MASALAR"));
}

// One till: its bill on table (run * 50 + worker + 1 of the first 150 tables),
// then a press every tick from the start time the parent set. Prints one
// press's wall time in microseconds per line.
int RunTill()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 1;
    const int worker = testenv::ChildWorker();
    const int run = qEnvironmentVariableIntValue("ZIVO_BENCH_RUN");
    const bool shared = qEnvironmentVariableIntValue("ZIVO_BENCH_SHARED") == 1;
    const qint64 start = qEnvironmentVariable("ZIVO_BENCH_START").toLongLong();
    TFDM fdm(station.fsdm()->DB);
    fdm.Till().DepartmentCode = QStringLiteral("01");
    fdm.Till().DepartmentName = QStringLiteral("RESTORAN");
    fdm.Till().WaiterCode = fdm.Till().SignedInWaiterCode = QStringLiteral("01");
    DepartmentSession session(&fdm);
    OrderEntry entry(&fdm, &session);
    session.SetupDepartment();
    session.tUGrup->Locate(QStringLiteral("ADI"), QStringLiteral(" HEPSI"));
    entry.LoadMenuProducts();
    if (!fdm.OpenOrCreateTableBill(Table(run * kTills + worker + 1))) {
        fprintf(stderr, "till %d: no bill\n", worker);
        return 1;
    }
    const qint64 offset = qint64(worker) * kTickMs / kTills;
    if (QDateTime::currentMSecsSinceEpoch() > start + offset)
        fprintf(stderr, "till %d: ready after the start (%lld ms late)\n", worker,
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - start - offset));
    QElapsedTimer clock;
    for (int k = 0; k < kPresses; ++k) {
        const qint64 due = start + offset + qint64(k) * kTickMs;
        const qint64 wait = due - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        const QString code = shared ? Product(k % 10) : Product(worker * 10 + k % 10);
        clock.start();
        const OrderEntry::Result r = entry.PressProduct(code);
        const qint64 us = clock.nsecsElapsed() / 1000;
        if (r != OrderEntry::Result::Added && r != OrderEntry::Result::Merged) {
            fprintf(stderr, "till %d: press %d refused (%d)\n", worker, k, int(r));
            return 1;
        }
        printf("%lld\n", static_cast<long long>(us));
    }
    return 0;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Starts `tills` tills on their run's tables and gathers their presses (ms).
bool RunTills(const testenv::Workspace &ws, int run, int tills, bool shared, std::vector<double> *presses,
              std::vector<double> *warm)
{
    // Time for every till to start its connection and open its bill first.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 4000 + 100 * tills;
    qputenv("ZIVO_BENCH_START", QByteArray::number(start));
    qputenv("ZIVO_BENCH_RUN", QByteArray::number(run));
    qputenv("ZIVO_BENCH_SHARED", shared ? "1" : "0");
    QList<QByteArray> outputs;
    QString error;
    if (!testenv::RunChildren(ws, QStringLiteral("till"), tills, &outputs, &error, 120000)) {
        fprintf(stderr, "the tills failed: %s\n", qPrintable(error));
        return false;
    }
    // ZIVO_BENCH_DUMP names a file that gets every press: run, till, press, µs.
    FILE *dump = nullptr;
    if (const QByteArray path = qgetenv("ZIVO_BENCH_DUMP"); !path.isEmpty())
        dump = fopen(path.constData(), "a");
    for (int till = 0; till < outputs.size(); ++till) {
        int k = 0;
        for (const QByteArray &line : outputs.at(till).split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const double ms = line.trimmed().toDouble() / 1000.0;
            presses->push_back(ms);
            if (k > 0)
                warm->push_back(ms);
            if (dump)
                fprintf(dump, "%d %d %d %.0f\n", run, till, k, ms * 1000.0);
            ++k;
        }
    }
    if (dump)
        fclose(dump);
    return int(presses->size()) == tills * kPresses;
}

void Report(const char *what, const std::vector<double> &ms)
{
    printf("%-44s presses %5zu, median %6.2f ms, p99 %6.2f ms, longest %7.2f ms\n", what, ms.size(),
           Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("till"))
        return RunTill();
    testenv::Workspace ws;
    if (!ws.ok() || !ws.start() || !Seed()) {
        fprintf(stderr, "set-up failed: %s\n", qPrintable(ws.error()));
        return 1;
    }
    printf("engine %s; %d presses per till, one every %d ms\n", qPrintable(testenv::EngineName()), kPresses, kTickMs);
    std::vector<double> alone, own, shared, aloneWarm, ownWarm, sharedWarm;
    if (!RunTills(ws, 0, 1, false, &alone, &aloneWarm))
        return 1;
    Report("one till alone", alone);
    Report("  without each till's first press", aloneWarm);
    if (!RunTills(ws, 1, kTills, false, &own, &ownWarm))
        return 1;
    Report("fifty tills, products of their own:", own);
    Report("  without each till's first press", ownWarm);
    if (!RunTills(ws, 2, kTills, true, &shared, &sharedWarm))
        return 1;
    Report("fifty tills, the same ten products:", shared);
    Report("  without each till's first press", sharedWarm);
    return 0;
}

// The bill data module beside the bare statements its hot paths need.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database. Each pair reads: the operation through the bill data module, then
// the same statements sent straight through Qt SQL, prepared once before the
// rounds and run with bound values, in the same transaction.
//
// - AddLine/20, AddLine/2000: a product added to an open bill of 20 and of
//   2,000 lines (the merge check over the lines, pricing, the post of the
//   line, the totals moved by the line and the post of the bill). Bare (20
//   lines): the program's own statement texts: the product's SELECT, then in
//   one transaction the bill's row locked and read again (all its columns, as
//   the program takes it into its copy of the bill), the line's INSERT and the
//   bill's UPDATE of the totals that change.
// - ReopenBill: a table's bill of 50 lines opened again. Bare: the bill's
//   SELECT and the lines' SELECT, every value read.
// Between rounds of AddLine the added line is deleted again (not timed), so the
// bill keeps its size.
#include "bench/BenchMain.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

bool g_server = false;
TFDM *g_fdm = nullptr;
int g_bill20 = 0, g_bill50 = 0, g_bill2000 = 0;
const QStringList kProducts = {"P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08"};

QSqlDatabase Db()
{
    return FSDM->DB->Database();
}

bool Bare(QSqlQuery &q, const QString &sql, benchmark::State &state)
{
    if (!q.exec(sql)) {
        state.SkipWithError(qPrintable(q.lastError().text() + QStringLiteral(" / ") + sql));
        return false;
    }
    return true;
}

// Reads every value of every row, as a data set keeps them.
void Drain(QSqlQuery &q)
{
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(q.value(i));
}

bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(err), qPrintable(sql));
    return false;
}

bool AddLine(const QString &code, double quantity, int person, bool mergeCheck = true)
{
    TDDSet &l = *g_fdm->tAdsSatir;
    if (mergeCheck && g_fdm->FindUnsentLine(code) >= 0)
        return false;
    l.Append();
    l.SetValue(QStringLiteral("H"), person);
    l.SetValue(QStringLiteral("URUNKODU"), code);
    l.SetValue(QStringLiteral("ADET"), quantity);
    return l.Post();
}

// A bill on a table with n sent lines.
int MakeBill(const QString &table, int lines)
{
    if (!g_fdm->OpenOrCreateTableBill(table))
        return 0;
    for (int i = 0; i < lines; ++i)
        if (!AddLine(kProducts.at(i % kProducts.size()), 1 + i % 3, i % 4, false))
            return 0;
    const int key = g_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    Exec(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE FISCOUNTER=") + QString::number(key));
    return key;
}

bool SetUp()
{
    const QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"),
    };
    for (const QString &r : rows)
        if (!Exec(r))
            return false;
    for (int i = 0; i < kProducts.size(); ++i)
        if (!Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('%1','URUN %1','G%2',%3,'TL','%4')")
                      .arg(kProducts.at(i))
                      .arg(i % 3)
                      .arg(10 + i * 2.5)
                      .arg(1 + i % 2)))
            return false;
    TTillSession &till = g_fdm->Till();
    till.DepartmentCode = QStringLiteral("01");
    till.WaiterCode = till.SignedInWaiterCode = QStringLiteral("01");
    g_bill20 = MakeBill(QStringLiteral("B20"), 20);
    g_bill50 = MakeBill(QStringLiteral("B50"), 50);
    g_bill2000 = MakeBill(QStringLiteral("B2000"), 2000);
    // The server's planner knows the tables' sizes, as on a live database.
    QString err;
    if (!benchmain::AnalyseOwnTables(&err)) {
        fprintf(stderr, "analyse: %s\n", qPrintable(err));
        return false;
    }
    return g_bill20 > 0 && g_bill50 > 0 && g_bill2000 > 0;
}

// ---- Adding a line -----------------------------------------------------------------

void BM_AddLine(benchmark::State &state)
{
    const int lines = int(state.range(0));
    if (!g_fdm->OpenTableBill(QStringLiteral("B%1").arg(lines)) || g_fdm->tAdsSatir->RecordCount() != lines) {
        state.SkipWithError("bill not opened");
        return;
    }
    TDDSet &l = *g_fdm->tAdsSatir;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // The quantity alternates, so the totals change every round.
        if (!AddLine(kProducts.at(round % kProducts.size()), 1 + round % 2, 0)) {
            state.SkipWithError("line not added");
            return;
        }
        state.PauseTiming();
        l.Delete();
        state.ResumeTiming();
    }
}

using benchmain::Prepared;

// The same statements as the program's add of a line, with the same texts:
// the product's row (before the transaction, as pricing reads it when the
// code is set), then in one transaction the bill's whole row locked and read
// again (the program takes the stored row into its copy of the bill and its
// sums from it), the line's INSERT with the columns the program gives and
// reads back, and the bill's UPDATE of the totals that change, naming their
// original values.
void BM_AddLineBare(benchmark::State &state)
{
    QSqlDatabase db = Db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const int key = g_bill20;
    QStringList columns;
    {
        QSqlQuery c(db);
        if (!c.exec(QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER=0"))) {
            state.SkipWithError("columns not read");
            return;
        }
        for (int i = 0; i < c.record().count(); ++i)
            columns << c.record().fieldName(i).toUpper();
    }
    const int stoplam = int(columns.indexOf(QStringLiteral("STOPLAM"))), toplam = int(columns.indexOf(QStringLiteral("TOPLAM"))),
              net = int(columns.indexOf(QStringLiteral("SATIRNET")));
    Prepared product(db, QStringLiteral("SELECT KODU,DOVIZ,FIYAT,MALIYET,ADI,ADI2,ADI3,ADI4,ADI5,GRUP,TURU FROM URUN WHERE KODU=?"),
                     state);
    Prepared lock(db,
                  QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=?") +
                      (g_server ? QStringLiteral(" FOR UPDATE") : QString()),
                  state);
    Prepared insert(db,
                    QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,GARSONKODU,H,INDORAN,HHOUR,TUTAR) "
                                   "VALUES (?,?,?,?,?,?,?,?,?,?,?) RETURNING COUNTER,ACIKLAMA,BARKOD,INDID,GGRUP"),
                    state);
    // The totals a food (1) or a drink (2) line moves.
    auto update = [&](const QString &share, const QString &sum) {
        return std::make_unique<Prepared>(
            db,
            QStringLiteral("UPDATE ADISYON SET TOPLAM=?,%1=?,STOPLAM=?,SATIRNET=?,%2=? WHERE FISCOUNTER=? AND ABS(TOPLAM - ?) < 0.000001 "
                           "AND ABS(%1 - ?) < 0.000001 AND ABS(STOPLAM - ?) < 0.000001 AND ABS(SATIRNET - ?) < 0.000001 "
                           "AND ABS(%2 - ?) < 0.000001")
                .arg(share, sum),
            state);
    };
    const auto food = update(QStringLiteral("YTOPLAM"), QStringLiteral("SATIRY"));
    const auto drink = update(QStringLiteral("ITOPLAM"), QStringLiteral("SATIRI"));
    const int foodShare = int(columns.indexOf(QStringLiteral("YTOPLAM"))), foodSum = int(columns.indexOf(QStringLiteral("SATIRY")));
    const int drinkShare = int(columns.indexOf(QStringLiteral("ITOPLAM"))), drinkSum = int(columns.indexOf(QStringLiteral("SATIRI")));
    Prepared remove(db, QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER=?"), state);
    Prepared restore(db,
                     QStringLiteral("UPDATE ADISYON SET TOPLAM=?,YTOPLAM=?,ITOPLAM=?,STOPLAM=?,SATIRNET=?,SATIRY=?,SATIRI=? WHERE FISCOUNTER=?"),
                     state);
    int round = 0;
    for (auto _ : state) {
        ++round;
        const QString code = kProducts.at(round % kProducts.size());
        const int quantity = 1 + round % 2;
        if (!product.Run({code}, state))
            return;
        product.q.next();
        const double price = product.q.value(2).toDouble();
        const bool isFood = product.q.value(10).toString() == QLatin1String("1");
        product.q.finish();
        if (!Bare(q, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state) || !lock.Run({key}, state))
            return;
        lock.q.next();
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << lock.q.value(i);
        lock.q.finish();
        if (!insert.Run({key, code, quantity, price, 0, 0, QStringLiteral("01"), 0, 0, 0, quantity * price}, state))
            return;
        insert.q.next();
        const QVariant counter = insert.q.value(0);
        insert.q.finish();
        const int share = isFood ? foodShare : drinkShare, sum = isFood ? foodSum : drinkSum;
        const double amount = quantity * price;
        Prepared &u = isFood ? *food : *drink;
        const QVariantList old = {row.at(toplam), row.at(share), row.at(stoplam), row.at(net), row.at(sum)};
        if (!u.Run({old.at(0).toDouble() + amount, old.at(1).toDouble() + amount, old.at(2).toDouble() + amount,
                    old.at(3).toDouble() + amount, old.at(4).toDouble() + amount, key, old.at(0), old.at(1), old.at(2), old.at(3),
                    old.at(4)},
                   state) ||
            u.q.numRowsAffected() != 1 || !Bare(q, QStringLiteral("COMMIT"), state))
            return;
        state.PauseTiming();
        remove.Run({counter}, state);
        restore.Run({row.at(toplam), row.at(foodShare), row.at(drinkShare), row.at(stoplam), row.at(net), row.at(foodSum),
                     row.at(drinkSum), key},
                    state);
        state.ResumeTiming();
    }
}

void BM_AddLineBareNarrow(benchmark::State &state)
{
    QSqlDatabase db = Db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const int key = g_bill20;
    // The earlier pair, kept to compare with earlier figures: four of the
    // bill's columns read under the lock (the program needs its whole row),
    // the product, the line (only its key read back), the sums added up from
    // the lines (the program moves the stored ones) and five totals written
    // by the key alone (the program names their original values).
    Prepared lock(db,
                  QStringLiteral("SELECT MASANO,STOPLAM,TOPLAM,INDTOPLAM FROM ADISYON WHERE FISCOUNTER=?") +
                      (g_server ? QStringLiteral(" FOR UPDATE") : QString()),
                  state);
    Prepared product(db, QStringLiteral("SELECT KODU,DOVIZ,FIYAT,MALIYET,ADI,ADI2,ADI3,ADI4,ADI5,GRUP,TURU FROM URUN WHERE KODU=?"),
                     state);
    Prepared insert(db,
                    QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,GARSONKODU,H,INDORAN,HHOUR,TUTAR) "
                                   "VALUES (?,?,?,?,0,'01',0,0,0,?) RETURNING COUNTER"),
                    state);
    Prepared sums(db,
                  QStringLiteral(
                      "SELECT SUM(A.ADET*A.BIRIMFIYAT*(1-COALESCE(A.INDORAN,0))),SUM(A.ADET*A.BIRIMFIYAT*COALESCE(A.INDORAN,0)),"
                      "SUM(CASE WHEN U.TURU='1' THEN A.ADET*A.BIRIMFIYAT*(1-COALESCE(A.INDORAN,0)) ELSE 0 END),"
                      "SUM(CASE WHEN U.TURU='2' THEN A.ADET*A.BIRIMFIYAT*(1-COALESCE(A.INDORAN,0)) ELSE 0 END) "
                      "FROM ADSSATIR A LEFT JOIN URUN U ON U.KODU=A.URUNKODU WHERE A.FISCOUNTER=?"),
                  state);
    Prepared update(db,
                    QStringLiteral("UPDATE ADISYON SET STOPLAM=?,INDTOPLAM=0,TOPLAM=?,YTOPLAM=?,ITOPLAM=?,DTOPLAM=? WHERE FISCOUNTER=?"),
                    state);
    Prepared remove(db, QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER=?"), state);
    int round = 0;
    for (auto _ : state) {
        ++round;
        const QString code = kProducts.at(round % kProducts.size());
        const int quantity = 1 + round % 2;
        if (!Bare(q, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state) ||
            !lock.Run({key}, state))
            return;
        lock.q.next();
        lock.q.finish();
        if (!product.Run({code}, state))
            return;
        product.q.next();
        const double price = product.q.value(2).toDouble();
        product.q.finish();
        if (!insert.Run({key, code, quantity, price, quantity * price}, state))
            return;
        insert.q.next();
        const QVariant counter = insert.q.value(0);
        insert.q.finish();
        if (!sums.Run({key}, state))
            return;
        sums.q.next();
        const double s = sums.q.value(0).toDouble(), y = sums.q.value(2).toDouble(), i = sums.q.value(3).toDouble();
        sums.q.finish();
        if (!update.Run({s, s, y, i, s - y - i, key}, state) || !Bare(q, QStringLiteral("COMMIT"), state))
            return;
        state.PauseTiming();
        remove.Run({counter}, state);
        state.ResumeTiming();
    }
}

// ---- Reopening a bill ----------------------------------------------------------------

void BM_ReopenBill(benchmark::State &state)
{
    for (auto _ : state) {
        if (!g_fdm->OpenTableBill(QStringLiteral("B50")) || g_fdm->tAdsSatir->RecordCount() != 50) {
            state.SkipWithError("bill not opened");
            return;
        }
    }
}

void BM_ReopenBillBare(benchmark::State &state)
{
    QSqlDatabase db = Db();
    Prepared bill(db, QStringLiteral("SELECT * FROM ADISYON WHERE DEPKODU=? AND MASANO=?"), state);
    Prepared lines(db,
                   QStringLiteral("SELECT ADSSATIR.*,URUN.ADI AS URUNADI,URUN.ADI2 AS ADI2,URUN.ADI3 AS ADI3,URUN.ADI4 AS ADI4,"
                                  "URUN.ADI5 AS ADI5,URUN.GRUP AS GRUBU,URUN.TURU AS URUNTURU FROM ADSSATIR LEFT JOIN URUN "
                                  "ON URUN.KODU=ADSSATIR.URUNKODU WHERE ADSSATIR.FISCOUNTER=? ORDER BY H,COUNTER"),
                   state);
    for (auto _ : state) {
        if (!bill.Run({QStringLiteral("01"), QStringLiteral("B50")}, state))
            return;
        Drain(bill.q);
        if (!lines.Run({g_bill50}, state))
            return;
        Drain(lines.q);
    }
}

}  // namespace

BENCHMARK(BM_AddLine)->Unit(benchmark::kMicrosecond)->Arg(20)->Arg(2000);
BENCHMARK(BM_AddLineBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddLineBareNarrow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReopenBill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReopenBillBare)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return benchmain::Main(argc, argv, [](testenv::Workspace &, const std::function<void()> &run) {
        g_server = testenv::IsServer();
        TFDM fdm(FSDM->DB);
        g_fdm = &fdm;
        if (!SetUp())
            return false;
        run();
        return true;
    });
}

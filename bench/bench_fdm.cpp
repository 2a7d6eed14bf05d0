// The bill data module beside the bare statements its hot paths need.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database. Each pair reads: the operation through the bill data module, then
// the same statements sent straight through Qt SQL.
//
// - AddLine: a product added to an open bill of 20 lines (the merge check over
//   the lines, pricing, the post of the line, the totals and the post of the
//   bill). Bare: the product's SELECT, the line's INSERT, the sums' SELECT and
//   the bill's UPDATE.
// - ReopenBill: a table's bill of 50 lines opened again. Bare: the bill's
//   SELECT and the lines' SELECT, every value read.
// Between rounds of AddLine the added line is deleted again (not timed), so the
// bill stays at 20 lines.
#include "BenchMain.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

bool g_server = false;
TFDM *g_fdm = nullptr;
int g_bill20 = 0, g_bill50 = 0;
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
    CurrentDepartmentCode = QStringLiteral("01");
    CurrentWaiterCode = SignedInWaiterCode = QStringLiteral("01");
    g_bill20 = MakeBill(QStringLiteral("B20"), 20);
    g_bill50 = MakeBill(QStringLiteral("B50"), 50);
    return g_bill20 > 0 && g_bill50 > 0;
}

// ---- Adding a line -----------------------------------------------------------------

void BM_AddLine(benchmark::State &state)
{
    if (!g_fdm->OpenTableBill(QStringLiteral("B20"))) {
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
        SendingOrders = true;
        l.Delete();
        SendingOrders = false;
        state.ResumeTiming();
    }
}

void BM_AddLineBare(benchmark::State &state)
{
    QSqlDatabase db = Db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString key = QString::number(g_bill20);
    const QString sums = QStringLiteral(
        "SELECT SUM(A.ADET*A.BIRIMFIYAT*(1-COALESCE(A.INDORAN,0))),SUM(A.ADET*A.BIRIMFIYAT*COALESCE(A.INDORAN,0)),"
        "SUM(CASE WHEN U.TURU='1' THEN A.ADET*A.BIRIMFIYAT*(1-COALESCE(A.INDORAN,0)) ELSE 0 END),"
        "SUM(CASE WHEN U.TURU='2' THEN A.ADET*A.BIRIMFIYAT*(1-COALESCE(A.INDORAN,0)) ELSE 0 END) "
        "FROM ADSSATIR A LEFT JOIN URUN U ON U.KODU=A.URUNKODU WHERE A.FISCOUNTER=") + key;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const QString code = kProducts.at(round % kProducts.size());
        const int quantity = 1 + round % 2;
        if (!Bare(q, QStringLiteral("SELECT KODU,DOVIZ,FIYAT,MALIYET,ADI,ADI2,ADI3,ADI4,ADI5,GRUP,TURU FROM URUN WHERE KODU='") +
                         code + QLatin1Char('\''),
                  state))
            return;
        q.next();
        const double price = q.value(2).toDouble();
        if (!Bare(q, QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,GARSONKODU,H,INDORAN,HHOUR,TUTAR) "
                                    "VALUES (") + key + QStringLiteral(",'") + code + QStringLiteral("',") +
                         QString::number(quantity) + QLatin1Char(',') + QString::number(price) +
                         QStringLiteral(",0,'01',0,0,0,") + QString::number(quantity * price) +
                         QStringLiteral(") RETURNING COUNTER"),
                  state))
            return;
        q.next();
        const QString counter = q.value(0).toString();
        if (!Bare(q, sums, state))
            return;
        q.next();
        const double s = q.value(0).toDouble(), y = q.value(2).toDouble(), i = q.value(3).toDouble();
        if (!Bare(q, QStringLiteral("UPDATE ADISYON SET STOPLAM=") + QString::number(s) + QStringLiteral(",INDTOPLAM=0,TOPLAM=") +
                         QString::number(s) + QStringLiteral(",YTOPLAM=") + QString::number(y) + QStringLiteral(",ITOPLAM=") +
                         QString::number(i) + QStringLiteral(",DTOPLAM=") + QString::number(s - y - i) +
                         QStringLiteral(" WHERE FISCOUNTER=") + key,
                  state))
            return;
        state.PauseTiming();
        Bare(q, QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER=") + counter, state);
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
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString lines = QStringLiteral(
        "SELECT ADSSATIR.*,URUN.ADI AS URUNADI,URUN.ADI2 AS ADI2,URUN.ADI3 AS ADI3,URUN.ADI4 AS ADI4,URUN.ADI5 AS ADI5,"
        "URUN.GRUP AS GRUBU,URUN.TURU AS URUNTURU FROM ADSSATIR LEFT JOIN URUN ON URUN.KODU=ADSSATIR.URUNKODU "
        "WHERE ADSSATIR.FISCOUNTER=") + QString::number(g_bill50) + QStringLiteral(" ORDER BY H,COUNTER");
    for (auto _ : state) {
        if (!Bare(q, QStringLiteral("SELECT * FROM ADISYON WHERE DEPKODU='01' AND MASANO='B50'"), state))
            return;
        Drain(q);
        if (!Bare(q, lines, state))
            return;
        Drain(q);
    }
}

}  // namespace

BENCHMARK(BM_AddLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddLineBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReopenBill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReopenBillBare)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return benchmain::Main(argc, argv, [](testenv::Workspace &, const std::function<void()> &run) {
        g_server = testenv::IsServer();
        TFDM fdm;
        g_fdm = &fdm;
        if (!SetUp())
            return false;
        run();
        return true;
    });
}

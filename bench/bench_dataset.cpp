// The data set and the counters beside the bare statements they need.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database. Each pair reads: the operation through our classes, then the same
// statements sent straight through Qt SQL, prepared once before the rounds and
// run with bound values, in the same transactions.
#include "BenchMain.h"
#include "Counters.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

bool g_server = false;

// The twenty columns of the posted row (USERID is the engine's key).
const QStringList kColumns = {"USERID", "KODU",      "ADI",    "GOREVI",  "DEPT",     "YETKISI", "DIL",
                              "GRUBU",  "SKODU",     "YGRUBU", "ONBURO",  "STOK",     "SANTRAL", "POS",
                              "QAPLEN", "MUHASEBE",  "PERSONEL", "BVX",   "RAPORLAR", "SATINALMA"};

QSqlDatabase Db()
{
    return FSDM->DB->Database();
}

void Bare(QSqlDatabase &db, const QString &sql, benchmark::State &state)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        state.SkipWithError(qPrintable(q.lastError().text() + QStringLiteral(" / ") + sql));
        return;
    }
    while (q.next()) {
    }
}

using benchmain::Prepared;

QString Name(const QString &n)
{
    return QLatin1Char('"') + (g_server ? n.toLower() : n) + QLatin1Char('"');
}

// ---- Counter draw ----------------------------------------------------------------

void BM_CounterDraw(benchmark::State &state)
{
    NextCounter(QStringLiteral("BENCH"));
    for (auto _ : state)
        benchmark::DoNotOptimize(NextCounter(QStringLiteral("BENCH")));
}

void BM_CounterDrawBare(benchmark::State &state)
{
    QSqlDatabase db = Db();
    Prepared draw(db,
                  QStringLiteral("UPDATE SAYACLAR SET SIRANO = COALESCE(SIRANO,0) + 1 WHERE ") + Name("TABLENAME") +
                      QStringLiteral(" = ? RETURNING SIRANO - 1"),
                  state);
    Bare(db, QStringLiteral("INSERT INTO SAYACLAR (") + Name("TABLENAME") + QStringLiteral(",SIRANO) VALUES ('BENCHBARE',1) ON CONFLICT DO NOTHING"),
         state);
    for (auto _ : state) {
        if (!g_server)
            Bare(db, QStringLiteral("BEGIN IMMEDIATE"), state);
        draw.RunDrained({QStringLiteral("BENCHBARE")}, state);
        if (!g_server)
            Bare(db, QStringLiteral("COMMIT"), state);
    }
}

// ---- Post of a 20-column row ---------------------------------------------------------

int g_serial = 0;

QVariant ColumnValue(int c, int serial)
{
    if (c == 1)
        return QStringLiteral("K%1").arg(serial);  // KODU is unique
    if (c <= 4 || c == 6 || c == 7 || c == 8)
        return QStringLiteral("deger %1/%2").arg(c).arg(serial % 97);
    if (c == 9)
        return serial % 2;
    return (serial + c) % 30000;
}

QString Literal(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString)
        return SQLQuote(v.toString());
    return v.toString();
}

void PostInsert(benchmark::State &state, bool audit)
{
    FSDM->DB->eUserCode = audit ? QStringLiteral("BENCH") : QString();
    TDDSet ds;
    ds.eTableName = QStringLiteral("USER");
    ds.eColumns = kColumns.join(QLatin1Char(','));
    ds.eFilter = QStringLiteral("1=0");
    if (!ds.Open()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        const int serial = ++g_serial;
        ds.Append();
        for (int c = 1; c < kColumns.size(); ++c)
            ds.SetValue(c, ColumnValue(c, serial));
        ds.Post();
    }
    FSDM->DB->eUserCode.clear();
}

void PostInsertBare(benchmark::State &state, bool audit)
{
    QSqlDatabase db = Db();
    QStringList cols;
    for (int c = 1; c < kColumns.size(); ++c)
        cols << Name(kColumns.at(c));
    QStringList marks;
    for (int c = 1; c < kColumns.size(); ++c)
        marks << QStringLiteral("?");
    Prepared insert(db,
                    QStringLiteral("INSERT INTO ") + Name("USER") + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                    state);
    Prepared log(db,
                 QStringLiteral("INSERT INTO LOG (TARIH,SAAT,") + Name("USER") + QStringLiteral(",ISLEM,") + Name("TABLE") +
                     QStringLiteral(",KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
                 state);
    for (auto _ : state) {
        const int serial = ++g_serial;
        QVariantList values;
        QString listing;
        for (int c = 1; c < kColumns.size(); ++c) {
            const QVariant v = ColumnValue(c, serial);
            values << v;
            listing += kColumns.at(c).leftJustified(12) + QStringLiteral(": ") + v.toString() + QLatin1Char('\r');
        }
        if (audit)
            Bare(db, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state);
        insert.RunDrained(values, state);
        if (audit) {
            log.RunDrained({QStringLiteral("2025-01-02"), QStringLiteral("12:00:00"), QStringLiteral("BENCH"), QStringLiteral("EKLE"),
                     QStringLiteral("USER"), QStringLiteral("1"), QStringLiteral("BP : "), listing},
                    state);
            Bare(db, QStringLiteral("COMMIT"), state);
        }
    }
}

void PostUpdate(benchmark::State &state, bool audit)
{
    FSDM->DB->eUserCode = audit ? QStringLiteral("BENCH") : QString();
    const int serial0 = ++g_serial;
    TDDSet ds;
    ds.eTableName = QStringLiteral("USER");
    ds.eColumns = kColumns.join(QLatin1Char(','));
    ds.eFilter = QStringLiteral("1=0");
    ds.Open();
    ds.Append();
    for (int c = 1; c < kColumns.size(); ++c)
        ds.SetValue(c, ColumnValue(c, serial0));
    ds.Post();
    int round = 0;
    for (auto _ : state) {
        ++round;
        ds.Edit();
        // Every column but the key and KODU changes.
        for (int c = 2; c < kColumns.size(); ++c)
            ds.SetValue(c, ColumnValue(c, serial0 + round));
        ds.Post();
    }
    FSDM->DB->eUserCode.clear();
}

void PostUpdateBare(benchmark::State &state, bool audit)
{
    QSqlDatabase db = Db();
    const int serial0 = ++g_serial;
    QStringList cols, values;
    for (int c = 1; c < kColumns.size(); ++c) {
        cols << Name(kColumns.at(c));
        values << Literal(ColumnValue(c, serial0));
    }
    Bare(db, QStringLiteral("INSERT INTO ") + Name("USER") + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                 QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')'),
         state);
    QSqlQuery idq(db);
    idq.exec(QStringLiteral("SELECT MAX(USERID) FROM ") + Name("USER"));
    idq.next();
    const QString id = idq.value(0).toString();
    QStringList sets, where;
    where << Name("USERID") + QStringLiteral("=?");
    for (int c = 2; c < kColumns.size(); ++c) {
        sets << Name(kColumns.at(c)) + QStringLiteral("=?");
        where << Name(kColumns.at(c)) + QStringLiteral("=?");
    }
    Prepared update(db,
                    QStringLiteral("UPDATE ") + Name("USER") + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                        QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                    state);
    Prepared log(db,
                 QStringLiteral("INSERT INTO LOG (TARIH,SAAT,") + Name("USER") + QStringLiteral(",ISLEM,") + Name("TABLE") +
                     QStringLiteral(",KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
                 state);
    int round = 0;
    for (auto _ : state) {
        ++round;
        QVariantList values, olds{id.toInt()};
        QString summary = QStringLiteral("BP : "), listing;
        for (int c = 2; c < kColumns.size(); ++c) {
            const QVariant now = ColumnValue(c, serial0 + round), before = ColumnValue(c, serial0 + round - 1);
            values << now;
            olds << before;
            summary += kColumns.at(c) + QLatin1Char(':') + before.toString() + QStringLiteral("->") + now.toString() + QStringLiteral(" / ");
            listing += kColumns.at(c).leftJustified(12) + QStringLiteral(": ") + before.toString() + QStringLiteral("\t--> ") +
                       now.toString() + QLatin1Char('\r');
        }
        if (audit)
            Bare(db, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state);
        update.RunDrained(values + olds, state);
        if (audit) {
            log.RunDrained({QStringLiteral("2025-01-02"), QStringLiteral("12:00:00"), QStringLiteral("BENCH"), QStringLiteral("YENILE"),
                     QStringLiteral("USER"), id, summary.left(100), listing},
                    state);
            Bare(db, QStringLiteral("COMMIT"), state);
        }
    }
}

}  // namespace

BENCHMARK(BM_CounterDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CounterDrawBare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostInsert, audit_off, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostInsertBare, audit_off, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostInsert, audit_on, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostInsertBare, audit_on, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostUpdate, audit_off, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostUpdateBare, audit_off, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostUpdate, audit_on, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PostUpdateBare, audit_on, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return benchmain::Main(argc, argv, [](testenv::Workspace &, const std::function<void()> &run) {
        g_server = testenv::IsServer();
        run();
        return true;
    });
}

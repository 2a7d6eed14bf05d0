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
#include <ctime>
#include <utility>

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

// Today's date and the time now, as an audit row stores them (one reading of
// the clock).
std::pair<QString, QString> ClockTexts()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return {QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toString(Qt::ISODate),
            QTime(local.tm_hour, local.tm_min, qMin(local.tm_sec, 59)).toString(QStringLiteral("HH:mm:ss"))};
}

// Single quotes become blanks in an audit row.
QString WithoutQuotes(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    return text;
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
    // The program's statement: the engine's key is read back (the audit row
    // names the new record by it).
    Prepared insert(db,
                    QStringLiteral("INSERT INTO ") + Name("USER") + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(") RETURNING ") +
                        Name("USERID"),
                    state);
    Prepared log(db,
                 QStringLiteral("INSERT INTO LOG (TARIH,SAAT,") + Name("USER") + QStringLiteral(",ISLEM,") + Name("TABLE") +
                     QStringLiteral(",KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
                 state);
    for (auto _ : state) {
        const int serial = ++g_serial;
        QVariantList values;
        for (int c = 1; c < kColumns.size(); ++c)
            values << ColumnValue(c, serial);
        if (audit)
            Bare(db, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state);
        if (!insert.Run(values, state))
            break;
        const QVariantList key = insert.Row(1);
        if (audit) {
            // The listing names every column, the key read back first.
            const QString id = key.value(0).toString();
            QString listing = kColumns.at(0).leftJustified(12) + QStringLiteral(": ") + id + QLatin1Char('\r');
            for (int c = 1; c < kColumns.size(); ++c)
                listing += kColumns.at(c).leftJustified(12) + QStringLiteral(": ") + values.at(c - 1).toString() + QLatin1Char('\r');
            const auto [date, time] = ClockTexts();
            log.RunDrained({date, time, QStringLiteral("BENCH"), QStringLiteral("EKLE"), QStringLiteral("USER"), id,
                            QStringLiteral("BP : "), WithoutQuotes(listing)},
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
    // Finished: a read left open would hold the file engine's read lock over
    // the rounds' transactions, which no workstation does.
    idq.finish();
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
        for (int c = 2; c < kColumns.size(); ++c) {
            values << ColumnValue(c, serial0 + round);
            olds << ColumnValue(c, serial0 + round - 1);
        }
        // Without the audit row the program writes no summary nor listing.
        QString summary, listing;
        if (audit) {
            // The listing names every column, the unchanged key and KODU too.
            summary = QStringLiteral("BP : ");
            listing = kColumns.at(0).leftJustified(12) + QStringLiteral(": ") + id + QLatin1Char('\r') +
                      kColumns.at(1).leftJustified(12) + QStringLiteral(": ") + ColumnValue(1, serial0).toString() +
                      QLatin1Char('\r');
            for (int c = 2; c < kColumns.size(); ++c) {
                const QString now = values.at(c - 2).toString(), before = olds.at(c - 1).toString();
                summary += kColumns.at(c) + QLatin1Char(':') + before + QStringLiteral("->") + now + QStringLiteral(" / ");
                listing += kColumns.at(c).leftJustified(12) + QStringLiteral(": ") + before + QStringLiteral("\t--> ") + now +
                           QLatin1Char('\r');
            }
        }
        if (audit)
            Bare(db, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state);
        update.RunDrained(values + olds, state);
        if (audit) {
            const auto [date, time] = ClockTexts();
            log.RunDrained({date, time, QStringLiteral("BENCH"), QStringLiteral("YENILE"), QStringLiteral("USER"), id,
                            WithoutQuotes(summary).left(100), WithoutQuotes(listing)},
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

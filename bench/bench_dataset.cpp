// The data set and the counters beside the bare statements they need.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database. Each pair reads: the operation through our classes, then the same
// statements sent straight through Qt SQL, prepared once before the rounds and
// run with bound values, in the same transactions. The *Pair benchmarks run
// both sides interleaved, round after round (kPostsPerRound posts each), and
// give the ratio; their label names the bare side's statements.
#include "bench/BenchMain.h"
#include "core/session/Counters.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <utility>

namespace {

bool g_server = false;

// The posts go to the phone book (REHBER), a plain table: no rule audits its
// changes, so without an audit user the program writes the row alone, as the
// bare side does. (USER would not do: a rights table is audited always.)
const QString kTable = QStringLiteral("REHBER");
// The twenty columns of the posted row (COUNTER is the engine's key) and the
// width of each text column.
const QStringList kColumns = {"COUNTER", "ADISOYADI", "DYERI",  "BABAADI", "CINSIYETI", "YAZISMA", "FIRMA",
                              "ISADRES", "ISADRES2",  "ISADRES3", "ISPKODU", "VD",       "VDNO",    "EMAIL",
                              "ISTEL",   "ISTEL2",    "ISTEL3",  "ISFAXNO", "CEPTEL",    "EVADRES"};
const int kWidths[] = {0, 50, 15, 15, 1, 2, 100, 55, 40, 20, 7, 25, 15, 50, 20, 14, 14, 14, 14, 40};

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
        return QStringLiteral("Ad Soyad %1").arg(serial);  // the name, set once
    // A text of the column's width at most, another one for the next serial.
    const int width = kWidths[c];
    const QString number = QString::number((serial * 31 + c) % (width < 5 ? (width == 1 ? 10 : 100) : 100000));
    return width >= 20 ? QStringLiteral("deger %1/%2").arg(c).arg(number) : number;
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
    TDDSet ds(FSDM->DB);
    ds.eTableName = kTable;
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
                    QStringLiteral("INSERT INTO ") + Name(kTable) + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(") RETURNING ") +
                        Name(kColumns.at(0)),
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
            log.RunDrained({date, time, QStringLiteral("BENCH"), QStringLiteral("EKLE"), kTable, id,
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
    TDDSet ds(FSDM->DB);
    ds.eTableName = kTable;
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
        // Every column but the key and the name changes.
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
    Bare(db, QStringLiteral("INSERT INTO ") + Name(kTable) + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                 QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')'),
         state);
    QSqlQuery idq(db);
    idq.exec(QStringLiteral("SELECT MAX(") + Name(kColumns.at(0)) + QStringLiteral(") FROM ") + Name(kTable));
    idq.next();
    const QString id = idq.value(0).toString();
    // Finished: a read left open would hold the file engine's read lock over
    // the rounds' transactions, which no workstation does.
    idq.finish();
    QStringList sets, where;
    where << Name(kColumns.at(0)) + QStringLiteral("=?");
    for (int c = 2; c < kColumns.size(); ++c) {
        sets << Name(kColumns.at(c)) + QStringLiteral("=?");
        where << Name(kColumns.at(c)) + QStringLiteral("=?");
    }
    Prepared update(db,
                    QStringLiteral("UPDATE ") + Name(kTable) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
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
            // The listing names every column, the unchanged key and name too.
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
            log.RunDrained({date, time, QStringLiteral("BENCH"), QStringLiteral("YENILE"), kTable, id,
                            WithoutQuotes(summary).left(100), WithoutQuotes(listing)},
                           state);
            Bare(db, QStringLiteral("COMMIT"), state);
        }
    }
}

// ---- The pairs interleaved ----------------------------------------------------------

// Each round posts kPostsPerRound rows through the data set, then as many
// through the bare statement, on the same connection.
constexpr int kPostsPerRound = 100;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Side {
    double wall = 0, cpu = 0;
    // Runs `post` kPostsPerRound times; its wall-clock seconds, or a negative
    // number when a post failed.
    template <typename F>
    double Round(F &&post)
    {
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPostsPerRound; ++i)
            if (!post())
                return -1;
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        wall += w;
        cpu += CpuSeconds() - cpu0;
        return w;
    }
};

// Program and bare side round after round; the time shown is the program's
// per post, the counters give both sides' wall-clock and process CPU time per
// post (µs), the ratio of their sums and the lowest and highest ratio of a
// round. `beforeRound`, when given, runs before each program round, untimed.
template <typename P, typename B>
void RunPair(benchmark::State &state, P &&program, B &&bare, const char *bareName,
             const std::function<bool()> &beforeRound = {})
{
    Side p, b;
    double low = 1e9, high = 0;
    int rounds = 0;
    for (auto _ : state) {
        if (beforeRound && !beforeRound()) {
            state.SkipWithError("the data set did not open");
            return;
        }
        const double pw = p.Round(program);
        if (pw < 0 || state.error_occurred()) {
            if (!state.error_occurred())
                state.SkipWithError("the data set's post failed");
            return;
        }
        state.SetIterationTime(pw / kPostsPerRound);
        const double bw = b.Round(bare);
        if (bw < 0 || state.error_occurred())
            return;
        low = qMin(low, pw / bw);
        high = qMax(high, pw / bw);
        ++rounds;
    }
    if (rounds == 0)
        return;
    const double posts = double(rounds) * kPostsPerRound;
    state.SetLabel(std::string("bare: ") + bareName);
    state.counters["program_us"] = p.wall * 1e6 / posts;
    state.counters["bare_us"] = b.wall * 1e6 / posts;
    state.counters["program_cpu_us"] = p.cpu * 1e6 / posts;
    state.counters["bare_cpu_us"] = b.cpu * 1e6 / posts;
    state.counters["ratio"] = p.wall / b.wall;
    state.counters["ratio_low"] = low;
    state.counters["ratio_high"] = high;
    state.counters["cpu_ratio"] = b.cpu > 0 ? p.cpu / b.cpu : 0;
}

// The data set's insert beside the prepared INSERT with bound values that
// reads back the engine's key (COUNTER is made by the engine), and with the
// audit row the prepared INSERT of the row in the same transaction. The data
// set is opened afresh for each round, as a form's is: it keeps the rows it
// posted, and one kept open over every round would measure the process's
// heap growing by 2,000 rows of 20 values (fresh pages, each a page fault)
// rather than the post.
void PostInsertPair(benchmark::State &state, bool audit)
{
    QSqlDatabase db = Db();
    QStringList cols, marks;
    for (int c = 1; c < kColumns.size(); ++c) {
        cols << Name(kColumns.at(c));
        marks << QStringLiteral("?");
    }
    Prepared insert(db,
                    QStringLiteral("INSERT INTO ") + Name(kTable) + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(") RETURNING ") +
                        Name(kColumns.at(0)),
                    state);
    Prepared log(db,
                 QStringLiteral("INSERT INTO LOG (TARIH,SAAT,") + Name("USER") + QStringLiteral(",ISLEM,") + Name("TABLE") +
                     QStringLiteral(",KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
                 state);
    FSDM->DB->eUserCode = audit ? QStringLiteral("BENCH") : QString();
    TDDSet ds(FSDM->DB);
    ds.eTableName = kTable;
    ds.eColumns = kColumns.join(QLatin1Char(','));
    ds.eFilter = QStringLiteral("1=0");
    if (!ds.Open()) {
        state.SkipWithError("open failed");
        return;
    }
    // With ZIVO_BENCH_STATEMENTS=1 the statements of the first post are told.
    bool tell = qEnvironmentVariableIntValue("ZIVO_BENCH_STATEMENTS") == 1;
    auto program = [&] {
        const int serial = ++g_serial;
        const auto previous = FSDM->DB->WillExecute;
        if (tell)
            FSDM->DB->WillExecute = [](TRivuvezDB &, const QString &s) { fprintf(stderr, "  post: %s\n", qPrintable(s)); };
        ds.Append();
        for (int c = 1; c < kColumns.size(); ++c)
            ds.SetValue(c, ColumnValue(c, serial));
        const bool posted = ds.Post();
        if (tell) {
            FSDM->DB->WillExecute = previous;
            tell = false;
        }
        return posted;
    };
    auto bare = [&] {
        const int serial = ++g_serial;
        QVariantList values;
        for (int c = 1; c < kColumns.size(); ++c)
            values << ColumnValue(c, serial);
        if (audit)
            Bare(db, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state);
        if (!insert.Run(values, state))
            return false;
        const QVariantList key = insert.Row(1);
        if (audit) {
            const QString id = key.value(0).toString();
            QString listing = kColumns.at(0).leftJustified(12) + QStringLiteral(": ") + id + QLatin1Char('\r');
            for (int c = 1; c < kColumns.size(); ++c)
                listing += kColumns.at(c).leftJustified(12) + QStringLiteral(": ") + values.at(c - 1).toString() + QLatin1Char('\r');
            const auto [date, time] = ClockTexts();
            if (!log.RunDrained({date, time, QStringLiteral("BENCH"), QStringLiteral("EKLE"), kTable, id,
                                 QStringLiteral("BP : "), WithoutQuotes(listing)},
                                state))
                return false;
            Bare(db, QStringLiteral("COMMIT"), state);
        }
        return !state.error_occurred();
    };
    const auto reopen = [&ds] {
        ds.Close();
        return ds.Open();
    };
    try {
        RunPair(state, program, bare,
                audit ? "prepared INSERT RETURNING key + prepared audit INSERT in a transaction, REHBER"
                      : "prepared INSERT RETURNING key, REHBER",
                reopen);
    } catch (const SqlError &e) {
        state.SkipWithError(qPrintable(e.message()));
    }
    FSDM->DB->eUserCode.clear();
}

// The data set's update of every column but the key and the name beside the
// prepared UPDATE with bound values that meets the row by its key and the
// changed columns' old values (as the data set's statement does), and with
// the audit row the prepared INSERT of the row in the same transaction.
void PostUpdatePair(benchmark::State &state, bool audit)
{
    QSqlDatabase db = Db();
    FSDM->DB->eUserCode = audit ? QStringLiteral("BENCH") : QString();
    const int programSerial = ++g_serial;
    TDDSet ds(FSDM->DB);
    ds.eTableName = kTable;
    ds.eColumns = kColumns.join(QLatin1Char(','));
    ds.eFilter = QStringLiteral("1=0");
    ds.Open();
    ds.Append();
    for (int c = 1; c < kColumns.size(); ++c)
        ds.SetValue(c, ColumnValue(c, programSerial));
    ds.Post();
    // The bare side's own row.
    const int bareSerial = ++g_serial;
    QStringList cols, literals;
    for (int c = 1; c < kColumns.size(); ++c) {
        cols << Name(kColumns.at(c));
        literals << Literal(ColumnValue(c, bareSerial));
    }
    Bare(db, QStringLiteral("INSERT INTO ") + Name(kTable) + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
                 QStringLiteral(") VALUES (") + literals.join(QLatin1Char(',')) + QLatin1Char(')'),
         state);
    QString id;
    {
        QSqlQuery idq(db);
        idq.exec(QStringLiteral("SELECT MAX(") + Name(kColumns.at(0)) + QStringLiteral(") FROM ") + Name(kTable));
        idq.next();
        id = idq.value(0).toString();
    }
    QStringList sets, where;
    where << Name(kColumns.at(0)) + QStringLiteral("=?");
    for (int c = 2; c < kColumns.size(); ++c) {
        sets << Name(kColumns.at(c)) + QStringLiteral("=?");
        where << Name(kColumns.at(c)) + QStringLiteral("=?");
    }
    Prepared update(db,
                    QStringLiteral("UPDATE ") + Name(kTable) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                        QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                    state);
    Prepared log(db,
                 QStringLiteral("INSERT INTO LOG (TARIH,SAAT,") + Name("USER") + QStringLiteral(",ISLEM,") + Name("TABLE") +
                     QStringLiteral(",KAYITNO,DEGISIKLIK,ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
                 state);
    int programRound = 0, bareRound = 0;
    auto program = [&] {
        ++programRound;
        ds.Edit();
        for (int c = 2; c < kColumns.size(); ++c)
            ds.SetValue(c, ColumnValue(c, programSerial + programRound));
        return ds.Post();
    };
    auto bare = [&] {
        ++bareRound;
        QVariantList values, olds{id.toInt()};
        for (int c = 2; c < kColumns.size(); ++c) {
            values << ColumnValue(c, bareSerial + bareRound);
            olds << ColumnValue(c, bareSerial + bareRound - 1);
        }
        QString summary, listing;
        if (audit) {
            summary = QStringLiteral("BP : ");
            listing = kColumns.at(0).leftJustified(12) + QStringLiteral(": ") + id + QLatin1Char('\r') +
                      kColumns.at(1).leftJustified(12) + QStringLiteral(": ") + ColumnValue(1, bareSerial).toString() +
                      QLatin1Char('\r');
            for (int c = 2; c < kColumns.size(); ++c) {
                const QString now = values.at(c - 2).toString(), before = olds.at(c - 1).toString();
                summary += kColumns.at(c) + QLatin1Char(':') + before + QStringLiteral("->") + now + QStringLiteral(" / ");
                listing += kColumns.at(c).leftJustified(12) + QStringLiteral(": ") + before + QStringLiteral("\t--> ") + now +
                           QLatin1Char('\r');
            }
            Bare(db, g_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), state);
        }
        if (!update.RunDrained(values + olds, state))
            return false;
        if (update.q.numRowsAffected() != 1) {
            state.SkipWithError("the bare update met no row");
            return false;
        }
        if (audit) {
            const auto [date, time] = ClockTexts();
            if (!log.RunDrained({date, time, QStringLiteral("BENCH"), QStringLiteral("YENILE"), kTable, id,
                                 WithoutQuotes(summary).left(100), WithoutQuotes(listing)},
                                state))
                return false;
            Bare(db, QStringLiteral("COMMIT"), state);
        }
        return !state.error_occurred();
    };
    try {
        RunPair(state, program, bare,
                audit ? "prepared UPDATE by key and old values + prepared audit INSERT in a transaction, REHBER"
                      : "prepared UPDATE by key and old values, REHBER");
    } catch (const SqlError &e) {
        state.SkipWithError(qPrintable(e.message()));
    }
    FSDM->DB->eUserCode.clear();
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
BENCHMARK_CAPTURE(PostInsertPair, audit_off, false)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(PostInsertPair, audit_on, true)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(PostUpdatePair, audit_off, false)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(PostUpdatePair, audit_on, true)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

int main(int argc, char **argv)
{
    return benchmain::Main(argc, argv, [](testenv::Workspace &, const std::function<void()> &run) {
        g_server = testenv::IsServer();
        run();
        return true;
    });
}

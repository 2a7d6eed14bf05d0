// The product list (the grid data window over URUN) on 100,000 products:
// opening the window, and one change of its filter strip, on the window and
// on its core without widgets.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database, offscreen. Each filter benchmark changes the filter every round
// (two texts of the same rows), so every round reads the list again.
//
// The pair (BM_Pair_*) opens the window and then a plain QTableView over a
// QSqlQueryModel of the same first page, round after round, and gives the
// medians and their ratio as counters; ZIVO_BENCH_MEMORY=1 tells the memory
// each side adds by reading all 100,000 rows.
//
// BM_SchemaAtStart is the schema's check of every start on the same
// database: on SQLite it includes the check of the products' order keys
// (200,000 keys made and compared, none written).
#include "grid/DataWindowCore.h"
#include "ui/forms/FormLauncher.h"
#include "grid/ListDataSet.h"
#include "tests/common/ProductRows.h"
#include "core/session/SchemaBuilder.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFUrunListe.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QSqlQueryModel>
#include <QTableView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <time.h>

namespace {

constexpr int kProducts = 100000;

void Flush()
{
    QCoreApplication::processEvents();
}

// What the window does when it opens: creation (its FORMLAR row), show (the
// first page of the list and the record counter), one paint.
void BM_OpenProductList(benchmark::State &state)
{
    for (auto _ : state) {
        auto *w = new TFUrunListe;
        w->show();
        Flush();
        if (w->tDBG->RecordCount() != w->tDBG->PageSize) {
            state.SkipWithError("list not opened");
            delete w;
            return;
        }
        w->grab();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

// One filter typed into the name column's editor and confirmed.
void FilterChange(benchmark::State &state, const QString &a, const QString &b, qint64 rows)
{
    auto *w = new TFUrunListe;
    w->show();
    Flush();
    QLineEdit *name = w->Grid()->FilterEditor(1);
    int round = 0;
    for (auto _ : state) {
        name->setText(++round % 2 ? a : b);
        Q_EMIT name->returnPressed();
        Flush();
        if (w->tDBG->TotalCount() != rows) {
            state.SkipWithError("filter did not give the rows");
            break;
        }
    }
    delete w;
}

void BM_FilterAllRows(benchmark::State &state)
{
    // "Ürün" and "ürün": every product, read a page at a time.
    FilterChange(state, QStringLiteral("Ürün"), QStringLiteral("ürün"), kProducts);
}

void BM_FilterNarrow(benchmark::State &state)
{
    // One name of the thousand: a hundred products.
    FilterChange(state, QStringLiteral("Ürün 0123"), QStringLiteral("ürün 0123"), kProducts / 1000);
}

// The same change on the core alone (the list query, its first page, the count).
void BM_CoreFilterAllRows(benchmark::State &state)
{
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    DataWindowCore core(&list);
    const gridfilter::ColumnInfo adi{QStringLiteral("ADI"), schema::ColType::Text, QString(), std::nullopt};
    int round = 0;
    for (auto _ : state) {
        core.SetGridFilter(gridfilter::StripFilter({{adi, ++round % 2 ? QStringLiteral("Ürün") : QStringLiteral("ürün")}}));
        if (!core.ApplyFilter({}) || list.TotalCount() != kProducts) {
            state.SkipWithError("filter did not give the rows");
            return;
        }
    }
}

// The statements the window sends while it opens (creation, show, one
// paint), told on stderr before the rounds: all of them, those to CONFIG, and
// with ZIVO_BENCH_STATEMENTS=1 each text with how often it was sent. The first
// window of a session also makes the tables and settings rows a fresh
// database lacks; a later one reads its FORMLAR row, the first page, the
// count and the group names.
void CountOpeningStatements(const char *what)
{
    QMap<QString, int> sent;
    int all = 0, config = 0;
    auto previous = FSDM->DB->WillExecute;
    FSDM->DB->WillExecute = [&](TRivuvezDB &db, const QString &s) {
        if (previous)
            previous(db, s);
        ++all;
        if (s.contains(QLatin1String("CONFIG"), Qt::CaseInsensitive))
            ++config;
        ++sent[s.simplified()];
    };
    auto *w = new TFUrunListe;
    w->show();
    Flush();
    w->grab();
    FSDM->DB->WillExecute = previous;
    delete w;
    fprintf(stderr, "statements at opening (%s): %d, %d of them to CONFIG\n", what, all, config);
    if (qEnvironmentVariableIntValue("ZIVO_BENCH_STATEMENTS") == 1)
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            fprintf(stderr, "  %3d  %s\n", it.value(), qPrintable(it.key()));
}

// ---- The pair: the window against a plain Qt view --------------------------------------
//
// The plainest same work: a QTableView over a QSqlQueryModel of the window's
// first page (the columns it shows, the group's name by a join, the same order
// and page size), shown and painted once. It leaves out what the window does
// besides: its FORMLAR row, the record counter (the COUNT of the list; the
// "+ count" variant runs it as well), filter strip, title, rights and scripts.

// The columns the window shows, and the page statement a plain program would
// send for them (in the engine's own dialect).
QString PlainPageStatement()
{
    ListQuery q;
    q.table = QStringLiteral("URUN U LEFT JOIN URUNGRUP G ON G.KODU = U.GRUP");
    q.columns = QStringLiteral("U.KODU, U.ADI, U.GRUP, G.ADI AS GRUPADI, U.FIYAT, U.DOVIZ, U.KDV, U.KALAN, U.HYERI, "
                               "U.TURU, U.BARKOD");
    q.order = QStringLiteral("U.ADI");
    // (A table part this long is written without brackets.)
    return dialect::Rewrite(q.PageText(0, TListDataSet(FSDM->DB).PageSize, {QStringLiteral("U.KODU")}), FSDM->DB->Engine());
}

QString PlainCountStatement()
{
    return dialect::Rewrite(QStringLiteral("SELECT COUNT(*) FROM [URUN]"), FSDM->DB->Engine());
}

// This thread's processor time in ms: on a loaded machine the wall time of a
// round is mostly waiting for a processor; the database server's own work on
// PostgreSQL is not in it.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Side {
    double ms = -1;
    double cpuMs = -1;
};

Side OpenProgram()
{
    const double cpu = ThreadCpuMs();
    QElapsedTimer t;
    t.start();
    auto *w = new TFUrunListe;
    w->show();
    Flush();
    w->grab();
    const Side side{double(t.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu};
    const bool ok = w->tDBG->RecordCount() == w->tDBG->PageSize;
    delete w;
    Flush();
    return ok ? side : Side();
}

Side OpenPlain(bool withCount)
{
    const QString page = PlainPageStatement();
    const double cpu = ThreadCpuMs();
    QElapsedTimer t;
    t.start();
    auto *view = new QTableView;
    auto *model = new QSqlQueryModel(view);
    model->setQuery(page, FSDM->DB->Database());
    qint64 count = 0;
    if (withCount) {
        QSqlQuery c(PlainCountStatement(), FSDM->DB->Database());
        if (c.next())
            count = c.value(0).toLongLong();
    }
    view->setModel(model);
    view->resize(1200, 720);
    view->show();
    Flush();
    view->grab();
    const Side side{double(t.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu};
    const bool ok = model->rowCount() == TListDataSet(FSDM->DB).PageSize && (!withCount || count == kProducts);
    delete view;
    Flush();
    return ok ? side : Side();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Program, then plain, round after round; the medians and their ratio as
// counters, of the wall time and of this thread's processor time.
void OpenPair(benchmark::State &state, bool withCount)
{
    std::vector<double> program, plain, programCpu, plainCpu;
    for (auto _ : state) {
        const Side a = OpenProgram();
        const Side b = OpenPlain(withCount);
        if (a.ms < 0 || b.ms < 0) {
            state.SkipWithError("a side did not open its page");
            return;
        }
        program.push_back(a.ms);
        plain.push_back(b.ms);
        programCpu.push_back(a.cpuMs);
        plainCpu.push_back(b.cpuMs);
    }
    const double p = Median(program), q = Median(plain);
    const double pc = Median(programCpu), qc = Median(plainCpu);
    state.counters["program_ms"] = p;
    state.counters["plain_ms"] = q;
    state.counters["ratio"] = q > 0 ? p / q : 0;
    state.counters["program_cpu_ms"] = pc;
    state.counters["plain_cpu_ms"] = qc;
    state.counters["cpu_ratio"] = qc > 0 ? pc / qc : 0;
}

void BM_Pair_OpenProductList_vs_PlainQTableView(benchmark::State &state)
{
    OpenPair(state, false);
}

void BM_Pair_OpenProductList_vs_PlainQTableViewPlusCount(benchmark::State &state)
{
    OpenPair(state, true);
}

// The schema brought up to the catalogue, as at every start.
void BM_SchemaAtStart(benchmark::State &state)
{
    for (auto _ : state) {
        QString err;
        QStringList changes;
        if (!schema::EnsureSchema(*FSDM->DB, &err, &changes) || !changes.isEmpty()) {
            state.SkipWithError(qPrintable(err + changes.join(QLatin1Char(','))));
            return;
        }
    }
}

// ---- Memory after reading every row ------------------------------------------------------

qint64 ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The resident memory a side adds by reading all 100,000 rows into its view,
// measured from just before it opens (after the freed memory of the last side
// went back to the system).
void TellMemory()
{
    for (int round = 0; round < 2; ++round) {
        malloc_trim(0);
        qint64 before = ResidentKb();
        auto *w = new TFUrunListe;
        w->show();
        Flush();
        // Unfiltered, the list stops at its row limit (MAXKAYIT): a filter
        // that every product meets lifts it.
        QLineEdit *name = w->Grid()->FilterEditor(1);
        name->setText(QStringLiteral("Ürün"));
        Q_EMIT name->returnPressed();
        Flush();
        w->tDBG->FetchAll();
        Flush();
        const qint64 program = ResidentKb() - before;
        const bool programOk = w->tDBG->RecordCount() == kProducts;
        if (!programOk)
            fprintf(stderr, "program read %d rows (paged %d, all %d, error %s)\n", w->tDBG->RecordCount(),
                    int(w->tDBG->Paged()), int(w->tDBG->AllFetched()), qPrintable(w->tDBG->FetchError()));
        delete w;
        Flush();
        malloc_trim(0);
        before = ResidentKb();
        auto *view = new QTableView;
        auto *model = new QSqlQueryModel(view);
        model->setQuery(PlainPageStatement().replace(QStringLiteral(" LIMIT 200"), QString()),
                        FSDM->DB->Database());
        while (model->canFetchMore())
            model->fetchMore();
        view->setModel(model);
        view->show();
        Flush();
        const qint64 plain = ResidentKb() - before;
        const bool plainOk = model->rowCount() == kProducts;
        delete view;
        Flush();
        fprintf(stderr, "memory after reading all rows: program +%.1f MB%s, plain view +%.1f MB%s, ratio %.2f\n",
                program / 1024.0, programOk ? "" : " (not all rows)", plain / 1024.0, plainOk ? "" : " (not all rows)",
                plain > 0 ? double(program) / double(plain) : 0.0);
    }
}

}  // namespace

BENCHMARK(BM_Pair_OpenProductList_vs_PlainQTableView)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Pair_OpenProductList_vs_PlainQTableViewPlusCount)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenProductList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreFilterAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaAtStart)->Unit(benchmark::kMillisecond);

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
    if (!ws.start() || !FSDM->DB->Database().isOpen()) {
        fprintf(stderr, "start-up failed\n");
        return 1;
    }
    QString err;
    if (!testenv::SeedProducts(kProducts, &err)) {
        fprintf(stderr, "products: %s\n", qPrintable(err));
        return 1;
    }
    // The server's planner sees the products as a live server's autovacuum
    // would have left it: analysed.
    if (FSDM->DB->IsServer() && !FSDM->DB->Execute(QStringLiteral("ANALYZE URUN"), &err)) {
        fprintf(stderr, "analyse: %s\n", qPrintable(err));
        return 1;
    }
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
    CoreValues.TabbedWindows = false;
    fprintf(stderr, "engine: %s\n", qPrintable(testenv::EngineName()));
    CountOpeningStatements("first window");
    CountOpeningStatements("second window");
    CountOpeningStatements("later window");
    fprintf(stderr, "plain page statement: %s\n", qPrintable(PlainPageStatement()));
    if (qEnvironmentVariableIntValue("ZIVO_BENCH_MEMORY") == 1)
        TellMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

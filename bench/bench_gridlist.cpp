// The product list (the grid data window over URUN) on 100,000 products:
// opening the window, and one change of its filter strip, on the window and
// on its core without widgets.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database, offscreen. Each filter benchmark changes the filter every round
// (two texts of the same rows), so every round reads the list again.
#include "DataWindowCore.h"
#include "FormLauncher.h"
#include "ListDataSet.h"
#include "ProductRows.h"
#include "StdGrid.h"
#include "TFSDM.h"
#include "TFUrunListe.h"
#include "TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <benchmark/benchmark.h>
#include <cstdio>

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
    TListDataSet list;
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

}  // namespace

BENCHMARK(BM_OpenProductList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreFilterAllRows)->Unit(benchmark::kMillisecond);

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
    RightsActive = false;
    UserLevel = 7;
    TabbedWindows = false;
    fprintf(stderr, "engine: %s\n", qPrintable(testenv::EngineName()));
    CountOpeningStatements("first window");
    CountOpeningStatements("second window");
    CountOpeningStatements("later window");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A report design over a list of 1,000 rows: the design laid out into its
// page model, and the page model written as a PDF file.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database holding 1,000 products; the list is read once (not timed). The
// design is the three-page list of the tests (title, page header, rows with
// every other one shaded and a number format, the list's total and count,
// page numbers "n / total"), which lays the rows out twice because it names
// the page count.
//
// - PageModel: design to page model (target: under 0.5 s).
// - Pdf: the page model painted into a PDF file.
// - LoadDesign: the design file read.
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Paint.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRows = 1000;
fr3::Design *g_design = nullptr;
QByteArray g_designData;
TDDSet *g_list = nullptr;
QString g_pdf;

bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(err), qPrintable(sql.left(300)));
    return false;
}

bool Seed()
{
    if (!FSDM->DB->Database().transaction())
        return false;
    for (int i = 1; i <= kRows; ++i)
        if (!Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU) VALUES ('U%1','Ürün %2','G',%3,'1')")
                      .arg(i, 4, 10, QLatin1Char('0'))
                      .arg(i)
                      .arg(i * 1.25))) {
            FSDM->DB->Database().rollback();
            return false;
        }
    return FSDM->DB->Database().commit();
}

fr3::PrepareOptions Options()
{
    fr3::PrepareOptions o;
    o.now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    return o;
}

void PageModel(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        fr3::PreparedReport report;
        QString error;
        if (!fr3::PrepareReport(*g_design, {{QStringLiteral("frDB"), g_list}}, &report, &error, Options())) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        pages = report.PageCount();
        benchmark::DoNotOptimize(report);
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = kRows;
}

void Pdf(benchmark::State &state)
{
    fr3::PreparedReport report;
    QString error;
    if (!fr3::PrepareReport(*g_design, {{QStringLiteral("frDB"), g_list}}, &report, &error, Options())) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        if (!fr3::WritePdf(report, g_pdf, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["pages"] = report.PageCount();
    state.counters["bytes"] = double(QFile(g_pdf).size());
}

void LoadDesign(benchmark::State &state)
{
    for (auto _ : state) {
        fr3::Design d;
        QString error;
        if (!d.LoadFromData(g_designData, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(d);
    }
}

}  // namespace

BENCHMARK(PageModel)->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDesign)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Painting needs the fonts of a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testenv::Workspace ws;
    if (!ws.ok() || !ws.start() || !FSDM->DB->Database().isOpen()) {
        fprintf(stderr, "start-up failed: %s\n", qPrintable(ws.error()));
        return 1;
    }
    QFile f(QStringLiteral(ZIVO_SOURCE_DIR "/tests/reports/data/fr3/list3.fr3"));
    if (!f.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "design missing: %s\n", qPrintable(f.fileName()));
        return 1;
    }
    g_designData = f.readAll();
    fr3::Design design;
    QString error;
    if (!design.LoadFromData(g_designData, &error) || !Seed()) {
        fprintf(stderr, "set-up failed: %s\n", qPrintable(error));
        return 1;
    }
    g_design = &design;
    TDDSet list(FSDM->DB);
    list.CommandText = QStringLiteral("SELECT KODU,ADI,FIYAT AS TUTAR FROM URUN ORDER BY KODU");
    if (!list.Open(&error) || list.RecordCount() != kRows) {
        fprintf(stderr, "list: %s\n", qPrintable(error));
        return 1;
    }
    g_list = &list;
    QTemporaryDir dir;
    g_pdf = dir.filePath(QStringLiteral("liste.pdf"));
    fprintf(stderr, "engine: %s\n", qPrintable(testenv::EngineName()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The Excel export of a list of 100,000 rows × 10 columns (3 texts, 2
// integers, 3 amounts, a date and a date-time) into an .xlsx book: the
// heading, the titles, every cell typed, the sum row and the column widths
// (target: under 2 s). The rows are kept in memory, so the figure is the
// export's own; it does not depend on the engine.
#include "reports/ExcelExport.h"
#include "reports/MemSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

void Fill(TMemSet &ds)
{
    using schema::ColType;
    ds.Field(QStringLiteral("KODU"), ColType::Text)
        .Field(QStringLiteral("ADI"), ColType::Text)
        .Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("MASANO"), ColType::SmallInt)
        .Field(QStringLiteral("FIYAT"), ColType::Float)
        .Field(QStringLiteral("TUTAR"), ColType::Float)
        .Field(QStringLiteral("INDIRIM"), ColType::Float)
        .Field(QStringLiteral("TARIH"), ColType::Date)
        .Field(QStringLiteral("KAYIT"), ColType::DateTime);
    const QDate day(2026, 1, 1);
    for (int i = 0; i < kRows; ++i)
        ds.Row({QStringLiteral("U%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Ürün adı %1 çeşit").arg(i % 977),
                QStringLiteral("Grup %1").arg(i % 13), i % 9 + 1, i % 40, (i % 500) * 1.25, (i % 500) * 1.25 * (i % 9 + 1),
                (i % 7) * 0.5, day.addDays(i % 365), QDateTime(day.addDays(i % 365), QTime(i % 24, i % 60))});
}

TMemSet *g_rows = nullptr;
QString g_folder;

void BM_ExportRows(benchmark::State &state)
{
    excel::BookOptions o;
    o.title = QStringLiteral("Satış Listesi");
    int n = 0;
    for (auto _ : state) {
        const QString path = g_folder + QStringLiteral("/liste%1.xlsx").arg(n++);
        QString error;
        if (!excel::WriteBook(g_rows, path, o, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.PauseTiming();
        state.counters["MB"] = QFileInfo(path).size() / 1e6;
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * 10);
}
BENCHMARK(BM_ExportRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path();
    TMemSet rows;
    Fill(rows);
    g_rows = &rows;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A report of 10,000 rows (the three-column list of the tests: title, page
// header, rows with every other one shaded, the list's total and count, page
// numbers "n / total"; 244 pages) written to PDF, beside Qt's PDF writer
// drawing the same page contents the plainest way, interleaved round after
// round in one process (program, bare, bare, program, ...) so that a busy
// machine weighs on both alike. Prints the median time and the file size of
// each side and their ratios.
//
// - program: fr3::WritePdf on the prepared page model (the report's own PDF
//   output: the painter, the page sizes, the file written through a
//   temporary file).
// - bare "QPdfWriter, same texts/lines/shading, no layout, no clipping":
//   QPdfWriter + QPainter straight into the file; for every item of the
//   same page model a shading fillRect, drawText at the same place with the
//   same font and alignment, and its frame lines; a font set only when it
//   changes. Both sides start from the prepared pages, so laying the report
//   out is left out of both (printed apart, once); the bare side never clips
//   a text to its box (none of this report's texts overflow) and draws no
//   pictures (the report has none).
//
//     build/bench/bench_reportpdf [rounds]      (default 5)
#include "Fr3Design.h"
#include "Fr3Engine.h"
#include "Fr3Paint.h"
#include "MemSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 10000;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Flags(const fr3::PageItem &it)
{
    int flags = 0;
    switch (it.hAlign) {
    case fr3::HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case fr3::HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case fr3::HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case fr3::HAlign::Block:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (it.vAlign) {
    case fr3::VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case fr3::VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case fr3::VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (it.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

void Frame(QPainter &p, const fr3::PageItem &it)
{
    const fr3::Frame &fr = it.frame;
    if (!fr.Any() || fr.width <= 0)
        return;
    QPen pen(fr.color.isValid() ? fr.color : QColor(Qt::black));
    pen.setWidthF(fr.width);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    const QRectF &r = it.rect;
    if (fr.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (fr.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (fr.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (fr.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The bare side: the page model drawn with plain QPainter calls at 96 dots
// per inch, so that page pixels are the painter's coordinates.
bool BarePdf(const fr3::PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    auto size = [&report](int i) {
        const fr3::PreparedPage &pg = report.pages.at(i);
        return QPageSize(QSizeF(pg.widthMm, pg.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    };
    writer.setPageSize(size(0));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    std::vector<std::pair<fr3::Font, QFont>> fonts;
    const fr3::Font *current = nullptr;
    for (int i = 0; i < report.PageCount(); ++i) {
        if (i > 0) {
            writer.setPageSize(size(i));
            writer.newPage();
            current = nullptr;
        }
        for (const fr3::PageItem &it : report.pages.at(i).items) {
            if (it.kind == fr3::PageItem::Line) {
                QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black));
                pen.setWidthF(std::max(0.1, it.frame.width));
                p.setPen(pen);
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
                continue;
            }
            if (it.fill.isValid())
                p.fillRect(it.rect, it.fill);
            if (it.kind == fr3::PageItem::Text && !it.text.isEmpty()) {
                if (!current || !(*current == it.font)) {
                    auto f = std::find_if(fonts.begin(), fonts.end(), [&it](const auto &e) { return e.first == it.font; });
                    if (f == fonts.end()) {
                        // The same face as the program's (its report face for the family).
                        fonts.emplace_back(it.font, fr3::ToQFont(it.font));
                        f = fonts.end() - 1;
                    }
                    p.setFont(f->second);
                    current = &f->first;
                }
                p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
                p.drawText(it.rect.adjusted(2, 1, -2, -1), Flags(it), it.text);
            }
            Frame(p, it);
        }
    }
    return p.end();
}

// The smallest and the largest ratio program / bare of one round.
std::pair<double, double> RoundRatios(const std::vector<double> &program, const std::vector<double> &bare)
{
    std::vector<double> r;
    for (size_t i = 0; i < program.size(); ++i)
        r.push_back(program[i] / bare[i]);
    std::sort(r.begin(), r.end());
    return {r.front(), r.back()};
}

// The pages' text (pdftotext), to show that both files hold the same texts.
QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

int main(int argc, char **argv)
{
    // Painting needs the fonts of a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 5;

    fr3::Design design;
    QString error;
    if (!design.LoadFromFile(QStringLiteral(ZIVO_SOURCE_DIR "/tests/reports/data/fr3/list3.fr3"), &error)) {
        fprintf(stderr, "design: %s\n", qPrintable(error));
        return 1;
    }
    TMemSet ds;
    ds.Field(QStringLiteral("KODU"), schema::ColType::Text)
        .Field(QStringLiteral("ADI"), schema::ColType::Text)
        .Field(QStringLiteral("TUTAR"), schema::ColType::Float);
    for (int i = 1; i <= kRows; ++i)
        ds.Row({QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Ürün %1").arg(i), i * 1.25});
    fr3::PrepareOptions options;
    options.now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    fr3::PreparedReport report;
    QElapsedTimer t;
    t.start();
    if (!fr3::PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, options)) {
        fprintf(stderr, "prepare: %s\n", qPrintable(error));
        return 1;
    }
    const double prepareMs = t.nsecsElapsed() / 1e6;
    qsizetype items = 0;
    for (const fr3::PreparedPage &pg : report.pages)
        items += pg.items.size();

    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("program.pdf"));
    const QString bareFile = dir.filePath(QStringLiteral("bare.pdf"));
    std::vector<double> program, bare;
    // The side that runs first alternates, so that neither always finds the
    // caches warm.
    auto runProgram = [&] {
        t.restart();
        if (!fr3::WritePdf(report, programFile, &error))
            return false;
        program.push_back(t.nsecsElapsed() / 1e6);
        return true;
    };
    auto runBare = [&] {
        t.restart();
        if (!BarePdf(report, bareFile))
            return false;
        bare.push_back(t.nsecsElapsed() / 1e6);
        return true;
    };
    for (int r = 0; r < rounds; ++r) {
        const bool ok = r % 2 ? runBare() && runProgram() : runProgram() && runBare();
        if (!ok) {
            fprintf(stderr, "the PDF could not be written: %s\n", qPrintable(error));
            return 1;
        }
    }
    const double pm = Median(program), bm = Median(bare);
    const double ps = double(QFile(programFile).size()), bs = double(QFile(bareFile).size());
    printf("report of %d rows: %d pages, %lld items; laid out in %.0f ms (apart, once); %d rounds, medians\n", kRows,
           report.PageCount(), static_cast<long long>(items), prepareMs, rounds);
    printf("  program  fr3::WritePdf                                              %8.1f ms %10.0f bytes\n", pm, ps);
    printf("  bare     QPdfWriter, same texts/lines/shading, no layout, no clip   %8.1f ms %10.0f bytes\n", bm, bs);
    printf("  ratio    time %.2fx, size %.2fx (each round's ratio from %.2fx to %.2fx)\n", pm / bm, ps / bs,
           RoundRatios(program, bare).first, RoundRatios(program, bare).second);
    const QString pt = PdfText(programFile), bt = PdfText(bareFile);
    if (pt.isEmpty() || bt.isEmpty())
        printf("  texts    not compared (pdftotext missing or failed)\n");
    else
        printf("  texts    %s\n", pt == bt ? "the same in both files" : "DIFFER between the files");
    return 0;
}

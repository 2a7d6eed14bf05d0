// A report of 10,000 rows (the three-column list of the tests: title, page
// header, rows with every other one shaded, the list's total and count, page
// numbers "n / total"; 244 pages) written to PDF, beside the plainest program
// a careful hand would write for the same pages, interleaved round after
// round in one process (program, bare, bare, program, ...) so that a busy
// machine weighs on both alike. Prints the median time and the file size of
// each side and their ratios, and the faces the report's families resolve to
// on this machine (the figures depend on them).
//
// - program: the design laid out over the data set (fr3::PrepareReport) and
//   written with the report's own PDF output (fr3::WritePdf: the painter,
//   the page sizes, the file written through a temporary file).
// - bare "QPdfWriter, hand-laid": the same rows from a plain list, laid out
//   by hand with the design's measures written into the code (band heights,
//   column boxes, fonts, margins; rows per page counted once, so "n / total"
//   is known), numbers formatted as the report formats them, drawn with
//   QPdfWriter + QPainter straight into the file: a font set only when it
//   changes, no clipping (none of this report's texts overflow).
//
// Both sides lay the report out and write it; pdftotext shows whether the
// two files hold the same texts. The heap policy the program sets at its
// start (fr3::KeepHeapForPages: memory a page's compression frees is kept
// for the next page) is set before the first round, for both sides.
//
// The run prints the face the report's family is drawn in and the face the
// machine's font set answers for the name (with fonts-urw-base35 preferred,
// e.g. FONTCONFIG_FILE naming a file that puts "Nimbus Sans" before "Arial",
// the second is Nimbus Sans; the first must not change).
//
//     build/bench/bench_reportpdf [rounds]      (default 5)
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Paint.h"
#include "reports/MemSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontInfo>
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

// The list's measures, as its design gives them (pixels at 96 dots per inch).
struct Box {
    double left, top, width, height;
};
constexpr double kMm = 96.0 / 25.4;
constexpr double kPageW = 210 * kMm, kPageH = 297 * kMm, kMargin = 10 * kMm;
constexpr double kTitleH = 40, kHeaderH = 30, kRowH = 24, kFooterH = 30, kPageFooterH = 30;
constexpr Box kTitle{0, 4, 718.11, 30};
constexpr Box kCode{0, 3, 100, 18}, kName{110, 3, 400, 18}, kAmount{560, 3, 158.11, 18};
constexpr Box kHeadCode{0, 6, 100, 18}, kHeadName{110, 6, 400, 18}, kHeadAmount{560, 6, 158.11, 18};
constexpr Box kDate{0, 6, 100, 18}, kTime{100, 6, 60, 18}, kPageNo{518.11, 6, 200, 18};

struct Row {
    QString code, name;
    double amount;
};

// A number with two decimals and a decimal comma; `groups` puts a point
// between thousands.
QString Amount(double v, bool groups)
{
    QString t = QString::number(v, 'f', 2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (groups) {
        const qsizetype comma = t.indexOf(QLatin1Char(','));
        const qsizetype first = t.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (qsizetype i = comma - 3; i > first; i -= 3)
            t.insert(i, QLatin1Char('.'));
    }
    return t;
}

class HandLaid
{
public:
    HandLaid(QPainter &p) : m_p(p)
    {
        auto font = [](int px, bool bold) {
            fr3::Font f;
            f.height = px;
            f.bold = bold;
            return fr3::ToQFont(f);  // the same face as the program's for the family
        };
        m_title = font(16, true);
        m_bold = font(13, true);
        m_plain = font(13, false);
        m_small = font(12, false);
    }

    void Text(const QFont &f, double bandTop, const Box &b, const QString &text, int align)
    {
        if (m_font != &f) {
            m_p.setFont(f);
            m_font = &f;
        }
        m_p.drawText(QRectF(kMargin + b.left + 2, bandTop + b.top + 1, b.width - 4, b.height - 2),
                     align | Qt::TextWordWrap, text);
    }
    void Underline(double bandTop, const Box &b)
    {
        const double y = bandTop + b.top + b.height;
        m_p.drawLine(QPointF(kMargin + b.left, y), QPointF(kMargin + b.left + b.width, y));
    }
    void NewPage() { m_font = nullptr; }

    QPainter &m_p;
    QFont m_title, m_bold, m_plain, m_small;
    const QFont *m_font = nullptr;
};

bool BarePdf(const std::vector<Row> &rows, const QDateTime &now, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    HandLaid d(p);
    const double bottom = kPageH - kMargin, free = bottom - kPageFooterH;
    // Rows per page: the first page carries the title; the list's footer
    // goes where the last row leaves room, else on a page of its own.
    const int firstRows = int((free - kMargin - kTitleH - kHeaderH) / kRowH);
    const int nextRows = int((free - kMargin - kHeaderH) / kRowH);
    const int n = int(rows.size());
    int pages = 1, left = n - firstRows;
    double lastY = kMargin + kTitleH + kHeaderH + std::min(n, firstRows) * kRowH;
    while (left > 0) {
        ++pages;
        lastY = kMargin + kHeaderH + std::min(left, nextRows) * kRowH;
        left -= nextRows;
    }
    if (lastY + kFooterH > free)
        ++pages;
    const QString date = now.date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString time = now.time().toString(QStringLiteral("HH:mm"));
    const QColor shade(0xEB, 0xEB, 0xEB);
    const int right = Qt::AlignRight | Qt::AlignTop, leftTop = Qt::AlignLeft | Qt::AlignTop;
    double total = 0;
    int page = 0, i = 0;
    double y = 0;
    auto startPage = [&] {
        if (page > 0) {
            writer.newPage();
            d.NewPage();
        }
        ++page;
        y = kMargin;
        if (page == 1) {
            d.Text(d.m_title, y, kTitle, QStringLiteral("Satış Listesi"), Qt::AlignHCenter | Qt::AlignVCenter);
            y += kTitleH;
        }
        d.Text(d.m_bold, y, kHeadCode, QStringLiteral("Kod"), leftTop);
        d.Underline(y, kHeadCode);
        d.Text(d.m_bold, y, kHeadName, QStringLiteral("Ürün"), leftTop);
        d.Underline(y, kHeadName);
        d.Text(d.m_bold, y, kHeadAmount, QStringLiteral("Tutar"), right);
        d.Underline(y, kHeadAmount);
        y += kHeaderH;
    };
    auto endPage = [&] {
        const double top = bottom - kPageFooterH;
        d.Text(d.m_small, top, kDate, date, leftTop);
        d.Text(d.m_small, top, kTime, time, leftTop);
        d.Text(d.m_small, top, kPageNo, QStringLiteral("Sayfa %1 / %2").arg(page).arg(pages), right);
    };
    startPage();
    for (const Row &r : rows) {
        if (y + kRowH > free) {
            endPage();
            startPage();
        }
        ++i;
        total += r.amount;
        d.Text(d.m_plain, y, kCode, r.code, leftTop);
        if (i % 2 == 0)
            p.fillRect(QRectF(kMargin + kName.left, y + kName.top, kName.width, kName.height), shade);
        d.Text(d.m_plain, y, kName, QString::number(i) + QStringLiteral(". ") + r.name, leftTop);
        d.Text(d.m_plain, y, kAmount, Amount(r.amount, false), right);
        y += kRowH;
    }
    if (y + kFooterH > free) {
        endPage();
        startPage();
    }
    d.Text(d.m_bold, y, kName, QStringLiteral("Toplam (%1 ürün)").arg(n), leftTop);
    d.Text(d.m_bold, y, kAmount, Amount(total, true), right);
    const double lineY = y + kAmount.top;
    p.drawLine(QPointF(kMargin + kAmount.left, lineY), QPointF(kMargin + kAmount.left + kAmount.width, lineY));
    endPage();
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
    fr3::KeepHeapForPages();  // as the program sets it at its start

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
    std::vector<Row> rows;
    rows.reserve(kRows);
    for (int i = 1; i <= kRows; ++i) {
        rows.push_back({QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Ürün %1").arg(i), i * 1.25});
        ds.Row({rows.back().code, rows.back().name, rows.back().amount});
    }
    fr3::PrepareOptions options;
    options.now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));

    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("program.pdf"));
    const QString bareFile = dir.filePath(QStringLiteral("bare.pdf"));
    std::vector<double> program, bare, layout;
    int pages = 0;
    qsizetype items = 0;
    QElapsedTimer t;
    // The side that runs first alternates, so that neither always finds the
    // caches warm.
    auto runProgram = [&] {
        t.restart();
        fr3::PreparedReport report;
        if (!fr3::PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, options))
            return false;
        layout.push_back(t.nsecsElapsed() / 1e6);
        if (!fr3::WritePdf(report, programFile, &error))
            return false;
        program.push_back(t.nsecsElapsed() / 1e6);
        pages = report.PageCount();
        items = 0;
        for (const fr3::PreparedPage &pg : report.pages)
            items += pg.items.size();
        return true;
    };
    auto runBare = [&] {
        t.restart();
        if (!BarePdf(rows, options.now, bareFile))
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
    fr3::Font plain;
    printf("report of %d rows: %d pages, %lld items; %d rounds, medians; \"%s\" is drawn in \"%s\" (the machine's "
           "fonts answer \"%s\")\n",
           kRows, pages, static_cast<long long>(items), rounds, qPrintable(plain.name),
           qPrintable(QFontInfo(fr3::ToQFont(plain)).family()), qPrintable(QFontInfo(QFont(plain.name)).family()));
    printf("  program  fr3::PrepareReport + fr3::WritePdf                       %8.1f ms %10.0f bytes\n", pm, ps);
    printf("           of which laying out (fr3::PrepareReport)                 %8.1f ms\n", Median(layout));
    printf("  bare     QPdfWriter, hand-laid, same texts/lines/shading          %8.1f ms %10.0f bytes\n", bm, bs);
    printf("  ratio    time %.2fx, size %.2fx (each round's ratio from %.2fx to %.2fx); target 1.3x: %s\n", pm / bm,
           ps / bs, RoundRatios(program, bare).first, RoundRatios(program, bare).second,
           pm / bm <= 1.3 && ps / bs <= 1.3 ? "met" : "not met");
    const QString pt = PdfText(programFile), bt = PdfText(bareFile);
    if (pt.isEmpty() || bt.isEmpty())
        printf("  texts    not compared (pdftotext missing or failed)\n");
    else
        printf("  texts    %s\n", pt == bt ? "the same in both files" : "DIFFER between the files");
    return 0;
}

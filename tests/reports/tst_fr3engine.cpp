// The report design engine without a database: design files (reading,
// writing, compression, damaged files), expressions and display formats, and
// page models of designs checked exactly as data (golden files) and as PDF
// text.
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Expr.h"
#include "reports/Fr3Format.h"
#include "reports/Fr3Paint.h"
#include "tests/common/GoldenFile.h"
#include "reports/MemSet.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace fr3;

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 7, 9));

// Every design file and golden model below is found by appending a name to this folder;
// QFINDTESTDATA looks the relative path up next to the test's sources and binary.
QString DataFolder()
{
    return QFINDTESTDATA("data/fr3");
}

// Yields the whole file, or an empty array when it cannot be opened; seededRandomInput checks for
// that, while other callers would go on with empty input.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 100 products: U001 "Ürün 1" 1,25 ... U100 "Ürün 100" 125,00.
void FillProducts(TMemSet &ds, int count)
{
    // Three columns are declared before any row; each Row below lists its values in this same
    // column order.
    ds.Field(QStringLiteral("KODU"), schema::ColType::Text)
        .Field(QStringLiteral("ADI"), schema::ColType::Text)
        .Field(QStringLiteral("TUTAR"), schema::ColType::Float);
    // The code is i padded with zeros to three digits, so 7 gives "U007" and 100 gives "U100"; the
    // amount is i × 1.25, so row 100 holds 125.0. A count of 0 leaves only the columns, as
    // emptyListPrintsTitleOnly uses.
    for (int i = 1; i <= count; ++i)
        ds.Row({QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Ürün %1").arg(i), i * 1.25});
}

// Sales in three groups, sorted by group.
void FillSales(TMemSet &ds)
{
    // Four columns; the rows below are already in group order, which groupsAndTheirSums expects
    // the groups to keep on the page.
    ds.Field(QStringLiteral("GRUP"), schema::ColType::Text)
        .Field(QStringLiteral("ADI"), schema::ColType::Text)
        .Field(QStringLiteral("ADET"), schema::ColType::Float)
        .Field(QStringLiteral("TUTAR"), schema::ColType::Float);
    // Nine rows in three groups; "Su" has a zero count and amount, and "Köfte" at 250.005 checks
    // rounding to "250,01".
    const struct {
        const char *group, *name;
        double count, amount;
    } rows[] = {{"İçecek", "Ayran", 2, 10.0},   {"İçecek", "Çay", 5, 25.0},       {"İçecek", "Su", 0, 0.0},
                {"Tatlı", "Baklava", 1, 45.5},  {"Tatlı", "Künefe", 2, 120.0},    {"Yemek", "Adana", 1, 180.0},
                {"Yemek", "Döner", 3, 360.75}, {"Yemek", "Köfte", 2, 250.005},  {"Yemek", "Pide", 1, 95.25}};
    // The literals are UTF-8 bytes with Turkish letters, hence fromUtf8 for the text columns.
    for (const auto &r : rows)
        ds.Row({QString::fromUtf8(r.group), QString::fromUtf8(r.name), r.count, r.amount});
}

// Options for most tests: the fixed clock, and EstimatedTextMeasure instead of the real fonts,
// which theListPaintsWithoutClipsAndFontChangesOnly uses on purpose by leaving measure unset.
PrepareOptions Options()
{
    PrepareOptions o;
    o.now = kNow;
    o.measure = EstimatedTextMeasure;
    return o;
}

// The pages of a PDF as text (pdftotext in content order), one entry per page.
QStringList PdfPages(const QString &pdf)
{
    // Runs pdftotext from the PATH; "-raw" keeps the content stream's order and "-" sends the text
    // to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    // After a 30 s timeout or a nonzero exit, a single entry carrying the error text is returned,
    // so the caller's page count or text checks fail and show it.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError())};
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty last piece,
    // dropped next.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// simplified() trims and turns every run of whitespace into one space, so pdftotext's line breaks
// and the model's spacing compare equal.
QString Squeezed(const QString &s)
{
    return s.simplified();
}

// An expression context over a few fixed values.
class FixedContext : public ExprContext
{
public:
    // Keys are "dataset.field" without quotes, exactly as FieldValue joins them, e.g. "frDB.ADI".
    QHash<QString, QVariant> fields;   // "frDB.ADI"
    QHash<QString, QVariant> names;
    // A missing key throws ExprError "alan yok " plus the key, which expressionErrors expects as
    // "alan yok frDB.YOK"; a key stored with a null QVariant (BOS) returns null instead of
    // throwing.
    QVariant FieldValue(const QString &ds, const QString &f) override
    {
        const QString key = ds + QLatin1Char('.') + f;
        if (!fields.contains(key))
            throw ExprError{QStringLiteral("alan yok ") + key};
        return fields.value(key);
    }
    // Same rule for plain names such as Line#, Page#, Date: unknown names throw, known ones return
    // their stored value.
    QVariant NameValue(const QString &n) override
    {
        if (!names.contains(n))
            throw ExprError{QStringLiteral("ad yok ") + n};
        return names.value(n);
    }
    // Every aggregate call yields 42.5 whatever its arguments, so both the SUM and the COUNT rows
    // expect "42,5".
    QVariant AggregateValue(const AggregateCall *) override { return 42.5; }
};

}  // namespace

// Declared here, defined after expressions_data; expressions, expressionErrors and
// seededRandomInput each build a fresh context from it.
static FixedContext Context();

// Each private slot is one QtTest test; a slot ending in _data fills the rows that the slot of the
// same name fetches.
class TstFr3Engine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageModel_data();
    void pageModel();
    void pdfText_data();
    void pdfText();
    void paintedAsWithEveryTextClipped_data();
    void paintedAsWithEveryTextClipped();
    void theListPaintsWithoutClipsAndFontChangesOnly();
    void pagesAndTotalsOfTheLongList();
    void groupsAndTheirSums();
    void emptyListPrintsTitleOnly();
    void bandTallerThanAPage();
    void startNewPageAndReprintedHeader();
    void bandOptions();
    void rowNamesTwoDataSetsInAnyLetterCase();

    void expressions_data();
    void expressions();
    void expressionErrors_data();
    void expressionErrors();
    void formats_data();
    void formats();
    void memoTextSplit();

    void roundTrip();
    void compressedDesign();
    void designOperations();
    void malformed_data();
    void malformed();
    void seededRandomInput();
    void unknownNamesInADesign_data();
    void unknownNamesInADesign();
};

// ---- Page models ---------------------------------------------------------------------

void TstFr3Engine::pageModel_data()
{
    // One row per design; the name is used both for the .fr3 to load and the .txt to compare.
    QTest::addColumn<QString>("name");
    // Each design <case>.fr3 has its expected model <case>.txt.
    for (QString c : QDir(DataFolder()).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name)) {
        // Drops the four characters ".fr3", so "grouped.fr3" becomes row "grouped"; QDir::Name
        // keeps the row order stable.
        c.chop(4);
        QTest::newRow(qPrintable(c)) << c;
    }
}

// The list3 design gets 100 products and every other design the sales rows; the data set is bound
// under "frDB", the name the designs' fields use, and is owned by the caller.
static bool Prepare(const QString &name, TMemSet &ds, PreparedReport *out, QString *error)
{
    if (name == QLatin1String("list3"))
        FillProducts(ds, 100);
    else
        FillSales(ds);
    Design design;
    // A load failure returns false with the loader's message in error, which the caller prints.
    if (!design.LoadFromFile(DataFolder() + QLatin1Char('/') + name + QStringLiteral(".fr3"), error))
        return false;
    return PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, out, error, Options());
}

void TstFr3Engine::pageModel()
{
    QFETCH(QString, name);
    TMemSet ds;
    PreparedReport report;
    QString error;
    QVERIFY2(Prepare(name, ds, &report, &error), qPrintable(error));
    // The dump of the prepared pages must match the golden file named after the case.
    ZIVO_COMPARE_GOLDEN(report.DumpLines(), DataFolder() + QLatin1Char('/') + name + QStringLiteral(".txt"));
}

void TstFr3Engine::pdfText_data()
{
    // Same rows as pageModel, so each design is checked both as a page model and as PDF text.
    pageModel_data();
}

// The PDF of each case holds, page by page, every text of the page model.
void TstFr3Engine::pdfText()
{
    QFETCH(QString, name);
    TMemSet ds;
    PreparedReport report;
    QString error;
    QVERIFY2(Prepare(name, ds, &report, &error), qPrintable(error));
    // The temporary folder and the PDF in it are removed when the test returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    QVERIFY2(WritePdf(report, pdf, &error), qPrintable(error));
    const QStringList pages = PdfPages(pdf);
    // pdftotext gives one entry per page, so the PDF must have exactly as many pages as the model.
    QCOMPARE(pages.size(), report.PageCount());
    for (int p = 0; p < report.PageCount(); ++p) {
        const QString text = Squeezed(pages.at(p));
        // Each search starts after the previous match, so texts must appear in model order: a
        // match at 10 of a 5-character text makes the next search start at 15.
        qsizetype from = 0;
        for (const QString &t : report.TextLines(p)) {
            const QString want = Squeezed(t);
            // Empty model texts are skipped; after squeezing they would match at any position and
            // print nothing.
            if (want.isEmpty())
                continue;
            const qsizetype at = text.indexOf(want, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("page %1: \"%2\" not found after %3 in\n%4")
                                             .arg(p + 1)
                                             .arg(want)
                                             .arg(from)
                                             .arg(text)));
            from = at + want.size();
        }
    }
    // Single pages too.
    if (report.PageCount() > 1) {
        // Page list {1} writes only the second page; its footer must still read "Sayfa 2 / N" with
        // the whole report's total, so numbering comes from the report, not from the pages
        // written.
        QVERIFY2(WritePdf(report, pdf, &error, {1}), qPrintable(error));
        const QStringList one = PdfPages(pdf);
        QCOMPARE(one.size(), 1);
        QVERIFY(Squeezed(one.at(0)).contains(QStringLiteral("Sayfa 2 / %1").arg(report.PageCount())));
    }
}

// ---- Painting ------------------------------------------------------------------------

namespace {

// The painting of a text page as it stood before texts were clipped only
// where needed: every text clipped to its rectangle widened by half a pixel,
// in a font made for it (the program's face for its family), the painter's
// state saved around it.
QImage PaintedWithEveryTextClipped(const PreparedReport &report, int page, double scale)
{
    // The page size in pixels is scaled and rounded to whole pixels, e.g. 755.9 × 2 gives 1512.
    const QSizeF size = report.pages.at(page).SizePx() * scale;
    QImage img(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Per item: fill first, then the text under its clip inside save/restore, then the frame
    // lines, which are drawn unclipped.
    for (const PageItem &it : report.pages.at(page).items) {
        if (it.fill.isValid())
            p.fillRect(it.rect, it.fill);
        p.save();
        // The clip is the item's rectangle widened by half a pixel on each side.
        p.setClipRect(it.rect.adjusted(-0.5, -0.5, 0.5, 0.5));
        p.setFont(ToQFont(it.font));
        p.setPen(it.font.color);
        // Block maps to justified text; any other horizontal value falls back to left.
        const int h = it.hAlign == HAlign::Right    ? Qt::AlignRight
                      : it.hAlign == HAlign::Center ? Qt::AlignHCenter
                      : it.hAlign == HAlign::Block  ? Qt::AlignJustify
                                                    : Qt::AlignLeft;
        const int v = it.vAlign == VAlign::Bottom   ? Qt::AlignBottom
                      : it.vAlign == VAlign::Center ? Qt::AlignVCenter
                                                    : Qt::AlignTop;
        // The text is inset 2 pixels left and right and 1 pixel top and bottom; word wrap is added
        // only when the item asks for it.
        p.drawText(it.rect.adjusted(2, 1, -2, -1), h | v | (it.wordWrap ? Qt::TextWordWrap : 0), it.text);
        // Restoring drops the clip, font and pen before the frame, so the lines are not cut at the
        // widened clip.
        p.restore();
        QPen pen(it.frame.color);
        pen.setWidthF(it.frame.width);
        // Square caps extend each line by half its width past both ends, covering the corners.
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        // Only the bottom and top edges of a frame are drawn by this reference painting.
        if (it.frame.bottom)
            p.drawLine(it.rect.bottomLeft(), it.rect.bottomRight());
        if (it.frame.top)
            p.drawLine(it.rect.topLeft(), it.rect.topRight());
    }
    return img;
}

int DifferentPixels(const QImage &a, const QImage &b)
{
    // Images of different sizes give -1; callers require 0, so a size mismatch fails as well.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A device that only records: how many texts were drawn, how many of them
// under a clip, and how often the font was set.
class RecordingEngine : public QPaintEngine
{
public:
    int texts = 0, clippedTexts = 0, fontChanges = 0;
    // The engine claims every feature, so QPainter hands all drawing to this engine's overrides.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // Counts each state update that carries a changed font, the number
        // theListPaintsWithoutClipsAndFontChangesOnly bounds.
        if (state.state() & QPaintEngine::DirtyFont)
            ++fontChanges;
    }
    void drawTextItem(const QPointF &, const QTextItem &) override
    {
        ++texts;
        // Whether the painter clips at the moment the text item arrives tells if that text was
        // drawn under a clip.
        if (painter()->hasClipping())
            ++clippedTexts;
    }
    // The remaining draw calls do nothing; only texts and font changes are recorded.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    // User marks the engine as none of Qt's own types.
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingEngine engine;
    // paintEngine() is const but must hand out the engine that records, hence the const_cast.
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }

protected:
    // Fixed metrics, 800 × 1200 pixels at 96 dpi, so the recording never depends on a screen.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 800;
        case PdmHeight:
            return 1200;
        case PdmWidthMM:
            return 212;
        case PdmHeightMM:
            return 318;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled pixel ratio is the scale factor itself, matching the ratio of 1 given
            // above.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
};

struct Recorded {
    int texts = 0, clippedTexts = 0, fontChanges = 0;
};

Recorded Record(const PreparedReport &report, int page)
{
    RecordingDevice device;
    QPainter p(&device);
    // The page is painted by the engine's own painting code, the same one whose pixels RenderPage
    // produces.
    PaintPage(p, report, page);
    // Painting is ended before the counters are read, so no pending drawing is left out.
    p.end();
    return {device.engine.texts, device.engine.clippedTexts, device.engine.fontChanges};
}

}  // namespace

void TstFr3Engine::paintedAsWithEveryTextClipped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("style");   // b bold, i italic, u underline, s strike-out
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("vAlign");
    // -1 leaves the clip count unchecked for that row; the pixels must still match.
    QTest::addColumn<int>("clipped");     // 1 yes, 0 no, -1 either (the font's glyphs decide)
    // Alignments travel as int columns and are cast back to the enums when the item is built.
    const int L = int(HAlign::Left), R = int(HAlign::Right), C = int(HAlign::Center), B = int(HAlign::Block);
    const int T = int(VAlign::Top), M = int(VAlign::Center), D = int(VAlign::Bottom);
    // Texts well inside their boxes are drawn without a clip.
    QTest::newRow("code") << "U00001" << QSizeF(100, 18) << 13 << "" << L << T << 0;
    QTest::newRow("Turkish capitals") << "İŞĞÜÇÖ ışğüçö" << QSizeF(150, 18) << 13 << "" << L << T << 0;
    QTest::newRow("amount, bold, right") << "6.312,50" << QSizeF(158.11, 18) << 13 << "b" << R << T << 0;
    QTest::newRow("title, centred") << "Satış Listesi" << QSizeF(718.11, 30) << 16 << "b" << C << M << 0;
    QTest::newRow("justified line") << "a b c" << QSizeF(100, 18) << 13 << "" << B << M << 0;
    QTest::newRow("underlined, struck") << "Ağ" << QSizeF(60, 18) << 13 << "us" << R << D << 0;
    // At the edge: the glyphs decide, the pixels stay the same.
    QTest::newRow("box just the line's height") << "Ağ" << QSizeF(40, 15) << 13 << "u" << L << D << -1;
    QTest::newRow("accents above the line") << "ǺǺ" << QSizeF(80, 16) << 13 << "" << L << D << -1;
    // Kerned pairs close to the box's sides: the text's own advance decides,
    // not its letters' added up.
    QTest::newRow("kerned, right, near the left side") << "AVAVAVAV Yo" << QSizeF(80, 18) << 13 << "" << R << T << -1;
    QTest::newRow("kerned, centred, near both sides") << "To AVAV Ty" << QSizeF(68, 18) << 13 << "" << C << T << -1;
    // Texts that reach out of their boxes, or might, keep the clip: slanted
    // glyphs lean out of the boxes the font gives for them.
    QTest::newRow("italic f at the right") << "Tariff" << QSizeF(48, 18) << 13 << "i" << R << D << 1;
    QTest::newRow("large italic, right") << "Ωff" << QSizeF(80, 50) << 40 << "i" << R << T << 1;
    QTest::newRow("large italic, left") << "jjj" << QSizeF(80, 30) << 24 << "i" << L << T << 1;
    // A single word wider than its 60-pixel box cannot wrap and must be clipped, aligned left or
    // right.
    QTest::newRow("one word too wide") << "ÇokUzunBirKelimeKutuyaSığmaz" << QSizeF(60, 18) << 13 << "" << L << T << 1;
    QTest::newRow("too wide, right") << "ÇokUzunBirKelimeKutuyaSığmaz" << QSizeF(60, 18) << 13 << "" << R << T << 1;
    QTest::newRow("wraps below the box") << "iki satır olur bu metin" << QSizeF(70, 18) << 13 << "" << L << T << 1;
    // Three lines of 13 pixels in an 18-pixel box overflow above and below when centred
    // vertically.
    QTest::newRow("three lines") << "bir\niki\nüç" << QSizeF(70, 18) << 13 << "" << C << M << 1;
    // A 12-pixel box is lower than the 13-pixel font, so the clip stays.
    QTest::newRow("box lower than the line") << "Ürün" << QSizeF(100, 12) << 13 << "" << L << T << 1;
    // Leading and trailing blanks keep the clip in this 60-pixel box, as the row expects.
    QTest::newRow("blanks at the ends") << "  kenar  " << QSizeF(60, 18) << 13 << "" << R << T << 1;
    // Chinese characters come from another font, whose glyphs the box may not account for, so the
    // clip stays.
    QTest::newRow("characters of another font") << "中文 ok" << QSizeF(80, 18) << 13 << "" << L << T << 1;
}

// A text is clipped to its box only when it could reach out of it; either way
// the page looks exactly as when every text was clipped (at the preview's,
// twice that and the PDF's scale), and the next text is painted in its own
// font and colour.
void TstFr3Engine::paintedAsWithEveryTextClipped()
{
    QFETCH(QString, text);
    QFETCH(QSizeF, box);
    QFETCH(int, pixels);
    QFETCH(QString, style);
    QFETCH(int, hAlign);
    QFETCH(int, vAlign);
    QFETCH(int, clipped);
    PreparedReport report;
    PreparedPage page;
    // A 200 × 30 mm page; the item's origin 10.3, 15.6 sits between pixels, so edges are
    // antialiased and any clip difference shows.
    page.widthMm = 200;
    page.heightMm = 30;
    PageItem it;
    it.rect = QRectF(QPointF(10.3, 15.6), box);
    it.text = text;
    it.font.height = pixels;
    it.font.bold = style.contains(QLatin1Char('b'));
    it.font.italic = style.contains(QLatin1Char('i'));
    it.font.underline = style.contains(QLatin1Char('u'));
    it.font.strikeOut = style.contains(QLatin1Char('s'));
    // Colour, grey fill and bottom frame are set so the comparison also covers the fill and the
    // line drawn after the text.
    it.font.color = QColor(0x20, 0x40, 0xa0);
    it.fill = QColor(0xeb, 0xeb, 0xeb);
    it.frame.bottom = true;
    it.hAlign = HAlign(hAlign);
    it.vAlign = VAlign(vAlign);
    page.items << it;
    // A second item in a default font of height 12 shows that the first item's font, colour or
    // clip does not carry over.
    PageItem next;
    next.rect = QRectF(12, 60, 120, 18);
    next.text = QStringLiteral("Sonraki satır");
    next.font.height = 12;
    page.items << next;
    report.pages << page;
    // Three scales: 1, 2 and 300/96; the pixels must match at each.
    for (double scale : {1.0, 2.0, 300 / 96.0}) {
        // RenderPage is the engine's painting; the other image is the reference that clips every
        // text.
        const int diff = DifferentPixels(RenderPage(report, 0, scale), PaintedWithEveryTextClipped(report, 0, scale));
        QVERIFY2(diff == 0, qPrintable(QStringLiteral("scale %1: %2 pixels differ").arg(scale).arg(diff)));
    }
    const Recorded rec = Record(report, 0);
    // Both items must produce at least one text each; a wrapped or multi-line text may produce
    // more.
    QVERIFY(rec.texts >= 2);
    // Only rows with 0 or 1 check the clip count: any clipped text counts as clipped.
    if (clipped >= 0)
        QCOMPARE(rec.clippedTexts > 0, bool(clipped));
}

// The long list (title, headers, shaded rows, totals, page footers): no text
// of it is clipped, a font is set only where the next text needs another one,
// and its pages look as when every text was clipped.
void TstFr3Engine::theListPaintsWithoutClipsAndFontChangesOnly()
{
    TMemSet ds;
    PreparedReport report;
    QString error;
    Design design;
    // Loaded directly rather than through Prepare, so that measure can stay at its default.
    QVERIFY2(design.LoadFromFile(DataFolder() + QStringLiteral("/list3.fr3"), &error), qPrintable(error));
    FillProducts(ds, 100);
    PrepareOptions options;
    options.now = kNow;   // measured with the real fonts, as printed
    QVERIFY2(PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, options), qPrintable(error));
    // Laid out with real fonts, the 100 rows still take three pages.
    QCOMPARE(report.PageCount(), 3);
    for (int p = 0; p < report.PageCount(); ++p) {
        int texts = 0, switches = 0;
        const Font *last = nullptr;
        for (const PageItem &it : report.pages.at(p).items)
            if (it.kind == PageItem::Text && !it.text.isEmpty()) {
                ++texts;
                switches += !last || !(*last == it.font);
                last = &it.font;
            }
        const Recorded rec = Record(report, p);
        // The recording may see more texts than items, but never fewer.
        QVERIFY(rec.texts >= texts);
        QCOMPARE(rec.clippedTexts, 0);
        // One font change beyond the counted switches is allowed.
        QVERIFY2(rec.fontChanges <= switches + 1,
                 qPrintable(QStringLiteral("page %1: %2 font changes for %3 switches")
                                .arg(p + 1)
                                .arg(rec.fontChanges)
                                .arg(switches)));
        QCOMPARE(DifferentPixels(RenderPage(report, p, 1.0), PaintedWithEveryTextClipped(report, p, 1.0)), 0);
    }
}

// The long list: its rows split over three pages, numbered "n / 3", with the
// total and the row count after the last row.
void TstFr3Engine::pagesAndTotalsOfTheLongList()
{
    TMemSet ds;
    PreparedReport report;
    QString error;
    QVERIFY2(Prepare(QStringLiteral("list3"), ds, &report, &error), qPrintable(error));
    QCOMPARE(report.PageCount(), 3);
    int rows = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = report.TextLines(p);
        // The footer carries "Sayfa n / 3" on each page.
        QVERIFY(texts.contains(QStringLiteral("Sayfa %1 / 3").arg(p + 1)));
        QVERIFY(texts.contains(QStringLiteral("Kod")));   // the page header on every page
        // The report title appears on the first page only.
        QCOMPARE(texts.contains(QStringLiteral("Satış Listesi")), p == 0);
        // Texts beginning with 'U' are counted as rows; "Ürün n" begins with Ü, a different
        // character, so each product is counted once by its code.
        for (const QString &t : texts)
            if (t.startsWith(QLatin1Char('U')))
                ++rows;
    }
    QCOMPARE(rows, 100);
    // 1,25 + 2,50 + ... + 125,00 = 1,25 × 5050
    QVERIFY(report.TextLines(2).contains(QStringLiteral("6.312,50")));
    QVERIFY(report.TextLines(2).contains(QStringLiteral("Toplam (100 ürün)")));
    // The print date and time come from kNow (2026-03-05 14:07:09), shown without seconds.
    QVERIFY(report.TextLines(0).contains(QStringLiteral("05.03.2026")));
    QVERIFY(report.TextLines(0).contains(QStringLiteral("14:07")));
}

void TstFr3Engine::groupsAndTheirSums()
{
    TMemSet ds;
    PreparedReport report;
    QString error;
    QVERIFY2(Prepare(QStringLiteral("grouped"), ds, &report, &error), qPrintable(error));
    // The whole first page is compared in order: title, column headers, then each group's name,
    // rows and footer.
    const QStringList t = report.TextLines(0);
    // Su's zero count gives no entry between "Su" and "0,00"; group sums: 2 + 5 + 0 = 7 and 10 +
    // 25 + 0 = 35; 180 + 360.75 + 250.005 + 95.25 = 886.005 gives "886,01".
    const QStringList expected = {
        QStringLiteral("Grup Satışları"), QStringLiteral("Ürün"),          QStringLiteral("Adet"),
        QStringLiteral("Tutar"),          QStringLiteral("İçecek"),        QStringLiteral("Ayran"),
        QStringLiteral("2"),              QStringLiteral("10,00"),         QStringLiteral("Çay"),
        QStringLiteral("5"),              QStringLiteral("25,00"),         QStringLiteral("Su"),
        QStringLiteral("0,00"),           QStringLiteral("İçecek toplamı"), QStringLiteral("7"),
        QStringLiteral("35,00"),          QStringLiteral("Tatlı"),         QStringLiteral("Baklava"),
        QStringLiteral("1"),              QStringLiteral("45,50"),         QStringLiteral("Künefe"),
        QStringLiteral("2"),              QStringLiteral("120,00"),        QStringLiteral("Tatlı toplamı"),
        QStringLiteral("3"),              QStringLiteral("165,50"),        QStringLiteral("Yemek"),
        QStringLiteral("Adana"),          QStringLiteral("1"),             QStringLiteral("180,00"),
        QStringLiteral("Döner"),          QStringLiteral("3"),             QStringLiteral("360,75"),
        QStringLiteral("Köfte"),          QStringLiteral("2"),             QStringLiteral("250,01"),
        QStringLiteral("Pide"),           QStringLiteral("1"),             QStringLiteral("95,25"),
        QStringLiteral("Yemek toplamı"),  QStringLiteral("7"),             QStringLiteral("886,01"),
        QStringLiteral("Genel toplam (9 satır)"), QStringLiteral("1086,51")};
    // The grand total of 1086,505 rounds half away from zero.
    QCOMPARE(t, expected);
}

void TstFr3Engine::emptyListPrintsTitleOnly()
{
    TMemSet ds;
    // No rows, only the three columns; the set is opened explicitly next.
    FillProducts(ds, 0);
    ds.Open();
    Design design;
    QString error;
    QVERIFY2(design.LoadFromFile(DataFolder() + QStringLiteral("/list3.fr3"), &error), qPrintable(error));
    PreparedReport report;
    QVERIFY2(PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, Options()), qPrintable(error));
    QCOMPARE(report.PageCount(), 1);
    const QStringList t = report.TextLines(0);
    QVERIFY(t.contains(QStringLiteral("Satış Listesi")));
    QVERIFY(t.contains(QStringLiteral("Sayfa 1 / 1")));
    // The texts are joined so that no text may even contain "Toplam", not only equal it.
    QVERIFY(!t.join(QLatin1Char('|')).contains(QStringLiteral("Toplam")));
    QVERIFY(t.contains(QStringLiteral("Kod")));   // the page header stands
    // Without a data set bound, the list prints nothing either.
    QVERIFY2(PrepareReport(design, {{QStringLiteral("frDB"), nullptr}}, &report, &error, Options()), qPrintable(error));
    QCOMPARE(report.PageCount(), 1);
}

// A band taller than the page is printed on a page of its own, cut, and the
// report goes on (no endless pages). The first row stands under the title
// and the page header: they begin every first page.
void TstFr3Engine::bandTallerThanAPage()
{
    TMemSet ds;
    FillProducts(ds, 3);
    Design design;
    QString error;
    QVERIFY(design.LoadFromFile(DataFolder() + QStringLiteral("/list3.fr3"), &error));
    // A 2000-unit row band cannot fit on any page.
    design.FindBand(QStringLiteral("MasterData1"))->height = 2000;
    PreparedReport report;
    QVERIFY2(PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, Options()), qPrintable(error));
    // Each of the three rows gets a page of its own, and the footer with the total falls on a
    // fourth.
    QCOMPARE(report.PageCount(), 4);
    QVERIFY(report.TextLines(0).contains(QStringLiteral("U001")));
    QVERIFY(report.TextLines(2).contains(QStringLiteral("U003")));
    QVERIFY(report.TextLines(3).contains(QStringLiteral("Toplam (3 ürün)")));
}

void TstFr3Engine::startNewPageAndReprintedHeader()
{
    TMemSet ds;
    FillSales(ds);
    Design design;
    QString error;
    QVERIFY(design.LoadFromFile(DataFolder() + QStringLiteral("/grouped.fr3"), &error));
    // The lower-case name finds the band; lookups ignore letter case, as designOperations shows.
    Band *g = design.FindBand(QStringLiteral("groupheader1"));
    QVERIFY(g);
    g->startNewPage = true;
    design.FindBand(QStringLiteral("Header1"))->reprintOnNewPage = true;
    PreparedReport report;
    QVERIFY2(PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, Options()), qPrintable(error));
    // Every group begins a page (the first too: the title and the header
    // stand on the first page), under the header printed again.
    QCOMPARE(report.PageCount(), 4);
    QCOMPARE(report.TextLines(0),
             (QStringList{QStringLiteral("Grup Satışları"), QStringLiteral("Ürün"), QStringLiteral("Adet"), QStringLiteral("Tutar")}));
    const QStringList groups = {QStringLiteral("İçecek"), QStringLiteral("Tatlı"), QStringLiteral("Yemek")};
    for (int p = 1; p < 4; ++p)
        QCOMPARE(report.TextLines(p).mid(0, 4),
                 (QStringList{QStringLiteral("Ürün"), QStringLiteral("Adet"), QStringLiteral("Tutar"), groups.at(p - 1)}));
}

// A row's text naming two bound data sets by turns, each written in more
// than one letter case: every field comes from its own set, row after row.
void TstFr3Engine::rowNamesTwoDataSetsInAnyLetterCase()
{
    TMemSet ds, fixed;
    FillProducts(ds, 3);
    // The second set lists ADI and KODU in the other order and has one row, "Sabit"/"S1".
    fixed.Field(QStringLiteral("ADI"), schema::ColType::Text).Field(QStringLiteral("KODU"), schema::ColType::Text);
    fixed.Row({QStringLiteral("Sabit"), QStringLiteral("S1")});
    fixed.Open();
    Design design;
    QString error;
    QVERIFY(design.LoadFromFile(DataFolder() + QStringLiteral("/list3.fr3"), &error));
    Object *memo = design.FindObject(QStringLiteral("Adi"));
    QVERIFY(memo);
    // Set names written frDB, frdb, FRDB and FRSABIT, frSabit must resolve to the two bindings,
    // frDB and frSabit.
    memo->text = QStringLiteral("[frDB.\"ADI\"]/[FRSABIT.\"KODU\"]/[frdb.\"KODU\"]/[frSabit.\"ADI\"]/[FRDB.\"TUTAR\"]");
    PreparedReport report;
    QVERIFY2(PrepareReport(design, {{QStringLiteral("frDB"), &ds}, {QStringLiteral("frSabit"), &fixed}}, &report,
                           &error, Options()),
             qPrintable(error));
    // Only row texts contain "/S1/", so the filter keeps the three rows.
    const QStringList rows = report.TextLines(0).filter(QStringLiteral("/S1/"));
    // Values appear unformatted: 1.25, 2.5 and 3.75 print as "1,25", "2,5", "3,75".
    QCOMPARE(rows, (QStringList{QStringLiteral("Ürün 1/S1/U001/Sabit/1,25"), QStringLiteral("Ürün 2/S1/U002/Sabit/2,5"),
                                QStringLiteral("Ürün 3/S1/U003/Sabit/3,75")}));
}

// Objects on the page itself, a page header not on the first page, a child
// band, a band that grows with its text, hidden objects, rows without a data
// source.
void TstFr3Engine::bandOptions()
{
    // Sizes are in design units; 60 mm paper with 5 mm margins; RowCount 6 gives six rows with no
    // data set.
    const QByteArray xml =
        "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"60\" LeftMargin=\"5\" "
        "RightMargin=\"5\" TopMargin=\"5\" BottomMargin=\"5\">"
        "<TfrxPageHeader Name=\"PageHeader1\" Top=\"5\" Height=\"20\" PrintOnFirstPage=\"False\">"
        "<TfrxMemoView Name=\"Ust\" Width=\"100\" Height=\"18\" Text=\"devam\"/></TfrxPageHeader>"
        "<TfrxMasterData Name=\"MasterData1\" Top=\"40\" Height=\"20\" RowCount=\"6\" Child=\"Child1\" Stretched=\"True\">"
        "<TfrxMemoView Name=\"Satir\" Width=\"60\" Height=\"18\" StretchMode=\"smActualHeight\" "
        "Text=\"[IIF(&lt;Line#&gt; = 2, 'bir iki üç dört beş altı yedi', 'satır ' + IntToStr(&lt;Line#&gt;))]\"/>"
        "<TfrxMemoView Name=\"Gizli\" Left=\"70\" Width=\"50\" Height=\"18\" Visible=\"False\" Text=\"gizli\"/>"
        "</TfrxMasterData>"
        "<TfrxChild Name=\"Child1\" Top=\"80\" Height=\"10\">"
        "<TfrxLineView Name=\"Cizgi\" Width=\"200\" Height=\"0\" Frame.Typ=\"4\"/></TfrxChild>"
        "<TfrxMemoView Name=\"Sayfada\" Left=\"250\" Top=\"0\" Width=\"80\" Height=\"18\" Text=\"s.[Page#]\"/>"
        "</TfrxReportPage></TfrxReport>";
    fr3::Design d;
    QString error;
    QVERIFY2(d.LoadFromData(xml, &error), qPrintable(error));
    PreparedReport report;
    // No data sets are bound; the master band runs on its RowCount alone.
    QVERIFY2(PrepareReport(d, {}, &report, &error, Options()), qPrintable(error));
    const QStringList dump = report.DumpLines();
    // 60 mm paper, 5 mm margins: 188.98 pixels for the bands; four rows with
    // their child bands on the first page, two on the second.
    QCOMPARE(report.PageCount(), 2);
    // 5 mm is 18.90 pixels at 96 dpi; the page object's Left 250 is counted from the left margin:
    // 250 + 18.90 = 268.90.
    QCOMPARE(dump.at(1), QStringLiteral("  text Sayfada 268.90,18.90 80.00x18.00 \"s.1\""));
    // The page header is skipped on the first page, so the first row starts at the top margin,
    // 18.90, not at its design Top of 40.
    QCOMPARE(dump.at(2), QStringLiteral(" band MasterData1 y=18.90 h=20.00"));
    // The second row's text takes five lines of 7 characters: its band grows.
    QVERIFY2(dump.contains(QStringLiteral(" band MasterData1 y=48.90 h=80.00")), qPrintable(dump.join('\n')));
    QVERIFY(dump.contains(QStringLiteral("  text Satir 18.90,48.90 60.00x80.00 \"bir iki üç dört beş altı yedi\"")));
    // The invisible memo leaves no text in the dump.
    QVERIFY(!dump.join('\n').contains(QStringLiteral("gizli")));
    // The child band and its line follow every one of the six rows.
    QCOMPARE(dump.filter(QStringLiteral(" band Child1 ")).size(), 6);
    QCOMPARE(dump.filter(QStringLiteral("  line Cizgi ")).size(), 6);
    // PrintOnFirstPage="False" keeps "devam" off page one.
    QCOMPARE(report.TextLines(0).filter(QStringLiteral("devam")).size(), 0);
    // Page two holds the page object, the header, then rows 5 and 6.
    QCOMPARE(report.TextLines(1), (QStringList{QStringLiteral("s.2"), QStringLiteral("devam"), QStringLiteral("satır 5"),
                                               QStringLiteral("satır 6")}));
}

// ---- Expressions and formats -----------------------------------------------------------------

void TstFr3Engine::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");   // ValueText of the value
    QTest::newRow("field") << "frDB.\"ADI\"" << "Çay";
    QTest::newRow("field in angle brackets") << "<frDB.\"ADI\">" << "Çay";
    QTest::newRow("bare field name") << "frDB.ADET" << "3";
    // 3 × 2.5 = 7.5, printed with a decimal comma.
    QTest::newRow("product of fields") << "<frDB.\"ADET\"> * <frDB.\"FIYAT\">" << "7,5";
    // Line# is 7 in the fixed context, so 7 mod 2 = 1.
    QTest::newRow("line number mod 2") << "<Line#> mod 2" << "1";
    QTest::newRow("comparison") << "<Line#> mod 2 = 1" << "True";
    QTest::newRow("text joined") << "'Masa ' + frDB.\"MASA\"" << "Masa 12";
    QTest::newRow("quote in text") << "'Ali''nin'" << "Ali'nin";
    // #13#10 are character codes joined to the texts around them: carriage return and line feed.
    QTest::newRow("character codes") << "'a'#13#10'b'" << "a\r\nb";
    // Multiplication and division bind first: 2 + 12 − 2.5 = 11.5.
    QTest::newRow("precedence") << "2 + 3 * 4 - 10 / 4" << "11,5";
    // div is whole-number division: 15 div 2 = 7.
    QTest::newRow("div and parentheses") << "(7 + 8) div 2" << "7";
    QTest::newRow("not and or") << "not (1 > 2) and (3 >= 3 or False)" << "True";
    QTest::newRow("iif") << "IIF(frDB.\"ADET\" > 2, 'çok', 'az')" << "çok";
    // Both aggregates come from FixedContext, which answers 42.5 for any call.
    QTest::newRow("total") << "SUM(<frDB.\"ADET\">,MasterData1)" << "42,5";
    QTest::newRow("count") << "COUNT(MasterData1)" << "42,5";
    QTest::newRow("format float") << "FormatFloat('#,##0.00', 1234.5)" << "1.234,50";
    QTest::newRow("copy") << "Copy('Rivuvez', 2, 3)" << "ivu";
    // Turkish case rules: i becomes İ and ı becomes I.
    QTest::newRow("upper case, Turkish") << "UpperCase('iğdır')" << "İĞDIR";
    // Date is 2026-03-05 in the fixed context; adding 1 gives the next day.
    QTest::newRow("date arithmetic") << "Date + 1" << "06.03.2026";
    QTest::newRow("variable") << "Kosullar" << "Tarih: bugün";
    // A null field acts as nothing in arithmetic, so null + 1 is 1.
    QTest::newRow("null field is empty") << "frDB.\"BOS\" + 1" << "1";
    QTest::newRow("page number") << "'Sayfa ' + IntToStr(<Page#>)" << "Sayfa 3";
    // $10 is hexadecimal 16, so −16 + 1 = −15.
    QTest::newRow("hex and negative") << "-$10 + 1" << "-15";
}

static FixedContext Context()
{
    // Values every expression row relies on; BOS is stored as a null value, not left out, so it
    // reads as null rather than throwing.
    FixedContext c;
    c.fields.insert(QStringLiteral("frDB.ADI"), QStringLiteral("Çay"));
    c.fields.insert(QStringLiteral("frDB.ADET"), qint64(3));
    c.fields.insert(QStringLiteral("frDB.FIYAT"), 2.5);
    c.fields.insert(QStringLiteral("frDB.MASA"), QStringLiteral("12"));
    c.fields.insert(QStringLiteral("frDB.BOS"), QVariant());
    c.names.insert(QStringLiteral("Line#"), qint64(7));
    c.names.insert(QStringLiteral("Page#"), qint64(3));
    c.names.insert(QStringLiteral("Date"), QDate(2026, 3, 5));
    c.names.insert(QStringLiteral("Kosullar"), QStringLiteral("Tarih: bugün"));
    return c;
}

void TstFr3Engine::expressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    QString error;
    // Parse returns an empty result and fills error when the text cannot be parsed.
    const auto e = Expression::Parse(expression, &error);
    QVERIFY2(e, qPrintable(error));
    FixedContext c = Context();
    QVariant v;
    // Evaluate reports failures by throwing ExprError; QFAIL ends the test with its message.
    try {
        v = e->Evaluate(c);
    } catch (const ExprError &err) {
        QFAIL(qPrintable(err.message));
    }
    // ValueText turns the value into the text compared, e.g. True, a comma decimal, or a
    // dd.mm.yyyy date.
    QCOMPARE(ValueText(v), result);
}

void TstFr3Engine::expressionErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed text") << "'abc" << false << "kapanmayan metin";
    QTest::newRow("unclosed reference") << "<frDB.\"ADI\"" << false << "kapanmayan < başvurusu";
    QTest::newRow("missing operand") << "1 +" << false << "ifade eksik";
    QTest::newRow("stray token") << "1 2" << false << "beklenmeyen";
    // 500 nested parentheses are refused while parsing with "çok derin".
    QTest::newRow("deep nesting") << QString(500, QLatin1Char('(')) + "1" + QString(500, QLatin1Char(')')) << false
                                  << "çok derin";
    // These rows parse but must throw when evaluated, e.g. a divisor of 2 − 2 = 0.
    QTest::newRow("division by zero") << "1 / (2 - 2)" << true << "sıfıra bölme";
    QTest::newRow("mod by zero") << "5 mod 0" << true << "sıfıra bölme";
    QTest::newRow("unknown field") << "frDB.\"YOK\"" << true << "alan yok frDB.YOK";
    QTest::newRow("unknown function") << "Foo(1)" << true << "bilinmeyen işlev FOO";
    QTest::newRow("wrong argument count") << "IIF(1, 2)" << true << "argüman sayısı";
    QTest::newRow("text times number") << "'a' * 2" << true << "sayı olmayan değer";
}

void TstFr3Engine::expressionErrors()
{
    QFETCH(QString, expression);
    QFETCH(bool, parses);
    QFETCH(QString, message);
    QString error;
    const auto e = Expression::Parse(expression, &error);
    // Parsing must succeed or fail exactly as the row says.
    QCOMPARE(bool(e), parses);
    if (!parses) {
        QVERIFY2(error.contains(message), qPrintable(error));
        return;
    }
    FixedContext c = Context();
    try {
        e->Evaluate(c);
        // Evaluation that returns normally fails the row.
        QFAIL("no error");
    } catch (const ExprError &err) {
        QVERIFY2(err.message.contains(message), qPrintable(err.message));
    }
}

void TstFr3Engine::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const int N = int(FormatKind::Numeric), D = int(FormatKind::DateTime), T = int(FormatKind::Text),
              B = int(FormatKind::Boolean);
    QTest::newRow("%2.2f") << QVariant(1234.5) << N << "%2.2f" << "1234,50";
    // Rounding is half away from zero: 0.125 gives 0,13.
    QTest::newRow("%2.2f half away from zero") << QVariant(0.125) << N << "%2.2f" << "0,13";
    // 1.005 is stored in binary slightly below 1.005, yet the expected text is 1,01.
    QTest::newRow("%2.2f of 1.005") << QVariant(1.005) << N << "%2.2f" << "1,01";
    // Width 2 with no decimals: 2.5 rounds to 3 and is padded on the left to " 3".
    QTest::newRow("%2.0f padded to 2") << QVariant(2.5) << N << "%2.0f" << " 3";
    QTest::newRow("%2.2f negative") << QVariant(-7.5) << N << "%2.2f" << "-7,50";
    QTest::newRow("%n thousands") << QVariant(1234567.891) << N << "%n" << "1.234.567,89";
    // %d rounds a real to whole: 4.6 gives 5.
    QTest::newRow("%d of a real") << QVariant(4.6) << N << "%d" << "5";
    QTest::newRow("%5d padded") << QVariant(qint64(42)) << N << "%5d" << "   42";
    QTest::newRow("text around") << QVariant(12.5) << N << "%2.2f TL" << "12,50 TL";
    QTest::newRow("picture #,##0.00") << QVariant(1234.5) << N << "#,##0.00" << "1.234,50";
    // # places drop trailing zeros: 1234.5 gives "1.234,5".
    QTest::newRow("picture ###,###.##") << QVariant(1234.5) << N << "###,###.##" << "1.234,5";
    // A picture made of # only prints zero as nothing.
    QTest::newRow("picture of zero") << QVariant(0.0) << N << "###,###.##" << "";
    // Sections are positive;negative;zero, so −3 uses "(0.00)" and 0 uses "sıfır".
    QTest::newRow("picture sections") << QVariant(-3.0) << N << "0.00;(0.00);sıfır" << "(3,00)";
    QTest::newRow("picture zero section") << QVariant(0.0) << N << "0.00;(0.00);sıfır" << "sıfır";
    // Text that reads as a number is formatted as one; other text passes through unchanged.
    QTest::newRow("number as text") << QVariant(QStringLiteral("12.5")) << N << "%2.2f" << "12,50";
    QTest::newRow("text under a number format") << QVariant(QStringLiteral("yok")) << N << "%2.2f" << "yok";
    QTest::newRow("HH:MM") << QVariant(QTime(9, 5, 30)) << D << "HH:MM" << "09:05";
    QTest::newRow("h:nn") << QVariant(QTime(9, 5, 30)) << D << "h:nn:ss" << "9:05:30";
    QTest::newRow("dd.mm.yyyy") << QVariant(QDate(2026, 3, 5)) << D << "dd.mm.yyyy" << "05.03.2026";
    // Month and weekday names are Turkish.
    QTest::newRow("d mmmm yyyy dddd") << QVariant(QDate(2026, 3, 5)) << D << "d mmmm yyyy dddd" << "5 Mart 2026 Perşembe";
    // '/' in a date picture prints as the date separator '.', and the quoted 'saat' is copied
    // literally.
    QTest::newRow("dd/mm/yy quoted") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 7)))
                                     << D << "dd/mm/yy 'saat' hh:mm" << "05.03.26 saat 14:07";
    QTest::newRow("date as text") << QVariant(QStringLiteral("2026-03-05")) << D << "dd.mm.yyyy" << "05.03.2026";
    QTest::newRow("no format: real") << QVariant(2.5) << T << "" << "2,5";
    QTest::newRow("no format: whole") << QVariant(3.0) << T << "" << "3";
    QTest::newRow("no format: date-time") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0))) << T << "" << "05.03.2026";
    // The boolean format is "false text,true text", so 1 gives "Evet".
    QTest::newRow("boolean") << QVariant(qint64(1)) << B << "Hayır,Evet" << "Evet";
    QTest::newRow("null") << QVariant() << N << "%2.2f" << "";
}

void TstFr3Engine::formats()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(FormatValue(value, FormatKind(kind), format), text);
}

void TstFr3Engine::memoTextSplit()
{
    // A ']' inside a quoted field name does not end the bracket, and the unclosed "[eksik" stays
    // plain text, giving three parts.
    const auto parts = SplitMemoText(QStringLiteral("Toplam: [SUM(<frDB.\"A]\">,MasterData1)] TL [eksik"));
    QCOMPARE(int(parts.size()), 3);
    QCOMPARE(parts[0].text, QStringLiteral("Toplam: "));
    QVERIFY(parts[1].expression);
    QCOMPARE(parts[1].text, QStringLiteral("SUM(<frDB.\"A]\">,MasterData1)"));
    QCOMPARE(parts[2].text, QStringLiteral(" TL [eksik"));
    QVERIFY(!parts[2].expression);
}

// ---- Design files ------------------------------------------------------------------------------

void TstFr3Engine::roundTrip()
{
    Design design;
    QString error;
    QVERIFY2(design.LoadFromFile(DataFolder() + QStringLiteral("/list3.fr3"), &error), qPrintable(error));
    // Attributes the model does not know survive a save.
    design.FindObject(QStringLiteral("Kod"))->extra.attributes.append({QStringLiteral("Font.Charset"), QStringLiteral("162")});
    const QByteArray once = design.SaveToData();
    Design again;
    QVERIFY2(again.LoadFromData(once, &error), qPrintable(error));
    // Saving what was loaded reproduces the same bytes.
    QCOMPARE(again.SaveToData(), once);
    QVERIFY(once.contains("Font.Charset=\"162\""));
    const Object *o = again.FindObject(QStringLiteral("TUTAR"));
    QVERIFY(o);
    QCOMPARE(o->formatKind, FormatKind::Numeric);
    QCOMPARE(o->formatStr, QStringLiteral("%2.2f"));
    QCOMPARE(o->hAlign, HAlign::Right);
    // The lower-case name finds "Adi"; its highlight colour is read as 235, 235, 235.
    QCOMPARE(again.FindObject(QStringLiteral("adi"))->highlight.color, QColor(235, 235, 235));
    QCOMPARE(again.FindObject(QStringLiteral("HKod"))->frame.bottom, true);
    QCOMPARE(again.FindObject(QStringLiteral("Baslik"))->font.bold, true);
    QCOMPARE(again.FindObject(QStringLiteral("Baslik"))->font.height, 16);
    // A text of several lines with Turkish letters.
    again.FindObject(QStringLiteral("Baslik"))->text = QStringLiteral("Şube Ğ\r\nİkinci satır & <>");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.fr3"));
    QVERIFY2(again.SaveToFile(path, &error), qPrintable(error));
    Design third;
    QVERIFY2(third.LoadFromFile(path, &error), qPrintable(error));
    QCOMPARE(third.FindObject(QStringLiteral("Baslik"))->text, QStringLiteral("Şube Ğ\r\nİkinci satır & <>"));
}

void TstFr3Engine::compressedDesign()
{
    const QByteArray plain = ReadFile(DataFolder() + QStringLiteral("/grouped.fr3"));
    const QByteArray gz = GzipCompress(plain);
    // A gzip stream begins with the bytes 1F 8B.
    QVERIFY(gz.startsWith("\x1F\x8B"));
    Design design;
    QString error;
    QVERIFY2(design.LoadFromData(gz, &error), qPrintable(error));
    QVERIFY(design.compressed);
    QVERIFY(design.FindBand(QStringLiteral("GroupFooter1")));
    // A zlib stream is read as well.
    QVERIFY2(design.LoadFromData(qCompress(plain).mid(4), &error), qPrintable(error));
    QVERIFY(design.FindObject(QStringLiteral("GMemo")));
    // Saved compressed, read back the same.
    Design back;
    // SaveToData(true) writes compressed; read back, its plain save equals the source's.
    QVERIFY2(back.LoadFromData(design.SaveToData(true), &error), qPrintable(error));
    QCOMPARE(back.SaveToData(), design.SaveToData());
}

void TstFr3Engine::designOperations()
{
    Design design;
    // A new design has one page whose printable width is 190 mm in design units.
    QCOMPARE(int(design.pages.size()), 1);
    QCOMPARE(design.pages.front()->PrintableWidth(), 190 * kUnitsPerMm);
    Page *page = design.pages.front().get();
    Band *title = design.AddBand(page, BandKind::ReportTitle);
    QCOMPARE(title->name, QStringLiteral("ReportTitle1"));
    Band *data = design.AddBand(page, BandKind::MasterData);
    QCOMPARE(data->name, QStringLiteral("MasterData1"));
    // Each new band is placed below the bands already on the page.
    QVERIFY(data->top > title->top);
    // Memo names: the smallest free number, whatever the letter case of names in use.
    QCOMPARE(design.AddMemo(title)->name, QStringLiteral("Memo1"));
    // The second memo is renamed MEMO3, so the next two take 2 and then 4, since MEMO3 counts as
    // taken whatever its case.
    design.AddMemo(title)->name = QStringLiteral("MEMO3");
    QCOMPARE(design.AddMemo(data)->name, QStringLiteral("Memo2"));
    QCOMPARE(design.AddMemo(data)->name, QStringLiteral("Memo4"));
    QCOMPARE(design.FindObject(QStringLiteral("memo3"))->name, QStringLiteral("MEMO3"));
    QCOMPARE(design.BandOf(design.FindObject(QStringLiteral("Memo4"))), data);
    // Removing a band takes its memos.
    QVERIFY(design.RemoveBand(QStringLiteral("masterdata1")));
    QVERIFY(!design.FindObject(QStringLiteral("Memo2")));
    QVERIFY(!design.RemoveBand(QStringLiteral("MasterData1")));
    // Variables: a quoted text is given without its quotes.
    design.SetVariable(QStringLiteral("SQLD"), QStringLiteral("'SELECT * FROM X WHERE A=''1'''"));
    QCOMPARE(design.VariableText(QStringLiteral("sqld")), QStringLiteral("SELECT * FROM X WHERE A='1'"));
    design.SetVariable(QStringLiteral("MFIELD"), QStringLiteral("FISCOUNTER"));
    QCOMPARE(design.VariableText(QStringLiteral("MFIELD")), QStringLiteral("FISCOUNTER"));
    QVERIFY(!design.HasScript());
    design.scriptText = QStringLiteral("begin\r\n  ShowMessage('x');\r\nend.");
    QVERIFY(design.HasScript());
    // A script whose body between begin and end is empty counts as none.
    design.scriptText = QStringLiteral("begin\r\n\r\nend.");
    QVERIFY(!design.HasScript());
    // Clear drops all objects and variables.
    design.Clear();
    QVERIFY(!design.FindObject(QStringLiteral("Memo1")));
    QVERIFY(design.variables.isEmpty());
}

void TstFr3Engine::malformed_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    const QByteArray good = ReadFile(DataFolder() + QStringLiteral("/list3.fr3"));
    QTest::newRow("empty") << QByteArray() << "dosya boş";
    // The explicit length of 7 keeps the NUL bytes in the data.
    QTest::newRow("old binary design") << QByteArray("\x02\x00\x0b\x00FRF", 7) << "eski ikili rapor tasarımları okunamaz";
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><Rapor/>") << "rapor tasarımı değil";
    QTest::newRow("cut in the middle") << good.left(good.size() / 2) << "yarıda kesilmiş";
    QTest::newRow("not well formed") << QByteArray("<TfrxReport><TfrxReportPage></TfrxReport>") << "XML hatası";
    // replace changes every Height="24" in the file; the message must name MasterData1 and the
    // attribute.
    QTest::newRow("height not a number")
        << QByteArray(good).replace("Height=\"24\"", "Height=\"yirmi\"") << "\"MasterData1\" nesnesinin Height değeri geçersiz";
    QTest::newRow("infinite size") << QByteArray(good).replace("Width=\"400\"", "Width=\"inf\"") << "Width değeri geçersiz";
    QTest::newRow("margins wider than the paper")
        << QByteArray(good).replace("LeftMargin=\"10\"", "LeftMargin=\"300\"") << "kenar boşlukları kağıttan büyük";
    QTest::newRow("bad colour") << QByteArray(good).replace("Highlight.Color=\"15461355\"", "Highlight.Color=\"clMavi\"")
                                << "Highlight.Color değeri geçersiz";
    QTest::newRow("bad picture") << QByteArray("<TfrxReport><TfrxReportPage><TfrxPictureView Name=\"P\" Picture.Data=\"%%%\"/>"
                                               "</TfrxReportPage></TfrxReport>")
                                 << "\"P\" resminin verisi bozuk";
    // 100 nested elements inside the report must be refused as "çok derin".
    QByteArray deep = "<TfrxReport>";
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    for (int i = 0; i < 100; ++i)
        deep += "</a>";
    deep += "</TfrxReport>";
    QTest::newRow("nested too deep") << deep << "çok derin";
    // Only the first 200 compressed bytes are kept.
    QTest::newRow("compressed and cut") << GzipCompress(good).left(200) << "yarıda kesilmiş";
    QByteArray damaged = GzipCompress(good);
    // Bytes 20 to 59 of the compressed stream are overwritten with 0xAA.
    for (int i = 20; i < 60; ++i)
        damaged[i] = char(0xAA);
    QTest::newRow("compressed and damaged") << damaged << "sıkıştırılmış dosya bozuk";
}

void TstFr3Engine::malformed()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    Design design;
    // The design is filled before the failed load so the test can see it emptied.
    design.AddMemo(design.AddBand(design.pages.front().get(), BandKind::ReportTitle));
    QString error;
    QVERIFY(!design.LoadFromData(data, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // What was read before the error is dropped: an empty design is left.
    QCOMPARE(int(design.pages.size()), 1);
    QVERIFY(design.AllObjects().isEmpty());
    // From a file, the message names it.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Bozuk.fr3")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    QVERIFY(!design.LoadFromFile(f.fileName(), &error));
    // A failure from a file starts with a line naming the file without its folder, followed by the
    // reason.
    QVERIFY2(error.startsWith(QStringLiteral("Rapor tasarımı okunamadı: Bozuk.fr3\n")), qPrintable(error));
}

// Damaged designs of every kind (bytes changed, removed, added, files cut,
// compressed damage) are refused with a message or read and laid out; the
// reader and the engine never crash and never run away.
void TstFr3Engine::seededRandomInput()
{
    const QByteArray good = ReadFile(DataFolder() + QStringLiteral("/list3.fr3"));
    const QByteArray grouped = ReadFile(DataFolder() + QStringLiteral("/grouped.fr3"));
    QVERIFY(!good.isEmpty());
    // A fixed seed makes every run edit the designs the same way.
    QRandomGenerator rng(20261212);
    TMemSet products;
    FillProducts(products, 12);
    TMemSet sales;
    FillSales(sales);
    const char interesting[] = "<>\"'&=[]()/.#;%$-0123456789eE\x00\xFF\x1F\x8B";
    int refused = 0, read = 0;
    QElapsedTimer clock;
    clock.start();
    // ZIVO_FUZZ_ROUNDS and ZIVO_FUZZ_SEED make a longer run with other input.
    const int rounds = qEnvironmentVariableIsSet("ZIVO_FUZZ_ROUNDS") ? qEnvironmentVariableIntValue("ZIVO_FUZZ_ROUNDS") : 3000;
    if (qEnvironmentVariableIsSet("ZIVO_FUZZ_SEED"))
        rng.seed(quint32(qEnvironmentVariableIntValue("ZIVO_FUZZ_SEED")));
    for (int round = 0; round < rounds; ++round) {
        // Every third round edits the grouped design, matched by the sales data at preparation.
        QByteArray data = (round % 3 == 2) ? grouped : good;
        // Each round makes 1 to 8 edits.
        const int edits = 1 + int(rng.bounded(8));
        // Half of the rounds change attribute values only, so that most of
        // them are read and laid out with odd sizes, names and expressions.
        static const char *const values[] = {"", "-1", "0", "1e9", "99999", "abc", "[", "]", "[<Line#>", "frDB.\"X\"",
                                             "SUM(", "True", "-0.5", "frDB2", "Page1", "[Page#] [TotalPages#]",
                                             "IIF(1,2)", "clRed", "2147483647", "MasterData1"};
        if (round % 2 == 1) {
            for (int e = 0; e < edits; ++e) {
                // The next `="` at or after a random offset marks a value to replace; with none
                // after it, the first in the file is used.
                qsizetype at = data.indexOf("=\"", rng.bounded(data.size()));
                if (at < 0)
                    at = data.indexOf("=\"");
                const qsizetype end = data.indexOf('"', at + 2);
                // Without any attribute value left, the value edits stop for this round.
                if (at < 0 || end < 0)
                    break;
                const char *v = values[rng.bounded(int(sizeof values / sizeof *values))];
                // Quotes and < in the chosen value are written as entities, so the file stays well
                // formed and the value itself is tried.
                data.replace(at + 2, end - at - 2, QByteArray(v).replace("\"", "&quot;").replace("<", "&lt;"));
            }
        }
        // Even rounds edit bytes; odd rounds make no byte edits after their value edits; edits
        // stop once the data is empty.
        for (int e = 0; e < (round % 2 == 1 ? 0 : edits) && !data.isEmpty(); ++e) {
            const int at = int(rng.bounded(data.size()));
            switch (rng.bounded(5)) {
            // The five edits: a random byte, an interesting byte, removing 1 to 20 bytes,
            // inserting 1 to 4 copies of an interesting byte, or cutting the data at that point.
            case 0:
                data[at] = char(rng.bounded(256));
                break;
            case 1:
                // sizeof − 1 leaves out the terminator, so the embedded NUL is still among the
                // choices.
                data[at] = interesting[rng.bounded(int(sizeof interesting - 1))];
                break;
            case 2:
                data.remove(at, 1 + int(rng.bounded(20)));
                break;
            case 3:
                data.insert(at, QByteArray(1 + int(rng.bounded(4)), interesting[rng.bounded(int(sizeof interesting - 1))]));
                break;
            case 4:
                data.truncate(at);
                break;
            }
        }
        // Every seventh round is compressed; every fourteenth also flips one byte between index 10
        // and size − 11, XOR with 1–255 so the byte always changes.
        if (round % 7 == 0) {
            data = GzipCompress(data);
            if (round % 14 == 0 && data.size() > 30)
                data[10 + int(rng.bounded(data.size() - 20))] ^= char(1 + rng.bounded(255));
        }
        Design design;
        QString error;
        if (!design.LoadFromData(data, &error)) {
            QVERIFY2(!error.isEmpty(), "refused without a message");
            ++refused;
            continue;
        }
        ++read;
        PreparedReport report;
        PrepareOptions o = Options();
        o.maxPages = 60;
        QString prepError;
        const bool ok = PrepareReport(design, {{QStringLiteral("frDB"), round % 3 == 2 ? &sales : &products}}, &report,
                                      &prepError, o);
        // A preparation that fails must say why.
        QVERIFY2(ok || !prepError.isEmpty(), "failed without a message");
        QVERIFY(report.PageCount() <= 60);
    }
    // More than rounds/30 (100 of 3000) must be refused and as many read, so the edits neither all
    // break nor all miss the files.
    QVERIFY(refused > rounds / 30);
    QVERIFY(read > rounds / 30);
    // Expressions made of random pieces parse or are refused, and evaluate or
    // fail with a message.
    static const char *const pieces[] = {"frDB.\"ADI\"", "<frDB.\"ADET\">", "<Line#>", "Page#", "(", ")", "+", "-", "*",
                                         "/", " div ", " mod ", " and ", " or ", " not ", "=", "<>", "<", ">", "'a''b'",
                                         "#13", "12.5", "0", "$FF", "IIF(", "SUM(", "COUNT(", ",", "Copy(", "FormatFloat(",
                                         "'#,##0.00'", "Date", "True", "\"", "<", "'", "[", "]"};
    // Random expressions join 1 to 12 pieces; each must parse or be refused with a message, and
    // evaluate or throw one.
    for (int i = 0; i < rounds; ++i) {
        QString text;
        const int n = 1 + int(rng.bounded(12));
        for (int k = 0; k < n; ++k)
            text += QString::fromUtf8(pieces[rng.bounded(int(sizeof pieces / sizeof *pieces))]);
        QString error;
        const auto e = Expression::Parse(text, &error);
        if (!e) {
            QVERIFY2(!error.isEmpty(), qPrintable(text));
            continue;
        }
        FixedContext c = Context();
        try {
            e->Evaluate(c);
        } catch (const ExprError &err) {
            QVERIFY2(!err.message.isEmpty(), qPrintable(text));
        }
    }
    // Prints the counts and the time taken, to size longer runs.
    qInfo("%d refused, %d read and laid out, %lld ms", refused, read, qint64(clock.elapsed()));
}

void TstFr3Engine::unknownNamesInADesign_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    // Each row replaces text in list3's raw bytes; quotes inside attribute values are written as
    // &quot; in the file.
    QTest::newRow("unknown field") << "frDB.&quot;ADI&quot;]\"" << "frDB.&quot;ADIX&quot;]\""
                                   << "Rapor hazırlanamadı: Adi: [frDB.\"ADIX\"]: frDB.\"ADIX\" alanı yok";
    QTest::newRow("unknown data source") << "DataSet=\"frDB\"" << "DataSet=\"frDB9\""
                                         << "Rapor hazırlanamadı: MasterData1: veri kaynağı \"frDB9\" tanımlı değil";
    QTest::newRow("total over a missing band") << "MasterData1)]" << "MasterData9)]"
                                               << "Rapor hazırlanamadı: Footer1: COUNT için veri bandı \"MasterData9\" bulunamadı";
    QTest::newRow("syntax") << "[Line#]." << "[Line# +]." << "Rapor hazırlanamadı: Adi: ifade hatalı [Line# +]: ifade eksik";
    QTest::newRow("unknown name") << "[Date]" << "[Tarihi]" << "Rapor hazırlanamadı: Tarih: [Tarihi]: \"Tarihi\" tanımlı değil";
}

void TstFr3Engine::unknownNamesInADesign()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QByteArray data = ReadFile(DataFolder() + QStringLiteral("/list3.fr3"));
    // The text to replace must be present, or the row would test the unchanged design.
    QVERIFY(data.contains(from.toUtf8()));
    data.replace(from.toUtf8(), to.toUtf8());
    Design design;
    QString error;
    // The changed design must still load; the error only appears when preparing.
    QVERIFY2(design.LoadFromData(data, &error), qPrintable(error));
    TMemSet ds;
    FillProducts(ds, 5);
    PreparedReport report;
    QVERIFY(!PrepareReport(design, {{QStringLiteral("frDB"), &ds}}, &report, &error, Options()));
    QCOMPARE(error, message);
    // A failed preparation leaves no pages in the report.
    QCOMPARE(report.PageCount(), 0);
}

// QTEST_MAIN starts the application and runs each slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TstFr3Engine)
#include "tst_fr3engine.moc"

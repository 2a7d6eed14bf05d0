/*
 * Loads, holds and saves report designs stored as XML under a TfrxReport root element.
 * Design::LoadFromData first inflates gzip or zlib input, then checks that the bytes look like
 * XML. It hands them to Reader, which walks the element tree and fills pages, bands, objects,
 * variables and data set names. Any attribute or element the model does not cover is kept in
 * XmlNode extras. SaveToData writes the modelled fields first and the kept extras after them, so
 * unknown content survives a load and save. Reading stops at the first error and leaves the design
 * reset to one empty page.
 */
#include "reports/Fr3Design.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <zlib.h>

namespace fr3 {

namespace {

// Limits how deeply kept elements may nest. readNode and skipKnownChildren call each other
// recursively, so this bounds the recursion depth for any input.
constexpr int kMaxDepth = 64;
// Default bound for Reader::number. A coordinate outside plus or minus this value fails the load
// instead of being stored.
constexpr double kMaxUnits = 1.0e6;

// Both the writer and Reader::boolean use these spellings. Reading compares them
// case-insensitively, so "TRUE" and "true" also count.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// One entry per band class. The same table drives BandClassName (kind to class) and BandKindOf
// (class to kind).
struct BandName {
    BandKind kind;
    const char *className;
    const char *baseName;
};

const BandName kBandNames[] = {
    {BandKind::ReportTitle, "TfrxReportTitle", "ReportTitle"},
    {BandKind::ReportSummary, "TfrxReportSummary", "ReportSummary"},
    {BandKind::PageHeader, "TfrxPageHeader", "PageHeader"},
    {BandKind::PageFooter, "TfrxPageFooter", "PageFooter"},
    {BandKind::Header, "TfrxHeader", "Header"},
    {BandKind::Footer, "TfrxFooter", "Footer"},
    {BandKind::MasterData, "TfrxMasterData", "MasterData"},
    {BandKind::DetailData, "TfrxDetailData", "DetailData"},
    {BandKind::SubdetailData, "TfrxSubdetailData", "SubdetailData"},
    {BandKind::GroupHeader, "TfrxGroupHeader", "GroupHeader"},
    {BandKind::GroupFooter, "TfrxGroupFooter", "GroupFooter"},
    {BandKind::Child, "TfrxChild", "Child"},
    {BandKind::Overlay, "TfrxOverlay", "Overlay"},
};

// Both memo classes map to Memo. Any other class name, including other "...View" classes, maps to
// Other.
ObjectKind ObjectKindOf(const QString &className)
{
    if (className == QLatin1String("TfrxMemoView") || className == QLatin1String("TfrxSysMemoView"))
        return ObjectKind::Memo;
    if (className == QLatin1String("TfrxPictureView"))
        return ObjectKind::Picture;
    if (className == QLatin1String("TfrxLineView"))
        return ObjectKind::Line;
    if (className == QLatin1String("TfrxShapeView"))
        return ObjectKind::Shape;
    return ObjectKind::Other;
}

// Any class named "Tfrx...View" is read as an object, even when ObjectKindOf gives Other. For
// example, "TfrxBarCodeView" becomes an object of kind Other rather than a kept unknown element.
bool IsObjectClass(const QString &className)
{
    return className.startsWith(QLatin1String("Tfrx")) && className.endsWith(QLatin1String("View"));
}

// Delphi colour constants (blue-green-red) and the system colours a design
// may name, with the colours they have on a usual screen.
struct NamedColor {
    // Colour name matched case-insensitively by ColorByName.
    const char *name;
    // Value in Qt's 0xRRGGBB order, as QColor::fromRgb takes it.
    QRgb rgb;
};
const NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x800000}, {"clGreen", 0x008000},   {"clOlive", 0x808000},
    {"clNavy", 0x000080},    {"clPurple", 0x800080}, {"clTeal", 0x008080},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0xFF0000},    {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},   {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
    {"cl3DLight", 0xE3E3E3}, {"clBtnFace", 0xF0F0F0}, {"clWindow", 0xFFFFFF}, {"clWindowText", 0x000000},
    {"clBtnShadow", 0xA0A0A0}, {"clHighlight", 0x3399FF}, {"clHighlightText", 0xFFFFFF},
    {"clInfoBk", 0xFFFFE1},  {"cl3DDkShadow", 0x696969}, {"clGrayText", 0x6D6D6D},
};
// System colours as numbers (0x80000000 + index), by the names above.
struct SystemColor {
    // Full 32-bit code with the high bit set. It is matched exactly in ColorFromText.
    quint32 code;
    const char *name;
};
// Each code is resolved through kNamedColors by its name. A name missing from that table would
// give an invalid colour.
const SystemColor kSystemColors[] = {
    {0x80000005, "clWindow"},    {0x80000008, "clWindowText"}, {0x8000000F, "clBtnFace"},
    {0x80000010, "clBtnShadow"}, {0x8000000D, "clHighlight"},  {0x8000000E, "clHighlightText"},
    {0x80000011, "clGrayText"},  {0x80000015, "cl3DDkShadow"}, {0x80000016, "cl3DLight"},
    {0x80000018, "clInfoBk"},
};

// Linear, case-insensitive search. An unknown name returns an invalid QColor, and ColorFromText
// treats that as a bad value.
QColor ColorByName(const QString &name)
{
    for (const NamedColor &c : kNamedColors)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    return QColor();
}

// ---- Reading ------------------------------------------------------------------

class Reader
{
public:
    // Fills the referenced design in place and does not clear it first. LoadFromData clears it
    // before reading and resets it again if reading fails.
    explicit Reader(Design &design) : m_design(design) {}

    bool Read(const QByteArray &xml, QString *error);

private:
    // Only the first message is kept, so later errors caused by the first one do not replace it.
    // Every read loop checks failed() and stops.
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }
    // Once any message is stored, all loops stop reading. The stream may then be left in the
    // middle of an element.
    bool failed() const { return !m_error.isEmpty(); }

    // Attributes of the current element.
    double number(const QXmlStreamAttributes &a, const QString &name, double def, const QString &owner,
                  double min = -kMaxUnits, double max = kMaxUnits);
    static bool boolean(const QString &text, bool def);

    void readReport();
    void readDataSets(XmlNode *keep);
    void readVariables();
    void readPage();
    Band *readBand(Page &page, const QString &className);
    std::unique_ptr<Object> readObject(const QString &className);
    void readFont(const QXmlStreamAttributes &a, const QString &prefix, Font &font, const QString &owner);
    // Keeps an unknown element with its children.
    XmlNode readNode(int depth);
    void skipKnownChildren(XmlNode &keep, int depth);

    // Pages, bands and objects are appended to this design while the stream is read, before the
    // whole document is known to be valid.
    Design &m_design;
    QXmlStreamReader m_xml;
    QString m_error;
};

// Returns def when the attribute is absent. Text that parses, whether with a dot or a comma, and
// lies within [min, max] is returned. Anything else records an error that quotes at most 40
// characters of the text, and def is returned.
double Reader::number(const QXmlStreamAttributes &a, const QString &name, double def, const QString &owner,
                      double min, double max)
{
    if (!a.hasAttribute(name))
        return def;
    const QString text = a.value(name).toString().trimmed();
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) {
        // Some writers use a comma as the decimal point.
        QString t = text;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v) || v < min || v > max) {
        fail(QStringLiteral("\"%1\" nesnesinin %2 değeri geçersiz: %3").arg(owner, name, text.left(40)));
        return def;
    }
    return v;
}

// Accepts True, 1 and -1 as true, and False and 0 as false. Empty or any other text, such as
// "yes", gives def.
bool Reader::boolean(const QString &text, bool def)
{
    if (text.isEmpty())
        return def;
    if (text.compare(kTrue, Qt::CaseInsensitive) == 0 || text == QLatin1String("1") ||
        text.compare(QLatin1String("-1"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(kFalse, Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return def;
}

// Accepts exactly one TfrxReport root element. Any other first element, or a second element after
// the report, fails. The XML parser's own errors are reported only if Reader recorded none first.
bool Reader::Read(const QByteArray &xml, QString *error)
{
    // The whole buffer is given at once, so a premature end of document means the data is
    // truncated, not that more data is still to come.
    m_xml.addData(xml);
    bool sawRoot = false;
    while (!m_xml.atEnd() && !failed()) {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // The first start element decides: if it is not TfrxReport, the data is rejected with
            // its name cut to 40 characters.
            if (m_xml.name() != QLatin1String("TfrxReport")) {
                fail(QStringLiteral("dosya bir rapor tasarımı değil (ilk öğe %1)").arg(m_xml.name().toString().left(40)));
                break;
            }
            sawRoot = true;
            readReport();
            // Nothing may follow the report but white space and comments.
            while (!failed() && !m_xml.atEnd()) {
                const auto next = m_xml.readNext();
                if (next == QXmlStreamReader::StartElement) {
                    fail(QStringLiteral("tasarımdan sonra fazladan öğe var"));
                    break;
                }
            }
        }
    }
    // An XML syntax error stops QXmlStreamReader and ends the loop. It is turned into a message
    // with line and column here.
    if (!failed() && m_xml.hasError()) {
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            fail(QStringLiteral("dosya yarıda kesilmiş (satır %1)").arg(m_xml.lineNumber()));
        else
            fail(QStringLiteral("XML hatası, satır %1 sütun %2: %3")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.columnNumber())
                     .arg(m_xml.errorString()));
    }
    // Data holding only a prolog, comments or white space reaches this point without an error but
    // without a root, and is rejected.
    if (!failed() && !sawRoot)
        fail(QStringLiteral("dosyada rapor tasarımı yok"));
    if (failed() && error)
        *error = m_error;
    return !failed();
}

// Script text and printer name go to their own fields, and every other report attribute is kept.
// Child elements are dispatched by name. Each handler must consume its element up to the matching
// end tag, or readNextStartElement here would lose its place.
void Reader::readReport()
{
    const QXmlStreamAttributes a = m_xml.attributes();
    XmlNode &keep = m_design.extra;
    keep.name = QStringLiteral("TfrxReport");
    for (const QXmlStreamAttribute &at : a) {
        const QString n = at.qualifiedName().toString();
        if (n == QLatin1String("ScriptText.Text"))
            m_design.scriptText = at.value().toString();
        else if (n == QLatin1String("PrintOptions.Printer"))
            m_design.printerName = at.value().toString();
        else
            keep.attributes.append({n, at.value().toString()});
    }
    // readNextStartElement returns false at TfrxReport's end tag, which ends the loop.
    while (!failed() && m_xml.readNextStartElement()) {
        const QString n = m_xml.name().toString();
        if (n == QLatin1String("Datasets"))
            readDataSets(&keep);
        else if (n == QLatin1String("Variables"))
            readVariables();
        else if (n == QLatin1String("TfrxReportPage"))
            readPage();
        else
            keep.children.append(readNode(1));
    }
}

// Collects data set names from either attribute, skipping empty names and case-insensitive
// duplicates. The items' own children are read and thrown away.
void Reader::readDataSets(XmlNode *)
{
    while (!failed() && m_xml.readNextStartElement()) {
        const QXmlStreamAttributes a = m_xml.attributes();
        QString name = a.value(QStringLiteral("DataSetName")).toString();
        if (name.isEmpty())
            name = a.value(QStringLiteral("DataSet")).toString();
        if (!name.isEmpty() && !m_design.dataSets.contains(name, Qt::CaseInsensitive))
            m_design.dataSets << name;
        XmlNode ignored;
        // Consumes the item element up to its end tag so the outer loop moves on to the next
        // sibling.
        skipKnownChildren(ignored, 2);
    }
}

// Items without a Name are dropped. Duplicate names are all appended, and VariableValue later
// returns the first one.
void Reader::readVariables()
{
    while (!failed() && m_xml.readNextStartElement()) {
        const QXmlStreamAttributes a = m_xml.attributes();
        Variable v;
        v.name = a.value(QStringLiteral("Name")).toString();
        v.value = a.value(QStringLiteral("Value")).toString();
        if (!v.name.isEmpty())
            m_design.variables.append(v);
        XmlNode ignored;
        skipKnownChildren(ignored, 2);
    }
}

// Reads page size and margins with range checks, keeps unknown attributes, then sorts the children
// into bands, page-level objects and kept elements. The page is added to the design before its
// children are read, so a later failure leaves it partly filled until LoadFromData resets the
// design.
void Reader::readPage()
{
    auto page = std::make_unique<Page>();
    const QXmlStreamAttributes a = m_xml.attributes();
    page->name = a.value(QStringLiteral("Name")).toString();
    const QString owner = page->name.isEmpty() ? QStringLiteral("Sayfa") : page->name;
    page->paperWidth = number(a, QStringLiteral("PaperWidth"), 210, owner, 1, 10000);
    page->paperHeight = number(a, QStringLiteral("PaperHeight"), 297, owner, 1, 10000);
    page->paperSize = int(number(a, QStringLiteral("PaperSize"), 9, owner, -1e6, 1e6));
    page->leftMargin = number(a, QStringLiteral("LeftMargin"), 10, owner, 0, 10000);
    page->rightMargin = number(a, QStringLiteral("RightMargin"), 10, owner, 0, 10000);
    page->topMargin = number(a, QStringLiteral("TopMargin"), 10, owner, 0, 10000);
    page->bottomMargin = number(a, QStringLiteral("BottomMargin"), 10, owner, 0, 10000);
    // Any Orientation other than poLandscape, including a missing one, means portrait. Width and
    // height are taken as written and not swapped.
    page->landscape = a.value(QStringLiteral("Orientation")).compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
    // Checked only when every number parsed. Example: PaperWidth 210 with margins 100 and 110 adds
    // up to 210, which is not less than the width, so the load fails.
    if (!failed() && (page->leftMargin + page->rightMargin >= page->paperWidth ||
                      page->topMargin + page->bottomMargin >= page->paperHeight))
        fail(QStringLiteral("\"%1\" sayfasının kenar boşlukları kağıttan büyük").arg(owner));
    static const QStringList known = {QStringLiteral("Name"),        QStringLiteral("PaperWidth"),
                                      QStringLiteral("PaperHeight"), QStringLiteral("PaperSize"),
                                      QStringLiteral("LeftMargin"),  QStringLiteral("RightMargin"),
                                      QStringLiteral("TopMargin"),   QStringLiteral("BottomMargin"),
                                      QStringLiteral("Orientation")};
    page->extra.name = QStringLiteral("TfrxReportPage");
    for (const QXmlStreamAttribute &at : a)
        if (!known.contains(at.qualifiedName().toString()))
            page->extra.attributes.append({at.qualifiedName().toString(), at.value().toString()});
    // The reference stays valid after the move because the unique_ptr keeps the Page at the same
    // address.
    Page &p = *page;
    m_design.pages.push_back(std::move(page));
    while (!failed() && m_xml.readNextStartElement()) {
        const QString n = m_xml.name().toString();
        // Band classes are tested before the object pattern. A name matching neither is kept under
        // depth 2.
        if (BandKindOf(n) != BandKind::Other) {
            readBand(p, n);
        } else if (IsObjectClass(n)) {
            if (auto o = readObject(n))
                p.objects.push_back(std::move(o));
        } else {
            p.extra.children.append(readNode(2));
        }
    }
}

// Fills a band from its attributes and reads its children: objects are parsed and anything else is
// kept. The returned pointer is the band now owned by page.bands.
Band *Reader::readBand(Page &page, const QString &className)
{
    auto band = std::make_unique<Band>();
    band->className = className;
    band->kind = BandKindOf(className);
    const QXmlStreamAttributes a = m_xml.attributes();
    band->name = a.value(QStringLiteral("Name")).toString();
    const QString owner = band->name.isEmpty() ? className : band->name;
    band->left = number(a, QStringLiteral("Left"), 0, owner);
    band->top = number(a, QStringLiteral("Top"), 0, owner);
    // Width and height must not be negative, while Left and Top may be.
    band->width = number(a, QStringLiteral("Width"), 0, owner, 0, kMaxUnits);
    band->height = number(a, QStringLiteral("Height"), 0, owner, 0, kMaxUnits);
    band->visible = boolean(a.value(QStringLiteral("Visible")).toString(), true);
    band->dataSet = a.value(QStringLiteral("DataSet")).toString();
    // Either attribute name is accepted. The writer always uses DataSet.
    if (band->dataSet.isEmpty())
        band->dataSet = a.value(QStringLiteral("DataSetName")).toString();
    // Read as a double within [0, 1e6] and truncated, so "2.9" becomes 2.
    band->rowCount = int(number(a, QStringLiteral("RowCount"), 0, owner, 0, 1e6));
    band->condition = a.value(QStringLiteral("Condition")).toString();
    band->child = a.value(QStringLiteral("Child")).toString();
    band->startNewPage = boolean(a.value(QStringLiteral("StartNewPage")).toString(), false);
    band->reprintOnNewPage = boolean(a.value(QStringLiteral("ReprintOnNewPage")).toString(), false);
    band->printOnFirstPage = boolean(a.value(QStringLiteral("PrintOnFirstPage")).toString(), true);
    band->printOnLastPage = boolean(a.value(QStringLiteral("PrintOnLastPage")).toString(), true);
    band->stretched = boolean(a.value(QStringLiteral("Stretched")).toString(), false);
    band->printIfDetailEmpty = boolean(a.value(QStringLiteral("PrintIfDetailEmpty")).toString(), true);
    // Attributes named here are modelled fields and are written back by WriteBand. Every other
    // attribute goes to extra and is written back unchanged.
    static const QStringList known = {
        QStringLiteral("Name"),         QStringLiteral("Left"),           QStringLiteral("Top"),
        QStringLiteral("Width"),        QStringLiteral("Height"),         QStringLiteral("Visible"),
        QStringLiteral("DataSet"),      QStringLiteral("DataSetName"),    QStringLiteral("RowCount"),
        QStringLiteral("Condition"),    QStringLiteral("Child"),          QStringLiteral("StartNewPage"),
        QStringLiteral("ReprintOnNewPage"), QStringLiteral("PrintOnFirstPage"), QStringLiteral("PrintOnLastPage"),
        QStringLiteral("Stretched"),    QStringLiteral("PrintIfDetailEmpty")};
    band->extra.name = className;
    for (const QXmlStreamAttribute &at : a)
        if (!known.contains(at.qualifiedName().toString()))
            band->extra.attributes.append({at.qualifiedName().toString(), at.value().toString()});
    Band &b = *band;
    page.bands.push_back(std::move(band));
    while (!failed() && m_xml.readNextStartElement()) {
        const QString n = m_xml.name().toString();
        if (IsObjectClass(n)) {
            if (auto o = readObject(n))
                b.objects.push_back(std::move(o));
        } else {
            b.extra.children.append(readNode(3));
        }
    }
    return &b;
}

// Changes only what the attributes give. A missing name, colour or style keeps the font's current
// value, which lets the highlight font start as a copy of the main font.
void Reader::readFont(const QXmlStreamAttributes &a, const QString &prefix, Font &font, const QString &owner)
{
    if (a.hasAttribute(prefix + QStringLiteral("Name")))
        font.name = a.value(prefix + QStringLiteral("Name")).toString();
    // The default is minus the current height, so a missing attribute keeps the height. The file
    // stores heights negated. Example: Font.Height="-13" gives 13, and "0" is raised to 1.
    const double h = number(a, prefix + QStringLiteral("Height"), -font.height, owner, -1000, 1000);
    font.height = std::max(1, int(std::lround(std::fabs(h))));
    if (a.hasAttribute(prefix + QStringLiteral("Color"))) {
        bool ok = false;
        // A valid "no colour" value such as clNone returns ok with an invalid colour, and the font
        // colour then stays as it was.
        const QColor c = ColorFromText(a.value(prefix + QStringLiteral("Color")).toString(), &ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" nesnesinin %2 değeri geçersiz").arg(owner, prefix + QStringLiteral("Color")));
        else if (c.isValid())
            font.color = c;
    }
    if (a.hasAttribute(prefix + QStringLiteral("Style"))) {
        const QString s = a.value(prefix + QStringLiteral("Style")).toString();
        bool ok = false;
        // A numeric style is a bit set. Example: "3" sets bold and italic. Otherwise names such as
        // "[fsBold,fsUnderline]" are searched for as substrings.
        const int bits = s.toInt(&ok);
        if (ok) {
            font.bold = bits & 1;
            font.italic = bits & 2;
            font.underline = bits & 4;
            font.strikeOut = bits & 8;
        } else {
            font.bold = s.contains(QLatin1String("fsBold"));
            font.italic = s.contains(QLatin1String("fsItalic"));
            font.underline = s.contains(QLatin1String("fsUnderline"));
            font.strikeOut = s.contains(QLatin1String("fsStrikeOut"));
        }
    }
}

// Builds one object from its attributes, then keeps any child elements in extra. It returns null
// once any error has been recorded, so a failed object is never added to a band or page.
std::unique_ptr<Object> Reader::readObject(const QString &className)
{
    auto o = std::make_unique<Object>();
    o->className = className;
    o->kind = ObjectKindOf(className);
    const QXmlStreamAttributes a = m_xml.attributes();
    o->name = a.value(QStringLiteral("Name")).toString();
    const QString owner = o->name.isEmpty() ? className : o->name;
    o->left = number(a, QStringLiteral("Left"), 0, owner);
    o->top = number(a, QStringLiteral("Top"), 0, owner);
    // Object width and height use the default plus or minus kMaxUnits bounds, so negative values
    // are accepted here, unlike band sizes.
    o->width = number(a, QStringLiteral("Width"), 0, owner);
    o->height = number(a, QStringLiteral("Height"), 0, owner);
    o->visible = boolean(a.value(QStringLiteral("Visible")).toString(), true);
    o->text = a.value(QStringLiteral("Text")).toString();
    o->dataSet = a.value(QStringLiteral("DataSet")).toString();
    if (o->dataSet.isEmpty())
        o->dataSet = a.value(QStringLiteral("DataSetName")).toString();
    o->dataField = a.value(QStringLiteral("DataField")).toString();
    readFont(a, QStringLiteral("Font."), o->font, owner);
    if (a.hasAttribute(QStringLiteral("Color"))) {
        bool ok = false;
        // Unlike the font and frame colours, the object colour is stored even when invalid, so
        // clNone leaves it invalid, meaning no fill.
        o->color = ColorFromText(a.value(QStringLiteral("Color")).toString(), &ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" nesnesinin Color değeri geçersiz").arg(owner));
    }
    if (a.hasAttribute(QStringLiteral("Frame.Typ"))) {
        const QString t = a.value(QStringLiteral("Frame.Typ")).toString();
        bool ok = false;
        // Same bit layout as Font.Style: 1 left, 2 right, 4 top, 8 bottom. Example: "5" sets left
        // and top, and the writer rebuilds the same number.
        const int bits = t.toInt(&ok);
        if (ok) {
            o->frame.left = bits & 1;
            o->frame.right = bits & 2;
            o->frame.top = bits & 4;
            o->frame.bottom = bits & 8;
        } else {
            o->frame.left = t.contains(QLatin1String("ftLeft"));
            o->frame.right = t.contains(QLatin1String("ftRight"));
            o->frame.top = t.contains(QLatin1String("ftTop"));
            o->frame.bottom = t.contains(QLatin1String("ftBottom"));
        }
    }
    o->frame.width = number(a, QStringLiteral("Frame.Width"), 1, owner, 0, 1000);
    if (a.hasAttribute(QStringLiteral("Frame.Color"))) {
        bool ok = false;
        const QColor c = ColorFromText(a.value(QStringLiteral("Frame.Color")).toString(), &ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" nesnesinin Frame.Color değeri geçersiz").arg(owner));
        else if (c.isValid())
            o->frame.color = c;
    }
    const QString h = a.value(QStringLiteral("HAlign")).toString();
    // Any unrecognised or missing value gives Left, and for VAlign gives Top.
    o->hAlign = h == QLatin1String("haRight")    ? HAlign::Right
                : h == QLatin1String("haCenter") ? HAlign::Center
                : h == QLatin1String("haBlock")  ? HAlign::Block
                                                 : HAlign::Left;
    const QString v = a.value(QStringLiteral("VAlign")).toString();
    o->vAlign = v == QLatin1String("vaCenter") ? VAlign::Center : v == QLatin1String("vaBottom") ? VAlign::Bottom : VAlign::Top;
    o->wordWrap = boolean(a.value(QStringLiteral("WordWrap")).toString(), true);
    o->hideZeros = boolean(a.value(QStringLiteral("HideZeros")).toString(), false);
    o->allowExpressions = boolean(a.value(QStringLiteral("AllowExpressions")).toString(), true);
    const QString sm = a.value(QStringLiteral("StretchMode")).toString();
    // Any mode other than smDontStretch, or none, sets stretch. The writer always emits
    // smActualHeight for it.
    o->stretch = !sm.isEmpty() && sm != QLatin1String("smDontStretch");
    const QString kind = a.value(QStringLiteral("DisplayFormat.Kind")).toString();
    o->formatKind = kind == QLatin1String("fkNumeric")    ? FormatKind::Numeric
                    : kind == QLatin1String("fkDateTime") ? FormatKind::DateTime
                    : kind == QLatin1String("fkBoolean")  ? FormatKind::Boolean
                                                          : FormatKind::Text;
    o->formatStr = a.value(QStringLiteral("DisplayFormat.FormatStr")).toString();
    o->highlight.condition = a.value(QStringLiteral("Highlight.Condition")).toString();
    if (a.hasAttribute(QStringLiteral("Highlight.Color"))) {
        bool ok = false;
        o->highlight.color = ColorFromText(a.value(QStringLiteral("Highlight.Color")).toString(), &ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" nesnesinin Highlight.Color değeri geçersiz").arg(owner));
    }
    // A highlight font exists only if at least one Highlight.Font.* attribute is present. It
    // starts as a copy of the main font, so missing parts are inherited from it.
    o->highlight.hasFont = false;
    for (const QXmlStreamAttribute &at : a)
        if (at.qualifiedName().startsWith(QLatin1String("Highlight.Font.")))
            o->highlight.hasFont = true;
    if (o->highlight.hasFont) {
        o->highlight.font = o->font;
        readFont(a, QStringLiteral("Highlight.Font."), o->highlight.font, owner);
    }
    if (a.hasAttribute(QStringLiteral("Picture.Data"))) {
        const QByteArray raw = a.value(QStringLiteral("Picture.Data")).toLatin1();
        // Decoding aborts on any character outside base64 instead of skipping it, so corrupt
        // picture data fails the load.
        auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fail(QStringLiteral("\"%1\" resminin verisi bozuk").arg(owner));
        else
            o->picture = *decoded;
    }
    o->keepAspect = boolean(a.value(QStringLiteral("KeepAspectRatio")).toString(), true);
    o->center = boolean(a.value(QStringLiteral("Center")).toString(), false);

    // Attributes named here are taken as modelled and are not kept in extra, whatever the object's
    // kind.
    static const QStringList known = {
        QStringLiteral("Name"),           QStringLiteral("Left"),          QStringLiteral("Top"),
        QStringLiteral("Width"),          QStringLiteral("Height"),        QStringLiteral("Visible"),
        QStringLiteral("Text"),           QStringLiteral("DataSet"),       QStringLiteral("DataSetName"),
        QStringLiteral("DataField"),      QStringLiteral("Font.Name"),     QStringLiteral("Font.Height"),
        QStringLiteral("Font.Color"),     QStringLiteral("Font.Style"),    QStringLiteral("Color"),
        QStringLiteral("Frame.Typ"),      QStringLiteral("Frame.Width"),   QStringLiteral("Frame.Color"),
        QStringLiteral("HAlign"),         QStringLiteral("VAlign"),        QStringLiteral("WordWrap"),
        QStringLiteral("HideZeros"),      QStringLiteral("AllowExpressions"), QStringLiteral("StretchMode"),
        QStringLiteral("DisplayFormat.Kind"), QStringLiteral("DisplayFormat.FormatStr"),
        QStringLiteral("Highlight.Condition"), QStringLiteral("Highlight.Color"), QStringLiteral("Highlight.Font.Name"),
        QStringLiteral("Highlight.Font.Height"), QStringLiteral("Highlight.Font.Color"),
        QStringLiteral("Highlight.Font.Style"), QStringLiteral("Picture.Data"), QStringLiteral("KeepAspectRatio"),
        QStringLiteral("Center")};
    o->extra.name = className;
    for (const QXmlStreamAttribute &at : a)
        if (!known.contains(at.qualifiedName().toString()))
            o->extra.attributes.append({at.qualifiedName().toString(), at.value().toString()});
    // Depth 4 is the object's own level below report, page and band. Child elements such as nested
    // fills are kept verbatim in the object's extra.
    skipKnownChildren(o->extra, 4);
    if (failed())
        return nullptr;
    return o;
}

// Copies the element's name and all attributes as written, then keeps its children one level
// deeper. It returns after the element's end tag has been consumed.
XmlNode Reader::readNode(int depth)
{
    XmlNode node;
    node.name = m_xml.name().toString();
    for (const QXmlStreamAttribute &at : m_xml.attributes())
        node.attributes.append({at.qualifiedName().toString(), at.value().toString()});
    skipKnownChildren(node, depth + 1);
    return node;
}

// Reads every child of the current element until its end tag. Each child is stored through
// readNode. Past kMaxDepth it fails instead of recursing further.
void Reader::skipKnownChildren(XmlNode &keep, int depth)
{
    if (depth > kMaxDepth) {
        fail(QStringLiteral("öğeler çok derin iç içe"));
        return;
    }
    while (!failed() && m_xml.readNextStartElement())
        keep.children.append(readNode(depth));
}

// ---- Writing -----------------------------------------------------------------

QString Num(double v)
{
    // Whole numbers below 1e12 print without a decimal point: 210.0 gives "210". Others use 12
    // significant digits: 94.49 gives "94.49", and 1/3 gives "0.333333333333".
    if (v == std::floor(v) && std::fabs(v) < 1e12)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 12);
}

QString Bool(bool b)
{
    return b ? kTrue : kFalse;
}

// Writes kept attributes in the order they were read. Modelled attribute names were filtered out
// while reading, so none are written twice.
void WriteExtraAttributes(QXmlStreamWriter &w, const XmlNode &extra)
{
    for (const auto &a : extra.attributes)
        w.writeAttribute(a.first, a.second);
}

// Writes a kept element with its attributes and children recursively, mirroring readNode.
void WriteNode(QXmlStreamWriter &w, const XmlNode &n)
{
    w.writeStartElement(n.name);
    WriteExtraAttributes(w, n);
    for (const XmlNode &c : n.children)
        WriteNode(w, c);
    w.writeEndElement();
}

// Always writes all four font attributes. The height is negated back to the file's convention, and
// the style is written as a bit number.
void WriteFont(QXmlStreamWriter &w, const QString &prefix, const Font &f)
{
    w.writeAttribute(prefix + QStringLiteral("Name"), f.name);
    w.writeAttribute(prefix + QStringLiteral("Height"), QString::number(-f.height));
    w.writeAttribute(prefix + QStringLiteral("Color"), ColorToText(f.color));
    const int style = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0);
    w.writeAttribute(prefix + QStringLiteral("Style"), QString::number(style));
}

// Writes the geometry every object has, then the attributes for its kind. Objects of kind Other
// get only geometry, visibility and their kept attributes and children.
void WriteObject(QXmlStreamWriter &w, const Object &o)
{
    w.writeStartElement(o.className.isEmpty() ? QStringLiteral("TfrxMemoView") : o.className);
    w.writeAttribute(QStringLiteral("Name"), o.name);
    w.writeAttribute(QStringLiteral("Left"), Num(o.left));
    w.writeAttribute(QStringLiteral("Top"), Num(o.top));
    w.writeAttribute(QStringLiteral("Width"), Num(o.width));
    w.writeAttribute(QStringLiteral("Height"), Num(o.height));
    if (!o.visible)
        w.writeAttribute(QStringLiteral("Visible"), kFalse);
    if (o.kind != ObjectKind::Other) {
        // A picture with no colour omits Color. Every other modelled kind writes it, and an
        // invalid colour is written as the "no colour" code.
        if (o.color.isValid() || o.kind != ObjectKind::Picture)
            w.writeAttribute(QStringLiteral("Color"), ColorToText(o.color));
        // Line and shape objects always write Frame.Typ, even as 0. Other kinds write it only when
        // some side is set.
        if (o.frame.Any() || o.kind == ObjectKind::Line || o.kind == ObjectKind::Shape) {
            const int bits = (o.frame.left ? 1 : 0) | (o.frame.right ? 2 : 0) | (o.frame.top ? 4 : 0) | (o.frame.bottom ? 8 : 0);
            w.writeAttribute(QStringLiteral("Frame.Typ"), QString::number(bits));
        }
        w.writeAttribute(QStringLiteral("Frame.Width"), Num(o.frame.width));
        w.writeAttribute(QStringLiteral("Frame.Color"), ColorToText(o.frame.color));
    }
    if (o.kind == ObjectKind::Memo) {
        if (!o.dataSet.isEmpty())
            w.writeAttribute(QStringLiteral("DataSet"), o.dataSet);
        if (!o.dataField.isEmpty())
            w.writeAttribute(QStringLiteral("DataField"), o.dataField);
        WriteFont(w, QStringLiteral("Font."), o.font);
        // These arrays are indexed by the enum value, so their order must match the numbering of
        // HAlign and VAlign.
        static const char *const h[] = {"haLeft", "haRight", "haCenter", "haBlock"};
        static const char *const v[] = {"vaTop", "vaCenter", "vaBottom"};
        w.writeAttribute(QStringLiteral("HAlign"), QLatin1String(h[int(o.hAlign)]));
        w.writeAttribute(QStringLiteral("VAlign"), QLatin1String(v[int(o.vAlign)]));
        w.writeAttribute(QStringLiteral("WordWrap"), Bool(o.wordWrap));
        if (o.hideZeros)
            w.writeAttribute(QStringLiteral("HideZeros"), kTrue);
        if (!o.allowExpressions)
            w.writeAttribute(QStringLiteral("AllowExpressions"), kFalse);
        if (o.stretch)
            w.writeAttribute(QStringLiteral("StretchMode"), QStringLiteral("smActualHeight"));
        if (o.formatKind != FormatKind::Text) {
            // Indexed by the FormatKind value, so the order must match that enum.
            static const char *const k[] = {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"};
            w.writeAttribute(QStringLiteral("DisplayFormat.Kind"), QLatin1String(k[int(o.formatKind)]));
        }
        if (!o.formatStr.isEmpty())
            w.writeAttribute(QStringLiteral("DisplayFormat.FormatStr"), o.formatStr);
        // Highlight colour and font are written only along with a condition. A highlight without a
        // condition is dropped on save.
        if (!o.highlight.condition.isEmpty()) {
            w.writeAttribute(QStringLiteral("Highlight.Condition"), o.highlight.condition);
            w.writeAttribute(QStringLiteral("Highlight.Color"), ColorToText(o.highlight.color));
            if (o.highlight.hasFont)
                WriteFont(w, QStringLiteral("Highlight.Font."), o.highlight.font);
        }
        // Text is written after all other memo attributes.
        w.writeAttribute(QStringLiteral("Text"), o.text);
    } else if (o.kind == ObjectKind::Picture) {
        w.writeAttribute(QStringLiteral("KeepAspectRatio"), Bool(o.keepAspect));
        if (o.center)
            w.writeAttribute(QStringLiteral("Center"), kTrue);
        if (!o.picture.isEmpty())
            w.writeAttribute(QStringLiteral("Picture.Data"), QString::fromLatin1(o.picture.toBase64()));
    }
    WriteExtraAttributes(w, o.extra);
    for (const XmlNode &c : o.extra.children)
        WriteNode(w, c);
    w.writeEndElement();
}

// Writes the band's modelled attributes, skipping those at their reading defaults. Objects come
// next and kept child elements after them, so kept elements that sat between objects move to the
// end.
void WriteBand(QXmlStreamWriter &w, const Band &b)
{
    // A band created without a class name is written under the class for its kind.
    w.writeStartElement(b.className.isEmpty() ? BandClassName(b.kind) : b.className);
    w.writeAttribute(QStringLiteral("Name"), b.name);
    w.writeAttribute(QStringLiteral("Left"), Num(b.left));
    w.writeAttribute(QStringLiteral("Top"), Num(b.top));
    w.writeAttribute(QStringLiteral("Width"), Num(b.width));
    w.writeAttribute(QStringLiteral("Height"), Num(b.height));
    if (!b.visible)
        w.writeAttribute(QStringLiteral("Visible"), kFalse);
    if (!b.dataSet.isEmpty())
        w.writeAttribute(QStringLiteral("DataSet"), b.dataSet);
    if (b.rowCount > 0)
        w.writeAttribute(QStringLiteral("RowCount"), QString::number(b.rowCount));
    if (!b.condition.isEmpty())
        w.writeAttribute(QStringLiteral("Condition"), b.condition);
    if (!b.child.isEmpty())
        w.writeAttribute(QStringLiteral("Child"), b.child);
    if (b.startNewPage)
        w.writeAttribute(QStringLiteral("StartNewPage"), kTrue);
    if (b.reprintOnNewPage)
        w.writeAttribute(QStringLiteral("ReprintOnNewPage"), kTrue);
    if (!b.printOnFirstPage)
        w.writeAttribute(QStringLiteral("PrintOnFirstPage"), kFalse);
    if (!b.printOnLastPage)
        w.writeAttribute(QStringLiteral("PrintOnLastPage"), kFalse);
    if (b.stretched)
        w.writeAttribute(QStringLiteral("Stretched"), kTrue);
    if (!b.printIfDetailEmpty)
        w.writeAttribute(QStringLiteral("PrintIfDetailEmpty"), kFalse);
    WriteExtraAttributes(w, b.extra);
    for (const auto &o : b.objects)
        WriteObject(w, *o);
    for (const XmlNode &c : b.extra.children)
        WriteNode(w, c);
    w.writeEndElement();
}

}  // namespace

// ---- Names and colours ------------------------------------------------------------

QString BandClassName(BandKind kind)
{
    // An unknown kind gives the generic "TfrxBand" name. BandKindOf maps that name back to Other.
    for (const BandName &b : kBandNames)
        if (b.kind == kind)
            return QLatin1String(b.className);
    return QStringLiteral("TfrxBand");
}

BandKind BandKindOf(const QString &className)
{
    // Exact, case-sensitive match. Any name not in kBandNames gives Other, and readPage then tries
    // it as an object.
    for (const BandName &b : kBandNames)
        if (className == QLatin1String(b.className))
            return b.kind;
    return BandKind::Other;
}

bool IsDataBand(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubdetailData;
}

// Sets ok to false only for text it cannot use. Empty text, clNone and the two "none" codes return
// an invalid colour with ok true. "cl" names go through kNamedColors, and numbers may be decimal
// or "$" hexadecimal.
QColor ColorFromText(const QString &text, bool *ok)
{
    *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
        return QColor();
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        const QColor c = ColorByName(t);
        *ok = c.isValid();
        return c;
    }
    bool isNumber = false;
    qint64 n = t.toLongLong(&isNumber);
    // Example: "$0000FF" fails as decimal, parses as hex 255, and ends up as pure red at the end
    // of this function.
    if (!isNumber && t.startsWith(QLatin1Char('$')))
        n = t.mid(1).toLongLong(&isNumber, 16);
    // Signed and unsigned 32-bit forms are both accepted. Example: "-2147483643" wraps to
    // 0x80000005, which is clWindow, so the result is white.
    if (!isNumber || n < INT32_MIN || n > UINT32_MAX) {
        *ok = false;
        return QColor();
    }
    const quint32 code = quint32(n);
    // These two codes mean no colour. ColorToText writes the first of them, 536870911 in decimal,
    // for an invalid colour.
    if (code == 0x1FFFFFFF || code == 0x20000000)
        return QColor();
    // Any bit in the top byte marks a system colour. Codes missing from kSystemColors fall back to
    // light grey.
    if (code & 0xFF000000) {
        for (const SystemColor &s : kSystemColors)
            if (s.code == code)
                return ColorByName(QLatin1String(s.name));
        // Other system colours: a light grey, as most of them are.
        return QColor(0xE3, 0xE3, 0xE3);
    }
    // The low byte is red and the high byte is blue. Example: 16711680 (0xFF0000) gives QColor(0,
    // 0, 255).
    return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
}

// Inverse of the numeric path in ColorFromText. An invalid colour becomes the code that reads back
// as no colour, and any alpha is dropped.
QString ColorToText(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("536870911");
    // Example: QColor(255, 0, 0) gives 255, and QColor(0, 0, 255) gives 16711680.
    const quint32 bgr = quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
    return QString::number(bgr);
}

// Doubles each quote and wraps the result in quotes. Example: it's becomes 'it''s'.
QString PascalQuote(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Returns false unless the text is one quoted string. Inside it, doubled quotes become one quote.
// Example: 'a''b' gives a'b, '' gives empty text, and 'a'+'b' gives false.
bool PascalUnquote(const QString &quoted, QString *text)
{
    const QString q = quoted.trimmed();
    if (q.size() < 2 || !q.startsWith(QLatin1Char('\'')) || !q.endsWith(QLatin1Char('\'')))
        return false;
    QString out;
    for (qsizetype i = 1; i < q.size() - 1; ++i) {
        if (q.at(i) == QLatin1Char('\'')) {
            if (i + 1 < q.size() - 1 && q.at(i + 1) == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                ++i;
                continue;
            }
            return false;   // two texts joined, not one text
        }
        out += q.at(i);
    }
    *text = out;
    return true;
}

// ---- Compression ---------------------------------------------------------------

bool Uncompress(const QByteArray &data, QByteArray *out, QString *error, qint64 limit)
{
    // gzip data begins with the bytes 1F 8B. When neither form matches, false is returned with
    // error untouched, which LoadFromData takes as "not compressed".
    const bool gzip = data.size() >= 2 && uchar(data.at(0)) == 0x1F && uchar(data.at(1)) == 0x8B;
    // A zlib header has compression method 8 in the low nibble, and its first two bytes read as a
    // big-endian number are a multiple of 31. Example: 78 9C gives 30876, which is 31 × 996.
    const bool zlib = data.size() >= 2 && (uchar(data.at(0)) & 0x0F) == 8 && ((uchar(data.at(0)) << 8) | uchar(data.at(1))) % 31 == 0;
    if (!gzip && !zlib)
        return false;
    z_stream s{};
    // A window of 15 plus 32 lets zlib detect either a gzip or a zlib header on its own.
    if (inflateInit2(&s, 15 + 32) != Z_OK) {
        *error = QStringLiteral("sıkıştırma kitaplığı başlatılamadı");
        return false;
    }
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    QByteArray result;
    char buffer[65536];
    int rc = Z_OK;
    // Inflates in 64 KiB chunks until the end of the stream. Any bytes after the end of the first
    // stream are ignored.
    while (rc != Z_STREAM_END) {
        s.next_out = reinterpret_cast<Bytef *>(buffer);
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&s);
            *error = rc == Z_BUF_ERROR ? QStringLiteral("sıkıştırılmış dosya yarıda kesilmiş")
                                       : QStringLiteral("sıkıştırılmış dosya bozuk");
            return false;
        }
        result.append(buffer, qsizetype(sizeof buffer - s.avail_out));
        // Checked after every chunk, so memory use stays within limit plus one chunk even for data
        // that expands greatly.
        if (result.size() > limit) {
            inflateEnd(&s);
            *error = QStringLiteral("sıkıştırılmış dosya açıldığında çok büyük");
            return false;
        }
        // If input is used up while output space is left and the stream has not ended, inflate can
        // make no more progress, so the data is truncated.
        if (rc != Z_STREAM_END && s.avail_in == 0 && s.avail_out != 0) {
            inflateEnd(&s);
            *error = QStringLiteral("sıkıştırılmış dosya yarıda kesilmiş");
            return false;
        }
    }
    inflateEnd(&s);
    *out = result;
    return true;
}

// Produces a gzip stream (window 15 plus 16) at the highest compression level. It returns an empty
// array if zlib fails.
QByteArray GzipCompress(const QByteArray &data)
{
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    QByteArray out;
    char buffer[65536];
    int rc = Z_OK;
    // Z_FINISH with all input supplied needs repeated calls only while output fills each 64 KiB
    // buffer. The loop ends at Z_STREAM_END.
    while (rc != Z_STREAM_END) {
        s.next_out = reinterpret_cast<Bytef *>(buffer);
        s.avail_out = sizeof buffer;
        rc = deflate(&s, Z_FINISH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            deflateEnd(&s);
            return QByteArray();
        }
        out.append(buffer, qsizetype(sizeof buffer - s.avail_out));
    }
    deflateEnd(&s);
    return out;
}

// ---- Page -------------------------------------------------------------------------

void Page::SetLandscape(bool on)
{
    // Width and height are swapped only when the orientation really changes, so repeated calls are
    // harmless. Example: 210 × 297 becomes 297 × 210.
    if (landscape == on)
        return;
    landscape = on;
    std::swap(paperWidth, paperHeight);
}

// ---- Design -------------------------------------------------------------------

Design::Design()
{
    // A new design starts with the same single "Page1" that Clear and failed loads leave behind.
    Clear();
}

Design::~Design() = default;

// Leaves the design with no pages at all. Callers either refill it, as LoadFromData does, or add a
// page through Clear.
void Design::clearAll()
{
    pages.clear();
    variables.clear();
    dataSets.clear();
    scriptText.clear();
    printerName.clear();
    compressed = false;
    extra = XmlNode();
    extra.name = QStringLiteral("TfrxReport");
}

// After this the design always has exactly one page, named "Page1", and nothing else.
void Design::Clear()
{
    clearAll();
    auto page = std::make_unique<Page>();
    page->name = QStringLiteral("Page1");
    pages.push_back(std::move(page));
}

// Accepts plain XML, or gzip or zlib compressed XML. The bytes must begin with "<" or a UTF-8 byte
// order mark. On any failure the design is reset with Clear and the reason is stored in error. On
// success compressed records whether the input was compressed.
bool Design::LoadFromData(const QByteArray &data, QString *error)
{
    clearAll();
    QByteArray xml = data;
    QString why;
    bool wasCompressed = false;
    if (data.isEmpty()) {
        why = QStringLiteral("dosya boş");
    } else {
        QByteArray plain;
        QString zerr;
        // A false return with an empty message means the data was not compressed and is read as it
        // is. A message means it was compressed but broken.
        if (Uncompress(data, &plain, &zerr)) {
            xml = plain;
            wasCompressed = true;
        } else if (!zerr.isEmpty()) {
            why = zerr;
        }
    }
    if (why.isEmpty()) {
        // Old binary designs start with a version byte, not with XML.
        const QByteArray head = xml.left(64).trimmed();
        const bool bom = head.startsWith("\xEF\xBB\xBF");
        if (!bom && !head.startsWith('<'))
            why = QStringLiteral("dosya XML değil; eski ikili rapor tasarımları okunamaz");
    }
    if (why.isEmpty()) {
        Reader reader(*this);
        if (!reader.Read(xml, &why)) {
            // what was read so far is dropped
        }
    }
    if (!why.isEmpty()) {
        Clear();
        if (error)
            *error = why;
        return false;
    }
    // A valid report with no TfrxReportPage element gets one unnamed page, so callers can rely on
    // at least one page.
    if (pages.empty()) {
        // A design without a page gets one, as an empty design has.
        auto page = std::make_unique<Page>();
        pages.push_back(std::move(page));
    }
    compressed = wasCompressed;
    return true;
}

// Adds the file name as the first line of every error message. Each failure path leaves the design
// reset to one empty page.
bool Design::LoadFromFile(const QString &path, QString *error)
{
    const QString prefix = QStringLiteral("Rapor tasarımı okunamadı: ") + QFileInfo(path).fileName() + QStringLiteral("\n");
    QFile f(path);
    if (!f.exists()) {
        Clear();
        if (error)
            *error = prefix + QStringLiteral("dosya bulunamadı");
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        Clear();
        if (error)
            *error = prefix + QStringLiteral("dosya açılamadı: ") + f.errorString();
        return false;
    }
    // Files over 256 MiB are refused before anything is read into memory.
    if (f.size() > 256 * 1024 * 1024) {
        Clear();
        if (error)
            *error = prefix + QStringLiteral("dosya çok büyük");
        return false;
    }
    QString why;
    if (!LoadFromData(f.readAll(), &why)) {
        if (error)
            *error = prefix + why;
        return false;
    }
    return true;
}

// Always writes Version 4.5 and skips any kept Version attribute, which would otherwise be
// duplicated. Order: report attributes, Datasets, Variables, kept report children, then pages.
// Each page holds its bands, then page-level objects, then kept elements.
QByteArray Design::SaveToData(bool compress) const
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("TfrxReport"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("4.5"));
    if (!printerName.isEmpty())
        w.writeAttribute(QStringLiteral("PrintOptions.Printer"), printerName);
    if (!scriptText.isEmpty())
        w.writeAttribute(QStringLiteral("ScriptText.Text"), scriptText);
    for (const auto &a : extra.attributes)
        if (a.first != QLatin1String("Version"))
            w.writeAttribute(a.first, a.second);
    if (!dataSets.isEmpty()) {
        w.writeStartElement(QStringLiteral("Datasets"));
        for (const QString &d : dataSets) {
            // Items are written with DataSetName, the attribute readDataSets tries first.
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("DataSetName"), d);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!variables.isEmpty()) {
        w.writeStartElement(QStringLiteral("Variables"));
        for (const Variable &v : variables) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("Name"), v.name);
            w.writeAttribute(QStringLiteral("Value"), v.value);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    for (const XmlNode &c : extra.children)
        WriteNode(w, c);
    for (const auto &p : pages) {
        w.writeStartElement(QStringLiteral("TfrxReportPage"));
        w.writeAttribute(QStringLiteral("Name"), p->name);
        w.writeAttribute(QStringLiteral("PaperWidth"), Num(p->paperWidth));
        w.writeAttribute(QStringLiteral("PaperHeight"), Num(p->paperHeight));
        w.writeAttribute(QStringLiteral("PaperSize"), QString::number(p->paperSize));
        w.writeAttribute(QStringLiteral("Orientation"), p->landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
        w.writeAttribute(QStringLiteral("LeftMargin"), Num(p->leftMargin));
        w.writeAttribute(QStringLiteral("RightMargin"), Num(p->rightMargin));
        w.writeAttribute(QStringLiteral("TopMargin"), Num(p->topMargin));
        w.writeAttribute(QStringLiteral("BottomMargin"), Num(p->bottomMargin));
        WriteExtraAttributes(w, p->extra);
        for (const auto &b : p->bands)
            WriteBand(w, *b);
        for (const auto &o : p->objects)
            WriteObject(w, *o);
        for (const XmlNode &c : p->extra.children)
            WriteNode(w, c);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // When compression is requested and zlib fails, GzipCompress returns an empty array.
    return compress ? GzipCompress(xml) : xml;
}

bool Design::SaveToFile(const QString &path, QString *error, bool compress) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Rapor tasarımı kaydedilemedi: ") + QFileInfo(path).fileName() + QStringLiteral("\n") +
                     f.errorString();
        return false;
    }
    f.write(SaveToData(compress));
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("Rapor tasarımı kaydedilemedi: ") + QFileInfo(path).fileName() + QStringLiteral("\n") +
                     f.errorString();
        return false;
    }
    return true;
}

// Makes a deep copy by saving other to plain XML and loading it here, so no object is shared. The
// compressed flag is copied afterwards because a plain load always sets it to false.
void Design::CopyFrom(const Design &other)
{
    QString ignored;
    LoadFromData(other.SaveToData(false), &ignored);
    compressed = other.compressed;
}

// Lists each page's band objects, then its page-level objects, page by page. The pointers are
// owned by the design and become invalid after removal, Clear or a reload.
QList<Object *> Design::AllObjects() const
{
    QList<Object *> out;
    for (const auto &p : pages) {
        for (const auto &b : p->bands)
            for (const auto &o : b->objects)
                out << o.get();
        for (const auto &o : p->objects)
            out << o.get();
    }
    return out;
}

QList<Band *> Design::AllBands() const
{
    QList<Band *> out;
    for (const auto &p : pages)
        for (const auto &b : p->bands)
            out << b.get();
    return out;
}

// Case-insensitive, and the first match in AllObjects order wins. An empty name never matches.
Object *Design::FindObject(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (Object *o : AllObjects())
        if (o->name.compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

Band *Design::FindBand(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (Band *b : AllBands())
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// Unlike FindObject and FindBand, an empty name is allowed here and matches a page whose name is
// empty.
Page *Design::FindPage(const QString &name) const
{
    for (const auto &p : pages)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Finds only objects held by a band. Page-level objects give null here, and PageOfObject handles
// them.
Band *Design::BandOf(const Object *object) const
{
    for (Band *b : AllBands())
        for (const auto &o : b->objects)
            if (o.get() == object)
                return b;
    return nullptr;
}

Page *Design::PageOf(const Band *band) const
{
    for (const auto &p : pages)
        for (const auto &b : p->bands)
            if (b.get() == band)
                return p.get();
    return nullptr;
}

// Looks through page-level objects and then band objects on each page.
Page *Design::PageOfObject(const Object *object) const
{
    for (const auto &p : pages) {
        for (const auto &o : p->objects)
            if (o.get() == object)
                return p.get();
        for (const auto &b : p->bands)
            for (const auto &o : b->objects)
                if (o.get() == object)
                    return p.get();
    }
    return nullptr;
}

// Objects, bands and pages share one case-insensitive name space.
bool Design::NameUsed(const QString &name) const
{
    return FindObject(name) || FindBand(name) || FindPage(name);
}

// Tries base1, base2 and so on. Example: with Memo1 and memo2 in use, "Memo" gives Memo3. The loop
// ends because the design holds finitely many names.
QString Design::UniqueName(const QString &base) const
{
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!NameUsed(candidate))
            return candidate;
    }
}

// A null band gives null. Otherwise a memo of the default size is placed at 0, 0 in the band, and
// the returned pointer is owned by that band.
Object *Design::AddMemo(Band *band, const QString &base)
{
    if (!band)
        return nullptr;
    auto o = std::make_unique<Object>();
    o->kind = ObjectKind::Memo;
    o->className = QStringLiteral("TfrxMemoView");
    o->name = UniqueName(base);
    o->width = 94.49;     // 2.5 cm
    o->height = 18.9;     // 5 mm
    Object *raw = o.get();
    band->objects.push_back(std::move(o));
    return raw;
}

// Names the band after its class without the leading "Tfrx", for example MasterData1, and makes it
// as wide as the page's printable width. It is placed 18.9 units below the lowest existing band.
// Example: bands ending at 60 and 98.9 give a top of 117.8.
Band *Design::AddBand(Page *page, BandKind kind)
{
    if (!page)
        return nullptr;
    auto b = std::make_unique<Band>();
    b->kind = kind;
    b->className = BandClassName(kind);
    QString base = BandClassName(kind).mid(4);
    b->name = UniqueName(base);
    b->width = page->PrintableWidth();
    b->height = 18.9;
    double bottom = 0;
    for (const auto &other : page->bands)
        bottom = std::max(bottom, other->top + other->height);
    b->top = bottom + 18.9;
    Band *raw = b.get();
    page->bands.push_back(std::move(b));
    return raw;
}

bool Design::RemoveBand(const QString &name)
{
    // Removes only the first case-insensitive match. Its objects are destroyed with it, so
    // pointers to them from AllObjects become invalid.
    for (const auto &p : pages)
        for (auto it = p->bands.begin(); it != p->bands.end(); ++it)
            if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) {
                // Returns right after erase, so the invalidated iterator is never used again.
                p->bands.erase(it);
                return true;
            }
    return false;
}

// On each page, page-level objects are searched before band objects. Only the first match is
// removed.
bool Design::RemoveObject(const QString &name)
{
    for (const auto &p : pages) {
        for (auto it = p->objects.begin(); it != p->objects.end(); ++it)
            if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) {
                p->objects.erase(it);
                return true;
            }
        for (const auto &b : p->bands)
            for (auto it = b->objects.begin(); it != b->objects.end(); ++it)
                if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) {
                    b->objects.erase(it);
                    return true;
                }
    }
    return false;
}

bool Design::HasVariable(const QString &name) const
{
    for (const Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns the raw stored value, which may be a quoted string or an expression. A missing name
// gives an empty string.
QString Design::VariableValue(const QString &name) const
{
    for (const Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v.value;
    return QString();
}

// Example: a stored value of 'Hello' gives Hello, while an expression such as Date + 1, which is
// not a single quoted string, is returned as stored.
QString Design::VariableText(const QString &name) const
{
    const QString v = VariableValue(name);
    QString text;
    if (PascalUnquote(v, &text))
        return text;
    return v;
}

// Updates the first case-insensitive match, keeping its original spelling, or appends a new
// variable. The value is stored exactly as given, with no quoting.
void Design::SetVariable(const QString &name, const QString &value)
{
    for (Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    variables.append({name, value});
}

bool Design::HasScript() const
{
    // An empty script is "begin end." with blanks and line breaks.
    QString s = scriptText.simplified().toLower();
    // simplified has already turned every run of white space into one space, so removing spaces
    // leaves no white space at all. Example: "begin\n  end." becomes "beginend.".
    s.remove(QLatin1Char(' '));
    return !s.isEmpty() && s != QLatin1String("beginend.");
}

}  // namespace fr3

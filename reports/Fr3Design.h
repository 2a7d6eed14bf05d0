// Report designs (".FR3"): the model of a design and its XML file.
//
// A design is an XML document (plain, or gzip- or zlib-compressed):
//
//   <TfrxReport ScriptText.Text="..." PrintOptions.Printer="...">
//     <Datasets><item DataSetName="frDB"/></Datasets>
//     <Variables><item Name="SQLD" Value="'SELECT ...'"/></Variables>
//     <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297"
//                     LeftMargin="10" ... Orientation="poPortrait">
//       <TfrxPageHeader Name="PageHeader1" Top="18.9" Height="20.68">
//         <TfrxMemoView Name="Kosullar" Left="0" Top="2" Width="718.11" Height="16"
//                       Font.Name="Arial" Font.Height="-12" Text=""/>
//       </TfrxPageHeader>
//       <TfrxMasterData Name="MasterData1" DataSet="frDB" Height="18.9">...
//       <TfrxMemoView .../>   (an object on the page itself: on every page)
//     </TfrxReportPage>
//   </TfrxReport>
//
// Units are pixels of 96 per inch (3.7795 per millimetre); paper sizes and
// margins are millimetres. Object positions are relative to their band (or,
// for objects on the page, to the printable area). Colours are numbers in
// blue-green-red order (536870911 is "none"); the names clBlack ... clWhite,
// cl3DLight and a few system colours are read too. Fonts: Font.Height is the
// negative pixel height (-13 is 10 points), Font.Style the sum of 1 bold,
// 2 italic, 4 underline, 8 strike-out, Font.Color a colour.
//
// Bands: TfrxReportTitle, TfrxReportSummary, TfrxPageHeader, TfrxPageFooter,
// TfrxHeader, TfrxFooter, TfrxMasterData, TfrxDetailData, TfrxSubdetailData,
// TfrxGroupHeader (Condition), TfrxGroupFooter, TfrxChild, TfrxOverlay.
// Objects: TfrxMemoView (and TfrxSysMemoView), TfrxPictureView, TfrxLineView,
// TfrxShapeView. Elements and attributes the model does not know are kept and
// written back unchanged, so saving a design never loses what it held.
//
// The older binary designs cannot be read; the reader says so. Scripts inside
// a design (ScriptText) are kept but never run.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace fr3 {

// Pixels (96 per inch) per millimetre.
constexpr double kUnitsPerMm = 96.0 / 25.4;

// An element of the file the model keeps as it stands (unknown children and
// attributes).
struct XmlNode {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QList<XmlNode> children;
};

struct Font {
    QString name = QStringLiteral("Arial");
    int height = 13;            // pixels (the file's Font.Height without its sign)
    QColor color = Qt::black;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const Font &o) const = default;
};

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 1;
    QColor color = Qt::black;
    bool Any() const { return left || top || right || bottom; }
    bool operator==(const Frame &o) const = default;
};

enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Center, Bottom };
enum class FormatKind { Text, Numeric, DateTime, Boolean };

struct Highlight {
    QString condition;          // an expression; the highlight applies when true (or non-zero)
    QColor color;               // background; invalid: unchanged
    Font font;
    bool hasFont = false;       // the highlight changes the font
};

enum class ObjectKind { Memo, Picture, Line, Shape, Other };

class Object
{
public:
    ObjectKind kind = ObjectKind::Memo;
    QString className = QStringLiteral("TfrxMemoView");
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;

    // Memos.
    QString text;                   // lines joined with "\r\n"; "[...]" are expressions
    QString dataSet, dataField;     // a memo bound to a field (shown when the text is empty)
    Font font;
    QColor color;                   // background; invalid: none
    Frame frame;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool hideZeros = false;
    bool allowExpressions = true;
    bool stretch = false;           // grows with its text (StretchMode other than smDontStretch)
    FormatKind formatKind = FormatKind::Text;
    QString formatStr;
    Highlight highlight;

    // Pictures: the picture file's bytes (PNG, JPEG, BMP ...).
    QByteArray picture;
    bool keepAspect = true;
    bool center = false;

    // Lines and shapes use `frame` for their pen and `color` for the fill.

    XmlNode extra;                  // what the model does not know
};

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    SubdetailData,
    GroupHeader,
    GroupFooter,
    Child,
    Overlay,
    Other
};

// The element name of a band kind, and back (Other for an unknown name).
QString BandClassName(BandKind kind);
BandKind BandKindOf(const QString &className);
// A data band (MasterData, DetailData, SubdetailData).
bool IsDataBand(BandKind kind);

class Band
{
public:
    BandKind kind = BandKind::MasterData;
    QString className;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    QString dataSet;                // data bands: the data source's name ("frDB")
    int rowCount = 0;               // data bands without a data source: rows printed
    QString condition;              // group headers: the expression that groups
    QString child;                  // the name of a child band printed after this one
    bool startNewPage = false;
    bool reprintOnNewPage = false;  // headers and group headers
    bool printOnFirstPage = true;   // page headers and footers
    bool printOnLastPage = true;
    bool stretched = false;         // grows with its stretching memos
    bool printIfDetailEmpty = true; // master rows print also without detail rows
    std::vector<std::unique_ptr<Object>> objects;
    XmlNode extra;
};

class Page
{
public:
    QString name = QStringLiteral("Page1");
    double paperWidth = 210, paperHeight = 297;            // mm, as placed (landscape: swapped)
    int paperSize = 9;                                     // 9: A4
    bool landscape = false;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;   // mm
    std::vector<std::unique_ptr<Band>> bands;
    std::vector<std::unique_ptr<Object>> objects;          // on the page itself
    XmlNode extra;

    // The printable width in pixels.
    double PrintableWidth() const { return (paperWidth - leftMargin - rightMargin) * kUnitsPerMm; }
    // Turns the page (paper width and height swap).
    void SetLandscape(bool on);
};

struct Variable {
    QString name;
    QString value;      // an expression ("'text'" for a text)
};

class Design
{
public:
    Design();
    ~Design();
    Design(const Design &) = delete;
    Design &operator=(const Design &) = delete;

    // Reads a design file; false with a Turkish message naming the file and
    // what is wrong (the design is then empty).
    bool LoadFromFile(const QString &path, QString *error);
    // Reads a design from bytes (plain, gzip or zlib).
    bool LoadFromData(const QByteArray &data, QString *error);
    // The design as XML (compressed with gzip when asked).
    QByteArray SaveToData(bool compress = false) const;
    // Writes the file through a temporary file, so a failed save leaves the
    // old file; false with a message.
    bool SaveToFile(const QString &path, QString *error, bool compress = false) const;

    // An empty design: one A4 portrait page with margins of 10 mm, no bands.
    void Clear();
    // A copy through the file form.
    void CopyFrom(const Design &other);

    std::vector<std::unique_ptr<Page>> pages;
    QList<Variable> variables;
    QStringList dataSets;           // the data sources the design names
    QString scriptText;             // kept, never run
    QString printerName;            // the printer the design prints on ("" or "Default": the default one)
    bool compressed = false;        // the file was compressed (kept when saved)
    XmlNode extra;

    // Lookups by name, letter case ignored, over every page, band and object.
    Object *FindObject(const QString &name) const;
    Band *FindBand(const QString &name) const;
    Page *FindPage(const QString &name) const;
    // The band that holds an object (nullptr for objects on a page).
    Band *BandOf(const Object *object) const;
    Page *PageOf(const Band *band) const;
    Page *PageOfObject(const Object *object) const;
    // True when a page, band or object has the name (letter case ignored).
    bool NameUsed(const QString &name) const;
    // `base` followed by the smallest number from 1 that no component has.
    QString UniqueName(const QString &base) const;

    // A new memo in the band with a unique name from `base`.
    Object *AddMemo(Band *band, const QString &base = QStringLiteral("Memo"));
    // A new band of that kind at the end of the page with a unique name.
    Band *AddBand(Page *page, BandKind kind);
    // Removes a band (by name, letter case ignored) with its objects; false
    // when there is none.
    bool RemoveBand(const QString &name);
    bool RemoveObject(const QString &name);

    // Report variables.
    bool HasVariable(const QString &name) const;
    QString VariableValue(const QString &name) const;   // the expression as stored
    // The value as text: a quoted Pascal text is unquoted, anything else as it stands.
    QString VariableText(const QString &name) const;
    void SetVariable(const QString &name, const QString &value);

    // True when the design has a script (which this system does not run).
    bool HasScript() const;

    // Every object of the design (bands' objects and objects on pages).
    QList<Object *> AllObjects() const;
    QList<Band *> AllBands() const;

private:
    void clearAll();
};

// "'text'" with quotes doubled, and back (false when `quoted` is not one text).
QString PascalQuote(const QString &text);
bool PascalUnquote(const QString &quoted, QString *text);

// Colours as the files write them: blue-green-red numbers, clNone, names.
QColor ColorFromText(const QString &text, bool *ok);
QString ColorToText(const QColor &color);

// The bytes of a compressed file (gzip or zlib), at most `limit` bytes out;
// false when the data is not compressed or is damaged.
bool Uncompress(const QByteArray &data, QByteArray *out, QString *error, qint64 limit = 64 * 1024 * 1024);
QByteArray GzipCompress(const QByteArray &data);

}  // namespace fr3

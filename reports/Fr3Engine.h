// The report engine: a design and its data sources laid out into pages.
//
// The result (PreparedReport) is a page model: for each page its size and the
// bands placed on it, each with the objects it put there (memos with their
// texts expanded, pictures, lines, frames) in page coordinates (pixels of 96
// per inch). Painting, preview, printing and PDF work from it alone, and tests
// check it as data (PreparedReport::DumpLines).
//
// Layout. On every page: the page header (not on the first page when its
// PrintOnFirstPage is off), the objects standing on the page itself, and the
// headers and group headers marked ReprintOnNewPage of the lists running at
// that moment; the page footer at the foot of the page (not on the last when
// PrintOnLastPage is off); overlays at the top of the printable area. The
// report title comes once, first; the report summary once, after the data.
//
// Lists. A data band (MasterData, DetailData, SubdetailData) prints once per
// row of its data source (or RowCount times without one). The header just
// above it and the group headers between them belong to it, as do the footer
// and group footers below it: a footer goes to the latest data band without
// one, a group footer to the latest group header without one. A DetailData
// band runs inside the MasterData above it, once per master row, over the rows
// of its source that the master row selects (SourceBinding's master fields).
// A group header starts when the value of its condition changes (the rows
// come sorted); before it the group footers of the ending groups print with
// the last row of their group current. A list without rows prints nothing.
//
// A band that does not fit in the space above the page footer goes to a new
// page (a band taller than an empty page is printed on it anyway and cut). A
// band with StartNewPage begins a page unless the page is still empty.
// Stretched bands grow with their stretching memos, as the text measure says.
//
// Totals. SUM, COUNT, AVG, MIN and MAX add up their value each time the data
// band they name prints a row. A total in a group footer starts again with
// each group, in a footer with each run of its list, in the page footer with
// each page; elsewhere (and with the running flag 2) it runs over the report.
//
// Expressions in memos are written by the memo's display format (Fr3Format.h);
// HideZeros leaves zero numbers out. A highlight whose condition holds gives
// its background and font. Page# and TotalPages# count the pages (the report
// is laid out twice when it names TotalPages#); Line# counts the rows of the
// running list from 1; Date and Time are the moment of the preparation.
//
// A design that cannot be laid out (an expression that is not one, a name or
// field that does not exist, more than 10,000 pages) gives false with a
// Turkish message naming the object.
#pragma once

#include "core/base/Clock.h"
#include "reports/Fr3Design.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDDSet;

namespace fr3 {

// A data source of a report: a data set under the name the design uses.
struct SourceBinding {
    SourceBinding() = default;
    SourceBinding(const QString &sourceName, TDDSet *dataSet) : name(sourceName), set(dataSet) {}

    QString name;               // "frDB", "frDB2" ...
    TDDSet *set = nullptr;      // none: the source has no rows (its fields are empty)
    // A detail list: the source whose current row selects the rows here, and
    // the fields that must be equal (master field i = detail field i).
    QString masterSource;
    QStringList masterFields;
    QStringList detailFields;
};

struct PageItem {
    enum Kind { Text, Picture, Line, Rect };
    Kind kind = Text;
    QString name;           // the design object
    QRectF rect;            // on the page, pixels; a line runs from topLeft to bottomRight
    QString text;           // texts: the expanded text, lines joined with "\n"
    Font font;
    QColor fill;            // invalid: none
    Frame frame;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int image = -1;         // pictures: index in PreparedReport::images (-1: none)
    bool keepAspect = true;
    bool center = false;
};

}  // namespace fr3

// Its members (texts, colours, a rectangle, plain values) may be moved in
// memory as bytes, so a page's list of items grows without constructing
// each item anew.
Q_DECLARE_TYPEINFO(fr3::PageItem, Q_RELOCATABLE_TYPE);

namespace fr3 {

struct PlacedBand {
    QString name;
    BandKind kind = BandKind::MasterData;
    double top = 0, height = 0;
    int firstItem = 0;      // its items: [firstItem, next band's firstItem)
};

struct PreparedPage {
    double widthMm = 210, heightMm = 297;
    bool landscape = false;
    QList<PlacedBand> bands;
    QList<PageItem> items;  // items before the first band's firstItem stand on the page itself
    QSizeF SizePx() const { return QSizeF(widthMm * kUnitsPerMm, heightMm * kUnitsPerMm); }
};

class PreparedReport
{
public:
    QList<PreparedPage> pages;
    QList<QImage> images;
    QString printerName;            // the design's printer ("" : the default one)
    bool designHasScript = false;   // the design has a script, which was not run

    int PageCount() const { return int(pages.size()); }
    bool IsEmpty() const { return pages.isEmpty(); }
    // The page model as text, one line per page, band and item:
    //   page 1/3 210x297 portrait
    //    band PageHeader1 y=37.80 h=20.68
    //     text Memo1 37.80,39.80 718.11x16.00 "Satış Listesi" [fill=#e3e3e3]
    QStringList DumpLines() const;
    // Only the texts, page by page (as a reader of the printout sees them).
    QStringList TextLines(int page) const;
};

// The Qt font a design's font paints and measures with: the program's report
// face for its family (ProgramFonts.h), never what the machine's font set
// answers to the name, in the font's pixel height and style.
QFont ToQFont(const Font &f);

// The height a text needs in a memo of that width (with the memo's gaps).
using TextMeasure = std::function<double(const QString &text, const Font &font, double width, bool wordWrap)>;
// Measures with the fonts of the screen when the program has a screen
// (QGuiApplication), else with an estimate from the font height.
double DefaultTextMeasure(const QString &text, const Font &font, double width, bool wordWrap);
// The estimate alone (the same on every machine): 0.55 × height per
// character, 1.2 × height per line.
double EstimatedTextMeasure(const QString &text, const Font &font, double width, bool wordWrap);

struct PrepareOptions {
    QDateTime now = zclock::Now();
    TextMeasure measure = DefaultTextMeasure;
    // Values of names the design does not define as variables (the host's
    // own variables); a design variable of the same name wins. Names are
    // found without regard to letter case and surrounding blanks.
    QHash<QString, QVariant> values;
    int maxPages = 10000;
};

class Engine
{
public:
    Engine(const Design &design, const QList<SourceBinding> &sources, const PrepareOptions &options = PrepareOptions());
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Lays the report out; false with a Turkish message.
    bool Prepare(PreparedReport *out, QString *error);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// Prepare in one call.
bool PrepareReport(const Design &design, const QList<SourceBinding> &sources, PreparedReport *out, QString *error,
                   const PrepareOptions &options = PrepareOptions());

}  // namespace fr3

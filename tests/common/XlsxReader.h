// A small reader of .xlsx books for tests: the zip container's files (stored
// or deflated) and a sheet's cells, merged ranges, row styles and column
// widths, with the workbook's sheet names and the styles' fonts and fills.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zlib.h>

namespace xlsx {

// Reads four bytes at `at` as a little-endian number, the byte order of zip headers, so bytes 01
// 02 03 04 give 0x04030201. The caller keeps at + 4 within the array.
inline quint32 U32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
// A two-byte little-endian read, done the same way as U32.
inline quint16 U16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Inflates raw deflate data in one call into a buffer of exactly `size` bytes, the uncompressed
// size the directory records. Negative window bits tell zlib there is no zlib header, as in zip
// entries. Any result short of Z_STREAM_END, including output that would not fit, gives an empty
// array.
inline QByteArray Inflate(const QByteArray &raw, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : QByteArray();
}

// The files of a zip container by name; empty when it is not one.
inline QMap<QString, QByteArray> ReadZip(const QString &path)
{
    QMap<QString, QByteArray> files;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return files;
    const QByteArray b = f.readAll();
    // The end record is at least 22 bytes long and may be followed by a comment. The search
    // therefore walks back from the last place the record could start until it finds the record's
    // signature.
    qsizetype end = b.size() - 22;
    while (end >= 0 && U32(b, end) != 0x06054b50)
        --end;
    if (end < 0)
        return files;
    // The end record holds the entry count at offset 10 and the start of the central directory at
    // offset 16.
    const int count = U16(b, end + 10);
    qsizetype at = U32(b, end + 16);
    // Each central directory entry has 46 fixed bytes, followed by its name, extra field and
    // comment. The loop stops early at an entry that does not fit in the file or lacks the entry
    // signature.
    for (int i = 0; i < count && at + 46 <= b.size() && U32(b, at) == 0x02014b50; ++i) {
        const int method = U16(b, at + 10);
        const quint32 packed = U32(b, at + 20), size = U32(b, at + 24);
        const int nameLen = U16(b, at + 28), extraLen = U16(b, at + 30), commentLen = U16(b, at + 32);
        const quint32 local = U32(b, at + 42);
        const QString name = QString::fromUtf8(b.mid(at + 46, nameLen));
        // The data starts after the local header's 30 fixed bytes and its own name and extra
        // lengths. These lengths are read from the local header because its extra field need not
        // match the central one.
        const qsizetype data = local + 30 + U16(b, local + 26) + U16(b, local + 28);
        const QByteArray raw = b.mid(data, packed);
        // Method 0 (stored) is copied as it is, and every other method goes to Inflate.
        files.insert(name, method == 0 ? raw : Inflate(raw, size));
        at += 46 + nameLen + extraLen + commentLen;
    }
    return files;
}

struct Cell {
    QString type;       // "n" (number, also dates), "s" (shared), "inlineStr", "str", "b"; "" blank
    QString value;      // the text or the number as written
    QString formula;
    int style = 0;
};

struct Sheet {
    QMap<QString, Cell> cells;          // by reference ("A1")
    QStringList merged;                 // "A3:C3"
    QHash<int, int> rowStyles;          // row number (from 1) → style of a row with its own format
    QMap<int, double> widths;           // column (from 1) → width
};

// Gives the shared string table in order, so a cell of type "s" with value 3 takes entry 3. Every
// <t> inside an <si> is appended, so an entry split into rich-text runs "Ab" and "c" reads as
// "Abc".
inline QStringList SharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool in = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            in = true;
            current.clear();
        } else if (in && r.isStartElement() && r.name() == QLatin1String("t")) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            in = false;
            out << current;
        }
    }
    return out;
}

// Walks the sheet's XML once, with `cell` and `ref` collecting the parts of the current <c>. The
// cell is stored only when its end tag is reached, so the value, formula and inline text elements
// of one cell all land in one entry.
inline Sheet ReadSheet(const QByteArray &xml, const QStringList &shared = {})
{
    Sheet s;
    QXmlStreamReader r(xml);
    Cell cell;
    QString ref;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (r.name() == QLatin1String("row")) {
                // Only rows marked customFormat have their style kept; other rows are left out of
                // rowStyles.
                if (a.value(QLatin1String("customFormat")) == QLatin1String("1"))
                    s.rowStyles.insert(a.value(QLatin1String("r")).toInt(), a.value(QLatin1String("s")).toInt());
            } else if (r.name() == QLatin1String("col")) {
                // A <col> covers a range, and each column in it gets the width: min 2, max 4 and
                // width 12 give columns 2, 3 and 4 a width of 12.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    s.widths.insert(c, a.value(QLatin1String("width")).toDouble());
            } else if (r.name() == QLatin1String("c")) {
                cell = Cell();
                ref = a.value(QLatin1String("r")).toString();
                cell.type = a.value(QLatin1String("t")).toString();
                cell.style = a.value(QLatin1String("s")).toInt();
            } else if (r.name() == QLatin1String("v")) {
                cell.value = r.readElementText();
                // A <v> without a t attribute is a number.
                if (cell.type.isEmpty())
                    cell.type = QStringLiteral("n");
                // The value of a shared cell is an index into the table; an index past its end
                // gives an empty string.
                if (cell.type == QLatin1String("s"))
                    cell.value = shared.value(cell.value.toInt());
            } else if (r.name() == QLatin1String("f")) {
                cell.formula = r.readElementText();
            } else if (r.name() == QLatin1String("t")) {
                // Inline string runs (<is><t>) are appended, so they join the same way as in
                // SharedStrings.
                cell.value += r.readElementText();
            } else if (r.name() == QLatin1String("mergeCell")) {
                s.merged << a.value(QLatin1String("ref")).toString();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            s.cells.insert(ref, cell);
        }
    }
    return s;
}

// The sheet names of workbook.xml in order.
inline QStringList SheetNames(const QByteArray &workbookXml)
{
    QStringList names;
    QXmlStreamReader r(workbookXml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet"))
            names << r.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

// What a cell style (an index into cellXfs) draws with.
struct Style {
    double fontSize = 0;
    bool bold = false;
    QString fontColor;      // "FF000080"
    QString fill;           // the fill's foreground colour
    QString border;         // the left border's style ("thin", "double" ...)
    QString numFormat;      // the format's code ("" for the built-in general one)
    QString hAlign;
    bool wrap = false;
};

// Builds one Style per <xf> of cellXfs, in order, so a cell's style attribute indexes the result
// directly. Fonts, fills and borders are collected first as lists indexed by their ids, and custom
// number formats by numFmtId. `section` names the list the current element belongs to.
inline QList<Style> Styles(const QByteArray &xml)
{
    struct Font { double size = 0; bool bold = false; QString color; };
    QList<Font> fonts;
    QStringList fills, borders;
    QHash<int, QString> numFormats;
    QList<Style> styles;
    QXmlStreamReader r(xml);
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        // Leaving a list ends its section, so later elements (such as a <color> elsewhere) are not
        // taken for its entries.
        if (r.isEndElement() && (r.name() == QLatin1String("fonts") || r.name() == QLatin1String("fills") ||
                                 r.name() == QLatin1String("borders") || r.name() == QLatin1String("cellXfs")))
            section.clear();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        const QString n = r.name().toString();
        // cellStyleXfs is entered as a section of its own so that its <xf> elements are not
        // counted as cell styles.
        if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
            n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs")) {
            section = n;
        } else if (n == QLatin1String("numFmt")) {
            numFormats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (section == QLatin1String("fonts")) {
            // Each <font> opens a new entry, and its sz, b and color children fill in the last
            // one; fills and borders follow the same pattern.
            if (n == QLatin1String("font"))
                fonts << Font();
            else if (n == QLatin1String("sz"))
                fonts.last().size = a.value(QLatin1String("val")).toDouble();
            else if (n == QLatin1String("b"))
                fonts.last().bold = true;
            else if (n == QLatin1String("color"))
                fonts.last().color = a.value(QLatin1String("rgb")).toString();
        } else if (section == QLatin1String("fills")) {
            if (n == QLatin1String("fill"))
                fills << QString();
            else if (n == QLatin1String("fgColor"))
                fills.last() = a.value(QLatin1String("rgb")).toString();
        } else if (section == QLatin1String("borders")) {
            if (n == QLatin1String("border"))
                borders << QString();
            else if (n == QLatin1String("left"))
                borders.last() = a.value(QLatin1String("style")).toString();
        } else if (section == QLatin1String("cellXfs")) {
            if (n == QLatin1String("xf")) {
                Style s;
                // An id past the end of a list gives the default value, e.g. a size of 0 and no
                // colour.
                const Font f = fonts.value(a.value(QLatin1String("fontId")).toInt());
                s.fontSize = f.size;
                s.bold = f.bold;
                s.fontColor = f.color;
                s.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                s.border = borders.value(a.value(QLatin1String("borderId")).toInt());
                // Built-in formats have no numFmt element, so their ids give "".
                s.numFormat = numFormats.value(a.value(QLatin1String("numFmtId")).toInt());
                styles << s;
            } else if (n == QLatin1String("alignment")) {
                // An <alignment> belongs to the <xf> just added.
                styles.last().hAlign = a.value(QLatin1String("horizontal")).toString();
                styles.last().wrap = a.value(QLatin1String("wrapText")) == QLatin1String("1");
            }
        }
    }
    return styles;
}

// A book read whole: its sheet names, the first sheet and the styles.
struct Book {
    bool ok = false;
    QStringList sheetNames;
    Sheet sheet;
    QList<Style> styles;
    // A reference with no cell gives a default cell of style 0, so it returns the first style.
    Style StyleOf(const QString &ref) const { return styles.value(sheet.cells.value(ref).style); }
};

inline Book Read(const QString &path)
{
    Book b;
    const QMap<QString, QByteArray> files = ReadZip(path);
    // The book counts as read only when its first sheet exists. A missing workbook, shared strings
    // or styles part just gives empty names, strings or styles.
    if (!files.contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return b;
    b.sheetNames = SheetNames(files.value(QStringLiteral("xl/workbook.xml")));
    b.sheet = ReadSheet(files.value(QStringLiteral("xl/worksheets/sheet1.xml")),
                        SharedStrings(files.value(QStringLiteral("xl/sharedStrings.xml"))));
    b.styles = Styles(files.value(QStringLiteral("xl/styles.xml")));
    b.ok = true;
    return b;
}

}  // namespace xlsx

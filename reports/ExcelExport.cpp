/*
 * Writes a data set into a new .xlsx book through libxlsxwriter functions resolved at first use,
 * and wraps that into the two exports the program calls. WriteBook checks the library and opens a
 * constant-memory book. It then writes strictly downward: heading rows (WriteHeading), column
 * titles (WriteColumnTitles, which also fixes each column's kind and whether it is summed), and
 * data rows (WriteCell, which grows the widths and totals kept in one ColumnState). The sum row,
 * the column widths and the close come last. Export picks a free path in the "Excel" folder, runs
 * WriteBook under a busy cursor and tells the user the outcome.
 */
#include "reports/ExcelExport.h"

#include "core/base/LibraryLoader.h"

#include "core/base/Clock.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace excel {

std::function<bool(const QString &path)> OpenExportedFile = [](const QString &path) {
    // Hands the path to the desktop as a local file URL and returns whether that worked. Export
    // falls back to a message with the path when this is empty or returns false.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

QString ExcelColumnName(int n)
{
    if (n <= 0)
        return QStringLiteral("A");
    // The result never grows past two letters: every n from 703 up gives "ZZ".
    if (n >= 703)
        return QStringLiteral("ZZ");
    if (n <= 26)
        return QString(QChar(64 + n));
    // Not a multiple of 26: the quotient gives the first letter and the remainder the second, e.g.
    // 28 = 1×26 + 2 gives "AB".
    if (n % 26 != 0)
        return QString(QChar(n / 26 + 64)) + QChar(n % 26 + 64);
    // A multiple of 26 ends in Z, so the first letter is one lower than the quotient: 78 = 3×26
    // gives 3 + 63 = 'B', "BZ".
    return QString(QChar(n / 26 + 63)) + QLatin1Char('Z');
}

namespace {

// libxlsxwriter is loaded with the first book (the program starts without
// it and its zip and crypto libraries).
struct XlsxApi {
    // Each member has the exact type of the libxlsxwriter function of the same name. The name list
    // in LoadXlsx gives these 24 members in the same order, so the two are kept in step.
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num;
    decltype(&::worksheet_set_row) worksheet_set_row;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_merge_range) worksheet_merge_range;
    decltype(&::format_set_pattern) format_set_pattern;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::format_set_border) format_set_border;
    decltype(&::format_set_bg_color) format_set_bg_color;
    decltype(&::format_set_align) format_set_align;
    decltype(&::format_set_text_wrap) format_set_text_wrap;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_font_name) format_set_font_name;
    decltype(&::format_set_font_color) format_set_font_color;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::lxw_rowcol_to_cell) lxw_rowcol_to_cell;
    decltype(&::lxw_strerror) lxw_strerror;
};

const lazylib::Loaded<XlsxApi> &LoadXlsx()
{
    // The static is filled once per run, on the first call; a library that could not be loaded
    // stays reported for every later book.
    static const lazylib::Loaded<XlsxApi> loaded = [] {
        static const char *const names[] = {
            "workbook_new_opt",
            "workbook_add_worksheet",
            "workbook_add_format",
            "workbook_close",
            "worksheet_write_string",
            "worksheet_write_datetime",
            "worksheet_write_blank",
            "worksheet_write_number",
            "worksheet_write_formula_num",
            "worksheet_set_row",
            "worksheet_set_column",
            "worksheet_merge_range",
            "format_set_pattern",
            "format_set_num_format",
            "format_set_border",
            "format_set_bg_color",
            "format_set_align",
            "format_set_text_wrap",
            "format_set_font_size",
            "format_set_font_name",
            "format_set_font_color",
            "format_set_bold",
            "lxw_rowcol_to_cell",
            "lxw_strerror",
        };
        lazylib::Loaded<XlsxApi> l;
        // An empty error means the library was found; WriteBook hands a non-empty one to its
        // caller as the message.
        l.error = lazylib::Resolve("xlsxwriter", 4, names, QStringLiteral("Excel dosyası yazma"), l.table);
        return l;
    }();
    return loaded;
}

// Only once WriteBook found the library loaded.
const XlsxApi &Xlsx()
{
    return LoadXlsx().table;
}


// Excel's limits: rows of a sheet, columns of a sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kTitleRow = 4;        // 0-based: row 5
constexpr int kFirstDataRow = 5;    // row 6

// Drops each character of `bad` and every control character (below 32, and 127), e.g. "a:b", a tab
// and "c" with ":" as bad gives "abc".
QString WithoutCharacters(QString text, const QString &bad)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!bad.contains(c) && c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    return out;
}

// Colours as libxlsxwriter takes them (0xRRGGBB).
constexpr lxw_color_t kTitleBack = 0x004080;
constexpr lxw_color_t kDataBack = 0xFFFFCC;
constexpr lxw_color_t kSumBack = 0x800040;
constexpr lxw_color_t kNavy = 0x000080;

enum class Kind { Text, Integer, Float, Date, Time, DateTime, Flag };

// Any column type not listed is written as text.
Kind KindOf(schema::ColType t)
{
    switch (t) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::SmallInt:
        return Kind::Integer;
    case schema::ColType::Float:
        return Kind::Float;
    case schema::ColType::Flag:
        return Kind::Flag;
    case schema::ColType::Date:
        return Kind::Date;
    case schema::ColType::Time:
        return Kind::Time;
    case schema::ColType::DateTime:
        return Kind::DateTime;
    default:
        return Kind::Text;
    }
}

// A number that is a key is no amount: a generated key (AutoInc), and the
// numbers that name a row rather than count, which the catalogue names with
// "ID", "COUNTER" or "NO" at the end (MUSTERIID, FISCOUNTER, ACOUNTER,
// FISNO, FOLYONO, KNO). Their sum means nothing, so they get none.
bool IsKeyName(const QString &field)
{
    // Matched by suffix alone on the trimmed, upper-cased name, so " fisno " counts as a key while
    // "TUTAR" does not.
    const QString name = field.trimmed().toUpper();
    return name.endsWith(QLatin1String("ID")) || name.endsWith(QLatin1String("COUNTER")) ||
           name.endsWith(QLatin1String("NO"));
}

bool Summed(schema::ColType t, const QString &field)
{
    // Only Int, SmallInt and Float columns can be summed. AutoInc is left out whatever its name,
    // and flags are never summed, though WriteCell adds them to a total.
    const bool number = t == schema::ColType::Int || t == schema::ColType::SmallInt || t == schema::ColType::Float;
    return number && !IsKeyName(field);
}

// (From a date and a time: a date-time of local time made for a plain date
// would ask the time zone on every cell.)
lxw_datetime ToLxw(const QDate &date, const QTime &time)
{
    // Zero-initialised first; seconds carry the milliseconds as a fraction, so 12 s 345 ms gives
    // 12.345.
    lxw_datetime d{};
    d.year = date.year();
    d.month = date.month();
    d.day = date.day();
    d.hour = time.hour();
    d.min = time.minute();
    d.sec = time.second() + time.msec() / 1000.0;
    return d;
}

lxw_datetime ToLxw(const QDateTime &dt)
{
    return ToLxw(dt.date(), dt.time());
}

// Every format of the book is made here, so all text is Arial; the format is made in the book and
// only its pointer is kept.
lxw_format *NewFormat(lxw_workbook *book, double size, bool bold = false, lxw_color_t color = LXW_COLOR_BLACK)
{
    lxw_format *f = Xlsx().workbook_add_format(book);
    Xlsx().format_set_font_name(f, "Arial");
    Xlsx().format_set_font_size(f, size);
    if (bold)
        Xlsx().format_set_bold(f);
    Xlsx().format_set_font_color(f, color);
    return f;
}

struct Formats {
    lxw_format *small = nullptr, *smallRight = nullptr, *smallDate = nullptr, *smallTime = nullptr;
    lxw_format *title = nullptr;
    lxw_format *heading = nullptr;
    lxw_format *text = nullptr, *integer = nullptr, *number = nullptr, *date = nullptr, *time = nullptr,
               *dateTime = nullptr;
    lxw_format *sum = nullptr, *sumText = nullptr;
};

Formats MakeFormats(lxw_workbook *book)
{
    // All formats are made before any cell is written; cells then share these pointers, one per
    // kind of cell.
    Formats f;
    f.small = NewFormat(book, 8);
    f.smallRight = NewFormat(book, 8);
    Xlsx().format_set_align(f.smallRight, LXW_ALIGN_RIGHT);
    f.smallDate = NewFormat(book, 8);
    Xlsx().format_set_align(f.smallDate, LXW_ALIGN_RIGHT);
    Xlsx().format_set_num_format(f.smallDate, "dd.mm.yyyy");
    f.smallTime = NewFormat(book, 8);
    Xlsx().format_set_align(f.smallTime, LXW_ALIGN_RIGHT);
    Xlsx().format_set_num_format(f.smallTime, "hh:mm:ss");
    f.title = NewFormat(book, 14, false, kNavy);
    Xlsx().format_set_align(f.title, LXW_ALIGN_CENTER);
    f.heading = NewFormat(book, 10, true, LXW_COLOR_WHITE);
    Xlsx().format_set_bg_color(f.heading, kTitleBack);
    Xlsx().format_set_pattern(f.heading, LXW_PATTERN_SOLID);
    Xlsx().format_set_border(f.heading, LXW_BORDER_THIN);
    // The six data formats differ only in their number format; null keeps the general format, used
    // for text.
    auto data = [&](const char *numFormat) {
        lxw_format *d = NewFormat(book, 8);
        Xlsx().format_set_bg_color(d, kDataBack);
        Xlsx().format_set_pattern(d, LXW_PATTERN_SOLID);
        Xlsx().format_set_border(d, LXW_BORDER_HAIR);
        if (numFormat)
            Xlsx().format_set_num_format(d, numFormat);
        return d;
    };
    f.text = data(nullptr);
    f.integer = data("0");
    f.number = data("#,##0.00");
    f.date = data("dd.mm.yyyy");
    f.time = data("hh:mm:ss");
    f.dateTime = data("dd.mm.yyyy hh:mm");
    f.sum = NewFormat(book, 11, true, LXW_COLOR_WHITE);
    Xlsx().format_set_bg_color(f.sum, kSumBack);
    Xlsx().format_set_pattern(f.sum, LXW_PATTERN_SOLID);
    Xlsx().format_set_border(f.sum, LXW_BORDER_DOUBLE);
    Xlsx().format_set_text_wrap(f.sum);
    Xlsx().format_set_num_format(f.sum, "#,##0.00");
    // The sum row's blank cells take sumText, so the coloured, framed band runs under every
    // column, summed or not.
    f.sumText = NewFormat(book, 11, true, LXW_COLOR_WHITE);
    Xlsx().format_set_bg_color(f.sumText, kSumBack);
    Xlsx().format_set_pattern(f.sumText, LXW_PATTERN_SOLID);
    Xlsx().format_set_border(f.sumText, LXW_BORDER_DOUBLE);
    return f;
}

QString ErrorText(const QString &path, lxw_error e)
{
    // The library's own text for the error code follows the path, e.g. for
    // LXW_ERROR_CREATING_XLSX_FILE when the book could not be made.
    return QStringLiteral("Excel dosyası yazılamadı: ") + QDir::toNativeSeparators(path) + QStringLiteral(" (") +
           QString::fromUtf8(Xlsx().lxw_strerror(e)) + QLatin1Char(')');
}

}  // namespace

QString CleanSheetName(const QString &title)
{
    // Cut to 30 before the apostrophes go, so the result can be shorter. For example, "'Satış*'"
    // loses the star, then both apostrophes, giving "Satış".
    QString name = WithoutCharacters(title, QStringLiteral(":\\/?*[]")).trimmed().left(30);
    // Excel refuses a name that begins or ends with an apostrophe, and
    // "History" is its own.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    name = name.trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Rivuvez");
    return name;
}

QString CleanFileName(const QString &title)
{
    // Leading and trailing dots and spaces are stripped after the bad characters go. So
    // "..\Rapor." becomes "..Rapor." and then "Rapor", which cannot name a parent folder.
    QString name = WithoutCharacters(title, QStringLiteral("/\\:*?\"<>|")).trimmed().left(100);
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Rivuvez") : name;
}

QString NewBookPath(const QString &folder, const QString &title)
{
    const QString base = QDir(folder).filePath(CleanFileName(title));
    QString path = base + QStringLiteral(".xlsx");
    // Tries "<name>.xlsx", then "<name> (2).xlsx", "<name> (3).xlsx" and on. Existence is checked
    // here; the file itself is made later by WriteBook.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral(" (%1).xlsx").arg(n);
    return path;
}

namespace {

// Rows 1 to 3: font sizes across A to Z, the heading texts.
// (Rows are written in order: a book of constant memory writes a row out
// once the next one is begun.)
void WriteHeading(lxw_worksheet *sheet, const Formats &fm, const BookOptions &options, int lastCol)
{
    // Each of the first three rows gets its format for the whole row, so cells beyond the data
    // columns take its font too. Rows 1 and 2 carry the same moment in the heading's last column,
    // once with the date format and once with the time format.
    Xlsx().worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, fm.small);
    Xlsx().worksheet_write_string(sheet, 0, 0, "Rivuvez", fm.small);
    lxw_datetime now = ToLxw(options.now);
    Xlsx().worksheet_write_datetime(sheet, 0, lxw_col_t(lastCol), &now, fm.smallDate);
    Xlsx().worksheet_set_row(sheet, 1, LXW_DEF_ROW_HEIGHT, fm.small);
    Xlsx().worksheet_write_string(sheet, 1, 0, options.firmName.toUtf8().constData(), fm.small);
    Xlsx().worksheet_write_datetime(sheet, 1, lxw_col_t(lastCol), &now, fm.smallTime);
    Xlsx().worksheet_set_row(sheet, 2, 18.75, fm.title);
    const QByteArray title = options.title.trimmed().toUtf8();
    // A heading of one column has no range to merge, so the title goes into A3 alone.
    if (lastCol > 0)
        Xlsx().worksheet_merge_range(sheet, 2, 0, 2, lxw_col_t(lastCol), title.constData(), fm.title);
    else
        Xlsx().worksheet_write_string(sheet, 2, 0, title.constData(), fm.title);
}

// What the book keeps of each column while the rows are written.
struct ColumnState {
    // All four vectors are indexed by export column (the position in `fields`, not the field
    // number). They are sized to the column count when the titles are written.
    std::vector<int> widths;
    std::vector<Kind> kinds;
    std::vector<bool> summed;
    std::vector<double> totals;
};

// Column titles; widths follow the longest text of each column.
ColumnState WriteColumnTitles(lxw_worksheet *sheet, const Formats &fm, TDDSet *ds, const QList<int> &fields,
                              const BookOptions &options)
{
    // Without a data set, or with a field number outside it, a column stays Text and unsummed, and
    // its title is only the given one, possibly empty.
    const int columns = int(fields.size());
    ColumnState cs{std::vector<int>(size_t(columns), 0), std::vector<Kind>(size_t(columns), Kind::Text),
                   std::vector<bool>(size_t(columns), false), std::vector<double>(size_t(columns), 0.0)};
    for (int c = 0; c < columns; ++c) {
        const int f = fields.at(c);
        QString heading = options.columnTitles.value(c);
        if (heading.isEmpty() && ds && f >= 0 && f < ds->FieldCount())
            heading = ds->DisplayLabel(f);
        // The title's length is the width's starting point; WriteBook grows it with each longer
        // cell.
        cs.widths[size_t(c)] = int(heading.size());
        if (ds && f >= 0 && f < ds->FieldCount()) {
            cs.kinds[size_t(c)] = KindOf(ds->FieldType(f));
            cs.summed[size_t(c)] = Summed(ds->FieldType(f), ds->FieldName(f));
        }
        Xlsx().worksheet_write_string(sheet, kTitleRow, lxw_col_t(c), heading.toUtf8().constData(), fm.heading);
    }
    return cs;
}

// Writes one value that is not null as its kind; adds a number to `total`.
// Returns the length of its text (for the column's width).
int WriteCell(lxw_worksheet *sheet, const Formats &fm, lxw_row_t row, lxw_col_t col, Kind kind, const QVariant &v,
              double &total)
{
    int length = 0;
    switch (kind) {
    case Kind::Integer:
    case Kind::Flag: {
        // A flag becomes 1 or 0. An integer's width is the digits of the whole number, e.g. 1234
        // gives 4.
        const double n = kind == Kind::Flag ? (TDDSet::ToBool(v) ? 1 : 0) : v.toDouble();
        Xlsx().worksheet_write_number(sheet, row, col, n, fm.integer);
        total += n;
        length = int(QString::number(qint64(n)).size());
        break;
    }
    case Kind::Float: {
        const double n = v.toDouble();
        Xlsx().worksheet_write_number(sheet, row, col, n, fm.number);
        total += n;
        // Two characters over the plain text: 1234.5 prints as "1234.50", which is 7, so the width
        // is 9.
        length = int(QString::number(n, 'f', 2).size()) + 2;
        break;
    }
    case Kind::Date: {
        // (A date read as a date or as "yyyy-MM-dd" is taken as it
        // stands: the general reading makes a local date-time first.)
        QDate d;
        // A QDate is taken directly and a ten-character string is read as an ISO date. Only when
        // neither gives a valid date does TDDSet::ToDate try, and a value that still fails is
        // written blank with width 0.
        if (v.metaType().id() == QMetaType::QDate)
            d = v.toDate();
        else if (v.metaType().id() == QMetaType::QString && v.toString().size() == 10)
            d = QDate::fromString(v.toString(), Qt::ISODate);
        if (!d.isValid())
            d = TDDSet::ToDate(v);
        if (!d.isValid()) {
            Xlsx().worksheet_write_blank(sheet, row, col, fm.text);
            break;
        }
        lxw_datetime dt = ToLxw(d, QTime(0, 0));
        Xlsx().worksheet_write_datetime(sheet, row, col, &dt, fm.date);
        // The fixed widths match the formats: 10 for "dd.mm.yyyy", 8 for "hh:mm:ss" and 16 for
        // "dd.mm.yyyy hh:mm".
        length = 10;
        break;
    }
    case Kind::Time: {
        const QTime t = TDDSet::ToTime(v);
        // Only the time fields are set; year, month and day stay zero.
        lxw_datetime dt{};
        dt.hour = t.hour();
        dt.min = t.minute();
        dt.sec = t.second();
        Xlsx().worksheet_write_datetime(sheet, row, col, &dt, fm.time);
        length = 8;
        break;
    }
    case Kind::DateTime: {
        const QDateTime d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : TDDSet::ToDateTime(v);
        if (!d.isValid()) {
            Xlsx().worksheet_write_blank(sheet, row, col, fm.text);
            break;
        }
        lxw_datetime dt = ToLxw(d);
        Xlsx().worksheet_write_datetime(sheet, row, col, &dt, fm.dateTime);
        length = 16;
        break;
    }
    case Kind::Text: {
        const QString s = v.toString();
        const QByteArray utf8 = s.toUtf8();
        Xlsx().worksheet_write_string(sheet, row, col, utf8.constData(), fm.text);
        // Counted in UTF-16 code units of the text, not in bytes of the UTF-8 written.
        length = int(s.size());
        break;
    }
    }
    return length;
}

// The sum row: a formula over the data of each summed column, its value
// rounded to cents.
void WriteSumRow(lxw_worksheet *sheet, const Formats &fm, const ColumnState &cs, int rows)
{
    const int columns = int(cs.summed.size());
    // No data rows, no sum row.
    if (rows <= 0)
        return;
    // Right under the last data row. With 3 rows the data fill 0-based rows 5 to 7 (Excel 6 to 8)
    // and the sums go to row 8 (Excel 9), e.g. "=SUM(C6:C8)" for the third column.
    const lxw_row_t row = lxw_row_t(kFirstDataRow + rows);
    for (int c = 0; c < columns; ++c) {
        if (!cs.summed[size_t(c)]) {
            Xlsx().worksheet_write_blank(sheet, row, lxw_col_t(c), fm.sumText);
            continue;
        }
        double total = cs.totals[size_t(c)];
        // Sixteen characters hold the longest cell name, "XFD1048576", with its terminator.
        char first[16], lastCell[16];
        Xlsx().lxw_rowcol_to_cell(first, kFirstDataRow, lxw_col_t(c));
        Xlsx().lxw_rowcol_to_cell(lastCell, lxw_row_t(kFirstDataRow + rows - 1), lxw_col_t(c));
        const QString formula = QStringLiteral("=SUM(%1:%2)").arg(QLatin1String(first), QLatin1String(lastCell));
        // The stored result is the rounded total: 1234.567 × 100 = 123456.7 rounds to 123457,
        // which gives 1234.57.
        total = std::round(total * 100) / 100;
        Xlsx().worksheet_write_formula_num(sheet, row, lxw_col_t(c), formula.toLatin1().constData(), fm.sum, total);
    }
}

}  // namespace

bool WriteBook(TDDSet *ds, const QString &path, const BookOptions &options, QString *error, int *rowsWritten)
{
    // Zeroed first, so any failure leaves 0; the real count is set only after the book closed
    // without error.
    if (rowsWritten)
        *rowsWritten = 0;
    // An empty field list means every field, but only for an open data set; fields past column
    // 16384 are dropped.
    QList<int> fields = options.fields;
    if (fields.isEmpty() && ds && ds->Active())
        for (int i = 0; i < ds->FieldCount(); ++i)
            fields << i;
    if (fields.size() > kMaxColumns)
        fields = fields.mid(0, kMaxColumns);
    const int columns = int(fields.size());
    // The last column of the heading: ExcelColumnName(columns), as a column index.
    const int lastCol = std::clamp(columns, 1, 702) - 1;

    // The library is checked before any folder or file is made, so a missing library writes
    // nothing.
    if (const QString missing = LoadXlsx().error; !missing.isEmpty()) {
        if (error)
            *error = missing;
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // `tmp` must outlive the book, since `wo.tmpdir` points into it; both last until the function
    // returns. Constant memory is why the heading, titles, data and sums are written top to
    // bottom.
    const QByteArray tmp = QDir::tempPath().toLocal8Bit();
    lxw_workbook_options wo{};
    wo.constant_memory = LXW_TRUE;
    wo.tmpdir = const_cast<char *>(tmp.constData());
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = Xlsx().workbook_new_opt(file.constData(), &wo);
    if (!book) {
        if (error)
            *error = ErrorText(path, LXW_ERROR_CREATING_XLSX_FILE);
        return false;
    }
    const QByteArray sheetName = CleanSheetName(options.sheetName).toUtf8();
    lxw_worksheet *sheet = Xlsx().workbook_add_worksheet(book, sheetName.constData());
    // A name the library refuses falls back to "Rivuvez".
    if (!sheet)
        sheet = Xlsx().workbook_add_worksheet(book, "Rivuvez");
    const Formats fm = MakeFormats(book);

    WriteHeading(sheet, fm, options, lastCol);
    ColumnState cs = WriteColumnTitles(sheet, fm, ds, fields, options);

    // Data.
    const int rows = ds && ds->Active() ? std::min(ds->RecordCount(), kMaxRows - kFirstDataRow - 1) : 0;
    // Rows are capped at 1048576 − 5 − 1 = 1048570. The data then fill 0-based rows 5 to 1048574,
    // and the sum row takes 1048575, the sheet's last.
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(kFirstDataRow + r);
        for (int c = 0; c < columns; ++c) {
            const lxw_col_t col = lxw_col_t(c);
            // Read by row index from the first row, whatever the data set's current record.
            const QVariant v = ds->Value(r, fields.at(c));
            // A null cell is written blank in the data format and changes neither width nor total.
            if (v.isNull()) {
                Xlsx().worksheet_write_blank(sheet, row, col, fm.text);
                continue;
            }
            const int length = WriteCell(sheet, fm, row, col, cs.kinds[size_t(c)], v, cs.totals[size_t(c)]);
            if (length > cs.widths[size_t(c)])
                cs.widths[size_t(c)] = length;
        }
    }

    WriteSumRow(sheet, fm, cs, rows);
    // Two characters of margin, clamped to 6 to 60: a 5-letter title with no longer value gives 7,
    // a 100-character text gives 60.
    for (int c = 0; c < columns; ++c)
        Xlsx().worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(cs.widths[size_t(c)] + 2, 6, 60), nullptr);

    // On failure the part already written is removed, so no broken book stays at the path.
    const lxw_error e = Xlsx().workbook_close(book);
    if (e != LXW_NO_ERROR) {
        if (error)
            *error = ErrorText(path, e);
        QFile::remove(path);
        return false;
    }
    if (rowsWritten)
        *rowsWritten = rows;
    return true;
}

}  // namespace excel

namespace {

// Fills the title, firm name and time into the caller's copy of the options, so both exports head
// their books alike.
QString Export(TDDSet *dataSet, const QString &title, excel::BookOptions options, bool open, int *writtenOut = nullptr)
{
    options.title = title;
    options.firmName = CoreValues.FirmName;
    options.now = zclock::Now();
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Excel"));
    const QString path = excel::NewBookPath(folder, title);
    // The path must stay inside the export folder; otherwise nothing is written and the user is
    // told.
    if (!progfolder::IsInside(path, folder)) {
        ShowError(QStringLiteral("Excel dosyası yazılamadı: ") + QDir::toNativeSeparators(path));
        return QString();
    }
    QString error;
    int written = 0;
    // The cursor is restored right after WriteBook, before any message is shown.
    BusyCursor();
    const bool ok = excel::WriteBook(dataSet, path, options, &error, &written);
    NormalCursor();
    if (!ok) {
        ShowError(error);
        return QString();
    }
    if (writtenOut)
        *writtenOut = written;
    // Rows the sheet could not hold are reported: 1048600 records with 1048570 written warn of 30.
    if (dataSet && dataSet->Active() && written < dataSet->RecordCount())
        ShowWarning(QStringLiteral("Excel sayfasına sığmayan %1 satır aktarılmadı.").arg(dataSet->RecordCount() - written));
    if (open) {
        // The path is returned even when the book could not be opened.
        if (!excel::OpenExportedFile || !excel::OpenExportedFile(path))
            ShowInfo(QStringLiteral("Excel dosyası kaydedildi, açılamadı: ") + QDir::toNativeSeparators(path));
    } else {
        ShowInfo(QStringLiteral("Excel dosyası kaydedildi: ") + QDir::toNativeSeparators(path));
    }
    return path;
}

}  // namespace

QString ExportToExcel(TDDSet *dataSet, const QString &title)
{
    excel::BookOptions o;
    o.sheetName = QStringLiteral("Rivuvez");
    // The default "0" opens the book; any other value only saves it.
    const bool open = ReadParam(QStringLiteral("Excel"), QStringLiteral("Exceli Açmadan Kaydet"), QStringLiteral("0")) ==
                      QLatin1String("0");
    return Export(dataSet, title, o, open);
}

QString ExportToExcelBook(TDDSet *dataSet, const QString &title, const QList<int> &fields, const QStringList &columnTitles,
                          int *written)
{
    excel::BookOptions o;
    // Cut to 30 here; WriteBook cleans the name again before use.
    o.sheetName = title.left(30);
    o.fields = fields;
    o.columnTitles = columnTitles;
    return Export(dataSet, title, o, true, written);
}

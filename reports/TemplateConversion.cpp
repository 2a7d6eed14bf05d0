/*
 * Turns a text report template into a FastReport 3 design and previews it. BuildFromTemplate reads
 * the template and ScanTemplate finds its title and its body line between braces. ParseBodyLine
 * then turns each bracketed slot into a column with a caption, width, alignment, number format and
 * totals flag. BuildReportObjects loads the base design, sets or removes the group bands, turns
 * the page landscape for wide templates, fills the standard memos and lays out header, data and
 * sum memos per column, scaled to the page. ShowReportAsFastReport drives the whole path, keeps
 * the design once under FR3 and previews the result.
 */
#include "reports/TemplateConversion.h"

#include "core/session/BusinessDate.h"
#include "reports/Fr3Host.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"
#include "reports/TextTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace templateconv {

namespace {

// The euro sign is the byte 0x80 of the old code page.
const QChar kEuro(0x20AC);

// Letters a-z raised, nothing else (the old comparison).
QString RaiseAscii(const QString &s)
{
    // Only a-z move, by the 32 between the ASCII cases; Turkish and other letters stay as typed,
    // so the title words below are given in their upper-case forms.
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

// True on the first word found as a substring; the words are UTF-8 literals, so their Turkish
// letters compare as Unicode.
bool ContainsAny(const QString &s, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (s.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

// The digit after "~" or "|" chooses the decimals: 1, 3 or 4 places; anything else, a missing
// digit included, gives two.
QString DecimalsFormat(QChar digit)
{
    if (digit == QLatin1Char('1'))
        return QStringLiteral("###,###.#");
    if (digit == QLatin1Char('3'))
        return QStringLiteral("###,###.###");
    if (digit == QLatin1Char('4'))
        return QStringLiteral("###,###.####");
    return QStringLiteral("###,###.##");
}

// The slot's second character is its kind: "$" and the euro sign give two decimals, "+" and ">"
// whole numbers, "~" and "|" decimals from the next character; "$", "+" and "~" are totalled. Any
// other kind, such as a name's first letter, leaves the column left-aligned and unformatted.
void ApplyKind(QChar kind, QChar next, TemplateColumn &c)
{
    c.alignment = QStringLiteral("Right");
    c.totalled = false;
    c.displayFormat.clear();
    if (kind == QLatin1Char('$')) {
        c.displayFormat = QStringLiteral("###,###.##");
        c.totalled = true;
    } else if (kind == kEuro) {
        c.displayFormat = QStringLiteral("###,###.##");
    } else if (kind == QLatin1Char('+')) {
        c.displayFormat = QStringLiteral("###,###");
        c.totalled = true;
    } else if (kind == QLatin1Char('>')) {
        c.displayFormat = QStringLiteral("###,###");
    } else if (kind == QLatin1Char('~')) {
        c.displayFormat = DecimalsFormat(next);
        c.totalled = true;
    } else if (kind == QLatin1Char('|')) {
        c.displayFormat = DecimalsFormat(next);
    } else {
        c.alignment = QStringLiteral("Left");
    }
}

// The field name a slot gives.
QString SlotName(const QString &slot, TDDSet *frDB)
{
    QString name = slot;
    // A digit right after the kind is the decimals mark, not part of the name: "[~3TUTAR]" →
    // "[~TUTAR]".
    if ((name.contains(QLatin1Char('~')) || name.contains(QLatin1Char('|'))) && name.size() > 2 &&
        name.at(2) >= QLatin1Char('1') && name.at(2) <= QLatin1Char('9'))
        name.remove(2, 1);
    // Underscores at the start or right after "[" are padding and go one at a time: "[__AD]" →
    // "[_AD]" → "[AD]"; an underscore further in stays.
    for (qsizetype u = name.indexOf(QLatin1Char('_')); u == 0 || u == 1; u = name.indexOf(QLatin1Char('_')))
        name.remove(u, 1);
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(':')) {
            ++i;   // the mark after ":" goes with it
            continue;
        }
        // Kind marks, blanks and brackets are dropped wherever they stand: "[$TUTAR ]" → "TUTAR".
        if (c == QLatin1Char('$') || c == kEuro || c == QLatin1Char('>') || c == QLatin1Char('~') ||
            c == QLatin1Char('|') || c == QLatin1Char('^') || c == QLatin1Char('+') || c == QLatin1Char(' ') ||
            c == QLatin1Char('[') || c == QLatin1Char(']'))
            continue;
        out += c;
    }
    // ".N" names the data set's field at position N (one or two digits): ".03" gives field 3,
    // unreadable digits give 0, and a position out of range or no data set gives an empty name,
    // which drops the column.
    if (out.startsWith(QLatin1Char('.'))) {
        bool ok = false;
        int position = out.mid(1, 2).toInt(&ok);
        if (!ok)
            position = 0;
        out = frDB && position >= 0 && position < frDB->FieldCount() ? frDB->FieldName(position) : QString();
    }
    return out;
}

// Every memo of the converted design uses this font; only the column titles change its color.
fr3::Font SmallFont(const QColor &color = Qt::black)
{
    fr3::Font f;
    f.name = QStringLiteral("Arial");
    f.height = 11;   // 8 points
    f.color = color;
    return f;
}

}  // namespace

// Only the first "{" and the first "}" count; when "}" comes first the scan is left as it was. A
// later body line replaces the columns of an earlier one, since they are cleared below.
void ParseBodyLine(const QString &bodyLine, const QString &captionLine, TDDSet *frDB, TemplateScan *scan)
{
    const qsizetype l = bodyLine.indexOf(QLatin1Char('{'));
    const qsizetype r = bodyLine.indexOf(QLatin1Char('}'));
    if (l < 0 || r < l)
        return;
    // b and c both start at the "{", so an offset in one is the same column in the other.
    QString b = bodyLine.mid(l, r - l + 1);
    // The caption line is read in the same columns (blanks where it is shorter).
    QString c = captionLine.mid(l, r - l + 1).leftJustified(b.size());
    scan->columns.clear();
    scan->groupFieldName.clear();
    scan->hasBody = true;
    // Each slot found is overwritten below, so the next search finds the next slot; at most
    // kMaxColumns are read.
    while (scan->columns.size() < kMaxColumns) {
        const qsizetype p = b.indexOf(QLatin1Char('['));
        if (p < 0)
            break;
        const qsizetype q = b.indexOf(QLatin1Char(']'), p);
        if (q < 0)
            break;
        // A caption that starts left of its slot is taken from its first letter after a blank; it
        // always ends at the slot's "]".
        qsizetype s = p;
        while (s > 0 && c.at(s - 1) != QLatin1Char(' '))
            --s;
        TemplateColumn col;
        col.caption = c.mid(s, q - s + 1);
        const QString slot = b.mid(p, q - p + 1);
        const QChar kind = slot.size() > 1 ? slot.at(1) : QChar();
        ApplyKind(kind, slot.size() > 2 ? slot.at(2) : QChar(), col);
        // The width counts the brackets: "[$TUTAR]" is 8 columns.
        col.width = int(q - p + 1);
        col.fieldName = SlotName(slot, frDB);
        // A "^" slot names the group field; with several, the last one wins.
        if (kind == QLatin1Char('^'))
            scan->groupFieldName = col.fieldName;
        // The slot gives way to its name, in as many columns as it had.
        const QString filler = col.fieldName.leftJustified(col.width, QLatin1Char(' '), true);
        // The replacement keeps the length, so later slots keep their offsets in both lines; a
        // name longer than its slot is cut to fit.
        b.replace(p, col.width, filler);
        c.replace(p, col.width, filler);
        scan->columns.append(col);
    }
}

TemplateScan ScanTemplate(const QStringList &lines, TDDSet *frDB)
{
    TemplateScan scan;
    QString caption;
    // A line's caption line is the one two above it, read only from the fourth line on; earlier
    // lines get blank captions.
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (i > 2)
            caption = lines.at(i - 2);
        const bool braces = line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
        const QString upper = RaiseAscii(line);
        // The title is the last line seen that is not a body line and holds a list or report word,
        // or any line holding an analysis word; a later match overrides an earlier one.
        if (!braces && ContainsAny(upper, {"LİSTESİ", "R A P O R U", "RAPORU", "L İ S T E S İ", "L I S T", "LIST",
                                           "R E P O R T", "REPORT"}))
            scan.title = line;
        if (ContainsAny(upper, {"A N A L İ Z İ", "ANALİZİ"}))
            scan.title = line;
        if (ContainsAny(upper, {"A N A L Y ", "ANALY"}))
            scan.title = line;
        scan.title = scan.title.trimmed();
        if (braces)
            ParseBodyLine(line, caption, frDB, &scan);
        // The ">>>>>>>>>" line is still read for title and columns; nothing below it is.
        if (line.contains(QStringLiteral(">>>>>>>>>")))
            break;
    }
    return scan;
}

int TotalWidth(const TemplateScan &scan)
{
    // Slots without a field name take no room on the page.
    int t = 0;
    for (const TemplateColumn &c : scan.columns)
        if (!c.fieldName.isEmpty())
            t += c.width;
    return t;
}

double ColumnScale(const TemplateScan &scan)
{
    // Units per template character: 718 below 140 characters, else 1060, less 3 for each of
    // LastColumnIndex(). E.g. a total of 100 with LastColumnIndex() at 4 gives (718 − 12) / 100 =
    // 7.06. Zero when no column has a name.
    const int t = TotalWidth(scan);
    if (t <= 0)
        return 0;
    const double u = t < 140 ? 718 : 1060;
    return (u - 3.0 * scan.LastColumnIndex()) / t;
}

QByteArray BaseDesign()
{
    // Empty when the resource cannot be opened, which makes the loads below fail.
    QFile f(QStringLiteral(":/templates/FR3/Sablon.FR3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// The base design: the program folder's, else the program's own put there
// (or, when that cannot be written, read from the program itself).
bool LoadBaseDesign(fr3::Design &fr, QString *error)
{
    // The messages of the first attempts are dropped; only the last fallback's message reaches the
    // caller.
    QString ignored;
    const QString basePath = progfolder::ResolvePath(QStringLiteral("FR3\\Sablon.FR3"));
    bool loaded = false;
    if (QFileInfo::exists(basePath)) {
        loaded = fr.LoadFromFile(basePath, &ignored);
    } else {
        // With no file yet, the built-in design is written there first, so later runs find it as a
        // file.
        QDir().mkpath(QFileInfo(basePath).absolutePath());
        fr3::Design own;
        if (own.LoadFromData(BaseDesign(), &ignored) && own.SaveToFile(basePath, &ignored, true))
            loaded = fr.LoadFromFile(basePath, &ignored);
    }
    // Any failure above falls back to reading the built-in design directly.
    if (!loaded && !fr.LoadFromData(BaseDesign(), &ignored)) {
        if (error)
            *error = ignored;
        return false;
    }
    return true;
}

// The group band follows the group field; without one the group bands go.
void SetGroup(fr3::Design &fr, const QString &groupFieldName)
{
    // Both the group condition and GMemo read the group field of frDB by its quoted name.
    const QString field = QStringLiteral("frDB.\"") + groupFieldName + QLatin1Char('"');
    if (!groupFieldName.isEmpty()) {
        if (fr3::Band *g = fr.FindBand(QStringLiteral("GroupHeader1")))
            g->condition = field;
        if (fr3::Object *m = fr.FindObject(QStringLiteral("GMemo")))
            m->text = QLatin1Char('[') + field + QLatin1Char(']');
    } else {
        // Without a group field both group bands go, and AddColumns then adds no group sums.
        fr.RemoveBand(QStringLiteral("GroupHeader1"));
        fr.RemoveBand(QStringLiteral("GroupFooter1"));
    }
}

// The title, the user, the conditions and the firm's name.
void SetStandardObjects(fr3::Design &fr, const TemplateScan &scan)
{
    using namespace fr3;
    // Each object is filled only when the base design has it; the firm's memo alone is added, at
    // the top left of ReportTitle1, when missing.
    if (Object *o = fr.FindObject(QStringLiteral("Memo1")))
        o->text = scan.title;
    if (Object *o = fr.FindObject(QStringLiteral("Yetkili")))
        o->text = QStringLiteral("Yetkili:") + (FSDM ? FSDM->UserCode : QString());
    // An empty condition text keeps the design's own Kosullar text.
    if (!ReportConditionText.isEmpty())
        if (Object *o = fr.FindObject(QStringLiteral("Kosullar")))
            o->text = ReportConditionText;
    Object *firm = fr.FindObject(QStringLiteral("Unvan1"));
    if (!firm) {
        firm = fr.AddMemo(fr.FindBand(QStringLiteral("ReportTitle1")), QStringLiteral("Unvan"));
        if (firm) {
            firm->name = QStringLiteral("Unvan1");
            firm->left = 0;
            firm->top = 0;
            firm->width = 400;
            firm->height = 32;
            firm->font = SmallFont();
            firm->wordWrap = false;
        }
    }
    if (firm)
        firm->text = QStringLiteral("Rivuvez \r\n") + GetFirmName();
}

// The bands the columns go into.
struct ColumnBands {
    // A band is null when FindBand does not find it; groupFooter is also null without a group
    // field.
    fr3::Band *header = nullptr;
    fr3::Band *data = nullptr;
    fr3::Band *footer = nullptr;
    fr3::Band *groupFooter = nullptr;
};

// What one column shows and how, as the data set has its field.
struct ColumnLayout {
    // x and w are in design units after scaling; field is the column's index in the data set, −1
    // when it has none or for the row number.
    double x = 0;
    double w = 0;
    fr3::HAlign align = fr3::HAlign::Left;
    bool rowNumber = false;
    QString name;
    int field = -1;
    schema::ColType type = schema::ColType::Text;
    bool floating = false;
    QString numberFormat;
};

void AddDataMemo(fr3::Design &fr, fr3::Band *data, const TemplateColumn &col, const ColumnLayout &c)
{
    using namespace fr3;
    Object *m = fr.AddMemo(data);
    if (!m)
        return;
    m->left = c.x;
    m->top = 2;
    m->width = c.w;
    m->height = 15;
    // The row-number slot shows the list's line number.
    m->text = c.rowNumber ? QStringLiteral("[Line#]") : QStringLiteral("[frDB.\"") + c.name + QStringLiteral("\"]");
    // Date and time fields show as date-time; a name with TIME, Time or SAAT and no date word gets
    // hours and minutes only, e.g. "GIRIS_SAAT".
    if (c.field >= 0 &&
        (c.type == schema::ColType::DateTime || c.type == schema::ColType::Date || c.type == schema::ColType::Time)) {
        m->formatKind = FormatKind::DateTime;
        if ((c.name.contains(QLatin1String("TIME")) || c.name.contains(QLatin1String("Time")) ||
             c.name.contains(QLatin1String("SAAT"))) &&
            !c.name.contains(QLatin1String("Date")) && !c.name.contains(QLatin1String("Tarih")) &&
            !c.name.contains(QStringLiteral("Tarıh")))
            m->formatStr = QStringLiteral("HH:MM");
    }
    // The number format applies only to a formatted slot whose field is floating point; integer
    // and text fields keep the design's default.
    if (!col.displayFormat.isEmpty() && c.floating) {
        m->formatKind = FormatKind::Numeric;
        m->formatStr = c.numberFormat;
    }
    m->wordWrap = false;
    m->font = SmallFont();
    m->hAlign = c.align;
}

void AddSumMemos(fr3::Design &fr, const ColumnBands &bands, const TemplateColumn &col, const ColumnLayout &c)
{
    using namespace fr3;
    // The same SUM over MasterData1 goes into the report footer and, with a group, the group
    // footer.
    const QString sum = QStringLiteral("[SUM(<frDB.\"") + c.name + QStringLiteral("\">,MasterData1)]");
    for (Band *band : {bands.footer, bands.groupFooter}) {
        Object *m = fr.AddMemo(band);
        if (!m)
            continue;
        m->left = c.x;
        m->top = 2;
        m->width = c.w;
        m->height = 16;
        m->text = sum;
        // Group sums are given "%2.2f"; report-footer sums follow the column format only for
        // floating fields.
        if (band == bands.groupFooter) {
            m->formatKind = FormatKind::Numeric;
            m->formatStr = QStringLiteral("%2.2f");
        } else if (!col.displayFormat.isEmpty() && c.floating) {
            m->formatKind = FormatKind::Numeric;
            m->formatStr = c.numberFormat;
        }
        m->font = SmallFont();
        m->hAlign = c.align;
    }
}

// The columns: a title, a data memo and, for a totalled column, its sums.
void AddColumns(fr3::Design &fr, const TemplateScan &scan, TDDSet *ds, double scale)
{
    using namespace fr3;
    ColumnBands bands;
    bands.header = fr.FindBand(QStringLiteral("Header1"));
    bands.data = fr.FindBand(QStringLiteral("MasterData1"));
    bands.footer = fr.FindBand(QStringLiteral("Footer1"));
    bands.groupFooter = scan.groupFieldName.isEmpty() ? nullptr : fr.FindBand(QStringLiteral("GroupFooter1"));
    // x runs left to right with 3 units between columns, the gap ColumnScale set aside.
    double x = 0;
    for (const TemplateColumn &col : scan.columns) {
        if (col.fieldName.isEmpty())
            continue;
        ColumnLayout c;
        c.x = x;
        // Widths are rounded to whole units: 8 characters at scale 7.06 give 56.
        c.w = std::nearbyint(col.width * scale);
        c.align = col.alignment == QLatin1String("Right") ? HAlign::Right : HAlign::Left;
        // A "#" slot is the row number: it is not looked up in the data set.
        c.rowNumber = col.fieldName == QLatin1String("#");
        c.name = c.rowNumber ? QStringLiteral("LINE#") : col.fieldName;
        c.field = ds && !c.rowNumber ? ds->FindField(c.name) : -1;
        c.type = c.field >= 0 ? ds->FieldType(c.field) : schema::ColType::Text;
        c.floating = c.field >= 0 && c.type == schema::ColType::Float;
        // A display format with a "." maps to "%2.2f", one without to "%2.0f"; "~3" also gets
        // "%2.2f".
        c.numberFormat = col.displayFormat.contains(QLatin1Char('.')) ? QStringLiteral("%2.2f") : QStringLiteral("%2.0f");
        if (Object *m = fr.AddMemo(bands.header)) {
            m->left = c.x;
            m->top = 1;
            m->width = c.w;
            m->height = 16;
            m->text = col.caption;
            m->color = QColor(128, 0, 0);
            m->font = SmallFont(Qt::white);
            m->wordWrap = false;
        }
        AddDataMemo(fr, bands.data, col, c);
        if (col.totalled)
            AddSumMemos(fr, bands, col, c);
        x += c.w + 3;
    }
}

}  // namespace

bool BuildReportObjects(TFFastReport3 &host, const TemplateScan &scan, QString *error)
{
    // A template whose slots all lack a field name is refused before the design is touched.
    const int total = TotalWidth(scan);
    if (total <= 0) {
        if (error)
            *error = QStringLiteral("Şablonun liste satırında alan adı olan sütun yok: ") + host.TemplateName;
        return false;
    }
    // 1. The base design.
    fr3::Design &fr = host.fr;
    if (!LoadBaseDesign(fr, error))
        return false;
    // 2. The group.
    SetGroup(fr, scan.groupFieldName);
    // 3. and 4. Orientation and scale.
    if (total > 139)
        if (fr3::Page *p = fr.FindPage(QStringLiteral("Page1")))
            p->SetLandscape(true);
    const double scale = ColumnScale(scan);
    // 5. and 6. The standard objects.
    SetStandardObjects(fr, scan);
    // 7. The columns.
    AddColumns(fr, scan, host.DataSet(1), scale);
    return true;
}

bool BuildFromTemplate(TFFastReport3 &host, QString *error)
{
    const QString path = TemplatePath(host.TemplateName);
    QFile f(path);
    // A template outside the program folder gets the same message as a missing file.
    if (!progfolder::IsInside(path, progfolder::ProgramFolder()) || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(" Form Dosyasi Bulunamadi");
        return false;
    }
    // The file is decoded from the old code page and its CRLF ends normalized before the lines are
    // split.
    QString text = textcodec::DecodeLegacyText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const TemplateScan scan = ScanTemplate(text.split(QLatin1Char('\n')), host.DataSet(1));
    if (!scan.hasBody) {
        if (error)
            *error = QStringLiteral("Şablonda liste satırı ({ ... }) yok: ") + host.TemplateName;
        return false;
    }
    const bool ok = BuildReportObjects(host, scan, error);
    // The shared condition and title texts are cleared whether or not the build succeeded, so they
    // serve one report only.
    ReportConditionText.clear();
    ReportTitleText.clear();
    return ok;
}

}  // namespace templateconv

bool ShowReportAsFastReport(const QString &reportName, TDDSet *header)
{
    TFFastReport3 host;
    // Data set slot 1 is where the scan resolves ".N" names and AddColumns reads field types.
    host.SetDataSet(1, header);
    host.TemplateName = reportName;
    QString error;
    if (!templateconv::BuildFromTemplate(host, &error)) {
        ShowError(error);
        return false;
    }
    fr3::PreparedReport report;
    if (!host.Prepare(&report, &error)) {
        ShowError(error);
        return false;
    }
    // The design is kept for the designer under the report's name, never over one that exists.
    QString base = QFileInfo(reportName).fileName();
    // The name is cut at ".RPR" in any letter case, e.g. "SATIS.RPR" → "FR3\SATIS.FR3"; other
    // names lose their last extension.
    const qsizetype rpr = base.indexOf(QLatin1String(".RPR"), 0, Qt::CaseInsensitive);
    base = rpr >= 0 ? base.left(rpr) : QFileInfo(base).completeBaseName();
    const QString designPath = progfolder::ResolvePath(QStringLiteral("FR3\\") + base + QStringLiteral(".FR3"));
    // Nothing is saved for an empty name, an existing design or a path outside FR3; a failed save
    // only informs, and the preview still runs.
    if (!base.isEmpty() && !QFileInfo::exists(designPath) &&
        progfolder::IsInside(designPath, progfolder::ResolvePath(QStringLiteral("FR3")))) {
        host.FileName = designPath;
        QDir().mkpath(QFileInfo(designPath).absolutePath());
        QString saveError;
        if (!host.SaveDesign(&saveError))
            ShowInfo(designPath + QStringLiteral(" Tasarımı Kaydedilemedi"));
    }
    return ReportOutputs()->PreviewReport(report, reportName);
}

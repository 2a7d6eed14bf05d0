/*
 * Expands a text report template into printable lines: "<...>" printer codes become raw bytes,
 * "[slot]" header fields take values from the header data set or from the run's context, and the
 * one line in braces becomes a row per record of the lines data set, with group and subgroup
 * footers, a bottom rule and grand totals. A line holding the query marker makes the next line an
 * SQL statement whose result replaces the lines data set for the body lines that follow it.
 * TTextReportEngine holds the body state, which StartBody resets for each body line, and reports
 * failure by throwing Abandon or Failure, which Run turns into the result's status.
 * ExpandTextTemplate reads the file from under the program folder, and only templates inside the
 * report folders may run queries. Each run stores the two lines above its body line as the last
 * page header.
 */
#include "reports/TextTemplate.h"

#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportQuery.h"
#include "reports/ReportNumber.h"
#include "core/sql/SqlDialect.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// In a body line, the position of this mark cuts every row, footer and totals line into two output
// lines, and the mark itself is dropped (see Split).
const QChar kSplitMark(0x00E9);   // "é": the byte 0xE9 of Windows-1254
const QChar kEuroMark(0x20AC);    // "€": the byte 0x80 of Windows-1254
// Sent before a bold-on or bold-off byte when bold printing by the Font field is configured.
const QChar kEsc(27);
// A template line containing fifteen ">" in a row is removed, and the line after it is taken out
// and run as SQL.
const QString kQueryMarker(15, QLatin1Char('>'));
// Bytes 128 to 255 are kept as the characters U+F780 to U+F7FF, so a decoded printer byte never
// clashes with a text character. For example, byte 200 becomes U+F7C8.
constexpr int kRawByteBase = 0xF700;

// Set by every Run (and by the failure paths of ExpandTextTemplate) and read back through
// LastPageHeader.
QString g_lastHeader1, g_lastHeader2;

bool IsBodyLine(const QString &line)
{
    // Both braces anywhere on the line are enough; their order is not checked.
    return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}

enum class Align { Left, Right, Centre };

// Cuts a value to the slot width and pads it as the slot's mark says.
QString Fit(const QString &value, int width, Align align)
{
    // The value is cut to `width` first, so a long value loses its right end whatever the
    // alignment.
    QString v = value.left(width);
    const int len = int(v.size());
    if (align == Align::Right)
        v.prepend(QString(width - len, QLatin1Char(' ')));
    else if (align == Align::Centre)
        v.prepend(QString((width - len + 1) / 2, QLatin1Char(' ')));
    if (v.size() < width)
        v += QString(width - v.size(), QLatin1Char(' '));
    // A bracket inside the value, or left from the slot, is printed as a blank.
    v.replace(QLatin1Char('['), QLatin1Char(' '));
    v.replace(QLatin1Char(']'), QLatin1Char(' '));
    return v;
}

// Removes ":" with the character after it wherever it stands, then every blank.
QString CleanName(QString t)
{
    int p;
    while ((p = t.indexOf(QLatin1Char(':'))) >= 0)
        t.remove(p, 2);
    t.remove(QLatin1Char(' '));
    return t;
}

// Notes and blanks "*M" / "/M"; returns the power of ten they give.
int TakeScale(QString &t)
{
    int scale = 0;
    if (t.contains(QLatin1String("*M"))) {
        scale = 6;
        // The mark is replaced by two blanks rather than removed, so the slot text keeps its
        // length. When both marks are present, "/M" is checked last and gives -6.
        t.replace(QLatin1String("*M"), QLatin1String("  "));
    }
    if (t.contains(QLatin1String("/M"))) {
        scale = -6;
        t.replace(QLatin1String("/M"), QLatin1String("  "));
    }
    return scale;
}

// The field a slot name points at: ".n" (any name with a ".") is the field at
// that position; -1 when missing.
int ResolveField(const TDDSet *ds, const QString &name)
{
    if (!ds || name.isEmpty())
        return -1;
    if (name.contains(QLatin1Char('.'))) {
        // Every "." is removed before the number is read. ".12" is field 12 when the data set has
        // more than 12 fields. A name like "A.B" does not parse and gives -1 rather than a name
        // lookup.
        QString n = name;
        n.remove(QLatin1Char('.'));
        bool ok = false;
        const int pos = n.toInt(&ok);
        return ok && pos >= 0 && pos < ds->FieldCount() ? pos : -1;
    }
    return ds->FindField(name);
}

// A field's text: "HH:MM" for names with "SAAT" or "TIME", else as the data set shows it.
QString FieldText(const TDDSet *ds, int row, int field, const QString &name)
{
    const QVariant v = ds->Value(row, field);
    // A null value prints as empty, even for a time field.
    if (v.isNull() || !v.isValid())
        return QString();
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String("SAAT")) || upper.contains(QLatin1String("TIME"))) {
        QTime t;
        // A date-time keeps only its time. Other values are tried as a time and then as a
        // date-time. If neither is valid, the data set's own display text is used.
        if (v.metaType().id() == QMetaType::QDateTime)
            t = v.toDateTime().time();
        else
            t = TDDSet::ToTime(v);
        if (!t.isValid()) {
            const QDateTime dt = TDDSet::ToDateTime(v);
            if (dt.isValid())
                t = dt.time();
        }
        if (t.isValid())
            return t.toString(QStringLiteral("HH:mm"));
    }
    return ds->DisplayText(row, field);
}

bool IsBodyNumericType(schema::ColType t)
{
    // Only these column types are read as numbers by the body. Everything else prints as text and
    // never joins a total.
    return t == schema::ColType::Float || t == schema::ColType::Int || t == schema::ColType::SmallInt ||
           t == schema::ColType::AutoInc;
}

// The currency fields: amounts and prices of bills, bill lines, accounts,
// stock and hotel folios. Where a slot's mark names no decimals they are
// written with 2, like every amount of money. Rates (INDORAN, KUR1, DOVIZKURU),
// quantities (ADET, KALAN) and counters are not among them; a field of one of
// these names that holds no number (URUN.KDV is a text) stays as it is.
bool IsMoneyField(const TDDSet *ds, int field)
{
    static const QSet<QString> kMoney = {
        QStringLiteral("BIRIMFIYAT"),  QStringLiteral("FIYAT"),       QStringLiteral("FIYATI"),
        QStringLiteral("TUTAR"),       QStringLiteral("TOPLAM"),      QStringLiteral("STOPLAM"),
        QStringLiteral("INDTOPLAM"),   QStringLiteral("INDTUTAR"),    QStringLiteral("SERVISTUTAR"),
        QStringLiteral("YTOPLAM"),     QStringLiteral("ITOPLAM"),     QStringLiteral("DTOPLAM"),
        QStringLiteral("ONAKIT"),      QStringLiteral("OKK"),         QStringLiteral("OTICKET"),
        QStringLiteral("OTICKET2"),    QStringLiteral("OTICKET3"),    QStringLiteral("OTICKET4"),
        QStringLiteral("OACIK"),       QStringLiteral("VPARA"),       QStringLiteral("KDV"),
        QStringLiteral("MATRAH"),      QStringLiteral("MUSTERIBAKIYE"), QStringLiteral("BORC"),
        QStringLiteral("ALACAK"),      QStringLiteral("DBORC"),       QStringLiteral("DALACAK"),
        QStringLiteral("BAKIYE"),      QStringLiteral("HLIMITI"),     QStringLiteral("KREDILIMITI"),
        QStringLiteral("SONALISF"),    QStringLiteral("MALIYET"),     QStringLiteral("DOVIZTOPLAM"),
        QStringLiteral("DOVIZTUTAR"),  QStringLiteral("YIYECEK"),     QStringLiteral("ICECEK"),
    };
    // Both conditions must hold: the column type must be numeric, and the name must be in the set
    // (compared in upper case).
    return ds && field >= 0 && field < ds->FieldCount() && IsBodyNumericType(ds->FieldType(field)) &&
           kMoney.contains(ds->FieldName(field).toUpper());
}

QString BASuffix(const ReportDecimal &v)
{
    // A positive value is marked "(B)", a negative one "(A)", and zero "(-)".
    if (v.Sign() > 0)
        return QStringLiteral(" (B)");
    if (v.Sign() < 0)
        return QStringLiteral(" (A)");
    return QStringLiteral(" (-)");
}

bool NameIn(const QString &upperName, std::initializer_list<const char *> names)
{
    // The name must equal one of the entries exactly; `upperName` is expected to be upper case
    // already.
    for (const char *n : names)
        if (upperName == QLatin1String(n))
            return true;
    return false;
}

// ---- Body slots ------------------------------------------------------------

enum class Kind { Plain, Group, Subgroup, Money, Plus, Right, Centre };

struct BodySlot {
    // Position of "[" in the body template, whose braces are blanked so positions match the output
    // rows. The width counts both brackets.
    int start = 0;
    int width = 0;
    Kind kind = Kind::Plain;
    // A "€" Money slot has footer totals but takes no part in the grand totals line.
    bool euro = false;
    bool tilde = false;        // "~N" (a Plus slot with its own decimals)
    bool tildeDigit = false;
    int digit = 0;             // N of "~N" / "|N"
    bool ownDecimals = false;  // the mark names the decimals ("$", "~N", "|N", a formula)
    // A "#" just after the mark position prints the running row number instead of a field.
    bool rowNumber = false;
    int formula = 0;           // 1: "&" A op B; 2: "&&" running balance
    // The two-character column numbers of a formula, counted from 1 over the body's slots, and the
    // operator between them.
    QString colAText, colBText;
    QChar op;
    // "BA" anywhere in the slot adds the " (B)", " (A)" or " (-)" sign suffix to formula values
    // and their totals.
    bool ba = false;
    // Power of ten from "*M" (6) or "/M" (-6), used to scale row values when they are printed.
    int scale = 0;
    QString name;
    QString slotText;

    // The fields from here on are derived from the marks by SetSlotLayout, and later by
    // ApplyMoneyDecimals.
    Align align = Align::Left;
    int rowDecimals = 0;
    int footerDecimals = 0;
    int totalDecimals = 0;
    bool footerTotal = false;
    bool lineTotal = false;
};

// The mark after "[" (t[1]): the slot's kind and, for "~N" and "|N", its
// digit; the mark and the digit are blanked in `t`.
void ReadSlotMark(BodySlot &s, QString &t)
{
    // Characters past the end read as blanks, so a short slot like "[$]" is handled without bounds
    // checks.
    auto at = [&t](int i) { return i < t.size() ? t.at(i) : QChar(QLatin1Char(' ')); };
    const QChar c = at(1);
    if (c == QLatin1Char('^')) {
        s.kind = Kind::Group;
    } else if (c == QLatin1Char('_')) {
        s.kind = Kind::Subgroup;
    } else if (c == QLatin1Char('$') || c == kEuroMark) {
        s.kind = Kind::Money;
        s.euro = c == kEuroMark;
    } else if (c == QLatin1Char('+')) {
        s.kind = Kind::Plus;
    } else if (c == QLatin1Char('~')) {
        s.kind = Kind::Plus;
        s.tilde = true;
        // Only an ASCII digit counts. "~3" gives 3 decimals in rows and totals, while a "~"
        // without a digit gives 0 in rows, 0 in the grand totals and 2 in footers.
        s.tildeDigit = at(2).isDigit() && at(2).unicode() < 128;
        s.digit = s.tildeDigit ? at(2).digitValue() : 0;
        if (t.size() > 3)
            t[2] = QLatin1Char(' ');
    } else if (c == QLatin1Char('>')) {
        s.kind = Kind::Right;
    } else if (c == QLatin1Char('|')) {
        s.kind = Kind::Right;
        // "|N" right-aligns with N decimals in rows and marks them as the slot's own. A plain "|"
        // behaves like ">".
        if (at(2).isDigit() && at(2).unicode() < 128) {
            s.digit = at(2).digitValue();
            s.ownDecimals = true;
            if (t.size() > 3)
                t[2] = QLatin1Char(' ');
        }
    } else if (c == QLatin1Char(':')) {
        s.kind = Kind::Centre;
    }
    // The mark is blanked so that it does not become part of the field name. An unrecognised
    // character stays and is read as part of the name.
    if (s.kind != Kind::Plain && t.size() > 2)
        t[1] = QLatin1Char(' ');
}

// Alignment, the decimals of rows, of group and subgroup footers and of the
// totals line, and which totals the slot joins, from its kind and marks.
void SetSlotLayout(BodySlot &s)
{
    // Money, Plus and Right align right, Centre centres, and Group, Subgroup and Plain align left.
    switch (s.kind) {
    case Kind::Money:
    case Kind::Plus:
    case Kind::Right:
        s.align = Align::Right;
        break;
    case Kind::Centre:
        s.align = Align::Centre;
        break;
    default:
        s.align = Align::Left;
    }
    if (s.kind == Kind::Money)
        s.rowDecimals = 2;
    else if (s.tilde || s.kind == Kind::Right)
        s.rowDecimals = s.digit;
    // Formula slots always print rows with 2 decimals, which overrides what the kind gave.
    if (s.formula)
        s.rowDecimals = 2;
    // A formula slot with "BA" only reaches a footer or the totals line if its mark is "$" or "+".
    // The 2 set here covers that case.
    if (s.kind == Kind::Money || (s.formula && s.ba))
        s.footerDecimals = s.totalDecimals = 2;
    else if (s.tilde) {
        s.footerDecimals = s.tildeDigit ? s.digit : 2;
        s.totalDecimals = s.digit;
    }
    s.ownDecimals = s.ownDecimals || s.kind == Kind::Money || s.tilde || s.formula || s.rowNumber;
    // Footer totals are written for "$", "€", "+" and "~" slots. The grand totals line drops "€".
    s.footerTotal = s.kind == Kind::Money || s.kind == Kind::Plus;
    s.lineTotal = s.kind == Kind::Plus || (s.kind == Kind::Money && !s.euro);
}

BodySlot ParseBodySlot(const QString &slot, int start)
{
    BodySlot s;
    s.start = start;
    s.width = int(slot.size());
    s.slotText = slot;
    QString t = slot;
    // Both brackets are blanked, so index 1 is the mark and index 2 is the character after it, as
    // ReadSlotMark and the formula checks expect.
    t[0] = QLatin1Char(' ');
    t[t.size() - 1] = QLatin1Char(' ');
    auto at = [&t](int i) { return i < t.size() ? t.at(i) : QChar(QLatin1Char(' ')); };

    s.rowNumber = at(2) == QLatin1Char('#');
    // A formula slot has "&" at index 2, after the mark. For example, "[+&03*04]" is formula 1
    // multiplying slots 3 and 4 of the same row. "[$&&01-02BA]" is formula 2, the running total of
    // slot 1 minus that of slot 2, with a sign suffix.
    if (at(2) == QLatin1Char('&')) {
        s.ba = t.contains(QLatin1String("BA"));
        if (at(3) == QLatin1Char('&')) {
            s.formula = 2;
            s.colAText = t.mid(4, 2);
            s.op = at(6);
            s.colBText = t.mid(7, 2);
        } else {
            s.formula = 1;
            s.colAText = t.mid(3, 2);
            s.op = at(5);
            s.colBText = t.mid(6, 2);
        }
    }
    // The scale marks are taken before the mark is read, so their blanks never reach the field
    // name.
    s.scale = TakeScale(t);
    ReadSlotMark(s, t);
    s.name = CleanName(t);
    SetSlotLayout(s);
    return s;
}

// A currency field in a slot whose mark names no decimals: 2 in its rows and,
// when it is totalled, in its group, subgroup and grand totals.
void ApplyMoneyDecimals(BodySlot &s)
{
    // A slot whose mark already names decimals keeps them, even over a currency field.
    if (s.ownDecimals)
        return;
    s.rowDecimals = 2;
    // Only a plain "+" slot gets its footer and grand total decimals raised here. "$" and "~"
    // slots already have their own.
    if (s.kind == Kind::Plus)
        s.footerDecimals = s.totalDecimals = 2;
}

// ---- The engine ---------------------------------------------------------------

struct Abandon {};
// An empty message means the error was already shown to the user.
struct Failure {
    QString message;
};

class TTextReportEngine
{
public:
    TTextReportEngine(const QString &reportName, TDDSet *header, TDDSet *lines, const TemplateContext &ctx,
                      bool queriesAllowed)
        : m_name(reportName), m_upper(reportName.toUpper()), m_header(header), m_linesDs(lines), m_ctx(ctx),
          m_queriesAllowed(queriesAllowed)
    {
    }

    TExpandedReport Run(const QStringList &templateLines);

private:
    QDate BusinessDate() const { return m_ctx.businessDate ? m_ctx.businessDate() : zclock::Today(); }
    void RunTemplateQuery(QString sql);
    void ExpandPrinterCodes(QString &line);
    void FillHeaderSlots(QString &line);
    QString HeaderSlotValue(const QString &slot);
    // Takes `i` by reference: the output lines are inserted at `i`, and it is moved past them.
    void ExpandBodyLine(int &i);
    QString TakeBodyTemplate(int &i, int *minRows);
    void StartBody(const QString &t);
    struct RowFields {
        // Column positions in the lines data set, or -1 when the data set has no such field.
        int font = -1, yaz = -1, kodu = -1;
        bool headerPrinted = false;  // the bill was printed before: lines already printed stay blank
    };
    RowFields FindRowFields();
    void WriteBodyRow(const RowFields &fields, int row, int rowNo);
    QString SlotText(const BodySlot &s, size_t k, int row, int rowNo);
    QString FormulaText(const BodySlot &s, size_t k);
    void FollowGroups(const BodySlot &s, const QString &text);
    void WriteBodyEnd(int brace, int minRows);
    void WriteGroupFooter(const QString &newValue);
    void WriteSubgroupFooter(const QString &mode);
    QString TotalsLine(const std::vector<ReportDecimal> &values, bool grand) const;
    QStringList Split(const QString &line) const;
    void Accumulate(int k, const ReportDecimal &value);

    QString m_name, m_upper;
    TDDSet *m_header;
    TDDSet *m_linesDs;
    TemplateContext m_ctx;
    bool m_queriesAllowed;
    QStringList m_lines;
    QString m_header1, m_header2;

    // Body state (one body line at a time).
    QString m_t;                 // the template line, braces blanked
    int m_split = -1;            // position of the split mark in m_t
    std::vector<BodySlot> m_slots;
    // One entry per slot each: this row's value, the subgroup, group and grand running totals, and
    // this row's share already added to the subgroup and group. The footers subtract that share,
    // because a group change is found partway through the row.
    std::vector<ReportDecimal> m_cur, m_sub, m_grp, m_grand, m_addSub, m_addGrp;
    bool m_hasGroups = false, m_hasSub = false;
    // `m_accounting` is set for the ledger list names. In that mode only rows whose KODU shows
    // exactly 3 characters (`m_koduCounts`) add to the group and grand totals.
    bool m_accounting = false, m_koduCounts = false;
    bool m_havePrevGroup = false, m_havePrevSub = false;
    QString m_prevGroup, m_prevSub, m_curSub;
    int m_groupRows = 0, m_subRows = 0, m_printed = 0;
    bool m_dataEnded = false;
    // Not reset by StartBody, so after the first record of a body has been written, a missing
    // field is never asked about again in the same run.
    bool m_askedMissing = false;
    QStringList m_out;
};

TExpandedReport TTextReportEngine::Run(const QStringList &templateLines)
{
    TExpandedReport r;
    m_lines = templateLines;
    try {
        // Lines are inserted and removed while this loop runs. `i` always points at the line
        // currently being handled, and ExpandBodyLine moves it past its own output.
        for (int i = 0; i < m_lines.size(); ++i) {
            if (m_lines.at(i).contains(kQueryMarker)) {
                m_lines.removeAt(i);
                if (i >= m_lines.size())
                    break;
                // The SQL line is taken out too, so `i` now points at the line after it, which is
                // handled in this same pass.
                const QString sql = m_lines.takeAt(i);
                RunTemplateQuery(sql);
                if (i >= m_lines.size())
                    break;
            }
            if (IsBodyLine(m_lines.at(i))) {
                ExpandBodyLine(i);
            } else {
                QString line = m_lines.at(i);
                ExpandPrinterCodes(line);
                FillHeaderSlots(line);
                m_lines[i] = line;
            }
        }
    } catch (const Abandon &) {
        // The user declined to continue. The lines are not returned, but the page header is still
        // stored.
        r.status = ExpandStatus::Abandoned;
    } catch (const Failure &f) {
        r.status = ExpandStatus::Failed;
        r.error = f.message;
    } catch (const SqlError &) {
        // Only the business date raises here, and it has shown its error.
        r.status = ExpandStatus::Failed;
    }
    // The lines data set is returned as it stands after the run, which may be the query's data set
    // rather than the caller's.
    r.linesDataSet = m_linesDs;
    r.pageHeader1 = m_header1;
    r.pageHeader2 = m_header2;
    if (r.status == ExpandStatus::Done)
        r.lines = m_lines;
    SetLastPageHeader(m_header1, m_header2);
    return r;
}

void TTextReportEngine::RunTemplateQuery(QString sql)
{
    if (!m_queriesAllowed)
        throw Failure{QStringLiteral("Rapor klasörleri dışındaki bir şablonun sorgusu çalıştırılmaz: ") + m_name};
    if (!FSDM || !FSDM->q)
        throw Failure{QStringLiteral("Şablon sorgusu için veri tabanı bağlantısı yok: ") + m_name};
    // Every "BUGUN" in the statement becomes the business date as an SQL date literal. The
    // business date is what can raise the SqlError caught in Run.
    sql.replace(QLatin1String("BUGUN"), SQLDate(BusinessDate()));
    // The query dialog's conditions go after every WHERE keyword of the
    // template's statement (any letter case, never inside a quoted text), in
    // parentheses so an OR of either side cannot widen the other.
    if (!m_ctx.whereCondition.isEmpty())
        sql = rq::InsertAfterWhere(sql, m_ctx.whereCondition);
    // Written by whoever wrote the template (a report file, the SQL designer's
    // memo, a file the updater fetched): read as typed SQL, exactly one
    // reading statement that reaches nothing protected.
    FSDM->q->Close();
    FSDM->q->CommandText = sql;
    QString error;
    if (!typedsql::OpenForReading(FSDM->q, &error)) {
        // Reported once, as the executors report a failed query.
        HandleError(QStringLiteral("Query Calismadi : ") + error);
        throw Failure{QString()};
    }
    // Body lines after this one read the query's result instead of the caller's lines data set.
    m_linesDs = FSDM->q;
}

void TTextReportEngine::ExpandPrinterCodes(QString &line)
{
    int from = 0;
    for (;;) {
        const int p1 = int(line.indexOf(QLatin1Char('<'), from));
        if (p1 < 0)
            return;
        // An unclosed "<" ends the scan and is left in the line.
        const int p2 = int(line.indexOf(QLatin1Char('>'), p1));
        if (p2 < 0)
            return;
        QString taken = line.mid(p1, p2 - p1 + 1);
        // The markup is blanked and the bytes go in front of the blanks, so the printed text after
        // it keeps its column. For example, "<027015>" becomes ESC, byte 15 and eight blanks.
        for (int k = p1; k <= p2; ++k)
            line[k] = QLatin1Char(' ');
        taken.remove(QLatin1Char('<'));
        taken.remove(QLatin1Char('>'));
        bool ok = true;
        const QString bytes = DecodePrinterCodes(taken, &ok);
        // On a bad code, the bytes decoded before the bad group are still inserted, and the scan
        // goes on.
        if (!ok)
            ShowInfo(BadPrinterCodeMessage());
        line.insert(p1, bytes);
        from = p1 + int(bytes.size());
    }
}

void TTextReportEngine::FillHeaderSlots(QString &line)
{
    int from = 0;
    for (;;) {
        const int p1 = int(line.indexOf(QLatin1Char('['), from));
        if (p1 < 0)
            return;
        const int p2 = int(line.indexOf(QLatin1Char(']'), p1));
        if (p2 < 0)
            return;
        const QString slot = line.mid(p1, p2 - p1 + 1);
        // HeaderSlotValue always returns exactly the slot's width, so the line's length and the
        // positions after the slot do not change.
        line.replace(p1, slot.size(), HeaderSlotValue(slot));
        from = p1 + int(slot.size());
    }
}

QString TTextReportEngine::HeaderSlotValue(const QString &slot)
{
    const int width = int(slot.size());
    QString t = slot;
    t[0] = QLatin1Char(' ');
    t[t.size() - 1] = QLatin1Char(' ');
    auto at = [&t](int i) { return i < t.size() ? t.at(i) : QChar(QLatin1Char(' ')); };
    const int scale = TakeScale(t);
    bool words = false;
    Align align = Align::Left;
    int decimals = -1;
    // "%" prints the field's number in words. It must stand first: the mark checked next is then
    // the blank that replaced it.
    if (at(1) == QLatin1Char('%')) {
        words = true;
        t[1] = QLatin1Char(' ');
    }
    const QChar c = at(1);
    if (c == QLatin1Char('$') || c == kEuroMark) {
        align = Align::Right;
        decimals = 2;
        t[1] = QLatin1Char(' ');
    } else if (c == QLatin1Char('>')) {
        align = Align::Right;
        t[1] = QLatin1Char(' ');
    } else if (c == QLatin1Char('~')) {
        align = Align::Right;
        const QChar n = at(2);
        // "~N" gives N decimals, and a "~" without a digit gives 2.
        decimals = n.isDigit() && n.unicode() < 128 ? n.digitValue() : 2;
        t[1] = QLatin1Char(' ');
        if (t.size() > 3)
            t[2] = QLatin1Char(' ');
    }
    // ":" must be handled here, before CleanName, which would otherwise drop it together with the
    // first letter of the name.
    if (at(1) == QLatin1Char(':') && t.size() > 2) {
        align = Align::Centre;
        t[1] = QLatin1Char(' ');
    }
    const QString name = CleanName(t);
    const QString upper = name.toUpper();

    QString value;
    bool special = true;
    // Special names are matched before any field lookup. UNVAN1 and RIVUVEZ match in any letter
    // case, the others exactly.
    if (name == QLatin1String("PYETKILI")) {
        value = m_ctx.userCode;
    } else if (name == QLatin1String("GTARIH")) {
        value = (m_ctx.now ? m_ctx.now() : zclock::Now()).date().toString(dialect::ShortDateFormat());
    } else if (name == QLatin1String("BUGUN")) {
        value = BusinessDate().toString(dialect::ShortDateFormat());
    } else if (name.startsWith(QLatin1String("BUGUN+")) && !name.mid(6).isEmpty()) {
        bool ok = false;
        const int days = name.mid(6).toInt(&ok);
        if (ok)
            value = BusinessDate().addDays(days).toString(dialect::ShortDateFormat());
        else
            special = false;
    } else if (name == QLatin1String("FILITRE")) {
        value.clear();
    } else if (upper == QLatin1String("UNVAN1")) {
        value = m_ctx.firmName;
    } else if (name == QLatin1String("UNVAN2")) {
        value = m_ctx.title2;
    } else if (name == QLatin1String("BUSAAT")) {
        value = (m_ctx.now ? m_ctx.now() : zclock::Now()).time().toString(dialect::TimeFormat());
    } else if (upper == QLatin1String("RIVUVEZ")) {
        value = m_ctx.reportHeading ? m_ctx.reportHeading() : QString();
    } else {
        special = false;
    }
    if (!special) {
        // Without a header data set, or without a matching field, the slot prints "UNDEFINED".
        const int f = ResolveField(m_header, name);
        if (f < 0) {
            value = QStringLiteral("UNDEFINED");
        } else {
            // Header values come from the header data set's current record.
            const int row = m_header->RecNo();
            const QVariant v = m_header->Value(row, f);
            ReportDecimal d;
            if (words) {
                ReportDecimal::FromVariant(v, &d);
                value = MoneyInWords(d.ToDouble());
            } else if ((m_header->FieldType(f) == schema::ColType::Float || IsMoneyField(m_header, f)) &&
                       ReportDecimal::FromVariant(v, &d)) {
                if (decimals < 0)
                    decimals = IsMoneyField(m_header, f) ? 2 : 0;
                value = d.ScaledByPowerOfTen(scale).Format(decimals);
            } else {
                value = FieldText(m_header, row, f, name);
            }
        }
    }
    return Fit(value, width, align);
}

void TTextReportEngine::Accumulate(int k, const ReportDecimal &value)
{
    // The current value is kept even when no total takes it, because formula 1 slots later in the
    // row read `m_cur`.
    m_cur[size_t(k)] = value;
    if (m_accounting) {
        // In accounting mode the subgroup totals are never added to, and rows whose KODU is not 3
        // characters long add nothing.
        if (!m_koduCounts)
            return;
        m_grp[size_t(k)] += value;
        m_grand[size_t(k)] += value;
        m_addGrp[size_t(k)] = value;
        return;
    }
    m_sub[size_t(k)] += value;
    m_grp[size_t(k)] += value;
    m_grand[size_t(k)] += value;
    m_addSub[size_t(k)] = value;
    m_addGrp[size_t(k)] = value;
}

QStringList TTextReportEngine::Split(const QString &line) const
{
    // Without a split mark, or when the shifted position falls outside the line, the line is kept
    // whole.
    if (m_split < 0)
        return {line};
    // A count wider than its four places moves the mark to the right.
    const int p = m_split + int(line.size() - m_t.size());
    if (p < 0 || p >= line.size())
        return {line};
    return {line.left(p), line.mid(p + 1)};
}

QString TTextReportEngine::TotalsLine(const std::vector<ReportDecimal> &values, bool grand) const
{
    // Starts from the template, so every slot not totalled is overwritten with blanks and the text
    // between slots stays.
    QString line = m_t;
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const BodySlot &s = m_slots[k];
        QString text;
        if (grand ? s.lineTotal : s.footerTotal) {
            // Totals are right-aligned whatever the slot's own alignment.
            text = values[k].Format(grand ? s.totalDecimals : s.footerDecimals);
            if (s.formula && s.ba)
                text += BASuffix(values[k]);
        }
        line.replace(s.start, s.width, Fit(text, s.width, Align::Right));
    }
    return line;
}

void TTextReportEngine::WriteGroupFooter(const QString &newValue)
{
    const int T = int(m_t.size());
    if (m_havePrevGroup) {
        // The underline ends at the split mark, so it stays on the first half of a split line.
        const int ruleLen = m_split >= 0 ? m_split : T - 1;
        QString rule = QStringLiteral(" ");
        while (rule.size() < ruleLen)
            rule += QLatin1Char('_');
        m_out << rule;
        std::vector<ReportDecimal> shown(m_slots.size());
        for (size_t k = 0; k < m_slots.size(); ++k)
            shown[k] = m_grp[k] - m_addGrp[k];
        // " Adet : %4d" is 12 characters and takes the place of the totals line's first 12. A
        // count of more than 9999 lengthens the line.
        const QString totals = QString::asprintf(" Adet : %4d", m_groupRows) + TotalsLine(shown, false).mid(12);
        m_out << Split(totals);
        m_out << QString();
    }
    // After the last record only the closing totals are written, not the heading of a new group.
    if (!m_dataEnded) {
        QString heading;
        // YEVDEF reports show the group value alone as the heading, in bold when bold printing by
        // the Font field is configured. Other reports prefix it with " Grup : ".
        if (m_upper.contains(QLatin1String("YEVDEF"))) {
            heading = QLatin1Char(' ') + newValue.left(std::max(0, T - 4));
            if (m_ctx.boldByFontField)
                heading = QString(kEsc) + RawPrinterByte(m_ctx.boldByte) + QLatin1Char(' ') + heading + kEsc +
                          RawPrinterByte(m_ctx.boldOffByte);
        } else {
            heading = QStringLiteral(" Grup : ") + newValue.left(std::max(0, T - 12));
        }
        m_out << heading;
        QString dots = QStringLiteral(" ");
        while (dots.size() < heading.size())
            dots += QLatin1Char('.');
        m_out << dots;
    }
    m_grp = m_addGrp;
    m_groupRows = 0;
}

void TTextReportEngine::WriteSubgroupFooter(const QString &mode)
{
    const int T = int(m_t.size());
    // "No Toplam" skips the totals and "No Baslik" skips the heading. An empty mode writes both.
    if (mode != QLatin1String("No Toplam") && m_havePrevSub) {
        QString rule = QStringLiteral("   ");
        while (rule.size() < T - 1)
            rule += QLatin1Char('.');
        m_out << rule;
        std::vector<ReportDecimal> shown(m_slots.size());
        for (size_t k = 0; k < m_slots.size(); ++k)
            shown[k] = m_sub[k] - m_addSub[k];
        QString totals = TotalsLine(shown, false);
        if (m_split >= 0)
            totals.remove(m_split, 1);   // never split: the mark itself is not printed
        // "   Adet:%4d" is also 12 characters, replacing the start of the totals line.
        m_out << QString::asprintf("   Adet:%4d", m_subRows) + totals.mid(12);
        m_out << QString();
    }
    if (mode != QLatin1String("No Baslik") && !m_dataEnded) {
        QString heading = QStringLiteral("   Alt Grup : ") + m_curSub.left(std::max(0, T - 12));
        while (heading.size() < T - 1)
            heading += QLatin1Char('.');
        m_out << heading;
    }
    m_sub = m_addSub;
    m_subRows = 0;
}

// The body line at `i` (the line with "{...}") becomes the report's rows,
// group and subgroup footers and totals.
void TTextReportEngine::ExpandBodyLine(int &i)
{
    int minRows = 0;
    const QString t = TakeBodyTemplate(i, &minRows);
    // Without a lines data set, the body line has already been turned into a blank and nothing
    // else is written.
    if (!m_linesDs)
        return;
    const int brace = int(t.indexOf(QLatin1Char('{')));
    StartBody(t);

    // The lines data set goes back to its first record afterwards, also on failure.
    struct BackToFirst {
        TDDSet *ds;
        ~BackToFirst()
        {
            // An inactive data set is left as it is.
            if (ds->Active())
                ds->First();
        }
    } backToFirst{m_linesDs};

    TDDSet *ds = m_linesDs;
    // Currency fields are resolved against the data set the rows are read from, which may be a
    // template query's result.
    for (BodySlot &s : m_slots)
        if (IsMoneyField(ds, ResolveField(ds, s.name)))
            ApplyMoneyDecimals(s);
    const RowFields fields = FindRowFields();
    int rowNo = 1;
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next())
            WriteBodyRow(fields, ds->RecNo(), rowNo++);
    }
    WriteBodyEnd(brace, minRows);

    // The output goes in before the blank that replaced the body line, and `i` ends on that blank,
    // which the loop in Run then steps past.
    for (const QString &l : std::as_const(m_out))
        m_lines.insert(i++, l);
    m_out.clear();
}

// The body template cut after its "}" (two digits after it are the least
// number of rows), the two lines above it kept as headers and the filter's
// text put above them for lists; the body line itself becomes a blank.
QString TTextReportEngine::TakeBodyTemplate(int &i, int *minRows)
{
    QString t = m_lines.at(i);
    const int close = int(t.indexOf(QLatin1Char('}')));
    const QString after = t.mid(close + 1);
    // At least three characters must follow "}" for its first two digits to be read. For example,
    // "}05 " asks for 5 rows.
    if (after.size() >= 3 && after.at(0).isDigit() && after.at(1).isDigit() && after.at(0).unicode() < 128 &&
        after.at(1).unicode() < 128)
        *minRows = after.left(2).toInt();
    t = t.left(close + 1);

    // The two lines above the body, already expanded, are kept as the page header. With fewer
    // lines above, the missing ones are empty.
    m_header1 = i >= 2 ? m_lines.at(i - 2) : QString();
    m_header2 = i >= 1 ? m_lines.at(i - 1) : QString();

    if ((m_upper.contains(QLatin1String(".RPR")) || m_upper.contains(QLatin1String(".LST"))) &&
        !m_ctx.conditionText.isEmpty()) {
        // The condition text and a blank go above the two header lines, cut to one less than the
        // body's width, and `i` moves down 2 to stay on the body line.
        const int at = std::max(0, i - 2);
        m_lines.insert(at, QString());
        m_lines.insert(at, (QLatin1Char(' ') + m_ctx.conditionText.trimmed()).left(std::max(0, int(t.size()) - 1)));
        i += 2;
    }

    m_lines[i] = QStringLiteral(" ");
    return t;
}

// The body state for the template `t`: braces blanked, its slots read, every
// total zero.
void TTextReportEngine::StartBody(const QString &template_)
{
    QString t = template_;
    // The braces become blanks rather than being removed, so each slot's `start` is its column in
    // the output rows.
    t[t.indexOf(QLatin1Char('{'))] = QLatin1Char(' ');
    t[t.indexOf(QLatin1Char('}'))] = QLatin1Char(' ');
    m_t = t;
    m_split = int(t.indexOf(kSplitMark));

    m_slots.clear();
    int from = 0;
    for (;;) {
        const int p1 = int(t.indexOf(QLatin1Char('['), from));
        if (p1 < 0)
            break;
        // A "[" without a closing "]" ends the scan; the text after it stays in the template as it
        // is.
        const int p2 = int(t.indexOf(QLatin1Char(']'), p1));
        if (p2 < 0)
            break;
        m_slots.push_back(ParseBodySlot(t.mid(p1, p2 - p1 + 1), p1));
        from = p2 + 1;
    }
    // One total per slot, all starting at zero.
    m_cur.assign(m_slots.size(), ReportDecimal());
    m_sub = m_grp = m_grand = m_addSub = m_addGrp = m_cur;
    m_hasGroups = m_hasSub = false;
    for (const BodySlot &s : m_slots) {
        m_hasGroups |= s.kind == Kind::Group;
        m_hasSub |= s.kind == Kind::Subgroup;
    }
    m_accounting = NameIn(m_upper, {"FMIZAN.LST", "FMIZAN0.LST", "FMIZAN1.LST", "FMIZANKUM0.LST", "FMIZAN2.LST",
                                    "FMIZAN3.LST", "FMIZANX.LST", "FMUHFISI.RPF", "YEVDEF.RPR"});
    m_havePrevGroup = m_havePrevSub = false;
    m_prevGroup.clear();
    m_prevSub.clear();
    m_curSub.clear();
    m_groupRows = m_subRows = m_printed = 0;
    m_dataEnded = false;
    m_out.clear();
}

TTextReportEngine::RowFields TTextReportEngine::FindRowFields()
{
    TDDSet *ds = m_linesDs;
    RowFields f;
    f.font = ds->FindField(QStringLiteral("Font"));
    f.yaz = ds->FindField(QStringLiteral("YAZ"));
    f.kodu = ds->FindField(QStringLiteral("KODU"));
    // Lines already printed are blanked only when keep-at-table mode is on, the report is not
    // SIPARIS.RPF, and the header's YAZCOUNT is a nonzero number.
    if (m_header && m_ctx.billKeepAtTableMode && m_upper != QLatin1String("SIPARIS.RPF")) {
        const int yc = m_header->FindField(QStringLiteral("YAZCOUNT"));
        if (yc >= 0) {
            ReportDecimal d;
            f.headerPrinted = ReportDecimal::FromVariant(m_header->Value(m_header->RecNo(), yc), &d) && !d.IsZero();
        }
    }
    return f;
}

// One record of the lines data set: its slots filled, the footers of the
// groups it closes written before it.
void TTextReportEngine::WriteBodyRow(const RowFields &fields, int row, int rowNo)
{
    TDDSet *ds = m_linesDs;
    // This row's shares start at zero, so slots without a number add nothing, and formula 1 sees
    // zero for slots to its right.
    std::fill(m_cur.begin(), m_cur.end(), ReportDecimal());
    std::fill(m_addSub.begin(), m_addSub.end(), ReportDecimal());
    std::fill(m_addGrp.begin(), m_addGrp.end(), ReportDecimal());
    if (m_accounting) {
        // Accounting lists cannot run without a KODU field, and the whole expansion fails.
        if (fields.kodu < 0)
            throw Failure{QStringLiteral("KODU isimli alan bulunamadı: ") + m_name};
        m_koduCounts = ds->DisplayText(row, fields.kodu).size() == 3;
    }
    QString line = m_t;
    // Slots are filled left to right. A group slot's change writes its footers into `m_out` at
    // once, before this row's line.
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const BodySlot &s = m_slots[k];
        const QString text = SlotText(s, k, row, rowNo);
        line.replace(s.start, s.width, Fit(text, s.width, s.align));
        FollowGroups(s, text);
    }
    if (m_hasSub && (!m_havePrevSub || m_curSub != m_prevSub)) {
        // The first row of a new group (`m_groupRows` is 0 after the reset) gets a subgroup
        // heading without totals, because FollowGroups has just closed the subgroup.
        WriteSubgroupFooter(m_groupRows > 0 ? QString() : QStringLiteral("No Toplam"));
        m_prevSub = m_curSub;
        m_havePrevSub = true;
    }

    // A line already printed on this bill still counts as a row but prints as one blank line.
    if (fields.headerPrinted && fields.yaz >= 0 && TDDSet::ToBool(ds->Value(row, fields.yaz))) {
        m_out << QString();
    } else {
        QStringList parts = Split(line);
        if (m_ctx.boldByFontField && fields.font >= 0) {
            ReportDecimal fv;
            // Only a Font value equal to 1 is bold. The on byte goes before the first half and the
            // off byte after the last half.
            if (ReportDecimal::FromVariant(ds->Value(row, fields.font), &fv) && fv == ReportDecimal::FromInteger(1)) {
                parts.first().prepend(QString(kEsc) + RawPrinterByte(m_ctx.boldByte));
                parts.last().append(QString(kEsc) + RawPrinterByte(m_ctx.boldOffByte));
            }
        }
        m_out << parts;
    }
    // The counters include blanked rows, so the listed count and the least-rows padding count them
    // too.
    ++m_printed;
    ++m_groupRows;
    ++m_subRows;
}

// The text of slot `k` on record `row`; numbers go into the totals.
QString TTextReportEngine::SlotText(const BodySlot &s, size_t k, int row, int rowNo)
{
    if (s.rowNumber)
        return QString::number(rowNo);
    if (s.formula)
        return FormulaText(s, k);
    TDDSet *ds = m_linesDs;
    const int f = ResolveField(ds, s.name);
    if (f < 0) {
        // A missing name starting with "3" prints as blank without asking. Otherwise every missing
        // slot is asked about on the first record, and declining abandons the whole run.
        if (!s.name.startsWith(QLatin1Char('3')) && (!m_askedMissing || m_printed == 0)) {
            m_askedMissing = true;
            if (AskYesNoCancel3(s.name + Translate(QStringLiteral(" isimli alan hatali ; Devam Edilsin mi ?"))) !=
                YesNoCancel::Yes)
                throw Abandon{};
        }
        return QString();
    }
    const QVariant v = ds->Value(row, f);
    ReportDecimal d;
    if (IsBodyNumericType(ds->FieldType(f)) && ReportDecimal::FromVariant(v, &d)) {
        // The total takes the unscaled value, while the row shows it after the "*M" or "/M" scale.
        Accumulate(int(k), d);
        return d.ScaledByPowerOfTen(s.scale).Format(s.rowDecimals);
    }
    return FieldText(ds, row, f, s.name);
}

// A formula slot: two columns of this row combined (formula 1) or the
// difference of two columns' running totals (formula 2).
QString TTextReportEngine::FormulaText(const BodySlot &s, size_t k)
{
    const size_t n = m_slots.size();
    bool okA = false, okB = false;
    const int a = s.colAText.trimmed().toInt(&okA);
    const int b = s.colBText.trimmed().toInt(&okB);
    if (!okA || !okB)
        throw Failure{QStringLiteral("Formül sütun numarası hatalı: ") + s.slotText};
    auto column = [n](const std::vector<ReportDecimal> &v, int c) {
        // Column numbers start at 1 and count slots. A number outside 1 to the slot count reads as
        // zero.
        return c >= 1 && size_t(c) <= n ? v[size_t(c - 1)] : ReportDecimal();
    };
    ReportDecimal value;
    if (s.formula == 1) {
        const ReportDecimal va = column(m_cur, a), vb = column(m_cur, b);
        // An operator other than these four leaves the value at zero, which is still added to the
        // totals.
        switch (s.op.unicode()) {
        case '+':
            value = va + vb;
            break;
        case '-':
            value = va - vb;
            break;
        case '*':
            value = va.Multiply(vb);
            break;
        case '/':
            value = va.Divide(vb);
            break;
        default:
            break;
        }
        Accumulate(int(k), value);
    } else {
        // Formula 2 reads the innermost running totals of the body: subgroup, else group, else
        // grand.
        const std::vector<ReportDecimal> &base = m_hasSub ? m_sub : (m_hasGroups ? m_grp : m_grand);
        value = column(base, a) - column(base, b);
        // Every level gets the difference itself rather than a sum, so each footer shows the
        // balance reached at that point.
        m_cur[k] = m_sub[k] = m_grp[k] = m_grand[k] = value;
    }
    QString text = value.ScaledByPowerOfTen(s.scale).Format(2);
    if (s.ba)
        text += BASuffix(value);
    return text;
}

// A group slot whose value changed closes the open subgroup and group.
void TTextReportEngine::FollowGroups(const BodySlot &s, const QString &text)
{
    if (s.kind == Kind::Group) {
        // The comparison uses the slot text before it is fitted. The first record always opens a
        // group, and its footer call writes only the heading.
        if (!m_havePrevGroup || text != m_prevGroup) {
            if (m_hasSub && m_subRows > 0)
                WriteSubgroupFooter(QStringLiteral("No Baslik"));
            WriteGroupFooter(text);
            // This forces WriteBodyRow to write the subgroup heading for the new group's first
            // row.
            m_havePrevSub = false;
        }
        m_prevGroup = text;
        m_havePrevGroup = true;
    } else if (s.kind == Kind::Subgroup) {
        m_curSub = text;
    }
}

// After the last record: the open footers, the bottom rule, the grand
// totals, blank rows up to the least number and the listed count.
void TTextReportEngine::WriteBodyEnd(int brace, int minRows)
{
    m_dataEnded = true;
    // With the shares at zero, the closing footers subtract nothing and show the full totals.
    std::fill(m_cur.begin(), m_cur.end(), ReportDecimal());
    std::fill(m_addSub.begin(), m_addSub.end(), ReportDecimal());
    std::fill(m_addGrp.begin(), m_addGrp.end(), ReportDecimal());
    if (m_hasSub && m_subRows > 0)
        WriteSubgroupFooter(QString());
    if (m_havePrevGroup)
        WriteGroupFooter(QString());

    // Bottom rule.
    QString rule;
    if (m_split < 0) {
        // Without a split, the rule starts under the "{" and ends one column before the template's
        // end. With a split, it ends just before the mark.
        rule = QString(brace, QLatin1Char(' '));
        while (rule.size() < m_t.size() - 2)
            rule += QLatin1Char('=');
    } else {
        while (rule.size() < m_split - 1)
            rule += QLatin1Char('=');
    }
    m_out << QLatin1Char(' ') + rule + QLatin1Char('=');

    if (m_ctx.ledgerBalanceByDifference &&
        NameIn(m_upper, {"FMIZAN.LST", "FMIZAN2.LST", "FMIZANKUM0.LST", "FMIZAN3.LST", "FMIZANX.LST"}) &&
        m_slots.size() >= 6) {
        // Slots 3 and 4 hold the debit and credit totals, and the difference goes to slot 5 or 6.
        // For example, 500 and 300 give 200 in slot 5 and zero in slot 6.
        const ReportDecimal d = m_grand[2] - m_grand[3];
        m_grand[4] = d.Sign() < 0 ? ReportDecimal() : d;
        m_grand[5] = d.Sign() > 0 ? ReportDecimal() : -d;
    }
    m_out << Split(TotalsLine(m_grand, true));

    // Three printed rows with a least number of 10 add 7 blank lines.
    for (int k = m_printed; k < minRows; ++k)
        m_out << QString();

    if (m_ctx.writeListedCount && !m_upper.contains(QLatin1String(".RPF"))) {
        m_out << QStringLiteral(" ");
        m_out << QStringLiteral(" _______________");
        m_out << Translate(QStringLiteral(" Listelenen")) + QString::asprintf("%5d", m_printed);
    }
}

QStringList SplitTemplateText(const QString &text)
{
    QString t = text;
    // Windows and old Mac line ends both become "\n", and one empty line left by a final line end
    // is dropped.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

// ---- Public -------------------------------------------------------------------

QChar RawPrinterByte(int byte)
{
    // Only the low byte is kept. For example, 283 becomes 27, which is ESC.
    byte &= 0xFF;
    return byte < 128 ? QChar(byte) : QChar(kRawByteBase + byte);
}

int RawPrinterByteOf(QChar c)
{
    const int u = c.unicode();
    // Only the U+F780 to U+F7FF range maps back to bytes. Plain characters, ASCII bytes included,
    // give -1.
    return u >= kRawByteBase + 128 && u <= kRawByteBase + 255 ? u - kRawByteBase : -1;
}

QString DecodePrinterCodes(const QString &codes, bool *ok)
{
    QString digits = codes;
    // Blanks are ignored, and the digits are read three at a time. "027 015" gives ESC and byte
    // 15. A shorter last group is read as its own value, so a trailing "1" gives byte 1.
    digits.remove(QLatin1Char(' '));
    QString out;
    if (ok)
        *ok = true;
    for (int i = 0; i < digits.size(); i += 3) {
        const QString group = digits.mid(i, 3);
        bool allDigits = true;
        for (const QChar c : group)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                allDigits = false;
        const int value = allDigits ? group.toInt() : -1;
        // A group with a non-digit, or above 255, stops decoding. `ok` is cleared and the bytes
        // decoded so far are returned.
        if (value < 0 || value > 255) {
            if (ok)
                *ok = false;
            return out;
        }
        out += RawPrinterByte(value);
    }
    return out;
}

QString BadPrinterCodeMessage()
{
    return QStringLiteral("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı");
}

TemplateContext TemplateContext::FromProgram(const TRivuvezDB *db)
{
    TemplateContext c;
    c.businessDate = [] { return ProgramDate(); };
    c.now = [] { return zclock::Now(); };
    // The heading is read each time it is asked for, under the database name of the given
    // connection, or of the current database when none is given.
    c.reportHeading = [db] {
        const QString name = db ? ConnectionDatabaseName(*db) : CurrentDatabaseName();
        return ReadParam(QStringLiteral("Rapor Baslik"), name, name);
    };
    c.userCode = FSDM ? FSDM->UserCode : QString();
    c.firmName = CoreValues.FirmName;
    c.title2 = CoreValues.StandardTitle2;
    c.conditionText = ReportConditionText;
    c.whereCondition = ReportQueryWhereCondition ? ReportQueryWhereCondition() : QString();
    c.ledgerBalanceByDifference = CoreValues.LedgerBalanceByDifference;
    c.boldByFontField =
        ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("FONT Alanina Göre Koyu Yaz"), QStringLiteral("0")) ==
        QLatin1String("1");
    if (c.boldByFontField) {
        // A setting that is not a number from 0 to 255 falls back to its default: 71 to turn bold
        // on, 72 to turn it off.
        auto byteSetting = [](const QString &key, int def) {
            bool ok = false;
            const int v = ReadStationConfig(QStringLiteral("Printer"), key, QString::number(def)).trimmed().toInt(&ok);
            return ok && v >= 0 && v <= 255 ? v : def;
        };
        c.boldByte = byteSetting(QStringLiteral("Dos Çıktısında Koyu Yazı Modu"), 71);
        c.boldOffByte = byteSetting(QStringLiteral("Dos Çıktısında Koyu Yazı Modu İptali"), 72);
    }
    // Unless the station setting says otherwise, the listed count is written.
    c.writeListedCount = ReadStationConfig(QStringLiteral("Rapor Ciktisi"), QStringLiteral("Listelenen Kismi Yazsin"),
                                           QStringLiteral("1")) == QLatin1String("1");
    return c;
}

QString TemplatePath(const QString &reportName)
{
    // Template names are relative to the "Tsr\" folder under the program folder.
    return progfolder::ResolvePath(QStringLiteral("Tsr\\") + reportName);
}

QString MissingTemplateMessage(const QString &reportName)
{
    return TemplatePath(reportName) + QLatin1Char(' ') + Translate(QStringLiteral("Form Dosyasi Bulunamadi"));
}

bool IsInReportFolder(const QString &path)
{
    // Only templates inside one of these folders may run an embedded query. Run fails with a
    // message otherwise.
    for (const char *folder : {"Tsr\\", "Rpr\\", "RprSS\\", "RprX\\", "RPRTSR\\"})
        if (progfolder::IsInside(path, progfolder::ResolvePath(QLatin1String(folder))))
            return true;
    return false;
}

TExpandedReport ExpandTextTemplate(const QString &reportName, TDDSet *header, TDDSet *lines, bool billKeepAtTableMode)
{
    // The heading names the database the report reads: its header's, else its
    // lines', else that of the shared report data set its own query runs on.
    const TDDSet *source = header ? header : lines ? lines : FSDM ? FSDM->q : nullptr;
    TemplateContext context = TemplateContext::FromProgram(source ? source->Connection() : nullptr);
    // The bill mode is the only context value the caller chooses; the rest come from the program.
    context.billKeepAtTableMode = billKeepAtTableMode;
    return ExpandTextTemplate(reportName, header, lines, context);
}

TExpandedReport ExpandTextTemplate(const QString &reportName, TDDSet *header, TDDSet *lines,
                                   const TemplateContext &context)
{
    const QString path = TemplatePath(reportName);
    TExpandedReport r;
    r.linesDataSet = lines;
    // A template is read from under the program folder only.
    if (!progfolder::IsInside(path, progfolder::ProgramFolder())) {
        r.status = ExpandStatus::Failed;
        r.error = QStringLiteral("Şablon program klasörünün dışında: ") + reportName;
        SetLastPageHeader(QString(), QString());
        return r;
    }
    QFile f(path);
    // A path that is not a regular file, or one that cannot be opened, is reported as missing.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        r.status = ExpandStatus::Failed;
        r.error = MissingTemplateMessage(reportName);
        SetLastPageHeader(QString(), QString());
        return r;
    }
    // The file's bytes go through the legacy text decoding before they are split into lines.
    const QStringList templateLines = SplitTemplateText(textcodec::DecodeLegacyText(f.readAll()));
    f.close();
    TTextReportEngine engine(reportName, header, lines, context, IsInReportFolder(path));
    return engine.Run(templateLines);
}

TExpandedReport ExpandTemplateLines(const QString &reportName, const QStringList &templateLines, TDDSet *header,
                                    TDDSet *lines, const TemplateContext &context)
{
    // Lines passed in directly never come from a report folder, so any query marker in them fails
    // the run.
    TTextReportEngine engine(reportName, header, lines, context, false);
    return engine.Run(templateLines);
}

void LastPageHeader(QString *line1, QString *line2)
{
    // Either pointer may be null, and only the other line is written.
    if (line1)
        *line1 = g_lastHeader1;
    if (line2)
        *line2 = g_lastHeader2;
}

void SetLastPageHeader(const QString &line1, const QString &line2)
{
    g_lastHeader1 = line1;
    g_lastHeader2 = line2;
}

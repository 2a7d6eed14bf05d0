/*
 * Reads text report files and builds, checks and runs their SQL. A report file holds one SQL
 * statement on its first line, an optional output-kind number on the second, and then a text
 * template whose body lines hold bracketed slots. LoadReportFile fills a ReportFile; BuildCriteria
 * then checks its tables, adds the user's criteria after every WHERE, applies grouping and
 * replaces the top-level ORDER BY; OpenReadOnly opens the result inside a read-only scope. Every
 * rewrite rests on a small scanner (quote mask, keyword finder, clause end). The SQL designer side
 * gates statements by user level, decides when a grid list may be written back, and saves named
 * designs under RprX.
 */
#include "reports/ReportQuery.h"

#include "core/sql/SqlDriver.h"
#include "core/sql/SqlError.h"
#include "core/base/IniFile.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "grid/ReadOnlyScope.h"
#include "core/sql/TypedSql.h"
#include "core/session/Rights.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/base/TextCodec.h"
#include "core/sql/Transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace rq {

namespace {

// ---- A small scanner over statement text -----------------------------------------

// Marks every character of the statement that is inside a quoted text
// ('...' with '' inside, "...") or a bracketed name.
QList<bool> QuotedMask(const QString &s)
{
    // The mask has one entry per character of s, so callers may index it at any position of s.
    // `open` holds the character that will close the current quoted part and is null outside one.
    QList<bool> mask(s.size(), false);
    QChar open;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (open.isNull()) {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
                // A '[' closes with ']', and a quote closes with the same quote. The opening
                // character is itself marked.
                open = c == QLatin1Char('[') ? QLatin1Char(']') : c;
                mask[i] = true;
            }
            continue;
        }
        // Every character from the opening mark through the closing one is marked. Example: in
        // "a='x''y' b" the characters from the first quote through the last quote are marked, and
        // 'a', '=' and 'b' are not. An unclosed quote marks everything to the end.
        mask[i] = true;
        if (c == open) {
            // '' inside a quoted text is a quote, not the end.
            if (open == QLatin1Char('\'') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                // Both characters of '' are marked and the second is skipped, so 'it''s' stays
                // open until its last quote. Only the single quote is doubled this way; a second
                // '"' or ']' ends its part.
                mask[++i] = true;
                continue;
            }
            open = QChar();
        }
    }
    return mask;
}

bool IsWordChar(QChar c)
{
    // '_', '#' and '@' count as word characters, so names such as #tmp or @p are one word when
    // testing whole-word boundaries.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('@');
}

// The positions of a keyword as a whole word outside quotes, with the
// parenthesis depth at each.
struct KeywordHit {
    // Index of the keyword's first character in the statement.
    int pos;
    // Number of '(' still open before the keyword, outside quotes; 0 is the top level. An
    // unmatched ')' can make it negative.
    int depth;
};

// Masked characters are skipped, so parentheses inside quoted text do not change the depth.
// Example: "SELECT a FROM (SELECT b FROM t WHERE x) WHERE y" gives two WHERE hits, the first at
// depth 1 and the second at depth 0.
QList<KeywordHit> FindKeyword(const QString &s, const QString &word, const QList<bool> &mask)
{
    QList<KeywordHit> hits;
    int depth = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (mask.at(i))
            continue;
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            continue;
        }
        // A hit must start a word: "WHERE" inside "NOWHERE" is not found.
        if (i > 0 && IsWordChar(s.at(i - 1)))
            continue;
        if (s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        const int end = i + int(word.size());
        // A hit must also end the word: "WHEREAS" does not count as WHERE.
        if (end < s.size() && IsWordChar(s.at(end)))
            continue;
        hits.push_back({i, depth});
    }
    return hits;
}

// The identifiers of a statement outside quotes (bracketed names included,
// without their brackets), upper case.
QStringList Identifiers(const QString &s)
{
    // Quotes are skipped here directly rather than through QuotedMask. Dots are not word
    // characters, so "dbo.USER" and "[dbo].[USER]" each give DBO and USER; only a bracketed name
    // such as "[dbo.USER]" keeps its dot. Keywords and column names are returned too, and
    // duplicates are kept.
    QStringList ids;
    int i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Skip the quoted text.
            int j = i + 1;
            while (j < s.size()) {
                if (s.at(j) == c) {
                    if (c == QLatin1Char('\'') && j + 1 < s.size() && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at the end, so i goes past the size and the scan stops.
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int j = s.indexOf(QLatin1Char(']'), i + 1);
            const int end = j < 0 ? int(s.size()) : j;
            // A '[' without a closing ']' takes the rest of the statement as the name.
            ids << s.mid(i + 1, end - i - 1).trimmed().toUpper();
            i = end + 1;
            continue;
        }
        if (IsWordChar(c)) {
            int j = i;
            while (j < s.size() && IsWordChar(s.at(j)))
                ++j;
            ids << s.mid(i, j - i).toUpper();
            i = j;
            continue;
        }
        ++i;
    }
    return ids;
}

bool IsPlainName(const QString &name)
{
    // Accepts one name or one "schema.name" pair, with Turkish letters allowed, and nothing else:
    // no spaces, quotes, brackets or operators. A column typed in the criteria therefore reaches
    // the SQL text only as a name.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_ÇĞİÖŞÜçğıöşü][A-Za-z0-9_ÇĞİÖŞÜçğıöşü]*(\\.[A-Za-z_ÇĞİÖŞÜçğıöşü][A-Za-z0-9_ÇĞİÖŞÜçğıöşü]*)?$"));
    return re.match(name).hasMatch();
}

QString ReadText(const QString &path, bool *ok)
{
    // On failure *ok becomes false and the text is empty. Callers must test *ok, since an empty
    // file also gives empty text.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QString();
    }
    *ok = true;
    return textcodec::DecodeLegacyText(f.readAll());
}

QStringList SplitLines(const QString &text)
{
    QString t = text;
    // "a\r\nb\r\n" becomes ["a", "b"]: CRLF is turned into LF, and the one empty entry a final
    // newline leaves is dropped. A lone CR stays in its line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteLines(const QString &path, const QStringList &lines)
{
    // The folder is created first; the result of mkpath is not checked, so a missing folder shows
    // up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Lines are joined with CRLF, a final CRLF is added, and the text is written as UTF-8.
    // QSaveFile replaces the target only on commit, so a failed write leaves any old file in
    // place.
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

// A copy under a folder of the program folder; nothing when the name would
// leave it.
void WriteCopy(const QString &folder, const QString &name, const QStringList &lines)
{
    const QString base = progfolder::EnsureFolder(folder);
    // Only the file-name part of name is used, after backslashes are turned into slashes so that
    // Windows paths split too. The IsInside test is a second check on the joined path. A failed
    // write is ignored.
    const QString path = progfolder::ResolvePath(folder + QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    if (progfolder::IsInside(path, base))
        WriteLines(path, lines);
}

QString FileNameOnly(const QString &name)
{
    return QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

// The name is cut at the first ".RPR", case-insensitively: "SATIS.RPR" and "A.RPR.BAK" give
// "SATIS" and "A". Without ".RPR", completeBaseName drops only the last suffix, so "X.Y.SBL" gives
// "X.Y".
QString UpToRpr(const QString &name)
{
    const QString file = FileNameOnly(name);
    const int p = file.toUpper().indexOf(QLatin1String(".RPR"));
    return p >= 0 ? file.left(p) : QFileInfo(file).completeBaseName();
}

// "01.02.2026", "1.2.2026", "01/02/2026", "2026-02-01".
QDate ParseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid date wins. Qt reads a two-digit "yy" year
    // as 1900 plus the digits, so years below 1950 are moved a century forward: "1.2.26" reads as
    // 1926 and becomes 2026, while "1.2.75" stays 1975.
    for (const char *f : {"dd.MM.yyyy", "d.M.yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd.MM.yy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            if (QLatin1String(f).endsWith(QLatin1String("yy")) && !QLatin1String(f).endsWith(QLatin1String("yyyy")) &&
                d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return QDate();
}

// A typed number as SQL text ("1.234,50" → "1234.50"); empty when it is none.
QString NumberText(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    // When both separators appear, dots are taken as thousands marks: "1.234,50" becomes "1234,50"
    // and then "1234.50". A text with only dots, such as "1.234", keeps its dot as the decimal
    // point.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // After spaces are removed, "1 234" gives "1234", while "12a" or "1.2.3" give an empty result.
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(t).hasMatch() ? t : QString();
}

bool HasAggregate(const QString &expression)
{
    // A word boundary comes before the function name, so "MYSUM(" does not match. Quoted text is
    // not masked here, so a name inside a string still counts.
    static const QRegularExpression re(QStringLiteral("\\b(SUM|COUNT|AVG|MIN|MAX)\\s*\\("),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(expression).hasMatch();
}

// Where the WHERE clause that begins at `from` ends: the first GROUP, ORDER,
// HAVING, UNION, EXCEPT, INTERSECT, LIMIT at its depth, or the closing
// parenthesis of its sub-query, or the end.
int ClauseEnd(const QString &s, const QList<bool> &mask, int from)
{
    static const QStringList stops = {QStringLiteral("GROUP"),  QStringLiteral("ORDER"),  QStringLiteral("HAVING"),
                                      QStringLiteral("UNION"),  QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
                                      QStringLiteral("LIMIT")};
    // Depth is counted from `from`. A ')' at depth 0 closes the sub-query that holds the WHERE.
    // Example: in "(SELECT x FROM t WHERE y) z", the end is that ')'; in "... WHERE a=1 GROUP BY
    // a" the end is the G of GROUP.
    int depth = 0;
    for (int i = from; i < s.size(); ++i) {
        if (mask.at(i))
            continue;
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (depth == 0)
                return i;
            --depth;
            continue;
        }
        // Stop words count only at depth 0 and at the start of a word. The letter test skips
        // digits and symbols early.
        if (depth != 0 || (i > 0 && IsWordChar(s.at(i - 1))) || !c.isLetter())
            continue;
        for (const QString &w : stops) {
            const int end = i + int(w.size());
            // The stop word must also end a word, so a name such as ORDERS does not stop the
            // clause.
            if (s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 && (end >= s.size() || !IsWordChar(s.at(end))))
                return i;
        }
    }
    return int(s.size());
}

// The value part of a criterion, or an error.
bool ValueText(const ReportFile &report, const QString &column, const QString &value, QString &out, QString &error)
{
    // The value's type comes from the template markers of the column name ("NAME:N", "NAME:D"),
    // even when the condition is applied to an alias's expression. Text values go through
    // SQLQuote.
    if (report.IsNumeric(column)) {
        out = NumberText(value);
        if (out.isEmpty()) {
            error = column + QStringLiteral(" için girilen değer sayı değil: ") + value;
            return false;
        }
        return true;
    }
    if (report.IsDate(column)) {
        // The word BUGUN, in any case, stands for SQLProgramDate() instead of a typed date.
        if (value.trimmed().compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0) {
            out = SQLProgramDate();
            return true;
        }
        const QDate d = ParseDate(value);
        if (!d.isValid()) {
            error = column + QStringLiteral(" için girilen değer geçerli bir tarih değil: ") + value;
            return false;
        }
        out = SQLDate(d);
        return true;
    }
    out = SQLQuote(value);
    return true;
}

const QStringList &ForbiddenTables()
{
    // The refused tables are the ones typedsql keeps; the list is used by both the report check
    // and the designer gate.
    return typedsql::SecretTables();
}

bool IsFolioTable(const QString &id)
{
    // Compared as exact upper-case names; Identifiers already upper-cases, so the case of the
    // statement does not matter.
    static const QStringList t = {QStringLiteral("FOLYO"), QStringLiteral("FOLYOISL"), QStringLiteral("FOLYOARV"),
                                  QStringLiteral("DEPISL")};
    return t.contains(id);
}

bool IsDailyManagementTable(const QString &id)
{
    // GYR itself or any name starting with GYR_.
    return id == QLatin1String("GYR") || id.startsWith(QLatin1String("GYR_"));
}

QString FirstWord(const QString &statement)
{
    // Leading whitespace and '(' are skipped, so "(SELECT ..." gives SELECT. The result is empty
    // when the text starts with anything else, for example a comment.
    static const QRegularExpression re(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

}  // namespace

// ---- ReportFile ---------------------------------------------------------------

QString ReportFile::DesignName() const
{
    // "SATIS.RPR" gives "SATIS.FR3"; the part after ".RPR" and any folder are dropped (UpToRpr).
    return UpToRpr(name) + QStringLiteral(".FR3");
}

QString ReportFile::Fr2DesignName() const
{
    return UpToRpr(name) + QStringLiteral(".FRF");
}

bool ReportFile::IsNumeric(const QString &column) const
{
    // A substring test on the template text: a template without a body line leaves markerText
    // empty, so every column then counts as text and its values are quoted.
    return !column.isEmpty() && markerText.contains(column + QStringLiteral(":N"), Qt::CaseInsensitive);
}

bool ReportFile::IsDate(const QString &column) const
{
    return !column.isEmpty() && markerText.contains(column + QStringLiteral(":D"), Qt::CaseInsensitive);
}

QString ResolveReportPath(const QString &name)
{
    // A name with a backslash is taken as a path and accepted only inside the program folder. A
    // plain name is looked for in RprSS first in SQL Server mode, and only there when that file
    // exists, and otherwise in Rpr. The Rpr path is returned even when the file is missing; the
    // read in LoadReportFile then fails. An empty result means the name would leave its folder.
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QString();
    const QString root = progfolder::ProgramFolder();
    if (n.contains(QLatin1Char('\\'))) {
        const QString path = progfolder::ResolvePath(n);
        return progfolder::IsInside(path, root) ? path : QString();
    }
    if (CoreValues.SqlServerMode) {
        const QString ss = progfolder::ResolvePath(QStringLiteral("RprSS\\") + n);
        if (progfolder::IsInside(ss, progfolder::ResolvePath(QStringLiteral("RprSS\\"))) && QFileInfo(ss).isFile())
            return ss;
    }
    const QString base = progfolder::EnsureFolder(QStringLiteral("Rpr\\"));
    const QString path = progfolder::ResolvePath(QStringLiteral("Rpr\\") + n);
    return progfolder::IsInside(path, base) ? path : QString();
}

void ScanTemplateLines(const QStringList &lines, bool sbl, QString &heading, QStringList &names, bool &hasBody)
{
    static const QStringList marks = {QStringLiteral("LİSTESİ"),       QStringLiteral("R A P O R U"),
                                      QStringLiteral("RAPORU"),        QStringLiteral("L İ S T E S İ"),
                                      QStringLiteral("L I S T"),       QStringLiteral("LIST"),
                                      QStringLiteral("R E P O R T"),   QStringLiteral("REPORT")};
    // heading and names are not cleared here: names is added to, and heading keeps the last line
    // holding any mark, since later lines overwrite it.
    hasBody = false;
    for (const QString &line : lines) {
        const QString up = line.toUpper();
        for (const QString &m : marks) {
            if (up.contains(m)) {
                heading = line;
                break;
            }
        }
        const bool body = line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
        // Without sbl only body lines ({ ... }) give names; with sbl every line does.
        if (!sbl && !body)
            continue;
        if (body)
            hasBody = true;
        int p = 0;
        while ((p = line.indexOf(QLatin1Char('['), p)) >= 0) {
            const int e = line.indexOf(QLatin1Char(']'), p + 1);
            if (e < 0)
                break;
            QString slot = line.mid(p + 1, e - p - 1);
            p = e + 1;
            const int colon = slot.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                slot.remove(colon, 2);
            for (QChar c : {QLatin1Char('~'), QLatin1Char('>'), QLatin1Char('+'), QLatin1Char('^'), QLatin1Char(' ')})
                slot.remove(c);
            // Slots holding '#' are skipped. Each name is kept once, in the order it is first
            // seen.
            if (slot.isEmpty() || slot.contains(QLatin1Char('#')))
                continue;
            if (!names.contains(slot))
                names << slot;
        }
    }
}

bool LoadReportFile(const QString &name, ReportFile &out, QString *error)
{
    // The output is reset first, so a failed load leaves no fields from an earlier report.
    out = ReportFile();
    out.name = name.trimmed();
    out.sbl = out.name.toUpper().endsWith(QLatin1String(".SBL"));
    out.path = ResolveReportPath(out.name);
    bool ok = false;
    const QString text = out.path.isEmpty() ? QString() : ReadText(out.path, &ok);
    // An unresolved path and an unreadable file give the same message, naming the path when there
    // is one.
    if (!ok) {
        if (error)
            *error = (out.path.isEmpty() ? out.name : out.path) + QLatin1Char(' ') +
                     Translate(QStringLiteral("Rapor Dosyasi Bulunamadi"));
        return false;
    }
    out.lines = SplitLines(text);
    // A copy of the whole file goes to Rprs, and later the template alone goes to Tsr. Neither
    // write can fail the load.
    WriteCopy(QStringLiteral("Rprs\\"), out.name, out.lines);

    QStringList rest = out.lines.mid(1);
    if (!rest.isEmpty()) {
        QString k = rest.first();
        k.remove(QLatin1Char(' '));
        k.remove(QLatin1Char('\t'));
        // Spaces and tabs are removed before the second line is read as a number. When it is an
        // integer, it is the output kind and not part of the template; values outside 0..7 become
        // 0, so "9" gives 0.
        bool isNumber = false;
        const int kind = k.toInt(&isNumber);
        if (isNumber) {
            out.kindLine = true;
            out.outputKind = kind >= 0 && kind <= 7 ? kind : 0;
            rest.removeFirst();
        }
    }
    // Kind 7 needs the FR3 design beside it; an empty design path (a name outside FR3) is not a
    // file either, so both cases fall back to kind 2.
    if (out.outputKind == 7 && !QFileInfo(DesignPathUnder(QStringLiteral("FR3\\"), out.DesignName())).isFile())
        out.outputKind = 2;
    // Only the first line is the statement; SQL spread over several lines is not joined.
    out.statement = out.lines.value(0).trimmed();
    WriteCopy(QStringLiteral("Tsr\\"), out.name, rest);

    bool hasBody = false;
    ScanTemplateLines(rest, out.sbl, out.heading, out.fieldNames, hasBody);
    // markerText is set only when the template has a body line, so IsNumeric and IsDate see types
    // only then.
    if (hasBody)
        out.markerText = rest.join(QLatin1Char('\n'));
    out.heading = out.heading.trimmed();
    return true;
}

QString DesignPathUnder(const QString &folder, const QString &fileName)
{
    // Unlike EnsureFolder, this does not create the folder. The result is empty when the file name
    // would leave it.
    const QString base = progfolder::ResolvePath(folder);
    const QString path = progfolder::ResolvePath(folder + fileName);
    return progfolder::IsInside(path, base) ? path : QString();
}

// ---- Statements ------------------------------------------------------------------

QStringList StatementTables(const QString &statement)
{
    // Every identifier is returned, keywords and column names included; only the last dotted part
    // is kept, once each. So the forbidden-table test below refuses any word equal to a refused
    // table name, whatever its role in the statement.
    QStringList out;
    for (const QString &id : Identifiers(statement)) {
        // "dbo.USER" and "[dbo].[USER]" name USER.
        const QString name = id.section(QLatin1Char('.'), -1).trimmed();
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
    return out;
}

bool CheckReportTables(const QString &statement, QString *error)
{
    // Whatever the quoting, and through no function that runs a text.
    const QString secret = typedsql::SecretRefusal(statement);
    if (!secret.isEmpty()) {
        if (error)
            *error = secret == typedsql::SecretTablesText() ? QStringLiteral("Bu tablolarla rapor alinamaz") : secret;
        return false;
    }
    const QStringList names = StatementTables(statement);
    for (const QString &n : names) {
        if (ForbiddenTables().contains(n)) {
            if (error)
                *error = QStringLiteral("Bu tablolarla rapor alinamaz");
            return false;
        }
    }
    // The folio and daily-management rights are checked only when rights are active. With no FSDM
    // session the statement is refused.
    if (!CoreValues.RightsActive)
        return true;
    for (const QString &n : names) {
        if (IsFolioTable(n) &&
            !(FSDM && CanList(FSDM->RightsCode, QStringLiteral("Folyo Islem Listesi")))) {
            if (error)
                *error = QStringLiteral("Folyo Islem Listesini Görme Yetkiniz Yok");
            return false;
        }
        if (IsDailyManagementTable(n) &&
            !(FSDM && CanList(FSDM->RightsCode, QStringLiteral("Gunluk Yonetim Raporu")))) {
            if (error)
                *error = QStringLiteral("Gunluk Yonetim Raporunu Görme Yetkiniz Yok");
            return false;
        }
    }
    return true;
}

bool IsCrosstab(const QString &statement)
{
    return FirstWord(statement) == QLatin1String("TRANSFORM");
}

bool IsSelectStatement(const QString &statement)
{
    const QString w = FirstWord(statement);
    return w == QLatin1String("SELECT") || w == QLatin1String("WITH");
}

// The steps run in this order: BUGUN is replaced everywhere, even inside quoted text, as a plain
// case-sensitive replace; the date-difference units are quoted for the engine; every double quote
// becomes a single quote; and a quote after '*' becomes one after '%', so LIKE "AB*" ends as LIKE
// 'AB%'.
QString ExpandReportMacros(const QString &statement)
{
    QString s = statement;
    s.replace(QLatin1String("BUGUN"), SQLProgramDate());
    s = SqlDriver::ForServer(CoreValues.SqlServerMode).QuoteDateDiffUnit(s);
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    s.replace(QLatin1String("*'"), QLatin1String("%'"));
    return s;
}

QString InsertAfterWhere(const QString &statement, const QString &condition)
{
    // With no WHERE in the statement, it is returned unchanged and the condition is not added.
    if (condition.trimmed().isEmpty())
        return statement;
    QString s = statement;
    QList<bool> mask = QuotedMask(s);
    QList<KeywordHit> hits = FindKeyword(s, QStringLiteral("WHERE"), mask);
    // From the last one backwards, so earlier positions stay valid.
    for (int h = int(hits.size()) - 1; h >= 0; --h) {
        const int start = hits.at(h).pos + 5;
        const int end = ClauseEnd(s, mask, start);
        const QString own = s.mid(start, end - start).trimmed();
        const QString replaced = QStringLiteral(" (") + condition.trimmed() + QStringLiteral(") AND (") + own +
                                 QStringLiteral(") ");
        s.replace(start, end - start, replaced);
        // The text has changed length, so the mask is rebuilt to match it before ClauseEnd scans
        // the next, earlier clause.
        mask = QuotedMask(s);
    }
    return s;
}

QString AliasExpression(const QString &statement, const QString &column)
{
    if (column.isEmpty())
        return QString();
    // The first AS whose alias equals the column, case-insensitively, wins; a bracketed alias is
    // read without its brackets.
    const QList<bool> mask = QuotedMask(statement);
    const QList<KeywordHit> ases = FindKeyword(statement, QStringLiteral("AS"), mask);
    for (const KeywordHit &a : ases) {
        int p = a.pos + 2;
        while (p < statement.size() && statement.at(p).isSpace())
            ++p;
        QString alias;
        int q = p;
        if (q < statement.size() && statement.at(q) == QLatin1Char('[')) {
            const int e = statement.indexOf(QLatin1Char(']'), q);
            if (e < 0)
                continue;
            alias = statement.mid(q + 1, e - q - 1);
        } else {
            while (q < statement.size() && IsWordChar(statement.at(q)))
                ++q;
            alias = statement.mid(p, q - p);
        }
        if (alias.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // Back to the preceding "," or SELECT at the alias's own depth.
        int depth = 0;
        // If the walk reaches the start, b ends at -1 and the expression is everything before AS.
        int b = a.pos - 1;
        for (; b >= 0; --b) {
            if (mask.at(b))
                continue;
            const QChar c = statement.at(b);
            if (c == QLatin1Char(')'))
                ++depth;
            else if (c == QLatin1Char('(')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && c == QLatin1Char(','))
                break;
            else if (depth == 0 && b >= 5 && statement.mid(b - 5, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
                     (b - 6 < 0 || !IsWordChar(statement.at(b - 6))))
                break;
        }
        QString expr = statement.mid(b + 1, a.pos - b - 1).trimmed();
        // "SELECT DISTINCT X AS Y" / "SELECT TOP 10 X AS Y".
        static const QRegularExpression lead(QStringLiteral("^(DISTINCT\\s+|TOP\\s+\\d+\\s+)+"),
                                             QRegularExpression::CaseInsensitiveOption);
        expr.remove(lead);
        return expr;
    }
    return QString();
}

namespace {

// One row of the criteria as a condition: the column (or the expression its
// alias stands for) between, from or up to the values given.
bool RowCondition(const ReportFile &report, const CriteriaRow &row, QString &condition, QString &error)
{
    const QString column = row.column.trimmed();
    const QString first = row.first.trimmed();
    const QString last = row.last.trimmed();
    // Only plain names pass, so the column can be written into the SQL text unquoted.
    if (!IsPlainName(column)) {
        error = QStringLiteral("Geçersiz alan adı: ") + column;
        return false;
    }
    QString target = column;
    const QString expr = AliasExpression(report.statement, column);
    // SQL cannot use a select-list alias in WHERE, so the aliased expression itself is tested, in
    // parentheses. An aggregate cannot stand in a WHERE at all, hence the refusal.
    if (!expr.isEmpty()) {
        if (HasAggregate(expr)) {
            error = column + QStringLiteral(" alanı bir toplam (") + expr + QStringLiteral(") olduğu için koşul olarak verilemez.");
            return false;
        }
        target = QLatin1Char('(') + expr + QLatin1Char(')');
    }
    QString op;
    QString values;
    QString v1;
    QString v2;
    if (!first.isEmpty() && !ValueText(report, column, first, v1, error))
        return false;
    if (!last.isEmpty() && !ValueText(report, column, last, v2, error))
        return false;
    // Both values give BETWEEN, only the first gives >=, and only the last gives <=. The caller
    // skips rows with neither. Example: column TARIH marked ":D" with first "1.2.2026" gives
    // "TARIH   >= " followed by SQLDate of that day.
    if (!first.isEmpty() && !last.isEmpty()) {
        op = QStringLiteral(" BETWEEN ");
        values = v1 + QStringLiteral(" AND ") + v2;
    } else if (!first.isEmpty()) {
        op = QStringLiteral(" >= ");
        values = v1;
    } else {
        op = QStringLiteral(" <= ");
        values = v2;
    }
    condition = target + QStringLiteral("  ") + op + values + QStringLiteral("  ");
    return true;
}

// The rows' conditions joined by AND / OR, in parentheses; the dialog's
// text of them into `b.conditionText`.
bool RowsWhere(const ReportFile &report, const Criteria &criteria, BuiltStatement &b, QString &where)
{
    int used = 0;
    for (const CriteriaRow &row : criteria.rows) {
        const QString column = row.column.trimmed();
        const QString first = row.first.trimmed();
        const QString last = row.last.trimmed();
        // Rows without a column or without any value add nothing and do not count.
        if (column.isEmpty() || (first.isEmpty() && last.isEmpty()))
            continue;
        QString condition;
        if (!RowCondition(report, row, condition, b.error))
            return false;
        // The row's own orJoin says how it joins the conditions before it; the first used row's
        // orJoin is never read.
        if (used > 0)
            where += row.orJoin ? QStringLiteral("  OR  ") : QStringLiteral("  AND  ");
        if (b.conditionText.isEmpty())
            b.conditionText = QStringLiteral(" Koşullar : ");
        // conditionText is the readable form shown with the report: "column: first .. last, " for
        // each used row.
        b.conditionText += column + QStringLiteral(": ") + first + QStringLiteral(" .. ") + last + QStringLiteral(", ");
        where += condition;
        ++used;
    }
    if (used > 0)
        where = QLatin1Char('(') + where.trimmed() + QLatin1Char(')');
    return true;
}

// The extra condition: SQL by design; a leading AND is dropped and the text
// kept in parentheses so that an OR stays inside it.
bool AddExtraCondition(const QString &extraText, QString &where, QString &error)
{
    QString extra = extraText.trimmed();
    static const QRegularExpression leadingAnd(QStringLiteral("^AND\\b\\s*"), QRegularExpression::CaseInsensitiveOption);
    // "AND x=1" and "x=1" give the same result; the word must stand alone, so "ANDERSON=1" keeps
    // its text.
    extra.remove(leadingAnd);
    if (extra.isEmpty())
        return true;
    if (extra.contains(QLatin1Char(';'))) {
        error = QStringLiteral("Ek koşulda ';' kullanılamaz.");
        return false;
    }
    // The extra text is expanded with the report macros here, since it is added to an already
    // expanded statement.
    extra = QLatin1Char('(') + ExpandReportMacros(extra) + QLatin1Char(')');
    where = where.isEmpty() ? extra : where + QStringLiteral(" AND ") + extra;
    return true;
}

// Marks the slot of `group` in the line as the group's (the line's old mark
// goes).
void MarkGroupSlot(QString &line, const QString &group)
{
    // Only the first '^' of the line is removed before the search, so the new mark is the line's
    // only one when the line had at most one.
    const int caret = line.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        line.remove(caret, 1);
    int p = 0;
    while ((p = line.indexOf(QLatin1Char('['), p)) >= 0) {
        const int e = line.indexOf(QLatin1Char(']'), p + 1);
        if (e < 0)
            break;
        QString slot = line.mid(p + 1, e - p - 1);
        const int colon = slot.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            slot.remove(colon, 2);
        for (QChar c : {QLatin1Char('~'), QLatin1Char('>'), QLatin1Char('+'), QLatin1Char('^'), QLatin1Char(' '), QLatin1Char('$')})
            slot.remove(c);
        // Names are compared after the same cleanup as ScanTemplateLines, with '$' also removed.
        // Example: "{[A] [^B]}" with group A becomes "{[^A] [B]}". When no slot matches, the line
        // keeps no mark.
        if (slot.compare(group, Qt::CaseInsensitive) == 0) {
            line.insert(p + 1, QLatin1Char('^'));
            break;
        }
        p = e + 1;
    }
}

// The template with the group mark moved to the chosen slot of its last
// line of slots.
QStringList GroupedTemplate(const ReportFile &report, const QString &group)
{
    // The template is the file without its statement line and without its kind line.
    QStringList tpl = report.lines.mid(1);
    if (report.kindLine && !tpl.isEmpty())
        tpl.removeFirst();
    // Only the last body line of the template is changed.
    for (int i = int(tpl.size()) - 1; i >= 0; --i) {
        QString &line = tpl[i];
        if (!line.contains(QLatin1Char('{')) || !line.contains(QLatin1Char('}')))
            continue;
        MarkGroupSlot(line, group);
        break;
    }
    return tpl;
}

// The statement's own ORDER BY (at the top level) replaced by `order`.
bool ApplyOrder(const QString &order, QString &run, QString &error)
{
    // Each item is a name with an optional direction.
    static const QRegularExpression item(
        QStringLiteral("^\\s*([A-Za-z_ÇĞİÖŞÜçğıöşü][A-Za-z0-9_.ÇĞİÖŞÜçğıöşü]*)(\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    // Every comma-separated part must match, so an empty part such as in "A,,B" refuses the whole
    // order. captured(2) keeps the space and the direction.
    for (const QString &part : order.split(QLatin1Char(','))) {
        const auto m = item.match(part);
        if (!m.hasMatch()) {
            error = QStringLiteral("Geçersiz sıralama: ") + order;
            return false;
        }
        items << m.captured(1) + m.captured(2);
    }
    const QList<bool> mask = QuotedMask(run);
    for (const KeywordHit &h : FindKeyword(run, QStringLiteral("ORDER"), mask)) {
        // The first ORDER at the top level is cut along with everything after it; an ORDER inside
        // a sub-query is kept. Example: "SELECT A FROM T ORDER BY B" with "A DESC" gives "SELECT A
        // FROM T ORDER BY A DESC".
        if (h.depth == 0) {
            run = run.left(h.pos).trimmed();
            break;
        }
    }
    run += QStringLiteral(" ORDER BY ") + items.join(QLatin1Char(','));
    return true;
}

}  // namespace

BuiltStatement BuildCriteria(const ReportFile &report, const Criteria &criteria)
{
    BuiltStatement b;
    const QString statement = report.statement;
    // On any failure b.error is set and the function returns before b.statement is assigned at the
    // end.
    if (!CheckReportTables(statement, &b.error))
        return b;
    if (IsCrosstab(statement)) {
        b.error = QStringLiteral("Çapraz tablo (TRANSFORM ... PIVOT) sorguları bu veritabanlarında çalışmaz; "
                                 "raporu GROUP BY ile yazınız.");
        return b;
    }
    QString where;
    if (!RowsWhere(report, criteria, b, where) || !AddExtraCondition(criteria.extra, where, b.error))
        return b;
    // whereText is the condition as applied, before macros of the statement itself are expanded.
    b.whereText = where;

    QString run = ExpandReportMacros(statement);
    if (!where.isEmpty())
        run = InsertAfterWhere(run, where);

    // Grouping: the group mark moves to the chosen slot; the field leads the order.
    QString order = criteria.order.trimmed();
    const QString group = criteria.group.trimmed();
    if (!group.isEmpty()) {
        if (!IsPlainName(group)) {
            b.error = QStringLiteral("Geçersiz alan adı: ") + group;
            return b;
        }
        b.templateLines = GroupedTemplate(report, group);
        // The group leads the order unless some item already names it. Example: group BOLGE with
        // order "TARIH DESC" gives "BOLGE,TARIH DESC"; with order "bolge desc" the order is kept
        // as typed.
        const QStringList parts = order.split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool named = false;
        for (const QString &part : parts)
            named = named || part.trimmed().section(QLatin1Char(' '), 0, 0).compare(group, Qt::CaseInsensitive) == 0;
        if (!named)
            order = order.isEmpty() ? group : group + QLatin1Char(',') + order;
    }
    if (!order.isEmpty() && !ApplyOrder(order, run, b.error))
        return b;
    b.statement = run;
    return b;
}

// ---- Running ---------------------------------------------------------------------

bool OpenReadOnly(TDDSet *ds, const QString &statement, QString *error)
{
    // ds must not be null. The statement is checked again here because callers can pass text that
    // did not come through BuildCriteria.
    TRivuvezDB *db = ds->Connection();
    const QString secret = typedsql::SecretRefusal(statement);
    if (!secret.isEmpty()) {
        if (error)
            *error = secret;
        return false;
    }
    // The statement time-out the read-only scope begins with.
    const int timeout = StatementTimeoutSeconds();
    // The scope lives until the function returns, so the Open below runs inside it.
    ReadOnlyScope only(db);
    if (!only.Active()) {
        if (error)
            *error = only.Error();
        return false;
    }
    // The data set is closed before its command text changes, so the new statement is the one
    // opened.
    ds->Close();
    ds->CommandText = statement;
    ds->CommandTimeout = timeout;
    return ds->Open(error);
}

bool AppendToReportMenu(const QString &caption, const QString &fileName, QString *error)
{
    if (CoreValues.ReportMenuFile.isEmpty()) {
        if (error)
            *error = QStringLiteral("Rapor menüsü dosyası belirlenmemiş.");
        return false;
    }
    // The caption falls back to the file name when blank. The file name itself is written
    // unchanged.
    QString entry = caption.trimmed().isEmpty() ? fileName.trimmed() : caption.trimmed();
    // One line per entry: no line breaks, and "=" only as the separator.
    entry.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    entry.replace(QLatin1Char('='), QLatin1Char('-'));
    QDir().mkpath(QFileInfo(CoreValues.ReportMenuFile).absolutePath());
    QFile f(CoreValues.ReportMenuFile);
    QByteArray old;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = CoreValues.ReportMenuFile + QStringLiteral(" okunamadı.");
            return false;
        }
        old = f.readAll();
        f.close();
    }
    // A missing file starts an empty menu. The old text is decoded from its legacy encoding, and
    // the whole file is rewritten as UTF-8.
    QString text = old.isEmpty() ? QString() : textcodec::DecodeLegacyText(old);
    // A missing final line break is added first, so the new entry starts its own line.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QStringLiteral("\r\n");
    text += entry + QLatin1Char('=') + fileName.trimmed() + QStringLiteral("\r\n");
    QSaveFile out(CoreValues.ReportMenuFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        if (error)
            *error = CoreValues.ReportMenuFile + QStringLiteral(" yazılamadı.");
        return false;
    }
    return true;
}

// ---- The SQL designer ------------------------------------------------------------

QString DesignerGuard(const QString &statement, int userLevel)
{
    // Only the first line is checked; the designer runs only that line (SaveNamedDesign keeps only
    // it as well).
    const QString first = statement.section(QLatin1Char('\n'), 0, 0);
    const QStringList names = StatementTables(first);
    for (const QString &n : names) {
        if (ForbiddenTables().contains(n))
            return QStringLiteral("Bu tablolarla bu islemler yapilamaz");
    }
    // Whatever the quoting, and through no function that runs a text.
    const QString secret = typedsql::SecretRefusal(first);
    if (!secret.isEmpty())
        return secret;
    const QString single = typedsql::SingleStatementRefusal(first, SqlDriver::ForServer(CoreValues.SqlServerMode).Engine());
    if (!single.isEmpty())
        return single;
    if (IsCrosstab(first))
        return QStringLiteral("Çapraz tablo (TRANSFORM ... PIVOT) sorguları bu veritabanlarında çalışmaz; "
                              "raporu GROUP BY ile yazınız.");
    // Reading statements pass at any user level once the table and single-statement checks have
    // passed.
    if (IsSelectStatement(first))
        return QString();
    // The audit rows are never changed by hand.
    if (names.contains(QLatin1String("FOLYOISL")) || names.contains(QLatin1String("LOG")))
        return QStringLiteral("Bu tablolarla bu islemler yapilamaz");
    // Any other statement needs a user level above 6. Example: level 7 with "UPDATE X SET A=1"
    // gives an empty answer, which means allowed.
    if (userLevel <= 6)
        return QStringLiteral("Yetki Seviyeni Yetersiz !");
    return QString();
}

namespace {

// Why a field of the select list between `from` and `to` cannot stand for
// the column of `table` it is named after (empty when every one can): a
// field that is named like a column of the table must be that column itself,
// and an expression must be named with AS (the engines name an unnamed one
// each their own way, the server sometimes after the column inside it).
// Written back, such a field would reach another column or, as the key,
// another row.
QString SelectListRefusal(const QString &s, const QList<bool> &mask, int from, int to, const schema::Table &table)
{
    QStringList items;
    int depth = 0, start = from;
    // Position `to` is read as a final comma so that the last item is cut too; masked characters
    // are skipped, so commas inside quoted text do not split items.
    for (int i = from; i <= to; ++i) {
        if (i < to && mask.at(i))
            continue;
        const QChar c = i < to ? s.at(i) : QLatin1Char(',');
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            items << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    if (!items.isEmpty()) {
        static const QRegularExpression top(QStringLiteral("^(TOP\\s*(\\(\\s*\\d+\\s*\\)|\\d+)(\\s+PERCENT)?|ALL)\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
        // A leading TOP n, TOP (n), TOP n PERCENT or ALL belongs to the statement and not to the
        // first field. DISTINCT is not removed here because GridEditRefusal has refused it
        // already.
        items.first().remove(top);
    }
    const QString name = QStringLiteral("(\\[[^\\]]+\\]|\"[^\"]+\"|[\\p{L}_][\\p{L}\\p{N}_#@]*)");
    static const QRegularExpression all(QStringLiteral("^(") + name + QStringLiteral("\\s*\\.\\s*)?\\*$"));
    // Capture 2 is the column and capture 3 its optional alias, written with or without AS; a
    // quoted or bracketed name also counts as a name.
    static const QRegularExpression column(QStringLiteral("^(?:") + name + QStringLiteral("\\s*\\.\\s*)?") + name +
                                           QStringLiteral("(?:\\s+(?:AS\\s+)?") + name + QStringLiteral(")?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(QStringLiteral("\\s+AS\\s+") + name + QStringLiteral("$"),
                                          QRegularExpression::CaseInsensitiveOption);
    auto bare = [](QString n) {
        if (n.startsWith(QLatin1Char('[')) || n.startsWith(QLatin1Char('"')))
            n = n.mid(1, n.size() - 2);
        return n.trimmed();
    };
    auto isColumn = [&table](const QString &n) { return schema::FindColumn(table, n) != nullptr; };
    for (const QString &item : std::as_const(items)) {
        if (all.match(item).hasMatch())
            continue;
        if (const QRegularExpressionMatch m = column.match(item); m.hasMatch()) {
            const QString source = bare(m.captured(2));
            const QString alias = bare(m.captured(3));
            // A column passes when it has no alias, the alias equals the column, or the alias is
            // no column of the table. "PRICE AS COST", where COST is a column, is refused.
            if (alias.isEmpty() || alias.compare(source, Qt::CaseInsensitive) == 0 || !isColumn(alias))
                continue;
            return QStringLiteral("Listedeki ") + alias + QStringLiteral(" alanı tablonun ") + alias +
                   QStringLiteral(" alanı değil (") + item + QStringLiteral("); liste değiştirilemez.");
        }
        // An expression must end with "AS name", and that name must not be a column of the table.
        // "PRICE*2 AS PRICE" is refused and "PRICE*2 AS P2" passes when P2 is no column.
        const QRegularExpressionMatch m = named.match(item);
        if (!m.hasMatch())
            return QStringLiteral("Listede AS ile adı verilmemiş bir ifade var (") + item +
                   QStringLiteral("); liste değiştirilemez.");
        const QString alias = bare(m.captured(1));
        if (isColumn(alias))
            return QStringLiteral("Listedeki ") + alias + QStringLiteral(" alanı tablonun ") + alias +
                   QStringLiteral(" alanı değil (") + item + QStringLiteral("); liste değiştirilemez.");
    }
    return QString();
}

}  // namespace

QString GridEditRefusal(const QString &statement, const QStringList &fields)
{
    // Only the first line counts, since the designer runs only that line.
    const QString first = statement.section(QLatin1Char('\n'), 0, 0);
    if (FirstWord(first) != QLatin1String("SELECT"))
        return QStringLiteral("Yalnız bir SELECT listesi değiştirilebilir.");
    // One FROM with one table: no join, no list of tables, no sub-query.
    const QList<bool> mask = QuotedMask(first);
    const QList<KeywordHit> froms = FindKeyword(first, QStringLiteral("FROM"), mask);
    if (froms.size() != 1 || !FindKeyword(first, QStringLiteral("JOIN"), mask).isEmpty())
        return QStringLiteral("Birden çok tablodan gelen liste değiştirilemez.");
    // The FROM clause runs from just after FROM up to the first WHERE after it, or else to
    // ClauseEnd. Example: "SELECT A,B FROM STOK S WHERE A>1" gives "STOK S", so the table is STOK.
    const int from = froms.first().pos + 4;
    int end = ClauseEnd(first, mask, from);
    for (const KeywordHit &w : FindKeyword(first, QStringLiteral("WHERE"), mask))
        if (w.pos > from && w.pos < end)
            end = w.pos;
    const QString clause = first.mid(from, end - from).trimmed();
    if (clause.isEmpty() || clause.contains(QLatin1Char(',')) || clause.contains(QLatin1Char('(')))
        return QStringLiteral("Birden çok tablodan gelen liste değiştirilemez.");
    QString table = clause.section(QLatin1Char(' '), 0, 0);
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    // A quoted or dotted name keeps only its last part: "dbo.STOK" and "[dbo].[STOK]" give STOK.
    table = table.section(QLatin1Char('.'), -1).toUpper();
    // The keywords are searched in the whole line outside quotes, sub-queries included.
    for (const char *w : {"GROUP", "DISTINCT", "UNION", "HAVING", "EXCEPT", "INTERSECT"})
        if (!FindKeyword(first, QLatin1String(w), mask).isEmpty())
            return QStringLiteral("Gruplanmış veya birleştirilmiş liste değiştirilemez.");
    if (HasAggregate(first))
        return QStringLiteral("Gruplanmış veya birleştirilmiş liste değiştirilemez.");
    // A made-up UPDATE on the table with level 99 runs the designer's table checks, so the
    // refusals depend on the table and not on the user's level.
    const QString guard = DesignerGuard(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET X=1"), 99);
    if (!guard.isEmpty())
        return guard;
    // The data set writes to this table with the program's rights: the
    // protected data and the audit trail stay out of the grid.
    if (sqlgate::IsProtectedTable(table))
        return sqlgate::ProtectedText(table);
    if (sqlgate::IsWriteProtectedTable(table))
        return sqlgate::AuditText();
    for (const QString &c : sqlgate::ProtectedColumnsOf(table))
        if (fields.contains(c, Qt::CaseInsensitive))
            return sqlgate::ProtectedText(table, c);
    // A key is needed because the data set finds the row to change by it, so every key column must
    // be in the list.
    const schema::Table *t = schema::FindTable(table);
    if (!t || t->primaryKey.isEmpty())
        return table + QStringLiteral(" tablosunun anahtarı yok; liste değiştirilemez.");
    for (const QString &k : t->primaryKey)
        if (!fields.contains(k, Qt::CaseInsensitive))
            return QStringLiteral("Listede ") + table + QStringLiteral(" tablosunun anahtar alanı (") + k +
                   QStringLiteral(") yok; liste değiştirilemez.");
    // The data set writes to the table after the first "FROM " of the text,
    // even one inside a quoted text: it must be this one.
    if (first.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive) != froms.first().pos)
        return QStringLiteral("Listenin tablosu tek anlamlı okunamadı (FROM bir metnin içinde de geçiyor); "
                              "liste değiştirilemez.");
    const QList<KeywordHit> selects = FindKeyword(first, QStringLiteral("SELECT"), mask);
    // Exactly one SELECT, and it must come before the FROM, so the select list is the text between
    // them.
    if (selects.size() != 1 || selects.first().pos >= froms.first().pos)
        return QStringLiteral("Birden çok tablodan gelen liste değiştirilemez.");
    return SelectListRefusal(first, mask, selects.first().pos + 6, froms.first().pos, *t);
}

bool ExecuteChangeStatement(TRivuvezDB *db, const QString &statement, QString *error)
{
    // A missing connection is reported with the connection's own message.
    if (!db) {
        if (error)
            *error = TRivuvezDB::NoConnectionText();
        return false;
    }
    // An early message; the engine holds the rest: one statement, through the
    // gate of change statements (SqlGate.h), which never reaches the audit
    // trail or the protected data however they are named.
    const QString refusal = typedsql::SecretRefusal(statement);
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    const int timeout = StatementTimeoutSeconds();
    QString err;
    // The change runs with the change profile and the statement time-out. A refusal or a failure
    // there comes back in err.
    if (!db->ExecuteWritten(sqlgate::Profile::Change, statement, &err, timeout)) {
        if (error)
            *error = err;
        return false;
    }
    // The audit row follows the change (on the server the change ran on a
    // connection of its own and is committed).
    try {
        // Only the first 100 characters of the statement are logged. A failed log write returns
        // false even though the change itself has run, and the message says so; a caller must not
        // read false as "nothing changed".
        ScopedTransaction t(*db);
        WriteAuditLog(QStringLiteral("SQL"), QString(), QStringLiteral("UPDDEL"), statement.left(100));
        t.Commit();
    } catch (const SqlError &e) {
        if (error)
            *error = QStringLiteral("Değişiklik yapıldı, ancak işlem kaydı (LOG) yazılamadı: ") + e.message();
        return false;
    }
    return true;
}

QStringList TemplateForColumns(const QList<GridColumn> &columns)
{
    QStringList out;
    out << QString() << QStringLiteral("Rivuvez") << QString(78, QLatin1Char(' ')) + QStringLiteral("Tarih       : [BUGUN   ]")
        << QString(78, QLatin1Char(' ')) + QStringLiteral("Saat        :   [BUSAAT]")
        << QString(78, QLatin1Char(' ')) + QStringLiteral("Alındığı T. : [GTARIH  ]") << QString()
        << QString(25, QLatin1Char(' ')) + QStringLiteral("............      LİSTESİ  ") << QString() << QString();
    QString captions = QStringLiteral(" ");
    QString dashes = QStringLiteral(" ");
    QString slotLine = QStringLiteral("{");
    for (const GridColumn &c : columns) {
        // Columns of 7 pixels or less are left out of the template.
        if (c.pixelWidth <= 7)
            continue;
        // About 8 pixels per character, capped at 20 characters from 168 pixels up, and never less
        // than the slot plus its brackets. Example: a Float column TUTAR at 100 pixels gives w 12,
        // a slot "[$TUTAR:N  ]" 12 characters wide, 12 dashes, and its caption padded to 12.
        int w = c.pixelWidth < 168 ? c.pixelWidth / 8 : 20;
        QString slot = c.field;
        switch (c.kind) {
        // The ":N" and ":D" markers are what IsNumeric and IsDate later read, so criteria on these
        // columns get typed values.
        case GridColumn::Integer: slot = QLatin1Char('>') + c.field + QStringLiteral(":N"); break;
        case GridColumn::Float: slot = QLatin1Char('$') + c.field + QStringLiteral(":N"); break;
        case GridColumn::Date: slot = c.field + QStringLiteral(":D"); break;
        case GridColumn::Text: break;
        }
        if (w < slot.size() + 2)
            w = int(slot.size()) + 2;
        // A caption longer than w is kept whole rather than cut.
        captions += QLatin1Char(' ') + c.caption.leftJustified(w, QLatin1Char(' '), false);
        dashes += QLatin1Char(' ') + QString(w, QLatin1Char('-'));
        slotLine += QStringLiteral(" [") + slot.leftJustified(w - 2, QLatin1Char(' '), false) + QLatin1Char(']');
    }
    // The slot line is closed in braces so that ScanTemplateLines reads it as the body line.
    out << captions << dashes << slotLine + QLatin1Char('}');
    return out;
}

QString DesignerReportName(const QString &userCode)
{
    QString n = userCode.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|.]"));
    // Path characters and dots are removed before the cut to 8 characters: "ab.c/12345678" gives
    // "abc12345". An empty result falls back to "Rapor".
    n.remove(bad);
    n = n.left(8).trimmed();
    return n.isEmpty() ? QStringLiteral("Rapor") : n;
}

QString NamedDesignPath(const QString &title)
{
    QString t = title.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|]"));
    t.remove(bad);
    // Leading dots are removed, so a title cannot name "." or "..". The RprX folder is created and
    // the result is empty when the path would leave it.
    while (t.startsWith(QLatin1Char('.')))
        t.remove(0, 1);
    t = t.trimmed();
    if (t.isEmpty())
        return QString();
    const QString base = progfolder::EnsureFolder(QStringLiteral("RprX\\"));
    const QString path = progfolder::ResolvePath(QStringLiteral("RprX\\") + t);
    return progfolder::IsInside(path, base) ? path : QString();
}

bool SaveNamedDesign(const QString &title, const QString &statement, const QStringList &layout, QString *error)
{
    const QString path = NamedDesignPath(title);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Geçersiz rapor adı: ") + title;
        return false;
    }
    IniFile ini(path);
    // The load result is not checked, so a new file starts with no entries. The whole Layout
    // section is replaced, so columns from an earlier, longer layout do not remain.
    ini.load();
    ini.removeSection(QStringLiteral("Layout"));
    for (int i = 0; i < layout.size(); ++i)
        ini.setValue(QStringLiteral("Layout"), QStringLiteral("Column%1").arg(i), layout.at(i));
    // Only the first line of the statement is stored.
    ini.setValue(QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL"), statement.section(QLatin1Char('\n'), 0, 0));
    if (!ini.save()) {
        if (error)
            *error = path + QStringLiteral(" yazılamadı.");
        return false;
    }
    return true;
}

bool LoadNamedDesign(const QString &path, QString &statement, QStringList &layout, QString *error)
{
    const QString base = progfolder::ResolvePath(QStringLiteral("RprX\\"));
    // Only files already under RprX are read; any other path gets the not-found message.
    if (!progfolder::IsInside(path, base) || !QFileInfo(path).isFile()) {
        if (error)
            *error = path + QLatin1Char(' ') + Translate(QStringLiteral("Dosyası Bulunamadı"));
        return false;
    }
    IniFile ini(path);
    if (!ini.load()) {
        if (error)
            *error = path + QStringLiteral(" okunamadı.");
        return false;
    }
    statement = ini.value(QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL"));
    layout.clear();
    // The layout comes back in the order ini.keys gives the keys of the section.
    for (const QString &k : ini.keys(QStringLiteral("Layout")))
        layout << ini.value(QStringLiteral("Layout"), k);
    return true;
}

QDate TypedDate(const QString &text)
{
    // The same formats and century rule as the criteria dates.
    return ParseDate(text);
}

QString TypedNumber(const QString &text)
{
    // The same rules as criteria numbers: an empty result means the text is no number.
    return NumberText(text);
}

}  // namespace rq

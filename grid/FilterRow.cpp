/*
 * Turns what the user types into each filter-row edit into one SQL condition per column and then
 * into the list data set's filter, limit and order properties. It also builds the row-count
 * statement, the record-count caption, and the search box's key and match test. SplitOperator
 * takes off a leading comparison operator. PlainCondition then writes the value in the form its
 * column type needs, and ReadDateEntry and TimeOf read dates and times. Condition wraps lookup
 * columns in a subselect, RowConditions joins the columns with AND, and ApplyQuery merges that
 * with the tab, date-panel and extra filters.
 */
#include "grid/FilterRow.h"

#include "core/base/Amounts.h"
#include "core/base/Clock.h"
#include "grid/ListQuery.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/base/TurkishCase.h"

#include <QDateTime>
#include <QLocale>

namespace filterrow {

namespace {

using schema::ColType;

bool IsWholeNumberKind(ColType t)
{
    return t == ColType::AutoInc || t == ColType::Int || t == ColType::SmallInt || t == ColType::Flag;
}

bool IsDateKind(ColType t)
{
    return t == ColType::Date || t == ColType::DateTime;
}

QString Bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Empty or non-numeric text (after trimming) and values outside the qint64 range give nullopt, so
// the column gets no condition and is reported as unreadable.
std::optional<qint64> WholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Formats are tried from the strictest to the loosest, and the first valid one wins: "9:5" fails
// every format until "H:m" and becomes 09:05. A text containing no colon never matches, which is
// how ReadDateEntry tells "12.05" from a time.
std::optional<QTime> TimeOf(const QString &text)
{
    for (const char *fmt : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "H:m"}) {
        const QTime t = QTime::fromString(text, QLatin1String(fmt));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Example: "3.4.87" read with "d.M.yy" gives year 1987 and stays 1987, while "3.4.05" becomes
// 2005. A format containing "yyyy" and an invalid date are returned unchanged.
QDate FixCentury(QDate d, const char *fmt)
{
    // "yy" years: 00..49 are this century, 50..99 the last one.
    if (QLatin1String(fmt).contains(QLatin1String("yyyy")) || !d.isValid())
        return d;
    const int yy = d.year() % 100;
    return QDate(yy < 50 ? 2000 + yy : 1900 + yy, d.month(), d.day());
}

// The condition on a column's own name (the shown field of a lookup).
QString PlainCondition(const QString &name, ColType type, const Entry &entry, const Options &o, bool *unreadable)
{
    const QString column = Bracketed(name);
    const QString value = entry.value;
    auto fail = [unreadable] {
        if (unreadable)
            *unreadable = true;
        return QString();
    };

    if (IsWholeNumberKind(type) || type == ColType::Float) {
        const QString op = entry.op.isEmpty() ? QStringLiteral(" = ") : entry.op;
        if (type == ColType::Float) {
            // Amounts and quantities take decimals ("12,5" as well as "12.5").
            double d = 0;
            // A failed parse makes the whole column give no condition rather than a comparison
            // with zero.
            if (!amounts::ParseTyped(value, &d))
                return fail();
            return column + QLatin1Char(' ') + op + FloatToSQL(d);
        }
        const auto n = WholeNumber(value);
        if (!n)
            return fail();
        return column + QLatin1Char(' ') + op + QString::number(*n);
    }

    if (type == ColType::Time) {
        // A time of day compares as a time (a text comparison would fail on
        // the server's time columns).
        const QString op = entry.op.isEmpty() ? QStringLiteral(" = ") : entry.op;
        const auto t = TimeOf(value.trimmed());
        if (!t)
            return fail();
        return column + QLatin1Char(' ') + op + SQLTime(*t);
    }

    if (IsDateKind(type)) {
        const QString op = entry.op.isEmpty() ? QStringLiteral(" = ") : entry.op;
        const QString v = value.trimmed();
        const QDateTime at = ReadDateEntry(v, o.today.isValid() ? o.today : zclock::Today());
        if (!at.isValid())
            return fail();
        // Fewer than 6 characters is a time of today or a day of this year, so the full moment is
        // compared as a quoted month-first literal. Example: "10:30" becomes [TARIH] = '<today,
        // month first> 10:30', and "12.05" compares with 00:00 of that day.
        if (v.size() < 6)
            return column + QLatin1Char(' ') + op + QLatin1Char('\'') +
                   at.toString(QStringLiteral("MM.dd.yyyy HH:mm")) + QLatin1Char('\'');
        // Only in the Ado window, and only for the date filter's own field when that field holds a
        // time, is the column reduced to its day by the driver. Otherwise an equality on a day
        // would miss every row with a non-zero time.
        const bool byDay = o.variant == Variant::Ado && o.dateFieldHasTime &&
                           name.compare(o.dateFilterField, Qt::CaseInsensitive) == 0;
        if (byDay)
            return o.driver->DayOfColumn(column) + QLatin1Char(' ') + op + SQLDate(at.date());
        return column + QLatin1Char(' ') + op + SQLDate(at.date());
    }

    if (type == ColType::Blob)
        return QString();

    // Text: LIKE with the value as the start of the text ("%" typed is a
    // wildcard), or the typed operator. Always a quoted value.
    const QString op = entry.op.isEmpty() ? QStringLiteral(" LIKE ") : entry.op;
    // With the setting on, MADI1 ignores the typed operator and searches for the value anywhere in
    // either name column. The column names are written unbracketed here.
    if (o.nameSearchBoth && name.compare(QLatin1String("MADI1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" ((MADI1 LIKE ") + SQLQuote(QLatin1Char('%') + value + QLatin1Char('%')) +
               QStringLiteral(") OR (MADI2 LIKE ") + SQLQuote(QLatin1Char('%') + value + QLatin1Char('%')) +
               QStringLiteral("))");
    // Only the default LIKE gets the trailing "%", so "ab" finds texts starting with ab and "=ab"
    // finds exact matches. A "%" the user types stays in the value as a wildcard.
    if (op == QLatin1String(" LIKE "))
        return column + QLatin1Char(' ') + op + SQLQuote(value + QLatin1Char('%'));
    return column + QLatin1Char(' ') + op + SQLQuote(value);
}

}  // namespace

Entry SplitOperator(const QString &typed)
{
    Entry e;
    e.value = typed;
    // The two-character operators are checked first, so ">=5" keeps ">=" instead of being read as
    // ">" with the value "=5". The operator gets spaces on both sides so that it can be put
    // between the column and the value as it is.
    for (const char *two : {">=", "<=", "<>"}) {
        if (e.value.startsWith(QLatin1String(two))) {
            e.op = QLatin1Char(' ') + QLatin1String(two) + QLatin1Char(' ');
            e.value = e.value.mid(2);
            break;
        }
    }
    for (const char *one : {"<", "=", ">"}) {
        if (e.value.startsWith(QLatin1String(one))) {
            e.op = QLatin1Char(' ') + QLatin1String(one) + QLatin1Char(' ');
            e.value = e.value.mid(1);
            break;
        }
    }
    return e;
}

// The flag is cleared first, so a caller sees true only when this call failed to read the value.
// An empty entry returns empty without setting it.
QString Condition(const Column &column, const QString &typed, const Options &options, bool *unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (typed.isEmpty())
        return QString();
    const Entry entry = SplitOperator(typed);
    if (column.lookup) {
        const QString inner = PlainCondition(column.lookup->resultField, column.lookupType, entry, options, unreadable);
        // When the shown field's condition is empty, the subselect is left out entirely instead of
        // being issued with an empty WHERE.
        if (inner.isEmpty())
            return QString();
        return QStringLiteral("(") + column.lookup->keyFields + QStringLiteral(" IN ") + QStringLiteral("(SELECT ") +
               column.lookup->lookupKeyFields + QStringLiteral(" FROM ") + column.lookup->table +
               QStringLiteral(" WHERE ") + inner + QStringLiteral("))");
    }
    if (!column.dataField)
        return QString();   // a calculated column
    return PlainCondition(column.field, column.type, entry, options, unreadable);
}

// Conditions keep the order of the entries. A column lands in unreadable only when it held text
// and its value could not be read, never for Blob or calculated columns.
QString RowConditions(const QList<QPair<Column, QString>> &entries, const Options &options, QStringList *unreadable)
{
    QStringList parts;
    for (const auto &[column, typed] : entries) {
        bool bad = false;
        const QString c = Condition(column, typed, options, &bad);
        if (!c.isEmpty())
            parts << c;
        else if (bad && unreadable)
            *unreadable << column.field;
    }
    return parts.join(QStringLiteral(" AND "));
}

// ---- The list query -------------------------------------------------------------------------

namespace {

// Skips blank parts, so missing tab or date-panel conditions leave no dangling " AND ".
QString JoinAnd(const QStringList &parts)
{
    QString out;
    for (const QString &p : parts) {
        if (p.trimmed().isEmpty())
            continue;
        out = out.isEmpty() ? p : out + QStringLiteral(" AND ") + p;
    }
    return out;
}

// The last "ORDER BY" of a statement outside quotes (-1 when none).
qsizetype OrderByAt(const QString &sql)
{
    // Apostrophes toggle the quoted state, so a doubled '' inside a string toggles twice and
    // leaves the state unchanged. Because the last match wins, an ORDER BY inside an earlier
    // subquery is passed over. Example: "SELECT ... WHERE A='ORDER BY' ORDER BY B" gives the
    // position of the second one.
    const QString upper = sql.toUpper();
    qsizetype found = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        if (upper.at(i) == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && upper.mid(i, 8) == QLatin1String("ORDER BY"))
            found = i;
    }
    return found;
}

}  // namespace

bool ApplyQuery(TDDSet &list, const QueryInputs &in)
{
    QString where = JoinAnd({in.conditions, in.tabCondition,
                             in.variant == Variant::Dao ? in.datePanelCondition : QString()});
    // This is taken before the extra filter is added, so typed extra SQL alone does not lift the
    // row limit. Only the filter row, the tab and the date panel do.
    const bool filtering = !where.trimmed().isEmpty();
    if (in.variant == Variant::Ado && !in.extraFilter.trimmed().isEmpty())
        where = JoinAnd({where, QStringLiteral("(") + in.extraFilter + QStringLiteral(")")});
    const QString top = filtering ? QString() : in.limit;
    const QString order = in.sortField.isEmpty() ? in.baseOrder : in.sortField;
    const bool distinct = in.variant == Variant::Dao ? false : list.eDistinct;
    // Compared against the current properties before overwriting them, so the caller can skip
    // reopening the list when nothing moved.
    const bool changed = list.eFilterUser != where || list.eTop != top || list.eOrder != order ||
                         list.eDistinct != distinct;
    list.eFilterUser = where;
    list.eTop = top;
    list.eOrder = order;
    list.eDistinct = distinct;
    return changed;
}

QString CountStatement(const TDDSet &list)
{
    ListQuery q = ListQuery::Of(list);
    QString select;
    // A command text set by hand, which differs from what ListQuery would generate, is counted as
    // written, cut at its last ORDER BY outside quotes. Otherwise the generated statement is used
    // with its order cleared, since order does not change a count.
    if (!list.CommandText.trimmed().isEmpty() && list.CommandText != q.Text()) {
        select = list.CommandText;
        const qsizetype at = OrderByAt(select);
        if (at >= 0)
            select = select.left(at);
    } else {
        q.order.clear();
        select = q.Text();
    }
    return QStringLiteral("SELECT COUNT(*) FROM (") + select + QStringLiteral(") AS TBL1 ");
}

// ---- Texts ---------------------------------------------------------------------------------------

QString RecordCountText(qint64 count, const QString &top, bool translated)
{
    bool ok = false;
    const qint64 limit = top.trimmed().toLongLong(&ok);
    // When the count equals a readable limit, the list probably stopped at the limit, so the user
    // is told to filter with % to see everything. The count != 0 check keeps a limit of "0" with
    // an empty list from showing that message.
    if (count != 0 && ok && count == limit)
        return QStringLiteral("İlk ") + top + QStringLiteral(" Kayıt ... Hepsi İçin % İle Filitreleyiniz... ");
    const QString n = QLocale(QLocale::Turkish, QLocale::Turkey).toString(count);
    if (translated)
        return QStringLiteral("Total : ") + n + QStringLiteral(" Records");
    return QStringLiteral("Toplam : ") + n + QStringLiteral(" Kayıt");
}

int SearchLimit(const QString &setting, int unreadable)
{
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    return ok ? n : unreadable;
}

// ---- Search ---------------------------------------------------------------------------------------

SearchKey ReadSearchKey(const QString &typed, bool dateColumn, const QDate &today)
{
    SearchKey k;
    if (!dateColumn) {
        k.text = typed;
        return k;
    }
    // Only 5 characters ("12.05") or 10 characters ("12.05.2008") are read as a date, so partial
    // typing such as "12.0" searches nothing rather than matching a wrong day.
    const QString t = typed.trimmed();
    if (t.size() != 5 && t.size() != 10) {
        k.incomplete = true;
        return k;
    }
    k.date = true;
    if (t.size() == 5) {
        // The 5-character form gets today's year appended before parsing, so "12.05" means 12 May
        // of this year. An impossible day such as "31.02" gives an invalid date, and notDate is
        // set.
        const QDate d = QDate::fromString(t + QLatin1Char('.') + QString::number(today.year()), QStringLiteral("dd.MM.yyyy"));
        k.day = d;
    } else {
        k.day = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    }
    k.notDate = !k.day.isValid();
    return k;
}

bool SearchMatches(const QVariant &value, const SearchKey &key)
{
    if (key.incomplete || key.notDate)
        return false;
    // A date key compares only the day part, and a null cell never matches.
    if (key.date)
        return !value.isNull() && TDDSet::ToDate(value) == key.day;
    // A null cell matches only an empty text key, so clearing the box matches every row.
    if (value.isNull())
        return key.text.isEmpty();
    // As LIKE compares in the database: the two letters I as one.
    return turkish::SqlFold(value.toString()).startsWith(turkish::SqlFold(key.text));
}

// ---- Dates -------------------------------------------------------------------------------------------

QDateTime ReadDateEntry(const QString &text, const QDate &today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (t.size() < 6) {
        // Time is tried first, so "10:30" becomes today at 10:30. Only text that is not a time is
        // tried as a day and month of today's year.
        if (const auto time = TimeOf(t))
            return QDateTime(today, *time);
        for (const char *fmt : {"dd.MM", "d.M", "d.MM", "dd.M"}) {
            const QDate d = QDate::fromString(t + QStringLiteral(".") + QString::number(today.year()),
                                              QLatin1String(fmt) + QStringLiteral(".yyyy"));
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
        return {};
    }
    // Date-and-time formats come before date-only formats, so a typed time is kept rather than
    // ignored.
    for (const char *fmt : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "d.M.yyyy H:mm:ss", "d.M.yyyy H:mm"}) {
        const QDateTime at = QDateTime::fromString(t, QLatin1String(fmt));
        if (at.isValid())
            return at;
    }
    for (const char *fmt : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy", "yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = FixCentury(QDate::fromString(t, QLatin1String(fmt)), fmt);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

}  // namespace filterrow

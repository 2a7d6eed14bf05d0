/*
 * Turns a grid's condition tree into the condition text of a SELECT, and reads what the user typed
 * into a column's filter editor as such a tree. ConditionText picks one form per condition,
 * checking in this order: empty value, lookup column, flag, time, date, range, then a plain
 * comparison. NodeText and FilterListToSQL recurse through nested groups and drop any part that
 * gives no text. On the reading side, ParseFilterEntry splits the typed text on ";" into an OR
 * group of ParseOne results. ParseOne finds an operator prefix, a ".." range or a plain value, and
 * ValueFor reads each value for the column's kind.
 */
#include "grid/GridFilter.h"

#include "core/session/TFSDM.h"

#include <QLocale>

#include <cmath>

namespace gridfilter {

namespace {

using schema::ColType;

bool IsDateKind(ColType t)
{
    return t == ColType::Date || t == ColType::DateTime;
}

// A column with display format "HH:MM" counts as a time even when its type is a date or date-time.
// Both ConditionText and ValueFor test this before the date kinds, so such a column compares and
// reads a time of day.
bool IsTimeColumn(const Condition &c)
{
    return c.type == ColType::Time || c.displayFormat.compare(QLatin1String("HH:MM"), Qt::CaseInsensitive) == 0;
}

// Only a null or an empty string counts as empty; a zero number does not, so "=0" stays a
// comparison and does not become IS NULL.
bool IsEmptyValue(const QVariant &v)
{
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

bool IsTextValue(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

// LIKE and NOT LIKE carry their own spaces; the comparison operators do not, so callers add the
// spacing around them. An unknown value falls back to "=".
QString OpText(Op op)
{
    switch (op) {
    case Op::Equal: return QStringLiteral("=");
    case Op::NotEqual: return QStringLiteral("<>");
    case Op::Less: return QStringLiteral("<");
    case Op::LessEqual: return QStringLiteral("<=");
    case Op::Greater: return QStringLiteral(">");
    case Op::GreaterEqual: return QStringLiteral(">=");
    case Op::Like: return QStringLiteral(" LIKE ");
    case Op::NotLike: return QStringLiteral(" NOT LIKE ");
    case Op::Between: return QStringLiteral("BETWEEN");
    case Op::NotBetween: return QStringLiteral("NOT BETWEEN");
    }
    return QStringLiteral("=");
}

// A value as the text between the quotes: numbers with a decimal point,
// flags as -1 and 0 (the old true), dates as the storage form.
QString ValueText(const QVariant &v)
{
    // Examples: true gives "-1", 12.5 gives "12.5" (15 significant digits), a qint64 42 gives "42"
    // through toString.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

// Every value, numbers included, is written through SQLQuote, so it reaches the statement as a
// quoted literal.
QString Quoted(const QVariant &v)
{
    return SQLQuote(ValueText(v));
}

QDate DateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QString ConditionText(const Condition &c)
{
    const QString &f = c.field;
    // value(0) returns a null QVariant when the list is empty, so a condition with no values is
    // treated as an empty one.
    const QVariant first = c.values.value(0);
    // A range needs both values; a Between with a single value goes through the single-value
    // branches below.
    const bool range = (c.op == Op::Between || c.op == Op::NotBetween) && c.values.size() >= 2;

    // For example, "=" typed alone on NAME gives " (NAME IS NULL)" and "<>" gives " (NAME IS NOT
    // NULL)".
    if ((c.op == Op::Equal || c.op == Op::NotEqual) && !range && IsEmptyValue(first))
        return QStringLiteral(" (") + f + (c.op == Op::Equal ? QStringLiteral(" IS NULL)") : QStringLiteral(" IS NOT NULL)"));

    // The sub-select is closed as well as the condition (the old text left
    // one parenthesis open).
    if (c.lookup) {
        // The typed text is compared with the lookup table's result field, and the key column must
        // be among the keys that match. For example, "Ali" becomes Ali% with LIKE unless the
        // condition is exact.
        const QVariant v = FilterValueForSQL(c, first);
        return QStringLiteral("(") + c.lookup->keyFields + QStringLiteral(" IN ") + QStringLiteral("(SELECT ") +
               c.lookup->lookupKeyFields + QStringLiteral(" FROM ") + c.lookup->table + QStringLiteral(" WHERE ") +
               QStringLiteral(" (") + c.lookup->resultField + QLatin1Char(' ') + FilterOperatorText(c, v) +
               QLatin1Char(' ') + Quoted(v) + QStringLiteral(" ))) ");
    }

    // A flag is true when it is not 0 (old rows may hold -1), false when 0 or empty.
    if (c.type == ColType::Flag && first.metaType().id() == QMetaType::Bool &&
        (c.op == Op::Equal || c.op == Op::NotEqual)) {
        // want is the value flipped by NotEqual. For example, false with "<>" gives want true and
        // the text "<> 0". Null rows count as 0 through ISNULL.
        const bool want = first.toBool() != (c.op == Op::NotEqual);
        return want ? QStringLiteral(" (") + f + QStringLiteral(" <> 0)")
                    : QStringLiteral(" (ISNULL(") + f + QStringLiteral(",0) = 0)");
    }

    if (IsTimeColumn(c)) {
        // A date-time value gives only its time. A missing time or 00:00 gives empty text, and
        // FilterListToSQL then leaves the condition out.
        const QTime t = first.metaType().id() == QMetaType::QDateTime ? first.toDateTime().time() : first.toTime();
        if (!t.isValid() || t == QTime(0, 0))
            return QString();
        // CONVERT style 8 turns the column into its hh:mm:ss text, which is compared with
        // SQLTime's form of the value.
        return QStringLiteral(" (CONVERT(NVARCHAR(10),") + f + QStringLiteral(",8)") + OpText(c.op) + QLatin1Char(' ') +
               SQLTime(t) + QLatin1Char(')');
    }

    if (IsDateKind(c.type)) {
        if (range)
            return QStringLiteral(" (") + f + QLatin1Char(' ') + OpText(c.op) + QLatin1Char(' ') +
                   SQLDate(DateOf(c.values.at(0))) + QStringLiteral(" AND ") + SQLDate(DateOf(c.values.at(1))) +
                   QLatin1Char(')');
        // DateOf drops the time part of a date-time value, so other date comparisons work on the
        // day alone.
        const QDate d = DateOf(first);
        // A day of a date-time column is every moment of that day.
        if (c.type == ColType::DateTime && first.metaType().id() == QMetaType::QDate &&
            (c.op == Op::Equal || c.op == Op::NotEqual)) {
            // For a day D, "=" becomes F >= D AND F < D+1, so every moment of D matches; "<>" is
            // the complement, F < D OR F >= D+1.
            if (c.op == Op::Equal)
                return QStringLiteral(" (") + f + QStringLiteral(">= ") + SQLDate(d) + QStringLiteral(" AND ") + f +
                       QStringLiteral("< ") + SQLDate(d.addDays(1)) + QLatin1Char(')');
            return QStringLiteral(" (") + f + QStringLiteral("< ") + SQLDate(d) + QStringLiteral(" OR ") + f +
                   QStringLiteral(">= ") + SQLDate(d.addDays(1)) + QLatin1Char(')');
        }
        return QStringLiteral(" (") + f + OpText(c.op) + QLatin1Char(' ') + SQLDate(d) + QLatin1Char(')');
    }

    // A range of another kind passes each bound through FilterValueForSQL. Ranges read from the
    // strip are exact, so no wildcard is added to them.
    if (range)
        return QStringLiteral(" (") + f + QLatin1Char(' ') + OpText(c.op) + QLatin1Char(' ') +
               Quoted(FilterValueForSQL(c, c.values.at(0))) + QStringLiteral(" AND ") +
               Quoted(FilterValueForSQL(c, c.values.at(1))) + QLatin1Char(')');
    // A non-exact text gets a trailing wildcard here. FilterOperatorText then turns "=" into LIKE,
    // which makes it a prefix match.
    const QVariant v = FilterValueForSQL(c, first);
    return QStringLiteral(" (") + f + QLatin1Char(' ') + FilterOperatorText(c, v) + QLatin1Char(' ') + Quoted(v) +
           QLatin1Char(')');
}

// A nested group gives no text when none of its items do. This keeps a bare "()" or "NOT ()" out
// of the statement.
QString NodeText(const Node &n)
{
    if (n.condition)
        return ConditionText(*n.condition);
    const QString inner = FilterListToSQL(n.group);
    if (inner.trimmed().isEmpty())
        return QString();
    const bool negated = n.group.op == BoolOp::NotAnd || n.group.op == BoolOp::NotOr;
    return (negated ? QStringLiteral(" NOT (") : QStringLiteral(" (")) + inner + QLatin1Char(')');
}

// ---- Reading typed values -------------------------------------------------------------

std::optional<bool> FlagWord(const QString &text)
{
    // Only these whole words count as flag values, with surrounding blanks and letter case
    // ignored. Any other text gives nullopt, and ValueFor then tries reading a number.
    const QString t = text.trimmed().toLower();
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("evet"), QStringLiteral("e"),
                                    QStringLiteral("doğru"), QStringLiteral("dogru")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("hayır"), QStringLiteral("hayir"),
                                   QStringLiteral("h"), QStringLiteral("yanlış"), QStringLiteral("yanlis")};
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    return std::nullopt;
}

std::optional<double> NumberOf(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The C form is tried first and the Turkish form second, with group separators refused in
    // both. For example, "1,234" fails in C and reads as 1.234 in Turkish, while "12.5" reads as
    // 12.5 in C.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale tr(QLocale::Turkish, QLocale::Turkey);
    tr.setNumberOptions(QLocale::RejectGroupSeparator);
    double d = c.toDouble(t, &ok);
    if (!ok)
        d = tr.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QDate> DateFrom(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid date wins.
    for (const char *fmt : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy", "yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy"}) {
        QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) {
            // A two-digit year is read as 19yy, so years below 1950 are moved forward a century.
            // For example, "1.2.30" becomes 2030, while "1.2.75" stays 1975.
            if (QLatin1String(fmt).endsWith(QLatin1String(".yy")) && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}

std::optional<QTime> TimeFrom(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *fmt : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime v = QTime::fromString(t, QLatin1String(fmt));
        if (v.isValid())
            return v;
    }
    return std::nullopt;
}

// One typed value for the column's kind; nullopt when it cannot be read.
std::optional<QVariant> ValueFor(const ColumnInfo &col, const QString &text)
{
    // The probe condition exists only so that IsTimeColumn can be reused on the column's type and
    // format.
    Condition probe;
    probe.type = col.type;
    probe.displayFormat = col.displayFormat;
    // A lookup column keeps the raw text, since it is compared with the lookup's result field.
    if (col.lookup)
        return QVariant(text);
    if (IsTimeColumn(probe)) {
        if (auto t = TimeFrom(text))
            return QVariant(*t);
        return std::nullopt;
    }
    if (IsDateKind(col.type)) {
        if (auto d = DateFrom(text))
            return QVariant(*d);
        return std::nullopt;
    }
    if (schema::IsNumeric(col.type)) {
        // Flag words are tried before numbers, so "evet" typed on a number column gives true,
        // which ValueText writes as -1.
        if (auto b = FlagWord(text))
            return QVariant(*b);
        if (auto n = NumberOf(text)) {
            if (col.type == ColType::Float)
                return QVariant(*n);
            // Only Float keeps a fraction. On the other number kinds "12,5" gives nullopt, and the
            // entry is then marked invalid.
            if (*n != std::floor(*n))
                return std::nullopt;
            if (col.type == ColType::Flag)
                return QVariant(*n != 0);
            return QVariant(qint64(*n));
        }
        return std::nullopt;
    }
    return QVariant(text);
}

std::optional<Node> ParseOne(const QString &typed, const ColumnInfo &col, bool *invalid)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    Condition c;
    c.field = col.field;
    c.type = col.type;
    c.displayFormat = col.displayFormat;
    c.lookup = col.lookup;

    // Two-character operators are listed first, so ">=5" is not read as ">" followed by "=5".
    static const std::pair<const char *, Op> ops[] = {{">=", Op::GreaterEqual}, {"<=", Op::LessEqual},
                                                      {"<>", Op::NotEqual},     {"<", Op::Less},
                                                      {">", Op::Greater},       {"=", Op::Equal}};
    bool explicitOp = false;
    for (const auto &[prefix, op] : ops) {
        if (text.startsWith(QLatin1String(prefix))) {
            c.op = op;
            text = text.mid(int(qstrlen(prefix))).trimmed();
            explicitOp = true;
            break;
        }
    }
    if (explicitOp) {
        c.exact = true;
        // "=" or "<>" alone means empty or not empty. Any other bare operator gives no condition,
        // and invalid is not set.
        if (text.isEmpty()) {
            if (c.op != Op::Equal && c.op != Op::NotEqual)
                return std::nullopt;
            c.values = {QVariant()};
            return Node::Of(c);
        }
        const auto v = ValueFor(col, text);
        if (!v) {
            if (invalid)
                *invalid = true;
            return std::nullopt;
        }
        c.values = {*v};
        return Node::Of(c);
    }
    // The dots must not come first, so "..5" is not read as a range. A lookup column never forms a
    // range.
    const qsizetype dots = text.indexOf(QLatin1String(".."));
    if (dots > 0 && !col.lookup) {
        const auto a = ValueFor(col, text.left(dots));
        const auto b = ValueFor(col, text.mid(dots + 2));
        if (!a || !b) {
            if (invalid)
                *invalid = true;
            return std::nullopt;
        }
        c.op = Op::Between;
        c.exact = true;
        c.values = {*a, *b};
        return Node::Of(c);
    }
    const auto v = ValueFor(col, text);
    if (!v) {
        if (invalid)
            *invalid = true;
        return std::nullopt;
    }
    c.values = {*v};
    // Plain text on a lookup, Text or Memo column becomes a non-exact LIKE, which gains the
    // trailing wildcard. Other kinds compare with "=". Typing "=ab%" is exact, so it compares
    // "ab%" literally with "=".
    c.op = (col.lookup || col.type == ColType::Text || col.type == ColType::Memo) ? Op::Like : Op::Equal;
    return Node::Of(c);
}

}  // namespace

// A condition node has its condition set and an empty group.
Node Node::Of(const Condition &c)
{
    Node n;
    n.condition = c;
    return n;
}

// A group node leaves condition empty, and NodeText reads that as a nested group.
Node Node::Of(const Group &g)
{
    Node n;
    n.group = g;
    return n;
}

QString FilterBoolWord(BoolOp op)
{
    return (op == BoolOp::And || op == BoolOp::NotAnd) ? QStringLiteral("AND") : QStringLiteral("OR");
}

// Examples: "ab" becomes "ab%", while "ab%", an empty text, an exact condition and any non-text
// value are returned unchanged.
QVariant FilterValueForSQL(const Condition &c, const QVariant &value)
{
    if (c.exact || !IsTextValue(value))
        return value;
    const QString t = value.toString();
    if (t.isEmpty() || t.endsWith(kWildcard))
        return value;
    return QVariant(t + kWildcard);
}

// LIKE and NOT LIKE without a wildcard fall back to "=" and "<>". A non-exact wildcard value turns
// "<>" into NOT LIKE and any other operator into LIKE.
QString FilterOperatorText(const Condition &c, const QVariant &firstValue)
{
    const bool wild = IsTextValue(firstValue) && firstValue.toString().endsWith(kWildcard);
    if (c.op == Op::Like || c.op == Op::NotLike)
        return wild ? OpText(c.op) : (c.op == Op::Like ? QStringLiteral("=") : QStringLiteral("<>"));
    if (wild && !c.exact)
        return c.op == Op::NotEqual ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ");
    return OpText(c.op);
}

// Empty parts are skipped before joining, so no AND or OR is left without a condition on one side.
QString FilterListToSQL(const Group &group)
{
    QStringList parts;
    for (const Node &n : group.items) {
        const QString t = NodeText(n);
        if (!t.trimmed().isEmpty())
            parts << t;
    }
    return parts.join(QLatin1Char(' ') + FilterBoolWord(group.op) + QLatin1Char(' '));
}

// The root's negation is applied here because FilterListToSQL never wraps its own list; nested
// groups get theirs in NodeText.
QString GridFilterToSQL(const Group &root)
{
    const QString text = FilterListToSQL(root);
    if (text.trimmed().isEmpty())
        return QString();
    if (root.op == BoolOp::NotAnd || root.op == BoolOp::NotOr)
        return QStringLiteral("NOT") + QStringLiteral(" (") + text + QLatin1Char(')');
    return text;
}

std::optional<Node> ParseFilterEntry(const QString &text, const ColumnInfo &column, bool *invalid)
{
    if (invalid)
        *invalid = false;
    // Empty pieces are skipped, so "a;;b" gives two pieces. With several pieces, readable ones are
    // kept even when another piece sets invalid, and a group left with one item collapses to that
    // item.
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (pieces.size() <= 1)
        return ParseOne(text, column, invalid);
    Group any;
    any.op = BoolOp::Or;
    for (const QString &p : pieces) {
        bool bad = false;
        if (auto n = ParseOne(p, column, &bad))
            any.items.push_back(*n);
        if (bad && invalid)
            *invalid = true;
    }
    if (any.items.empty())
        return std::nullopt;
    if (any.items.size() == 1)
        return any.items.front();
    return Node::Of(any);
}

// Group's default op is And, so the columns' entries are ANDed. Each column adds at most one node
// and at most one name to invalidFields.
Group StripFilter(const std::vector<std::pair<ColumnInfo, QString>> &entries, QStringList *invalidFields)
{
    Group root;
    for (const auto &[column, text] : entries) {
        bool bad = false;
        if (auto n = ParseFilterEntry(text, column, &bad))
            root.items.push_back(*n);
        if (bad && invalidFields)
            *invalidFields << column.field;
    }
    return root;
}

}  // namespace gridfilter

/*
 * Turns the query wizard's model (tables with aliases, joins, and column rows carrying a function,
 * a condition, a group flag and a sort) into one SELECT statement. AddTable, AddColumn and AddJoin
 * change a Query only with tables and columns the schema catalogue offers, secret tables excluded,
 * and they store the catalogue's spelling of names and aliases. BuildSelect validates the query
 * and gathers the column clauses, parsing each typed condition into SQL literals through
 * ConditionSql. It then lays out FROM with FromClause, turns leftover inner joins into WHERE
 * conditions and assembles the text. Names that are not plain identifiers, or that are reserved
 * words, are written in brackets.
 */
#include "reports/QueryBuilder.h"
#include "core/sql/TypedSql.h"

#include "reports/ReportQuery.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/TFSDM.h"

#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace qb {

namespace {

// Words the engines read as keywords: such a name is written in brackets
// (the dialect layer makes a bracketed name a quoted one on the server).
const QSet<QString> &ReservedWords()
{
    // Membership is tested on the upper-cased name, so "date" and "Date" are bracketed as well.
    static const QSet<QString> words = {
        QStringLiteral("ALL"),        QStringLiteral("AND"),       QStringLiteral("ANY"),
        QStringLiteral("AS"),         QStringLiteral("ASC"),       QStringLiteral("BETWEEN"),
        QStringLiteral("BY"),         QStringLiteral("CASE"),      QStringLiteral("CAST"),
        QStringLiteral("CHECK"),      QStringLiteral("COLUMN"),    QStringLiteral("CONSTRAINT"),
        QStringLiteral("CREATE"),     QStringLiteral("CROSS"),     QStringLiteral("CURRENT"),
        QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_USER"),
        QStringLiteral("DATE"),       QStringLiteral("DEFAULT"),   QStringLiteral("DELETE"),
        QStringLiteral("DESC"),       QStringLiteral("DISTINCT"),  QStringLiteral("DO"),
        QStringLiteral("ELSE"),       QStringLiteral("END"),       QStringLiteral("EXCEPT"),
        QStringLiteral("EXISTS"),     QStringLiteral("FALSE"),     QStringLiteral("FOR"),
        QStringLiteral("FOREIGN"),    QStringLiteral("FROM"),      QStringLiteral("FULL"),
        QStringLiteral("GROUP"),      QStringLiteral("HAVING"),    QStringLiteral("IN"),
        QStringLiteral("INDEX"),      QStringLiteral("INNER"),     QStringLiteral("INSERT"),
        QStringLiteral("INTERSECT"),  QStringLiteral("INTO"),      QStringLiteral("IS"),
        QStringLiteral("JOIN"),       QStringLiteral("KEY"),       QStringLiteral("LEFT"),
        QStringLiteral("LEVEL"),      QStringLiteral("LIKE"),      QStringLiteral("LIMIT"),
        QStringLiteral("NATURAL"),    QStringLiteral("NOT"),       QStringLiteral("NULL"),
        QStringLiteral("OFFSET"),     QStringLiteral("ON"),        QStringLiteral("OR"),
        QStringLiteral("ORDER"),      QStringLiteral("OUTER"),     QStringLiteral("PRIMARY"),
        QStringLiteral("REFERENCES"), QStringLiteral("RIGHT"),     QStringLiteral("SELECT"),
        QStringLiteral("SESSION_USER"), QStringLiteral("SET"),     QStringLiteral("SOME"),
        QStringLiteral("TABLE"),      QStringLiteral("THEN"),      QStringLiteral("TIME"),
        QStringLiteral("TO"),         QStringLiteral("TOP"),       QStringLiteral("TRUE"),
        QStringLiteral("UNION"),      QStringLiteral("UNIQUE"),    QStringLiteral("UPDATE"),
        QStringLiteral("USER"),       QStringLiteral("USING"),     QStringLiteral("VALUE"),
        QStringLiteral("VALUES"),     QStringLiteral("WHEN"),      QStringLiteral("WHERE"),
        QStringLiteral("WITH")};
    return words;
}

QString Name(const QString &name)
{
    // For example "Tutar" stays as it is, while "My Field", "1x" and "order" become "[My Field]",
    // "[1x]" and "[order]".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch() || ReservedWords().contains(name.toUpper()))
        return QLatin1Char('[') + name + QLatin1Char(']');
    return name;
}

// The tables the designer never reads (its guard refuses them too).
bool Hidden(const QString &table)
{
    // SecretTables is matched against the trimmed, upper-cased table name.
    return typedsql::SecretTables().contains(table.trimmed().toUpper());
}

// Null both for a hidden table and for a name the catalogue does not know; every table lookup in
// the wizard passes through here.
const schema::Table *Offered(const QString &table)
{
    if (Hidden(table))
        return nullptr;
    return schema::FindTable(table);
}

// The match ignores case and the first match wins. The pointer points into q.tables, so it holds
// only while that list is unchanged.
const TableRef *FindAlias(const Query &q, const QString &alias)
{
    for (const TableRef &t : q.tables)
        if (t.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Null when the alias is not in the query, its table is hidden, or the field is not a column of
// that table.
const schema::Column *ColumnOf(const Query &q, const QString &alias, const QString &field)
{
    const TableRef *t = FindAlias(q, alias);
    const schema::Table *table = t ? Offered(t->table) : nullptr;
    return table ? schema::FindColumn(*table, field) : nullptr;
}

QString Expression(const QString &alias, const QString &field)
{
    return Name(alias) + QLatin1Char('.') + Name(field);
}

// One value of a condition: a quoted text ('..' with '' inside) or, for the
// first value of BETWEEN, the text up to " AND ", else the rest. The text
// left after it goes back into `rest`.
bool TakeValue(QString &rest, bool untilAnd, QString &value)
{
    rest = rest.trimmed();
    if (rest.startsWith(QLatin1Char('\''))) {
        QString v;
        int i = 1;
        // A doubled quote adds one quote to the value: "'O''Neil' x" gives the value O'Neil and
        // leaves " x" in rest.
        for (; i < rest.size(); ++i) {
            if (rest.at(i) == QLatin1Char('\'')) {
                if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\'')) {
                    v += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            v += rest.at(i);
        }
        if (i >= rest.size())
            return false;   // no closing quote
        value = v;
        rest = rest.mid(i + 1);
        return true;
    }
    if (untilAnd) {
        // For "01.01.2026 AND 31.01.2026" the value is "01.01.2026", and rest keeps " AND
        // 31.01.2026" so the caller's andRe can consume the keyword.
        static const QRegularExpression andWord(QStringLiteral("\\s+AND\\s+"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = andWord.match(rest);
        if (!m.hasMatch())
            return false;
        value = rest.left(m.capturedStart()).trimmed();
        rest = rest.mid(m.capturedStart());
        return !value.isEmpty();
    }
    // An unquoted value must not be empty, while a quoted '' is accepted and gives an empty value.
    value = rest.trimmed();
    rest.clear();
    return !value.isEmpty();
}

enum class Kind { Number, Date, Time, Text, None };

// COUNT, SUM and AVG give numbers whatever the column, so a condition on COUNT over a text field
// takes a number. MIN and MAX keep the column's own kind.
Kind KindOf(const schema::Column &c, const QString &function)
{
    if (function == QLatin1String("COUNT") || function == QLatin1String("SUM") || function == QLatin1String("AVG"))
        return Kind::Number;
    switch (c.type) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::SmallInt:
    case schema::ColType::Flag:
    case schema::ColType::Float: return Kind::Number;
    case schema::ColType::Date:
    case schema::ColType::DateTime: return Kind::Date;
    case schema::ColType::Time: return Kind::Time;
    case schema::ColType::Blob: return Kind::None;
    default: return Kind::Text;
    }
}

// On success `out` holds the SQL literal for `value`; on failure the message goes to `error` when
// it is given.
bool Literal(Kind kind, const QString &field, const QString &value, bool like, QString &out, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    switch (kind) {
    case Kind::Number:
        out = rq::TypedNumber(value);
        // An empty result from TypedNumber is taken as "not a number".
        if (out.isEmpty())
            return fail(field + QStringLiteral(" için girilen değer sayı değil: ") + value);
        return true;
    case Kind::Date: {
        // BUGUN, in any letter case, stands for the program date.
        if (value.trimmed().compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0) {
            out = SQLProgramDate();
            return true;
        }
        const QDate d = rq::TypedDate(value);
        if (!d.isValid())
            return fail(field + QStringLiteral(" için girilen değer geçerli bir tarih değil: ") + value);
        out = SQLDate(d);
        return true;
    }
    case Kind::Time: {
        // The format with seconds is tried first, then the one without, so both "9:05:30" and
        // "9:05" are read.
        QTime t = QTime::fromString(value.trimmed(), QStringLiteral("H:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(value.trimmed(), QStringLiteral("H:mm"));
        if (!t.isValid())
            return fail(field + QStringLiteral(" için girilen değer geçerli bir saat değil: ") + value);
        out = SQLTime(t);
        return true;
    }
    case Kind::Text: {
        QString v = value;
        // In a LIKE pattern '*' becomes '%': "A*" gives 'A%'.
        if (like)
            v.replace(QLatin1Char('*'), QLatin1Char('%'));
        out = SQLQuote(v);
        return true;
    }
    // A Blob column has kind None and falls through to the refusal after the switch.
    case Kind::None: break;
    }
    return fail(field + QStringLiteral(" alanına koşul verilemez."));
}

}  // namespace

// Every catalogue table except the hidden ones, sorted without regard to case.
QStringList OfferedTables()
{
    QStringList out;
    for (const schema::Table &t : schema::Tables()) {
        const QString name = QString::fromLatin1(t.name);
        if (!Hidden(name))
            out << name;
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Empty for a hidden or unknown table.
QStringList FieldsOf(const QString &table)
{
    QStringList out;
    if (const schema::Table *t = Offered(table))
        for (const schema::Column &c : t->columns)
            out << QString::fromLatin1(c.name);
    return out;
}

// The leading empty string means "no function"; QueryError accepts only the entries of this list.
QStringList Functions()
{
    return {QString(), QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("MIN"), QStringLiteral("MAX"),
            QStringLiteral("AVG")};
}

// Returns an empty string when the table is refused. The alias starts as the catalogue's name and
// is numbered until it is free, ignoring case: adding "Stok" three times gives "Stok", "Stok_2"
// and "Stok_3".
QString AddTable(Query &q, const QString &table)
{
    const schema::Table *t = Offered(table.trimmed());
    if (!t)
        return QString();
    const QString name = QString::fromLatin1(t->name);
    QString alias = name;
    for (int n = 2; FindAlias(q, alias); ++n)
        alias = name + QLatin1Char('_') + QString::number(n);
    q.tables.append({name, alias});
    return alias;
}

// Joins and columns that refer to the alias are dropped with the table, so no row is left pointing
// at a missing alias.
void RemoveTable(Query &q, const QString &alias)
{
    auto same = [&alias](const QString &a) { return a.compare(alias, Qt::CaseInsensitive) == 0; };
    q.tables.removeIf([&](const TableRef &t) { return same(t.alias); });
    q.joins.removeIf([&](const Join &j) { return same(j.leftAlias) || same(j.rightAlias); });
    q.columns.removeIf([&](const ColumnRow &c) { return same(c.alias); });
}

bool AddColumn(Query &q, const QString &alias, const QString &field)
{
    const schema::Column *c = ColumnOf(q, alias, field);
    if (!c)
        return false;
    ColumnRow row;
    // FindAlias cannot be null here, because ColumnOf has already found the alias; the canonical
    // alias and field spellings are stored.
    row.alias = FindAlias(q, alias)->alias;
    row.field = QString::fromLatin1(c->name);
    q.columns.append(row);
    return true;
}

// Both fields must exist in tables of the query, and the two sides must be different aliases. A
// self-join therefore needs the table added a second time.
bool AddJoin(Query &q, const Join &join, QString *error)
{
    auto fail = [error](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    const schema::Column *l = ColumnOf(q, join.leftAlias, join.leftField);
    const schema::Column *r = ColumnOf(q, join.rightAlias, join.rightField);
    if (!l || !r)
        return fail(QStringLiteral("Bağlantının alanları eklenen tablolarda bulunamadı."));
    if (join.leftAlias.compare(join.rightAlias, Qt::CaseInsensitive) == 0)
        return fail(QStringLiteral("Bir tablo kendisine bağlanamaz; tabloyu ikinci kez ekleyiniz."));
    Join j = join;
    j.leftAlias = FindAlias(q, join.leftAlias)->alias;
    j.rightAlias = FindAlias(q, join.rightAlias)->alias;
    j.leftField = QString::fromLatin1(l->name);
    j.rightField = QString::fromLatin1(r->name);
    q.joins.append(j);
    return true;
}

// `expression` is the SQL that the condition tests (the column, or the aggregate over it). The
// forms are tried in order: IS NULL, IS NOT NULL, [NOT] LIKE, BETWEEN, and last a comparison whose
// operator defaults to "=".
bool ConditionSql(const QString &table, const QString &field, const QString &function, const QString &where,
                  const QString &expression, QString &out, QString *error)
{
    const schema::Table *t = Offered(table);
    const schema::Column *c = t ? schema::FindColumn(*t, field) : nullptr;
    if (!c) {
        if (error)
            *error = table + QLatin1Char('.') + field + QStringLiteral(" alanı bulunamadı.");
        return false;
    }
    const Kind kind = KindOf(*c, function);
    QString rest = where.trimmed();
    const QString upper = rest.toUpper();
    auto fail = [&]() {
        if (error)
            *error = field + QStringLiteral(" alanının koşulu okunamadı: ") + where +
                     QStringLiteral(" (örnek: > 100, BETWEEN 01.01.2026 AND 31.01.2026, LIKE 'A*', IS NULL)");
        return false;
    };
    static const QRegularExpression isNull(QStringLiteral("^IS\\s+NULL$"));
    static const QRegularExpression isNotNull(QStringLiteral("^IS\\s+NOT\\s+NULL$"));
    if (isNull.match(upper).hasMatch()) {
        out = expression + QStringLiteral(" IS NULL");
        return true;
    }
    if (isNotNull.match(upper).hasMatch()) {
        out = expression + QStringLiteral(" IS NOT NULL");
        return true;
    }
    static const QRegularExpression likeRe(QStringLiteral("^(NOT\\s+)?LIKE\\s+"));
    if (const QRegularExpressionMatch m = likeRe.match(upper); m.hasMatch()) {
        if (kind != Kind::Text) {
            if (error)
                *error = QStringLiteral("LIKE yalnız metin alanlarında kullanılır: ") + field;
            return false;
        }
        rest = rest.mid(m.capturedLength());
        QString value, lit;
        // Nothing may follow the pattern; "LIKE 'A*' x" is refused.
        if (!TakeValue(rest, false, value) || !rest.trimmed().isEmpty())
            return fail();
        if (!Literal(kind, field, value, true, lit, error))
            return false;
        out = expression + (m.captured(1).isEmpty() ? QStringLiteral(" LIKE ") : QStringLiteral(" NOT LIKE ")) + lit;
        return true;
    }
    static const QRegularExpression betweenRe(QStringLiteral("^BETWEEN\\s+"));
    if (const QRegularExpressionMatch m = betweenRe.match(upper); m.hasMatch()) {
        rest = rest.mid(m.capturedLength());
        QString first, last, a, b;
        // The first bound runs up to the word AND, or is a quoted text; then AND and a second
        // bound must follow, with nothing after it.
        if (!TakeValue(rest, true, first))
            return fail();
        static const QRegularExpression andRe(QStringLiteral("^\\s*AND\\s+"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch am = andRe.match(rest);
        if (!am.hasMatch())
            return fail();
        rest = rest.mid(am.capturedLength());
        if (!TakeValue(rest, false, last) || !rest.trimmed().isEmpty())
            return fail();
        if (!Literal(kind, field, first, false, a, error) || !Literal(kind, field, last, false, b, error))
            return false;
        out = expression + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b;
        return true;
    }
    QString op = QStringLiteral("=");
    // Two-character operators are tried before one-character ones, so ">=5" is read as ">=" and
    // not as ">" followed by "=5". "!=" is written as "<>", and a bare "100" becomes "= 100".
    for (const char *o : {"<>", "!=", ">=", "<=", "=", ">", "<"}) {
        if (rest.startsWith(QLatin1String(o))) {
            op = QLatin1String(o) == QLatin1String("!=") ? QStringLiteral("<>") : QString::fromLatin1(o);
            rest = rest.mid(int(qstrlen(o)));
            break;
        }
    }
    QString value, lit;
    if (!TakeValue(rest, false, value) || !rest.trimmed().isEmpty())
        return fail();
    if (!Literal(kind, field, value, false, lit, error))
        return false;
    out = expression + QLatin1Char(' ') + op + QLatin1Char(' ') + lit;
    return true;
}

namespace {

// The query's tables and columns as the wizard offers them; the error of the
// first that is not, else empty. `grouping`: a column is summed or grouped.
QString QueryError(const Query &q, bool &grouping)
{
    // Checks run in order: there is at least one table, every table is offered, and every column
    // resolves and uses a listed function. The first failure is returned.
    if (q.tables.isEmpty())
        return QStringLiteral("Önce bir tablo ekleyiniz.");
    for (const TableRef &t : q.tables) {
        if (!Offered(t.table))
            return t.table + QStringLiteral(" tablosu sorgu sihirbazında kullanılamaz.");
    }
    grouping = false;
    for (const ColumnRow &c : q.columns) {
        if (!ColumnOf(q, c.alias, c.field))
            return c.alias + QLatin1Char('.') + c.field + QStringLiteral(" alanı bulunamadı.");
        if (!Functions().contains(c.function))
            return c.function + QStringLiteral(" bir toplama işlevi değil.");
        // Grouping is on as soon as any column has a function or its group flag set.
        grouping = grouping || !c.function.isEmpty() || c.group;
    }
    return QString();
}

// The clauses of the statement but FROM, gathered from the columns.
struct Clauses {
    QStringList items, where, having, groupBy, orderBy;
};

// The name a listed column has in the result: its field (with the function
// before it), numbered when an earlier column took that name.
QString OutputItem(const ColumnRow &c, const QString &expr, QSet<QString> &outputNames)
{
    // A column with a function is always aliased, for example SUM over Tutar becomes "... AS
    // SUM_Tutar". A repeated plain field such as Adi becomes "Adi_2". Names are compared
    // upper-cased.
    const QString base = c.function.isEmpty() ? c.field : c.function + QLatin1Char('_') + c.field;
    QString name = base;
    const bool renamed = !c.function.isEmpty() || outputNames.contains(name.toUpper());
    for (int n = 2; outputNames.contains(name.toUpper()); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    outputNames.insert(name.toUpper());
    return renamed ? expr + QStringLiteral(" AS ") + Name(name) : expr;
}

bool ColumnClauses(const Query &q, bool grouping, Clauses &out, QString &error)
{
    QSet<QString> outputNames;
    for (const ColumnRow &c : q.columns) {
        const QString column = Expression(c.alias, c.field);
        const QString expr = c.function.isEmpty() ? column : c.function + QLatin1Char('(') + column + QLatin1Char(')');
        // Columns that are not visible still take part in conditions, grouping and sorting.
        if (c.visible)
            out.items << OutputItem(c, expr, outputNames);
        if (!c.where.trimmed().isEmpty()) {
            // The alias is known to exist, because QueryError checked every column.
            const TableRef *t = FindAlias(q, c.alias);
            QString cond;
            if (!ConditionSql(t->table, c.field, c.function, c.where, expr, cond, &error))
                return false;
            (c.function.isEmpty() ? out.where : out.having) << cond;
        }
        // When grouping, each plain column that is shown, grouped or sorted is added to GROUP BY
        // once, so that every non-aggregate output is grouped.
        if (grouping && c.function.isEmpty() && (c.visible || c.group || c.sort != Sort::None) &&
            !out.groupBy.contains(column))
            out.groupBy << column;
        if (c.sort != Sort::None)
            out.orderBy << expr + (c.sort == Sort::Descending ? QStringLiteral(" DESC") : QString());
    }
    return true;
}

QString TableText(const TableRef &t)
{
    // The alias is omitted when it equals the table name exactly; otherwise the result reads "Stok
    // AS Stok_2".
    return t.alias == t.table ? Name(t.table) : Name(t.table) + QStringLiteral(" AS ") + Name(t.alias);
}

QString JoinText(const Join &j)
{
    return Expression(j.leftAlias, j.leftField) + QStringLiteral(" = ") + Expression(j.rightAlias, j.rightField);
}

// FROM: each group of joined tables nests its joins from the left, as
// "(A INNER JOIN B ON ..) LEFT JOIN C ON ..". A LEFT join's own table comes
// first, so no RIGHT join is ever needed.
class FromClause
{
public:
    // m_remaining holds the tables not yet written, m_placed the aliases written so far, and
    // m_used marks each join already written into an ON.
    explicit FromClause(const Query &q) : m_q(q), m_remaining(q.tables), m_used(q.joins.size(), false) {}

    QStringList parts()
    {
        QStringList fromParts;
        while (!m_remaining.isEmpty()) {
            // Each pass starts a new group; the groups end up separated by commas, which is a
            // cross join unless leftover joins link them.
            const QString start = startAlias();
            QString text = TableText(take(start));
            m_placed.insert(start);
            // joinNext is called until it finds no join; `joined` counts the joins made so far in
            // this group, so parentheses start with the second join.
            for (int joined = 0; joinNext(text, joined); ++joined) {
            }
            fromParts << text;
        }
        return fromParts;
    }
    bool used(int k) const { return m_used.at(k); }

private:
    bool isRemaining(const QString &alias) const
    {
        for (const TableRef &t : m_remaining)
            if (t.alias == alias)
                return true;
        return false;
    }
    TableRef take(const QString &alias)
    {
        for (int i = 0; i < m_remaining.size(); ++i)
            if (m_remaining.at(i).alias == alias)
                return m_remaining.takeAt(i);
        return TableRef();
    }
    // A table that no pending LEFT join has to come after.
    QString startAlias() const
    {
        for (const TableRef &t : m_remaining) {
            bool mustFollow = false;
            for (const Join &j : m_q.joins)
                mustFollow = mustFollow || (j.outer && j.rightAlias == t.alias && isRemaining(j.leftAlias));
            if (!mustFollow)
                return t.alias;
        }
        // When every remaining table must follow another, as in a cycle of LEFT joins, the first
        // remaining table is taken.
        return m_remaining.first().alias;
    }
    // Every join of the kind between the new table and those placed: its ON.
    QStringList onOf(const QString &next, bool outer)
    {
        QStringList on;
        for (int m = 0; m < m_q.joins.size(); ++m) {
            const Join &o = m_q.joins.at(m);
            if (m_used.at(m) || o.outer != outer)
                continue;
            // An inner join fits in either direction. A LEFT join fits only with its left table
            // placed and `next` as its right table. All fitting joins are joined by AND into one
            // ON, so two links between the same pair of tables share one join.
            const bool fits = (m_placed.contains(o.leftAlias) && o.rightAlias == next) ||
                              (!o.outer && m_placed.contains(o.rightAlias) && o.leftAlias == next);
            if (fits) {
                on << JoinText(o);
                m_used[m] = true;
            }
        }
        return on;
    }
    // Joins the next table linked to those placed onto `text`; false when
    // none is left.
    bool joinNext(QString &text, int joined)
    {
        for (int k = 0; k < m_q.joins.size(); ++k) {
            if (m_used.at(k))
                continue;
            const Join &j = m_q.joins.at(k);
            QString next;
            // A LEFT join is taken only from its left side, so its right table is the one added;
            // this is why no RIGHT JOIN is needed.
            if (m_placed.contains(j.leftAlias) && isRemaining(j.rightAlias))
                next = j.rightAlias;
            else if (!j.outer && m_placed.contains(j.rightAlias) && isRemaining(j.leftAlias))
                next = j.leftAlias;
            else
                continue;
            const bool outer = j.outer;
            const QStringList on = onOf(next, outer);
            // For example "A", then "A INNER JOIN B ON ..", then "(A INNER JOIN B ON ..) LEFT JOIN
            // C ON ..".
            if (joined > 0)
                text = QLatin1Char('(') + text + QLatin1Char(')');
            text += (outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ")) + TableText(take(next)) +
                    QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
            m_placed.insert(next);
            return true;
        }
        return false;
    }

    const Query &m_q;
    QList<TableRef> m_remaining;
    QSet<QString> m_placed;
    QList<bool> m_used;
};

QString Statement(const Clauses &c, const QStringList &fromParts, int top)
{
    QString s = QStringLiteral("SELECT ");
    // A `top` of zero or less leaves out TOP.
    if (top > 0)
        s += QStringLiteral("TOP ") + QString::number(top) + QLatin1Char(' ');
    s += c.items.join(QStringLiteral(", "));
    s += QStringLiteral("\nFROM ") + fromParts.join(QStringLiteral(", "));
    if (!c.where.isEmpty())
        s += QStringLiteral("\nWHERE ") + c.where.join(QStringLiteral(" AND "));
    if (!c.groupBy.isEmpty())
        s += QStringLiteral("\nGROUP BY ") + c.groupBy.join(QStringLiteral(", "));
    if (!c.having.isEmpty())
        s += QStringLiteral("\nHAVING ") + c.having.join(QStringLiteral(" AND "));
    if (!c.orderBy.isEmpty())
        s += QStringLiteral("\nORDER BY ") + c.orderBy.join(QStringLiteral(", "));
    return s;
}

}  // namespace

// On failure `error` is set and `statement` stays empty; on success only `statement` is filled.
Built BuildSelect(const Query &q, int top)
{
    Built b;
    bool grouping = false;
    b.error = QueryError(q, grouping);
    if (!b.error.isEmpty())
        return b;
    Clauses c;
    if (!ColumnClauses(q, grouping, c, b.error))
        return b;
    if (c.items.isEmpty()) {
        b.error = QStringLiteral("Listelenecek en az bir alan seçiniz.");
        return b;
    }
    FromClause from(q);
    const QStringList fromParts = from.parts();
    // Joins left over link tables placed already: an inner one is a
    // condition like any other; a LEFT one cannot be kept.
    for (int k = 0; k < q.joins.size(); ++k) {
        if (from.used(k))
            continue;
        if (q.joins.at(k).outer) {
            b.error = QStringLiteral("Bu dış bağlantı tabloların sırasıyla kurulamıyor: ") + JoinText(q.joins.at(k));
            return b;
        }
        // Such a join is prepended, so the join conditions come before the column conditions in
        // WHERE.
        c.where.prepend(JoinText(q.joins.at(k)));
    }
    b.statement = Statement(c, fromParts, top);
    return b;
}

QString OneLine(const QString &statement)
{
    QString s = statement;
    // Each CR and each LF becomes one space, so "\r\n" leaves two spaces; only the outer blanks
    // are trimmed.
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.trimmed();
}

}  // namespace qb

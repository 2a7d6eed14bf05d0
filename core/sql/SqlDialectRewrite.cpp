// The token-level rewriter of the dialect layer.
//
// A statement text is parsed into a tree (SqlDialectTree.h) and rewritten level
// by level, inner levels first. Every rule below works on tokens, never on the
// inside of a quoted text. The rules, in the order they run on one level:
//
//  - "dbo." and "[dbo]." owner prefixes are dropped.
//  - Functions that cannot be registered: ISNULL(a,b) -> COALESCE(a,b), the
//    Access one-argument ISNULL(a) -> ((a) IS NULL), NZ -> COALESCE,
//    CONVERT(type, x[, style]) -> to_char/strftime/CAST, CAST type words,
//    the unit of DATEDIFF/DATEADD/DATEPART as a quoted text, LEFT/RIGHT on
//    SQLite, MID -> SUBSTR, UPPER/LOWER on PostgreSQL with Turkish letters.
//  - Comparisons and assignments typed by the schema catalogue (flags, empty
//    texts against numbers, numbers against texts, date and time literals,
//    fractions of a day written into time columns); TRUE/FALSE -> 1/0.
//  - "+" between texts -> "||"; between two values whose kind the catalogue
//    does not tell -> ZV_PLUS(a, b), decided by the values on both engines.
//  - Access "&" -> "||" (SQLite).
//  - LIKE compares case-blind keys (PostgreSQL: zv_fold on both sides, no
//    default escape; SQLite: its like() folds the same way), as the old
//    engines compared without case.
//  - ORDER BY on a text sorts in Turkish alphabetical order (COLLATE zv_tr);
//    on SQLite a column with an order key (SchemaCatalogue.h) sorts by its key.
//  - ORDER BY sorts NULL lowest, as the old engines did (PostgreSQL).
//  - TOP n -> LIMIT n at the end of the same query level; a UNION branch with
//    TOP is wrapped as SELECT * FROM (... LIMIT n) AS zv_uN.
//  - A derived table without a name gets one (PostgreSQL needs it).
// On the statement level also: UPDATE ... FROM (T-SQL) and UPDATE a INNER
// JOIN b ON ... SET (Access) become UPDATE a SET ... FROM b WHERE ...; the
// Access DELETE * FROM and the T-SQL DELETE T WHERE forms; typed INSERT
// values; schema statements (CREATE/ALTER/DROP with T-SQL and Access type
// words, IF [NOT] EXISTS guards, system catalogue queries).

#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlDialectTree.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <cmath>

namespace dialect::detail {

namespace {

enum class Cls { Unknown, Text, Number };

struct Scope {
    std::vector<const schema::Table *> tables;
    QHash<QString, const schema::Table *> byName;  // upper-case table name or alias
};

struct Ctx {
    SqlEngine engine;
    bool pg;
    Scope scope;
    int alias = 0;
};

const QString kNoOp = QStringLiteral("SELECT 0 WHERE 1=0");

bool IsComparison(const Node &n)
{
    if (n.kind != NK::Op)
        return false;
    static const QSet<QString> ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
    return ops.contains(n.text);
}

bool IsArith(const Node &n)
{
    if (n.kind != NK::Op)
        return false;
    static const QSet<QString> ops = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                                      QStringLiteral("%"), QStringLiteral("||"), QStringLiteral("&"), QStringLiteral("|"),
                                      QStringLiteral("^"), QStringLiteral("."), QStringLiteral("::")};
    return ops.contains(n.text);
}

QString Upper(const Node &n)
{
    return n.text.toUpper();
}

// ---------------------------------------------------------------------------
// Tables named by the statement (for the column types of the catalogue)
// ---------------------------------------------------------------------------

// The tables of the whole statement, or of one level only (`nested` false:
// not those of its subqueries).
void CollectScope(const List &l, Scope &s, bool nested = true)
{
    bool fromCtx = false;
    for (int i = 0; i < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if (n.kind == NK::Group) {
            if (nested)
                CollectScope(n.kids, s);
            continue;
        }
        if (n.kind == NK::Word) {
            const QString w = Upper(n);
            if (w == QLatin1String("FROM") || w == QLatin1String("JOIN") || w == QLatin1String("UPDATE"))
                fromCtx = true;
            else if (IsKeyword(n) && w != QLatin1String("AS") && w != QLatin1String("INTO") &&
                     w != QLatin1String("TABLE") && w != QLatin1String("INNER") && w != QLatin1String("LEFT") &&
                     w != QLatin1String("RIGHT") && w != QLatin1String("OUTER") && w != QLatin1String("CROSS"))
                fromCtx = false;
        }
        if (!IsNameNode(n))
            continue;
        const int p = PrevSig(l, i - 1);
        const Node *prev = p >= 0 ? &l[size_t(p)] : nullptr;
        bool mention = false;
        if (prev) {
            if (IsWord(*prev, "FROM") || IsWord(*prev, "JOIN") || IsWord(*prev, "UPDATE") || IsWord(*prev, "INTO") ||
                IsWord(*prev, "TABLE"))
                mention = true;
            else if (IsOp(*prev, ",") && fromCtx)
                mention = true;
        }
        if (!mention)
            continue;
        const int nx = NextSig(l, i + 1);
        if (nx >= 0 && IsOp(l[size_t(nx)], "."))
            continue;  // owner.table: the table is the next name
        const schema::Table *t = schema::FindTable(n.text);
        if (!t)
            continue;
        if (std::find(s.tables.begin(), s.tables.end(), t) == s.tables.end())
            s.tables.push_back(t);
        s.byName.insert(n.text.toUpper(), t);
        // An alias: "T AS A" or "T A".
        if (nx >= 0) {
            int a = nx;
            if (IsWord(l[size_t(nx)], "AS"))
                a = NextSig(l, nx + 1);
            if (a >= 0 && IsNameNode(l[size_t(a)]))
                s.byName.insert(l[size_t(a)].text.toUpper(), t);
        }
    }
}

const schema::Column *FindCol(const Ctx &c, const QString &qualifier, const QString &name)
{
    if (!qualifier.isEmpty()) {
        const schema::Table *t = c.scope.byName.value(qualifier.toUpper());
        if (!t)
            t = schema::FindTable(qualifier);
        return t ? schema::FindColumn(*t, name) : nullptr;
    }
    for (const schema::Table *t : c.scope.tables)
        if (const schema::Column *col = schema::FindColumn(*t, name))
            return col;
    return nullptr;
}

// A column reference made of the significant nodes idx: NAME or Q . NAME.
const schema::Column *ColumnOf(const Ctx &c, const List &l, const std::vector<int> &idx)
{
    if (idx.size() == 1 && IsNameNode(l[size_t(idx[0])]))
        return FindCol(c, QString(), l[size_t(idx[0])].text);
    if (idx.size() == 3 && IsNameNode(l[size_t(idx[0])]) && IsOp(l[size_t(idx[1])], ".") && IsNameNode(l[size_t(idx[2])]))
        return FindCol(c, l[size_t(idx[0])].text, l[size_t(idx[2])].text);
    return nullptr;
}

bool IsTextType(schema::ColType t)
{
    return t == schema::ColType::Text || t == schema::ColType::Memo;
}

// ---------------------------------------------------------------------------
// Type words
// ---------------------------------------------------------------------------

struct TypeInfo {
    QString base;      // upper case, e.g. NVARCHAR
    int length = -1;   // -1 none, -2 MAX
    QString args;      // raw "(p, s)" for DECIMAL/NUMERIC
    int consumed = 0;  // significant nodes used
};

TypeInfo ParseType(const List &l, const std::vector<int> &idx, size_t at)
{
    TypeInfo t;
    if (at >= idx.size())
        return t;
    const Node &w = l[size_t(idx[at])];
    if (w.kind != NK::Word && w.kind != NK::Name)
        return t;
    t.base = w.text.toUpper();
    t.consumed = 1;
    // DOUBLE PRECISION, CHARACTER VARYING
    if (at + 1 < idx.size()) {
        const Node &w2 = l[size_t(idx[at + 1])];
        if ((t.base == QLatin1String("DOUBLE") && IsWord(w2, "PRECISION")) ||
            (t.base == QLatin1String("CHARACTER") && IsWord(w2, "VARYING"))) {
            t.base = t.base == QLatin1String("DOUBLE") ? QStringLiteral("FLOAT") : QStringLiteral("VARCHAR");
            t.consumed = 2;
        }
    }
    if (at + size_t(t.consumed) < idx.size()) {
        const Node &g = l[size_t(idx[at + size_t(t.consumed)])];
        if (g.kind == NK::Group) {
            const QString inside = Emit(g.kids, SqlEngine::SQLite).trimmed();
            if (inside.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0)
                t.length = -2;
            else if (inside.contains(QLatin1Char(',')))
                t.args = QLatin1Char('(') + inside + QLatin1Char(')');
            else
                t.length = inside.toInt();
            ++t.consumed;
        }
    }
    return t;
}

bool IsCharType(const QString &b)
{
    static const QSet<QString> s = {QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), QStringLiteral("CHAR"),
                                    QStringLiteral("NCHAR"),   QStringLiteral("TEXT"),     QStringLiteral("NTEXT"),
                                    QStringLiteral("VARCHAR2"), QStringLiteral("STRING"),  QStringLiteral("MEMO")};
    return s.contains(b);
}

bool IsIdentityType(const QString &b)
{
    return b == QLatin1String("COUNTER") || b == QLatin1String("AUTOINCREMENT") || b == QLatin1String("IDENTITY");
}

// The engine's type for a T-SQL or Access type word.
QString MapType(const TypeInfo &t, bool pg)
{
    const QString &b = t.base;
    auto len = [&]() { return t.length > 0 ? QStringLiteral("(%1)").arg(t.length) : QString(); };
    if (b == QLatin1String("INT") || b == QLatin1String("INTEGER") || b == QLatin1String("LONG") ||
        b == QLatin1String("INT4"))
        return QStringLiteral("INTEGER");
    if (b == QLatin1String("SMALLINT") || b == QLatin1String("TINYINT") || b == QLatin1String("BIT") ||
        b == QLatin1String("YESNO") || b == QLatin1String("BYTE") || b == QLatin1String("BOOLEAN") ||
        b == QLatin1String("LOGICAL") || b == QLatin1String("SHORT"))
        return QStringLiteral("SMALLINT");
    if (b == QLatin1String("BIGINT"))
        return QStringLiteral("BIGINT");
    if (b == QLatin1String("FLOAT") || b == QLatin1String("DOUBLE") || b == QLatin1String("REAL") ||
        b == QLatin1String("SINGLE") || b == QLatin1String("MONEY") || b == QLatin1String("SMALLMONEY") ||
        b == QLatin1String("CURRENCY"))
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE");
    if (b == QLatin1String("DECIMAL") || b == QLatin1String("NUMERIC"))
        return QStringLiteral("NUMERIC") + (t.args.isEmpty() ? len() : t.args);
    if (b == QLatin1String("VARCHAR") || b == QLatin1String("NVARCHAR") || b == QLatin1String("CHAR") ||
        b == QLatin1String("NCHAR") || b == QLatin1String("VARCHAR2") || b == QLatin1String("STRING") ||
        b == QLatin1String("TEXT")) {
        if (t.length > 0)
            return QStringLiteral("VARCHAR") + len();
        if ((b == QLatin1String("VARCHAR") || b == QLatin1String("NVARCHAR")) && t.length == -1)
            return pg ? QStringLiteral("VARCHAR") : QStringLiteral("VARCHAR");
        return QStringLiteral("TEXT");
    }
    if (b == QLatin1String("NTEXT") || b == QLatin1String("MEMO") || b == QLatin1String("LONGTEXT") ||
        b == QLatin1String("LONGCHAR"))
        return QStringLiteral("TEXT");
    if (b == QLatin1String("DATETIME") || b == QLatin1String("SMALLDATETIME") || b == QLatin1String("DATETIME2"))
        return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    if (b == QLatin1String("DATE"))
        return QStringLiteral("DATE");
    if (b == QLatin1String("TIME"))
        return QStringLiteral("TIME");
    if (b == QLatin1String("IMAGE") || b == QLatin1String("VARBINARY") || b == QLatin1String("BINARY") ||
        b == QLatin1String("OLEOBJECT") || b == QLatin1String("LONGBINARY") || b == QLatin1String("BLOB") ||
        b == QLatin1String("GENERAL"))
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    if (b == QLatin1String("UNIQUEIDENTIFIER") || b == QLatin1String("GUID"))
        return QStringLiteral("VARCHAR(38)");
    if (IsIdentityType(b))
        return QStringLiteral("INTEGER");
    return t.base + (t.args.isEmpty() ? len() : t.args);
}

// ---------------------------------------------------------------------------
// Literals
// ---------------------------------------------------------------------------

// "mm.dd.yyyy" or "mm.dd.yyyy hh:mm[:ss]" (the server engine's literal form).
bool ParseMdyLiteral(const QString &v, QDate *d, QTime *t, bool *hasTime)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch())
        return false;
    *d = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    *hasTime = !m.captured(4).isEmpty();
    *t = *hasTime ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime(0, 0);
    return d->isValid() && t->isValid();
}

// "H:MM" or "HH:MM:SS".
bool ParseTimeLiteral(const QString &v, QTime *t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch())
        return false;
    *t = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return t->isValid();
}

struct Literal {
    enum Kind { None, String, Number, True, False, Null } kind = None;
    int start = -1, end = -1;  // node range [start, end)
    QString text;              // string value or number text (with its sign)
    double number = 0;
};

// A literal standing alone between i (exclusive) going forward.
Literal LiteralAfter(const List &l, int i)
{
    Literal lit;
    int a = NextSig(l, i + 1);
    if (a < 0)
        return lit;
    lit.start = a;
    QString sign;
    if (IsOp(l[size_t(a)], "-") || IsOp(l[size_t(a)], "+")) {
        sign = l[size_t(a)].text == QLatin1String("-") ? QStringLiteral("-") : QString();
        a = NextSig(l, a + 1);
        if (a < 0 || l[size_t(a)].kind != NK::Number)
            return Literal();
    }
    const Node &n = l[size_t(a)];
    if (n.kind == NK::String) {
        lit.kind = Literal::String;
        lit.text = StringValue(n);
    } else if (n.kind == NK::Number) {
        lit.kind = Literal::Number;
        lit.text = sign + n.text;
        lit.number = lit.text.toDouble();
    } else if (IsWord(n, "TRUE")) {
        lit.kind = Literal::True;
    } else if (IsWord(n, "FALSE")) {
        lit.kind = Literal::False;
    } else if (IsWord(n, "NULL")) {
        lit.kind = Literal::Null;
    } else {
        return Literal();
    }
    lit.end = a + 1;
    const int f = NextSig(l, a + 1);
    if (f >= 0 && (IsArith(l[size_t(f)]) || l[size_t(f)].kind == NK::Group))
        return Literal();
    return lit;
}

Literal LiteralBefore(const List &l, int i)
{
    Literal lit;
    const int a = PrevSig(l, i - 1);
    if (a < 0)
        return lit;
    const Node &n = l[size_t(a)];
    lit.end = a + 1;
    lit.start = a;
    if (n.kind == NK::String) {
        lit.kind = Literal::String;
        lit.text = StringValue(n);
    } else if (n.kind == NK::Number) {
        lit.kind = Literal::Number;
        lit.text = n.text;
        const int s = PrevSig(l, a - 1);
        if (s >= 0 && IsOp(l[size_t(s)], "-")) {
            const int s2 = PrevSig(l, s - 1);
            if (s2 < 0 || l[size_t(s2)].kind == NK::Op || IsKeyword(l[size_t(s2)])) {
                lit.text.prepend(QLatin1Char('-'));
                lit.start = s;
            }
        }
        lit.number = lit.text.toDouble();
    } else if (IsWord(n, "TRUE")) {
        lit.kind = Literal::True;
    } else if (IsWord(n, "FALSE")) {
        lit.kind = Literal::False;
    } else {
        return Literal();
    }
    const int p = PrevSig(l, lit.start - 1);
    if (p >= 0 && (IsArith(l[size_t(p)]) || (l[size_t(p)].kind != NK::Op && !IsKeyword(l[size_t(p)]))))
        return Literal();
    return lit;
}

// A column reference just before index i: NAME or Q . NAME, with nothing
// arithmetic in front of it.
bool ColumnBefore(const List &l, int i, std::vector<int> *idx)
{
    idx->clear();
    const int a = PrevSig(l, i - 1);
    if (a < 0 || !IsNameNode(l[size_t(a)]))
        return false;
    int first = a;
    int b = PrevSig(l, a - 1);
    if (b >= 0 && IsOp(l[size_t(b)], ".")) {
        const int c = PrevSig(l, b - 1);
        if (c < 0 || !IsNameNode(l[size_t(c)]))
            return false;
        *idx = {c, b, a};
        first = c;
        b = PrevSig(l, c - 1);
    } else {
        *idx = {a};
    }
    (void)first;
    if (b >= 0) {
        const Node &p = l[size_t(b)];
        if (IsArith(p) || p.kind == NK::Name || p.kind == NK::String || p.kind == NK::Number || p.kind == NK::Group)
            return false;
        if (p.kind == NK::Word && !IsKeyword(p))
            return false;
    }
    return true;
}

bool ColumnAfter(const List &l, int i, std::vector<int> *idx)
{
    idx->clear();
    const int a = NextSig(l, i + 1);
    if (a < 0 || !IsNameNode(l[size_t(a)]))
        return false;
    int last = a;
    const int b = NextSig(l, a + 1);
    if (b >= 0 && IsOp(l[size_t(b)], ".")) {
        const int c = NextSig(l, b + 1);
        if (c < 0 || !IsNameNode(l[size_t(c)]))
            return false;
        *idx = {a, b, c};
        last = c;
    } else {
        *idx = {a};
    }
    const int f = NextSig(l, last + 1);
    if (f >= 0 && (IsArith(l[size_t(f)]) || l[size_t(f)].kind == NK::Group))
        return false;
    return true;
}

void ReplaceRange(List &l, int from, int to, const List &with)
{
    l.erase(l.begin() + from, l.begin() + to);
    l.insert(l.begin() + from, with.begin(), with.end());
}

// The replacement of a literal compared with / written into a column of the
// given type; empty when it stays. `assign` tells an assignment from a
// comparison.
List TypedLiteral(const Ctx &c, schema::ColType type, const Literal &lit, bool assign)
{
    using schema::ColType;
    const bool sqlite = !c.pg;
    if (lit.kind == Literal::String) {
        const QString v = lit.text;
        if (schema::IsNumeric(type) && v.trimmed().isEmpty())
            return {Node::number(QStringLiteral("0"))};
        QDate d;
        QTime t;
        bool hasTime = false;
        if (type == ColType::Date && sqlite && ParseMdyLiteral(v, &d, &t, &hasTime))
            return {Node::string(d.toString(QStringLiteral("yyyy-MM-dd")))};
        if (type == ColType::DateTime) {
            if (sqlite && ParseMdyLiteral(v, &d, &t, &hasTime))
                return {Node::string(d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss")))};
            if (ParseTimeLiteral(v, &t))
                return {Node::string(QStringLiteral("1899-12-30 ") + t.toString(QStringLiteral("HH:mm:ss")))};
        }
        if (type == ColType::Time && sqlite) {
            if (ParseMdyLiteral(v, &d, &t, &hasTime) && hasTime)
                return {Node::string(t.toString(QStringLiteral("HH:mm:ss")))};
            if (ParseTimeLiteral(v, &t) && t.toString(QStringLiteral("HH:mm:ss")) != v)
                return {Node::string(t.toString(QStringLiteral("HH:mm:ss")))};
        }
        return {};
    }
    if (lit.kind == Literal::Number && assign) {
        if (type == ColType::Time)
            return Template(QStringLiteral("ZV_FRACTIME(@1)"), {{Node::number(lit.text)}});
        if (type == ColType::DateTime)
            return Template(QStringLiteral("ZV_DAYNUM(@1)"), {{Node::number(lit.text)}});
        if (type == ColType::Flag && lit.number != 0 && lit.number != 1)
            return {Node::number(QStringLiteral("1"))};
    }
    return {};
}

// ---------------------------------------------------------------------------
// Pass: owner prefixes
// ---------------------------------------------------------------------------

void DropOwner(List &l)
{
    for (int i = 0; i + 1 < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if ((n.kind == NK::Word || n.kind == NK::Name) && n.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 &&
            IsOp(l[size_t(i + 1)], ".")) {
            const int p = PrevSig(l, i - 1);
            if (p >= 0 && IsOp(l[size_t(p)], "."))
                continue;
            l.erase(l.begin() + i, l.begin() + i + 2);
            --i;
        }
    }
}

// ---------------------------------------------------------------------------
// Pass: functions
// ---------------------------------------------------------------------------

List Args(const List &g, const std::pair<int, int> &r)
{
    return Trimmed(Slice(g, r.first, r.second));
}

// CONVERT(type, x[, style])
List ConvertCall(const Ctx &c, const List &kids)
{
    const auto parts = SplitByComma(kids, 0, int(kids.size()));
    if (parts.size() < 2)
        return {};
    const List typeNodes = Args(kids, parts[0]);
    const List expr = Args(kids, parts[1]);
    int style = -1;
    if (parts.size() > 2) {
        const List s = Args(kids, parts[2]);
        if (s.size() == 1 && s[0].kind == NK::Number)
            style = s[0].text.toInt();
    }
    const std::vector<int> tidx = SigIndexes(typeNodes, 0, int(typeNodes.size()));
    const TypeInfo ti = ParseType(typeNodes, tidx, 0);
    if (ti.base.isEmpty())
        return {};
    List out;
    if (IsCharType(ti.base)) {
        struct Style {
            int style;
            const char *pg;
            const char *lite;
            int width;
        };
        static const Style styles[] = {
            {8, "HH24:MI:SS", "%H:%M:%S", 8},
            {108, "HH24:MI:SS", "%H:%M:%S", 8},
            {24, "HH24:MI:SS", "%H:%M:%S", 8},
            {23, "YYYY-MM-DD", "%Y-%m-%d", 10},
            {126, "YYYY-MM-DD\"T\"HH24:MI:SS", "%Y-%m-%dT%H:%M:%S", 19},
            {127, "YYYY-MM-DD\"T\"HH24:MI:SS", "%Y-%m-%dT%H:%M:%S", 19},
            {120, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S", 19},
            {20, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S", 19},
            {121, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f", 23},
            {21, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f", 23},
            {112, "YYYYMMDD", "%Y%m%d", 8},
            {104, "DD.MM.YYYY", "%d.%m.%Y", 10},
            {103, "DD/MM/YYYY", "%d/%m/%Y", 10},
            {101, "MM/DD/YYYY", "%m/%d/%Y", 10},
            {102, "YYYY.MM.DD", "%Y.%m.%d", 10},
            {105, "DD-MM-YYYY", "%d-%m-%Y", 10},
            {110, "MM-DD-YYYY", "%m-%d-%Y", 10},
            {111, "YYYY/MM/DD", "%Y/%m/%d", 10},
        };
        const Style *st = nullptr;
        for (const Style &s : styles)
            if (s.style == style)
                st = &s;
        int width = -1;
        if (st) {
            const bool time = st->width == 8 && QByteArray(st->pg).startsWith("HH24");
            if (c.pg)
                out = Template(QStringLiteral("to_char(CAST(@1 AS %1), '%2')")
                                   .arg(time ? QStringLiteral("TIME") : QStringLiteral("TIMESTAMP"), QLatin1String(st->pg)),
                               {expr});
            else
                out = Template(QStringLiteral("strftime('%1', @1)").arg(QLatin1String(st->lite)), {expr});
            width = st->width;
        } else {
            if (c.pg)
                out = Template(QStringLiteral("CAST(@1 AS %1)").arg(ti.length > 0 ? QStringLiteral("VARCHAR(%1)").arg(ti.length)
                                                                                   : QStringLiteral("TEXT")),
                               {expr});
            else
                out = Template(QStringLiteral("CAST(@1 AS TEXT)"), {expr});
            width = c.pg ? -1 : 1 << 30;
        }
        if (ti.length > 0 && ti.length < width)
            out = Template(QStringLiteral("substr(@1, 1, %1)").arg(ti.length), {out});
        return out;
    }
    if (!c.pg && (ti.base == QLatin1String("DATETIME") || ti.base == QLatin1String("SMALLDATETIME") ||
                  ti.base == QLatin1String("DATE") || ti.base == QLatin1String("DATETIME2")))
        return Template(QStringLiteral("CDATE(@1)"), {expr});
    return Template(QStringLiteral("CAST(@1 AS %1)").arg(MapType(ti, c.pg)), {expr});
}

// CAST(x AS type): the type word for the engine.
List CastCall(const Ctx &c, const List &kids)
{
    int as = -1;
    for (int i = 0; i < int(kids.size()); ++i)
        if (IsWord(kids[size_t(i)], "AS"))
            as = i;
    if (as < 0)
        return {};
    const std::vector<int> tidx = SigIndexes(kids, as + 1, int(kids.size()));
    const TypeInfo ti = ParseType(kids, tidx, 0);
    if (ti.base.isEmpty() || size_t(ti.consumed) != tidx.size())
        return {};
    const List expr = Trimmed(Slice(kids, 0, as));
    if (!c.pg && (ti.base == QLatin1String("DATETIME") || ti.base == QLatin1String("SMALLDATETIME") ||
                  ti.base == QLatin1String("DATE") || ti.base == QLatin1String("DATETIME2")))
        return Template(QStringLiteral("CDATE(@1)"), {expr});
    const QString mapped = MapType(ti, c.pg);
    if (mapped == Emit(Slice(kids, tidx.front(), tidx.back() + 1), SqlEngine::SQLite))
        return {};
    return Template(QStringLiteral("CAST(@1 AS %1)").arg(mapped), {expr});
}

void Functions(Ctx &c, List &l)
{
    for (int i = 0; i < int(l.size()); ++i) {
        Node &w = l[size_t(i)];
        if (w.kind != NK::Word)
            continue;
        const int g = NextSig(l, i + 1);
        if (g < 0 || l[size_t(g)].kind != NK::Group)
            continue;
        const int p = PrevSig(l, i - 1);
        if (p >= 0 && IsOp(l[size_t(p)], "."))
            continue;
        const QString name = Upper(w);
        List &kids = l[size_t(g)].kids;
        const auto args = SplitByComma(kids, 0, int(kids.size()));
        List repl;
        if (name == QLatin1String("ISNULL") || name == QLatin1String("NZ")) {
            if (args.size() == 2) {
                w.text = QStringLiteral("COALESCE");
                // ISNULL(number, '') gave 0 on the old engine.
                const List a0 = Args(kids, args[0]);
                const schema::Column *col = ColumnOf(c, a0, SigIndexes(a0, 0, int(a0.size())));
                const std::vector<int> b = SigIndexes(kids, args[1].first, args[1].second);
                if (col && schema::IsNumeric(col->type) && b.size() == 1 && kids[size_t(b[0])].kind == NK::String &&
                    StringValue(kids[size_t(b[0])]).trimmed().isEmpty())
                    kids[size_t(b[0])] = Node::number(QStringLiteral("0"));
            } else if (args.size() == 1 && name == QLatin1String("ISNULL")) {
                repl = Template(QStringLiteral("((@1) IS NULL)"), {Args(kids, args[0])});
            } else if (args.size() == 1) {
                repl = Template(QStringLiteral("COALESCE(@1, 0)"), {Args(kids, args[0])});
            }
        } else if (name == QLatin1String("CONVERT")) {
            repl = ConvertCall(c, kids);
        } else if (name == QLatin1String("CAST")) {
            repl = CastCall(c, kids);
        } else if (name == QLatin1String("DATEDIFF") || name == QLatin1String("DATEADD") ||
                   name == QLatin1String("DATEPART") || name == QLatin1String("DATENAME")) {
            const int a = NextSig(kids, 0);
            if (a >= 0 && (kids[size_t(a)].kind == NK::Word || kids[size_t(a)].kind == NK::Name)) {
                const int after = NextSig(kids, a + 1);
                if (after >= 0 && IsOp(kids[size_t(after)], ","))
                    kids[size_t(a)] = Node::string(kids[size_t(a)].text);
            }
        } else if (name == QLatin1String("MID")) {
            w.text = QStringLiteral("SUBSTR");
        } else if (!c.pg && (name == QLatin1String("LEFT") || name == QLatin1String("RIGHT"))) {
            w.text = QStringLiteral("ZV_") + name;
        } else if (name == QLatin1String("UCASE") || name == QLatin1String("UPPER")) {
            w.text = c.pg ? QStringLiteral("zv_upper") : QStringLiteral("UPPER");
        } else if (name == QLatin1String("LCASE") || name == QLatin1String("LOWER")) {
            w.text = c.pg ? QStringLiteral("zv_lower") : QStringLiteral("LOWER");
        }
        if (!repl.empty()) {
            ReplaceRange(l, i, g + 1, repl);
            i += int(repl.size()) - 1;
        }
    }
}

// ---------------------------------------------------------------------------
// Pass: comparisons and assignments typed by the catalogue; TRUE/FALSE
// ---------------------------------------------------------------------------

// The SET assignments of an UPDATE on this level: indexes of their "=".
QSet<int> SetAssignments(const List &l)
{
    QSet<int> r;
    const int first = NextSig(l, 0);
    if (first < 0 || !IsWord(l[size_t(first)], "UPDATE"))
        return r;
    int set = -1;
    for (int i = first; i < int(l.size()); ++i)
        if (IsWord(l[size_t(i)], "SET")) {
            set = i;
            break;
        }
    if (set < 0)
        return r;
    int end = int(l.size());
    for (int i = set + 1; i < int(l.size()); ++i)
        if (IsWord(l[size_t(i)], "FROM") || IsWord(l[size_t(i)], "WHERE") || IsOp(l[size_t(i)], ";")) {
            end = i;
            break;
        }
    for (const auto &item : SplitByComma(l, set + 1, end)) {
        for (int i = item.first; i < item.second; ++i)
            if (IsOp(l[size_t(i)], "=")) {
                r.insert(i);
                break;
            }
    }
    return r;
}

// SQLite: a server-form date literal ('mm.dd.yyyy[ hh:mm]') compared with a
// date function's value takes the stored form.
void DateLiteralAgainstCall(List &l, int op, const Literal &lit)
{
    const int g = PrevSig(l, op - 1);
    const int f = g >= 0 ? PrevSig(l, g - 1) : -1;
    if (g < 0 || f < 0 || l[size_t(g)].kind != NK::Group || l[size_t(f)].kind != NK::Word)
        return;
    static const QSet<QString> dateFns = {QStringLiteral("CDATE"),   QStringLiteral("DATEVALUE"), QStringLiteral("INT"),
                                          QStringLiteral("DATE"),    QStringLiteral("DATETIME"),  QStringLiteral("DATEADD"),
                                          QStringLiteral("GETDATE"), QStringLiteral("NOW")};
    if (!dateFns.contains(l[size_t(f)].text.toUpper()))
        return;
    QDate d;
    QTime t;
    bool hasTime = false;
    if (!ParseMdyLiteral(lit.text, &d, &t, &hasTime))
        return;
    const QString v = hasTime ? d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss"))
                              : d.toString(QStringLiteral("yyyy-MM-dd"));
    ReplaceRange(l, lit.start, lit.end, {Node::string(v)});
}

// col BETWEEN a AND b: both literals take the column's type.
void BetweenLiterals(Ctx &c, List &l, int i)
{
    std::vector<int> col;
    if (!ColumnBefore(l, i, &col))
        return;
    const schema::Column *cc = ColumnOf(c, l, col);
    if (!cc)
        return;
    const Literal a = LiteralAfter(l, i);
    if (a.kind == Literal::None)
        return;
    const int andIdx = NextSig(l, a.end);
    if (andIdx < 0 || !IsWord(l[size_t(andIdx)], "AND"))
        return;
    const Literal b = LiteralAfter(l, andIdx);
    if (b.kind != Literal::None) {
        const List rb = TypedLiteral(c, cc->type, b, false);
        if (!rb.empty())
            ReplaceRange(l, b.start, b.end, rb);
    }
    const List ra = TypedLiteral(c, cc->type, a, false);
    if (!ra.empty())
        ReplaceRange(l, a.start, a.end, ra);
}

// The two sides of a comparison: a column (its nodes) and a literal.
struct Compared {
    std::vector<int> col;  // empty for TRUE/FALSE against an expression
    Literal lit;
    bool colLeft = true;
};

// The column and literal that the comparison at i sets side by side; false
// when it compares nothing this pass rewrites.
bool FindCompared(Ctx &c, List &l, int i, bool assign, Compared &p)
{
    if (ColumnBefore(l, i, &p.col) && (p.lit = LiteralAfter(l, i)).kind != Literal::None) {
        p.colLeft = true;
        return true;
    }
    if (!assign && ColumnAfter(l, i, &p.col) && (p.lit = LiteralBefore(l, i)).kind != Literal::None) {
        p.colLeft = false;
        return true;
    }
    // TRUE/FALSE against any expression.
    p.lit = LiteralAfter(l, i);
    if (!c.pg && p.lit.kind == Literal::String)
        DateLiteralAgainstCall(l, i, p.lit);
    if (p.lit.kind != Literal::True && p.lit.kind != Literal::False)
        return false;
    p.col.clear();
    return true;
}

// A truth value (TRUE/FALSE, or a number against a flag column) assigned or compared.
void TruthComparison(List &l, int i, bool assign, const Compared &p, bool boolLit)
{
    const Literal &lit = p.lit;
    const QString opText = l[size_t(i)].text;
    const bool eqOrNe = opText == QLatin1String("=") || opText == QLatin1String("<>") || opText == QLatin1String("!=");
    const bool truthy = lit.kind == Literal::True || (lit.kind == Literal::Number && lit.number != 0);
    if (assign) {
        ReplaceRange(l, lit.start, lit.end, {Node::number(truthy ? QStringLiteral("1") : QStringLiteral("0"))});
    } else if (eqOrNe) {
        // Any non-zero value is true: "= TRUE", "= -1", "= 1" all
        // become "<> 0", so rows written as -1 by the old program count.
        const bool eq = opText == QLatin1String("=");
        const QString newOp = truthy ? (eq ? QStringLiteral("<>") : QStringLiteral("=")) : opText;
        const List zero = {Node::number(QStringLiteral("0"))};
        if (p.colLeft) {
            ReplaceRange(l, lit.start, lit.end, zero);
            l[size_t(i)].text = newOp;
        } else {
            // literal op column -> column op 0
            const List colNodes = Slice(l, p.col.front(), p.col.back() + 1);
            ReplaceRange(l, p.col.front(), p.col.back() + 1, zero);
            l[size_t(i)].text = newOp;
            ReplaceRange(l, lit.start, lit.end, colNodes);
        }
    } else if (boolLit) {
        ReplaceRange(l, lit.start, lit.end,
                     {Node::number(lit.kind == Literal::True ? QStringLiteral("1") : QStringLiteral("0"))});
    }
}

// A column compared with or assigned a literal: the literal takes the column's type.
void TypedComparison(Ctx &c, List &l, bool assign, const Compared &p, const schema::Column &cc)
{
    if (!assign && IsTextType(cc.type) && p.lit.kind == Literal::Number) {
        // A text column compared with a number: the old engine compared
        // as numbers ('012' = 12).
        const List colNodes = Slice(l, p.col.front(), p.col.back() + 1);
        ReplaceRange(l, p.col.front(), p.col.back() + 1, Template(QStringLiteral("ZV_NUM(@1)"), {colNodes}));
        return;
    }
    const List r = TypedLiteral(c, cc.type, p.lit, assign);
    if (!r.empty())
        ReplaceRange(l, p.lit.start, p.lit.end, r);
}

// The comparison (or SET assignment) at i.
void Comparison(Ctx &c, List &l, int i, bool assign)
{
    Compared p;
    if (!FindCompared(c, l, i, assign, p))
        return;
    const schema::Column *cc = p.col.empty() ? nullptr : ColumnOf(c, l, p.col);
    const bool boolLit = p.lit.kind == Literal::True || p.lit.kind == Literal::False;
    const bool flag = cc && cc->type == schema::ColType::Flag;
    if (boolLit || (flag && p.lit.kind == Literal::Number))
        TruthComparison(l, i, assign, p, boolLit);
    else if (cc)
        TypedComparison(c, l, assign, p, *cc);
}

// Whatever TRUE/FALSE is left is a value.
void TruthWordsAsNumbers(List &l)
{
    for (int i = 0; i < int(l.size()); ++i) {
        Node &n = l[size_t(i)];
        if (!IsWord(n, "TRUE") && !IsWord(n, "FALSE"))
            continue;
        const int p = PrevSig(l, i - 1);
        const int nx = NextSig(l, i + 1);
        if ((p >= 0 && (IsOp(l[size_t(p)], ".") || IsWord(l[size_t(p)], "IS"))) ||
            (nx >= 0 && (l[size_t(nx)].kind == NK::Group || IsOp(l[size_t(nx)], "."))))
            continue;
        n = Node::number(IsWord(n, "TRUE") ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void Comparisons(Ctx &c, List &l)
{
    const QSet<int> assigns = SetAssignments(l);
    // Walk backwards so that replacements keep the earlier indexes valid.
    for (int i = int(l.size()) - 1; i >= 0; --i) {
        const Node &op = l[size_t(i)];
        if (IsWord(op, "BETWEEN"))
            BetweenLiterals(c, l, i);
        else if (IsComparison(op))
            Comparison(c, l, i, assigns.contains(i));
    }
    TruthWordsAsNumbers(l);
}

// ---------------------------------------------------------------------------
// Pass: "+" between texts
// ---------------------------------------------------------------------------

Cls ClassifyRange(const Ctx &c, const List &l, int from, int to);

Cls ClassifyCall(const Ctx &c, const QString &name, const List &kids)
{
    static const QSet<QString> textFns = {
        QStringLiteral("SUBSTRING"), QStringLiteral("SUBSTR"),   QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
        QStringLiteral("ZV_LEFT"),   QStringLiteral("ZV_RIGHT"), QStringLiteral("UPPER"),     QStringLiteral("LOWER"),
        QStringLiteral("ZV_UPPER"),  QStringLiteral("ZV_LOWER"), QStringLiteral("UCASE"),     QStringLiteral("LCASE"),
        QStringLiteral("LTRIM"),     QStringLiteral("RTRIM"),    QStringLiteral("TRIM"),      QStringLiteral("REPLACE"),
        QStringLiteral("STR"),       QStringLiteral("CHAR"),     QStringLiteral("NCHAR"),     QStringLiteral("SPACE"),
        QStringLiteral("REPLICATE"), QStringLiteral("MID"),      QStringLiteral("FORMAT"),    QStringLiteral("CONCAT"),
        QStringLiteral("STUFF"),     QStringLiteral("TO_CHAR"),  QStringLiteral("STRFTIME"),  QStringLiteral("QUOTENAME"),
        QStringLiteral("REVERSE"),   QStringLiteral("DATENAME"), QStringLiteral("CHR"),       QStringLiteral("LPAD"),
        QStringLiteral("RPAD")};
    static const QSet<QString> numFns = {
        QStringLiteral("SUM"),      QStringLiteral("COUNT"),    QStringLiteral("AVG"),       QStringLiteral("ROUND"),
        QStringLiteral("ABS"),      QStringLiteral("FLOOR"),    QStringLiteral("CEILING"),   QStringLiteral("CEIL"),
        QStringLiteral("LEN"),      QStringLiteral("LENGTH"),   QStringLiteral("CHARINDEX"), QStringLiteral("DATEDIFF"),
        QStringLiteral("DATEPART"), QStringLiteral("YEAR"),     QStringLiteral("MONTH"),     QStringLiteral("DAY"),
        QStringLiteral("ZV_NUM"),   QStringLiteral("INT"),      QStringLiteral("POWER"),     QStringLiteral("SQRT"),
        QStringLiteral("SIGN"),     QStringLiteral("DATEVALUE"), QStringLiteral("TIMEVALUE"), QStringLiteral("CDATE"),
        QStringLiteral("GETDATE"),  QStringLiteral("NOW"),      QStringLiteral("DATEADD"),   QStringLiteral("STRPOS"),
        QStringLiteral("INSTR")};
    if (textFns.contains(name))
        return Cls::Text;
    if (numFns.contains(name))
        return Cls::Number;
    if (name == QLatin1String("CAST")) {
        int as = -1;
        for (int i = 0; i < int(kids.size()); ++i)
            if (IsWord(kids[size_t(i)], "AS"))
                as = i;
        if (as >= 0) {
            const std::vector<int> tidx = SigIndexes(kids, as + 1, int(kids.size()));
            const TypeInfo ti = ParseType(kids, tidx, 0);
            if (IsCharType(ti.base))
                return Cls::Text;
            if (!ti.base.isEmpty())
                return Cls::Number;
        }
        return Cls::Unknown;
    }
    if (name == QLatin1String("COALESCE") || name == QLatin1String("ISNULL") || name == QLatin1String("IFNULL") ||
        name == QLatin1String("NZ") || name == QLatin1String("IIF") || name == QLatin1String("NULLIF") ||
        name == QLatin1String("MIN") || name == QLatin1String("MAX")) {
        const auto args = SplitByComma(kids, 0, int(kids.size()));
        Cls r = Cls::Unknown;
        for (size_t k = name == QLatin1String("IIF") ? 1 : 0; k < args.size(); ++k) {
            const Cls a = ClassifyRange(c, kids, args[k].first, args[k].second);
            if (a == Cls::Text)
                return Cls::Text;
            if (a == Cls::Number)
                r = Cls::Number;
        }
        return r;
    }
    return Cls::Unknown;
}

// The kind of value of one operand (no top-level "+" in it).
Cls ClassifyOperand(const Ctx &c, const List &l, const std::vector<int> &idx)
{
    if (idx.empty())
        return Cls::Unknown;
    const Node &a = l[size_t(idx[0])];
    if (idx.size() == 1) {
        if (a.kind == NK::String)
            return Cls::Text;
        if (a.kind == NK::Number)
            return Cls::Number;
        if (a.kind == NK::Group)
            return ClassifyRange(c, a.kids, 0, int(a.kids.size()));
    }
    if (idx.size() == 2 && (IsOp(a, "-") || IsOp(a, "+")) && l[size_t(idx[1])].kind == NK::Number)
        return Cls::Number;
    if (idx.size() == 2 && a.kind == NK::Word && l[size_t(idx[1])].kind == NK::Group)
        return ClassifyCall(c, a.text.toUpper(), l[size_t(idx[1])].kids);
    if (const schema::Column *col = ColumnOf(c, l, idx)) {
        if (IsTextType(col->type))
            return Cls::Text;
        if (col->type != schema::ColType::Blob)
            return Cls::Number;
        return Cls::Unknown;
    }
    for (int k : idx) {
        const Node &n = l[size_t(k)];
        if (IsOp(n, "||"))
            return Cls::Text;
    }
    for (int k : idx) {
        const Node &n = l[size_t(k)];
        if (IsOp(n, "*") || IsOp(n, "/") || IsOp(n, "-") || IsOp(n, "%"))
            return Cls::Number;
    }
    return Cls::Unknown;
}

bool IsSegmentBoundary(const Node &n)
{
    if (n.kind == NK::Op)
        return IsComparison(n) || IsOp(n, ",") || IsOp(n, ";") || IsOp(n, ")");
    if (n.kind == NK::Word)
        return IsKeyword(n) && !IsWord(n, "NULL") && !IsWord(n, "TRUE") && !IsWord(n, "FALSE");
    return false;
}

struct PlusChain {
    std::vector<int> plus;           // indexes of the "+" operators
    std::vector<std::vector<int>> operands;
};

PlusChain Chain(const List &l, int from, int to)
{
    PlusChain ch;
    std::vector<int> cur;
    for (int i = from; i < to; ++i) {
        const Node &n = l[size_t(i)];
        if (IsTrivia(n))
            continue;
        if (IsOp(n, "+") && !cur.empty()) {
            ch.plus.push_back(i);
            ch.operands.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(i);
        }
    }
    ch.operands.push_back(cur);
    return ch;
}

// What one "+" of a chain does: adds numbers, joins texts, or, when the
// catalogue tells the kind of neither side, is decided by the values at run
// time (ZV_PLUS on both engines, so the result never depends on the engine).
enum class PlusKind { Add, Join, Runtime };

std::vector<PlusKind> Decide(const Ctx &c, const List &l, const PlusChain &ch, Cls *result)
{
    std::vector<PlusKind> kinds;
    Cls acc = ClassifyOperand(c, l, ch.operands[0]);
    for (size_t k = 0; k < ch.plus.size(); ++k) {
        const Cls right = ClassifyOperand(c, l, ch.operands[k + 1]);
        PlusKind kind;
        if (acc == Cls::Unknown && right == Cls::Unknown)
            kind = PlusKind::Runtime;
        else if (acc != Cls::Number && right != Cls::Number)
            kind = PlusKind::Join;  // one side is a text
        else
            kind = PlusKind::Add;
        kinds.push_back(kind);
        acc = kind == PlusKind::Join ? Cls::Text : kind == PlusKind::Add ? Cls::Number : Cls::Unknown;
    }
    if (result)
        *result = acc;
    return kinds;
}

Cls ClassifyRange(const Ctx &c, const List &l, int from, int to)
{
    const PlusChain ch = Chain(l, from, to);
    if (ch.plus.empty())
        return ClassifyOperand(c, l, ch.operands[0]);
    Cls r = Cls::Unknown;
    Decide(c, l, ch, &r);
    return r;
}

void TextPlus(Ctx &c, List &l)
{
    std::vector<std::pair<int, int>> segs;
    int start = 0;
    for (int i = 0; i <= int(l.size()); ++i) {
        if (i == int(l.size()) || IsSegmentBoundary(l[size_t(i)])) {
            segs.emplace_back(start, i);
            start = i + 1;
        }
    }
    for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
        const int from = it->first, to = it->second;
        const PlusChain ch = Chain(l, from, to);
        if (ch.plus.empty())
            continue;
        const std::vector<PlusKind> kinds = Decide(c, l, ch, nullptr);
        if (std::all_of(kinds.begin(), kinds.end(), [](PlusKind k) { return k == PlusKind::Add; }))
            continue;
        if (std::all_of(kinds.begin(), kinds.end(), [](PlusKind k) { return k == PlusKind::Join; })) {
            for (int p : ch.plus)
                l[size_t(p)].text = QStringLiteral("||");
            continue;
        }
        // Mixed: keep the left-to-right order of the old engine, with
        // parentheses where the kind of operator changes; a run-time "+"
        // takes what stands left of it and its right operand as arguments.
        const int lead = NextSig(l, from);
        List out = Slice(l, lead, ch.plus[0]);
        bool atomic = false;  // `out` is one call already
        for (size_t k = 0; k < ch.plus.size(); ++k) {
            const int end = k + 1 < ch.plus.size() ? ch.plus[k + 1] : to;
            const List rest = Slice(l, ch.plus[k] + 1, end);
            if (kinds[k] == PlusKind::Runtime) {
                List args = Trimmed(out);
                args.push_back(Node::op(QStringLiteral(",")));
                args.push_back(Node::space());
                const List right = Trimmed(rest);
                args.insert(args.end(), right.begin(), right.end());
                out = {Node::word(QStringLiteral("ZV_PLUS")), Node::group(std::move(args))};
                // Blanks after the right operand stay where they were.
                for (auto it = rest.rbegin(); it != rest.rend() && IsTrivia(*it); ++it)
                    out.insert(out.begin() + 2, *it);
                atomic = true;
                continue;
            }
            if (k > 0 && !atomic && kinds[k] != kinds[k - 1]) {
                List g = Trimmed(out);
                out = {Node::group(std::move(g)), Node::space()};
            }
            atomic = false;
            Node opn = l[size_t(ch.plus[k])];
            opn.text = kinds[k] == PlusKind::Join ? QStringLiteral("||") : QStringLiteral("+");
            out.push_back(opn);
            out.insert(out.end(), rest.begin(), rest.end());
        }
        ReplaceRange(l, lead, to, out);
    }
}

// ---------------------------------------------------------------------------
// Small passes
// ---------------------------------------------------------------------------

void AccessConcat(List &l)
{
    for (Node &n : l)
        if (IsOp(n, "&"))
            n.text = QStringLiteral("||");
}

// LIKE compares the case-blind keys of both sides, as the file engine's like()
// does (one table for both engines, TurkishCase.h), and without the server's
// default escape character: "a\b" is matched as typed. An ESCAPE of the
// statement stays, folded like the pattern.
void FoldedLike(List &l)
{
    auto operandStart = [&l](int before) {
        int s = before;
        for (int k = before - 1; k >= 0; --k) {
            const Node &n = l[size_t(k)];
            if (IsTrivia(n))
                continue;
            if (IsSegmentBoundary(n))
                break;
            s = k;
        }
        return s;
    };
    auto operandEnd = [&l](int after) {
        int e = after;
        for (int k = after; k < int(l.size()); ++k) {
            const Node &n = l[size_t(k)];
            if (IsTrivia(n))
                continue;
            if (IsSegmentBoundary(n))
                break;
            e = k + 1;
        }
        return e;
    };
    auto folded = [](List operand) {
        return List{Node::word(QStringLiteral("zv_fold")), Node::group(Trimmed(std::move(operand)))};
    };
    for (int i = 0; i < int(l.size()); ++i) {
        if (!IsWord(l[size_t(i)], "LIKE"))
            continue;
        const int p = PrevSig(l, i - 1);
        const int opStart = p >= 0 && IsWord(l[size_t(p)], "NOT") ? p : i;
        const int ls = operandStart(opStart);
        const int re = operandEnd(i + 1);
        if (ls >= opStart || re <= i + 1)
            continue;  // not a comparison this pass understands: left as written
        List out = folded(Slice(l, ls, opStart));
        out.push_back(Node::space());
        if (opStart != i) {
            out.push_back(Node::word(QStringLiteral("NOT")));
            out.push_back(Node::space());
        }
        out.push_back(Node::word(QStringLiteral("LIKE")));
        out.push_back(Node::space());
        const List right = folded(Slice(l, i + 1, re));
        out.insert(out.end(), right.begin(), right.end());
        int end = re;
        const int esc = NextSig(l, re);
        if (esc >= 0 && IsWord(l[size_t(esc)], "ESCAPE")) {
            end = operandEnd(esc + 1);
            out.push_back(Node::space());
            out.push_back(Node::word(QStringLiteral("ESCAPE")));
            out.push_back(Node::space());
            const List e = folded(Slice(l, esc + 1, end));
            out.insert(out.end(), e.begin(), e.end());
        } else {
            out.push_back(Node::space());
            out.push_back(Node::word(QStringLiteral("ESCAPE")));
            out.push_back(Node::space());
            out.push_back(Node::string(QString()));
        }
        ReplaceRange(l, ls, end, out);
        i = ls + int(out.size()) - 1;
    }
}

// The end of the ORDER BY list that starts after "BY" at by.
int OrderEnd(const List &l, int by)
{
    for (int k = by + 1; k < int(l.size()); ++k) {
        const Node &n = l[size_t(k)];
        if (IsOp(n, ";") || IsWord(n, "LIMIT") || IsWord(n, "OFFSET") || IsWord(n, "UNION") || IsWord(n, "FOR") ||
            IsWord(n, "FETCH") || IsWord(n, "EXCEPT") || IsWord(n, "INTERSECT"))
            return k;
    }
    return int(l.size());
}

// The "BY" of an "ORDER BY" that starts at i; -1 when none starts there.
int OrderByAt(const List &l, int i)
{
    if (!IsWord(l[size_t(i)], "ORDER"))
        return -1;
    const int by = NextSig(l, i + 1);
    return by >= 0 && IsWord(l[size_t(by)], "BY") ? by : -1;
}

// Whether an ORDER BY of this level may take a collation: not after a UNION
// (the server orders a UNION by its result columns only) nor in a SELECT
// DISTINCT (the server wants the ORDER BY items in the select list as they
// stand). Both engines keep to the same rule, so they give the same order.
bool MayCollateOrder(const List &l)
{
    for (int i = 0; i < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if (IsWord(n, "UNION") || IsWord(n, "EXCEPT") || IsWord(n, "INTERSECT"))
            return false;
        if (IsWord(n, "SELECT")) {
            const int k = NextSig(l, i + 1);
            if (k >= 0 && (IsWord(l[size_t(k)], "DISTINCT") || IsWord(l[size_t(k)], "DISTINCTROW")))
                return false;
        }
    }
    return true;
}

// A bare column name that more than one table of the statement holds: the
// server would read it, once collated, as an ambiguous input column instead
// of the select list's column of that name.
bool AmbiguousBareName(const Ctx &c, const List &l, const std::vector<int> &idx)
{
    if (idx.size() != 1 || !IsNameNode(l[size_t(idx[0])]))
        return false;
    int holders = 0;
    for (const schema::Table *t : c.scope.tables)
        if (schema::FindColumn(*t, l[size_t(idx[0])].text))
            ++holders;
    return holders > 1;
}

// The select list's column a bare ORDER BY name stands for, when two tables
// hold that name: the one item "Q.NAME" or "Q.COLUMN AS NAME" of this level
// (as significant nodes), empty when there is none or more than one.
std::vector<int> SelectedColumnFor(const List &l, const QString &name)
{
    int sel = -1, from = -1;
    for (int i = 0; i < int(l.size()); ++i) {
        if (sel < 0 && IsWord(l[size_t(i)], "SELECT"))
            sel = i;
        else if (sel >= 0 && IsWord(l[size_t(i)], "FROM")) {
            from = i;
            break;
        }
    }
    if (sel < 0 || from < 0)
        return {};
    std::vector<int> found;
    int matches = 0;
    for (const auto &item : SplitByComma(l, sel + 1, from)) {
        const std::vector<int> idx = SigIndexes(l, item.first, item.second);
        std::vector<int> column;
        QString output;
        if (idx.size() == 3 && IsOp(l[size_t(idx[1])], ".")) {
            column = idx;
            output = l[size_t(idx[2])].text;
        } else if (idx.size() >= 2 && IsNameNode(l[size_t(idx.back())])) {
            const bool as = idx.size() >= 3 && IsWord(l[size_t(idx[idx.size() - 2])], "AS");
            column.assign(idx.begin(), idx.end() - (as ? 2 : 1));
            output = l[size_t(idx.back())].text;
        } else if (idx.size() == 1 && IsNameNode(l[size_t(idx[0])])) {
            output = l[size_t(idx[0])].text;
        }
        if (output.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        ++matches;
        if (column.size() == 3 && IsOp(l[size_t(column[1])], ".") && IsNameNode(l[size_t(column[0])]) &&
            IsNameNode(l[size_t(column[2])]))
            found = column;
    }
    return matches == 1 ? found : std::vector<int>{};
}

// The first word `w` of a level in [from, to); -1 when none.
int FindWord(const List &l, const char *w, int from, int to = -1)
{
    if (to < 0)
        to = int(l.size());
    for (int i = std::max(from, 0); i < to; ++i)
        if (IsWord(l[size_t(i)], w))
            return i;
    return -1;
}

// Whether a select item of this level is given the name `name` ("X AS NAME",
// "X NAME"), which an ORDER BY of that name then means.
bool SelectsAlias(const List &l, const QString &name)
{
    const int sel = FindWord(l, "SELECT", 0);
    const int from = sel < 0 ? -1 : FindWord(l, "FROM", sel + 1);
    if (from < 0)
        return false;
    for (const auto &item : SplitByComma(l, sel + 1, from)) {
        std::vector<int> idx = SigIndexes(l, item.first, item.second);
        // The first item after DISTINCT and TOP n.
        while (!idx.empty() && (IsWord(l[size_t(idx[0])], "DISTINCT") || IsWord(l[size_t(idx[0])], "DISTINCTROW") ||
                                IsWord(l[size_t(idx[0])], "ALL")))
            idx.erase(idx.begin());
        if (!idx.empty() && IsWord(l[size_t(idx[0])], "TOP"))
            idx.erase(idx.begin(), idx.begin() + std::min<size_t>(2, idx.size()));
        if (!idx.empty() && IsWord(l[size_t(idx[0])], "PERCENT"))
            idx.erase(idx.begin());
        if (idx.size() >= 2 && IsNameNode(l[size_t(idx.back())]) && !IsOp(l[size_t(idx[idx.size() - 2])], ".") &&
            NameText(l[size_t(idx.back())]).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// On the file engine an ORDER BY item that is a column with an order key
// (SchemaCatalogue.h) of a table this level reads sorts by that key: its byte
// order is the Turkish order, and the index over the keys gives the rows in
// it without the program's collation. Not in a grouped level (the key is no
// grouped column) nor for a name a select item takes as its alias.
bool SortByOrderKey(const Ctx &c, const Scope &level, List &l, const std::vector<int> &idx)
{
    if (c.pg || FindWord(l, "GROUP", 0) >= 0)
        return false;
    const schema::Table *table = nullptr;
    int column = -1;
    if (idx.size() == 3 && IsNameNode(l[size_t(idx[0])]) && IsOp(l[size_t(idx[1])], ".") && IsNameNode(l[size_t(idx[2])])) {
        table = level.byName.value(NameText(l[size_t(idx[0])]).toUpper());
        column = idx[2];
    } else if (idx.size() == 1 && IsNameNode(l[size_t(idx[0])])) {
        column = idx[0];
        const QString name = NameText(l[size_t(column)]);
        for (const schema::Table *t : level.tables) {
            if (!schema::FindColumn(*t, name))
                continue;
            if (table)
                return false;   // two tables of the level hold it
            table = t;
        }
        if (SelectsAlias(l, name))
            return false;
    }
    if (!table)
        return false;
    const QString key = schema::OrderKeyOf(*table, NameText(l[size_t(column)]));
    if (key.isEmpty())
        return false;
    l[size_t(column)].text = key;
    return true;
}

// ORDER BY on a text sorts in Turkish alphabetical order on both engines
// (C < Ç, G < Ğ, I < İ, O < Ö, S < Ş, U < Ü): the collation zv_tr, made by
// the server's compatibility set and registered on every file connection, or
// on the file engine a column's order key. Only items the catalogue tells to
// be texts take it (a collation on a number is an error on the server).
void TurkishOrder(const Ctx &c, List &l)
{
    if (!MayCollateOrder(l))
        return;
    Scope level;
    CollectScope(l, level, false);
    for (int i = 0; i < int(l.size()); ++i) {
        const int by = OrderByAt(l, i);
        if (by < 0)
            continue;
        const auto items = SplitByComma(l, by + 1, OrderEnd(l, by));
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            std::vector<int> idx = SigIndexes(l, it->first, it->second);
            if (std::any_of(idx.begin(), idx.end(),
                            [&](int k) { return IsWord(l[size_t(k)], "COLLATE") || IsWord(l[size_t(k)], "NULLS"); }))
                continue;
            if (!idx.empty() && (IsWord(l[size_t(idx.back())], "ASC") || IsWord(l[size_t(idx.back())], "DESC")))
                idx.pop_back();
            if (SortByOrderKey(c, level, l, idx))
                continue;
            if (!idx.empty() && AmbiguousBareName(c, l, idx)) {
                // Sorted by the select list's column of that name, named whole.
                const std::vector<int> col = SelectedColumnFor(l, l[size_t(idx[0])].text);
                if (col.empty() || ClassifyOperand(c, l, col) != Cls::Text)
                    continue;
                const List named = Slice(l, col.front(), col.back() + 1);
                ReplaceRange(l, idx[0], idx[0] + 1, named);
                idx = SigIndexes(l, idx[0], idx[0] + int(named.size()));
                if (SortByOrderKey(c, level, l, idx))
                    continue;
            }
            if (idx.empty() || (idx.size() == 1 && l[size_t(idx[0])].kind == NK::String) ||
                ClassifyOperand(c, l, idx) != Cls::Text)
                continue;   // a lone text literal is left to the engine as written
            const List add = {Node::space(), Node::word(QStringLiteral("COLLATE")), Node::space(),
                              Node::word(QStringLiteral("zv_tr"))};
            l.insert(l.begin() + idx.back() + 1, add.begin(), add.end());
            // COLLATE binds tighter than any operator: an expression of
            // several terms is collated as a whole.
            const bool single = idx.size() == 1 || (idx.size() == 2 && l[size_t(idx[1])].kind == NK::Group) ||
                                (idx.size() == 3 && IsOp(l[size_t(idx[1])], "."));
            if (!single) {
                Node g = Node::group(Slice(l, idx.front(), idx.back() + 1));
                ReplaceRange(l, idx.front(), idx.back() + 1, List{std::move(g)});
            }
        }
        i = by;
    }
}

// ORDER BY puts NULL first in ascending and last in descending order, as the
// old engines (and SQLite) do.
void OrderNulls(List &l)
{
    for (int i = 0; i < int(l.size()); ++i) {
        const int by = OrderByAt(l, i);
        if (by < 0)
            continue;
        const auto items = SplitByComma(l, by + 1, OrderEnd(l, by));
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const int last = PrevSig(l, it->second - 1);
            if (last < it->first || last < 0)
                continue;
            bool hasNulls = false;
            for (int k = it->first; k < it->second; ++k)
                if (IsWord(l[size_t(k)], "NULLS"))
                    hasNulls = true;
            if (hasNulls)
                continue;
            const bool desc = IsWord(l[size_t(last)], "DESC");
            const List add = {Node::space(), Node::word(QStringLiteral("NULLS")), Node::space(),
                              Node::word(desc ? QStringLiteral("LAST") : QStringLiteral("FIRST"))};
            l.insert(l.begin() + last + 1, add.begin(), add.end());
        }
        i = by;
    }
}

// TOP n -> LIMIT n.
void TopToLimit(Ctx &c, List &l)
{
    // Statements of this level (split at ";"), then UNION branches.
    std::vector<std::pair<int, int>> stmts;
    {
        int s = 0;
        for (int i = 0; i <= int(l.size()); ++i)
            if (i == int(l.size()) || IsOp(l[size_t(i)], ";")) {
                stmts.emplace_back(s, i);
                s = i + 1;
            }
    }
    for (auto st = stmts.rbegin(); st != stmts.rend(); ++st) {
        std::vector<std::pair<int, int>> branches;
        int s = st->first;
        for (int i = st->first; i < st->second; ++i) {
            const Node &n = l[size_t(i)];
            if (IsWord(n, "UNION") || IsWord(n, "EXCEPT") || IsWord(n, "INTERSECT") || IsWord(n, "MINUS")) {
                branches.emplace_back(s, i);
                int k = NextSig(l, i + 1);
                if (k >= 0 && (IsWord(l[size_t(k)], "ALL") || IsWord(l[size_t(k)], "DISTINCT")))
                    i = k;
                s = i + 1;
            }
        }
        branches.emplace_back(s, st->second);
        const bool several = branches.size() > 1;
        for (size_t bi = branches.size(); bi-- > 0;) {
            const auto br = branches[bi];
            int sel = -1;
            for (int i = br.first; i < br.second; ++i)
                if (IsWord(l[size_t(i)], "SELECT")) {
                    sel = i;
                    break;
                }
            if (sel < 0)
                continue;
            int k = NextSig(l, sel + 1);
            if (k >= 0 && (IsWord(l[size_t(k)], "DISTINCT") || IsWord(l[size_t(k)], "ALL") ||
                           IsWord(l[size_t(k)], "DISTINCTROW")))
                k = NextSig(l, k + 1);
            if (k < 0 || !IsWord(l[size_t(k)], "TOP"))
                continue;
            const int v = NextSig(l, k + 1);
            if (v < 0)
                continue;
            QString count;
            if (l[size_t(v)].kind == NK::Number)
                count = l[size_t(v)].text;
            else if (l[size_t(v)].kind == NK::Group)
                count = Emit(l[size_t(v)].kids, c.engine).trimmed();
            else
                continue;
            const int after = NextSig(l, v + 1);
            if (after >= 0 && (IsWord(l[size_t(after)], "PERCENT") || IsWord(l[size_t(after)], "WITH")))
                continue;  // not used by the program; left to fail visibly
            // Remove "TOP n" and one blank after it.
            int removeEnd = v + 1;
            if (removeEnd < int(l.size()) && l[size_t(removeEnd)].kind == NK::Space)
                ++removeEnd;
            l.erase(l.begin() + k, l.begin() + removeEnd);
            const int removed = removeEnd - k;
            int brEnd = br.second - removed;
            // End of the branch: its last significant node.
            if (!several) {
                const int last = PrevSig(l, brEnd - 1);
                const List add = {Node::space(), Node::word(QStringLiteral("LIMIT")), Node::space(), Node::number(count)};
                l.insert(l.begin() + last + 1, add.begin(), add.end());
            } else {
                int wrapEnd = PrevSig(l, brEnd - 1) + 1;
                if (bi + 1 == branches.size()) {
                    // A final ORDER BY sorts the whole UNION: it stays outside.
                    for (int i = sel; i < wrapEnd; ++i)
                        if (IsWord(l[size_t(i)], "ORDER")) {
                            wrapEnd = PrevSig(l, i - 1) + 1;
                            break;
                        }
                }
                List inner = Slice(l, sel, wrapEnd);
                const List wrapped =
                    Template(QStringLiteral("SELECT * FROM (@1 LIMIT %1) AS zv_u%2").arg(count).arg(++c.alias), {inner});
                ReplaceRange(l, sel, wrapEnd, wrapped);
            }
        }
    }
}

// A derived table without a name gets one.
void NameDerivedTables(Ctx &c, List &l)
{
    bool fromCtx = false;
    for (int i = 0; i < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if (n.kind == NK::Word) {
            if (IsWord(n, "FROM") || IsWord(n, "JOIN"))
                fromCtx = true;
            else if (IsKeyword(n) && !IsWord(n, "AS") && !IsWord(n, "INNER") && !IsWord(n, "LEFT") &&
                     !IsWord(n, "RIGHT") && !IsWord(n, "OUTER") && !IsWord(n, "CROSS"))
                fromCtx = false;
            continue;
        }
        if (n.kind != NK::Group || !fromCtx)
            continue;
        const int p = PrevSig(l, i - 1);
        if (p < 0 || !(IsWord(l[size_t(p)], "FROM") || IsWord(l[size_t(p)], "JOIN") || IsOp(l[size_t(p)], ",")))
            continue;
        const int first = NextSig(n.kids, 0);
        if (first < 0 || !IsWord(n.kids[size_t(first)], "SELECT"))
            continue;
        const int nx = NextSig(l, i + 1);
        if (nx >= 0) {
            const Node &a = l[size_t(nx)];
            if (IsWord(a, "AS") || IsNameNode(a))
                continue;
        }
        const List add = {Node::space(), Node::word(QStringLiteral("AS")), Node::space(),
                          Node::word(QStringLiteral("zv_d%1").arg(++c.alias))};
        l.insert(l.begin() + i + 1, add.begin(), add.end());
    }
}

void ListPasses(Ctx &c, List &l)
{
    DropOwner(l);
    Functions(c, l);
    Comparisons(c, l);
    TextPlus(c, l);
    if (!c.pg)
        AccessConcat(l);
    TurkishOrder(c, l);
    if (c.pg) {
        FoldedLike(l);
        OrderNulls(l);
    }
    TopToLimit(c, l);
    NameDerivedTables(c, l);
}

// ---------------------------------------------------------------------------
// Statement forms
// ---------------------------------------------------------------------------

// Conditions joined with AND, each in parentheses.
List AndJoin(Ctx &c, const std::vector<List> &conds)
{
    List out;
    for (const List &cond : conds) {
        if (!out.empty()) {
            out.push_back(Node::space());
            out.push_back(Node::word(QStringLiteral("AND")));
            out.push_back(Node::space());
        }
        Node g = Node::group(Trimmed(cond));
        ListPasses(c, g.kids);
        out.push_back(std::move(g));
    }
    return out;
}

// The parts of an UPDATE statement, as places in its list, and what the
// rewrite gathers from them.
struct UpdateParts {
    int up = -1;             // UPDATE
    int set = -1;            // SET
    int end = 0;             // the ";" that ends it, or the end of the list
    int from = -1;           // FROM, or -1
    int where = -1;          // WHERE, or -1
    int setEnd = 0;          // where the SET list ends
    std::vector<int> head;   // the significant nodes between UPDATE and SET
    QString target;          // the updated table
    std::vector<List> fromItems;
    std::vector<List> conds;  // joined with AND into the WHERE
    bool restructure = false;
};

// Finds the parts; false when the statement is no UPDATE ... SET of a named table.
bool FindUpdateParts(const List &l, UpdateParts &u)
{
    u.up = NextSig(l, 0);
    if (u.up < 0 || !IsWord(l[size_t(u.up)], "UPDATE"))
        return false;
    u.set = FindWord(l, "SET", u.up + 1);
    if (u.set < 0)
        return false;
    u.end = int(l.size());
    for (int i = u.set; i < int(l.size()); ++i)
        if (IsOp(l[size_t(i)], ";")) {
            u.end = i;
            break;
        }
    u.from = FindWord(l, "FROM", u.set + 1, u.end);
    u.where = FindWord(l, "WHERE", u.from >= 0 ? u.from + 1 : u.set + 1, u.end);
    u.setEnd = u.from >= 0 ? u.from : (u.where >= 0 ? u.where : u.end);
    u.head = SigIndexes(l, u.up + 1, u.set);
    if (u.head.empty() || !IsNameNode(l[size_t(u.head[0])]))
        return false;
    u.target = l[size_t(u.head[0])].text;
    return true;
}

// The first join word in [from, to) (RIGHT too when asked), or `to`.
int NextJoinWord(const List &l, int from, int to, bool right)
{
    for (int m = from; m < to; ++m)
        if (IsWord(l[size_t(m)], "INNER") || IsWord(l[size_t(m)], "JOIN") || IsWord(l[size_t(m)], "LEFT") ||
            (right && IsWord(l[size_t(m)], "RIGHT")))
            return m;
    return to;
}

// Access: UPDATE a [INNER] JOIN b ON cond [INNER JOIN c ON cond2] SET ...
// The joined tables become FROM items and their conditions WHERE conditions;
// false when the joins take a form that is left as written.
bool HeadJoins(const List &l, UpdateParts &u)
{
    const std::vector<int> &head = u.head;
    int k = 1;
    while (k < int(head.size())) {
        int j = k;
        if (IsWord(l[size_t(head[size_t(j)])], "INNER"))
            ++j;
        if (j >= int(head.size()) || !IsWord(l[size_t(head[size_t(j)])], "JOIN"))
            return false;
        const int tableStart = head[size_t(j)] + 1;
        const int on = FindWord(l, "ON", tableStart, u.set);
        if (on < 0)
            return false;
        const int next = NextJoinWord(l, on + 1, u.set, false);
        if (next < u.set && IsWord(l[size_t(next)], "LEFT"))
            return false;
        u.fromItems.push_back(Trimmed(Slice(l, tableStart, on)));
        u.conds.push_back(Trimmed(Slice(l, on + 1, next)));
        k = 0;
        while (k < int(head.size()) && head[size_t(k)] < next)
            ++k;
        if (next == u.set)
            break;
    }
    u.restructure = true;
    return true;
}

// FROM T INNER JOIN U ON c1 ... -> FROM U ... WHERE c1, for the FROM item
// [first, last) that starts with the target; s are its significant nodes.
void TargetJoin(const List &l, UpdateParts &u, const std::vector<int> &s, int first, int last)
{
    // "INNER" as the item's last word joins nothing: the item stays as written.
    const bool inner = IsWord(l[size_t(s[1])], "INNER");
    const int j = !inner ? s[1] : (s.size() > 2 ? s[2] : last);
    const int on = FindWord(l, "ON", j + 1, last);
    if (on < 0) {
        u.fromItems.push_back(Trimmed(Slice(l, first, last)));
        return;
    }
    const int next = NextJoinWord(l, on + 1, last, true);
    List rest = Trimmed(Slice(l, j + 1, on));
    const List tail = Slice(l, next, last);
    rest.insert(rest.end(), tail.begin(), tail.end());
    u.fromItems.push_back(Trimmed(rest));
    u.conds.push_back(Trimmed(Slice(l, on + 1, next)));
    u.restructure = true;
}

// The T-SQL FROM list: the target itself goes (PostgreSQL and SQLite name it
// once), a join from the target is unfolded, any other item is kept.
void UpdateFromItems(const List &l, UpdateParts &u)
{
    const int fromEnd = u.where >= 0 ? u.where : u.end;
    for (const auto &item : SplitByComma(l, u.from + 1, fromEnd)) {
        const std::vector<int> s = SigIndexes(l, item.first, item.second);
        if (s.empty())
            continue;
        const bool isTarget =
            IsNameNode(l[size_t(s[0])]) && l[size_t(s[0])].text.compare(u.target, Qt::CaseInsensitive) == 0;
        if (isTarget && s.size() == 1)
            u.restructure = true;
        else if (isTarget && (IsWord(l[size_t(s[1])], "INNER") || IsWord(l[size_t(s[1])], "JOIN")))
            TargetJoin(l, u, s, item.first, item.second);
        else
            u.fromItems.push_back(Trimmed(Slice(l, item.first, item.second)));
    }
}

// The SET list [set + 1, setEnd) with its targets' qualifiers dropped (T.a = 1 -> a = 1).
List UnqualifiedSetList(const List &l, int set, int setEnd)
{
    List setList = Slice(l, set + 1, setEnd);
    for (const auto &item : SplitByComma(setList, 0, int(setList.size()))) {
        const std::vector<int> s = SigIndexes(setList, item.first, item.second);
        if (s.size() >= 4 && IsNameNode(setList[size_t(s[0])]) && IsOp(setList[size_t(s[1])], ".") &&
            IsOp(setList[size_t(s[3])], "=")) {
            setList[size_t(s[0])].kind = NK::Space;
            setList[size_t(s[0])].text.clear();
            setList[size_t(s[1])].kind = NK::Space;
            setList[size_t(s[1])].text.clear();
        }
    }
    return setList;
}

// UPDATE target SET ... [FROM items] [WHERE conditions], and what followed the statement.
List RebuiltUpdate(Ctx &c, const List &l, UpdateParts &u, const List &setList)
{
    List out;
    out.push_back(Node::word(l[size_t(u.up)].text));
    out.push_back(Node::space());
    out.push_back(l[size_t(u.head[0])]);
    out.push_back(Node::space());
    out.push_back(l[size_t(u.set)]);
    out.push_back(Node::space());
    out.insert(out.end(), setList.begin(), setList.end());
    if (!u.fromItems.empty()) {
        out.push_back(Node::space());
        out.push_back(Node::word(QStringLiteral("FROM")));
        out.push_back(Node::space());
        for (size_t k = 0; k < u.fromItems.size(); ++k) {
            if (k > 0) {
                out.push_back(Node::op(QStringLiteral(",")));
                out.push_back(Node::space());
            }
            out.insert(out.end(), u.fromItems[k].begin(), u.fromItems[k].end());
        }
    }
    if (u.where >= 0)
        u.conds.push_back(Trimmed(Slice(l, u.where + 1, u.end)));
    if (!u.conds.empty()) {
        out.push_back(Node::space());
        out.push_back(Node::word(QStringLiteral("WHERE")));
        out.push_back(Node::space());
        const List w = u.conds.size() == 1 && u.where >= 0 ? Trimmed(Slice(l, u.where + 1, u.end)) : AndJoin(c, u.conds);
        out.insert(out.end(), w.begin(), w.end());
    }
    const List tail = Slice(l, u.end, int(l.size()));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// UPDATE forms of T-SQL and Access.
void UpdateForms(Ctx &c, List &l)
{
    UpdateParts u;
    if (!FindUpdateParts(l, u))
        return;
    if (u.head.size() > 1 && !HeadJoins(l, u))
        return;
    if (u.from >= 0)
        UpdateFromItems(l, u);
    const List setList = UnqualifiedSetList(l, u.set, u.setEnd);
    if (!u.restructure) {
        ReplaceRange(l, u.set + 1, u.setEnd, setList);
        return;
    }
    l = RebuiltUpdate(c, l, u, Trimmed(setList));
}

// DELETE * FROM T, DELETE T.* FROM T (Access), DELETE T WHERE (T-SQL).
void DeleteForms(List &l)
{
    const int del = NextSig(l, 0);
    if (del < 0 || !IsWord(l[size_t(del)], "DELETE"))
        return;
    const int from = FindWord(l, "FROM", del + 1);
    const std::vector<int> s = SigIndexes(l, del + 1, from >= 0 ? from : int(l.size()));
    if (from >= 0) {
        if (s.empty())
            return;
        const bool star = (s.size() == 1 && IsOp(l[size_t(s[0])], "*")) ||
                          (s.size() == 3 && IsOp(l[size_t(s[1])], ".") && IsOp(l[size_t(s[2])], "*"));
        if (star) {
            l.erase(l.begin() + del + 1, l.begin() + from);
            l.insert(l.begin() + del + 1, Node::space());
        }
        return;
    }
    if (!s.empty() && IsNameNode(l[size_t(s[0])])) {
        const List add = {Node::word(QStringLiteral("FROM")), Node::space()};
        l.insert(l.begin() + s[0], add.begin(), add.end());
    }
}

// INSERT INTO t (cols) VALUES (...) / SELECT ...: literals typed by the
// target columns.
void InsertValues(Ctx &c, List &l)
{
    const int ins = NextSig(l, 0);
    if (ins < 0 || !IsWord(l[size_t(ins)], "INSERT"))
        return;
    int k = NextSig(l, ins + 1);
    if (k >= 0 && IsWord(l[size_t(k)], "INTO"))
        k = NextSig(l, k + 1);
    if (k < 0 || !IsNameNode(l[size_t(k)]))
        return;
    const schema::Table *t = schema::FindTable(l[size_t(k)].text);
    const int colsIdx = NextSig(l, k + 1);
    if (!t || colsIdx < 0 || l[size_t(colsIdx)].kind != NK::Group)
        return;
    const List &colsList = l[size_t(colsIdx)].kids;
    std::vector<const schema::Column *> cols;
    for (const auto &r : SplitByComma(colsList, 0, int(colsList.size()))) {
        const std::vector<int> s = SigIndexes(colsList, r.first, r.second);
        cols.push_back(s.size() == 1 ? schema::FindColumn(*t, colsList[size_t(s[0])].text) : nullptr);
    }
    auto typeList = [&](List &vals, int from, int to) {
        const auto items = SplitByComma(vals, from, to);
        for (size_t m = items.size(); m-- > 0;) {
            if (m >= cols.size() || !cols[m])
                continue;
            const std::vector<int> s = SigIndexes(vals, items[m].first, items[m].second);
            if (s.empty())
                continue;
            Literal lit = LiteralAfter(vals, items[m].first - 1);
            if (lit.kind == Literal::None || lit.end != s.back() + 1)
                continue;
            List r;
            if (cols[m]->type == schema::ColType::Flag && (lit.kind == Literal::True || lit.kind == Literal::False ||
                                                           (lit.kind == Literal::Number && lit.number != 0 && lit.number != 1)))
                r = {Node::number(lit.kind == Literal::False ? QStringLiteral("0") : QStringLiteral("1"))};
            else
                r = TypedLiteral(c, cols[m]->type, lit, true);
            if (!r.empty())
                ReplaceRange(vals, lit.start, lit.end, r);
        }
    };
    const int next = NextSig(l, colsIdx + 1);
    if (next < 0)
        return;
    if (IsWord(l[size_t(next)], "VALUES")) {
        const int g = NextSig(l, next + 1);
        if (g >= 0 && l[size_t(g)].kind == NK::Group)
            typeList(l[size_t(g)].kids, 0, int(l[size_t(g)].kids.size()));
    } else if (IsWord(l[size_t(next)], "SELECT")) {
        int s = NextSig(l, next + 1);
        if (s >= 0 && (IsWord(l[size_t(s)], "DISTINCT") || IsWord(l[size_t(s)], "ALL")))
            s = NextSig(l, s + 1);
        if (s >= 0 && IsWord(l[size_t(s)], "TOP"))
            s = NextSig(l, NextSig(l, s + 1) + 1);
        if (s < 0)
            return;
        int e = FindWord(l, "FROM", s);
        if (e < 0)
            e = int(l.size());
        typeList(l, s, e);
    }
}

// ---------------------------------------------------------------------------
// Schema statements
// ---------------------------------------------------------------------------

QString QuoteName(const QString &name, bool pg)
{
    QString n = pg ? AsciiLower(name) : name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqlText(const QString &v)
{
    QString t = v;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Removes CLUSTERED/NONCLUSTERED, "ON [PRIMARY]", "TEXTIMAGE_ON [PRIMARY]",
// "WITH NOCHECK"/"WITH CHECK" and "WITH FILLFACTOR = n" from a list.
void StripStorageWords(List &l)
{
    for (int i = 0; i < int(l.size()); ++i) {
        Node &n = l[size_t(i)];
        if (n.kind == NK::Group) {
            StripStorageWords(n.kids);
            continue;
        }
        if (IsWord(n, "CLUSTERED") || IsWord(n, "NONCLUSTERED")) {
            l.erase(l.begin() + i);
            --i;
            continue;
        }
        if (IsWord(n, "ON") || IsWord(n, "TEXTIMAGE_ON")) {
            const int nx = NextSig(l, i + 1);
            if (nx >= 0 && (l[size_t(nx)].kind == NK::Name || l[size_t(nx)].kind == NK::Word) &&
                l[size_t(nx)].text.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0) {
                l.erase(l.begin() + i, l.begin() + nx + 1);
                --i;
            }
            continue;
        }
        if (IsWord(n, "WITH")) {
            const int nx = NextSig(l, i + 1);
            if (nx >= 0 && (IsWord(l[size_t(nx)], "NOCHECK") || IsWord(l[size_t(nx)], "CHECK"))) {
                l.erase(l.begin() + i, l.begin() + nx + 1);
                --i;
            } else if (nx >= 0 && IsWord(l[size_t(nx)], "FILLFACTOR")) {
                const int eq = NextSig(l, nx + 1);
                const int v = eq >= 0 ? NextSig(l, eq + 1) : -1;
                if (v >= 0) {
                    l.erase(l.begin() + i, l.begin() + v + 1);
                    --i;
                }
            }
        }
    }
}

// One column definition of CREATE TABLE / ALTER TABLE ADD, for the engine.
// `pkColumnsElsewhere`: the table names its key elsewhere.
QString ColumnDefinition(const List &l, int from, int to, bool pg, bool sqliteAutoKey, bool adding)
{
    List def = Slice(l, from, to);
    StripStorageWords(def);
    const std::vector<int> s = SigIndexes(def, 0, int(def.size()));
    if (s.size() < 2)
        return Emit(Trimmed(def), pg ? SqlEngine::PostgreSQL : SqlEngine::SQLite);
    const QString name = QuoteName(def[size_t(s[0])].text, pg);
    const TypeInfo ti = ParseType(def, s, 1);
    bool identity = IsIdentityType(ti.base);
    // The rest: constraints, with IDENTITY(1,1) taken out.
    List rest;
    bool hasPk = false;
    for (size_t k = 1 + size_t(ti.consumed); k < s.size(); ++k) {
        const Node &n = def[size_t(s[k])];
        if (IsWord(n, "IDENTITY")) {
            identity = true;
            if (k + 1 < s.size() && def[size_t(s[k + 1])].kind == NK::Group)
                ++k;
            continue;
        }
        if (IsWord(n, "PRIMARY"))
            hasPk = true;
        if (!rest.empty())
            rest.push_back(Node::space());
        rest.push_back(n);
    }
    QString type;
    if (identity) {
        if (pg) {
            type = QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
        } else {
            type = QStringLiteral("INTEGER");
            if (hasPk) {
                // "... PRIMARY KEY" -> "... PRIMARY KEY AUTOINCREMENT"
                for (size_t k = 0; k + 1 < rest.size(); ++k)
                    if (IsWord(rest[k], "PRIMARY")) {
                        for (size_t m = k + 1; m < rest.size(); ++m)
                            if (IsWord(rest[m], "KEY")) {
                                rest.insert(rest.begin() + qsizetype(m) + 1, Node::word(QStringLiteral("AUTOINCREMENT")));
                                rest.insert(rest.begin() + qsizetype(m) + 1, Node::space());
                                break;
                            }
                        break;
                    }
            } else if (sqliteAutoKey && !adding) {
                type += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
            }
        }
    } else {
        type = MapType(ti, pg);
    }
    QString out = name + QLatin1Char(' ') + type;
    if (!rest.empty())
        out += QLatin1Char(' ') + Emit(rest, pg ? SqlEngine::PostgreSQL : SqlEngine::SQLite);
    return out;
}

bool IsConstraintStart(const Node &n)
{
    return IsWord(n, "CONSTRAINT") || IsWord(n, "PRIMARY") || IsWord(n, "UNIQUE") || IsWord(n, "FOREIGN") ||
           IsWord(n, "CHECK") || IsWord(n, "INDEX");
}

// CREATE TABLE name (definitions) ...
bool CreateTable(Ctx &c, List &l, bool ifNotExists, QString *out)
{
    const std::vector<int> s = SigIndexes(l, 0, int(l.size()));
    if (s.size() < 4 || !IsWord(l[size_t(s[0])], "CREATE") || !IsWord(l[size_t(s[1])], "TABLE"))
        return false;
    size_t k = 2;
    if (k + 2 < s.size() && IsWord(l[size_t(s[k])], "IF")) {
        ifNotExists = true;
        k += 3;
    }
    if (k >= s.size() || !IsNameNode(l[size_t(s[k])]))
        return false;
    const QString table = l[size_t(s[k])].text;
    if (k + 1 >= s.size() || l[size_t(s[k + 1])].kind != NK::Group)
        return false;
    if (schema::FindTable(table)) {
        // The catalogue makes this table with all its columns at start-up.
        *out = kNoOp;
        return true;
    }
    const List &defs = l[size_t(s[k + 1])].kids;
    const auto items = SplitByComma(defs, 0, int(defs.size()));
    bool tablePk = false;
    int identities = 0;
    for (const auto &it : items) {
        const std::vector<int> d = SigIndexes(defs, it.first, it.second);
        if (d.empty())
            continue;
        for (int m : d) {
            if (IsWord(defs[size_t(m)], "PRIMARY"))
                tablePk = true;
            if (IsWord(defs[size_t(m)], "IDENTITY") ||
                ((defs[size_t(m)].kind == NK::Word || defs[size_t(m)].kind == NK::Name) &&
                 IsIdentityType(defs[size_t(m)].text.toUpper()) && m != d[0]))
                ++identities;
        }
    }
    QStringList parts;
    for (const auto &it : items) {
        const std::vector<int> d = SigIndexes(defs, it.first, it.second);
        if (d.empty())
            continue;
        if (IsConstraintStart(defs[size_t(d[0])])) {
            if (!c.pg && IsWord(defs[size_t(d[0])], "INDEX"))
                continue;
            List con = Slice(defs, it.first, it.second);
            StripStorageWords(con);
            parts << Emit(Trimmed(con), c.engine);
        } else {
            parts << ColumnDefinition(defs, it.first, it.second, c.pg, !tablePk && identities == 1, false);
        }
    }
    *out = QStringLiteral("CREATE TABLE ") + (ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString()) +
           QuoteName(table, c.pg) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return true;
}

// An ALTER TABLE statement as the steps below read it.
struct AlterStatement {
    const List &l;
    const std::vector<int> &s;  // its significant nodes
    const schema::Table *t;     // the catalogue's table, or null
    QString head;               // ALTER TABLE "name"
};

// ALTER TABLE name ADD [COLUMN] definitions | constraint
bool AlterAdd(Ctx &c, const AlterStatement &a, bool ifNotExists, QString *out)
{
    const List &l = a.l;
    const std::vector<int> &s = a.s;
    size_t k = 4;
    if (k < s.size() && IsWord(l[size_t(s[k])], "COLUMN"))
        ++k;
    if (k >= s.size())
        return false;
    if (IsConstraintStart(l[size_t(s[k])])) {
        // Keys of catalogue tables are made with the table; SQLite cannot
        // add a constraint to a table that exists.
        if (a.t || !c.pg) {
            *out = kNoOp;
            return true;
        }
        return false;  // the general passes write it
    }
    const auto items = SplitByComma(l, s[k], int(l.size()));
    QStringList adds;
    bool allKnown = true;
    for (const auto &it : items) {
        const std::vector<int> d = SigIndexes(l, it.first, it.second);
        if (d.empty())
            continue;
        if (!(a.t && schema::FindColumn(*a.t, l[size_t(d[0])].text)))
            allKnown = false;
        adds << ColumnDefinition(l, it.first, it.second, c.pg, false, true);
    }
    if (allKnown) {
        // The catalogue has these columns (the schema builder added them).
        *out = kNoOp;
        return true;
    }
    if (!c.pg && adds.size() != 1)
        return false;
    QStringList clauses;
    for (const QString &add : adds)
        clauses << QStringLiteral("ADD COLUMN ") + (ifNotExists && c.pg ? QStringLiteral("IF NOT EXISTS ") : QString()) + add;
    *out = a.head + QLatin1Char(' ') + clauses.join(QStringLiteral(", "));
    return true;
}

// ALTER TABLE name ALTER [COLUMN] col type [NOT NULL]
bool AlterColumn(Ctx &c, const AlterStatement &a, QString *out)
{
    const List &l = a.l;
    const std::vector<int> &s = a.s;
    size_t k = 4;
    if (IsWord(l[size_t(s[k])], "COLUMN"))
        ++k;
    if (k + 1 >= s.size())
        return false;
    const QString col = l[size_t(s[k])].text;
    if (a.t && schema::FindColumn(*a.t, col)) {
        *out = kNoOp;  // the catalogue decides the column's type
        return true;
    }
    if (!c.pg)
        return false;
    const TypeInfo ti = ParseType(l, s, k + 1);
    const QString type = MapType(ti, true);
    QString r = a.head + QStringLiteral(" ALTER COLUMN ") + QuoteName(col, true) + QStringLiteral(" TYPE ") + type +
                QStringLiteral(" USING CAST(") + QuoteName(col, true) + QStringLiteral(" AS ") + type + QLatin1Char(')');
    const size_t after = k + 1 + size_t(ti.consumed);
    if (after + 1 < s.size() && IsWord(l[size_t(s[after])], "NOT") && IsWord(l[size_t(s[after + 1])], "NULL"))
        r += QStringLiteral(", ALTER COLUMN ") + QuoteName(col, true) + QStringLiteral(" SET NOT NULL");
    *out = r;
    return true;
}

// ALTER TABLE name DROP [COLUMN] col | CONSTRAINT name
bool AlterDrop(Ctx &c, const AlterStatement &a, QString *out)
{
    const List &l = a.l;
    const std::vector<int> &s = a.s;
    size_t k = 4;
    if (IsWord(l[size_t(s[k])], "COLUMN"))
        ++k;
    else if (IsWord(l[size_t(s[k])], "CONSTRAINT")) {
        if (a.t || !c.pg) {
            *out = kNoOp;
            return true;
        }
        return false;
    }
    if (k >= s.size())
        return false;
    if (a.t && schema::FindColumn(*a.t, l[size_t(s[k])].text)) {
        // A catalogue column stays: dropping it and adding it again (as the
        // old upgrade steps do) would lose its data.
        *out = kNoOp;
        return true;
    }
    return false;
}

// ALTER TABLE name ...
bool AlterTable(Ctx &c, List &l, bool ifNotExists, QString *out)
{
    StripStorageWords(l);
    const std::vector<int> s = SigIndexes(l, 0, int(l.size()));
    if (s.size() < 4 || !IsWord(l[size_t(s[0])], "ALTER") || !IsWord(l[size_t(s[1])], "TABLE") ||
        !IsNameNode(l[size_t(s[2])]))
        return false;
    const QString table = l[size_t(s[2])].text;
    const AlterStatement a{l, s, schema::FindTable(table), QStringLiteral("ALTER TABLE ") + QuoteName(table, c.pg)};
    const Node &verb = l[size_t(s[3])];
    if (IsWord(verb, "ADD"))
        return AlterAdd(c, a, ifNotExists, out);
    if (IsWord(verb, "ALTER") && s.size() >= 6)
        return AlterColumn(c, a, out);
    if (IsWord(verb, "DROP") && s.size() >= 5)
        return AlterDrop(c, a, out);
    return false;
}

bool IsCatalogueView(const QString &name)
{
    for (const schema::View &v : schema::Views())
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsCatalogueIndex(const QString &name)
{
    for (const schema::Table &t : schema::Tables())
        for (const schema::Index &ix : t.indexes)
            if (name.compare(QLatin1String(ix.name), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// The name inside object_id('[dbo].[X]') or a text like 'X'.
QString ObjectName(const QString &v)
{
    QString s = v.trimmed();
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        s = s.mid(dot + 1);
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Finds in a tree: the argument of object_id(...), the value compared with a
// column called NAME (with its qualifier), OBJECTPROPERTY's property and an
// xtype/type value.
struct CatalogueQuery {
    QString objectId;
    QHash<QString, QString> names;  // qualifier (upper, may be empty) -> value
    QString property;
    QString xtype;
    bool syscolumns = false;
    bool sysobjects = false;
    bool sysdatabases = false;
};

void ScanCatalogue(const List &l, CatalogueQuery &q)
{
    for (int i = 0; i < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if (n.kind == NK::Group) {
            ScanCatalogue(n.kids, q);
            continue;
        }
        if (n.kind == NK::Word || n.kind == NK::Name) {
            const QString u = n.text.toUpper();
            if (u == QLatin1String("SYSCOLUMNS"))
                q.syscolumns = true;
            else if (u == QLatin1String("SYSOBJECTS"))
                q.sysobjects = true;
            else if (u == QLatin1String("SYSDATABASES"))
                q.sysdatabases = true;
            const int g = NextSig(l, i + 1);
            if ((u == QLatin1String("OBJECT_ID") || u == QLatin1String("OBJECTPROPERTY")) && g >= 0 &&
                l[size_t(g)].kind == NK::Group) {
                const List &kids = l[size_t(g)].kids;
                const auto args = SplitByComma(kids, 0, int(kids.size()));
                if (u == QLatin1String("OBJECT_ID")) {
                    const int a = NextSig(kids, 0);
                    if (a >= 0 && kids[size_t(a)].kind == NK::String)
                        q.objectId = ObjectName(StringValue(kids[size_t(a)]));
                } else if (args.size() == 2) {
                    const int a = NextSig(kids, args[1].first);
                    if (a >= 0 && kids[size_t(a)].kind == NK::String)
                        q.property = StringValue(kids[size_t(a)]).toUpper();
                }
            }
            if ((u == QLatin1String("NAME") || u == QLatin1String("XTYPE") || u == QLatin1String("TYPE")) && g >= 0 &&
                IsOp(l[size_t(g)], "=")) {
                const int v = NextSig(l, g + 1);
                if (v >= 0 && l[size_t(v)].kind == NK::String) {
                    QString qual;
                    const int p = PrevSig(l, i - 1);
                    if (p >= 0 && IsOp(l[size_t(p)], ".")) {
                        const int qn = PrevSig(l, p - 1);
                        if (qn >= 0)
                            qual = l[size_t(qn)].text.toUpper();
                    }
                    if (u == QLatin1String("NAME"))
                        q.names.insert(qual, StringValue(l[size_t(v)]));
                    else
                        q.xtype = StringValue(l[size_t(v)]).trimmed().toUpper();
                }
            }
        }
    }
}

// Existence queries on the system catalogue, as the engine asks them.
QString CatalogueSelect(const Ctx &c, const CatalogueQuery &q, const QString &limit)
{
    auto name = [&](const QString &v) { return SqlText(c.pg ? AsciiLower(v) : v); };
    if (q.syscolumns) {
        QString table, column;
        for (auto it = q.names.begin(); it != q.names.end(); ++it) {
            if (it.key() == QLatin1String("SYSCOLUMNS"))
                column = it.value();
            else if (it.key() == QLatin1String("SYSOBJECTS"))
                table = it.value();
        }
        if (table.isEmpty())
            table = q.objectId;
        if (table.isEmpty() || column.isEmpty())
            return QString();
        if (c.pg)
            return QStringLiteral("SELECT column_name AS name FROM information_schema.columns WHERE table_schema = "
                                  "current_schema() AND table_name = %1 AND column_name = %2")
                .arg(name(table), name(column));
        return QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE name = %2 COLLATE NOCASE")
            .arg(SqlText(table), SqlText(column));
    }
    if (q.sysobjects) {
        QString object = q.objectId;
        if (object.isEmpty())
            object = q.names.value(QString(), q.names.value(QStringLiteral("SYSOBJECTS")));
        if (object.isEmpty())
            return QString();
        enum { Any, Table, View } kind = Any;
        if (q.property == QLatin1String("ISVIEW") || q.xtype == QLatin1String("V"))
            kind = View;
        else if (q.property == QLatin1String("ISUSERTABLE") || q.property == QLatin1String("ISTABLE") ||
                 q.xtype == QLatin1String("U"))
            kind = Table;
        if (c.pg) {
            if (kind == View)
                return QStringLiteral("SELECT table_name AS name FROM information_schema.views WHERE table_schema = "
                                      "current_schema() AND table_name = %1")
                    .arg(name(object));
            return QStringLiteral("SELECT table_name AS name FROM information_schema.tables WHERE table_schema = "
                                  "current_schema() AND table_name = %1%2")
                .arg(name(object), kind == Table ? QStringLiteral(" AND table_type = 'BASE TABLE'") : QString());
        }
        const QString types = kind == View    ? QStringLiteral("type = 'view'")
                              : kind == Table ? QStringLiteral("type = 'table'")
                                              : QStringLiteral("type IN ('table','view')");
        return QStringLiteral("SELECT name FROM sqlite_master WHERE %1 AND name = %2 COLLATE NOCASE")
            .arg(types, SqlText(object));
    }
    if (q.sysdatabases && c.pg) {
        return QStringLiteral("SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' "
                              "ORDER BY datname") +
               (limit.isEmpty() ? QString() : QStringLiteral(" LIMIT ") + limit);
    }
    return QString();
}

// IF [NOT] EXISTS (...) DROP TABLE|VIEW name, after the condition: `rest`
// with its significant nodes r.
bool DropIfExists(Ctx &c, const List &rest, const std::vector<int> &r, QString *out)
{
    const QString name = rest[size_t(r[2])].text;
    if (IsWord(rest[size_t(r[1])], "VIEW") && IsCatalogueView(name)) {
        *out = kNoOp;
        return true;
    }
    *out = QStringLiteral("DROP ") + rest[size_t(r[1])].text.toUpper() + QStringLiteral(" IF EXISTS ") +
           QuoteName(name, c.pg);
    return true;
}

// IF [NOT] EXISTS (...) CREATE TABLE | ALTER TABLE | DROP TABLE|VIEW
bool IfExistsStatement(Ctx &c, const List &l, const std::vector<int> &s, QString *out)
{
    size_t k = 1;
    bool negated = false;
    if (IsWord(l[size_t(s[k])], "NOT")) {
        negated = true;
        ++k;
    }
    if (k + 1 >= s.size() || !IsWord(l[size_t(s[k])], "EXISTS") || l[size_t(s[k + 1])].kind != NK::Group)
        return false;
    List rest = Slice(l, s[k + 1] + 1, int(l.size()));
    const std::vector<int> r = SigIndexes(rest, 0, int(rest.size()));
    if (r.size() < 2)
        return false;
    if (negated && IsWord(rest[size_t(r[0])], "CREATE") && IsWord(rest[size_t(r[1])], "TABLE"))
        return CreateTable(c, rest, true, out);
    if (negated && IsWord(rest[size_t(r[0])], "ALTER") && IsWord(rest[size_t(r[1])], "TABLE"))
        return AlterTable(c, rest, true, out);
    if (!negated && IsWord(rest[size_t(r[0])], "DROP") && r.size() >= 3 &&
        (IsWord(rest[size_t(r[1])], "TABLE") || IsWord(rest[size_t(r[1])], "VIEW")))
        return DropIfExists(c, rest, r, out);
    return false;
}

// CREATE TABLE | VIEW | [UNIQUE] [CLUSTERED|NONCLUSTERED] INDEX
bool CreateStatement(Ctx &c, List &l, const std::vector<int> &s, QString *out)
{
    const Node &what = l[size_t(s[1])];
    if (IsWord(what, "TABLE"))
        return CreateTable(c, l, false, out);
    if (IsWord(what, "VIEW") && IsCatalogueView(l[size_t(s[2])].text)) {
        *out = kNoOp;  // the schema builder keeps the catalogue's views
        return true;
    }
    // CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] INDEX name ON ...
    size_t k = 1;
    if (IsWord(l[size_t(s[k])], "UNIQUE"))
        ++k;
    if (k < s.size() && (IsWord(l[size_t(s[k])], "CLUSTERED") || IsWord(l[size_t(s[k])], "NONCLUSTERED")))
        ++k;
    if (k + 1 < s.size() && IsWord(l[size_t(s[k])], "INDEX")) {
        if (IsCatalogueIndex(l[size_t(s[k + 1])].text)) {
            *out = kNoOp;
            return true;
        }
        StripStorageWords(l);
        return false;
    }
    return false;
}

// SELECT [TOP n] ... over the old server's catalogue (syscolumns, sysobjects,
// sysdatabases) as the engine's own catalogue query.
bool CatalogueStatement(Ctx &c, const List &l, const std::vector<int> &s, QString *out)
{
    CatalogueQuery q;
    ScanCatalogue(l, q);
    if (!q.syscolumns && !q.sysobjects && !q.sysdatabases)
        return false;
    QString limit;
    const int k = NextSig(l, s[0] + 1);
    if (k >= 0 && IsWord(l[size_t(k)], "TOP")) {
        const int v = NextSig(l, k + 1);
        if (v >= 0 && l[size_t(v)].kind == NK::Number)
            limit = l[size_t(v)].text;
    }
    const QString text = CatalogueSelect(c, q, limit);
    if (text.isEmpty())
        return false;
    *out = text;
    return true;
}

// Schema and catalogue statements; true with the text to run.
bool SchemaStatement(Ctx &c, List &l, QString *out)
{
    DropOwner(l);
    const std::vector<int> s = SigIndexes(l, 0, int(l.size()));
    if (s.empty())
        return false;
    const Node &first = l[size_t(s[0])];
    if (IsWord(first, "IF") && s.size() >= 3)
        return IfExistsStatement(c, l, s, out);
    if (IsWord(first, "CREATE") && s.size() >= 3)
        return CreateStatement(c, l, s, out);
    if (IsWord(first, "ALTER") && s.size() >= 2 && IsWord(l[size_t(s[1])], "TABLE"))
        return AlterTable(c, l, false, out);
    if (IsWord(first, "DROP") && s.size() >= 3 && IsWord(l[size_t(s[1])], "VIEW") && IsCatalogueView(l[size_t(s[2])].text)) {
        *out = kNoOp;
        return true;
    }
    if (IsWord(first, "SELECT"))
        return CatalogueStatement(c, l, s, out);
    return false;
}

void Process(Ctx &c, List &l)
{
    for (Node &n : l)
        if (n.kind == NK::Group)
            Process(c, n.kids);
    ListPasses(c, l);
}

}  // namespace

QString RewriteText(const QString &sql, SqlEngine engine)
{
    List all = Parse(sql);
    // One statement at a time (a text may hold several, split at ";").
    std::vector<List> stmts(1);
    for (Node &n : all) {
        stmts.back().push_back(std::move(n));
        if (IsOp(stmts.back().back(), ";"))
            stmts.emplace_back();
    }
    QString out;
    out.reserve(sql.size() + 16);
    Ctx c{engine, engine == SqlEngine::PostgreSQL, {}, 0};
    for (List &st : stmts) {
        c.scope = Scope();
        CollectScope(st, c.scope);
        QString text;
        if (SchemaStatement(c, st, &text)) {
            // Keep a ";" that ended it.
            out += text;
            const int last = PrevSig(st, int(st.size()) - 1);
            if (last >= 0 && IsOp(st[size_t(last)], ";"))
                out += QLatin1Char(';');
            continue;
        }
        for (Node &n : st)
            if (n.kind == NK::Group)
                Process(c, n.kids);
        DeleteForms(st);
        InsertValues(c, st);
        UpdateForms(c, st);
        ListPasses(c, st);
        EmitTo(st, engine, out);
    }
    return out;
}

}  // namespace dialect::detail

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
//
// This file runs the passes in that order and holds what they share about the
// statement (its tables, their columns); each family of rules has its own
// file, with SqlRewrite.h between them:
//   SqlRewriteFunctions.cpp   functions and CAST/CONVERT
//   SqlRewriteTypes.cpp       T-SQL and Access type words
//   SqlRewriteValues.cpp      literals typed by the catalogue: comparisons,
//                             assignments, INSERT values, TRUE/FALSE
//   SqlRewriteTexts.cpp       "+" and "&" between texts, LIKE
//   SqlRewriteOrder.cpp       ORDER BY: Turkish order, order keys, NULLs
//   SqlRewriteTop.cpp         TOP n, names of derived tables
//   SqlRewriteUpdateDelete.cpp  UPDATE and DELETE forms
//   SqlRewriteSchema.cpp      CREATE/ALTER/DROP and IF [NOT] EXISTS
//   SqlRewriteSystemCatalogue.cpp  queries on the old server's system catalogue

#include "SqlRewrite.h"

#include <QSet>

#include <algorithm>

namespace dialect::detail {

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

void CollectScope(const List &l, Scope &s, bool nested)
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

namespace {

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

}  // namespace

const schema::Column *ColumnOf(const Ctx &c, const List &l, const std::vector<int> &idx)
{
    if (idx.size() == 1 && IsNameNode(l[size_t(idx[0])]))
        return FindCol(c, QString(), l[size_t(idx[0])].text);
    if (idx.size() == 3 && IsNameNode(l[size_t(idx[0])]) && IsOp(l[size_t(idx[1])], ".") && IsNameNode(l[size_t(idx[2])]))
        return FindCol(c, l[size_t(idx[0])].text, l[size_t(idx[2])].text);
    return nullptr;
}

bool IsNumericType(schema::ColType t)
{
    using schema::ColType;
    return t == ColType::AutoInc || t == ColType::Int || t == ColType::Flag || t == ColType::SmallInt || t == ColType::Float;
}

bool IsTextType(schema::ColType t)
{
    return t == schema::ColType::Text || t == schema::ColType::Memo;
}

void ReplaceRange(List &l, int from, int to, const List &with)
{
    l.erase(l.begin() + from, l.begin() + to);
    l.insert(l.begin() + from, with.begin(), with.end());
}

int FindWord(const List &l, const char *w, int from, int to)
{
    if (to < 0)
        to = int(l.size());
    for (int i = std::max(from, 0); i < to; ++i)
        if (IsWord(l[size_t(i)], w))
            return i;
    return -1;
}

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

namespace {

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

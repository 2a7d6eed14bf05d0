// The token-level rewriter of the dialect layer.
//
// A statement text is parsed into a tree (SqlDialectTree.h) and rewritten level
// by level, inner levels first. Every rule works on tokens, never on the
// inside of a quoted text. The rules, in the order they run on one level
// (each family in its own file, SqlRewrite.h):
//
//  - "dbo." and "[dbo]." owner prefixes are dropped (SqlRewriteNames.cpp).
//  - Functions that cannot be registered: ISNULL(a,b) -> COALESCE(a,b), the
//    Access one-argument ISNULL(a) -> ((a) IS NULL), NZ -> COALESCE,
//    CONVERT(type, x[, style]) -> to_char/strftime/CAST, CAST type words,
//    the unit of DATEDIFF/DATEADD/DATEPART as a quoted text, LEFT/RIGHT on
//    SQLite, MID -> SUBSTR, UPPER/LOWER on PostgreSQL with Turkish letters
//    (SqlRewriteFunctions.cpp; the type words in SqlRewriteTypes.cpp).
//  - Comparisons and assignments typed by the schema catalogue (flags, empty
//    texts against numbers, numbers against texts, date and time literals,
//    fractions of a day written into time columns); TRUE/FALSE -> 1/0
//    (SqlRewriteValues.cpp).
//  - "+" between texts -> "||"; between two values whose kind the catalogue
//    does not tell -> ZV_PLUS(a, b), decided by the values on both engines.
//    Access "&" -> "||" (SQLite) (SqlRewriteTexts.cpp).
//  - ORDER BY on a text sorts in Turkish alphabetical order (COLLATE zv_tr);
//    on SQLite a column with an order key (SchemaCatalogue.h) sorts by its key.
//  - LIKE compares case-blind keys (PostgreSQL: zv_fold on both sides, no
//    default escape; SQLite: its like() folds the same way), as the old
//    engines compared without case.
//  - ORDER BY sorts NULL lowest, as the old engines did (PostgreSQL)
//    (these three in SqlRewriteCollation.cpp).
//  - TOP n -> LIMIT n at the end of the same query level; a UNION branch with
//    TOP is wrapped as SELECT * FROM (... LIMIT n) AS zv_uN (SqlRewriteTop.cpp).
//  - A derived table without a name gets one (PostgreSQL needs it)
//    (SqlRewriteNames.cpp).
// On the statement level also: UPDATE ... FROM (T-SQL) and UPDATE a INNER
// JOIN b ON ... SET (Access) become UPDATE a SET ... FROM b WHERE ...; the
// Access DELETE * FROM and the T-SQL DELETE T WHERE forms
// (SqlRewriteUpdateDelete.cpp); typed INSERT values (SqlRewriteValues.cpp);
// schema statements (CREATE/ALTER/DROP with T-SQL and Access type words,
// IF [NOT] EXISTS guards; SqlRewriteSchema.cpp) and system catalogue queries
// (SqlRewriteSystemCatalogue.cpp).
#include "core/sql/SqlRewrite.h"

namespace dialect::detail {

namespace {

void Process(Ctx &c, List &l)
{
    for (Node &n : l)
        if (n.kind == NK::Group)
            Process(c, n.kids);
    ListPasses(c, l);
}

}  // namespace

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

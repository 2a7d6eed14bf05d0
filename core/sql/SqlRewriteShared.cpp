// The rewriter's shared helpers (SqlRewrite.h): tokens that several families
// read, and the tables a statement names, from which the schema catalogue
// tells the type of a column.
#include "core/sql/SqlRewrite.h"

#include <QSet>

#include <algorithm>

namespace dialect::detail {

namespace {

// Resolves a column from a qualifier and a name. A qualifier is looked up first among the tables
// and aliases in scope, by its upper-cased form, and then as a table name in the catalogue.
// Without a qualifier, the first table in scope that has the column wins, in the order
// CollectScope added the tables, so an ambiguous name takes the earliest table's column.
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

// Only operator nodes count, and the set includes the "!<" and "!>" forms beside the usual six
// comparisons.
bool IsComparison(const Node &n)
{
    if (n.kind != NK::Op)
        return false;
    static const QSet<QString> ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
    return ops.contains(n.text);
}

QString Upper(const Node &n)
{
    return n.text.toUpper();
}

// Erases [from, to) and then inserts `with` at `from`, so every index past `to` moves by
// with.size() - (to - from); callers that walk a list back to front keep their earlier indexes
// valid.
void ReplaceRange(List &l, int from, int to, const List &with)
{
    l.erase(l.begin() + from, l.begin() + to);
    l.insert(l.begin() + from, with.begin(), with.end());
}

// A negative `to` means the end of the list, and a negative `from` is clamped to 0. Returns the
// first match in [from, to), or -1.
int FindWord(const List &l, const char *w, int from, int to)
{
    if (to < 0)
        to = int(l.size());
    for (int i = std::max(from, 0); i < to; ++i)
        if (IsWord(l[size_t(i)], w))
            return i;
    return -1;
}

// Comparisons, commas, ";" and ")" end a segment, as does any keyword except NULL, TRUE and FALSE,
// which stand as values. In "a + b = 'x' + c" the "=" splits the text into "a + b" and "'x' + c".
bool IsSegmentBoundary(const Node &n)
{
    if (n.kind == NK::Op)
        return IsComparison(n) || IsOp(n, ",") || IsOp(n, ";") || IsOp(n, ")");
    if (n.kind == NK::Word)
        return IsKeyword(n) && !IsWord(n, "NULL") && !IsWord(n, "TRUE") && !IsWord(n, "FALSE");
    return false;
}

void CollectScope(const List &l, Scope &s, bool nested)
{
    // True while reading the table list after FROM, JOIN or UPDATE, so that "FROM A, B" also
    // records B. Any other keyword ends the list, except AS, INTO, TABLE and the join modifiers.
    bool fromCtx = false;
    for (int i = 0; i < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if (n.kind == NK::Group) {
            // With `nested`, the tables of a parenthesised subquery join the same scope as the
            // outer statement.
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
        // Names not found in the catalogue are skipped, together with any alias after them.
        const schema::Table *t = schema::FindTable(n.text);
        if (!t)
            continue;
        // Each table is listed once, but byName may map several names (the table and its aliases)
        // to it.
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

// Only a bare name or "qualifier . name" is taken as a column; calls, literals and longer
// expressions give null.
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

}  // namespace dialect::detail

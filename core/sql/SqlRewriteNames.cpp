// The rewriter's names: owner prefixes ("dbo.") dropped, and a name for a
// derived table that has none.
#include "core/sql/SqlRewrite.h"

namespace dialect::detail {

void DropOwner(List &l)
{
    // i + 1 stays in range, so the "." after the name can be read.
    for (int i = 0; i + 1 < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if ((n.kind == NK::Word || n.kind == NK::Name) && n.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 &&
            IsOp(l[size_t(i + 1)], ".")) {
            const int p = PrevSig(l, i - 1);
            // A dbo after a "." (e.g. x.dbo.T) is kept.
            if (p >= 0 && IsOp(l[size_t(p)], "."))
                continue;
            l.erase(l.begin() + i, l.begin() + i + 2);
            // Steps back so the node moved into position i is checked too.
            --i;
        }
    }
}

// A derived table without a name gets one.
void NameDerivedTables(Ctx &c, List &l)
{
    // True after FROM or JOIN until another keyword other than AS or a join word, so only groups
    // of a FROM clause count.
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
        // The group must stand directly after FROM, JOIN or a comma.
        if (p < 0 || !(IsWord(l[size_t(p)], "FROM") || IsWord(l[size_t(p)], "JOIN") || IsOp(l[size_t(p)], ",")))
            continue;
        const int first = NextSig(n.kids, 0);
        // Only subqueries; a group not starting with SELECT is left alone.
        if (first < 0 || !IsWord(n.kids[size_t(first)], "SELECT"))
            continue;
        const int nx = NextSig(l, i + 1);
        if (nx >= 0) {
            const Node &a = l[size_t(nx)];
            // Already named by AS or a name.
            if (IsWord(a, "AS") || IsNameNode(a))
                continue;
        }
        const List add = {Node::space(), Node::word(QStringLiteral("AS")), Node::space(),
                          Node::word(QStringLiteral("zv_d%1").arg(++c.alias))};
        l.insert(l.begin() + i + 1, add.begin(), add.end());
    }
}

}  // namespace dialect::detail

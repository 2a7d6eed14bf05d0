// The rewriter's TOP n: LIMIT n at the end of the same query level, and a
// UNION branch with TOP wrapped in a derived table of its own.
#include "core/sql/SqlRewrite.h"

namespace dialect::detail {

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

}  // namespace dialect::detail

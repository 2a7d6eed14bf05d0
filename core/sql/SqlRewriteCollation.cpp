// The rewriter's comparison and order of texts: LIKE on case-blind keys
// (PostgreSQL), ORDER BY in Turkish alphabetical order (COLLATE zv_tr, or a
// column's order key on SQLite) and NULL lowest in every order (PostgreSQL).
#include "core/sql/SqlRewrite.h"

#include <algorithm>

namespace dialect::detail {

namespace {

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

}  // namespace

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

}  // namespace dialect::detail

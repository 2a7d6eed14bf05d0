// The rewriter's UPDATE and DELETE forms: UPDATE ... FROM (T-SQL) and UPDATE
// a INNER JOIN b ON ... SET (Access) as UPDATE a SET ... FROM b WHERE ...;
// DELETE * FROM, DELETE T.* FROM (Access) and DELETE T WHERE (T-SQL).
#include "core/sql/SqlRewrite.h"

namespace dialect::detail {

namespace {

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

}  // namespace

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

}  // namespace dialect::detail

// Operators on texts: "+" joins texts ("||") and adds numbers, and where the
// catalogue does not tell which, ZV_PLUS decides by the values; Access "&"
// joins texts (SQLite); LIKE compares case-blind keys (PostgreSQL).

#include "SqlRewrite.h"

#include <QSet>

namespace dialect::detail {

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace dialect::detail

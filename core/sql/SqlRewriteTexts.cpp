// The rewriter's text operators: "+" adds numbers and joins texts as the
// schema catalogue tells the kind of its operands ("||" for texts, ZV_PLUS
// when neither kind is known, decided by the values on both engines); Access
// "&" joins texts.
#include "core/sql/SqlRewrite.h"

#include <QSet>

#include <algorithm>

namespace dialect::detail {

namespace {

// Declared ahead because ClassifyCall classifies the arguments of COALESCE and its kin through
// ClassifyRange, which in turn reaches ClassifyCall through ClassifyOperand.
Cls ClassifyRange(const Ctx &c, const List &l, int from, int to);

// Names arrive upper-cased from ClassifyOperand. Fixed lists give text or number. CAST takes the
// kind of its target type. COALESCE-like functions give Text if any argument is text, otherwise
// Number if any argument is numeric. IIF skips its condition, so IIF(x > 0, 'a', 0) is Text.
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
        // Keeps the last AS at this level; nested groups are single nodes here, so an AS inside
        // them is not seen.
        for (int i = 0; i < int(kids.size()); ++i)
            if (IsWord(kids[size_t(i)], "AS"))
                as = i;
        if (as >= 0) {
            const std::vector<int> tidx = SigIndexes(kids, as + 1, int(kids.size()));
            const TypeInfo ti = ParseType(kids, tidx, 0);
            if (IsCharType(ti.base))
                return Cls::Text;
            // Any other parsed type counts as a number, dates included.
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

// operands[k] and operands[k + 1] stand on each side of plus[k], so there is always one more
// operand than "+".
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
        // A "+" with nothing before it is a sign and stays in the operand: "+ 5 + x" gives the
        // operands [+, 5] and [x]. Other operators also stay inside an operand, so "a * 2 + b" has
        // two operands.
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

// Folds left to right, with `acc` the kind of everything already combined. Two unknowns make a
// run-time "+", which keeps acc Unknown. When neither side is a number, one side is text, so it is
// a join. Otherwise it is an addition: "'a' + b" with b unknown joins, while "'a' + 1" adds.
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

// A range without "+" is one operand; otherwise its kind is what Decide leaves after the last "+".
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

// Shapes are tried in order: a single literal or group, a signed number, a call, then a known
// column. Text and Memo columns are text, Blob is unknown and every other type is a number. Last,
// any "||" makes the operand text, and arithmetic operators make it a number.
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

void TextPlus(Ctx &c, List &l)
{
    std::vector<std::pair<int, int>> segs;
    int start = 0;
    // The pass at i == size closes the last segment, whose end is past the end of the list.
    for (int i = 0; i <= int(l.size()); ++i) {
        if (i == int(l.size()) || IsSegmentBoundary(l[size_t(i)])) {
            segs.emplace_back(start, i);
            start = i + 1;
        }
    }
    // Segments are rewritten from right to left, so the lengths that ReplaceRange changes never
    // shift a segment still to be handled.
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
        // Starts at the first significant node, so blanks before the chain stay where they are.
        // The segment is rebuilt as `out`, which holds everything left of the current "+".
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
            // A change of kind wraps what is left in parentheses: "'a' + 'b' + 1" gives "('a' ||
            // 'b') + 1". Output that is already one ZV_PLUS call needs none.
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

// Replaces every "&" operator in this list. Nested groups are not visited here.
void AccessConcat(List &l)
{
    for (Node &n : l)
        if (IsOp(n, "&"))
            n.text = QStringLiteral("||");
}

}  // namespace dialect::detail

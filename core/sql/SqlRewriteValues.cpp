// The rewriter's typed values: a literal compared with, or written into, a
// column takes the column's type from the schema catalogue (flags, numbers
// against empty texts, texts against numbers, the server's date literals on
// SQLite, times of day and fractions of a day), in comparisons, UPDATE's SET
// and INSERT's values; TRUE/FALSE become 1/0.
#include "core/sql/SqlRewrite.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace dialect::detail {

namespace {

// Operator nodes that tie a neighbouring literal or column into a larger expression. The set
// includes "." and "::", so a qualified name or a cast counts as well.
bool IsArith(const Node &n)
{
    if (n.kind != NK::Op)
        return false;
    // Built once on first use and shared by every call.
    static const QSet<QString> ops = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                                      QStringLiteral("%"), QStringLiteral("||"), QStringLiteral("&"), QStringLiteral("|"),
                                      QStringLiteral("^"), QStringLiteral("."), QStringLiteral("::")};
    return ops.contains(n.text);
}

// "mm.dd.yyyy" or "mm.dd.yyyy hh:mm[:ss]" (the server engine's literal form).
bool ParseMdyLiteral(const QString &v, QDate *d, QTime *t, bool *hasTime)
{
    // Month first, then day, then year, with an optional time whose seconds may be left out. For
    // example "03.15.2024 9:05" gives the date 2024-03-15 and the time 09:05:00.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch())
        return false;
    *d = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    *hasTime = !m.captured(4).isEmpty();
    *t = *hasTime ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime(0, 0);
    // Impossible values fail here, not in the pattern. "13.01.2024" matches the pattern but makes
    // an invalid QDate, so the function returns false. Without a time part, the time is midnight.
    return d->isValid() && t->isValid();
}

// "H:MM" or "HH:MM:SS".
bool ParseTimeLiteral(const QString &v, QTime *t)
{
    // "9:05" gives 09:05:00, while "25:00" matches the pattern but gives an invalid QTime and so
    // returns false.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch())
        return false;
    *t = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return t->isValid();
}

// kind None means no usable literal was found. [start, end) covers the sign node too, so a
// replacement removes the sign as well.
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
    // A leading "+" or "-" is taken as a sign only in front of a number. "- 5" gives the text "-5"
    // and the number -5, with start on the "-". A "+" is dropped from the text.
    int a = NextSig(l, i + 1);
    if (a < 0)
        return lit;
    lit.start = a;
    QString sign;
    if (IsOp(l[size_t(a)], "-") || IsOp(l[size_t(a)], "+")) {
        sign = l[size_t(a)].text == QLatin1String("-") ? QStringLiteral("-") : QString();
        a = NextSig(l, a + 1);
        // A sign before anything but a number, as in "-col", is an expression and not a literal.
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
    // A literal followed by arithmetic or a group is part of an expression, as in "= 5 + x" or "=
    // 'a' (…)", so it stays untouched.
    if (f >= 0 && (IsArith(l[size_t(f)]) || l[size_t(f)].kind == NK::Group))
        return Literal();
    return lit;
}

Literal LiteralBefore(const List &l, int i)
{
    Literal lit;
    // Unlike LiteralAfter, this does not take NULL, and it finds the sign by looking further back.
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
        // A "-" before the number is a sign only when nothing, an operator or a keyword precedes
        // it. In "x - 5 = col", x is a name, so the "-" is a subtraction.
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
    // The node before the literal must be an operator or a keyword that is not arithmetic. In "a -
    // 5 = col", the "-" in front of 5 rejects the literal.
    if (p >= 0 && (IsArith(l[size_t(p)]) || (l[size_t(p)].kind != NK::Op && !IsKeyword(l[size_t(p)]))))
        return Literal();
    return lit;
}

// A column reference just before index i: NAME or Q . NAME, with nothing
// arithmetic in front of it.
bool ColumnBefore(const List &l, int i, std::vector<int> *idx)
{
    // idx gets the node indexes of the reference in source order: {name} or {qualifier, ".",
    // name}.
    idx->clear();
    const int a = PrevSig(l, i - 1);
    if (a < 0 || !IsNameNode(l[size_t(a)]))
        return false;
    int first = a;
    int b = PrevSig(l, a - 1);
    // A "." before the name makes it qualified, and a qualifier that is not a name rejects the
    // match.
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
    // What stands before the reference decides whether it begins an operand. In "x + T.a = 1", the
    // "+" makes T.a part of a sum, and a name, value, group or non-keyword word in front means the
    // same.
    if (b >= 0) {
        const Node &p = l[size_t(b)];
        if (IsArith(p) || p.kind == NK::Name || p.kind == NK::String || p.kind == NK::Number || p.kind == NK::Group)
            return false;
        if (p.kind == NK::Word && !IsKeyword(p))
            return false;
    }
    return true;
}

// The mirror of ColumnBefore for a column that follows the operator.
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
    // A following arithmetic operator or group, as in "1 = a + b" or "1 = f(x)", makes it no plain
    // column.
    const int f = NextSig(l, last + 1);
    if (f >= 0 && (IsArith(l[size_t(f)]) || l[size_t(f)].kind == NK::Group))
        return false;
    return true;
}

// The replacement of a literal compared with / written into a column of the
// given type; empty when it stays. `assign` tells an assignment from a
// comparison.
List TypedLiteral(const Ctx &c, schema::ColType type, const Literal &lit, bool assign)
{
    using schema::ColType;
    // Any context that is not PostgreSQL is handled as SQLite.
    const bool sqlite = !c.pg;
    if (lit.kind == Literal::String) {
        const QString v = lit.text;
        // A blank text against a numeric column becomes 0: "qty = ''" becomes "qty = 0".
        if (schema::IsNumeric(type) && v.trimmed().isEmpty())
            return {Node::number(QStringLiteral("0"))};
        QDate d;
        QTime t;
        bool hasTime = false;
        // On SQLite a Date column gets only the date: '03.15.2024 10:00' becomes '2024-03-15'.
        if (type == ColType::Date && sqlite && ParseMdyLiteral(v, &d, &t, &hasTime))
            return {Node::string(d.toString(QStringLiteral("yyyy-MM-dd")))};
        // DateTime: on SQLite the server form becomes 'yyyy-MM-dd HH:mm:ss'. On either engine, a
        // bare time of day is placed on 1899-12-30, so '9:05' becomes '1899-12-30 09:05:00'.
        if (type == ColType::DateTime) {
            if (sqlite && ParseMdyLiteral(v, &d, &t, &hasTime))
                return {Node::string(d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss")))};
            if (ParseTimeLiteral(v, &t))
                return {Node::string(QStringLiteral("1899-12-30 ") + t.toString(QStringLiteral("HH:mm:ss")))};
        }
        // Time on SQLite: a date with a time keeps only its time. A bare time is rewritten only
        // when its text changes, so '9:05' becomes '09:05:00' while '09:05:00' stays as written.
        if (type == ColType::Time && sqlite) {
            if (ParseMdyLiteral(v, &d, &t, &hasTime) && hasTime)
                return {Node::string(t.toString(QStringLiteral("HH:mm:ss")))};
            if (ParseTimeLiteral(v, &t) && t.toString(QStringLiteral("HH:mm:ss")) != v)
                return {Node::string(t.toString(QStringLiteral("HH:mm:ss")))};
        }
        return {};
    }
    // Numbers are retyped only when written into a column. In a comparison, a number stays as it
    // is.
    if (lit.kind == Literal::Number && assign) {
        if (type == ColType::Time)
            return Template(QStringLiteral("ZV_FRACTIME(@1)"), {{Node::number(lit.text)}});
        if (type == ColType::DateTime)
            return Template(QStringLiteral("ZV_DAYNUM(@1)"), {{Node::number(lit.text)}});
        // Only 0 and 1 stay as they are; any other number written to a flag becomes 1.
        if (type == ColType::Flag && lit.number != 0 && lit.number != 1)
            return {Node::number(QStringLiteral("1"))};
    }
    return {};
}

// The SET assignments of an UPDATE on this level: indexes of their "=".
QSet<int> SetAssignments(const List &l)
{
    // Empty unless the statement's first significant node is UPDATE.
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
    // The SET list ends at the first FROM, WHERE or ";" on this level. Parenthesised parts are
    // group nodes, so words inside them do not end it.
    int end = int(l.size());
    for (int i = set + 1; i < int(l.size()); ++i)
        if (IsWord(l[size_t(i)], "FROM") || IsWord(l[size_t(i)], "WHERE") || IsOp(l[size_t(i)], ";")) {
            end = i;
            break;
        }
    // Only the first "=" of each comma item is an assignment. Any later "=" in the same item is a
    // comparison.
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
    // Matches a function call ending just before the operator, as in "DATE(x) = '03.15.2024'".
    // Only the literal on the right is rewritten.
    const int g = PrevSig(l, op - 1);
    const int f = g >= 0 ? PrevSig(l, g - 1) : -1;
    if (g < 0 || f < 0 || l[size_t(g)].kind != NK::Group || l[size_t(f)].kind != NK::Word)
        return;
    static const QSet<QString> dateFns = {QStringLiteral("CDATE"),   QStringLiteral("DATEVALUE"), QStringLiteral("INT"),
                                          QStringLiteral("DATE"),    QStringLiteral("DATETIME"),  QStringLiteral("DATEADD"),
                                          QStringLiteral("GETDATE"), QStringLiteral("NOW")};
    // The function name matches regardless of case.
    if (!dateFns.contains(l[size_t(f)].text.toUpper()))
        return;
    QDate d;
    QTime t;
    bool hasTime = false;
    if (!ParseMdyLiteral(lit.text, &d, &t, &hasTime))
        return;
    // A time part, when present, is kept: '03.15.2024 9:05' becomes '2024-03-15 09:05:00'.
    const QString v = hasTime ? d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss"))
                              : d.toString(QStringLiteral("yyyy-MM-dd"));
    ReplaceRange(l, lit.start, lit.end, {Node::string(v)});
}

// col BETWEEN a AND b: both literals take the column's type.
void BetweenLiterals(Ctx &c, List &l, int i)
{
    // The column must stand before BETWEEN and be known to the schema catalogue; otherwise nothing
    // changes.
    std::vector<int> col;
    if (!ColumnBefore(l, i, &col))
        return;
    const schema::Column *cc = ColumnOf(c, l, col);
    if (!cc)
        return;
    const Literal a = LiteralAfter(l, i);
    if (a.kind == Literal::None)
        return;
    // AND must come directly after the first literal, as in "col BETWEEN 1 AND 5".
    const int andIdx = NextSig(l, a.end);
    if (andIdx < 0 || !IsWord(l[size_t(andIdx)], "AND"))
        return;
    const Literal b = LiteralAfter(l, andIdx);
    // The upper bound is replaced first: it lies after the lower bound, so its new length does not
    // shift a.start and a.end.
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
    // Empty only when a TRUE/FALSE literal is compared with something other than a plain column.
    std::vector<int> col;  // empty for TRUE/FALSE against an expression
    Literal lit;
    bool colLeft = true;
};

// The column and literal that the comparison at i sets side by side; false
// when it compares nothing this pass rewrites.
bool FindCompared(Ctx &c, List &l, int i, bool assign, Compared &p)
{
    // A column on the left is tried first. A SET assignment accepts only this form, col = literal.
    if (ColumnBefore(l, i, &p.col) && (p.lit = LiteralAfter(l, i)).kind != Literal::None) {
        p.colLeft = true;
        return true;
    }
    // A literal on the left, as in "5 = col", counts only in comparisons.
    if (!assign && ColumnAfter(l, i, &p.col) && (p.lit = LiteralBefore(l, i)).kind != Literal::None) {
        p.colLeft = false;
        return true;
    }
    // TRUE/FALSE against any expression.
    p.lit = LiteralAfter(l, i);
    // On SQLite, a string compared with a date function call is rewritten here. It still reports
    // no match, so nothing further is done with it.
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
    // Handles TRUE/FALSE literals, and numbers compared with or written to flag columns.
    const Literal &lit = p.lit;
    const QString opText = l[size_t(i)].text;
    const bool eqOrNe = opText == QLatin1String("=") || opText == QLatin1String("<>") || opText == QLatin1String("!=");
    const bool truthy = lit.kind == Literal::True || (lit.kind == Literal::Number && lit.number != 0);
    // An assignment stores 1 for any non-zero or TRUE value and 0 otherwise: "SET f = -1" becomes
    // "SET f = 1".
    if (assign) {
        ReplaceRange(l, lit.start, lit.end, {Node::number(truthy ? QStringLiteral("1") : QStringLiteral("0"))});
    } else if (eqOrNe) {
        // Any non-zero value is true: "= TRUE", "= -1", "= 1" all
        // become "<> 0", so rows written as -1 by the old program count.
        const bool eq = opText == QLatin1String("=");
        // A true value turns "=" into "<>" and "<>"/"!=" into "=", each against 0. A false value
        // keeps its operator: "= FALSE" becomes "= 0".
        const QString newOp = truthy ? (eq ? QStringLiteral("<>") : QStringLiteral("=")) : opText;
        const List zero = {Node::number(QStringLiteral("0"))};
        // A TRUE compared with an expression also lands here, because colLeft stays at its
        // default: "(a > b) = TRUE" becomes "(a > b) <> 0".
        if (p.colLeft) {
            ReplaceRange(l, lit.start, lit.end, zero);
            l[size_t(i)].text = newOp;
        } else {
            // literal op column -> column op 0
            const List colNodes = Slice(l, p.col.front(), p.col.back() + 1);
            // The column lies after the literal, so it is replaced before the literal. That keeps
            // the literal's indexes valid for the last replacement. "TRUE = f" becomes "f <> 0".
            ReplaceRange(l, p.col.front(), p.col.back() + 1, zero);
            l[size_t(i)].text = newOp;
            ReplaceRange(l, lit.start, lit.end, colNodes);
        }
    } else if (boolLit) {
        // Other operators, such as "<", leave a number unchanged and turn TRUE/FALSE into 1/0.
        ReplaceRange(l, lit.start, lit.end,
                     {Node::number(lit.kind == Literal::True ? QStringLiteral("1") : QStringLiteral("0"))});
    }
}

// A column compared with or assigned a literal: the literal takes the column's type.
void TypedComparison(Ctx &c, List &l, bool assign, const Compared &p, const schema::Column &cc)
{
    // For a text column compared with a number, the column is wrapped and the literal stays: "code
    // = 12" becomes "ZV_NUM(code) = 12".
    if (!assign && IsTextType(cc.type) && p.lit.kind == Literal::Number) {
        // A text column compared with a number: the old engine compared
        // as numbers ('012' = 12).
        const List colNodes = Slice(l, p.col.front(), p.col.back() + 1);
        ReplaceRange(l, p.col.front(), p.col.back() + 1, Template(QStringLiteral("ZV_NUM(@1)"), {colNodes}));
        return;
    }
    // Every other pairing goes through the column's type; an empty result leaves the literal as
    // written.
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
    // The catalogue is consulted only when a column was found.
    const schema::Column *cc = p.col.empty() ? nullptr : ColumnOf(c, l, p.col);
    const bool boolLit = p.lit.kind == Literal::True || p.lit.kind == Literal::False;
    const bool flag = cc && cc->type == schema::ColType::Flag;
    // Boolean literals take the truth path even with no known column. Numbers take it only against
    // a flag column.
    if (boolLit || (flag && p.lit.kind == Literal::Number))
        TruthComparison(l, i, assign, p, boolLit);
    else if (cc)
        TypedComparison(c, l, assign, p, *cc);
}

// Whatever TRUE/FALSE is left is a value.
void TruthWordsAsNumbers(List &l)
{
    // Runs after the comparisons, so they see the TRUE/FALSE words first.
    for (int i = 0; i < int(l.size()); ++i) {
        Node &n = l[size_t(i)];
        if (!IsWord(n, "TRUE") && !IsWord(n, "FALSE"))
            continue;
        const int p = PrevSig(l, i - 1);
        const int nx = NextSig(l, i + 1);
        // A TRUE/FALSE after "." or IS, or before a group or ".", is a name part, an "IS TRUE"
        // test or a call, and stays a word.
        if ((p >= 0 && (IsOp(l[size_t(p)], ".") || IsWord(l[size_t(p)], "IS"))) ||
            (nx >= 0 && (l[size_t(nx)].kind == NK::Group || IsOp(l[size_t(nx)], "."))))
            continue;
        n = Node::number(IsWord(n, "TRUE") ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

}  // namespace

void Comparisons(Ctx &c, List &l)
{
    // Collected once, before anything is rewritten.
    const QSet<int> assigns = SetAssignments(l);
    // Walk backwards so that replacements keep the earlier indexes valid.
    for (int i = int(l.size()) - 1; i >= 0; --i) {
        const Node &op = l[size_t(i)];
        if (IsWord(op, "BETWEEN"))
            BetweenLiterals(c, l, i);
        else if (IsComparison(op))
            Comparison(c, l, i, assigns.contains(i));
    }
    // Any TRUE/FALSE still left after the comparisons becomes a plain 1 or 0 value.
    TruthWordsAsNumbers(l);
}

// INSERT INTO t (cols) VALUES (...) / SELECT ...: literals typed by the
// target columns.
void InsertValues(Ctx &c, List &l)
{
    // Only a statement that begins with INSERT, with or without INTO.
    const int ins = NextSig(l, 0);
    if (ins < 0 || !IsWord(l[size_t(ins)], "INSERT"))
        return;
    int k = NextSig(l, ins + 1);
    if (k >= 0 && IsWord(l[size_t(k)], "INTO"))
        k = NextSig(l, k + 1);
    // The target table must be a name known to the schema catalogue, followed by a column list in
    // parentheses. An INSERT without a column list is left as written.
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
        // A column item that is not one plain name gets nullptr. It still takes a slot, so value
        // positions stay aligned with column positions.
        cols.push_back(s.size() == 1 ? schema::FindColumn(*t, colsList[size_t(s[0])].text) : nullptr);
    }
    auto typeList = [&](List &vals, int from, int to) {
        const auto items = SplitByComma(vals, from, to);
        // Items are walked from last to first, so a replacement never shifts the ranges of items
        // not yet visited.
        for (size_t m = items.size(); m-- > 0;) {
            // Values past the column list, or for unknown columns, are left as written.
            if (m >= cols.size() || !cols[m])
                continue;
            const std::vector<int> s = SigIndexes(vals, items[m].first, items[m].second);
            if (s.empty())
                continue;
            Literal lit = LiteralAfter(vals, items[m].first - 1);
            // The literal must fill the whole item: "5" is typed, but "5 * 2" is not.
            if (lit.kind == Literal::None || lit.end != s.back() + 1)
                continue;
            List r;
            // Flag values: TRUE and any number other than 0 or 1 become 1, FALSE becomes 0. So -1
            // becomes 1, while 0 and 1 go through TypedLiteral and stay.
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
    // Only the group right after VALUES is typed.
    if (IsWord(l[size_t(next)], "VALUES")) {
        const int g = NextSig(l, next + 1);
        if (g >= 0 && l[size_t(g)].kind == NK::Group)
            typeList(l[size_t(g)].kids, 0, int(l[size_t(g)].kids.size()));
    } else if (IsWord(l[size_t(next)], "SELECT")) {
        // The select list starts after DISTINCT or ALL, and after TOP together with its count.
        int s = NextSig(l, next + 1);
        if (s >= 0 && (IsWord(l[size_t(s)], "DISTINCT") || IsWord(l[size_t(s)], "ALL")))
            s = NextSig(l, s + 1);
        if (s >= 0 && IsWord(l[size_t(s)], "TOP"))
            s = NextSig(l, NextSig(l, s + 1) + 1);
        if (s < 0)
            return;
        // The select list ends at FROM, or at the end of the statement. Its comma items pair with
        // the target columns by position.
        int e = FindWord(l, "FROM", s);
        if (e < 0)
            e = int(l.size());
        typeList(l, s, e);
    }
}

}  // namespace dialect::detail

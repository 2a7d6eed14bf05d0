/*
 * Parses report expressions into node trees and evaluates them against an ExprContext; it also
 * cuts memo texts into literal and bracketed parts. The Parser is recursive descent with one
 * method per precedence level, from or/xor down to a primary. It creates every node through the
 * Expression it fills, so nodes and aggregate calls live in that Expression's lists and point to
 * each other with raw pointers. Evaluation walks the tree and asks the context for fields, names
 * and totals. Every error, whether from parsing or evaluating, is thrown as ExprError;
 * Expression::Parse turns its own into a message and a null result, while errors raised during
 * evaluation leave Evaluate to its caller.
 */
#include "reports/Fr3Expr.h"

#include "reports/Fr3Format.h"

#include "core/base/Amounts.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <optional>

namespace fr3 {

// One node of a parsed expression; which members are used depends on kind.
struct ExprNode {
    enum Kind { Const, Field, Name, Unary, Binary, Call, Aggregate };
    Kind kind = Const;
    // Const only; an invalid QVariant stands for Null and nil.
    QVariant value;
    QString a, b;     // Field: data source, field; Name: name; Call: function (upper case)
    QString op;       // Unary and Binary operators (lower case words)
    // Operands or call arguments, in order. They point into the owning Expression's node list and
    // are valid only while that Expression lives.
    std::vector<const ExprNode *> args;
    // Aggregate only: the call's function, argument, band and flags, owned by the Expression's
    // aggregate list.
    const AggregateCall *aggregate = nullptr;
};

namespace {

// Caps recursion through parseOr, parseNot and parseUnary, so text such as 300 nested parentheses
// or 300 "not"s throws instead of recursing further.
constexpr int kMaxNesting = 200;

// Parse catches this for parser errors; errors thrown while evaluating reach the caller of
// Evaluate.
[[noreturn]] void Throw(const QString &message)
{
    throw ExprError{message};
}

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// '#' counts as part of a name, so "Page#" or "TotalPages#" reads as one identifier.
bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

using amounts::IsIntegerType;
using amounts::IsNumberType;

bool IsText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

bool IsDateLike(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

// Gives the numeric value or throws; the message names the operation and shows at most 40
// characters of the value.
double Number(const QVariant &v, const QString &op)
{
    double d = 0;
    if (!ToNumber(v, &d))
        Throw(QStringLiteral("\"%1\" işleminde sayı olmayan değer: %2").arg(op, ValueText(v).left(40)));
    return d;
}

// Integer values pass through unchanged; other values are rounded to the nearest whole number,
// halves away from zero (2.5 gives 3, -2.5 gives -3).
qint64 Whole(const QVariant &v, const QString &op)
{
    if (IsIntegerType(v))
        return v.toLongLong();
    const double d = Number(v, op);
    // The bound keeps the rounded value inside the qint64 range (about 9.22e18) before the
    // conversion.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        Throw(QStringLiteral("\"%1\" işleminde sayı çok büyük").arg(op));
    return qint64(std::llround(d));
}

QString Text(const QVariant &v)
{
    return ValueText(v);
}

// -1, 0, 1.
int Compare(const QVariant &x, const QVariant &y)
{
    // Dates, date-times and times compare as points in time when both sides convert; otherwise the
    // later rules decide.
    if (IsDateLike(x) || IsDateLike(y)) {
        QDateTime a, b;
        if (ToDateTime(x, &a) && ToDateTime(y, &b))
            return a < b ? -1 : (a == b ? 0 : 1);
    }
    // Null is grouped with numbers and bools, so Null against a number or a bool takes the numeric
    // path, with 0 as the starting value of each side.
    const bool xn = IsNumberType(x) || x.metaType().id() == QMetaType::Bool || x.isNull();
    const bool yn = IsNumberType(y) || y.metaType().id() == QMetaType::Bool || y.isNull();
    if (xn && yn) {
        double a = 0, b = 0;
        ToNumber(x, &a);
        ToNumber(y, &b);
        return a < b ? -1 : (a == b ? 0 : 1);
    }
    // A number against text compares numerically only when the text converts; 10 against '9' then
    // gives 1, whereas the text comparison would put "10" before "9".
    if (xn || yn) {
        double a = 0, b = 0;
        // Null against text skips the numeric path and falls through to the text comparison.
        if (ToNumber(x, &a) && ToNumber(y, &b) && !(x.isNull() && IsText(y)) && !(y.isNull() && IsText(x)))
            return a < b ? -1 : (a == b ? 0 : 1);
    }
    // The fallback is QString::compare, which is case-sensitive and works on UTF-16 code units.
    const int c = QString::compare(Text(x), Text(y));
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

}  // namespace

// Null or invalid values are false, bools are themselves and numbers are true when non-zero. Text
// is true only when, trimmed, it equals "True" in any letter case or is "1"; 'yes' and '2' are
// both false.
bool IsTrue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (IsNumberType(value))
        return value.toDouble() != 0;
    const QString t = value.toString().trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

// ---- Parser ---------------------------------------------------------------------

class Parser
{
public:
    // Nodes are created into `e`, which must outlive the parser; the tree belongs to `e` and not
    // to the Parser.
    Parser(const QString &text, Expression &e) : m_s(text), m_e(e) {}

    // The whole text must be one expression: anything left after it throws, with up to 10 of the
    // remaining characters and their 1-based position.
    const ExprNode *Parse()
    {
        const ExprNode *n = parseOr();
        skip();
        if (m_pos < m_s.size())
            Throw(QStringLiteral("beklenmeyen \"%1\" (%2. karakter)").arg(m_s.mid(m_pos, 10)).arg(m_pos + 1));
        return n;
    }

private:
    // Ownership goes to the Expression's node list; the raw pointer that comes back stays valid
    // for that Expression's lifetime, even if parsing later throws.
    ExprNode *node(ExprNode::Kind kind)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = kind;
        ExprNode *raw = n.get();
        m_e.m_nodes.push_back(std::move(n));
        return raw;
    }

    void skip()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }

    bool atEnd()
    {
        skip();
        return m_pos >= m_s.size();
    }

    // Matches exactly, after blanks, with no word-boundary check. That is right for symbols but
    // would be wrong for word operators.
    bool acceptOp(const char *op)
    {
        skip();
        const QLatin1String o(op);
        if (m_s.mid(m_pos, o.size()) == o) {
            m_pos += o.size();
            return true;
        }
        return false;
    }

    // Matches case-insensitively and only when the word ends at a character that cannot continue a
    // name, so "ordinal" is never read as "or" followed by "dinal".
    bool peekWord(const char *word)
    {
        skip();
        const QLatin1String w(word);
        if (m_s.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        return end >= m_s.size() || !IsIdentChar(m_s.at(end));
    }

    bool acceptWord(const char *word)
    {
        if (!peekWord(word))
            return false;
        m_pos += qsizetype(qstrlen(word));
        return true;
    }

    void expect(const char *op)
    {
        if (!acceptOp(op))
            Throw(QStringLiteral("\"%1\" bekleniyordu (%2. karakter)").arg(QLatin1String(op)).arg(m_pos + 1));
    }

    // Paired with leave(); after a throw the counts are not restored, but the parser is not used
    // again.
    void enter()
    {
        if (++m_depth > kMaxNesting)
            Throw(QStringLiteral("ifade çok derin iç içe"));
    }
    void leave() { --m_depth; }

    const ExprNode *binary(const QString &op, const ExprNode *l, const ExprNode *r)
    {
        ExprNode *n = node(ExprNode::Binary);
        n->op = op;
        n->args = {l, r};
        return n;
    }

    // Lowest precedence: or and xor, left to right. Parenthesised sub-expressions come back
    // through here, so each one passes through enter().
    const ExprNode *parseOr()
    {
        enter();
        const ExprNode *l = parseAnd();
        for (;;) {
            if (acceptWord("or"))
                l = binary(QStringLiteral("or"), l, parseAnd());
            else if (acceptWord("xor"))
                l = binary(QStringLiteral("xor"), l, parseAnd());
            else
                break;
        }
        leave();
        return l;
    }

    // "and" binds tighter than or/xor but looser than comparisons, so "a and b = c" means a and (b
    // = c).
    const ExprNode *parseAnd()
    {
        const ExprNode *l = parseNot();
        while (acceptWord("and"))
            l = binary(QStringLiteral("and"), l, parseNot());
        return l;
    }

    // "not" sits above comparisons, so "not a = b" means not (a = b); repeated nots nest and each
    // counts against the depth limit.
    const ExprNode *parseNot()
    {
        if (acceptWord("not")) {
            enter();
            ExprNode *n = node(ExprNode::Unary);
            n->op = QStringLiteral("not");
            n->args = {parseNot()};
            leave();
            return n;
        }
        return parseCmp();
    }

    // Reads at most one comparison, so "a < b < c" leaves the second "<" unread and the text fails
    // as unexpected input.
    const ExprNode *parseCmp()
    {
        const ExprNode *l = parseAdd();
        // The two-character operators are tried first; if "<" came before "<=", the text "a <= b"
        // would be split into "<" and "=b".
        for (const char *op : {"<=", ">=", "<>", "=", "<", ">"}) {
            if (acceptOp(op))
                return binary(QLatin1String(op), l, parseAdd());
        }
        return l;
    }

    // + and - associate to the left: 5 - 2 - 1 becomes (5 - 2) - 1, which is 2.
    const ExprNode *parseAdd()
    {
        const ExprNode *l = parseMul();
        for (;;) {
            if (acceptOp("+"))
                l = binary(QStringLiteral("+"), l, parseMul());
            else if (acceptOp("-"))
                l = binary(QStringLiteral("-"), l, parseMul());
            else
                break;
        }
        return l;
    }

    // *, /, div and mod share one level and associate to the left; div and mod are words, so they
    // need a boundary after them.
    const ExprNode *parseMul()
    {
        const ExprNode *l = parseUnary();
        for (;;) {
            if (acceptOp("*"))
                l = binary(QStringLiteral("*"), l, parseUnary());
            else if (acceptOp("/"))
                l = binary(QStringLiteral("/"), l, parseUnary());
            else if (acceptWord("div"))
                l = binary(QStringLiteral("div"), l, parseUnary());
            else if (acceptWord("mod"))
                l = binary(QStringLiteral("mod"), l, parseUnary());
            else
                break;
        }
        return l;
    }

    // Unary minus nests, so "- -3" is a Unary node around a Unary node; unary plus adds no node at
    // all.
    const ExprNode *parseUnary()
    {
        if (acceptOp("-")) {
            enter();
            ExprNode *n = node(ExprNode::Unary);
            n->op = QStringLiteral("-");
            n->args = {parseUnary()};
            leave();
            return n;
        }
        if (acceptOp("+"))
            return parseUnary();
        return parsePrimary();
    }

    // Returns an empty string, and consumes nothing, when the next character cannot start a name;
    // callers check for that.
    QString identifier()
    {
        skip();
        const qsizetype start = m_pos;
        if (m_pos < m_s.size() && IsIdentStart(m_s.at(m_pos)))
            while (m_pos < m_s.size() && IsIdentChar(m_s.at(m_pos)))
                ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // "name" after a point, or a plain name.
    QString fieldName()
    {
        // A quoted name may hold blanks or other characters up to the next double quote, as in
        // frDB."Ad Soyad"; the quotes are not part of the result.
        skip();
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('"')) {
            const qsizetype end = m_s.indexOf(QLatin1Char('"'), m_pos + 1);
            if (end < 0)
                Throw(QStringLiteral("kapanmayan tırnak (%1. karakter)").arg(m_pos + 1));
            const QString n = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return n;
        }
        const QString n = identifier();
        if (n.isEmpty())
            Throw(QStringLiteral("alan adı bekleniyordu (%1. karakter)").arg(m_pos + 1));
        return n;
    }

    // A reference as written between "<" and ">".
    const ExprNode *reference(const QString &inner)
    {
        const QString t = inner.trimmed();
        if (t.isEmpty())
            Throw(QStringLiteral("boş <> başvurusu"));
        // data source . field, the field may be quoted
        qsizetype dot = -1;
        bool inQuote = false;
        // Splits at the first point outside double quotes, so a quoted field name may contain
        // points itself.
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t.at(i) == QLatin1Char('"'))
                inQuote = !inQuote;
            else if (t.at(i) == QLatin1Char('.') && !inQuote) {
                dot = i;
                break;
            }
        }
        // With no such point the reference is a plain name, so <Page#> gives a Name node.
        if (dot < 0)
            return name(t);
        ExprNode *n = node(ExprNode::Field);
        n->a = t.left(dot).trimmed();
        QString f = t.mid(dot + 1).trimmed();
        // Only a field quoted from end to end loses its quotes, e.g. <frDB."Ad Soyad"> gives
        // source frDB and field Ad Soyad.
        if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"')))
            f = f.mid(1, f.size() - 2);
        n->b = f;
        if (n->a.isEmpty() || n->b.isEmpty())
            Throw(QStringLiteral("geçersiz alan başvurusu: <%1>").arg(t));
        return n;
    }

    // Every Name node is made here, whether it comes from a bare identifier or from a reference in
    // angle brackets.
    const ExprNode *name(const QString &n)
    {
        ExprNode *node_ = node(ExprNode::Name);
        node_->a = n;
        // Records that the expression uses the page count, in either spelling and any letter case,
        // so its user can tell that the total is needed.
        if (n.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
            m_e.m_usesTotalPages = true;
        return node_;
    }

    // Joins adjacent pieces with no blanks between them: quoted parts, where a doubled quote
    // stands for one quote, and #digits character codes. So 'It''s'#65 gives the text "It's"
    // followed by the character with code 65.
    QString stringLiteral()
    {
        QString out;
        for (;;) {
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_s.size())
                        Throw(QStringLiteral("kapanmayan metin"));
                    const QChar c = m_s.at(m_pos++);
                    if (c == QLatin1Char('\'')) {
                        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('\'')) {
                            out += c;
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    out += c;
                }
            } else if (m_pos + 1 < m_s.size() && m_s.at(m_pos) == QLatin1Char('#') && m_s.at(m_pos + 1).isDigit()) {
                // Only the first six digits count toward the code, and a code above 0xFFFF throws.
                ++m_pos;
                const qsizetype start = m_pos;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
                const int code = m_s.mid(start, std::min<qsizetype>(m_pos - start, 6)).toInt();
                if (code > 0xFFFF)
                    Throw(QStringLiteral("geçersiz karakter kodu"));
                out += QChar(code);
            } else {
                break;
            }
        }
        return out;
    }

    // Works out the kind of operand from its first non-blank character.
    const ExprNode *parsePrimary()
    {
        skip();
        if (m_pos >= m_s.size())
            Throw(QStringLiteral("ifade eksik"));
        const QChar c = m_s.at(m_pos);
        if (c == QLatin1Char('(')) {
            ++m_pos;
            const ExprNode *n = parseOr();
            expect(")");
            return n;
        }
        // A text literal starts with a single quote or with '#' followed by a digit; '#' before
        // anything else is not a literal.
        if (c == QLatin1Char('\'') || (c == QLatin1Char('#') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit())) {
            ExprNode *n = node(ExprNode::Const);
            n->value = stringLiteral();
            return n;
        }
        // A double-quoted text is a constant with no escape for its own quote character.
        if (c == QLatin1Char('"')) {
            const qsizetype end = m_s.indexOf(QLatin1Char('"'), m_pos + 1);
            if (end < 0)
                Throw(QStringLiteral("kapanmayan tırnak"));
            ExprNode *n = node(ExprNode::Const);
            n->value = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return n;
        }
        // ".5" is read as a number, but a point before a non-digit is not.
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit()))
            return number();
        // $ reads hexadecimal digits as a whole number, so $FF gives 255. A bare "$", or a value
        // too large for qint64, throws.
        if (c == QLatin1Char('$')) {
            ++m_pos;
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && isxdigit(m_s.at(m_pos).toLatin1()))
                ++m_pos;
            bool ok = false;
            const qint64 v = m_s.mid(start, m_pos - start).toLongLong(&ok, 16);
            if (!ok)
                Throw(QStringLiteral("geçersiz onaltılık sayı"));
            ExprNode *n = node(ExprNode::Const);
            n->value = v;
            return n;
        }
        // The reference runs to the first '>' outside double quotes. A '<' gets here only where an
        // operand is expected; as an operator it is consumed by parseCmp.
        if (c == QLatin1Char('<')) {
            ++m_pos;
            bool inQuote = false;
            const qsizetype start = m_pos;
            // A quoted field name may therefore hold '>' characters.
            while (m_pos < m_s.size() && (inQuote || m_s.at(m_pos) != QLatin1Char('>'))) {
                if (m_s.at(m_pos) == QLatin1Char('"'))
                    inQuote = !inQuote;
                ++m_pos;
            }
            if (m_pos >= m_s.size())
                Throw(QStringLiteral("kapanmayan < başvurusu"));
            const QString inner = m_s.mid(start, m_pos - start);
            ++m_pos;
            return reference(inner);
        }
        // The keyword checks below ignore letter case, so TRUE, true and True all give the bool
        // constant.
        if (IsIdentStart(c)) {
            const QString id = identifier();
            skip();
            if (id.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                ExprNode *n = node(ExprNode::Const);
                n->value = true;
                return n;
            }
            if (id.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                ExprNode *n = node(ExprNode::Const);
                n->value = false;
                return n;
            }
            // Null and nil give a Const node with an invalid value.
            if (id.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0 ||
                id.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
                return node(ExprNode::Const);
            // A point followed by a digit is not a field access. Otherwise frDB.Tutar, or frDB."Ad
            // Soyad", names a field of a source.
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('.') &&
                !(m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit())) {
                ++m_pos;
                ExprNode *n = node(ExprNode::Field);
                n->a = id;
                n->b = fieldName();
                return n;
            }
            // A name directly followed by '(' (blanks allowed) is a call; any other name becomes a
            // Name node.
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('('))
                return call(id);
            return name(id);
        }
        Throw(QStringLiteral("beklenmeyen \"%1\" (%2. karakter)").arg(c).arg(m_pos + 1));
    }

    // Whole literals become qint64. A fraction or an exponent makes a double, e.g. 12 stays whole,
    // while 12.0 and 1e2 are doubles.
    const ExprNode *number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
            ++m_pos;
        bool real = false;
        // "1." stops before the point, and the point is then left over as unexpected input.
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('.') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit()) {
            real = true;
            ++m_pos;
            while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                ++m_pos;
        }
        // An 'e' counts as an exponent only when digits follow, optionally after a sign; otherwise
        // "2e" ends the number at 2.
        if (m_pos < m_s.size() && (m_s.at(m_pos) == QLatin1Char('e') || m_s.at(m_pos) == QLatin1Char('E'))) {
            qsizetype k = m_pos + 1;
            if (k < m_s.size() && (m_s.at(k) == QLatin1Char('+') || m_s.at(k) == QLatin1Char('-')))
                ++k;
            if (k < m_s.size() && m_s.at(k).isDigit()) {
                real = true;
                m_pos = k;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
            }
        }
        const QString t = m_s.mid(start, m_pos - start);
        ExprNode *n = node(ExprNode::Const);
        bool ok = false;
        // An integer literal too big for qint64, such as 99999999999999999999, fails here and
        // falls through to become a double.
        if (!real) {
            const qint64 v = t.toLongLong(&ok);
            if (ok) {
                n->value = v;
                return n;
            }
        }
        // An empty text fails both conversions, which is how number() throws when flags are not
        // digits.
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            Throw(QStringLiteral("geçersiz sayı: %1").arg(t.left(30)));
        n->value = d;
        return n;
    }

    // The function name is upper-cased once here, so the evaluators compare only upper-case names.
    const ExprNode *call(const QString &function)
    {
        expect("(");
        const QString f = function.toUpper();
        static const QStringList totals = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                           QStringLiteral("MIN"), QStringLiteral("MAX")};
        // The five totals get an AggregateCall rather than a plain Call; the context works out
        // their values.
        if (totals.contains(f)) {
            auto agg = std::make_unique<AggregateCall>();
            agg->function = f;
            // SUM, AVG, MIN and MAX need an argument expression and may take a band name, as in
            // SUM(<frDB.Tutar>, MasterData1). COUNT takes only an optional band, as in
            // COUNT(MasterData1).
            if (f != QLatin1String("COUNT")) {
                agg->argument = parseOr();
                if (acceptOp(","))
                    agg->band = bandName();
            } else if (!acceptOp(")")) {
                agg->band = bandName();
            } else {
                --m_pos;   // the ")" is read below
            }
            // Flags can only come after a band name, e.g. SUM(x, MasterData1, 2). In SUM(x, 2) the
            // '2' is read as a band name and throws, because a name cannot start with a digit.
            if (acceptOp(",")) {
                skip();
                const ExprNode *flags = number();
                agg->flags = int(flags->value.toLongLong());
            }
            expect(")");
            ExprNode *n = node(ExprNode::Aggregate);
            n->aggregate = agg.get();
            m_e.m_aggregates.push_back(std::move(agg));
            return n;
        }
        // Other functions are only checked when evaluated; an unknown name parses here and throws
        // later.
        ExprNode *n = node(ExprNode::Call);
        n->a = f;
        if (!acceptOp(")")) {
            for (;;) {
                n->args.push_back(parseOr());
                if (acceptOp(")"))
                    break;
                expect(",");
                // Caps the list: after 33 arguments, one more comma throws.
                if (n->args.size() > 32)
                    Throw(QStringLiteral("çok fazla argüman"));
            }
        }
        return n;
    }

    QString bandName()
    {
        const QString n = identifier();
        if (n.isEmpty())
            Throw(QStringLiteral("bant adı bekleniyordu (%1. karakter)").arg(m_pos + 1));
        return n;
    }

    QString m_s;
    qsizetype m_pos = 0;
    int m_depth = 0;
    Expression &m_e;
};

Expression::~Expression() = default;

// Returns null on any parse error. If `error` is given, it gets the message, prefixed with the
// first 80 characters of the text.
std::shared_ptr<Expression> Expression::Parse(const QString &text, QString *error)
{
    std::shared_ptr<Expression> e(new Expression);
    e->m_text = text;
    try {
        Parser p(text, *e);
        const ExprNode *root = p.Parse();
        e->m_rootNode = root;   // owned by m_nodes
    } catch (const ExprError &err) {
        // `error` may be null; the failure is then shown only by the null result.
        if (error)
            *error = QStringLiteral("[%1]: %2").arg(text.left(80), err.message);
        return nullptr;
    }
    return e;
}

// Only Parse builds an Expression here, and it returns one only with a root node set.
QVariant Expression::Evaluate(ExprContext &context) const
{
    return EvaluateNode(m_rootNode, context);
}

// ---- Evaluation -------------------------------------------------------------------

namespace {

// Arithmetic for + - * / div mod; any other operator throws.
QVariant Arith(const QString &op, const QVariant &x, const QVariant &y)
{
    if (op == QLatin1String("+")) {
        // + joins texts as soon as either side is text, so 'Nr ' + 5 gives "Nr 5".
        if (IsText(x) || IsText(y))
            return Text(x) + Text(y);
        // A date plus a number adds days, as milliseconds: date + 1.5 is 36 hours later.
        if (IsDateLike(x) && (IsNumberType(y) || y.isNull())) {
            QDateTime dt;
            ToDateTime(x, &dt);
            return dt.addMSecs(qint64(std::llround(Number(y, op) * 86400000.0)));
        }
        // Two whole numbers stay whole; any other mix is added as doubles.
        if (IsIntegerType(x) && IsIntegerType(y))
            return x.toLongLong() + y.toLongLong();
        return Number(x, op) + Number(y, op);
    }
    if (op == QLatin1String("-")) {
        // Date minus date gives days as a double, e.g. 12 hours apart gives 0.5.
        if (IsDateLike(x) && IsDateLike(y)) {
            QDateTime a, b;
            ToDateTime(x, &a);
            ToDateTime(y, &b);
            return b.msecsTo(a) / 86400000.0;
        }
        if (IsIntegerType(x) && IsIntegerType(y))
            return x.toLongLong() - y.toLongLong();
        return Number(x, op) - Number(y, op);
    }
    if (op == QLatin1String("*")) {
        // Whole numbers multiply as qint64 unless the product overflows; then the double product
        // is returned instead, so 2^40 * 2^40 gives about 1.2e24.
        if (IsIntegerType(x) && IsIntegerType(y)) {
            qint64 r;
            if (!__builtin_mul_overflow(x.toLongLong(), y.toLongLong(), &r))
                return r;
        }
        return Number(x, op) * Number(y, op);
    }
    if (op == QLatin1String("/")) {
        // / always gives a double: 7 / 2 is 3.5. A zero divisor throws.
        const double d = Number(y, op);
        if (d == 0)
            Throw(QStringLiteral("sıfıra bölme"));
        return Number(x, op) / d;
    }
    // div and mod first round both sides to whole numbers and truncate toward zero: -7 div 2 is -3
    // and -7 mod 2 is -1.
    if (op == QLatin1String("div") || op == QLatin1String("mod")) {
        const qint64 d = Whole(y, op);
        if (d == 0)
            Throw(QStringLiteral("sıfıra bölme"));
        const qint64 n = Whole(x, op);
        // INT64_MIN div -1 would not fit in qint64, so it throws.
        if (n == INT64_MIN && d == -1)
            Throw(QStringLiteral("sayı çok büyük"));
        return op == QLatin1String("div") ? n / d : n % d;
    }
    Throw(QStringLiteral("bilinmeyen işlem %1").arg(op));
}

// Used for and, or and xor once both sides are known.
QVariant Logic(const QString &op, const QVariant &x, const QVariant &y)
{
    // Whole numbers combine bit by bit, anything else as true or false.
    if (IsIntegerType(x) && IsIntegerType(y)) {
        // Bitwise on two whole numbers: 6 and 3 gives 2, 6 or 3 gives 7, 6 xor 3 gives 5.
        const qint64 a = x.toLongLong(), b = y.toLongLong();
        return op == QLatin1String("and") ? (a & b) : op == QLatin1String("or") ? (a | b) : (a ^ b);
    }
    const bool a = IsTrue(x), b = IsTrue(y);
    return op == QLatin1String("and") ? (a && b) : op == QLatin1String("or") ? (a || b) : (a != b);
}

// Throws, naming the function, when the argument count is outside [min, max]; it is checked before
// any argument is evaluated.
void ArgCount(const ExprNode *n, size_t min, size_t max)
{
    if (n->args.size() < min || n->args.size() > max)
        Throw(QStringLiteral("%1 için argüman sayısı yanlış").arg(n->a));
}

// The functions of texts and formats; nothing when `n` calls another.
std::optional<QVariant> CallTextFunction(const ExprNode *n, ExprContext &ctx)
{
    // Tries text and format functions by name; the arg lambda evaluates an argument only when it
    // is asked for.
    const QString &f = n->a;
    auto arg = [&](size_t i) { return Expression::EvaluateNode(n->args.at(i), ctx); };
    if (f == QLatin1String("IIF")) {
        ArgCount(n, 3, 3);
        // Only the chosen branch is evaluated, so IIF(x = 0, 0, 1 / x) does not divide by zero.
        return IsTrue(arg(0)) ? arg(1) : arg(2);
    }
    if (f == QLatin1String("FORMATFLOAT")) {
        ArgCount(n, 2, 2);
        return DelphiFormatFloat(Text(arg(0)), Number(arg(1), f));
    }
    if (f == QLatin1String("FORMATDATETIME")) {
        ArgCount(n, 2, 2);
        QDateTime dt;
        const QVariant v = arg(1);
        if (!ToDateTime(v, &dt))
            Throw(QStringLiteral("FormatDateTime: tarih değil: %1").arg(Text(v).left(30)));
        return DelphiFormatDateTime(Text(arg(0)), dt);
    }
    if (f == QLatin1String("FORMAT")) {
        ArgCount(n, 2, 2);
        return DelphiFormat(Text(arg(0)), arg(1));
    }
    // 1-based like Copy: Copy('Rapor', 2, 3) gives "apo". A start below 1 counts as 1; a count of
    // 0 or less, or a start past the end, gives "".
    if (f == QLatin1String("COPY")) {
        ArgCount(n, 2, 3);
        const QString s = Text(arg(0));
        const qint64 from = std::max<qint64>(Whole(arg(1), f), 1);
        const qint64 count = n->args.size() == 3 ? Whole(arg(2), f) : s.size();
        // With two arguments, the count defaults to the whole length, which takes everything from
        // the start to the end.
        if (count <= 0 || from > s.size())
            return QString();
        return s.mid(qsizetype(from - 1), qsizetype(std::min<qint64>(count, s.size())));
    }
    // The needle comes first and the result is 1-based, with 0 when it is absent: Pos('p',
    // 'Rapor') gives 3.
    if (f == QLatin1String("POS")) {
        ArgCount(n, 2, 2);
        return qint64(Text(arg(1)).indexOf(Text(arg(0))) + 1);
    }
    if (f == QLatin1String("LENGTH")) {
        ArgCount(n, 1, 1);
        return qint64(Text(arg(0)).size());
    }
    // Uses Turkish letter case, so 'i' becomes 'İ' and LowerCase('I') gives 'ı'.
    if (f == QLatin1String("UPPERCASE") || f == QLatin1String("ANSIUPPERCASE")) {
        ArgCount(n, 1, 1);
        return QLocale(QLocale::Turkish).toUpper(Text(arg(0)));
    }
    if (f == QLatin1String("LOWERCASE") || f == QLatin1String("ANSILOWERCASE")) {
        ArgCount(n, 1, 1);
        return QLocale(QLocale::Turkish).toLower(Text(arg(0)));
    }
    if (f == QLatin1String("TRIM")) {
        ArgCount(n, 1, 1);
        return Text(arg(0)).trimmed();
    }
    // Whole() rounds, so IntToStr(2.5) gives "3" and IntToStr(-2.5) gives "-3".
    if (f == QLatin1String("INTTOSTR")) {
        ArgCount(n, 1, 1);
        return QString::number(Whole(arg(0), f));
    }
    if (f == QLatin1String("FLOATTOSTR")) {
        ArgCount(n, 1, 1);
        return ValueText(Number(arg(0), f));
    }
    return std::nullopt;
}

// The functions of numbers, dates and times; nothing when `n` calls another.
std::optional<QVariant> CallNumberFunction(const ExprNode *n, ExprContext &ctx)
{
    const QString &f = n->a;
    auto arg = [&](size_t i) { return Expression::EvaluateNode(n->args.at(i), ctx); };
    // Both parse through ToNumber; StrToInt then truncates toward zero, so '-3.7' gives -3.
    if (f == QLatin1String("STRTOINT") || f == QLatin1String("STRTOFLOAT")) {
        ArgCount(n, 1, 1);
        const QVariant v = arg(0);
        double d = 0;
        if (!ToNumber(v, &d))
            Throw(QStringLiteral("sayı değil: %1").arg(Text(v).left(30)));
        if (f == QLatin1String("STRTOINT"))
            return qint64(std::trunc(d));
        return d;
    }
    if (f == QLatin1String("DATETOSTR") || f == QLatin1String("TIMETOSTR") || f == QLatin1String("DATETIMETOSTR")) {
        ArgCount(n, 1, 1);
        QDateTime dt;
        const QVariant v = arg(0);
        if (!ToDateTime(v, &dt))
            Throw(QStringLiteral("tarih değil: %1").arg(Text(v).left(30)));
        if (f == QLatin1String("DATETOSTR"))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        if (f == QLatin1String("TIMETOSTR"))
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        return ValueText(dt);
    }
    // Under the default rounding mode, Round(2.5) gives 2 and Round(3.5) gives 4.
    if (f == QLatin1String("ROUND")) {
        ArgCount(n, 1, 1);
        const double d = Number(arg(0), f);
        // Halves to the even neighbour, as the old Round did.
        return qint64(std::nearbyint(d));
    }
    if (f == QLatin1String("TRUNC")) {
        ArgCount(n, 1, 1);
        return qint64(std::trunc(Number(arg(0), f)));
    }
    // Unlike TRUNC, the result stays a double: Int(3.7) gives 3.0.
    if (f == QLatin1String("INT")) {
        ArgCount(n, 1, 1);
        return std::trunc(Number(arg(0), f));
    }
    // Keeps the sign: Frac(-3.7) gives -0.7.
    if (f == QLatin1String("FRAC")) {
        ArgCount(n, 1, 1);
        const double d = Number(arg(0), f);
        return d - std::trunc(d);
    }
    // Whole numbers stay whole; anything else goes through Number and comes back as a double.
    if (f == QLatin1String("ABS")) {
        ArgCount(n, 1, 1);
        const QVariant v = arg(0);
        if (IsIntegerType(v))
            return std::abs(v.toLongLong());
        return std::fabs(Number(v, f));
    }
    // These take no arguments and return what the context gives for the names Now, Date and Time,
    // so Date() and the bare name Date agree.
    if (f == QLatin1String("NOW") || f == QLatin1String("DATE") || f == QLatin1String("TIME")) {
        ArgCount(n, 0, 0);
        return ctx.NameValue(f == QLatin1String("NOW") ? QStringLiteral("Now") : f == QLatin1String("DATE") ? QStringLiteral("Date") : QStringLiteral("Time"));
    }
    return std::nullopt;
}

// Text functions are tried first, then number functions; a name neither one knows throws with that
// name.
QVariant CallFunction(const ExprNode *n, ExprContext &ctx)
{
    if (std::optional<QVariant> v = CallTextFunction(n, ctx))
        return *std::move(v);
    if (std::optional<QVariant> v = CallNumberFunction(n, ctx))
        return *std::move(v);
    Throw(QStringLiteral("bilinmeyen işlev %1").arg(n->a));
}

}  // namespace

// Fields, names and totals come from the context; everything else is computed here, recursively.
QVariant Expression::EvaluateNode(const ExprNode *n, ExprContext &ctx)
{
    // A null node gives an invalid value.
    if (!n)
        return QVariant();
    switch (n->kind) {
    case ExprNode::Const:
        return n->value;
    case ExprNode::Field:
        return ctx.FieldValue(n->a, n->b);
    case ExprNode::Name:
        return ctx.NameValue(n->a);
    case ExprNode::Aggregate:
        return ctx.AggregateValue(n->aggregate);
    case ExprNode::Unary: {
        const QVariant v = EvaluateNode(n->args.at(0), ctx);
        // "not" is bitwise on whole numbers (not 0 gives -1) and logical otherwise.
        if (n->op == QLatin1String("not")) {
            if (IsIntegerType(v))
                return ~v.toLongLong();
            return !IsTrue(v);
        }
        // Negating a whole number keeps it whole; anything else goes through Number, so text
        // throws.
        if (IsIntegerType(v))
            return -v.toLongLong();
        return -Number(v, QStringLiteral("-"));
    }
    case ExprNode::Binary: {
        const QString &op = n->op;
        const QVariant x = EvaluateNode(n->args.at(0), ctx);
        // The right side is skipped only when the left is a real bool: false and ..., true or ....
        // An integer left side always evaluates both sides, because the result is bitwise.
        if (op == QLatin1String("and") && x.metaType().id() == QMetaType::Bool && !x.toBool())
            return false;
        if (op == QLatin1String("or") && x.metaType().id() == QMetaType::Bool && x.toBool())
            return true;
        // Comparisons return bool; the remaining operators go to Arith, which throws on unknown
        // ones.
        const QVariant y = EvaluateNode(n->args.at(1), ctx);
        if (op == QLatin1String("and") || op == QLatin1String("or") || op == QLatin1String("xor"))
            return Logic(op, x, y);
        if (op == QLatin1String("="))
            return Compare(x, y) == 0;
        if (op == QLatin1String("<>"))
            return Compare(x, y) != 0;
        if (op == QLatin1String("<"))
            return Compare(x, y) < 0;
        if (op == QLatin1String(">"))
            return Compare(x, y) > 0;
        if (op == QLatin1String("<="))
            return Compare(x, y) <= 0;
        if (op == QLatin1String(">="))
            return Compare(x, y) >= 0;
        return Arith(op, x, y);
    }
    case ExprNode::Call:
        return CallFunction(n, ctx);
    }
    return QVariant();
}

// Cuts a memo text into literal parts and bracketed expression parts, in order: "Toplam: [SUM(x)]
// TL" gives "Toplam: ", the expression "SUM(x)", then " TL". Runs of literal text are merged into
// one part.
std::vector<TextPart> SplitMemoText(const QString &text)
{
    std::vector<TextPart> parts;
    QString literal;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching "]", past nested brackets and quoted texts.
        int depth = 0;
        // Inside single or double quotes, brackets do not count, so ['a]'] is a single expression.
        QChar quote;
        qsizetype j = i;
        qsizetype end = -1;
        // The scan starts on the opening '[' itself, so depth is 1 after the first step; "[[a]]"
        // gives the expression "[a]".
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']')) {
                if (--depth == 0) {
                    end = j;
                    break;
                }
            }
        }
        // An unmatched '[' makes the rest of the text literal, joined to any literal already
        // collected.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty()) {
            parts.push_back({false, literal});
            literal.clear();
        }
        // "[]" gives an expression part with empty text; the caller must cope with it.
        parts.push_back({true, text.mid(i + 1, end - i - 1)});
        i = end + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({false, literal});
    return parts;
}

}  // namespace fr3

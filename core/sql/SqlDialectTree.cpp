/*
 * Turns SQL text into a tree of tokens in which each parenthesized part becomes a nested Group,
 * then writes the tree back out as SQL for a given engine. The Lexer keeps a stack of lists: "("
 * pushes a new list, ")" folds the top list into a Group appended to its parent, and groups still
 * open at the end are folded the same way but marked not closed. Access syntax (bracketed names,
 * #date# literals, "[SELECT ...]." derived tables, N'...' strings) is normalized while lexing.
 * Template parses text and splices argument lists in place of @1..@9 placeholders, and the
 * remaining helpers walk a list while skipping blanks and comments.
 */
#include "core/sql/SqlDialectTree.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace dialect::detail {

namespace {

bool IsIdentStart(QChar c)
{
    // "@" and "#" may start a word, so placeholders such as "@1" lex as Word nodes, which
    // Substitute relies on; a "#" before a digit is caught earlier by next() as a date.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

bool IsIdentChar(QChar c)
{
    // "$" may appear inside a word but cannot start one.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Access date literal #mm/dd/yyyy# or #mm/dd/yyyy hh:mm[:ss]# as an ISO text.
QString AccessDateLiteral(QStringView body)
{
    // Captures 1, 2 and 3 are month, day and year; 4 to 6 are the optional hour, minute and
    // second.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = re.match(body.toString());
    if (!m.hasMatch())
        return QString();
    // QDate takes year, month, day, so the first number is the month; a month of 13 makes the date
    // invalid and the result empty.
    const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!d.isValid())
        return QString();
    if (m.captured(4).isEmpty())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // A missing seconds group captures empty text, which toInt() turns into 0, so "9:05" becomes
    // "09:05:00".
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return QString();
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

class Lexer
{
public:
    explicit Lexer(QStringView s) : m_s(s), m_n(s.size()) {}

    List run()
    {
        // Resets the stack so each run starts with one empty top-level list.
        m_stack.assign(1, List());
        m_i = 0;
        while (m_i < m_n) {
            Node tok;
            if (next(tok))
                m_stack.back().push_back(std::move(tok));
        }
        // Folds groups whose ")" never came into their parents with closed = false, so Emit writes
        // "f(a" back as "f(a" without adding a ")".
        while (m_stack.size() > 1) {
            Node g = Node::group(std::move(m_stack.back()));
            g.closed = false;
            m_stack.pop_back();
            m_stack.back().push_back(std::move(g));
        }
        return std::move(m_stack.front());
    }

private:
    // Reads the token at m_i into tok and moves past it; false when the
    // character only opened or closed a group (nothing to append).
    bool next(Node &tok)
    {
        const QChar c = m_s[m_i];
        if (c.isSpace())
            tok = spaces();
        else if (at(0, '-') && at(1, '-'))
            tok = dashes();
        else if (at(0, '/') && at(1, '*'))
            tok = blockComment();
        else if (c == QLatin1Char('\''))
            tok = quotedString();
        else if (startsNationalString())
            tok = nationalString();
        else if (c == QLatin1Char('"'))
            tok = quotedName();
        else if (c == QLatin1Char('['))
            tok = isDerivedTable(m_i) ? derivedTable() : bracketedName();
        else if (c == QLatin1Char('#') && digitAt(1))
            tok = accessDate();
        else if (startsNumber())
            tok = number();
        else if (IsIdentStart(c))
            tok = word();
        else if (startsParam())
            tok = param();
        else if (c == QLatin1Char('('))
            return openGroup();
        else if (c == QLatin1Char(')'))
            return closeGroup(tok);
        else
            tok = op();
        return true;
    }

    // Both helpers check bounds first, so they can safely look past the end of the text.
    bool at(qsizetype k, char ch) const { return m_i + k < m_n && m_s[m_i + k] == QLatin1Char(ch); }
    bool digitAt(qsizetype k) const { return m_i + k < m_n && IsDigit(m_s[m_i + k]); }

    bool startsNationalString() const
    {
        const QChar c = m_s[m_i];
        // An N glued to an earlier identifier character, as in "xN'a'", stays part of the word,
        // and the quote then lexes as an ordinary string.
        return (c == QLatin1Char('N') || c == QLatin1Char('n')) && at(1, '\'') &&
               (m_i == 0 || !IsIdentChar(m_s[m_i - 1]));
    }

    bool startsNumber() const
    {
        // ".5" is a number unless it follows a word, name or group, where the "." is a qualifier:
        // "t.5" lexes as "t", ".", "5".
        return IsDigit(m_s[m_i]) || (at(0, '.') && digitAt(1) && !afterName(prevSig()));
    }

    bool startsParam() const
    {
        // "::" is not a parameter because the character after the first ":" must be a letter or
        // "_"; it falls through to op().
        return at(0, ':') && m_i + 1 < m_n && (m_s[m_i + 1].isLetter() || m_s[m_i + 1] == QLatin1Char('_'));
    }

    // The last node of the open group that is not a blank or a comment.
    const Node *prevSig() const
    {
        // Only the innermost open list is searched, so right after "(" this returns nullptr.
        const List &l = m_stack.back();
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            if (!IsTrivia(*it))
                return &*it;
        return nullptr;
    }

    // A token of the given kind holding the text from m_i to end; m_i moves to end.
    Node take(NK kind, qsizetype end)
    {
        Node tok;
        tok.kind = kind;
        tok.text = m_s.mid(m_i, end - m_i).toString();
        m_i = end;
        return tok;
    }

    qsizetype lineEnd() const
    {
        qsizetype j = m_i;
        while (j < m_n && m_s[j] != QLatin1Char('\n') && m_s[j] != QLatin1Char('\r'))
            ++j;
        return j;
    }

    Node spaces()
    {
        qsizetype j = m_i;
        while (j < m_n && m_s[j].isSpace())
            ++j;
        return take(NK::Space, j);
    }

    // "--" glued between a value and a number is two minus signs (a negative
    // value appended after "-", as in "TOPLAM-" + "-5"), not a comment that
    // would swallow the rest of the statement. Anywhere else "--" begins a
    // comment, also before a digit ("--1 ...").
    Node dashes()
    {
        const bool number = digitAt(2) || (at(2, '.') && digitAt(3));
        // Both conditions are required: "TOPLAM--5" has a non-blank before "--", a non-keyword
        // value before it and a digit after, so it splits; "SELECT --1" and "a --1" start
        // comments.
        const bool glued = m_i > 0 && !m_s[m_i - 1].isSpace() && isValue(prevSig());
        if (!(number && glued))
            return take(NK::Comment, lineEnd());
        // The first "-" goes straight into the open list and the returned blank follows it, so the
        // second "-" lexes on the next call as a separate operator ahead of the number.
        m_stack.back().push_back(Node::op(QStringLiteral("-")));
        m_i += 1;
        return Node::space();  // written "- -5", never "--5"
    }

    Node blockComment()
    {
        // An unterminated block comment runs to the end of the text.
        qsizetype j = m_s.indexOf(QLatin1String("*/"), m_i + 2);
        j = j < 0 ? m_n : j + 2;
        return take(NK::Comment, j);
    }

    // The text keeps its quotes and doubled '' escapes; StringValue undoes both.
    Node quotedString() { return take(NK::String, quoteEnd(m_i, QLatin1Char('\''))); }

    // N'...': the string without its prefix.
    Node nationalString()
    {
        // The closing quote is searched from the quote after the prefix, and m_i skips the N, so
        // "N'x'" becomes the String "'x'".
        const qsizetype j = quoteEnd(m_i + 1, QLatin1Char('\''));
        m_i += 1;
        return take(NK::String, j);
    }

    Node quotedName()
    {
        const qsizetype j = quoteEnd(m_i, QLatin1Char('"'));
        Node tok;
        tok.kind = NK::Name;
        // Drops the opening quote and, when the name was terminated, the closing one, then
        // collapses "" to "; Emit doubles them again.
        QString t = m_s.mid(m_i + 1, j - m_i - 1).toString();
        if (t.endsWith(QLatin1Char('"')))
            t.chop(1);
        tok.text = t.replace(QLatin1String("\"\""), QLatin1String("\""));
        m_i = j;
        return tok;
    }

    // Access derived table: [SELECT ...]. AS T
    Node derivedTable()
    {
        // The bracket contents are lexed on their own, so the query becomes a Group and is written
        // back in parentheses like any other subquery.
        const qsizetype j = bracketEnd(m_i);
        Lexer inner(m_s.mid(m_i + 1, j - m_i - 1));
        Node tok = Node::group(inner.run());
        m_i = j + 1;
        // Skips the "." that follows "]", so "[SELECT a FROM t]. AS T" emits as a parenthesized
        // query followed by " AS T".
        if (m_i < m_n && m_s[m_i] == QLatin1Char('.'))
            ++m_i;
        return tok;
    }

    // [name], "]]" standing for one "]".
    Node bracketedName()
    {
        // An unterminated bracket takes the rest of the text as the name; "[a]]b]" gives the name
        // "a]b".
        qsizetype j = m_i + 1;
        QString name;
        while (j < m_n) {
            if (m_s[j] == QLatin1Char(']')) {
                if (j + 1 < m_n && m_s[j + 1] == QLatin1Char(']')) {
                    name += QLatin1Char(']');
                    j += 2;
                    continue;
                }
                break;
            }
            name += m_s[j];
            ++j;
        }
        Node tok;
        tok.kind = NK::Name;
        tok.bracketed = true;
        tok.text = name;
        m_i = j < m_n ? j + 1 : m_n;
        return tok;
    }

    // #mm/dd/yyyy# as an ISO string; a "#" that starts no date stays an operator.
    Node accessDate()
    {
        // The closing "#" is the next one anywhere after the opener, and its body is trimmed
        // before parsing.
        const qsizetype j = m_s.indexOf(QLatin1Char('#'), m_i + 1);
        const QString iso = j > 0 ? AccessDateLiteral(m_s.mid(m_i + 1, j - m_i - 1).trimmed()) : QString();
        if (iso.isEmpty()) {
            // Only the "#" is consumed on failure, so the digits after it lex as a number on the
            // next call.
            ++m_i;
            return Node::op(QStringLiteral("#"));
        }
        m_i = j + 1;
        return Node::string(iso);
    }

    qsizetype digitsEnd(qsizetype j) const
    {
        while (j < m_n && IsDigit(m_s[j]))
            ++j;
        return j;
    }

    // Digits, an optional fraction and an optional exponent (e5, E+5, e-5).
    Node number()
    {
        qsizetype j = digitsEnd(m_i);
        // A trailing dot such as "1." stays in the number even with no digits after it.
        if (j < m_n && m_s[j] == QLatin1Char('.'))
            j = digitsEnd(j + 1);
        // The exponent is taken only when digits follow, so in "1e" or "1e+x" the number ends
        // before "e" and the "e" lexes as a word.
        if (j + 1 < m_n && (m_s[j] == QLatin1Char('e') || m_s[j] == QLatin1Char('E'))) {
            const QChar sign = m_s[j + 1];
            const bool signedExp = (sign == QLatin1Char('+') || sign == QLatin1Char('-')) && j + 2 < m_n && IsDigit(m_s[j + 2]);
            if (IsDigit(sign) || signedExp)
                j = digitsEnd(j + 2);
        }
        const Node tok = Node::number(m_s.mid(m_i, j - m_i).toString());
        m_i = j;
        return tok;
    }

    qsizetype identEnd(qsizetype j) const
    {
        while (j < m_n && IsIdentChar(m_s[j]))
            ++j;
        return j;
    }

    Node word()
    {
        // The first character is already known to start an identifier, so scanning resumes at m_i
        // + 1.
        const qsizetype j = identEnd(m_i + 1);
        const Node tok = Node::word(m_s.mid(m_i, j - m_i).toString());
        m_i = j;
        return tok;
    }

    // The parameter text keeps its leading ":".
    Node param() { return take(NK::Param, identEnd(m_i + 1)); }

    bool openGroup()
    {
        // Tokens are appended to this new list until the matching ")" folds it into a Group.
        m_stack.emplace_back();
        ++m_i;
        return false;
    }

    // ")" closes the open group; with none open it stays an operator.
    bool closeGroup(Node &tok)
    {
        // A ")" with no open group is kept as an operator so no input text is lost.
        ++m_i;
        if (m_stack.size() > 1) {
            Node g = Node::group(std::move(m_stack.back()));
            m_stack.pop_back();
            m_stack.back().push_back(std::move(g));
            return false;
        }
        tok = Node::op(QStringLiteral(")"));
        return true;
    }

    // One character, or one of the two-character operators.
    Node op()
    {
        // A pair is taken only if it appears in this list; every other character, such as ",", "="
        // or ".", is a one-character operator.
        static const char *const two[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||", "::"};
        Node tok;
        tok.kind = NK::Op;
        tok.text = QString(m_s[m_i]);
        if (m_i + 1 < m_n) {
            const QString pair = m_s.mid(m_i, 2).toString();
            for (const char *t : two)
                if (pair == QLatin1String(t))
                    tok.text = pair;
        }
        m_i += tok.text.size();
        return tok;
    }
    // A node that ends a value (so a "-" after it subtracts).
    static bool isValue(const Node *p)
    {
        // Keywords and operators are excluded, so "SELECT--1" and "=--1" still start comments.
        return p && (p->kind == NK::Number || p->kind == NK::Name || p->kind == NK::String || p->kind == NK::Group ||
                     p->kind == NK::Param || (p->kind == NK::Word && !IsKeyword(*p)));
    }

    static bool afterName(const Node *p)
    {
        // Parameters are not included, so ":p.5" lexes ".5" as a number.
        return p && (p->kind == NK::Word || p->kind == NK::Name || p->kind == NK::Group);
    }

    // End (one past the closing quote) of a quoted token starting at i.
    qsizetype quoteEnd(qsizetype i, QChar q) const
    {
        // i is the index of the opening quote; a doubled quote is an escape, and an unterminated
        // token ends at the end of the text.
        const qsizetype n = m_s.size();
        qsizetype j = i + 1;
        while (j < n) {
            if (m_s[j] == q) {
                if (j + 1 < n && m_s[j + 1] == q) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }

    // The Access derived table "[SELECT ...]. AS T": a bracket that holds a
    // query (SELECT followed by a blank and more) and is followed by ".". A
    // bracketed name such as [select] or [Select Edilen] stays a name.
    bool isDerivedTable(qsizetype open) const
    {
        const qsizetype n = m_s.size();
        qsizetype i = open + 1;
        while (i < n && m_s[i].isSpace())
            ++i;
        // Requires at least seven characters, "SELECT" plus one blank, which also keeps the index
        // i + 6 in range; "[select]" fails because "]" is not a blank.
        if (i + 7 > n || m_s.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0 || !m_s[i + 6].isSpace())
            return false;
        const qsizetype close = bracketEnd(open);
        // The "." must come directly after "]"; a blank between them leaves the bracket a name.
        return close < n && close + 1 < n && m_s[close + 1] == QLatin1Char('.');
    }

    // The "]" that closes the bracket at i, past nested brackets and quotes.
    qsizetype bracketEnd(qsizetype i) const
    {
        // i must be the "[" itself so that depth reaches 1 there; quoted text is skipped so a "]"
        // inside a string does not close the bracket, and n is returned when nothing matches.
        const qsizetype n = m_s.size();
        int depth = 0;
        for (qsizetype j = i; j < n; ++j) {
            const QChar c = m_s[j];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                j = quoteEnd(j, c) - 1;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']')) {
                if (--depth == 0)
                    return j;
            }
        }
        return n;
    }

    QStringView m_s;
    qsizetype m_n = 0;
    qsizetype m_i = 0;
    std::vector<List> m_stack;
};

}  // namespace

Node Node::string(const QString &value)
{
    Node n;
    n.kind = NK::String;
    QString v = value;
    // Doubles each quote and wraps the value in quotes, the inverse of StringValue.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    n.text = QLatin1Char('\'') + v + QLatin1Char('\'');
    return n;
}

List Parse(QStringView text)
{
    return Lexer(text).run();
}

QString AsciiLower(const QString &s)
{
    // Only A to Z are folded; other letters are left unchanged, unlike QString::toLower().
    QString r = s;
    for (QChar &c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

void EmitTo(const List &list, SqlEngine engine, QString &out)
{
    for (const Node &n : list) {
        switch (n.kind) {
        case NK::Name: {
            // Names are always double-quoted; for PostgreSQL they are also lowercased, matching
            // how it folds unquoted identifiers, while Word nodes are written as their text.
            QString name = engine == SqlEngine::PostgreSQL ? AsciiLower(n.text) : n.text;
            name.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out += QLatin1Char('"');
            out += name;
            out += QLatin1Char('"');
            break;
        }
        case NK::Group:
            out += QLatin1Char('(');
            EmitTo(n.kids, engine, out);
            // Groups left open in the input get no ")" added.
            if (n.closed)
                out += QLatin1Char(')');
            break;
        default:
            out += n.text;
            break;
        }
    }
}

QString Emit(const List &list, SqlEngine engine)
{
    QString out;
    EmitTo(list, engine, out);
    return out;
}

namespace {

void Substitute(List &l, const std::vector<List> &args)
{
    for (size_t i = 0; i < l.size(); ++i) {
        Node &n = l[i];
        if (n.kind == NK::Group) {
            Substitute(n.kids, args);
        } else if (n.kind == NK::Word && n.text.size() == 2 && n.text[0] == QLatin1Char('@') && n.text[1].isDigit()) {
            const int k = n.text[1].digitValue() - 1;
            if (k >= 0 && size_t(k) < args.size()) {
                const List &a = args[size_t(k)];
                l.erase(l.begin() + qsizetype(i));
                l.insert(l.begin() + qsizetype(i), a.begin(), a.end());
                // Moves i to the last inserted node so the loop's ++i resumes after the insertion
                // and inserted nodes are never scanned; for an empty argument this steps back one,
                // which at index 0 wraps the unsigned value and ++i returns it to 0.
                i += a.size();
                --i;
            }
        }
    }
}

}  // namespace

List Template(const QString &text, std::initializer_list<List> args)
{
    List l = Parse(text);
    // The arguments are copied into a vector; "@1" refers to the first one.
    Substitute(l, std::vector<List>(args));
    return l;
}

QString StringValue(const Node &n)
{
    // Strips one quote at each end and collapses '' to ', undoing Node::string and the text kept
    // by quotedString.
    QString t = n.text;
    if (t.startsWith(QLatin1Char('\'')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('\'')))
        t.chop(1);
    return t.replace(QLatin1String("''"), QLatin1String("'"));
}

bool IsTrivia(const Node &n)
{
    return n.kind == NK::Space || n.kind == NK::Comment;
}

bool IsWord(const Node &n, const char *upper)
{
    return n.kind == NK::Word && n.text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

bool IsOp(const Node &n, const char *op)
{
    return n.kind == NK::Op && n.text == QLatin1String(op);
}

int NextSig(const List &l, int from)
{
    // A negative from starts at 0; -1 means no significant node remains.
    for (int i = std::max(from, 0); i < int(l.size()); ++i)
        if (!IsTrivia(l[size_t(i)]))
            return i;
    return -1;
}

int PrevSig(const List &l, int from)
{
    // A from past the end starts at the last node; -1 means none is found.
    for (int i = std::min(from, int(l.size()) - 1); i >= 0; --i)
        if (!IsTrivia(l[size_t(i)]))
            return i;
    return -1;
}

std::vector<int> SigIndexes(const List &l, int from, int to)
{
    std::vector<int> r;
    // The range is half-open, [from, to), and clipped to the list.
    for (int i = std::max(from, 0); i < to && i < int(l.size()); ++i)
        if (!IsTrivia(l[size_t(i)]))
            r.push_back(i);
    return r;
}

bool IsKeyword(const Node &n)
{
    if (n.kind != NK::Word)
        return false;
    // The set is built once, on first use; words are compared after upper-casing.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT",
                              "OUTER", "CROSS", "FULL", "NATURAL", "USING", "GROUP", "ORDER", "BY", "HAVING", "UNION",
                              "EXCEPT", "INTERSECT", "ALL", "DISTINCT", "TOP", "LIMIT", "OFFSET", "SET", "VALUES", "INTO",
                              "INSERT", "UPDATE", "DELETE", "CASE", "WHEN", "THEN", "ELSE", "END", "LIKE", "ILIKE", "IN",
                              "IS", "NULL", "BETWEEN", "EXISTS", "ESCAPE", "ASC", "DESC", "WITH", "TRUE", "FALSE",
                              "CREATE", "ALTER", "DROP", "TABLE", "VIEW", "INDEX", "ADD", "COLUMN", "CONSTRAINT",
                              "PRIMARY", "KEY", "UNIQUE", "IF", "NULLS", "RETURNING", "FOR", "PERCENT"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(n.text.toUpper());
}

bool IsNameNode(const Node &n)
{
    // Words starting with "@" are excluded, so placeholders and variables are not taken for names.
    return n.kind == NK::Name || (n.kind == NK::Word && !IsKeyword(n) && !n.text.startsWith(QLatin1Char('@')));
}

QString NameText(const Node &n)
{
    // Returns the bare text: brackets and quotes were already removed while lexing.
    return n.text;
}

std::vector<std::pair<int, int>> SplitByComma(const List &l, int from, int to)
{
    // Only commas in this list count; commas inside nested groups sit in their kids. k commas give
    // k + 1 half-open ranges, a trailing comma gives an empty last range, and from and to must lie
    // within the list.
    std::vector<std::pair<int, int>> r;
    int start = from;
    for (int i = from; i < to; ++i) {
        if (IsOp(l[size_t(i)], ",")) {
            r.emplace_back(start, i);
            start = i + 1;
        }
    }
    r.emplace_back(start, to);
    return r;
}

List Slice(const List &l, int from, int to)
{
    // Out-of-range bounds are clamped, and an empty or reversed range gives an empty list.
    from = std::max(from, 0);
    to = std::min(to, int(l.size()));
    if (from >= to)
        return {};
    return List(l.begin() + from, l.begin() + to);
}

List Trimmed(List l)
{
    // The list is taken by value, so the caller's copy is not changed; blanks and comments are
    // removed from both ends, and inner ones stay.
    while (!l.empty() && IsTrivia(l.back()))
        l.pop_back();
    size_t k = 0;
    while (k < l.size() && IsTrivia(l[k]))
        ++k;
    l.erase(l.begin(), l.begin() + qsizetype(k));
    return l;
}

}  // namespace dialect::detail

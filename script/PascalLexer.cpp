/*
 * Turns script text into a flat list of tokens in a single left-to-right pass. Tokenize builds a
 * Lexer over the text, and its run loop skips blanks and comments, records each token's line and
 * 1-based column, then picks a reader by the first character: names and keywords, decimal or $hex
 * numbers, quoted texts joined with #codes, or symbols. Every reader advances the shared cursor i,
 * and line and lineStart are updated wherever a newline is consumed, so columns stay right after
 * multi-line comments. Reading stops at the first bad token, which ends the list as an Error token
 * in place of End.
 */
#include "script/PascalLexer.h"

#include <QSet>
#include <cmath>

namespace pascal {

namespace {

// Built on first call and kept for the program's life; it holds upper-case spellings only.
const QSet<QString> &Keywords()
{
    static const QSet<QString> words = {
        QStringLiteral("AND"),       QStringLiteral("ARRAY"),   QStringLiteral("BEGIN"),    QStringLiteral("BREAK"),
        QStringLiteral("CASE"),      QStringLiteral("CONST"),   QStringLiteral("CONTINUE"), QStringLiteral("DIV"),
        QStringLiteral("DO"),        QStringLiteral("DOWNTO"),  QStringLiteral("ELSE"),     QStringLiteral("END"),
        QStringLiteral("EXCEPT"),    QStringLiteral("EXIT"),    QStringLiteral("FINALLY"),  QStringLiteral("FOR"),
        QStringLiteral("FORWARD"),   QStringLiteral("FUNCTION"), QStringLiteral("GOTO"),    QStringLiteral("IF"),
        QStringLiteral("IN"),        QStringLiteral("IS"),      QStringLiteral("LABEL"),    QStringLiteral("MOD"),
        QStringLiteral("NIL"),       QStringLiteral("NOT"),     QStringLiteral("OF"),       QStringLiteral("OR"),
        QStringLiteral("OUT"),       QStringLiteral("PROCEDURE"), QStringLiteral("PROGRAM"), QStringLiteral("RAISE"),
        QStringLiteral("RECORD"),    QStringLiteral("REPEAT"),  QStringLiteral("SHL"),      QStringLiteral("SHR"),
        QStringLiteral("THEN"),      QStringLiteral("TO"),      QStringLiteral("TRY"),      QStringLiteral("TYPE"),
        QStringLiteral("UNTIL"),     QStringLiteral("USES"),    QStringLiteral("VAR"),      QStringLiteral("WHILE"),
        QStringLiteral("WITH"),      QStringLiteral("XOR"),
    };
    return words;
}

// Uses QChar's letter test, so non-ASCII letters may start a name; digits may follow but never
// start one.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

// Expects the word already upper-cased, as readName's `upper` is; 'begin' in lower case is not
// found.
bool IsKeyword(const QString &upper)
{
    return Keywords().contains(upper);
}

namespace {

// One pass over a script's text: each step reads one kind of token at the
// cursor and says false after it put an error token in `out` (the pass ends
// there).
class Lexer
{
public:
    // Keeps a reference to the text, so the text must outlive the lexer; the temporary in Tokenize
    // does.
    explicit Lexer(const QString &src) : src(src), n(src.size()) {}

    std::vector<Token> run()
    {
        while (true) {
            // skipBlanks fails only for an unclosed comment, whose Error token is already in out.
            if (!skipBlanks())
                return std::move(out);
            Token t;
            t.line = line;
            // Counts UTF-16 units from the line start, 1-based, so a token at the very start of a
            // line is column 1.
            t.column = int(i - lineStart) + 1;
            if (i >= n) {
                t.kind = Tok::End;
                out.push_back(std::move(t));
                return std::move(out);
            }
            const QChar c = src.at(i);
            bool good = true;
            // A '$' starts a hex number only when a letter or digit follows; a lone '$' reaches
            // readSymbol and fails there.
            if (IsNameStart(c))
                readName(t);
            else if (c.isDigit() || (c == QLatin1Char('$') && at(i + 1).isLetterOrNumber()))
                good = c == QLatin1Char('$') ? readHexNumber(t) : readNumber(t);
            else if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
                good = readText(t);
            else
                good = readSymbol(t);
            // A failing reader has already pushed its Error token, so t is dropped.
            if (!good)
                return std::move(out);
            out.push_back(std::move(t));
        }
    }

private:
    // Past the end this gives a null QChar, which matches none of the characters tested, so
    // lookahead needs no bounds check.
    QChar at(qsizetype k) const { return k < n ? src.at(k) : QChar(); }

    // Callers check k < n first; 0-9 and a-f in either case pass.
    bool isHexDigit(qsizetype k) const
    {
        return src.at(k).isDigit() ||
               (src.at(k).toLower() >= QLatin1Char('a') && src.at(k).toLower() <= QLatin1Char('f'));
    }

    // Pushes an Error token with the message at the given position and returns false, so readers
    // can end with return fail(...).
    bool fail(const QString &message, int l, int col)
    {
        Token t;
        t.kind = Tok::Error;
        t.text = message;
        t.line = l;
        t.column = col;
        out.push_back(std::move(t));
        return false;
    }

    // Steps over a comment's text up to `closing` (one or two characters),
    // counting its lines; false when the text ends first.
    bool skipComment(qsizetype openLength, QLatin1String closing, const QString &unclosed)
    {
        // The error is reported where the comment opened, not where the text ran out.
        const int startLine = line;
        const int col = int(i - lineStart) + 1;
        i += openLength;
        // With '(*' both closing characters must match, so a lone '*' or ')' inside does not end
        // it; comments do not nest, the first closing ends them.
        while (i < n && !(src.at(i) == closing[0] && (closing.size() == 1 || at(i + 1) == closing[1]))) {
            if (src.at(i) == QLatin1Char('\n')) {
                ++line;
                lineStart = i + 1;
            }
            ++i;
        }
        if (i >= n)
            return fail(unclosed, startLine, col);
        i += closing.size();
        return true;
    }

    // Blanks and comments.
    bool skipBlanks()
    {
        while (i < n) {
            const QChar c = src.at(i);
            if (c == QLatin1Char('\n')) {
                ++line;
                // lineStart becomes the index just after the newline, the base for later column
                // numbers.
                lineStart = ++i;
            } else if (c.isSpace()) {
                // A '\r' of a CRLF pair is skipped here as plain space, so only '\n' counts lines.
                ++i;
            } else if (c == QLatin1Char('{')) {
                if (!skipComment(1, QLatin1String("}"), QStringLiteral("Kapanmamış açıklama '{'")))
                    return false;
            } else if (c == QLatin1Char('(') && at(i + 1) == QLatin1Char('*')) {
                if (!skipComment(2, QLatin1String("*)"), QStringLiteral("Kapanmamış açıklama '(*'")))
                    return false;
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
                // The newline itself is left for the next round of the loop, which counts the
                // line.
                while (i < n && src.at(i) != QLatin1Char('\n'))
                    ++i;
            } else {
                break;
            }
        }
        return true;
    }

    void readName(Token &t)
    {
        const qsizetype s = i;
        while (i < n && IsNamePart(src.at(i)))
            ++i;
        t.text = src.mid(s, i - s);
        // Both spellings are kept: text as written and upper for the keyword test.
        t.upper = t.text.toUpper();
        t.kind = IsKeyword(t.upper) ? Tok::Keyword : Tok::Name;
    }

    // "$1F": an integer in hexadecimal.
    bool readHexNumber(Token &t)
    {
        const qsizetype s = i;
        ++i;
        while (i < n && isHexDigit(i))
            ++i;
        bool ok = false;
        // Only the digits after '$' are converted; an empty run, as in '$G', or more than 64 bits
        // makes ok false.
        const qulonglong v = src.mid(s + 1, i - s - 1).toULongLong(&ok, 16);
        // A name character right after the digits, as in '$1FG', is an error, not two tokens.
        if (!ok || (i < n && IsNamePart(src.at(i))))
            return fail(QStringLiteral("Geçersiz onaltılık sayı: ") + src.mid(s, qMin<qsizetype>(i - s + 1, 30)), t.line,
                        t.column);
        t.kind = Tok::Int;
        t.ival = qint64(v);
        t.text = src.mid(s, i - s);
        return true;
    }

    // Digits, a fraction and an exponent; true when either was read.
    bool skipFractionAndExponent()
    {
        bool isFloat = false;
        // A fraction, but not the ".." of a range ("1..5").
        if (i + 1 < n && src.at(i) == QLatin1Char('.') && src.at(i + 1).isDigit()) {
            isFloat = true;
            ++i;
            while (i < n && src.at(i).isDigit())
                ++i;
        }
        // An 'e' counts as an exponent only when digits follow its optional sign; otherwise i
        // stays on the 'e' and readNumber rejects '12e' because a letter follows.
        if (i < n && (src.at(i) == QLatin1Char('e') || src.at(i) == QLatin1Char('E'))) {
            qsizetype k = i + 1;
            if (k < n && (src.at(k) == QLatin1Char('+') || src.at(k) == QLatin1Char('-')))
                ++k;
            if (k < n && src.at(k).isDigit()) {
                isFloat = true;
                i = k;
                while (i < n && src.at(i).isDigit())
                    ++i;
            }
        }
        return isFloat;
    }

    bool readNumber(Token &t)
    {
        const qsizetype s = i;
        while (i < n && src.at(i).isDigit())
            ++i;
        const bool isFloat = skipFractionAndExponent();
        t.text = src.mid(s, i - s);
        // Digits directly followed by a letter or '_', such as '12abc' or '1.5x', are rejected;
        // the message shows them plus the offending character, at most 30 units.
        if (i < n && IsNameStart(src.at(i)))
            return fail(QStringLiteral("Geçersiz sayı: ") + src.mid(s, qMin<qsizetype>(i - s + 1, 30)), t.line, t.column);
        bool ok = false;
        // A whole number too large for qlonglong, such as 99999999999999999999, fails toLongLong
        // and is read as a Float instead.
        if (!isFloat) {
            const qlonglong v = t.text.toLongLong(&ok);
            if (ok) {
                t.kind = Tok::Int;
                t.ival = v;
                return true;
            }
        }
        t.kind = Tok::Float;
        t.fval = t.text.toDouble(&ok);
        if (!ok || !std::isfinite(t.fval))
            return fail(QStringLiteral("Geçersiz sayı: ") + t.text.left(30), t.line, t.column);
        return true;
    }

    // A quoted part of a text ('it''s'), added to `value`.
    bool readQuoted(const Token &t, QString &value)
    {
        // Steps over the opening quote.
        ++i;
        while (true) {
            // A quoted part must close on the same line.
            if (i >= n || src.at(i) == QLatin1Char('\n'))
                return fail(QStringLiteral("Kapanmamış metin"), t.line, t.column);
            if (src.at(i) == QLatin1Char('\'')) {
                // Two quotes inside stand for one: 'it''s' gives it's.
                if (at(i + 1) == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            value += src.at(i++);
        }
    }

    // A character by its code (#13, #$0D), added to `value`.
    bool readCharCode(const Token &t, QString &value)
    {
        // Skips the '#'; s then points at '$' for hex or at the first decimal digit.
        ++i;
        const qsizetype s = i;
        bool ok = false;
        qulonglong code = 0;
        if (at(i) == QLatin1Char('$')) {
            ++i;
            while (i < n && isHexDigit(i))
                ++i;
            code = src.mid(s + 1, i - s - 1).toULongLong(&ok, 16);
        } else {
            while (i < n && src.at(i).isDigit())
                ++i;
            code = src.mid(s, i - s).toULongLong(&ok, 10);
        }
        // '#' or '#$' with no digits fails through ok, and codes above the Unicode maximum fail
        // too; #65 and #$41 both add 'A'.
        if (!ok || code > 0x10FFFF)
            return fail(QStringLiteral("Geçersiz karakter kodu"), t.line, t.column);
        const char32_t point = char32_t(code);
        // fromUcs4 builds one code point, so codes above $FFFF become a surrogate pair.
        value += QString::fromUcs4(&point, 1);
        return true;
    }

    // A text: quoted parts and #nn characters, side by side.
    bool readText(Token &t)
    {
        QString value;
        // Parts must touch: in 'a' #13 the blank ends this token, and #13 starts a new Str token.
        while (i < n && (src.at(i) == QLatin1Char('\'') || src.at(i) == QLatin1Char('#'))) {
            const bool good = src.at(i) == QLatin1Char('\'') ? readQuoted(t, value) : readCharCode(t, value);
            if (!good)
                return false;
        }
        t.kind = Tok::Str;
        t.text = value;
        return true;
    }

    bool readSymbol(Token &t)
    {
        const QChar c = src.at(i);
        // Two-character symbols are tried first, so ':=' is not read as ':' and '='.
        static const char *const two[] = {":=", "<=", ">=", "<>", ".."};
        for (const char *s : two) {
            if (c == QLatin1Char(s[0]) && at(i + 1) == QLatin1Char(s[1])) {
                t.kind = Tok::Symbol;
                t.text = QLatin1String(s);
                i += 2;
                return true;
            }
        }
        // Any other character is reported as unexpected, with the read stopping there.
        if (QStringLiteral("+-*/=<>()[],;:.^@").contains(c)) {
            t.kind = Tok::Symbol;
            t.text = QString(c);
            ++i;
            return true;
        }
        return fail(QStringLiteral("Beklenmeyen karakter '") + QString(c) + QLatin1Char('\''), t.line, t.column);
    }

    // n caches the text's length for all bounds checks.
    const QString &src;
    const qsizetype n;
    // i is the cursor shared by all readers; line and lineStart give token positions.
    qsizetype i = 0;
    int line = 1;
    qsizetype lineStart = 0;
    std::vector<Token> out;
};

}  // namespace

// A fresh lexer per call, so no state carries over between texts.
std::vector<Token> Tokenize(const QString &src)
{
    return Lexer(src).run();
}

}  // namespace pascal

#include "PascalLexer.h"

#include <QSet>
#include <cmath>

namespace pascal {

namespace {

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

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

bool IsKeyword(const QString &upper)
{
    return Keywords().contains(upper);
}

std::vector<Token> Tokenize(const QString &src)
{
    std::vector<Token> out;
    const qsizetype n = src.size();
    qsizetype i = 0;
    int line = 1;
    qsizetype lineStart = 0;
    auto at = [&](qsizetype k) { return k < n ? src.at(k) : QChar(); };
    auto fail = [&](const QString &message, int l, int col) {
        Token t;
        t.kind = Tok::Error;
        t.text = message;
        t.line = l;
        t.column = col;
        out.push_back(std::move(t));
    };

    while (true) {
        // Blanks and comments.
        while (i < n) {
            const QChar c = src.at(i);
            if (c == QLatin1Char('\n')) {
                ++line;
                lineStart = ++i;
            } else if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('{')) {
                const int startLine = line;
                const int col = int(i - lineStart) + 1;
                ++i;
                while (i < n && src.at(i) != QLatin1Char('}')) {
                    if (src.at(i) == QLatin1Char('\n')) {
                        ++line;
                        lineStart = i + 1;
                    }
                    ++i;
                }
                if (i >= n) {
                    fail(QStringLiteral("Kapanmamış açıklama '{'"), startLine, col);
                    return out;
                }
                ++i;
            } else if (c == QLatin1Char('(') && at(i + 1) == QLatin1Char('*')) {
                const int startLine = line;
                const int col = int(i - lineStart) + 1;
                i += 2;
                while (i < n && !(src.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char(')'))) {
                    if (src.at(i) == QLatin1Char('\n')) {
                        ++line;
                        lineStart = i + 1;
                    }
                    ++i;
                }
                if (i >= n) {
                    fail(QStringLiteral("Kapanmamış açıklama '(*'"), startLine, col);
                    return out;
                }
                i += 2;
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
                while (i < n && src.at(i) != QLatin1Char('\n'))
                    ++i;
            } else {
                break;
            }
        }
        Token t;
        t.line = line;
        t.column = int(i - lineStart) + 1;
        if (i >= n) {
            t.kind = Tok::End;
            out.push_back(std::move(t));
            return out;
        }
        const QChar c = src.at(i);
        if (IsNameStart(c)) {
            const qsizetype s = i;
            while (i < n && IsNamePart(src.at(i)))
                ++i;
            t.text = src.mid(s, i - s);
            t.upper = t.text.toUpper();
            t.kind = IsKeyword(t.upper) ? Tok::Keyword : Tok::Name;
            out.push_back(std::move(t));
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('$') && at(i + 1).isLetterOrNumber())) {
            const qsizetype s = i;
            if (c == QLatin1Char('$')) {
                ++i;
                while (i < n && (src.at(i).isDigit() || (src.at(i).toLower() >= QLatin1Char('a') &&
                                                         src.at(i).toLower() <= QLatin1Char('f'))))
                    ++i;
                bool ok = false;
                const qulonglong v = src.mid(s + 1, i - s - 1).toULongLong(&ok, 16);
                if (!ok || (i < n && IsNamePart(src.at(i)))) {
                    fail(QStringLiteral("Geçersiz onaltılık sayı: ") + src.mid(s, qMin<qsizetype>(i - s + 1, 30)), t.line,
                         t.column);
                    return out;
                }
                t.kind = Tok::Int;
                t.ival = qint64(v);
                t.text = src.mid(s, i - s);
                out.push_back(std::move(t));
                continue;
            }
            while (i < n && src.at(i).isDigit())
                ++i;
            bool isFloat = false;
            // A fraction, but not the ".." of a range ("1..5").
            if (i + 1 < n && src.at(i) == QLatin1Char('.') && src.at(i + 1).isDigit()) {
                isFloat = true;
                ++i;
                while (i < n && src.at(i).isDigit())
                    ++i;
            }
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
            t.text = src.mid(s, i - s);
            if (i < n && IsNameStart(src.at(i))) {
                fail(QStringLiteral("Geçersiz sayı: ") + src.mid(s, qMin<qsizetype>(i - s + 1, 30)), t.line, t.column);
                return out;
            }
            bool ok = false;
            if (!isFloat) {
                const qlonglong v = t.text.toLongLong(&ok);
                if (ok) {
                    t.kind = Tok::Int;
                    t.ival = v;
                    out.push_back(std::move(t));
                    continue;
                }
            }
            t.kind = Tok::Float;
            t.fval = t.text.toDouble(&ok);
            if (!ok || !std::isfinite(t.fval)) {
                fail(QStringLiteral("Geçersiz sayı: ") + t.text.left(30), t.line, t.column);
                return out;
            }
            out.push_back(std::move(t));
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            // A text: quoted parts and #nn characters, side by side.
            QString value;
            while (i < n && (src.at(i) == QLatin1Char('\'') || src.at(i) == QLatin1Char('#'))) {
                if (src.at(i) == QLatin1Char('\'')) {
                    ++i;
                    while (true) {
                        if (i >= n || src.at(i) == QLatin1Char('\n')) {
                            fail(QStringLiteral("Kapanmamış metin"), t.line, t.column);
                            return out;
                        }
                        if (src.at(i) == QLatin1Char('\'')) {
                            if (at(i + 1) == QLatin1Char('\'')) {
                                value += QLatin1Char('\'');
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        value += src.at(i++);
                    }
                } else {
                    ++i;
                    const qsizetype s = i;
                    bool ok = false;
                    qulonglong code = 0;
                    if (at(i) == QLatin1Char('$')) {
                        ++i;
                        while (i < n && (src.at(i).isDigit() || (src.at(i).toLower() >= QLatin1Char('a') &&
                                                                 src.at(i).toLower() <= QLatin1Char('f'))))
                            ++i;
                        code = src.mid(s + 1, i - s - 1).toULongLong(&ok, 16);
                    } else {
                        while (i < n && src.at(i).isDigit())
                            ++i;
                        code = src.mid(s, i - s).toULongLong(&ok, 10);
                    }
                    if (!ok || code > 0x10FFFF) {
                        fail(QStringLiteral("Geçersiz karakter kodu"), t.line, t.column);
                        return out;
                    }
                    const char32_t point = char32_t(code);
                    value += QString::fromUcs4(&point, 1);
                }
            }
            t.kind = Tok::Str;
            t.text = value;
            out.push_back(std::move(t));
            continue;
        }
        static const char *const two[] = {":=", "<=", ">=", "<>", ".."};
        bool matched = false;
        for (const char *s : two) {
            if (c == QLatin1Char(s[0]) && at(i + 1) == QLatin1Char(s[1])) {
                t.kind = Tok::Symbol;
                t.text = QLatin1String(s);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) {
            out.push_back(std::move(t));
            continue;
        }
        if (QStringLiteral("+-*/=<>()[],;:.^@").contains(c)) {
            t.kind = Tok::Symbol;
            t.text = QString(c);
            ++i;
            out.push_back(std::move(t));
            continue;
        }
        fail(QStringLiteral("Beklenmeyen karakter '") + QString(c) + QLatin1Char('\''), t.line, t.column);
        return out;
    }
}

}  // namespace pascal

#include "TypedSql.h"

namespace typedsql {

namespace {

bool NameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127;
}

bool NamePart(QChar c)
{
    return NameStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Where a quoted run that started at `from` (the opening quote) ends, one past
// its closing quote; -1 when it never closes. A doubled quote stays inside;
// with `backslash` a backslash takes the next character with it.
int QuotedEnd(const QString &s, int from, QChar quote, bool backslash)
{
    for (int i = from + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (backslash && c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == quote) {
            if (i + 1 < s.size() && s.at(i + 1) == quote) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return -1;
}

// The inside of a quoted run with its doubled quotes made single.
QString Unquoted(const QString &s, int from, int end, QChar quote)
{
    QString t = s.mid(from + 1, end - from - 2);
    t.replace(QString(2, quote), QString(quote));
    return t;
}

// A U&"…" name with its \XXXX and \+XXXXXX escapes decoded.
QString UnicodeUnescaped(const QString &t)
{
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('\\') && i + 1 < t.size()) {
            if (t.at(i + 1) == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
            const bool wide = t.at(i + 1) == QLatin1Char('+');
            const int digits = wide ? 6 : 4;
            const int at = i + (wide ? 2 : 1);
            bool ok = false;
            const uint code = t.mid(at, digits).toUInt(&ok, 16);
            if (ok && at + digits <= t.size()) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                i = at + digits - 1;
                continue;
            }
        }
        out += t.at(i);
    }
    return out;
}

// A dollar-quote tag ("$$", "$f$") starting at `i`, or empty.
QString DollarTag(const QString &s, int i)
{
    int j = i + 1;
    if (j < s.size() && s.at(j) != QLatin1Char('$')) {
        if (!(s.at(j).isLetter() || s.at(j) == QLatin1Char('_') || s.at(j).unicode() > 127))
            return QString();
        while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') || s.at(j).unicode() > 127))
            ++j;
    }
    if (j < s.size() && s.at(j) == QLatin1Char('$'))
        return s.mid(i, j - i + 1);
    return QString();
}

QString UnterminatedText()
{
    return QStringLiteral("SQL metni tamamlanmamış: kapanmamış bir tırnak, ad ya da açıklama var.");
}

}  // namespace

Lexed Lex(const QString &s, SqlEngine engine)
{
    const bool pg = engine == SqlEngine::PostgreSQL;
    Lexed out;
    auto add = [&out](Token::Kind kind, const QString &text, int pos, int length) {
        out.tokens.push_back(Token{kind, text, pos, length});
    };
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const int e = int(s.indexOf(QLatin1Char('\n'), i));
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // The server nests comments; SQLite ends one at the first "*/".
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (pg && s.at(j) == QLatin1Char('/') && j + 1 < n && s.at(j + 1) == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (s.at(j) == QLatin1Char('*') && j + 1 < n && s.at(j + 1) == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            if (depth > 0) {
                out.error = UnterminatedText();
                return out;
            }
            i = j;
            continue;
        }
        if (c == QLatin1Char(';')) {
            add(Token::Separator, QStringLiteral(";"), i, 1);
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            const int e = QuotedEnd(s, i, c, false);
            if (e < 0) {
                out.error = UnterminatedText();
                return out;
            }
            add(Token::Text, Unquoted(s, i, e, c), i, e - i);
            i = e;
            continue;
        }
        if (c == QLatin1Char('"') || (!pg && c == QLatin1Char('`'))) {
            const int e = QuotedEnd(s, i, c, false);
            if (e < 0) {
                out.error = UnterminatedText();
                return out;
            }
            add(Token::QuotedName, Unquoted(s, i, e, c), i, e - i);
            i = e;
            continue;
        }
        if (!pg && c == QLatin1Char('[')) {
            const int e = int(s.indexOf(QLatin1Char(']'), i + 1));
            if (e < 0) {
                out.error = UnterminatedText();
                return out;
            }
            add(Token::QuotedName, s.mid(i + 1, e - i - 1), i, e - i + 1);
            i = e + 1;
            continue;
        }
        if (pg && c == QLatin1Char('$')) {
            if (next.isDigit()) {
                int j = i + 1;
                while (j < n && s.at(j).isDigit())
                    ++j;
                add(Token::Parameter, s.mid(i, j - i), i, j - i);
                i = j;
                continue;
            }
            const QString tag = DollarTag(s, i);
            if (!tag.isEmpty()) {
                const int e = int(s.indexOf(tag, i + tag.size()));
                if (e < 0) {
                    out.error = UnterminatedText();
                    return out;
                }
                add(Token::Text, s.mid(i + tag.size(), e - i - tag.size()), i, e + int(tag.size()) - i);
                i = e + int(tag.size());
                continue;
            }
        }
        if (!pg && (c == QLatin1Char('$') || c == QLatin1Char(':') || c == QLatin1Char('@')) &&
            (NameStart(next) || next.isDigit())) {
            int j = i + 1;
            while (j < n && NamePart(s.at(j)))
                ++j;
            add(Token::Parameter, s.mid(i, j - i), i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('?')) {
            int j = i + 1;
            if (!pg)
                while (j < n && s.at(j).isDigit())
                    ++j;
            add(Token::Parameter, s.mid(i, j - i), i, j - i);
            i = j;
            continue;
        }
        if (NameStart(c)) {
            int j = i;
            while (j < n && NamePart(s.at(j)))
                ++j;
            const QString word = s.mid(i, j - i);
            const QChar after = j < n ? s.at(j) : QChar();
            // Prefixed strings: E'…' (backslash escapes, server), U&'…' and
            // U&"…" (server), B'…', X'…', N'…'.
            if (pg && after == QLatin1Char('&') && word.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0 &&
                j + 1 < n && (s.at(j + 1) == QLatin1Char('\'') || s.at(j + 1) == QLatin1Char('"'))) {
                const QChar q = s.at(j + 1);
                const int e = QuotedEnd(s, j + 1, q, false);
                if (e < 0) {
                    out.error = UnterminatedText();
                    return out;
                }
                const QString inside = UnicodeUnescaped(Unquoted(s, j + 1, e, q));
                add(q == QLatin1Char('"') ? Token::QuotedName : Token::Text, inside, i, e - i);
                i = e;
                continue;
            }
            if (after == QLatin1Char('\'') && word.size() == 1) {
                const bool escapes = pg && word.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0;
                const bool prefix = escapes || QStringLiteral("BbXxNn").contains(word.at(0));
                if (prefix) {
                    const int e = QuotedEnd(s, j, after, escapes);
                    if (e < 0) {
                        out.error = UnterminatedText();
                        return out;
                    }
                    add(Token::Text, s.mid(j + 1, e - j - 2), i, e - i);
                    i = e;
                    continue;
                }
            }
            add(Token::Word, word, i, j - i);
            i = j;
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            int j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('.') || s.at(j) == QLatin1Char('_')))
                ++j;
            add(Token::Number, s.mid(i, j - i), i, j - i);
            i = j;
            continue;
        }
        add(Token::Symbol, QString(c), i, 1);
        ++i;
    }
    return out;
}

QString SingleStatementRefusal(const QString &sql, SqlEngine engine)
{
    const Lexed l = Lex(sql, engine);
    if (!l.error.isEmpty())
        return l.error;
    bool separated = false;
    for (const Token &t : l.tokens) {
        if (t.kind == Token::Separator) {
            separated = true;
            continue;
        }
        if (separated)
            return QStringLiteral("Bir seferde tek bir SQL cümlesi çalıştırılabilir; metinde \";\" ile ayrılmış "
                                  "birden çok cümle var.");
    }
    return QString();
}

QString ReadRefusal(const QString &sql, SqlEngine engine)
{
    const QString single = SingleStatementRefusal(sql, engine);
    if (!single.isEmpty())
        return single;
    const Lexed l = Lex(sql, engine);
    const Token *first = nullptr;
    for (const Token &t : l.tokens) {
        if (t.kind == Token::Symbol && t.text == QLatin1String("("))
            continue;
        first = &t;
        break;
    }
    static const QStringList reads = {QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES")};
    if (!first || first->kind != Token::Word || !reads.contains(first->text.toUpper()))
        return QStringLiteral("Burada yalnız okuyan bir SQL cümlesi (SELECT) çalıştırılabilir.");
    return QString();
}

const QStringList &SecretTables()
{
    static const QStringList t = {QStringLiteral("USER"), QStringLiteral("USERD"), QStringLiteral("CONFIG")};
    return t;
}

QString SecretTablesText()
{
    return QStringLiteral("Bu tablolarla bu islemler yapilamaz");
}

namespace {

// Functions that run an SQL text given as a value, read files or large
// objects of the server, reach other databases, or show other sessions'
// statements and the planner's samples of column values; and the file
// engine's extension and file functions.
bool DeniedFunction(const QString &upper)
{
    static const QStringList exact = {
        QStringLiteral("TS_STAT"), QStringLiteral("SET_CONFIG"), QStringLiteral("LOREAD"),
        QStringLiteral("LOWRITE"), QStringLiteral("PG_TERMINATE_BACKEND"), QStringLiteral("PG_CANCEL_BACKEND"),
        QStringLiteral("PG_RELOAD_CONF"), QStringLiteral("PG_ROTATE_LOGFILE"), QStringLiteral("LOAD_EXTENSION"),
        QStringLiteral("READFILE"), QStringLiteral("WRITEFILE"), QStringLiteral("FTS3_TOKENIZER")};
    static const QStringList prefixes = {
        QStringLiteral("DBLINK"), QStringLiteral("LO_"), QStringLiteral("PG_READ_"), QStringLiteral("PG_LS_"),
        QStringLiteral("PG_FILE_"), QStringLiteral("PG_STAT"), QStringLiteral("PG_LARGEOBJECT"),
        QStringLiteral("PG_LOGICAL_")};
    static const QStringList suffixes = {QStringLiteral("_TO_XML"), QStringLiteral("_TO_XMLSCHEMA"),
                                         QStringLiteral("_TO_XML_AND_XMLSCHEMA")};
    if (exact.contains(upper))
        return true;
    for (const QString &p : prefixes)
        if (upper.startsWith(p))
            return true;
    for (const QString &x : suffixes)
        if (upper.endsWith(x))
            return true;
    return false;
}

// USER is also a column (the audit rows' user): it counts as the table where
// a table stands, after FROM, JOIN, INTO, UPDATE, TABLE, ONLY, LATERAL or a
// comma (over opening brackets and a schema before it), or as the qualifier
// of a column. CONFIG and USERD count wherever they stand.
bool NamesSecretTable(const QList<Token> &tokens, int at)
{
    const QString name = tokens.at(at).text.trimmed().toUpper();
    if (!SecretTables().contains(name))
        return false;
    if (name != QLatin1String("USER"))
        return true;
    auto symbol = [&tokens](int i, const char *what) {
        return i >= 0 && i < tokens.size() && tokens.at(i).kind == Token::Symbol &&
               tokens.at(i).text == QLatin1String(what);
    };
    if (symbol(at + 1, "."))
        return true;
    int i = at - 1;
    if (symbol(i, "."))
        i -= 2;
    while (symbol(i, "("))
        --i;
    if (i < 0)
        return false;
    if (symbol(i, ",")) {
        // A list: of tables after FROM, of columns (LOG.[USER]) elsewhere.
        static const QStringList clauses = {QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),
                                            QStringLiteral("GROUP"),  QStringLiteral("ORDER"),  QStringLiteral("HAVING"),
                                            QStringLiteral("SET"),    QStringLiteral("VALUES"), QStringLiteral("ON"),
                                            QStringLiteral("BY"),     QStringLiteral("RETURNING")};
        int depth = 0;
        for (int k = i - 1; k >= 0; --k) {
            if (symbol(k, ")"))
                ++depth;
            else if (symbol(k, "("))
                --depth;
            if (depth < 0)
                return true;  // no clause of its own: taken for a table
            if (depth == 0 && tokens.at(k).kind == Token::Word && clauses.contains(tokens.at(k).text.toUpper()))
                return tokens.at(k).text.toUpper() == QLatin1String("FROM");
        }
        return true;
    }
    static const QStringList before = {QStringLiteral("FROM"),  QStringLiteral("JOIN"),  QStringLiteral("INTO"),
                                       QStringLiteral("UPDATE"), QStringLiteral("TABLE"), QStringLiteral("ONLY"),
                                       QStringLiteral("LATERAL")};
    return tokens.at(i).kind == Token::Word && before.contains(tokens.at(i).text.toUpper());
}

}  // namespace

QString SecretRefusal(const QString &sql)
{
    for (SqlEngine engine : {SqlEngine::PostgreSQL, SqlEngine::SQLite}) {
        const Lexed l = Lex(sql, engine);
        if (!l.error.isEmpty())
            return l.error;
        for (int i = 0; i < l.tokens.size(); ++i) {
            const Token &t = l.tokens.at(i);
            if (t.kind != Token::Word && t.kind != Token::QuotedName)
                continue;
            const QString name = t.text.trimmed().toUpper();
            if (NamesSecretTable(l.tokens, i))
                return SecretTablesText();
            if (DeniedFunction(name) || name == QLatin1String("UESCAPE"))
                return QStringLiteral("Bu SQL işlevi burada kullanılamaz: ") + t.text;
        }
    }
    return QString();
}

QString NumberedPlaceholders(const QString &sql)
{
    const Lexed l = Lex(sql, SqlEngine::PostgreSQL);
    QString out;
    int at = 0;
    int number = 0;
    for (const Token &t : l.tokens) {
        if (t.kind != Token::Parameter || t.text != QLatin1String("?"))
            continue;
        out += sql.mid(at, t.pos - at) + QLatin1Char('$') + QString::number(++number);
        at = t.pos + t.length;
    }
    return out + sql.mid(at);
}

}  // namespace typedsql

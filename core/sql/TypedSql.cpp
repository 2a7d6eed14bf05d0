#include "core/sql/TypedSql.h"

#include "core/sql/SqlGate.h"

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

// The tokens of one statement, one method per kind of token. Each method
// takes the position where its token starts and gives back where the next
// one starts, or -1 when a quote, a name or a comment never closes.
class Lexer
{
public:
    Lexer(const QString &s, SqlEngine engine) : m_s(s), m_n(int(s.size())), m_pg(engine == SqlEngine::PostgreSQL) {}

    Lexed run()
    {
        int i = 0;
        while (i < m_n) {
            i = step(i);
            if (i < 0) {
                m_out.error = UnterminatedText();
                break;
            }
        }
        return std::move(m_out);
    }

private:
    int step(int i)
    {
        const QChar c = m_s.at(i);
        const QChar next = charAt(i + 1);
        if (c.isSpace())
            return i + 1;
        if (c == QLatin1Char('-') && next == QLatin1Char('-'))
            return lineComment(i);
        if (c == QLatin1Char('/') && next == QLatin1Char('*'))
            return blockComment(i);
        if (c == QLatin1Char(';'))
            return add(Token::Separator, QStringLiteral(";"), i, i + 1);
        if (c == QLatin1Char('\''))
            return quoted(Token::Text, i);
        if (c == QLatin1Char('"') || (!m_pg && c == QLatin1Char('`')))
            return quoted(Token::QuotedName, i);
        if (!m_pg && c == QLatin1Char('['))
            return bracketedName(i);
        if (m_pg && c == QLatin1Char('$'))
            return dollar(i);
        if (!m_pg && (c == QLatin1Char('$') || c == QLatin1Char(':') || c == QLatin1Char('@')) &&
            (NameStart(next) || next.isDigit()))
            return namedParameter(i);
        if (c == QLatin1Char('?'))
            return questionMark(i);
        if (NameStart(c))
            return word(i);
        if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit()))
            return number(i);
        return add(Token::Symbol, QString(c), i, i + 1);
    }

    QChar charAt(int i) const { return i < m_n ? m_s.at(i) : QChar(); }

    // Appends the token that runs from `pos` to `end`; gives back `end`.
    int add(Token::Kind kind, const QString &text, int pos, int end)
    {
        m_out.tokens.push_back(Token{kind, text, pos, end - pos});
        return end;
    }

    int lineComment(int i) const
    {
        const int e = int(m_s.indexOf(QLatin1Char('\n'), i));
        return e < 0 ? m_n : e + 1;
    }

    // The server nests comments; SQLite ends one at the first "*/".
    int blockComment(int i) const
    {
        int depth = 1;
        int j = i + 2;
        while (j < m_n && depth > 0) {
            if (m_pg && m_s.at(j) == QLatin1Char('/') && charAt(j + 1) == QLatin1Char('*')) {
                ++depth;
                j += 2;
            } else if (m_s.at(j) == QLatin1Char('*') && charAt(j + 1) == QLatin1Char('/')) {
                --depth;
                j += 2;
            } else {
                ++j;
            }
        }
        return depth > 0 ? -1 : j;
    }

    // '…', "…" or `…` with doubled quotes inside.
    int quoted(Token::Kind kind, int i)
    {
        const QChar q = m_s.at(i);
        const int e = QuotedEnd(m_s, i, q, false);
        if (e < 0)
            return -1;
        return add(kind, Unquoted(m_s, i, e, q), i, e);
    }

    // [name] (SQLite).
    int bracketedName(int i)
    {
        const int e = int(m_s.indexOf(QLatin1Char(']'), i + 1));
        if (e < 0)
            return -1;
        return add(Token::QuotedName, m_s.mid(i + 1, e - i - 1), i, e + 1);
    }

    // On the server "$" starts a parameter ($1) or a dollar-quoted string
    // ($$…$$, $f$…$f$); any other "$" is a symbol.
    int dollar(int i)
    {
        if (charAt(i + 1).isDigit()) {
            int j = i + 1;
            while (j < m_n && m_s.at(j).isDigit())
                ++j;
            return add(Token::Parameter, m_s.mid(i, j - i), i, j);
        }
        const QString tag = DollarTag(m_s, i);
        if (tag.isEmpty())
            return add(Token::Symbol, QString(m_s.at(i)), i, i + 1);
        const int e = int(m_s.indexOf(tag, i + tag.size()));
        if (e < 0)
            return -1;
        return add(Token::Text, m_s.mid(i + tag.size(), e - i - tag.size()), i, e + int(tag.size()));
    }

    // $name, :name, @name (SQLite).
    int namedParameter(int i)
    {
        int j = i + 1;
        while (j < m_n && NamePart(m_s.at(j)))
            ++j;
        return add(Token::Parameter, m_s.mid(i, j - i), i, j);
    }

    // "?", and on SQLite "?NNN".
    int questionMark(int i)
    {
        int j = i + 1;
        if (!m_pg)
            while (j < m_n && m_s.at(j).isDigit())
                ++j;
        return add(Token::Parameter, m_s.mid(i, j - i), i, j);
    }

    // A word, or the prefix of a prefixed string: E'…' (backslash escapes,
    // server), U&'…' and U&"…" (server), B'…', X'…', N'…'.
    int word(int i)
    {
        int j = i;
        while (j < m_n && NamePart(m_s.at(j)))
            ++j;
        const QString w = m_s.mid(i, j - i);
        if (isUnicodePrefix(w, j))
            return unicodeQuoted(i, j + 1);
        if (charAt(j) == QLatin1Char('\'') && w.size() == 1) {
            const bool escapes = m_pg && w.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0;
            if (escapes || QStringLiteral("BbXxNn").contains(w.at(0)))
                return prefixedText(i, j, escapes);
        }
        return add(Token::Word, w, i, j);
    }

    bool isUnicodePrefix(const QString &w, int j) const
    {
        const QChar quote = charAt(j + 1);
        return m_pg && charAt(j) == QLatin1Char('&') && w.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0 &&
               (quote == QLatin1Char('\'') || quote == QLatin1Char('"'));
    }

    // U&'…' or U&"…" whose quote is at `open`.
    int unicodeQuoted(int i, int open)
    {
        const QChar q = m_s.at(open);
        const int e = QuotedEnd(m_s, open, q, false);
        if (e < 0)
            return -1;
        const QString inside = UnicodeUnescaped(Unquoted(m_s, open, e, q));
        return add(q == QLatin1Char('"') ? Token::QuotedName : Token::Text, inside, i, e);
    }

    // The string after a one-letter prefix whose quote is at `open`.
    int prefixedText(int i, int open, bool escapes)
    {
        const int e = QuotedEnd(m_s, open, QLatin1Char('\''), escapes);
        if (e < 0)
            return -1;
        return add(Token::Text, m_s.mid(open + 1, e - open - 2), i, e);
    }

    int number(int i)
    {
        int j = i;
        while (j < m_n && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('.') || m_s.at(j) == QLatin1Char('_')))
            ++j;
        return add(Token::Number, m_s.mid(i, j - i), i, j);
    }

    const QString &m_s;
    const int m_n;
    const bool m_pg;
    Lexed m_out;
};

}  // namespace

Lexed Lex(const QString &s, SqlEngine engine)
{
    return Lexer(s, engine).run();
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
    return sqlgate::ProtectedTables();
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

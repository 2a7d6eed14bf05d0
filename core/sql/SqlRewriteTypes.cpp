// The rewriter's type words: a T-SQL or Access type (NVARCHAR(40), MONEY,
// YESNO, COUNTER, ...) read from the tokens and written as the engine's type,
// for CONVERT and CAST, and the columns of schema statements.
#include "core/sql/SqlRewrite.h"

#include <QSet>

namespace dialect::detail {

// Reads the type starting at idx[at], and `consumed` counts the significant tokens used. A token
// that is neither a word nor a name gives an empty base. A following group sets length -2 for MAX,
// keeps "(10,2)"-style arguments as text, and otherwise takes toInt of its content, which is 0
// when that is not a number.
TypeInfo ParseType(const List &l, const std::vector<int> &idx, size_t at)
{
    TypeInfo t;
    if (at >= idx.size())
        return t;
    const Node &w = l[size_t(idx[at])];
    if (w.kind != NK::Word && w.kind != NK::Name)
        return t;
    t.base = w.text.toUpper();
    t.consumed = 1;
    // DOUBLE PRECISION, CHARACTER VARYING
    if (at + 1 < idx.size()) {
        const Node &w2 = l[size_t(idx[at + 1])];
        if ((t.base == QLatin1String("DOUBLE") && IsWord(w2, "PRECISION")) ||
            (t.base == QLatin1String("CHARACTER") && IsWord(w2, "VARYING"))) {
            t.base = t.base == QLatin1String("DOUBLE") ? QStringLiteral("FLOAT") : QStringLiteral("VARCHAR");
            t.consumed = 2;
        }
    }
    if (at + size_t(t.consumed) < idx.size()) {
        const Node &g = l[size_t(idx[at + size_t(t.consumed)])];
        if (g.kind == NK::Group) {
            // The contents of the parentheses are emitted as SQLite text, whatever the target
            // engine.
            const QString inside = Emit(g.kids, SqlEngine::SQLite).trimmed();
            if (inside.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0)
                t.length = -2;
            else if (inside.contains(QLatin1Char(',')))
                t.args = QLatin1Char('(') + inside + QLatin1Char(')');
            else
                t.length = inside.toInt();
            ++t.consumed;
        }
    }
    return t;
}

bool IsCharType(const QString &b)
{
    static const QSet<QString> s = {QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"), QStringLiteral("CHAR"),
                                    QStringLiteral("NCHAR"),   QStringLiteral("TEXT"),     QStringLiteral("NTEXT"),
                                    QStringLiteral("VARCHAR2"), QStringLiteral("STRING"),  QStringLiteral("MEMO")};
    return s.contains(b);
}

bool IsIdentityType(const QString &b)
{
    return b == QLatin1String("COUNTER") || b == QLatin1String("AUTOINCREMENT") || b == QLatin1String("IDENTITY");
}

// Maps the parsed type to the target engine: NVARCHAR(40) gives VARCHAR(40), DECIMAL(10,2) gives
// NUMERIC(10,2), and MONEY gives DOUBLE PRECISION on PostgreSQL and DOUBLE otherwise.
// NVARCHAR(MAX) has length -2, which matches neither test below and so gives TEXT.
QString MapType(const TypeInfo &t, bool pg)
{
    const QString &b = t.base;
    // Empty unless the length is positive, so a MAX or a missing length adds nothing.
    auto len = [&]() { return t.length > 0 ? QStringLiteral("(%1)").arg(t.length) : QString(); };
    if (b == QLatin1String("INT") || b == QLatin1String("INTEGER") || b == QLatin1String("LONG") ||
        b == QLatin1String("INT4"))
        return QStringLiteral("INTEGER");
    if (b == QLatin1String("SMALLINT") || b == QLatin1String("TINYINT") || b == QLatin1String("BIT") ||
        b == QLatin1String("YESNO") || b == QLatin1String("BYTE") || b == QLatin1String("BOOLEAN") ||
        b == QLatin1String("LOGICAL") || b == QLatin1String("SHORT"))
        return QStringLiteral("SMALLINT");
    if (b == QLatin1String("BIGINT"))
        return QStringLiteral("BIGINT");
    if (b == QLatin1String("FLOAT") || b == QLatin1String("DOUBLE") || b == QLatin1String("REAL") ||
        b == QLatin1String("SINGLE") || b == QLatin1String("MONEY") || b == QLatin1String("SMALLMONEY") ||
        b == QLatin1String("CURRENCY"))
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE");
    if (b == QLatin1String("DECIMAL") || b == QLatin1String("NUMERIC"))
        return QStringLiteral("NUMERIC") + (t.args.isEmpty() ? len() : t.args);
    if (b == QLatin1String("VARCHAR") || b == QLatin1String("NVARCHAR") || b == QLatin1String("CHAR") ||
        b == QLatin1String("NCHAR") || b == QLatin1String("VARCHAR2") || b == QLatin1String("STRING") ||
        b == QLatin1String("TEXT")) {
        if (t.length > 0)
            return QStringLiteral("VARCHAR") + len();
        if ((b == QLatin1String("VARCHAR") || b == QLatin1String("NVARCHAR")) && t.length == -1)
            return pg ? QStringLiteral("VARCHAR") : QStringLiteral("VARCHAR");
        return QStringLiteral("TEXT");
    }
    if (b == QLatin1String("NTEXT") || b == QLatin1String("MEMO") || b == QLatin1String("LONGTEXT") ||
        b == QLatin1String("LONGCHAR"))
        return QStringLiteral("TEXT");
    if (b == QLatin1String("DATETIME") || b == QLatin1String("SMALLDATETIME") || b == QLatin1String("DATETIME2"))
        return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    if (b == QLatin1String("DATE"))
        return QStringLiteral("DATE");
    if (b == QLatin1String("TIME"))
        return QStringLiteral("TIME");
    if (b == QLatin1String("IMAGE") || b == QLatin1String("VARBINARY") || b == QLatin1String("BINARY") ||
        b == QLatin1String("OLEOBJECT") || b == QLatin1String("LONGBINARY") || b == QLatin1String("BLOB") ||
        b == QLatin1String("GENERAL"))
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    if (b == QLatin1String("UNIQUEIDENTIFIER") || b == QLatin1String("GUID"))
        return QStringLiteral("VARCHAR(38)");
    // COUNTER, AUTOINCREMENT and IDENTITY all become plain INTEGER here.
    if (IsIdentityType(b))
        return QStringLiteral("INTEGER");
    // An unknown type is written as its upper-cased base word, with its arguments or its length.
    return t.base + (t.args.isEmpty() ? len() : t.args);
}

}  // namespace dialect::detail

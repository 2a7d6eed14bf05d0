// The rewriter's system catalogue queries: existence questions on the old
// server's syscolumns, sysobjects and sysdatabases asked of the engine's own
// catalogue (information_schema and pg_database, sqlite_master and
// pragma_table_info).
#include "core/sql/SqlRewrite.h"

#include <QHash>

namespace dialect::detail {

namespace {

// Doubles each single quote and wraps the value in quotes: O'Brien becomes 'O''Brien'.
QString SqlText(const QString &v)
{
    QString t = v;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The name inside object_id('[dbo].[X]') or a text like 'X'.
QString ObjectName(const QString &v)
{
    // Keeps the text after the last dot, then strips one pair of brackets: "[dbo].[X]" gives "[X]"
    // and then "X".
    QString s = v.trimmed();
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        s = s.mid(dot + 1);
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Finds in a tree: the argument of object_id(...), the value compared with a
// column called NAME (with its qualifier), OBJECTPROPERTY's property and an
// xtype/type value.
struct CatalogueQuery {
    // The object name from object_id's first argument, after ObjectName has stripped it.
    QString objectId;
    // Only "NAME = 'literal'" comparisons are stored. In "sysobjects.name = 'Orders'" the key is
    // "SYSOBJECTS"; an unqualified name has the empty key. A later comparison with the same
    // qualifier replaces the earlier one.
    QHash<QString, QString> names;  // qualifier (upper, may be empty) -> value
    // OBJECTPROPERTY's second argument, upper-cased, such as ISVIEW.
    QString property;
    // Taken from either an XTYPE or a TYPE comparison; the last one met wins.
    QString xtype;
    // Set when the table name appears anywhere in the tree, groups included.
    bool syscolumns = false;
    bool sysobjects = false;
    bool sysdatabases = false;
};

// Walks the whole tree, descending into every group, so subqueries and call arguments are scanned
// with the same query object.
void ScanCatalogue(const List &l, CatalogueQuery &q)
{
    for (int i = 0; i < int(l.size()); ++i) {
        const Node &n = l[size_t(i)];
        if (n.kind == NK::Group) {
            ScanCatalogue(n.kids, q);
            continue;
        }
        if (n.kind == NK::Word || n.kind == NK::Name) {
            const QString u = n.text.toUpper();
            if (u == QLatin1String("SYSCOLUMNS"))
                q.syscolumns = true;
            else if (u == QLatin1String("SYSOBJECTS"))
                q.sysobjects = true;
            else if (u == QLatin1String("SYSDATABASES"))
                q.sysdatabases = true;
            const int g = NextSig(l, i + 1);
            if ((u == QLatin1String("OBJECT_ID") || u == QLatin1String("OBJECTPROPERTY")) && g >= 0 &&
                l[size_t(g)].kind == NK::Group) {
                const List &kids = l[size_t(g)].kids;
                const auto args = SplitByComma(kids, 0, int(kids.size()));
                if (u == QLatin1String("OBJECT_ID")) {
                    // Only a string literal as the first argument is read; a variable or an
                    // expression leaves objectId empty.
                    const int a = NextSig(kids, 0);
                    if (a >= 0 && kids[size_t(a)].kind == NK::String)
                        q.objectId = ObjectName(StringValue(kids[size_t(a)]));
                } else if (args.size() == 2) {
                    const int a = NextSig(kids, args[1].first);
                    if (a >= 0 && kids[size_t(a)].kind == NK::String)
                        q.property = StringValue(kids[size_t(a)]).toUpper();
                }
            }
            // Only equality with a string literal is recorded. The qualifier is the name before a
            // preceding ".", so "o.name" is keyed "O".
            if ((u == QLatin1String("NAME") || u == QLatin1String("XTYPE") || u == QLatin1String("TYPE")) && g >= 0 &&
                IsOp(l[size_t(g)], "=")) {
                const int v = NextSig(l, g + 1);
                if (v >= 0 && l[size_t(v)].kind == NK::String) {
                    QString qual;
                    const int p = PrevSig(l, i - 1);
                    if (p >= 0 && IsOp(l[size_t(p)], ".")) {
                        const int qn = PrevSig(l, p - 1);
                        if (qn >= 0)
                            qual = l[size_t(qn)].text.toUpper();
                    }
                    if (u == QLatin1String("NAME"))
                        q.names.insert(qual, StringValue(l[size_t(v)]));
                    else
                        q.xtype = StringValue(l[size_t(v)]).trimmed().toUpper();
                }
            }
        }
    }
}

// Existence queries on the system catalogue, as the engine asks them.
QString CatalogueSelect(const Ctx &c, const CatalogueQuery &q, const QString &limit)
{
    // On PostgreSQL the value is ASCII-lower-cased before quoting, to match the lower-case form in
    // which unquoted identifiers are stored. The SQLite queries use COLLATE NOCASE instead.
    auto name = [&](const QString &v) { return SqlText(c.pg ? AsciiLower(v) : v); };
    // syscolumns is tested before sysobjects, since a column query also names sysobjects. The
    // column comes from a syscolumns-qualified name; the table comes from a sysobjects-qualified
    // name or else from object_id. Without both, the result is empty and the statement is left
    // alone.
    if (q.syscolumns) {
        QString table, column;
        for (auto it = q.names.begin(); it != q.names.end(); ++it) {
            if (it.key() == QLatin1String("SYSCOLUMNS"))
                column = it.value();
            else if (it.key() == QLatin1String("SYSOBJECTS"))
                table = it.value();
        }
        if (table.isEmpty())
            table = q.objectId;
        if (table.isEmpty() || column.isEmpty())
            return QString();
        if (c.pg)
            return QStringLiteral("SELECT column_name AS name FROM information_schema.columns WHERE table_schema = "
                                  "current_schema() AND table_name = %1 AND column_name = %2")
                .arg(name(table), name(column));
        return QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE name = %2 COLLATE NOCASE")
            .arg(SqlText(table), SqlText(column));
    }
    if (q.sysobjects) {
        QString object = q.objectId;
        // The object comes from object_id first, then an unqualified name, then a
        // sysobjects-qualified name.
        if (object.isEmpty())
            object = q.names.value(QString(), q.names.value(QStringLiteral("SYSOBJECTS")));
        if (object.isEmpty())
            return QString();
        // ISVIEW or xtype 'V' picks views, and ISUSERTABLE, ISTABLE or 'U' picks tables. Anything
        // else matches both, such as "type IN ('table','view')" on SQLite.
        enum { Any, Table, View } kind = Any;
        if (q.property == QLatin1String("ISVIEW") || q.xtype == QLatin1String("V"))
            kind = View;
        else if (q.property == QLatin1String("ISUSERTABLE") || q.property == QLatin1String("ISTABLE") ||
                 q.xtype == QLatin1String("U"))
            kind = Table;
        if (c.pg) {
            if (kind == View)
                return QStringLiteral("SELECT table_name AS name FROM information_schema.views WHERE table_schema = "
                                      "current_schema() AND table_name = %1")
                    .arg(name(object));
            return QStringLiteral("SELECT table_name AS name FROM information_schema.tables WHERE table_schema = "
                                  "current_schema() AND table_name = %1%2")
                .arg(name(object), kind == Table ? QStringLiteral(" AND table_type = 'BASE TABLE'") : QString());
        }
        const QString types = kind == View    ? QStringLiteral("type = 'view'")
                              : kind == Table ? QStringLiteral("type = 'table'")
                                              : QStringLiteral("type IN ('table','view')");
        return QStringLiteral("SELECT name FROM sqlite_master WHERE %1 AND name = %2 COLLATE NOCASE")
            .arg(types, SqlText(object));
    }
    // Only PostgreSQL has a database list; on SQLite this case yields an empty text. Template
    // databases and "postgres" are excluded, and a TOP count becomes LIMIT.
    if (q.sysdatabases && c.pg) {
        return QStringLiteral("SELECT datname AS name FROM pg_database WHERE NOT datistemplate AND datname <> 'postgres' "
                              "ORDER BY datname") +
               (limit.isEmpty() ? QString() : QStringLiteral(" LIMIT ") + limit);
    }
    return QString();
}

}  // namespace

// SELECT [TOP n] ... over the old server's catalogue (syscolumns, sysobjects,
// sysdatabases) as the engine's own catalogue query.
bool CatalogueStatement(Ctx &c, const List &l, const std::vector<int> &s, QString *out)
{
    // Returns false and leaves `out` untouched when no catalogue table is named or no query can be
    // built from what was found.
    CatalogueQuery q;
    ScanCatalogue(l, q);
    if (!q.syscolumns && !q.sysobjects && !q.sysdatabases)
        return false;
    QString limit;
    // The count is read from "TOP n" right after the token at s[0]. Only a numeric literal is
    // taken, so "TOP (expr)" gives no LIMIT.
    const int k = NextSig(l, s[0] + 1);
    if (k >= 0 && IsWord(l[size_t(k)], "TOP")) {
        const int v = NextSig(l, k + 1);
        if (v >= 0 && l[size_t(v)].kind == NK::Number)
            limit = l[size_t(v)].text;
    }
    const QString text = CatalogueSelect(c, q, limit);
    if (text.isEmpty())
        return false;
    *out = text;
    return true;
}

}  // namespace dialect::detail

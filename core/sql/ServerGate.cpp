// The server's side of the gate for SQL that users write (SqlGate.h): the
// reader and writer roles, what the program grants them, and their
// connections.

#include "core/sql/TRivuvezDB.h"

#include "core/sql/MaskedViews.h"
#include "core/sql/SqlGate.h"
#include "core/sql/SqlLog.h"

#include <QSqlError>
#include <QSqlQuery>

#include <map>

namespace {

// The advisory lock under which workstations grant the roles their
// privileges (two GRANTs on one table at once fail on the server).
constexpr int kGrantLock = 727003;

// Builds the name under which a gate connection is registered with Qt: the given name plus a
// suffix for the role, so each object has at most two gate connections, one for the reader and one
// for the writer. For example, "main" with writer true gives "main_yazar".
QString GateName(const QString &qtName, bool writer)
{
    return qtName + (writer ? QStringLiteral("_yazar") : QStringLiteral("_okur"));
}

QString Quoted(const QString &name)
{
    // Makes a quoted identifier by doubling every double quote inside the name, so a"b becomes
    // "a""b". The name is copied first, so the caller's string is left as it was.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A text array literal of the server ('{"A","B"}').
QString TextArray(const QStringList &items)
{
    // Backslashes are escaped before quotes. The other order would double the backslash just added
    // for a quote. For example, the items A and b"c give {"A","b\"c"}, and an empty list gives {}.
    QStringList quoted;
    for (QString i : items) {
        i.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + i + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Why a role cannot serve the gate (empty when it can): missing, unable to
// sign in, or with more rights than its grants (a superuser, a member of the
// program's own role).
QString RoleRefusal(QSqlDatabase &db, const QString &role, const QString &what)
{
    // The second column is true when the role is a superuser, bypasses row-level security, or is a
    // member of the role this connection signed in with.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rolcanlogin, rolsuper OR rolbypassrls OR pg_has_role(rolname, current_user, 'MEMBER') "
                             "FROM pg_roles WHERE rolname = ?"));
    q.addBindValue(role);
    // A failed check returns the server's error text, so a query failure refuses the role just as
    // a bad role does.
    if (!q.exec())
        return q.lastError().text();
    if (!q.next())
        return what + QStringLiteral(" \"") + role + QStringLiteral("\" sunucuda yok.");
    // The login right is checked before the excess rights, so a role that fails both is reported
    // only as unable to sign in.
    if (!q.value(0).toBool())
        return what + QStringLiteral(" \"") + role + QStringLiteral("\" sunucuya giriş yapamıyor (LOGIN yetkisi yok).");
    if (q.value(1).toBool())
        return what + QStringLiteral(" \"") + role +
               QStringLiteral("\" fazla yetkili: süper kullanıcı ya da programın rolünün üyesi olmamalı.");
    return QString();
}

// Why the reader or the writer cannot serve the gate (empty when both can).
QString RolesRefusal(QSqlDatabase &db, const ConnectionParams &p)
{
    // The writer is checked only when the reader passes, so only the first refusal is ever
    // reported.
    QString refusal = RoleRefusal(db, p.reader, QStringLiteral("Okuma rolü"));
    if (refusal.isEmpty())
        refusal = RoleRefusal(db, p.writer, QStringLiteral("Yazma rolü"));
    return refusal;
}

// The program's relations of the schema, their columns where a column is
// protected, and which views read protected data (also through other views).
bool ReadRelations(QSqlDatabase &db, std::vector<sqlgate::ServerRelation> &out, QString *error)
{
    QSqlQuery q(db);
    // Lists the tables, partitioned tables, views and materialized views that the current user
    // owns in the current schema. The LEFT JOIN keeps a relation that has no columns, and the
    // ORDER BY keeps each relation's columns in table order.
    if (!q.exec(QStringLiteral("SELECT c.relname, c.relkind IN ('v','m'), a.attname FROM pg_class c "
                               "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                               "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r','p','v','m') "
                               "AND c.relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) "
                               "ORDER BY c.relname, a.attnum"))) {
        *error = q.lastError().text();
        return false;
    }
    // Maps a relation's name to its index in `out`. The index is taken from out.size(), so entries
    // already in `out` are kept.
    std::map<QString, size_t> at;
    while (q.next()) {
        const QString name = q.value(0).toString();
        auto it = at.find(name);
        if (it == at.end()) {
            it = at.emplace(name, out.size()).first;
            // A relation is added on its first row, with the view flag from the query,
            // readsProtected false and no columns.
            out.push_back({name, q.value(1).toBool(), false, {}});
        }
        // A NULL column name comes from the LEFT JOIN when a relation has no columns, and it adds
        // nothing.
        if (!q.value(2).isNull())
            out[it->second].columns << q.value(2).toString();
    }
    // What each view reads: tables, columns and other views.
    if (!q.exec(QStringLiteral("SELECT DISTINCT v.relname, t.relname, COALESCE(a.attname, '') FROM pg_depend d "
                               "JOIN pg_rewrite rw ON rw.oid = d.objid JOIN pg_class v ON v.oid = rw.ev_class "
                               "JOIN pg_class t ON t.oid = d.refobjid "
                               "LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid "
                               "WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass "
                               "AND v.oid <> t.oid AND v.relnamespace = current_schema()::regnamespace"))) {
        *error = q.lastError().text();
        return false;
    }
    std::vector<std::pair<QString, QString>> reads;   // view, relation it reads
    while (q.next()) {
        const QString view = q.value(0).toString(), table = q.value(1).toString(), column = q.value(2).toString();
        // A read of a whole protected table, or of one protected column, marks the view directly.
        // Views not listed by the first query are not in `at` and are skipped.
        if (sqlgate::IsProtectedTable(table) || sqlgate::IsProtectedColumn(table, column)) {
            if (auto it = at.find(view); it != at.end())
                out[it->second].readsProtected = true;
        }
        // Every edge is kept, not only the protected ones, so that the loop below can carry the
        // mark through chains of views.
        reads.emplace_back(view, table);
    }
    // Repeats until a pass marks nothing new. Marks only ever turn true, so the loop ends. For
    // example, if view A reads view B and B reads a protected table, the query marks B, pass 1
    // marks A, and pass 2 changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto &[view, table] : reads) {
            const auto v = at.find(view), t = at.find(table);
            if (v != at.end() && t != at.end() && out[t->second].readsProtected && !out[v->second].readsProtected)
                changed = out[v->second].readsProtected = true;
        }
    }
    return true;
}

// The privileges the two roles hold on the schema's relations, in the form
// of sqlgate::WantedPrivileges.
bool HeldPrivileges(QSqlDatabase &db, const QString &reader, const QString &writer, QStringList &out, QString *error)
{
    // The first branch gives table-level grants with an empty column name. The second gives
    // column-level grants. Both branches keep only the two roles and only relations the current
    // user owns in the current schema.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT r.rolname, c.relname, '', p.privilege_type FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) p "
        "JOIN pg_roles r ON r.oid = p.grantee WHERE c.relnamespace = current_schema()::regnamespace "
        "AND c.relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) AND r.rolname IN (?, ?) "
        "UNION ALL SELECT r.rolname, c.relname, a.attname, p.privilege_type FROM pg_class c "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "CROSS JOIN LATERAL aclexplode(a.attacl) p JOIN pg_roles r ON r.oid = p.grantee "
        "WHERE c.relnamespace = current_schema()::regnamespace "
        "AND c.relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) AND r.rolname IN (?, ?)"));
    // Four placeholders are filled, two for each branch of the UNION, in the order they appear.
    for (const QString &r : {reader, writer, reader, writer})
        q.addBindValue(r);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    // Each entry reads "role|relation|column|privilege". For example, a table grant could be
    // "r|T||SELECT", with the column left empty.
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                   q.value(2).toString() + QLatin1Char('|') + q.value(3).toString();
    std::sort(out.begin(), out.end());
    return true;
}

// What the roles can reach that they must not, whatever gave it to them
// (grants, PUBLIC, memberships): empty when nothing.
QStringList Overreach(QSqlDatabase &db, const QString &reader, const QString &writer, QString *error)
{
    // Protected columns become "TABLE.COLUMN" entries. The query compares them with the server's
    // names after upper-casing both the table and the column.
    QStringList columns;
    for (const sqlgate::ProtectedColumn &c : sqlgate::ProtectedColumns())
        columns << QLatin1String(c.table) + QLatin1Char('.') + QLatin1String(c.column);
    QSqlQuery q(db);
    // There are four branches: any access to a protected table; any access to a protected column;
    // write access to the LOG or LOGLISTESI tables; and CREATE on the schema or the database. The
    // has_*_privilege functions count PUBLIC and memberships as well as direct grants.
    q.prepare(QStringLiteral(
        "WITH g(rolname) AS (VALUES (?::text), (?::text)) "
        "SELECT g.rolname || ': ' || c.relname FROM pg_class c CROSS JOIN g "
        "WHERE c.relnamespace = current_schema()::regnamespace AND upper(c.relname) = ANY (?::text[]) "
        "AND (has_any_column_privilege(g.rolname, c.oid, 'SELECT,INSERT,UPDATE,REFERENCES') "
        "OR has_table_privilege(g.rolname, c.oid, 'DELETE,TRUNCATE,TRIGGER')) "
        "UNION ALL SELECT g.rolname || ': ' || c.relname || '.' || a.attname FROM pg_class c "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped CROSS JOIN g "
        "WHERE c.relnamespace = current_schema()::regnamespace "
        "AND upper(c.relname) || '.' || upper(a.attname) = ANY (?::text[]) "
        "AND has_column_privilege(g.rolname, c.oid, a.attnum, 'SELECT,INSERT,UPDATE,REFERENCES') "
        "UNION ALL SELECT g.rolname || ': ' || c.relname FROM pg_class c CROSS JOIN g "
        "WHERE c.relnamespace = current_schema()::regnamespace AND upper(c.relname) IN ('LOG', 'LOGLISTESI') "
        "AND has_table_privilege(g.rolname, c.oid, 'INSERT,UPDATE,DELETE,TRUNCATE,TRIGGER') "
        "UNION ALL SELECT g.rolname || ': CREATE' FROM g WHERE has_schema_privilege(g.rolname, current_schema(), 'CREATE') "
        "OR has_database_privilege(g.rolname, current_database(), 'CREATE')"));
    q.addBindValue(reader);
    q.addBindValue(writer);
    // Both arrays are passed as text literals and cast to text[] in the query. The four bind
    // values follow the four placeholders in order.
    q.addBindValue(TextArray(sqlgate::ProtectedTables()));
    q.addBindValue(TextArray(columns));
    QStringList out;
    // On failure the result is an empty list with `error` set. An empty list alone would read as
    // nothing found, which is why the caller checks the error first.
    if (!q.exec()) {
        *error = q.lastError().text();
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// ---- Masked views (MaskedViews.h) -------------------------------------------------

struct MaskedTable {
    // `columns` and `types` are parallel lists: the entry at one index of each describes the same
    // column, in table order.
    QString name;
    QStringList columns, types;
};

// The tables of `relations` that have protected columns, with their columns'
// types as the server writes them.
bool ReadMaskedTables(QSqlDatabase &db, const std::vector<sqlgate::ServerRelation> &relations,
                      std::vector<MaskedTable> &out, QString *error)
{
    // The query is prepared once and run again for each table, with only the table name bound.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                             "JOIN pg_class c ON c.oid = a.attrelid WHERE c.relname = ? "
                             "AND c.relnamespace = current_schema()::regnamespace AND a.attnum > 0 "
                             "AND NOT a.attisdropped ORDER BY a.attnum"));
    for (const sqlgate::ServerRelation &r : relations) {
        // Views, and tables without protected columns, get no masked view.
        if (r.view || sqlgate::ProtectedColumnsOf(r.name).isEmpty())
            continue;
        q.addBindValue(r.name);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
        MaskedTable t{r.name, {}, {}};
        while (q.next()) {
            t.columns << q.value(0).toString();
            t.types << q.value(1).toString();
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Whether the masked view of `t` stands with the table's columns and the
// roles' privileges.
bool MaskedViewCurrent(QSqlDatabase &db, const QString &maskSchema, const MaskedTable &t, const QString &reader,
                       const QString &writer)
{
    // Returns the view's column list, together with one flag. The flag holds only when both roles
    // have USAGE on the mask schema and SELECT on the view, and the writer also has INSERT, UPDATE
    // and DELETE on it. Only plain views match.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT string_agg(a.attname, ',' ORDER BY a.attnum), "
        "has_schema_privilege(?, n.oid, 'USAGE') AND has_schema_privilege(?, n.oid, 'USAGE') "
        "AND has_table_privilege(?, c.oid, 'SELECT') AND has_table_privilege(?, c.oid, 'SELECT') "
        "AND has_table_privilege(?, c.oid, 'INSERT') AND has_table_privilege(?, c.oid, 'UPDATE') "
        "AND has_table_privilege(?, c.oid, 'DELETE') "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "WHERE n.nspname = ? AND c.relname = ? AND c.relkind = 'v' GROUP BY c.oid, n.oid"));
    // Seven role values, in the order of the placeholders: the two USAGE checks, the two SELECT
    // checks, then the writer's three write checks.
    for (const QString &r : {reader, writer, reader, writer, writer, writer, writer})
        q.addBindValue(r);
    q.addBindValue(maskSchema);
    q.addBindValue(t.name);
    // The view counts as stale when the query fails, when the view is missing (no row), when its
    // columns differ from the table's, or when a privilege is absent. For example, a table with
    // columns id,name,tc against a view with id,name gives "id,name,tc" against "id,name", so the
    // view is made again.
    return q.exec() && q.next() && q.value(0).toString() == t.columns.join(QLatin1Char(',')) && q.value(1).toBool();
}

// Builds the statements in run order: create the mask schema, take it from PUBLIC, and give both
// roles USAGE. Then, for each table, drop its view, create it again, and grant it to the roles.
// Dropping first lets the new view follow any change to the table's columns.
QStringList MaskedViewStatements(const QString &schema, const QString &maskSchema, const std::vector<MaskedTable> &tables,
                                 const QString &reader, const QString &writer)
{
    const QString ms = Quoted(maskSchema);
    QStringList out{QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + ms,
                    QStringLiteral("REVOKE ALL ON SCHEMA ") + ms + QStringLiteral(" FROM PUBLIC"),
                    QStringLiteral("GRANT USAGE ON SCHEMA ") + ms + QStringLiteral(" TO ") + Quoted(reader) +
                        QStringLiteral(", ") + Quoted(writer)};
    for (const MaskedTable &t : tables) {
        const QStringList hidden = sqlgate::ProtectedColumnsOf(t.name);
        QStringList select;
        // A protected column becomes a NULL cast to the column's own type, under the same name.
        // The view therefore keeps the table's shape. For example, a protected tc of type
        // character varying(11) becomes CAST(NULL AS character varying(11)) AS "tc".
        for (int i = 0; i < t.columns.size(); ++i)
            select << (hidden.contains(t.columns[i].toUpper())
                           ? QStringLiteral("CAST(NULL AS ") + t.types[i] + QStringLiteral(") AS ") + Quoted(t.columns[i])
                           : Quoted(t.columns[i]));
        const QString view = ms + QLatin1Char('.') + Quoted(t.name);
        out << QStringLiteral("DROP VIEW IF EXISTS ") + view
            << QStringLiteral("CREATE VIEW ") + view + QStringLiteral(" AS SELECT ") + select.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM ") + Quoted(schema) + QLatin1Char('.') + Quoted(t.name)
            << QStringLiteral("GRANT SELECT ON ") + view + QStringLiteral(" TO ") + Quoted(reader)
            << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ") + view + QStringLiteral(" TO ") + Quoted(writer);
    }
    return out;
}

// Makes the masked views of the program's schema when they are missing or
// stale. Without them (the program's role may not create a schema) the
// protected columns stay refused as the table's privileges refuse them: the
// gate's search path passes over a schema that is not there.
void PrepareMaskedViews(TRivuvezDB &conn, QSqlDatabase &db, const QString &schema,
                        const std::vector<sqlgate::ServerRelation> &relations, const QString &reader,
                        const QString &writer)
{
    const QString maskSchema = maskedviews::SchemaOf(schema);
    std::vector<MaskedTable> tables;
    QString err;
    // A read failure is only logged. The gate still goes on, and the protected columns stay
    // refused.
    if (!ReadMaskedTables(db, relations, tables, &err)) {
        qCWarning(lcSql).noquote() << "the masked views could not be read:" << err;
        return;
    }
    // all_of stops at the first stale view. With no tables to mask it returns true, so nothing is
    // created, not even the schema.
    if (std::all_of(tables.begin(), tables.end(), [&](const MaskedTable &t) {
            return MaskedViewCurrent(db, maskSchema, t, reader, writer);
        }))
        return;
    // Made again under the lock of the grants.
    if (!conn.BeginTrans(&err)) {
        qCWarning(lcSql).noquote() << "the masked views could not be made:" << err;
        return;
    }
    QSqlQuery q(db);
    // The transaction-level advisory lock is released by the commit or rollback below.
    bool ok = q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kGrantLock));
    // Running stops at the first failed statement, so lastError describes that statement.
    for (const QString &statement : MaskedViewStatements(schema, maskSchema, tables, reader, writer)) {
        if (!ok)
            break;
        ok = q.exec(statement);
    }
    // On a failed statement the transaction is rolled back. A failed commit also falls through to
    // the warning, with CommitTrans's text in `err`.
    if (!ok) {
        err = q.lastError().text();
        conn.RollbackTrans();
    } else if (conn.CommitTrans(&err)) {
        qCInfo(lcSql).noquote() << "made the masked views in" << maskSchema;
        return;
    }
    qCWarning(lcSql).noquote() << "the masked views could not be made; protected columns stay refused:" << err;
}

}  // namespace

// Only a passed check is remembered in m_gateChecked, so later calls make no server queries. A
// failure is not remembered, so the check runs again on the next call.
QString TRivuvezDB::TypedSqlReadiness()
{
    if (!IsServer() || m_gateChecked)
        return QString();
    const QString why = prepareServerGate();
    if (why.isEmpty()) {
        m_gateChecked = true;
        return QString();
    }
    qCWarning(lcSql).noquote() << "typed SQL refused on this server:" << why;
    return sqlgate::ServerNotReadyText(why);
}

// Checks only the two roles, not grants or views. A connection failure returns its raw text, while
// a refusal is wrapped in ServerNotReadyText.
QString TRivuvezDB::TypedSqlRoles()
{
    if (!IsServer())
        return QString();
    QString err;
    QSqlDatabase db = Database(&err);
    if (!db.isOpen())
        return err;
    const ConnectionParams p = ParseConnectionString(m_connectionString);
    if (const QString refusal = RolesRefusal(db, p); !refusal.isEmpty())
        return sqlgate::ServerNotReadyText(refusal);
    return QString();
}

// The steps run in order: open the connection, check the roles, read the schema, set the grants,
// make the masked views, then check for overreach. Each failure returns its text, and an empty
// string means the gate is ready.
QString TRivuvezDB::prepareServerGate()
{
    QString err;
    QSqlDatabase db = Database(&err);
    if (!db.isOpen())
        return err;
    // The steps below begin and commit their own transactions, so the check is refused while one
    // is already open.
    if (m_transDepth > 0)
        return sqlgate::InsideTransactionText();
    const ConnectionParams p = ParseConnectionString(m_connectionString);
    if (const QString refusal = RolesRefusal(db, p); !refusal.isEmpty())
        return refusal;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT current_schema()")) || !q.next())
        return q.lastError().text();
    m_gateSchema = q.value(0).toString();
    std::vector<sqlgate::ServerRelation> relations;
    QStringList held;
    if (!ReadRelations(db, relations, &err) || !HeldPrivileges(db, p.reader, p.writer, held, &err))
        return err;
    // Grants are only run again when the held list differs from the wanted one, so a server
    // already in order gets no writes.
    if (held != sqlgate::WantedPrivileges(relations, p.reader, p.writer)) {
        // Granted again from nothing, under a lock other workstations take too.
        if (!BeginTrans(&err))
            return err;
        // The same lock as in PrepareMaskedViews, so grants and view changes from different
        // workstations do not overlap.
        bool ok = q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kGrantLock));
        for (const QString &statement : sqlgate::GrantStatements(relations, p.reader, p.writer)) {
            if (!ok)
                break;
            ok = q.exec(statement);
        }
        if (!ok) {
            err = q.lastError().text();
            RollbackTrans();
            return QStringLiteral("Rollere yetki verilemedi: ") + err;
        }
        if (!CommitTrans(&err))
            return err;
        qCInfo(lcSql).noquote() << "granted the typed SQL roles" << p.reader << p.writer;
    }
    // Failures here are only logged, so they do not refuse the gate.
    PrepareMaskedViews(*this, db, m_gateSchema, relations, p.reader, p.writer);
    // The final check runs after the grants and views are in place. A role that reaches protected
    // data through PUBLIC or a membership therefore still refuses the gate.
    const QStringList over = Overreach(db, p.reader, p.writer, &err);
    if (!err.isEmpty())
        return err;
    if (!over.isEmpty())
        return QStringLiteral("Rollerden biri korunan verilere erişebiliyor (") + over.join(QStringLiteral(", ")) +
               QStringLiteral(").");
    return QString();
}

QSqlDatabase TRivuvezDB::serverGate(sqlgate::Profile profile, QString *error)
{
    const QString ready = TypedSqlReadiness();
    if (!ready.isEmpty()) {
        if (error)
            *error = ready;
        return QSqlDatabase();
    }
    // Every profile other than Read connects as the writer.
    const bool writer = profile != sqlgate::Profile::Read;
    const QString name = GateName(m_qtName, writer);
    if (QSqlDatabase::contains(name)) {
        // An open connection under the name is reused. A closed one is dropped and then added
        // again below.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        // The handle is released before removeDatabase, because Qt warns when a connection is
        // removed while copies of it are still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    const ConnectionParams p = ParseConnectionString(m_connectionString);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(p.host);
    // The port is set only when it is positive; otherwise the driver's default applies.
    if (p.port > 0)
        db.setPort(p.port);
    db.setUserName(writer ? p.writer : p.reader);
    db.setPassword(writer ? p.writerPassword : p.readerPassword);
    db.setDatabaseName(p.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(ConnectionTimeout));
    // On failure the connection is removed again, and the error is kept in m_lastFailure and
    // logged. The caller then gets an invalid database and the wrapped text.
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        m_lastFailure = dberror::Error{dberror::Kind::CannotOpen, QString(), text, QString(), dberror::Intent::Current()};
        dberror::LogDetail(m_lastFailure, QStringLiteral("bağlantı: ") + (writer ? p.writer : p.reader), eUserCode);
        const QString role = writer ? p.writer : p.reader;
        if (error)
            *error = sqlgate::ServerNotReadyText(role + QStringLiteral(" rolüyle bağlanılamadı: ") +
                                                 dberror::ConnectFailureText(text, SqlEngine::PostgreSQL));
        return QSqlDatabase();
    }
    return db;
}

void TRivuvezDB::closeServerGates()
{
    // Handles both gate names, reader first and then writer, and skips any that were never added.
    for (bool writer : {false, true}) {
        const QString name = GateName(m_qtName, writer);
        if (!QSqlDatabase::contains(name))
            continue;
        {
            // The inner block destroys the handle before removeDatabase is called.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

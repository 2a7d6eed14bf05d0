// The gate for SQL that users write: typed reads (the list windows' "Ek
// Filtre", the report dialog, the SQL report designer, report designs' and
// templates' query lines, designer data sources, scripts' reads), the scripts'
// own statements and the change statements of the report dialog and the
// designer. What such a text may reach is held by the engine that runs it,
// never decided by reading the text:
//
//   - SQLite: an authorizer sees the real table and column of every read and
//     write the statement compiles to (views, triggers, sub-queries and CTEs
//     included, however the names are quoted or prefixed) and refuses what
//     the profile does not allow; a progress handler ends it at its time-out.
//   - PostgreSQL: the text runs on a connection of its own, logged in as a
//     role that has no privilege on the protected tables and columns (the
//     program grants what the role may reach, by table and column), a read in
//     a READ ONLY transaction, with statement_timeout and lock_timeout set for
//     the statement and the session reset afterwards (DISCARD ALL: advisory
//     locks, settings and temporary tables do not outlive the statement).
//
// The protected data is one list, used by both engines' mechanisms.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sqlgate {

enum class Profile {
    None,    // the program's own statements
    Read,    // typed reads: one reading statement, nothing protected
    Script,  // scripts' statements: business tables read and written; nothing protected, LOG not written
    Change,  // change statements of the report dialog and the designer: as Script
};

// ---- The protected data --------------------------------------------------------

// Tables no user text reads or writes: the users and their rights, the
// settings (passwords and secret settings among them) and the wrong password
// entries.
const QStringList &ProtectedTables();
bool IsProtectedTable(const QString &table);

// Columns that hold a secret in tables that are otherwise open: the waiters'
// PINs and the stored connection strings (which may carry a password).
struct ProtectedColumn {
    const char *table;
    const char *column;
};
const std::vector<ProtectedColumn> &ProtectedColumns();
bool IsProtectedColumn(const QString &table, const QString &column);
// The protected columns of `table` (upper case), empty for most tables.
QStringList ProtectedColumnsOf(const QString &table);

// Tables user text may read but never change (the audit trail).
bool IsWriteProtectedTable(const QString &table);

// A table name as the engines resolve it: quotes, brackets and a schema
// prefix taken off, upper case ("main.'config'" → "CONFIG").
QString BareTableName(const QString &name);

// ---- Messages ------------------------------------------------------------------

// Why a text may not reach a protected table or column.
QString ProtectedText(const QString &table, const QString &column = QString());
// Why a text may not change the audit trail.
QString AuditText();
// Why a typed read may not write.
QString ReadOnlyText();
// Why a statement was stopped at its time-out of `seconds`.
QString TimeoutText(int seconds);
// Why a statement may not do this at all (schema changes, transactions,
// attaching files, pragmas, functions that read files or load code).
QString NotAllowedText(const QString &what);
// Why typed SQL is refused on a server whose roles are not ready.
QString ServerNotReadyText(const QString &why);
// Why a script's or change statement is refused inside the program's
// transaction.
QString InsideTransactionText();

// ---- SQLite ---------------------------------------------------------------------

// The decision of the file engine's authorizer for `profile` (SQLITE_OK,
// SQLITE_DENY), with the reason of a denial in `why`. `action` and the
// texts are those SQLite hands the authorizer.
int SqliteDecision(Profile profile, int action, const char *a, const char *b, QString *why);

// ---- PostgreSQL -----------------------------------------------------------------

// The roles typed SQL runs under on a server: one for reads, one for the
// scripts' and change statements. Unless named in the connection string
// ("Reader ID", "Writer ID"), the program's login with "_okur" and "_yazar".
QString ReaderRole(const QString &login);
QString WriterRole(const QString &login);

// One relation of the program's schema on the server, with its columns
// (lower case, as the server keeps them).
struct ServerRelation {
    QString name;
    bool view = false;
    bool readsProtected = false;   // a view over a protected table or column
    QStringList columns;
};

// The privileges the two roles should hold, one line per privilege in the
// form "<role>|<relation>|<column or empty>|<PRIVILEGE>", sorted: what the
// server's access lists are compared with.
QStringList WantedPrivileges(const std::vector<ServerRelation> &relations, const QString &reader,
                             const QString &writer);
// The statements that give the roles exactly those privileges (everything
// taken back first).
QStringList GrantStatements(const std::vector<ServerRelation> &relations, const QString &reader,
                            const QString &writer);

}  // namespace sqlgate

// SQL that a user types (the extra filter of the list windows, the SQL report
// designer, the report dialog, report designs' own statements, the scripts'
// reads) is looked at here before anything of it reaches the engine.
//
// The texts are cut into tokens with the lexical rules of the engine that
// receives them: PostgreSQL's '…' (with ''), E'…' (with \'), "…", U&"…",
// $tag$…$tag$, -- and nested /* */ comments; SQLite's '…', "…", [..], `..`,
// -- and /* */ comments. A statement separator is a ";" outside all of these.
//
// What is found here only gives an early, friendly message: the engine holds
// the rest (SqlGate.h). The connection's reading mode
// (TRivuvezDB::BeginTypedReads) runs such texts as exactly one reading
// statement where the engine refuses every write and the protected data.
#pragma once

#include "core/sql/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>


namespace typedsql {

struct Token {
    enum Kind { Word, QuotedName, Text, Number, Parameter, Symbol, Separator };
    Kind kind = Symbol;
    QString text;   // a name without its quotes; a symbol or word as written
    int pos = 0;    // where it starts in the statement
    int length = 0; // its characters in the statement
};

struct Lexed {
    QList<Token> tokens;
    QString error;  // an unterminated string, name or comment
};

// The tokens of `sql` by the rules of `engine` (blanks and comments left out).
Lexed Lex(const QString &sql, SqlEngine engine);

// Why `sql` is not exactly one statement for `engine` (empty when it is). A
// ";" at the end, followed by nothing but blanks and comments, is allowed.
QString SingleStatementRefusal(const QString &sql, SqlEngine engine);

// Why `sql` may not run as a read (empty when it may): not exactly one
// statement, or a statement that does not begin with SELECT, WITH or VALUES
// (opening brackets allowed), or a call of a function that runs an SQL text
// or reads outside the database.
QString ReadRefusal(const QString &sql, SqlEngine engine);

// The tables no typed statement may name, whatever the quoting or schema
// (sqlgate::ProtectedTables()).
const QStringList &SecretTables();
// Why `sql` may not be run for a user (empty when it may): it names a secret
// table in any form ("CONFIG", [CONFIG], `config`, public.config, dbo.[USER];
// USER, also the audit rows' column, only where a table stands)
// or a function that runs an SQL text or reads outside the database
// (query_to_xml and the other *_to_xml, ts_stat, dblink, pg_read_file, lo_*,
// …), which could reach a secret table by a name built at run time. Checked
// with the rules of both engines, so a text refused for one is refused for
// the other.
QString SecretRefusal(const QString &sql);

// The message of a refused secret table (the old designer's text).
QString SecretTablesText();

// The statement's text with its "?" place holders (outside quotes and
// comments) numbered for the server ($1, $2, …).
QString NumberedPlaceholders(const QString &sql);

// Opening a data set as typed SQL: typedsql::OpenForReading in TDDSet.h.

}  // namespace typedsql

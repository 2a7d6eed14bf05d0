// Errors of the two database engines as the user reads them.
//
// Every failure of a statement is put in a class by the server's SQLSTATE or
// by the file engine's result code (and, for its constraints, its text), and
// the user is told the Turkish text of that class. The engine's own text, its
// code and the statement go to the error log ("Errors\ErrorLog.Txt"); the raw
// text is never shown. Lost connections keep their own texts (TRivuvezDB).
#pragma once

#include "core/sql/SqlDialect.h"

#include <QString>

class QSqlError;

namespace dberror {

enum class Kind {
    None,
    Unique,              // 23505; SQLite UNIQUE / PRIMARY KEY constraint
    TooLong,             // 22001; SQLite TOOBIG
    NotNull,             // 23502; SQLite NOT NULL constraint
    ForeignKey,          // 23503; SQLite FOREIGN KEY constraint
    Check,               // 23514 and the rest of class 23; SQLite CHECK constraint
    BadValue,            // the rest of class 22 (numbers, dates, texts); SQLite MISMATCH
    Serialization,       // 40001
    Deadlock,            // 40P01
    Busy,                // 55P03, 55006; SQLite BUSY, LOCKED
    Cancelled,           // 57014 (statement time-out, cancel); SQLite INTERRUPT
    Aborted,             // 25P02: the transaction stopped at an earlier error
    ReadOnly,            // 25006; SQLite READONLY
    DiskFull,            // 53100; SQLite FULL
    TooManyConnections,  // 53300
    Resources,           // the rest of classes 53 and 54; SQLite NOMEM
    Permission,          // 42501, class 28; SQLite PERM, AUTH
    Statement,           // the rest of class 42 (syntax, unknown table or column); SQLite ERROR
    Corrupt,             // XX001, XX002; SQLite CORRUPT, NOTADB
    Io,                  // class 58; SQLite IOERR
    CannotOpen,          // 3D000; SQLite CANTOPEN
    Raised,              // P0001 and the file engine's RAISE(): a trigger's own message
    ConnectionLost,      // class 08 and the server's shutdown (TRivuvezDB gives the text)
    Other
};

struct Error {
    Kind kind = Kind::None;
    QString code;        // the SQLSTATE, or "SQLite <n>"
    QString engineText;  // the engine's own text
    QString statement;   // the statement that failed (as the program wrote it)
    QString intent;      // what the program was doing (Intent::Current())
};

// What the program is doing, for the error log: while one lives, a failure of
// a statement is logged with its text ("adisyon satırı yazılıyor"); nested
// ones are joined outer first ("ödeme alınıyor > ADISYON kaydı yazılıyor").
// The user keeps the text of the error's class.
class Intent
{
public:
    explicit Intent(const QString &what);
    ~Intent();
    Intent(const Intent &) = delete;
    Intent &operator=(const Intent &) = delete;
    // The intents now in force, outer first; empty when none.
    static QString Current();
};

// The class of a server error by its SQLSTATE.
Kind FromSqlState(const QString &sqlState);
// The class of a file-engine error by its result code (primary or extended)
// and, for constraints, its text.
Kind FromSqliteCode(int code, const QString &engineText);
Error Classify(const QSqlError &error, SqlEngine engine);

// The Turkish text of an error's class. Texts of classes that need a closer
// look (statement, corrupt, other ...) name the code; a trigger's own message
// is shown as it was raised.
QString Text(const Error &error);
QString Text(Kind kind, const QString &code = QString());

// The text for a failed statement: the Turkish text of its class. The
// engine's text, the code and the statement (string literals hidden when it
// names a password) are written to the error log as an entry of `user`.
QString Describe(const Error &error, const QString &statement, const QString &user);

// The statement as logs may keep it: its string literals hidden when it names
// a password.
QString Loggable(const QString &statement);

// What the error log keeps of a failure (also used for failures of connecting):
// the code, the engine's text, the statement (string literals hidden when it
// names a password) and the intent in force.
void LogDetail(const Error &error, const QString &statement, const QString &user);

// The reason part of a failed connect, after "Bağlantı kurulamadı: ".
QString ConnectFailureText(const QString &engineText, SqlEngine engine);

// True when the failure says nothing about the data written (a full disk, a
// read-only or busy database, a lost connection ...): callers that would blame
// their own data (a counter) pass such a text on as it is.
bool IsEnvironmental(Kind kind);

}  // namespace dberror

// The database connection of the system.
//
// A connection string in the old program's form names the engine and the
// database: "Provider=SQLite;Data Source=<file>;..." for the database file and
// "Provider=PostgreSQL;User ID=..;Password=..;Initial Catalog=..;Data Source=<server>"
// for the shared server. Every statement sent through it passes the dialect
// layer; the statement monitor sees it first. With `eUserCode` set, the data
// sets write audit rows through this connection.
#pragma once

#include "core/sql/DbError.h"
#include "core/sql/PreparedStatements.h"
#include "core/sql/SqlDialect.h"
#include "core/sql/SqlDriver.h"
#include "core/sql/SqlError.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct ConnectionParams {
    SqlEngine engine = SqlEngine::SQLite;
    QString file;       // database file (SQLite)
    QString host;       // server host or unix socket folder (PostgreSQL)
    int port = 0;
    QString user;
    QString password;
    QString database;
    // The roles SQL that users write runs under on the server (SqlGate.h):
    // "Reader ID"/"Reader Password" and "Writer ID"/"Writer Password"; the
    // names default to the login with "_okur" and "_yazar".
    QString reader;
    QString readerPassword;
    QString writer;
    QString writerPassword;
    bool valid = false;
};

// Reads a connection string of either form. "Data Source" of the server form may
// carry a port as "host:port" or "host,port".
ConnectionParams ParseConnectionString(const QString &connectionString);

class TRivuvezDB : public QObject
{
    Q_OBJECT
public:
    explicit TRivuvezDB(QObject *parent = nullptr);
    ~TRivuvezDB() override;

    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString &s);

    SqlEngine Engine() const;
    bool IsServer() const { return Engine() == SqlEngine::PostgreSQL; }
    // What the engine does differently (SqlDriver.h): ask it, not the engine.
    const SqlDriver &Driver() const { return SqlDriver::Of(Engine()); }

    // Connection time-out in seconds (server engine).
    int ConnectionTimeout = 45;

    // The signed-in user's code (audit rows when set) and branch id.
    QString eUserCode;
    QString eSUBEID;

    // Handlers as the old connection component had them.
    std::function<void(TRivuvezDB &)> BeforeConnect;
    std::function<void(TRivuvezDB &)> AfterConnect;
    std::function<void(TRivuvezDB &, const QString &statement)> WillExecute;

    bool Connected() const;
    // Connects (running BeforeConnect first) when not connected. Refused while
    // a lost transaction has not been rolled back.
    bool Open(QString *error = nullptr);
    // Closes the connection. Inside a transaction that transaction is lost
    // with it (see TransactionLost).
    void Close();

    // The Qt connection, connected on first use; invalid when it cannot connect.
    QSqlDatabase Database(QString *error = nullptr);

    // Runs one statement without a result set. Values in `binds` are bound to
    // "?" place holders in order. The text passes the dialect layer. A plain
    // statement (SELECT, INSERT, UPDATE, DELETE) is prepared once on the
    // connection and run again with new values (see RunCached).
    bool Execute(const QString &statement, QString *error = nullptr, int timeoutSeconds = 0,
                 int *rowsAffected = nullptr, const QVariantList &binds = {});

    // Prepares and runs a statement, returning the live query (forward only).
    // Returns nullptr and sets `error` on failure.
    std::unique_ptr<QSqlQuery> Run(const QString &statement, QString *error = nullptr,
                                   const QVariantList &binds = {}, int timeoutSeconds = 0);
    // The same through the connection's prepared statements: the text is
    // rewritten and prepared once, later runs bind their values to the same
    // prepared query. The result gives the query back when it goes out of
    // scope. Vary what changes through `binds`, not through the text. On the
    // server a text without values is prepared from its second run on (a text
    // with literal keys rarely comes again).
    CachedQuery RunCached(const QString &statement, QString *error = nullptr, const QVariantList &binds = {},
                          int timeoutSeconds = 0);
    // How many prepared statements the connection keeps (tests, benchmarks).
    int PreparedCount() const { return m_prepared->Count(); }

    // Transactions. On the file engine the first level takes the write lock at
    // once (BEGIN IMMEDIATE), so a read-then-write inside is safe across
    // processes. Nested calls use save points. Prefer ScopedTransaction
    // (Transaction.h) to calling these by hand.
    //
    // A connection lost while a transaction is open takes the transaction with
    // it: from then on every statement, begin and commit fails with
    // LostTransactionText(), so nothing of the operation runs outside it, until
    // its owners have rolled back to depth 0; the next statement after that
    // connects again.
    bool BeginTrans(QString *error = nullptr);
    bool CommitTrans(QString *error = nullptr);
    bool RollbackTrans(QString *error = nullptr);
    // Runs `statement` (with `binds`) as the last of the outermost transaction
    // and commits it; its first row goes to `row`. On the server both go out
    // in one trip (LastAndCommit.cpp), so the rows it locks are held only
    // while the server runs it and commits. False with `error` when either
    // fails: a failed statement leaves the transaction open for its rollback,
    // a failed commit has ended it.
    bool RunLastAndCommit(const QString &statement, const QVariantList &binds, QVariantList *row,
                          QString *error = nullptr);
    int TransactionDepth() const { return m_transDepth; }
    bool TransactionLost() const { return m_lost; }

    // The clause that locks the rows a SELECT reads until the transaction ends
    // (" FOR UPDATE" on the server). The file engine needs none: its write
    // transaction already holds the whole database.
    QString LockRowsClause() const { return Driver().LockRowsClause(); }
    // Locks a table for the rest of the open transaction as the driver says
    // (nothing on the file engine, whose transaction holds the database).
    bool LockTable(const QString &table, SqlDriver::TableLock lock, QString *error = nullptr);

    // Reading what a user typed. While at least one such reading is begun,
    // every statement of this connection is first checked to be exactly one
    // reading statement (typedsql::ReadRefusal, on the text as written and as
    // sent, for an early message) and then runs through the gate of
    // sqlgate::Profile::Read (SqlGate.h), where the engine itself refuses every
    // write and every read of the protected tables and columns: on the file
    // engine on a second connection to the file, opened read-only, under the
    // authorizer and a progress handler; on the server on a connection of its
    // own logged in as the reader role, inside a transaction begun READ ONLY,
    // sent alone with its values bound (the extended protocol, through libpq),
    // with statement_timeout and lock_timeout, the session reset afterwards.
    // The rows are read whole before the statement returns. Each statement
    // ends at `timeoutSeconds` (0: TypedTimeoutDefault), or at its own shorter
    // one. Refused inside a transaction (it would take the transaction's
    // rights with it).
    bool BeginTypedReads(QString *error = nullptr, int timeoutSeconds = 0);
    void EndTypedReads();
    bool TypedReads() const { return m_typedReads > 0; }
    static constexpr int TypedTimeoutDefault = 300;

    // Runs one statement a user wrote that may change data through the gate
    // of `profile` (Script or Change, SqlGate.h): business tables may be read
    // and written, the protected tables and columns neither, the audit trail
    // not written. On the file engine on this connection under the
    // authorizer; on the server on a connection of its own logged in as the
    // writer role, committed at once. One statement; ends at `timeoutSeconds`
    // (0: TypedTimeoutDefault). Refused inside a transaction of this
    // connection (the server's statement would wait on its locks).
    bool ExecuteWritten(sqlgate::Profile profile, const QString &statement, QString *error = nullptr,
                        int timeoutSeconds = 0, int *rowsAffected = nullptr);

    // On the server: empty when the roles of the gate are there and hold what
    // they may reach (granted by the program on first use, by table and
    // column); else why typed SQL is refused on this server. Always empty on
    // the file engine.
    QString TypedSqlReadiness();
    // The same for the roles alone (one look at the server, for the start):
    // empty when both are there and may sign in with no more rights than
    // they are given.
    QString TypedSqlRoles();

    // The default database of the connection (server) or the file name.
    QString DefaultDatabase() const;

    // True when the connected database takes no changes: a database file whose
    // permissions forbid writing (it is then opened read-only, so the engine
    // never writes to it, also for an all-powerful user), or a server session
    // in read-only mode.
    bool ReadOnly() const { return m_readOnly; }

    // The text of a failed statement for the user: a lost connection
    // (`lost`) gives LostConnectionMessage(), any other failure the Turkish
    // text of its class (DbError.h). The engine's own text, its code and the
    // statement go to the error log. LastFailure() keeps the class.
    QString FailureText(const QSqlError &error, const QString &statement, bool lost);
    const dberror::Error &LastFailure() const { return m_lastFailure; }
    // The error to raise for the failure just reported as `message`: it
    // carries the failed statement and the intent in force (SqlError.h).
    SqlError FailureError(const QString &message) const
    {
        return SqlError(message, m_lastFailure.statement, m_lastFailure.intent);
    }

    // The Qt connection name (unique per object).
    QString QtConnectionName() const { return m_qtName; }

    // True when an error text shows that the connection itself was lost.
    static bool IsConnectionLost(const QSqlError &error, const QSqlDatabase &db);

    // Error texts of lost connections begin with this, so that the executors'
    // reconnect rule ("Bağlantı ") applies.
    static QString ConnectionLostPrefix() { return QStringLiteral("Bağlantı "); }
    // "Bağlantı yok.": there is no connection to run on.
    static QString NoConnectionText() { return ConnectionLostPrefix() + QStringLiteral("yok."); }
    // What the user is told when the connection was lost inside a change.
    static QString LostTransactionText();

    // The refusal of a text that holds a NUL character (the same on both
    // engines: the file engine would cut the text, the server refuse it).
    static QString NulText();

    // Closes the connection after it was lost (by the statement runners). An
    // open transaction is lost with it (see TransactionLost).
    void MarkConnectionLost();
    // The text of a lost connection: inside a transaction LostTransactionText(),
    // else the prefix with the driver's text.
    QString LostConnectionMessage(const QString &driverText) const;

private:
    // Runs a statement; with `cacheKey` set, through a prepared query of the
    // cache (the key is cleared when the text is not one to keep).
    std::unique_ptr<QSqlQuery> runStatement(const QString &statement, QString *error, const QVariantList &binds,
                                            int timeoutSeconds, PreparedStatements::Key *cacheKey,
                                            quint64 *generation);
    bool keepsPrepared(const QString &statement, const QVariantList &binds);
    QString connectFailure(const QString &engineText, const QString &what);
    bool prepareSession(QSqlDatabase &db, QString *error);
    std::unique_ptr<QSqlQuery> runTypedRead(QSqlDatabase &db, const QString &statement, QString *error,
                                            const QVariantList &binds, int timeoutSeconds);
    std::unique_ptr<QSqlQuery> runServerGated(sqlgate::Profile profile, const QString &text, const QString &statement,
                                              QString *error, const QVariantList &binds, int timeoutSeconds);
    bool runFileWritten(sqlgate::Profile profile, const QString &statement, QString *error, int timeoutSeconds,
                        int *rowsAffected);
    QString gateFailure(const QSqlError &e, const QString &statement, const QString &denial, int timeoutSeconds);
    int typedTimeout(int asked) const;
    QSqlDatabase readOnlyFile(QString *error);
    // The server's connections of the gate (ServerGate.cpp).
    QSqlDatabase serverGate(sqlgate::Profile profile, QString *error);
    QString prepareServerGate();
    void closeServerGates();

    QString m_connectionString;
    SqlEngine m_engine = SqlEngine::SQLite;
    static constexpr int kUnknownTimeout = -1;
    int m_sessionTimeout = 0;  // the server session's statement time-out in seconds (-1: not known)
    QString m_qtName;
    int m_transDepth = 0;
    bool m_lost = false;       // the connection went while a transaction was open
    bool m_opening = false;
    bool m_readOnly = false;
    int m_typedReads = 0;
    int m_typedTimeout = 0;         // seconds of the typed reads begun (0: none asked)
    bool m_gateChecked = false;     // the server's roles were found ready since the connection opened
    QString m_gateSchema;           // the schema the program's tables are in (server)
    dberror::Error m_lastFailure;
    std::shared_ptr<PreparedStatements> m_prepared = std::make_shared<PreparedStatements>();
    QSet<size_t> m_seenOnce;   // server texts without values run once (hashes)
    // Server queries that failed inside a transaction: freeing one sends
    // DEALLOCATE, which the aborted transaction would refuse (the statement
    // would stay on the server for the session); freed after the rollback.
    std::vector<std::unique_ptr<QSqlQuery>> m_afterRollback;
};

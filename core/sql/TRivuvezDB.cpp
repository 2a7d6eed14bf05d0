#include "core/sql/TRivuvezDB.h"

#include "core/base/ProgramFolder.h"
#include "core/sql/SqlLog.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlError>

namespace {

QAtomicInt g_connectionSerial;

QString ParamValue(const QString &cs, const QString &name)
{
    const QStringList parts = cs.split(QLatin1Char(';'));
    for (const QString &p : parts) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (p.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return p.mid(eq + 1);
    }
    return QString();
}

bool HoldsNul(const QVariantList &binds)
{
    for (const QVariant &v : binds)
        if (v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(0)))
            return true;
    return false;
}

}  // namespace

QString TRivuvezDB::NulText()
{
    return QStringLiteral("Yazılan metin geçersiz bir karakter (NUL, kod 0) içeriyor. Değişiklik kaydedilmedi.");
}

ConnectionParams ParseConnectionString(const QString &cs)
{
    ConnectionParams p;
    const QString provider = ParamValue(cs, QStringLiteral("Provider"));
    const QString source = ParamValue(cs, QStringLiteral("Data Source"));
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        p.engine = SqlEngine::PostgreSQL;
        QString host = source;
        static const QRegularExpression kPortSeparator(QStringLiteral("[:,]"));  // compiled once: Engine() parses often
        const qsizetype sep = host.lastIndexOf(kPortSeparator);
        if (sep > 0 && !host.startsWith(QLatin1Char('/'))) {
            p.port = host.mid(sep + 1).toInt();
            host = host.left(sep);
        } else if (sep > 0 && host.startsWith(QLatin1Char('/')) && host.at(sep) == QLatin1Char(',')) {
            p.port = host.mid(sep + 1).toInt();
            host = host.left(sep);
        }
        p.host = host;
        p.user = ParamValue(cs, QStringLiteral("User ID"));
        p.password = ParamValue(cs, QStringLiteral("Password"));
        p.database = ParamValue(cs, QStringLiteral("Initial Catalog"));
        p.reader = ParamValue(cs, QStringLiteral("Reader ID"));
        if (p.reader.isEmpty())
            p.reader = sqlgate::ReaderRole(p.user);
        p.readerPassword = ParamValue(cs, QStringLiteral("Reader Password"));
        p.writer = ParamValue(cs, QStringLiteral("Writer ID"));
        if (p.writer.isEmpty())
            p.writer = sqlgate::WriterRole(p.user);
        p.writerPassword = ParamValue(cs, QStringLiteral("Writer Password"));
        p.valid = !p.host.isEmpty() || !p.database.isEmpty();
    } else {
        p.engine = SqlEngine::SQLite;
        p.file = source;
        p.valid = !p.file.isEmpty();
    }
    return p;
}

TRivuvezDB::TRivuvezDB(QObject *parent) : QObject(parent)
{
    m_qtName = QStringLiteral("rvdb_%1").arg(g_connectionSerial.fetchAndAddRelaxed(1));
}

TRivuvezDB::~TRivuvezDB()
{
    Close();
    QSqlDatabase::removeDatabase(m_qtName);
}

void TRivuvezDB::SetConnectionString(const QString &s)
{
    if (s == m_connectionString)
        return;
    Close();
    m_connectionString = s;
    // Asked for on every statement, so parsed once here.
    m_engine = ParseConnectionString(s).engine;
}

SqlEngine TRivuvezDB::Engine() const
{
    return m_engine;
}

bool TRivuvezDB::Connected() const
{
    if (!QSqlDatabase::contains(m_qtName))
        return false;
    return QSqlDatabase::database(m_qtName, false).isOpen();
}

QString TRivuvezDB::LostTransactionText()
{
    return QStringLiteral("Bağlantı koptu; işlem kaydedilmedi. Bağlantı gelince işlemi tekrar yapınız.");
}

bool TRivuvezDB::LockTable(const QString &table, SqlDriver::TableLock lock, QString *error)
{
    for (const QString &statement : Driver().LockTable(table, lock))
        if (!Execute(statement, error))
            return false;
    return true;
}

bool TRivuvezDB::Open(QString *error)
{
    if (Connected())
        return true;
    if (m_lost) {
        // A new connection would run the rest of the operation outside its
        // transaction.
        if (error)
            *error = LostTransactionText();
        return false;
    }
    if (m_opening)
        return false;
    m_opening = true;
    struct Reset {
        bool &b;
        ~Reset() { b = false; }
    } reset{m_opening};

    if (BeforeConnect)
        BeforeConnect(*this);
    const ConnectionParams p = ParseConnectionString(m_connectionString);
    if (!p.valid) {
        if (error)
            *error = ConnectionLostPrefix() + QStringLiteral("kurulamadı: veritabanı seçilmemiş.");
        return false;
    }
    m_prepared->Clear();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
    QSqlDatabase db;
    m_readOnly = false;
    if (p.engine == SqlEngine::SQLite) {
        // The file and its side files (-wal, -shm, which the engine creates
        // with the file's own permissions) are for the workstation's user only.
        progfolder::CreateOwnerOnlyFile(p.file);
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            progfolder::MakeOwnerOnly(p.file + QLatin1String(suffix));
        m_readOnly = progfolder::IsReadOnlyFile(p.file);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
        db.setDatabaseName(p.file);
        db.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000;QSQLITE_OPEN_READONLY")
                                        : QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_qtName);
        db.setHostName(p.host);
        if (p.port > 0)
            db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setDatabaseName(p.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(ConnectionTimeout));
    }
    if (!db.open()) {
        const QString msg = connectFailure(db.lastError().text(), p.engine == SqlEngine::SQLite ? p.file : p.database);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_qtName);
        if (error)
            *error = msg;
        return false;
    }
    QString err;
    if (!prepareSession(db, &err)) {
        db.close();
        if (error)
            *error = err;
        return false;
    }
    m_transDepth = 0;
    m_sessionTimeout = 0;
    if (AfterConnect)
        AfterConnect(*this);
    return true;
}

bool TRivuvezDB::prepareSession(QSqlDatabase &db, QString *error)
{
    if (Engine() == SqlEngine::SQLite) {
        QSqlQuery q(db);
        // Several processes share the file: write-ahead log, full commits. A
        // read-only file keeps the journal it has (changing it is a write).
        for (const QString &pragma : {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL")}) {
            if (m_readOnly && pragma.contains(QLatin1String("journal_mode")))
                continue;
            if (!q.exec(pragma)) {
                if (error)
                    *error = FailureText(q.lastError(), pragma, false);
                return false;
            }
        }
        return dialect::RegisterSqliteFunctions(db, error) && (m_readOnly || dialect::KeepSqliteOrderKeys(db, error));
    }
    if (!dialect::PreparePostgresConnection(db, error))
        return false;
    // A standby server or a database set to read-only takes no changes.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SHOW transaction_read_only")) && q.next())
        m_readOnly = q.value(0).toString() == QLatin1String("on");
    return true;
}

void TRivuvezDB::Close()
{
    if (m_transDepth > 0)
        m_lost = true;
    m_prepared->Clear();  // prepared on the connection that closes
    m_afterRollback.clear();
    closeServerGates();
    m_gateChecked = false;
    const QString reading = m_qtName + QStringLiteral("_read");
    if (QSqlDatabase::contains(reading)) {
        {
            QSqlDatabase r = QSqlDatabase::database(reading, false);
            r.close();
        }
        QSqlDatabase::removeDatabase(reading);
    }
    if (!QSqlDatabase::contains(m_qtName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen())
        db.close();
}

void TRivuvezDB::MarkConnectionLost()
{
    Close();
}

QSqlDatabase TRivuvezDB::Database(QString *error)
{
    if (!Connected() && !Open(error))
        return QSqlDatabase();
    return QSqlDatabase::database(m_qtName, false);
}

bool TRivuvezDB::IsConnectionLost(const QSqlError &error, const QSqlDatabase &db)
{
    // The SQLite driver files every failing step (a unique key, a syntax
    // error) as a connection error; a database file does not lose its
    // connection, so only the server's errors count.
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    if (error.type() == QSqlError::ConnectionError)
        return true;
    const QString t = error.databaseText();
    return t.contains(QLatin1String("server closed the connection")) ||
           t.contains(QLatin1String("no connection to the server")) ||
           t.contains(QLatin1String("terminating connection")) || t.contains(QLatin1String("connection to server")) ||
           error.nativeErrorCode().startsWith(QLatin1String("08")) || error.nativeErrorCode() == QLatin1String("57P01");
}

QString TRivuvezDB::FailureText(const QSqlError &e, const QString &statement, bool lost)
{
    m_lastFailure = dberror::Classify(e, Engine());
    m_lastFailure.statement = statement;
    m_lastFailure.intent = dberror::Intent::Current();
    qCDebug(lcSql).noquote() << "failed:" << m_lastFailure.code << m_lastFailure.engineText << "|" << statement;
    if (lost) {
        m_lastFailure.kind = dberror::Kind::ConnectionLost;
        dberror::LogDetail(m_lastFailure, statement, eUserCode);
        return LostConnectionMessage(QStringLiteral("veritabanı sunucusu yanıt vermiyor ya da bağlantıyı kapattı."));
    }
    return dberror::Describe(m_lastFailure, statement, eUserCode);
}

QString TRivuvezDB::connectFailure(const QString &engineText, const QString &what)
{
    m_lastFailure = dberror::Error{dberror::Kind::CannotOpen, QString(), engineText, QString(), dberror::Intent::Current()};
    dberror::LogDetail(m_lastFailure, QStringLiteral("bağlantı: ") + what, eUserCode);
    return ConnectionLostPrefix() + QStringLiteral("kurulamadı: ") + dberror::ConnectFailureText(engineText, Engine());
}

bool TRivuvezDB::Execute(const QString &statement, QString *error, int timeoutSeconds, int *rowsAffected,
                         const QVariantList &binds)
{
    CachedQuery q = RunCached(statement, error, binds, timeoutSeconds);
    if (!q)
        return false;
    if (rowsAffected)
        *rowsAffected = q->numRowsAffected();
    return true;
}

std::unique_ptr<QSqlQuery> TRivuvezDB::Run(const QString &statement, QString *error, const QVariantList &binds,
                                           int timeoutSeconds)
{
    return runStatement(statement, error, binds, timeoutSeconds, nullptr, nullptr);
}

CachedQuery TRivuvezDB::RunCached(const QString &statement, QString *error, const QVariantList &binds,
                                  int timeoutSeconds)
{
    PreparedStatements::Key key = PreparedStatements::Key::Of(statement);
    quint64 generation = 0;
    std::unique_ptr<QSqlQuery> q = runStatement(statement, error, binds, timeoutSeconds, &key, &generation);
    if (!q)
        return CachedQuery();
    if (key.isEmpty())
        return CachedQuery(std::move(q), PreparedStatements::Key(), {}, 0);
    return CachedQuery(std::move(q), key, m_prepared, generation);
}

namespace {

// The first word of a statement, upper case.
QString FirstWord(const QString &statement)
{
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n && (statement.at(i).isSpace() || statement.at(i) == QLatin1Char('(')))
        ++i;
    qsizetype j = i;
    while (j < n && statement.at(j).isLetter())
        ++j;
    return statement.mid(i, j - i).toUpper();
}

bool ChangesSchema(const QString &statement)
{
    const QString w = FirstWord(statement);
    return w == QLatin1String("CREATE") || w == QLatin1String("ALTER") || w == QLatin1String("DROP") ||
           w == QLatin1String("TRUNCATE");
}

bool HasKey(const PreparedStatements::Key *key)
{
    return key && !key->isEmpty();
}

// The server's statement time-out for this session, in seconds; false when the server refused it.
bool SetServerTimeout(QSqlDatabase &db, int timeoutSeconds)
{
    QSqlQuery t(db);
    return t.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(timeoutSeconds) * 1000));
}

// Runs `text` on q, or q's kept statement when it was kept prepared, with the
// values bound; recompileRefused tells that SQLite refused to compile a kept
// statement again.
bool RunQuery(QSqlQuery &q, const QString &text, const QVariantList &binds, SqlEngine engine, bool prepared,
              bool cached, bool *recompileRefused)
{
    if (!cached && binds.isEmpty())
        return q.exec(text);
    if (!prepared && !q.prepare(text))
        return false;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, dialect::ToStorage(binds.at(i), engine));
    if (!(prepared && engine == SqlEngine::SQLite))
        return q.exec();
    // Should the schema have changed since the query was kept, SQLite may
    // not compile it again under Qt's feet (see SqliteKeptRun).
    dialect::SqliteKeptRun run;
    const bool ok = q.exec();
    *recompileRefused = !ok && run.Refused();
    return ok;
}

// The table changed under a kept statement (another workstation repaired the
// schema): worth preparing again, once. The server's failure aborts an open
// transaction, so only outside one; SQLite's refused compile ran nothing.
bool KeptPlanOutdated(const QSqlError &e, bool recompileRefused, bool prepared, bool lost, int transDepth)
{
    return recompileRefused ||
           (prepared && !lost && transDepth == 0 &&
            e.databaseText().contains(QLatin1String("cached plan must not change result type")));
}

}  // namespace

bool TRivuvezDB::keepsPrepared(const QString &statement, const QVariantList &binds)
{
    // One plain statement: the server prepares nothing else, and a second
    // statement after ";" would not run on the file engine.
    if (statement.contains(QLatin1Char(';')))
        return false;
    const QString w = FirstWord(statement);
    if (w == QLatin1String("SELECT") || w == QLatin1String("WITH")) {
        // SELECT ... INTO makes a table.
        static const QRegularExpression kInto(QStringLiteral("\\bINTO\\b"), QRegularExpression::CaseInsensitiveOption);
        if (statement.contains(kInto))
            return false;
    } else if (w != QLatin1String("INSERT") && w != QLatin1String("UPDATE") && w != QLatin1String("DELETE")) {
        return false;
    }
    if (Engine() == SqlEngine::PostgreSQL && binds.isEmpty()) {
        // Preparing costs the server a round trip of its own: a text is kept
        // from its second run on.
        const size_t h = qHash(statement);
        if (!m_seenOnce.contains(h)) {
            if (m_seenOnce.size() >= 4096)
                m_seenOnce.clear();
            m_seenOnce.insert(h);
            return false;
        }
    }
    return true;
}

std::unique_ptr<QSqlQuery> TRivuvezDB::runStatement(const QString &statement, QString *error, const QVariantList &binds,
                                                    int timeoutSeconds, PreparedStatements::Key *cacheKey,
                                                    quint64 *generation)
{
    // The last failure is this statement's, or none.
    m_lastFailure = dberror::Error{dberror::Kind::None, QString(), QString(), statement, dberror::Intent::Current()};
    QString err;
    QSqlDatabase db = Database(&err);
    if (!db.isOpen()) {
        if (error)
            *error = err;
        return nullptr;
    }
    if (WillExecute)
        WillExecute(*this, statement);
    const SqlEngine engine = Engine();
    // A NUL character would end the text on the file engine and is refused by
    // the server: refused here the same way on both, before anything runs.
    // A kept text was looked at when it was kept.
    // Typed reads never use or fill the kept statements.
    const bool typed = m_typedReads > 0;
    if (typed && cacheKey)
        cacheKey->clear();
    std::unique_ptr<QSqlQuery> q;
    if (!typed && !HoldsNul(binds) && HasKey(cacheKey))
        q = m_prepared->Take(*cacheKey);
    const bool prepared = bool(q);
    if (!prepared && (HoldsNul(binds) || statement.contains(QChar(0)))) {
        m_lastFailure = dberror::Error{dberror::Kind::BadValue, QString(), QStringLiteral("NUL"), statement,
                                       dberror::Intent::Current()};
        if (error)
            *error = NulText();
        return nullptr;
    }
    if (!prepared && cacheKey && !keepsPrepared(statement, binds))
        cacheKey->clear();
    const bool cached = HasKey(cacheKey);
    if (generation)
        *generation = m_prepared->Generation();
    if (!q) {
        q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
    }
    // The server's statement time-out is a session value: it is changed before
    // a statement that needs another one, never after a query (that would
    // discard the rows a forward-only query has not fetched yet). A rollback
    // takes back a change made inside the transaction: RollbackTrans forgets
    // the value then, so it is set again here.
    if (typed)
        return runTypedRead(db, statement, error, binds, timeoutSeconds);
    if (engine == SqlEngine::PostgreSQL && timeoutSeconds != m_sessionTimeout)
        m_sessionTimeout = SetServerTimeout(db, timeoutSeconds) ? timeoutSeconds : kUnknownTimeout;
    if (engine == SqlEngine::SQLite)
        dialect::SetSqliteTimeout(db, timeoutSeconds);
    const QString text = prepared ? QString() : dialect::Rewrite(statement, engine);
    // Every run: the text as rewritten, or as written when it was kept prepared.
    qCDebug(lcSql).noquote() << (prepared ? statement : text);
    bool recompileRefused = false;
    const bool ok = RunQuery(*q, text, binds, engine, prepared, cached, &recompileRefused);
    if (engine == SqlEngine::SQLite && timeoutSeconds > 0)
        dialect::SetSqliteTimeout(db, 0);
    if (!ok) {
        const QSqlError e = q->lastError();
        const bool lost = IsConnectionLost(e, db) || !db.isOpen();
        if (KeptPlanOutdated(e, recompileRefused, prepared, lost, m_transDepth)) {
            q.reset();
            m_prepared->Clear();
            return runStatement(statement, error, binds, timeoutSeconds, cacheKey, generation);
        }
        const QString msg = FailureText(e, statement, lost);
        if (lost) {
            q.reset();
            MarkConnectionLost();
        } else if (engine == SqlEngine::PostgreSQL && m_transDepth > 0) {
            m_afterRollback.push_back(std::move(q));
        }
        if (error)
            *error = msg;
        return nullptr;
    }
    if (!cached && ChangesSchema(statement))
        m_prepared->Clear();  // kept statements may read what changed
    return q;
}

QString TRivuvezDB::LostConnectionMessage(const QString &driverText) const
{
    if (m_transDepth > 0)
        return LostTransactionText();
    return ConnectionLostPrefix() + QStringLiteral("koptu: ") + driverText;
}

bool TRivuvezDB::BeginTrans(QString *error)
{
    if (m_lost) {
        if (error)
            *error = LostTransactionText();
        return false;
    }
    QSqlDatabase db = Database(error);
    if (!db.isOpen())
        return false;
    QString stmt;
    if (m_transDepth == 0)
        stmt = Driver().BeginStatement();
    else
        stmt = QStringLiteral("SAVEPOINT rv_sp%1").arg(m_transDepth);
    QSqlQuery q(db);
    if (!q.exec(stmt)) {
        const QSqlError e = q.lastError();
        const bool lost = IsConnectionLost(e, db) || !db.isOpen();
        const QString msg = FailureText(e, stmt, lost);
        if (lost)
            MarkConnectionLost();
        if (error)
            *error = msg;
        return false;
    }
    ++m_transDepth;
    return true;
}

bool TRivuvezDB::CommitTrans(QString *error)
{
    if (m_transDepth <= 0) {
        if (error)
            *error = QStringLiteral("Açık bir işlem yok.");
        return false;
    }
    if (m_lost) {
        // The owner rolls back; that only counts the depth down.
        if (error)
            *error = LostTransactionText();
        return false;
    }
    QSqlDatabase db = Database(error);
    if (!db.isOpen()) {
        m_lost = true;
        return false;
    }
    const QString stmt = m_transDepth == 1 ? QStringLiteral("COMMIT")
                                           : QStringLiteral("RELEASE SAVEPOINT rv_sp%1").arg(m_transDepth - 1);
    QSqlQuery q(db);
    if (!q.exec(stmt)) {
        const QSqlError e = q.lastError();
        const bool lost = IsConnectionLost(e, db) || !db.isOpen();
        const QString msg = FailureText(e, stmt, lost);
        if (lost) {
            MarkConnectionLost();
            // The outermost level has nothing below it to keep from running.
            if (m_transDepth == 1) {
                m_transDepth = 0;
                m_lost = false;
            }
            if (error)
                *error = msg;
            return false;
        }
        if (error)
            *error = msg;
        if (m_transDepth == 1) {
            QSqlQuery r(db);
            r.exec(QStringLiteral("ROLLBACK"));
            m_transDepth = 0;
            m_sessionTimeout = kUnknownTimeout;
            m_afterRollback.clear();
        }
        return false;
    }
    --m_transDepth;
    return true;
}

bool TRivuvezDB::RollbackTrans(QString *error)
{
    if (m_transDepth <= 0)
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (m_lost || !db.isOpen()) {
        // The server has rolled the whole transaction back with the connection.
        m_lost = --m_transDepth > 0;
        return true;
    }
    // A SET of the session inside what is rolled back is undone by the server.
    m_sessionTimeout = kUnknownTimeout;
    QSqlQuery q(db);
    bool ok;
    if (m_transDepth == 1) {
        ok = q.exec(QStringLiteral("ROLLBACK"));
    } else {
        const QString sp = QStringLiteral("rv_sp%1").arg(m_transDepth - 1);
        ok = q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp) &&
             q.exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
    if (!ok && error)
        *error = FailureText(q.lastError(), QStringLiteral("ROLLBACK"), false);
    --m_transDepth;
    if (ok)
        m_afterRollback.clear();   // the transaction takes statements again
    return ok;
}

QString TRivuvezDB::DefaultDatabase() const
{
    const ConnectionParams p = ParseConnectionString(m_connectionString);
    return p.engine == SqlEngine::PostgreSQL ? p.database : p.file;
}

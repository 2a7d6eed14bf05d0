// The connection's reading of typed SQL (TRivuvezDB::BeginTypedReads).

#include "core/sql/TRivuvezDB.h"

#include "core/sql/LazyLibraries.h"

#include "core/sql/MaskedViews.h"
#include "core/sql/SqlError.h"
#include "core/sql/SqlLog.h"
#include "core/sql/TypedSql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>


#include <optional>
#include <vector>

namespace {

// Rows read whole, served to a QSqlQuery as the driver's own result would be.
class RowsResult : public QSqlResult
{
public:
    // Keeps the column record and every row in memory, and reports `affected` as the row count.
    RowsResult(const QSqlDriver *driver, const QString &text, QSqlRecord record, std::vector<QVariantList> rows,
               int affected)
        : QSqlResult(driver), m_record(std::move(record)), m_rows(std::move(rows)), m_affected(affected)
    {
        setQuery(text);
        // A result with no columns counts as a non-select, so size() gives -1 as it does for a
        // command.
        setSelect(m_record.count() > 0);
        setActive(true);
        // Starts before the first row, so the query's first next() lands on row 0.
        setAt(QSql::BeforeFirstRow);
        setForwardOnly(true);
    }

protected:
    // A row or column index out of range gives an invalid QVariant instead of reading outside the
    // vector.
    QVariant data(int i) override
    {
        if (at() < 0 || at() >= int(m_rows.size()) || i < 0 || i >= m_rows[size_t(at())].size())
            return QVariant();
        return m_rows[size_t(at())].at(i);
    }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &) override { return false; }
    // All rows are in memory, so any index from 0 to size-1 is reached directly. fetchLast on zero
    // rows asks for -1 and fails.
    bool fetch(int i) override
    {
        if (i < 0 || i >= int(m_rows.size()))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return isSelect() ? int(m_rows.size()) : -1; }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

private:
    QSqlRecord m_record;
    std::vector<QVariantList> m_rows;
    int m_affected = 0;
};

// How long a statement of the gate waits for a lock at most (seconds).
constexpr int kGateLockSeconds = 10;

// The server's type numbers the program reads as other than text.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700
};

// Chooses the Qt type that a column's field and its null values carry. Numeric becomes double, so
// digits beyond double precision are lost. Any type not listed becomes QString.
QMetaType TypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kOid: return QMetaType::fromType<int>();
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

// A value in the server's text form as the Qt driver gives it.
QVariant ValueOf(Oid type, const char *text, int length)
{
    const QByteArray raw(text, length);
    switch (type) {
    // Only the text "t" is true. Unparsable integers give 0 through toInt and toLongLong.
    case kBool: return QVariant(raw == "t");
    case kInt8: return QVariant(raw.toLongLong());
    case kInt2:
    case kInt4:
    case kOid: return QVariant(raw.toInt());
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        if (raw == "NaN")
            return QVariant(qQNaN());
        if (raw == "Infinity")
            return QVariant(qInf());
        if (raw == "-Infinity")
            return QVariant(-qInf());
        return QVariant(raw.toDouble());
    }
    case kDate: return QVariant(QDate::fromString(QString::fromLatin1(raw), Qt::ISODate));
    case kTime:
    // Keeping 15 characters leaves HH:mm:ss plus six fraction digits and drops an offset, so
    // "12:30:45.123456+03" becomes "12:30:45.123456".
    case kTimeTz: return QVariant(QTime::fromString(QString::fromLatin1(raw).left(15), Qt::ISODateWithMs));
    case kTimestamp:
    case kTimestampTz: {
        QString t = QString::fromLatin1(raw);
        // The server separates the date and time with a space, where the ISO parser wants 'T'.
        t.replace(QLatin1Char(' '), QLatin1Char('T'));
        if (type == kTimestampTz) {
            // "+03" → "+03:00"
            if (t.size() > 3 && (t.at(t.size() - 3) == QLatin1Char('+') || t.at(t.size() - 3) == QLatin1Char('-')))
                t += QStringLiteral(":00");
            // Parsed with its offset and then converted to local time.
            return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime());
        }
        return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs));
    }
    case kBytea: {
        size_t n = 0;
        // libpq allocates the unescaped buffer. It is copied into `out` and then freed with
        // PQfreemem.
        unsigned char *bytes = pqlib::Get().PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(n));
        pqlib::Get().PQfreemem(bytes);
        return QVariant(out);
    }
    default: return QVariant(QString::fromUtf8(raw));
    }
}

// A bound value in the server's text form (null: no text).
std::optional<QByteArray> ServerText(const QVariant &v)
{
    // No text becomes a null pointer in runServerGated, which the server takes as SQL NULL.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Double:
    // 17 significant digits are enough for any double to read back as the same value.
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray: return QByteArray("\\x") + v.toByteArray().toHex();  // bytea's hex form
    default: return v.toString().toUtf8();
    }
}

// Lets Result call PQclear on each PGresult when it leaves scope, including on every early return.
struct ResultFree {
    void operator()(PGresult *r) const { pqlib::Get().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Only a handle whose type name is the libpq connection pointer is unwrapped. No driver, an
// invalid handle or another driver's handle gives nullptr.
PGconn *PgHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The Qt driver's handle is the libpq connection (named by its struct).
    const char *type = handle.isValid() ? handle.typeName() : "";
    return qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0 ? *static_cast<PGconn *const *>(handle.data())
                                                                          : nullptr;
}

// With no result, the connection's message is used. A connection whose status is not OK marks the
// error as a ConnectionError, which runServerGated's fail treats as a lost connection.
QSqlError ErrorOf(PGconn *conn, const PGresult *r)
{
    const QString text = QString::fromUtf8(r ? pqlib::Get().PQresultErrorMessage(r) : pqlib::Get().PQerrorMessage(conn)).trimmed();
    const char *state = r ? pqlib::Get().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const bool lost = pqlib::Get().PQstatus(conn) != CONNECTION_OK;
    return QSqlError(QStringLiteral("Unable to execute statement"), text,
                     lost ? QSqlError::ConnectionError : QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

// The reason of a server's refused privilege, by the relation it names
// ("permission denied for table config", the server's English text; another
// language gives the general text).
QString ServerPermissionText(const QString &engineText)
{
    static const QRegularExpression denied(QStringLiteral("permission denied for (table|view|relation|column) (\\S+)"));
    const QRegularExpressionMatch m = denied.match(engineText);
    // Owner, schema and database refusals are tested before the relation match. They give the text
    // about changing the database's structure, whatever relation they name.
    if (engineText.contains(QLatin1String("must be owner")) ||
        engineText.contains(QLatin1String("permission denied for schema")) ||
        engineText.contains(QLatin1String("permission denied for database")))
        return sqlgate::NotAllowedText(QStringLiteral("veritabanının yapısını değiştirmek"));
    if (!m.hasMatch())
        return sqlgate::NotAllowedText(QStringLiteral("yetkisi olmayan bir tabloya, alana ya da işleve erişmek"));
    const QString relation = m.captured(2);
    // A write-protected table gives the audit text. Listed protected columns are named only when
    // the table is not protected as a whole.
    if (sqlgate::IsWriteProtectedTable(relation))
        return sqlgate::AuditText();
    const QStringList columns = sqlgate::ProtectedColumnsOf(relation);
    if (!sqlgate::IsProtectedTable(relation) && !columns.isEmpty())
        return sqlgate::ProtectedText(relation, columns.join(QStringLiteral(", ")));
    return sqlgate::ProtectedText(relation);
}

}  // namespace

// Counts nested typed reads. The outermost call sets the timeout, and any later positive value
// lowers it. For example, calls with 30 then 10 keep 10, calls with 10 then 0 keep 10, and calls
// with 0 then 30 keep 30.
bool TRivuvezDB::BeginTypedReads(QString *error, int timeoutSeconds)
{
    // Inside a transaction the statement would share its rights: refused.
    if (m_transDepth > 0) {
        if (error)
            *error = QStringLiteral("Açık bir işlem varken serbest SQL koşulu çalıştırılamaz.");
        return false;
    }
    if (m_typedReads == 0 || (timeoutSeconds > 0 && (m_typedTimeout <= 0 || timeoutSeconds < m_typedTimeout)))
        m_typedTimeout = timeoutSeconds;
    ++m_typedReads;
    return true;
}

void TRivuvezDB::EndTypedReads()
{
    // Extra calls at zero do nothing. The last matching call clears the timeout so the next
    // outermost BeginTypedReads sets it afresh.
    if (m_typedReads > 0 && --m_typedReads == 0)
        m_typedTimeout = 0;
}

// With a kept value of 20, asking for 60 gives 20. Asking for 0 gives the kept value, or
// TypedTimeoutDefault when none is kept.
int TRivuvezDB::typedTimeout(int asked) const
{
    const int t = m_typedTimeout > 0 ? m_typedTimeout : TypedTimeoutDefault;
    return asked > 0 ? std::min(asked, t) : t;
}

QString TRivuvezDB::gateFailure(const QSqlError &e, const QString &statement, const QString &denial, int timeoutSeconds)
{
    // Logged with the engine's text; the user reads why.
    const QString text = FailureText(e, statement, false);
    // A denial recorded by the gate wins over the failure's kind. Otherwise the switch reads
    // m_lastFailure after the FailureText call.
    if (!denial.isEmpty())
        return denial;
    switch (m_lastFailure.kind) {
    case dberror::Kind::Cancelled:
        return sqlgate::TimeoutText(timeoutSeconds);
    case dberror::Kind::ReadOnly:
        return sqlgate::ReadOnlyText();
    case dberror::Kind::Permission:
        // Only the server's English permission texts are mapped to the program's reasons. SQLite
        // keeps the general failure text.
        return Engine() == SqlEngine::PostgreSQL ? ServerPermissionText(m_lastFailure.engineText) : text;
    default:
        return text;
    }
}

// A second Qt connection to the same SQLite file, named after the main one with "_read" and opened
// read-only with a 60-second busy wait. An open one is reused. A closed one is removed and opened
// again.
QSqlDatabase TRivuvezDB::readOnlyFile(QString *error)
{
    const QString name = m_qtName + QStringLiteral("_read");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        QSqlDatabase::removeDatabase(name);
    }
    const ConnectionParams p = ParseConnectionString(m_connectionString);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(p.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000;QSQLITE_OPEN_READONLY"));
    QString err;
    if (!db.open()) {
        // The open error becomes err. When registering functions or holding the connection fails
        // instead, those calls fill err and the connection is closed.
        err = connectFailure(db.lastError().text(), p.file);
    } else if (!dialect::RegisterSqliteFunctions(db, &err) ||
               !dialect::HoldSqliteConnection(db, sqlgate::Profile::Read, &err)) {
        db.close();
    }
    if (!err.isEmpty()) {
        // The local handle is emptied before removeDatabase, so no copy of the connection is still
        // held while it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (error)
            *error = err;
        return QSqlDatabase();
    }
    return db;
}

std::unique_ptr<QSqlQuery> TRivuvezDB::runTypedRead(QSqlDatabase &db, const QString &statement, QString *error,
                                                    const QVariantList &binds, int timeoutSeconds)
{
    const SqlEngine engine = Engine();
    // Rewritten into the engine's dialect. Both the rewritten text and the original are checked
    // below.
    const QString text = dialect::Rewrite(statement, engine);
    // Looked at as written and as sent, before anything of it is sent: an
    // early message; the engine holds the rest.
    QString refusal = typedsql::ReadRefusal(statement, engine);
    // The original text is checked first, so its message wins. The rewritten text is checked only
    // when the original passes.
    if (refusal.isEmpty())
        refusal = typedsql::ReadRefusal(text, engine);
    if (!refusal.isEmpty()) {
        // Recorded as a statement failure with the refusal as its text, although nothing was sent
        // to the engine.
        m_lastFailure = dberror::Error{dberror::Kind::Statement, QString(), refusal, statement,
                                       dberror::Intent::Current()};
        qCDebug(lcSql).noquote() << "refused:" << refusal << "|" << statement;
        if (error)
            *error = refusal;
        return nullptr;
    }
    qCDebug(lcSql).noquote() << "read:" << text;
    const int timeout = typedTimeout(timeoutSeconds);
    // The server path runs the rewritten text on the gate's connection under the Read profile and
    // returns from there.
    if (engine == SqlEngine::PostgreSQL)
        return runServerGated(sqlgate::Profile::Read, text, statement, error, binds, timeout);

    QString err;
    QSqlDatabase file = readOnlyFile(&err);
    if (!file.isOpen()) {
        if (error)
            *error = err;
        return nullptr;
    }
    auto q = std::make_unique<QSqlQuery>(file);
    q->setForwardOnly(true);
    // The timeout applies only while this read runs. It is set back to 0 after the gate's scope
    // ends.
    dialect::SetSqliteTimeout(file, timeout);
    std::unique_ptr<QSqlQuery> rows;
    QString denial;
    bool ok = false;
    {
        // Preparing, executing, reading every row and taking Denial all happen while the gate is
        // alive. Its denial is read before the gate is destroyed.
        dialect::SqliteGate gate(sqlgate::Profile::Read);
        ok = q->prepare(text);
        if (ok) {
            for (int i = 0; i < binds.size(); ++i)
                q->bindValue(i, dialect::ToStorage(binds.at(i), engine));
            ok = q->exec();
        }
        if (ok) {
            // Read whole, so the read connection holds no statement open.
            QSqlRecord record = q->record();
            std::vector<QVariantList> all;
            while (q->next()) {
                QVariantList row;
                for (int i = 0; i < record.count(); ++i)
                    row << q->value(i);
                all.push_back(std::move(row));
            }
            // An error after the row loop means reading stopped early, so the partial rows are
            // discarded and the read fails.
            if (q->lastError().isValid()) {
                ok = false;
            } else {
                // Values are cleared so the record passed on carries only the column names and
                // types.
                for (int i = 0; i < record.count(); ++i)
                    record.setValue(i, QVariant());
                // Served under the connection's own driver: the read connection
                // may close before the rows are read.
                rows = std::make_unique<QSqlQuery>(
                    new RowsResult(db.driver(), text, record, std::move(all), q->numRowsAffected()));
            }
        }
        denial = gate.Denial();
    }
    dialect::SetSqliteTimeout(file, 0);
    if (!ok) {
        // q still holds the engine's error, and `denial` holds the gate's reason, if it gave one.
        const QString msg = gateFailure(q->lastError(), statement, denial, timeout);
        if (error)
            *error = msg;
        return nullptr;
    }
    return rows;
}

bool TRivuvezDB::ExecuteWritten(sqlgate::Profile profile, const QString &statement, QString *error, int timeoutSeconds,
                                int *rowsAffected)
{
    auto refuse = [&](const QString &why) {
        m_lastFailure = dberror::Error{dberror::Kind::Statement, QString(), why, statement, dberror::Intent::Current()};
        if (error)
            *error = why;
        return false;
    };
    // Only the Script and Change profiles may write. Any other profile gets the read-only text.
    if (profile != sqlgate::Profile::Script && profile != sqlgate::Profile::Change)
        return refuse(sqlgate::ReadOnlyText());
    // Refused inside an open transaction or a typed read, because the statement would run inside
    // them.
    if (m_transDepth > 0 || m_typedReads > 0)
        return refuse(sqlgate::InsideTransactionText());
    QString err;
    QSqlDatabase db = Database(&err);
    if (!db.isOpen()) {
        if (error)
            *error = err;
        return false;
    }
    // The hook runs before the NUL and single-statement checks, so it also sees statements that
    // are then refused.
    if (WillExecute)
        WillExecute(*this, statement);
    const SqlEngine engine = Engine();
    // A NUL character in the text is refused before rewriting.
    if (statement.contains(QChar(0)))
        return refuse(NulText());
    const QString text = dialect::Rewrite(statement, engine);
    // One statement: an early message (the server takes one through the
    // extended protocol, the file engine compiles one).
    QString single = typedsql::SingleStatementRefusal(statement, engine);
    if (single.isEmpty())
        single = typedsql::SingleStatementRefusal(text, engine);
    if (!single.isEmpty())
        return refuse(single);
    qCDebug(lcSql).noquote() << "written:" << text;
    const int timeout = typedTimeout(timeoutSeconds);
    if (engine == SqlEngine::PostgreSQL) {
        // Written statements carry no binds. The row count comes from the served result.
        const std::unique_ptr<QSqlQuery> q = runServerGated(profile, text, statement, error, {}, timeout);
        if (q && rowsAffected)
            *rowsAffected = q->numRowsAffected();
        return bool(q);
    }
    return runFileWritten(profile, text, error, timeout, rowsAffected);
}

bool TRivuvezDB::runFileWritten(sqlgate::Profile profile, const QString &statement, QString *error, int timeoutSeconds,
                                int *rowsAffected)
{
    // Runs on the program's main file connection, not the read-only one.
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    dialect::SetSqliteTimeout(db, timeoutSeconds);
    bool ok = false;
    QString denial;
    {
        // Compiled afresh under the gate: never a kept statement, which was
        // compiled without it.
        dialect::SqliteGate gate(profile);
        ok = q.prepare(statement) && q.exec();
        // The rows of a select are stepped through to the end, so the whole statement runs and an
        // error in a later row shows in lastError.
        while (ok && q.isSelect() && q.next()) {
        }
        if (ok && q.lastError().isValid())
            ok = false;
        if (ok && rowsAffected)
            *rowsAffected = q.numRowsAffected();
        denial = gate.Denial();
    }
    dialect::SetSqliteTimeout(db, 0);
    if (!ok) {
        const QString msg = gateFailure(q.lastError(), statement, denial, timeoutSeconds);
        if (error)
            *error = msg;
    }
    return ok;
}

std::unique_ptr<QSqlQuery> TRivuvezDB::runServerGated(sqlgate::Profile profile, const QString &text,
                                                      const QString &statement, QString *error, const QVariantList &binds,
                                                      int timeoutSeconds)
{
    QString err;
    QSqlDatabase gate = serverGate(profile, &err);
    // conn is null when the gate's connection did not open or its driver is not libpq.
    PGconn *conn = gate.isOpen() ? PgHandle(gate) : nullptr;
    if (!conn) {
        if (error)
            *error = err.isEmpty() ? NoConnectionText() : err;
        return nullptr;
    }
    // libpq is already in the process (Qt's driver made the connection); its
    // functions are looked up at the first read.
    QString missing;
    const pqlib::Api *loaded = pqlib::Load(&missing);
    if (!loaded) {
        if (error)
            *error = missing;
        return nullptr;
    }
    const pqlib::Api &pq = *loaded;
    auto fail = [&](const QSqlError &e) -> std::unique_ptr<QSqlQuery> {
        // A ConnectionError, or a connection whose status is no longer OK, counts as lost. Only
        // then are the gate connections closed and the lost-connection text used.
        const bool lost = e.type() == QSqlError::ConnectionError || pq.PQstatus(conn) != CONNECTION_OK;
        const QString msg = lost ? FailureText(e, statement, true) : gateFailure(e, statement, QString(), timeoutSeconds);
        if (lost)
            closeServerGates();  // only the gate's connection: the program's own goes on
        if (error)
            *error = msg;
        return nullptr;
    };
    const bool read = profile == sqlgate::Profile::Read;
    // The transaction's own settings: the time-outs, the date style and the
    // schema of the program's connection. A read begins READ ONLY: what the
    // statement calls cannot write either.
    // The masked views come first on the path: the protected columns read
    // as NULL there.
    auto quoted = [](QString name) {
        // Inner double quotes are doubled, so my"s becomes "my""s".
        return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    // The masked-view schema comes first, so names resolve to its views before the real tables.
    const QString path = quoted(maskedviews::SchemaOf(m_gateSchema)) + QStringLiteral(", ") + quoted(m_gateSchema);
    // With a 30-second timeout, statement_timeout is 30000 ms and lock_timeout is 10000 ms. With 5
    // seconds, both are 5000 ms.
    const QByteArray begin =
        QStringLiteral("START TRANSACTION %1; SET LOCAL statement_timeout = %2; SET LOCAL lock_timeout = %3; "
                       "SET LOCAL DateStyle TO 'ISO, MDY'; SET LOCAL search_path TO %4")
            .arg(read ? QStringLiteral("READ ONLY") : QStringLiteral("READ WRITE"))
            .arg(qint64(timeoutSeconds) * 1000)
            .arg(qint64(std::min(timeoutSeconds, kGateLockSeconds)) * 1000)
            .arg(path)
            .toUtf8();
    {
        // The block frees the begin result before the statement runs.
        Result b(pq.PQexec(conn, begin.constData()));
        if (pq.PQresultStatus(b.get()) != PGRES_COMMAND_OK)
            return fail(ErrorOf(conn, b.get()));
    }
    std::vector<std::optional<QByteArray>> values;
    std::vector<const char *> pointers;
    values.reserve(size_t(binds.size()));
    for (const QVariant &v : binds)
        values.push_back(ServerText(dialect::ToStorage(v, SqlEngine::PostgreSQL)));
    // The pointers are taken once `values` is complete and are used while it still holds their
    // texts.
    for (const auto &v : values)
        pointers.push_back(v ? v->constData() : nullptr);
    // Only the lexer's "?" parameter tokens are numbered, so "x = ? AND y = '?'" becomes "x = $1
    // AND y = '?'".
    const QByteArray sql = typedsql::NumberedPlaceholders(text).toUtf8();
    // Parse, bind and execute messages: the server takes exactly one statement.
    Result r(pq.PQexecParams(conn, sql.constData(), int(pointers.size()), nullptr,
                             pointers.empty() ? nullptr : pointers.data(), nullptr, nullptr, 0));
    const ExecStatusType status = pq.PQresultStatus(r.get());
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    QSqlError failure;
    if (!ok)
        failure = ErrorOf(conn, r.get());
    // A read is always rolled back. A write is committed only when its statement succeeded.
    Result end(pq.PQexec(conn, read || !ok ? "ROLLBACK" : "COMMIT"));
    const bool ended = pq.PQresultStatus(end.get()) == PGRES_COMMAND_OK;
    // Nothing the statement did to the session outlives it: session advisory
    // locks, settings, prepared statements, temporary tables, listeners.
    Result reset(pq.PQexec(conn, "DISCARD ALL"));
    // If the session cannot be reset, the gate connections are closed, so a later gated statement
    // does not reuse that session.
    if (pq.PQresultStatus(reset.get()) != PGRES_COMMAND_OK)
        closeServerGates();
    // The statement's own failure is reported ahead of a failure to end the transaction.
    if (!ok)
        return fail(failure);
    if (!ended)
        return fail(ErrorOf(conn, end.get()));

    QSqlRecord record;
    const int columns = pq.PQnfields(r.get());
    for (int c = 0; c < columns; ++c)
        record.append(QSqlField(QString::fromUtf8(pq.PQfname(r.get(), c)), TypeOf(pq.PQftype(r.get(), c))));
    std::vector<QVariantList> rows;
    const int count = pq.PQntuples(r.get());
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const Oid type = pq.PQftype(r.get(), c);
            // A null keeps the column's type through a typed null QVariant. Other values are
            // parsed from the server's text.
            row << (pq.PQgetisnull(r.get(), i, c) ? QVariant(TypeOf(type))
                                                  : ValueOf(type, pq.PQgetvalue(r.get(), i, c), pq.PQgetlength(r.get(), i, c)));
        }
        rows.push_back(std::move(row));
    }
    // PQcmdTuples gives an empty text for commands without a row count, which toInt reads as 0.
    const int affected = QByteArray(pq.PQcmdTuples(r.get())).toInt();
    const QSqlDatabase own = QSqlDatabase::database(m_qtName, false);
    // The rows are served under the program's own connection driver, not the gate's.
    return std::make_unique<QSqlQuery>(new RowsResult(own.driver(), text, record, std::move(rows), affected));
}

// The connection's reading of typed SQL (TRivuvezDB::BeginTypedReads).

#include "TRivuvezDB.h"

#include "LazyLibraries.h"

#include "Logging.h"
#include "SqlError.h"
#include "TypedSql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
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
    RowsResult(const QSqlDriver *driver, const QString &text, QSqlRecord record, std::vector<QVariantList> rows,
               int affected)
        : QSqlResult(driver), m_record(std::move(record)), m_rows(std::move(rows)), m_affected(affected)
    {
        setQuery(text);
        setSelect(m_record.count() > 0);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        setForwardOnly(true);
    }

protected:
    QVariant data(int i) override
    {
        if (at() < 0 || at() >= int(m_rows.size()) || i < 0 || i >= m_rows[size_t(at())].size())
            return QVariant();
        return m_rows[size_t(at())].at(i);
    }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &) override { return false; }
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

// The server's type numbers the program reads as other than text.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700
};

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
    case kTimeTz: return QVariant(QTime::fromString(QString::fromLatin1(raw).left(15), Qt::ISODateWithMs));
    case kTimestamp:
    case kTimestampTz: {
        QString t = QString::fromLatin1(raw);
        t.replace(QLatin1Char(' '), QLatin1Char('T'));
        if (type == kTimestampTz) {
            // "+03" → "+03:00"
            if (t.size() > 3 && (t.at(t.size() - 3) == QLatin1Char('+') || t.at(t.size() - 3) == QLatin1Char('-')))
                t += QStringLiteral(":00");
            return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime());
        }
        return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs));
    }
    case kBytea: {
        size_t n = 0;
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
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray: return QByteArray("\\x") + v.toByteArray().toHex();  // bytea's hex form
    default: return v.toString().toUtf8();
    }
}

struct ResultFree {
    void operator()(PGresult *r) const { pqlib::Get().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

QSqlError ErrorOf(PGconn *conn, const PGresult *r)
{
    const QString text = QString::fromUtf8(r ? pqlib::Get().PQresultErrorMessage(r) : pqlib::Get().PQerrorMessage(conn)).trimmed();
    const char *state = r ? pqlib::Get().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const bool lost = pqlib::Get().PQstatus(conn) != CONNECTION_OK;
    return QSqlError(QStringLiteral("Unable to execute statement"), text,
                     lost ? QSqlError::ConnectionError : QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

}  // namespace

bool TRivuvezDB::BeginTypedReads(QString *error)
{
    // Inside a transaction the statement would share its rights: refused.
    if (m_transDepth > 0) {
        if (error)
            *error = QStringLiteral("Açık bir işlem varken serbest SQL koşulu çalıştırılamaz.");
        return false;
    }
    ++m_typedReads;
    return true;
}

void TRivuvezDB::EndTypedReads()
{
    if (m_typedReads > 0)
        --m_typedReads;
}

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
        err = connectFailure(db.lastError().text(), p.file);
    } else if (!dialect::RegisterSqliteFunctions(db, &err)) {
        db.close();
    }
    if (!err.isEmpty()) {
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
    const QString text = dialect::Rewrite(statement, engine);
    // Looked at as written and as sent, before anything of it is sent.
    QString refusal = typedsql::ReadRefusal(statement, engine);
    if (refusal.isEmpty())
        refusal = typedsql::ReadRefusal(text, engine);
    if (!refusal.isEmpty()) {
        m_lastFailure = dberror::Error{dberror::Kind::Statement, QString(), refusal, statement,
                                       dberror::Intent::Current()};
        qCDebug(lcSql).noquote() << "refused:" << refusal << "|" << statement;
        if (error)
            *error = refusal;
        return nullptr;
    }
    qCDebug(lcSql).noquote() << "read:" << text;
    if (engine == SqlEngine::PostgreSQL)
        return runServerRead(db, text, statement, error, binds);

    QString err;
    QSqlDatabase file = readOnlyFile(&err);
    if (!file.isOpen()) {
        if (error)
            *error = err;
        return nullptr;
    }
    auto q = std::make_unique<QSqlQuery>(file);
    q->setForwardOnly(true);
    dialect::SetSqliteTimeout(file, timeoutSeconds);
    bool ok = q->prepare(text);
    if (ok) {
        for (int i = 0; i < binds.size(); ++i)
            q->bindValue(i, dialect::ToStorage(binds.at(i), engine));
        ok = q->exec();
    }
    std::unique_ptr<QSqlQuery> rows;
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
        if (q->lastError().isValid()) {
            ok = false;
        } else {
            for (int i = 0; i < record.count(); ++i)
                record.setValue(i, QVariant());
            // Served under the connection's own driver: the read connection
            // may close before the rows are read.
            rows = std::make_unique<QSqlQuery>(
                new RowsResult(db.driver(), text, record, std::move(all), q->numRowsAffected()));
        }
    }
    if (timeoutSeconds > 0)
        dialect::SetSqliteTimeout(file, 0);
    if (!ok) {
        const QString msg = FailureText(q->lastError(), statement, false);
        if (error)
            *error = msg;
        return nullptr;
    }
    return rows;
}

std::unique_ptr<QSqlQuery> TRivuvezDB::runServerRead(QSqlDatabase &db, const QString &text, const QString &statement,
                                                     QString *error, const QVariantList &binds)
{
    const QVariant handle = db.driver()->handle();
    // The Qt driver's handle is the libpq connection (named by its struct).
    const char *type = handle.isValid() ? handle.typeName() : "";
    PGconn *conn = qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0
                       ? *static_cast<PGconn *const *>(handle.data())
                       : nullptr;
    if (!conn) {
        if (error)
            *error = NoConnectionText();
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
        const bool lost = e.type() == QSqlError::ConnectionError || pq.PQstatus(conn) != CONNECTION_OK;
        const QString msg = FailureText(e, statement, lost);
        if (lost)
            MarkConnectionLost();
        if (error)
            *error = msg;
        return nullptr;
    };
    // A transaction of its own, begun read-only: what the statement calls
    // cannot write, and a session setting it might change is not asked.
    // Begun through the Qt driver, which first settles a query of its own
    // still reading rows on the connection.
    {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("START TRANSACTION READ ONLY")))
            return fail(begin.lastError());
    }

    std::vector<std::optional<QByteArray>> values;
    std::vector<const char *> pointers;
    values.reserve(size_t(binds.size()));
    for (const QVariant &v : binds)
        values.push_back(ServerText(dialect::ToStorage(v, SqlEngine::PostgreSQL)));
    for (const auto &v : values)
        pointers.push_back(v ? v->constData() : nullptr);
    const QByteArray sql = typedsql::NumberedPlaceholders(text).toUtf8();
    // Parse, bind and execute messages: the server takes exactly one statement.
    Result r(pq.PQexecParams(conn, sql.constData(), int(pointers.size()), nullptr,
                          pointers.empty() ? nullptr : pointers.data(), nullptr, nullptr, 0));
    const ExecStatusType status = pq.PQresultStatus(r.get());
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    QSqlError failure;
    if (!ok)
        failure = ErrorOf(conn, r.get());
    Result end(pq.PQexec(conn, "ROLLBACK"));
    if (!ok)
        return fail(failure);
    if (pq.PQresultStatus(end.get()) != PGRES_COMMAND_OK)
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
            row << (pq.PQgetisnull(r.get(), i, c) ? QVariant(TypeOf(type))
                                               : ValueOf(type, pq.PQgetvalue(r.get(), i, c), pq.PQgetlength(r.get(), i, c)));
        }
        rows.push_back(std::move(row));
    }
    const int affected = QByteArray(pq.PQcmdTuples(r.get())).toInt();
    return std::make_unique<QSqlQuery>(new RowsResult(db.driver(), text, record, std::move(rows), affected));
}

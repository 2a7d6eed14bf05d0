// TRivuvezDB::RunLastAndCommit: a transaction's last statement and its commit.
//
// On the server the statement and COMMIT go out together through libpq's
// pipeline on the Qt driver's own connection: the rows the statement changes
// (a product's stock, which every till pressing that product updates) stay
// locked while the server runs the statement and commits, not for the time
// its answer takes to reach this workstation and the commit to come back.
// Under load that trip is where a waiting till loses its time: the holder of
// the row waits for a processor before it can send its commit.
#include "core/sql/LazyLibraries.h"
#include "core/sql/SqlDialect.h"
#include "core/sql/TRivuvezDB.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

struct ResultFree {
    void operator()(PGresult *r) const { pqlib::Get().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

PGconn *PgConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const char *type = handle.isValid() ? handle.typeName() : "";
    return qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0 ? *static_cast<PGconn *const *>(handle.data())
                                                                          : nullptr;
}

// "?" place holders outside quoted text become $1, $2, ...
QString Numbered(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    int n = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

// The values as the server's text input; false for a kind this path does not
// send (the caller takes the ordinary way then).
bool AsText(const QVariantList &binds, std::vector<QByteArray> *texts, std::vector<bool> *nulls)
{
    for (const QVariant &v : binds) {
        nulls->push_back(v.isNull());
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            texts->push_back(QByteArray::number(v.toDouble(), 'g', 17));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            texts->push_back(QByteArray::number(v.toLongLong()));
            break;
        case QMetaType::QString:
            if (v.toString().contains(QChar(0)))
                return false;
            texts->push_back(v.toString().toUtf8());
            break;
        default:
            if (!v.isNull())
                return false;
            texts->push_back(QByteArray());
        }
    }
    return true;
}

// A returned value as the Qt driver would give it: numbers as numbers.
QVariant ValueOf(const pqlib::Api &pq, const PGresult *r, int field)
{
    if (pq.PQgetisnull(r, 0, field))
        return QVariant();
    const char *text = pq.PQgetvalue(r, 0, field);
    switch (pq.PQftype(r, field)) {
    case 20:    // int8
    case 21:    // int2
    case 23:    // int4
        return QVariant(QByteArray(text).toLongLong());
    case 700:   // float4
    case 701:   // float8
    case 1700:  // numeric
        return QVariant(QByteArray(text).toDouble());
    default:
        return QVariant(QString::fromUtf8(text));
    }
}

QSqlError ErrorOf(PGconn *conn, const PGresult *r)
{
    const pqlib::Api &pq = pqlib::Get();
    const QString text = QString::fromUtf8(r ? pq.PQresultErrorMessage(r) : pq.PQerrorMessage(conn)).trimmed();
    const char *state = r ? pq.PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QString(), text, QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

// Rows of an earlier read not fetched are dropped first, as the Qt driver
// itself drops them before it sends its next statement (the commit).
bool EnterPipeline(const pqlib::Api &pq, PGconn *conn)
{
    if (pq.PQenterPipelineMode(conn))
        return true;
    while (Result r{pq.PQgetResult(conn)}) {
    }
    return pq.PQenterPipelineMode(conn) == 1;
}

struct Exchange {
    bool sent = false, statementDone = false, committed = false;
    QSqlError failed;
};

// Sends the statement, COMMIT and the sync in one go and reads their
// answers; the pipeline is left again.
Exchange SendWithCommit(const pqlib::Api &pq, PGconn *conn, const QByteArray &text,
                        const std::vector<QByteArray> &texts, const std::vector<bool> &nulls, QVariantList *row)
{
    std::vector<const char *> values;
    for (size_t i = 0; i < texts.size(); ++i)
        values.push_back(nulls[i] ? nullptr : texts[i].constData());
    Exchange x;
    x.sent = pq.PQsendQueryParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                  nullptr, 0) == 1 &&
             pq.PQsendQueryParams(conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
             pq.PQpipelineSync(conn) == 1;
    // Each query's results end with a null; the sync's own result closes the pipeline.
    bool taken = false;
    for (int query = 0; x.sent && query < 2; ++query) {
        while (Result r{pq.PQgetResult(conn)}) {
            const ExecStatusType s = pq.PQresultStatus(r.get());
            // Rows may come one by one (single-row mode, which the Qt driver
            // set for its last read, can stay on the connection).
            const bool ok = s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK || s == PGRES_SINGLE_TUPLE;
            if (ok && query == 1) {
                x.committed = true;
            } else if (ok) {
                x.statementDone = s != PGRES_SINGLE_TUPLE || x.statementDone;
                const bool first = row && !taken && pq.PQntuples(r.get()) > 0;
                for (int i = 0; first && i < pq.PQnfields(r.get()); ++i)
                    row->append(ValueOf(pq, r.get(), i));
                taken = taken || first;
            } else if (s != PGRES_PIPELINE_ABORTED && !x.failed.isValid()) {
                x.failed = ErrorOf(conn, r.get());
            }
        }
    }
    while (Result r{pq.PQgetResult(conn)})
        if (pq.PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)
            break;
    pq.PQexitPipelineMode(conn);
    return x;
}

}  // namespace

bool TRivuvezDB::RunLastAndCommit(const QString &statement, const QVariantList &binds, QVariantList *row,
                                  QString *error)
{
    QSqlDatabase db = m_transDepth == 1 && !m_lost && IsServer() ? Database(error) : QSqlDatabase();
    PGconn *conn = db.isOpen() ? PgConnection(db) : nullptr;
    std::vector<QByteArray> texts;
    std::vector<bool> nulls;
    const pqlib::Api *pq = conn ? pqlib::Load() : nullptr;
    // The ordinary way: the file engine, a save point, a value this path
    // does not send.
    if (!pq || !AsText(binds, &texts, &nulls) || !EnterPipeline(*pq, conn)) {
        CachedQuery q = RunCached(statement, error, binds);
        if (!q)
            return false;
        if (row && q->next())
            for (int i = 0; i < q->record().count(); ++i)
                row->append(q->value(i));
        q.reset();
        return CommitTrans(error);
    }
    m_lastFailure = dberror::Error{dberror::Kind::None, QString(), QString(), statement, dberror::Intent::Current()};
    if (WillExecute)
        WillExecute(*this, statement);
    const QByteArray text = Numbered(dialect::Rewrite(statement, SqlEngine::PostgreSQL)).toUtf8();
    const Exchange x = SendWithCommit(*pq, conn, text, texts, nulls, row);
    if (x.committed) {
        m_transDepth = 0;
        return true;
    }
    const bool lost = !x.sent || pq->PQstatus(conn) != CONNECTION_OK;
    const QString msg = FailureText(x.failed.isValid() ? x.failed : ErrorOf(conn, nullptr),
                                    x.statementDone ? QStringLiteral("COMMIT") : statement, lost);
    if (error)
        *error = msg;
    if (lost) {
        MarkConnectionLost();
        m_transDepth = 0;
        m_lost = false;
    } else if (x.statementDone) {
        // The server ended the transaction with the failed commit.
        m_transDepth = 0;
        m_sessionTimeout = kUnknownTimeout;
        m_afterRollback.clear();
    }
    // Else the statement failed: the transaction stays open, aborted, for
    // its owner's rollback.
    return false;
}

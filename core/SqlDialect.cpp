#include "SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <sqlite3.h>

namespace dialect {

QString ShortDateFormat()
{
    return QStringLiteral("dd.MM.yyyy");
}

QString TimeFormat()
{
    return QStringLiteral("HH:mm:ss");
}

QString Rewrite(const QString &sql, SqlEngine engine)
{
    // Minimal form: bracketed names become quoted names. The full rewriter
    // replaces this.
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('[')) {
            const qsizetype j = sql.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) {
                out += c;
                continue;
            }
            QString name = sql.mid(i + 1, j - i - 1);
            if (engine == SqlEngine::PostgreSQL)
                name = name.toLower();
            out += QLatin1Char('"') + name + QLatin1Char('"');
            i = j;
        } else if (c == QLatin1Char('&') && engine == SqlEngine::SQLite) {
            // Access joins texts with "&"; SQLite's "&" is a bit operation.
            out += QLatin1String("||");
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// ISNULL(a) tells whether a is null (Access); ISNULL(a, b) is a, or b when a is
// null (T-SQL). NZ(a, b) is the Access form of the second.
void SqliteIsNull(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc == 1) {
        sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
        return;
    }
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void SqliteNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

QString ArgText(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// DATEVALUE('dd.mm.yyyy') in the workstation's short date format; the stored form
// is "yyyy-MM-dd".
void SqliteDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = ArgText(argv[0]).trimmed();
    QDate d = QDate::fromString(s.left(10), ShortDateFormat());
    if (!d.isValid())
        d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) {
        sqlite3_result_error(ctx, "DATEVALUE: geçersiz tarih", -1);
        return;
    }
    ResultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
}

void SqliteTimeValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = ArgText(argv[0]).trimmed();
    QTime t = QTime::fromString(s, TimeFormat());
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm"));
    if (!t.isValid()) {
        sqlite3_result_error(ctx, "TIMEVALUE: geçersiz saat", -1);
        return;
    }
    ResultText(ctx, t.toString(QStringLiteral("HH:mm:ss")));
}

sqlite3 *SqliteHandle(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

}  // namespace

bool RegisterSqliteFunctions(QSqlDatabase &db, QString *error)
{
    sqlite3 *h = SqliteHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("SQLite bağlantısına erişilemedi.");
        return false;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_function_v2(h, "ISNULL", -1, flags, nullptr, SqliteIsNull, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_create_function_v2(h, "NZ", -1, flags, nullptr, SqliteNz, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_create_function_v2(h, "DATEVALUE", 1, flags, nullptr, SqliteDateValue, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_create_function_v2(h, "TIMEVALUE", 1, flags, nullptr, SqliteTimeValue, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(h));
    return ok;
}

bool PreparePostgresConnection(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    auto run = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    };
    if (!run(QStringLiteral("SET DateStyle TO 'ISO, MDY'")))
        return false;
    // The functions are made once per database, under a lock so that several
    // workstations connecting to a new database do not race.
    static const int kVersion = 1;
    if (q.exec(QStringLiteral("SELECT zv_compat_version()")) && q.next() && q.value(0).toInt() >= kVersion)
        return true;
    const QString steps[] = {
        QStringLiteral("BEGIN"),
        QStringLiteral("SELECT pg_advisory_xact_lock(727002)"),
        QStringLiteral("CREATE OR REPLACE FUNCTION isnull(anyelement, anyelement) RETURNS anyelement "
                       "LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)'"),
        QStringLiteral("CREATE OR REPLACE FUNCTION zv_textcat(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1 || $2'"),
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname='+' AND oprleft='text'::regtype "
                       "AND oprright='text'::regtype) THEN CREATE OPERATOR + (LEFTARG=text, RIGHTARG=text, FUNCTION=zv_textcat); "
                       "END IF; END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION zv_compat_version() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT %1'")
            .arg(kVersion),
        QStringLiteral("COMMIT"),
    };
    for (const QString &s : steps) {
        if (!run(s)) {
            q.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return true;
}

QVariant ToStorage(const QVariant &value, SqlEngine engine)
{
    if (engine != SqlEngine::SQLite || value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

}  // namespace dialect

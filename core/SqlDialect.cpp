/*
 * Gives the date and time formats shown to users, turns SQL text into the text each engine runs
 * while keeping results in a per-engine cache, and converts bound values to what the engine
 * stores.
 */
#include "SqlDialect.h"

#include "SqlDialectTree.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTime>

namespace dialect {

QString ShortDateFormat()
{
    return QStringLiteral("dd.MM.yyyy");
}

QString TimeFormat()
{
    return QStringLiteral("HH:mm:ss");
}

namespace {

// Statements repeat on every touch of a data set: a rewritten text is kept.
struct RewriteCache {
    QMutex mutex;
    QHash<QString, QString> texts[2];
};

RewriteCache &Cache()
{
    static RewriteCache c;
    return c;
}

constexpr qsizetype kCacheLimit = 20000;

}  // namespace

QString Rewrite(const QString &sql, SqlEngine engine)
{
    RewriteCache &c = Cache();
    // Index 1 holds PostgreSQL texts, and index 0 holds those of every other engine.
    const int k = engine == SqlEngine::PostgreSQL ? 1 : 0;
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.texts[k].constFind(sql);
        if (it != c.texts[k].constEnd())
            return it.value();
    }
    // The rewrite runs outside the lock so lookups by other threads are not held up; two threads
    // missing on the same text both rewrite it.
    const QString out = detail::RewriteText(sql, engine);
    QMutexLocker lock(&c.mutex);
    // A hash that reaches 20000 texts is emptied whole and then refilled.
    if (c.texts[k].size() >= kCacheLimit)
        c.texts[k].clear();
    c.texts[k].insert(sql, out);
    return out;
}

QString RewriteUncached(const QString &sql, SqlEngine engine)
{
    return detail::RewriteText(sql, engine);
}

QVariant ToStorage(const QVariant &value, SqlEngine engine)
{
    if (value.isNull())
        return value;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;  // flags are SMALLINT 0/1 on both engines
    // Other types reach non-SQLite engines unchanged; SQLite gets dates and times as ISO-style
    // text.
    if (engine != SqlEngine::SQLite)
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

}  // namespace dialect

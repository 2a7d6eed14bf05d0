#include "core/sql/SqlDialect.h"

#include "core/sql/SqlDialectTree.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTime>

#include <deque>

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
// The cache is bounded by count and by the characters it holds, oldest out
// first; a text longer than kLongestCached (a literal key list, a script) is
// rewritten every time, as it hardly comes again.
struct RewriteCache {
    QMutex mutex;
    QHash<QString, QString> texts[2];
    std::deque<QString> order[2];  // insertion order, for eviction
    qsizetype chars = 0;           // keys and values of both engines
};

RewriteCache &Cache()
{
    static RewriteCache c;
    return c;
}

constexpr qsizetype kCacheCount = 4096;             // per engine
constexpr qsizetype kCacheChars = 4 * 1024 * 1024;  // both engines, keys and values
constexpr qsizetype kLongestCached = 16 * 1024;

}  // namespace

QString Rewrite(const QString &sql, SqlEngine engine)
{
    RewriteCache &c = Cache();
    const int k = engine == SqlEngine::PostgreSQL ? 1 : 0;
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.texts[k].constFind(sql);
        if (it != c.texts[k].constEnd())
            return it.value();
    }
    const QString out = detail::RewriteText(sql, engine);
    if (sql.size() > kLongestCached)
        return out;
    QMutexLocker lock(&c.mutex);
    if (c.texts[k].contains(sql))
        return out;
    const qsizetype add = sql.size() + out.size();
    while (!c.order[k].empty() && (c.texts[k].size() >= kCacheCount || c.chars + add > kCacheChars)) {
        const QString &old = c.order[k].front();
        const auto it = c.texts[k].constFind(old);
        if (it != c.texts[k].constEnd()) {
            c.chars -= old.size() + it.value().size();
            c.texts[k].erase(it);
        }
        c.order[k].pop_front();
    }
    if (c.chars + add > kCacheChars) {
        // The other engine's texts fill it: make room there as well.
        const int o = 1 - k;
        while (!c.order[o].empty() && c.chars + add > kCacheChars) {
            const QString &old = c.order[o].front();
            const auto it = c.texts[o].constFind(old);
            if (it != c.texts[o].constEnd()) {
                c.chars -= old.size() + it.value().size();
                c.texts[o].erase(it);
            }
            c.order[o].pop_front();
        }
    }
    c.texts[k].insert(sql, out);
    c.order[k].push_back(sql);
    c.chars += add;
    return out;
}

CacheStats RewriteCacheStats()
{
    RewriteCache &c = Cache();
    QMutexLocker lock(&c.mutex);
    return CacheStats{c.texts[0].size() + c.texts[1].size(), c.chars};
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

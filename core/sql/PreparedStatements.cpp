/*
 * Keeps one connection's idle prepared queries in a list ordered by last use, with a hash from
 * each key to its list position. Take() removes an entry, and CachedQuery hands the query back
 * through Give() when it is reset or destroyed. Clear() raises the generation counter, so Give()
 * drops any query that was handed out before the clear.
 */
#include "core/sql/PreparedStatements.h"

std::unique_ptr<QSqlQuery> PreparedStatements::Take(const Key &key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return nullptr;
    std::unique_ptr<QSqlQuery> q = std::move(it.value()->query);
    m_entries.erase(it.value());
    m_index.erase(it);
    return q;
}

void PreparedStatements::Give(const Key &key, std::unique_ptr<QSqlQuery> query, quint64 generation)
{
    if (!query || generation != m_generation)
        return;  // made before the cache was cleared
    auto it = m_index.find(key);
    if (it != m_index.end())
        return;  // the text has an idle query already
    query->finish();
    m_entries.push_front(Entry{key, std::move(query)});
    m_index.insert(key, m_entries.begin());
    // New entries go to the front, so trimming pops the least recently used entry from the back;
    // with kCapacity 256, a 257th entry evicts one.
    while (int(m_entries.size()) > kCapacity) {
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

void PreparedStatements::Clear()
{
    m_index.clear();
    m_entries.clear();
    ++m_generation;
}

CachedQuery::CachedQuery(std::unique_ptr<QSqlQuery> query, const PreparedStatements::Key &key,
                         std::weak_ptr<PreparedStatements> home, quint64 generation)
    : m_query(std::move(query)), m_key(key), m_home(std::move(home)), m_generation(generation)
{
}

CachedQuery &CachedQuery::operator=(CachedQuery &&other) noexcept
{
    if (this != &other) {
        // Gives back the query this object held before it takes the other's.
        reset();
        m_query = std::move(other.m_query);
        m_key = std::move(other.m_key);
        m_home = std::move(other.m_home);
        m_generation = other.m_generation;
    }
    return *this;
}

CachedQuery::~CachedQuery()
{
    reset();
}

void CachedQuery::reset()
{
    if (!m_query)
        return;
    if (const std::shared_ptr<PreparedStatements> home = m_home.lock(); home && !m_key.isEmpty())
        home->Give(m_key, std::move(m_query), m_generation);
    m_query.reset();
}

// The prepared statements of one connection, kept for the next use.
//
// A statement text is rewritten and prepared once; later runs of the same
// text take the prepared query and only bind their values. The cache holds
// idle queries (none is handed out twice at once), at most kCapacity of them,
// the least recently used going first. Clear() forgets them all when the
// connection closes or the schema changes; a query handed out before that is
// dropped when it comes back.
//
// CachedQuery is what a caller holds while it reads a statement's rows: it
// gives the query back (finished, so the engine keeps no read open) when it is
// reset or goes out of scope.
#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <list>
#include <memory>

class PreparedStatements
{
public:
    static constexpr int kCapacity = 256;

    // A statement text with its hash, worked out once per run (the texts of
    // a data set's row are long, and a run looks its text up twice).
    struct Key {
        QString text;
        size_t hash = 0;
        static Key Of(const QString &text) { return Key{text, qHash(text)}; }
        bool isEmpty() const { return text.isEmpty(); }
        void clear() { *this = Key(); }
        friend bool operator==(const Key &a, const Key &b) { return a.hash == b.hash && a.text == b.text; }
        friend size_t qHash(const Key &k, size_t seed = 0) noexcept { return k.hash ^ seed; }
    };

    // The idle prepared query of `key`, or null.
    std::unique_ptr<QSqlQuery> Take(const Key &key);
    // Keeps a finished query for the next run of `key` (made in `generation`).
    void Give(const Key &key, std::unique_ptr<QSqlQuery> query, quint64 generation);
    void Clear();
    quint64 Generation() const { return m_generation; }
    int Count() const { return int(m_entries.size()); }

private:
    struct Entry {
        Key key;
        std::unique_ptr<QSqlQuery> query;
    };
    std::list<Entry> m_entries;  // most recently used first
    QHash<Key, std::list<Entry>::iterator> m_index;
    quint64 m_generation = 0;
};

class CachedQuery
{
public:
    CachedQuery() = default;
    CachedQuery(std::unique_ptr<QSqlQuery> query, const PreparedStatements::Key &key,
                std::weak_ptr<PreparedStatements> home, quint64 generation);
    CachedQuery(CachedQuery &&other) noexcept = default;
    CachedQuery &operator=(CachedQuery &&other) noexcept;
    CachedQuery(const CachedQuery &) = delete;
    CachedQuery &operator=(const CachedQuery &) = delete;
    ~CachedQuery();

    QSqlQuery *get() const { return m_query.get(); }
    QSqlQuery *operator->() const { return m_query.get(); }
    QSqlQuery &operator*() const { return *m_query; }
    explicit operator bool() const { return bool(m_query); }
    // Gives the query back to its connection's cache.
    void reset();

private:
    std::unique_ptr<QSqlQuery> m_query;
    PreparedStatements::Key m_key;
    std::weak_ptr<PreparedStatements> m_home;
    quint64 m_generation = 0;
};

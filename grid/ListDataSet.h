// The list data set of the generic data windows: a TDDSet that reads a long
// list a page at a time, as the user scrolls.
//
// When its SELECT is the one its properties give (no command text of its
// own), it is not DISTINCT, has no calculated fields and its table's key is
// known, an open reads only the first page; grids ask for more rows through
// the item model (canFetchMore / fetchMore) when they scroll near the end,
// and the window reads more for "last record". Pages are ordered by the
// list's order and then the table's key, so they follow one another; a row
// that comes again (after a change of this workstation moved it) is shown
// once. The list's TOP still limits the rows. Editing works as on any data
// set: the current record is one of the rows read so far.
//
// Any other statement is read whole, as TDDSet does.
#pragma once

#include "ListQuery.h"
#include "TDDSet.h"

#include <QSet>

class TListDataSet : public TDDSet
{
    Q_OBJECT
public:
    explicit TListDataSet(QObject *parent = nullptr);

    // Rows of the first page; each further read takes twice as many as the
    // one before, up to kMaxPage.
    int PageSize = 200;
    static constexpr int kMaxPage = 4096;

    // The open list reads its rows a page at a time.
    bool Paged() const { return m_paged; }
    // Every row of the list is in memory.
    bool AllFetched() const { return !m_paged || m_exhausted; }
    // Reads the rest of the list (one statement).
    void FetchAll();
    // Reads until at least `rows` rows are in memory, or the list ends.
    void FetchTo(int rows);
    // The rows of the whole list: the rows in memory and those not read yet
    // (counted once per open; this workstation's inserts and deletes since
    // are counted in).
    qint64 TotalCount();
    // The last failure of a further read (shown to the user when it happened).
    QString FetchError() const { return m_fetchError; }
    // Further reads and the count run on a connection that only reads
    // (ReadOnlyScope.h): set while the list's conditions hold SQL the user
    // typed. The window opens the list inside such a scope itself.
    bool ReadOnlyReads = false;

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

protected:
    void DoBeforeOpen() override;
    void DoBeforeDelete() override;
    void DoBeforePost() override;
    void DoAfterClose() override;

private:
    void opened();
    void rowsChanged(int first, int last);
    void fetchPage(qint64 limit);
    QString keyOf(const QVariantList &row) const;

    ListQuery m_query;
    QStringList m_keys;           // the table's key: the last words of the order
    std::vector<int> m_keyFields;
    QString m_fullText;           // the list's statement
    QString m_pageText;           // the statement of its first page
    bool m_paged = false;
    bool m_pending = false;       // an open is under way
    bool m_exhausted = true;
    bool m_fetching = false;      // a read is under way
    qint64 m_firstLimit = 0;
    qint64 m_top = -1;            // the list's TOP (-1: none)
    qint64 m_serverPos = 0;       // where the next page starts
    qint64 m_readNew = 0;         // rows read from the database and kept
    qint64 m_serverCount = -1;    // rows of the list at open (-1: not counted yet)
    qint64 m_nextPage = 0;
    QSet<QString> m_seen;         // keys of the rows in memory
    QString m_fetchError;
};

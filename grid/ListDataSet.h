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
//
// A window may name the columns it reads (ShownColumns): a paged list whose
// statement names no columns then reads only those (with the table's key and
// first column), in the table's order. Before a record is changed, inserted,
// deleted or copied the list reads every column again (Widen): the audit row,
// the copy and the checks of a change see the whole record.
#pragma once

#include "grid/ListQuery.h"
#include "core/session/TDDSet.h"

#include <QSet>

class TListDataSet : public TDDSet
{
    Q_OBJECT
public:
    explicit TListDataSet(TRivuvezDB *db, QObject *parent = nullptr);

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

    // The columns the window reads from the list (empty: every column). Taken
    // at the next open.
    QStringList ShownColumns;
    // The open list reads only some of its table's columns.
    bool Narrow() const { return m_narrow; }
    // Opens a narrow list again with every column, reading as many rows as
    // it held, at the same record; `rows` (rows of the list) are given their
    // places in the new rows (a row gone is left out). A list that is not
    // narrow stays as it is. Throws SqlError when the list cannot be read,
    // or when the current record is no longer among its rows (changed or
    // deleted by another workstation).
    void Widen(QList<int> *rows = nullptr);

    // An edit through the model of a narrow list widens it first and then
    // changes the same field of the same record.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

protected:
    void DoBeforeOpen() override;
    void DoBeforeDelete() override;
    void DoBeforeEdit() override;
    void DoBeforeInsert() override;
    void DoBeforePost() override;
    void DoAfterClose() override;

private:
    void opened();
    void rowsChanged(int first, int last);
    // True when the table still holds the record of these key values.
    bool storedRowExists(const QVariantList &keyValues) const;
    void fetchPage(qint64 limit);
    QString keyOf(const QVariantList &row) const;

    ListQuery m_query;
    ListQuery m_pageQuery;        // the columns the pages read
    QStringList m_keys;           // the table's key: the last words of the order
    std::vector<int> m_keyFields;
    QString m_fullText;           // the list's statement
    QString m_pageText;           // the statement of its first page
    bool m_paged = false;
    bool m_narrow = false;        // the pages read ShownColumns only
    bool m_wide = false;          // the list was widened: every column until it is closed
    bool m_widening = false;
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

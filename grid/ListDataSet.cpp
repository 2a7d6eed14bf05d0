/*
 * Reads a list data set a page at a time. DoBeforeOpen swaps CommandText for the first page's
 * statement when the list qualifies, and opened(), run on the model reset that ends an open,
 * restores the full text and sets the paging state from the rows read. fetchMore, FetchTo and
 * FetchAll call fetchPage, which reads from m_serverPos, skips keys already in m_seen and appends
 * the rest. The edit, insert, delete and post hooks widen a narrow list or move m_serverPos, and
 * Widen reopens with every column and finds the caller's rows again by their key text.
 */
#include "grid/ListDataSet.h"

#include "core/session/Messages.h"
#include "core/session/ReportedError.h"
#include "grid/GridLog.h"
#include "grid/ReadOnlyScope.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlError.h"

#include <QHash>
#include <QRegularExpression>
#include <optional>

namespace {

// Worked: " [dbo].[Items] " becomes "dbo.Items" once trimmed and the brackets are removed, then
// "Items".
QString TableName(QString t)
{
    t = t.trimmed();
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (t.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        t = t.mid(4);
    return t;
}

bool NamesColumn(const QString &columns, const QString &name)
{
    if (columns.trimmed() == QLatin1String("*"))
        return true;
    // The name must stand as a whole word, bracketed or not, in any letter case: "ID" matches
    // "[id], Name" but not "ItemID".
    const QRegularExpression word(QStringLiteral("(^|[^A-Za-z0-9_])\\[?") + QRegularExpression::escape(name) +
                                      QStringLiteral("\\]?($|[^A-Za-z0-9_])"),
                                  QRegularExpression::CaseInsensitiveOption);
    return word.match(columns).hasMatch();
}

}  // namespace

TListDataSet::TListDataSet(TRivuvezDB *db, QObject *parent) : TDDSet(db, parent)
{
    // A model reset ends an open, so opened() runs after the first rows are in memory, and
    // dataChanged records the keys of changed rows.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { opened(); });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &a, const QModelIndex &b) { rowsChanged(a.row(), b.row()); });
}

void TListDataSet::DoBeforeOpen()
{
    TDDSet::DoBeforeOpen();
    m_paged = false;
    m_pending = true;
    m_fetchError.clear();
    // The same list opened again.
    if (!m_pageText.isEmpty() && CommandText == m_pageText)
        CommandText = m_fullText;
    const ListQuery q = ListQuery::Of(*this);
    // Only the statement ListQuery builds from the properties is paged, and only without DISTINCT,
    // calculated fields or parameters; anything else is read whole by TDDSet.
    if (CommandText != q.Text() || eDistinct || !CalcFields.isEmpty() || !Parameters.isEmpty())
        return;
    const schema::Table *table = schema::FindTable(TableName(eTableName));
    if (!table || table->primaryKey.isEmpty())
        return;
    // Every key column must be among the named columns, because page order and keyOf rely on the
    // key values.
    for (const QString &k : table->primaryKey)
        if (!eColumns.trimmed().isEmpty() && !NamesColumn(eColumns, k))
            return;
    qint64 top = -1;
    if (!eTop.trimmed().isEmpty()) {
        bool ok = false;
        top = eTop.trimmed().toLongLong(&ok);
        // A TOP that is not a non-negative whole number leaves the list unpaged.
        if (!ok || top < 0)
            return;
    }
    m_query = q;
    m_pageQuery = q;
    m_narrow = false;
    if (!m_wide && !ShownColumns.isEmpty() && eColumns.trimmed().isEmpty()) {
        // The table's columns the window reads, in the table's order: its
        // first column (the one a selection returns) and its key always.
        QStringList columns;
        for (size_t i = 0; i < table->columns.size(); ++i) {
            const QString name = QLatin1String(table->columns[i].name);
            if (i == 0 || table->primaryKey.contains(name, Qt::CaseInsensitive) ||
                ShownColumns.contains(name, Qt::CaseInsensitive))
                columns << name;
        }
        // A column the catalogue does not know (added to this database
        // only) is read by reading every column.
        bool known = true;
        for (const QString &c : ShownColumns)
            known = known && schema::FindColumn(*table, c);
        // The list is narrowed only when every shown column is known and at least one table column
        // is left out.
        if (known && columns.size() < qsizetype(table->columns.size())) {
            m_pageQuery.columns = columns.join(QStringLiteral(", "));
            m_narrow = true;
        }
    }
    m_keys = table->primaryKey;
    m_top = top;
    m_fullText = CommandText;
    // Worked: with PageSize 200, a TOP of 50 gives a first page of 50 rows, and no TOP gives 200.
    m_firstLimit = top >= 0 ? qMin<qint64>(PageSize, top) : PageSize;
    m_pageText = m_pageQuery.PageText(0, m_firstLimit, m_keys);
    CommandText = m_pageText;
    m_paged = true;
}

void TListDataSet::opened()
{
    // Model resets with no DoBeforeOpen before them are ignored.
    if (!m_pending)
        return;
    m_pending = false;
    if (!m_paged) {
        m_narrow = false;
        return;
    }
    // CommandText goes back to the list's own statement, so a later open finds the page text gone
    // and is checked afresh.
    CommandText = m_fullText;
    if (!Active()) {
        m_paged = false;
        m_narrow = false;
        return;
    }
    m_keyFields.clear();
    for (const QString &k : m_keys)
        m_keyFields.push_back(FindField(k));
    m_serverPos = RecordCount();
    m_readNew = RecordCount();
    m_serverCount = -1;
    m_nextPage = PageSize;
    // Worked: a first limit of 200 that returns 137 rows marks the list as fully read.
    m_exhausted = RecordCount() < m_firstLimit || (m_top >= 0 && m_serverPos >= m_top);
    m_seen.clear();
    // m_seen starts with the keys of the first page, so later pages skip them.
    for (const QVariantList &row : m_rows)
        m_seen.insert(keyOf(row));
}

void TListDataSet::DoAfterClose()
{
    m_paged = false;
    m_narrow = false;
    // During Widen's own Close, m_widening keeps m_wide set, so the reopen does not narrow the
    // list again.
    if (!m_widening)
        m_wide = false;
    m_exhausted = true;
    m_seen.clear();
    TDDSet::DoAfterClose();
}

// A deleted row, or a changed one that may now sort among the rows not read
// yet, moves the rows after it up by one in the database's order: the next
// page starts one earlier, and the row read twice is shown once.
// A narrow list is widened before a delete (DataWindowCore::Delete): not here,
// where the delete has already taken its snapshot of the record to put back
// should it fail.
void TListDataSet::DoBeforeDelete()
{
    if (m_narrow)
        throw SqlError(QStringLiteral("Kayıt silinemez: liste bütün sütunlarıyla okunmadı."));
    TDDSet::DoBeforeDelete();
    // This runs after the base hook, so when that hook throws the page start is not moved.
    if (m_paged && m_serverPos > 0)
        --m_serverPos;
}

// A record is changed with every column in memory (DataWindowCore and the
// grid widen the list before this; here for any other caller).
void TListDataSet::DoBeforeEdit()
{
    // A list that may not be modified is left narrow; the base hook decides.
    if (m_narrow && (eAllowedUpdateKinds & ukModify))
        Widen();
    TDDSet::DoBeforeEdit();
}

void TListDataSet::DoBeforeInsert()
{
    if (m_narrow && (eAllowedUpdateKinds & ukInsert))
        Widen();
    TDDSet::DoBeforeInsert();
}

void TListDataSet::Widen(QList<int> *rows)
{
    if (!Active() || !m_narrow || GetState() != dsBrowse)
        return;
    const int held = RecordCount();
    // The key values of the records the caller stands on, by their key text.
    QHash<QString, QVariantList> keyValues;
    // An index outside the rows gives an empty key, which is dropped from the wanted keys below.
    // Each key's values are kept for storedRowExists.
    auto keyAt = [&](int r) {
        if (r < 0 || r >= held)
            return QString();
        const QVariantList &row = m_rows[size_t(r)];
        QVariantList values;
        for (int f : m_keyFields)
            values << row.value(f);
        const QString k = keyOf(row);
        keyValues.insert(k, values);
        return k;
    };
    const QString current = keyAt(m_cur);
    QStringList keys;
    if (rows)
        for (int r : std::as_const(*rows))
            keys << keyAt(r);
    m_wide = true;
    m_widening = true;
    QString err;
    bool opened = false;
    {
        std::optional<ReadOnlyScope> only;
        // The read-only scope lasts across both Close and Open, so the reopen runs on that
        // connection.
        if (ReadOnlyReads)
            only.emplace(Connection());
        if (only && !only->Active()) {
            err = only->Error();
            m_widening = false;
        } else {
            Close();
            m_widening = false;
            opened = Open(&err);
        }
    }
    if (!opened) {
        // After a failed reopen m_wide is cleared, so the next open may narrow the list again.
        m_wide = false;
        throw SqlError(err);
    }
    FetchTo(held);
    if (!m_fetchError.isEmpty())
        throw SqlError(m_fetchError);
    QHash<QString, int> at;
    for (int i = 0; i < RecordCount(); ++i)
        at.insert(keyOf(m_rows[size_t(i)]), i);
    // Rows another workstation added before them push the wanted records
    // past the rows held: the stored rows decide. One still there is read on
    // to; a record that is gone is not looked for.
    QStringList wanted = keys;
    if (!current.isEmpty())
        wanted << current;
    wanted.removeAll(QString());
    // Keys already found are dropped, and so are keys whose record is gone from the table, so the
    // loop does not read the whole list looking for them.
    wanted.removeIf([&](const QString &k) { return at.contains(k) || !storedRowExists(keyValues.value(k)); });
    while (!wanted.isEmpty() && canFetchMore(QModelIndex())) {
        const int from = RecordCount();
        fetchPage(m_nextPage);
        if (!m_fetchError.isEmpty())
            throw SqlError(m_fetchError);
        for (int i = from; i < RecordCount(); ++i) {
            const QString k = keyOf(m_rows[size_t(i)]);
            at.insert(k, i);
            wanted.removeAll(k);
        }
    }
    if (rows) {
        rows->clear();
        for (const QString &k : std::as_const(keys))
            if (at.contains(k))
                *rows << at.value(k);
    }
    if (current.isEmpty())
        return;
    const auto it = at.constFind(current);
    if (it == at.cend())
        throw SqlError(LostUpdateText());
    SetRecNo(*it);
}

bool TListDataSet::storedRowExists(const QVariantList &keyValues) const
{
    TRivuvezDB *db = Connection();
    if (!db || keyValues.size() != m_keys.size())
        return false;
    QStringList where;
    // Worked: keys {A, B} give "[A]=? AND [B]=?", bound to the key values in order.
    for (const QString &k : m_keys)
        where << QStringLiteral("[") + k + QStringLiteral("]=?");
    QString err;
    auto q = RunBound(*db, QStringLiteral("SELECT 1 FROM [") + TableName(eTableName) + QStringLiteral("]") +
                               QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                      keyValues, &err);
    if (!q)
        throw SqlError(err);
    return q->next();
}

bool TListDataSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Any edit other than an EditRole change to a browsing narrow list that may be modified goes
    // straight to TDDSet.
    if (!m_narrow || !index.isValid() || role != Qt::EditRole || GetState() != dsBrowse ||
        !(eAllowedUpdateKinds & ukModify) || index.column() >= FieldCount())
        return TDDSet::setData(index, value, role);
    // The field name is taken before widening, because column numbers change with the wider
    // columns; the edit then goes to that field's new column in the row found again.
    const QString field = FieldName(index.column());
    QList<int> rows{index.row()};
    // Called by Qt's view, which takes a refused edit as false and nothing
    // thrown: the row that cannot be read whole is reported here.
    try {
        Widen(&rows);
    } catch (const SqlError &e) {
        ReportUnraised(lcGrid, e);
        return false;
    }
    if (rows.isEmpty()) {
        ShowError(LostUpdateText());
        return false;
    }
    return TDDSet::setData(this->index(rows.first(), FindField(field)), value, role);
}

void TListDataSet::DoBeforePost()
{
    TDDSet::DoBeforePost();
    // Only a post that ends an edit moves the page start, as a delete does, and the start never
    // goes below 0.
    if (m_paged && GetState() == dsEdit && m_serverPos > 0)
        --m_serverPos;
}

void TListDataSet::rowsChanged(int first, int last)
{
    // Changes while editing or inserting are not recorded; only browsing rows are.
    if (!m_paged || GetState() != dsBrowse)
        return;
    for (int r = qMax(0, first); r <= last && r < int(m_rows.size()); ++r)
        m_seen.insert(keyOf(m_rows[size_t(r)]));
}

QString TListDataSet::keyOf(const QVariantList &row) const
{
    QString k;
    for (int f : m_keyFields)
        k += row.value(f).toString() + QChar(0x1f);
    return k;
}

bool TListDataSet::canFetchMore(const QModelIndex &parent) const
{
    // m_fetching refuses further reads while one is already running.
    return !parent.isValid() && Active() && m_paged && !m_exhausted && !m_fetching;
}

void TListDataSet::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    fetchPage(m_nextPage);
    // Worked: with PageSize 200, later reads take 200, 400, 800, 1600, 3200 and then 4096 rows
    // each.
    m_nextPage = qMin<qint64>(m_nextPage * 2, kMaxPage);
}

void TListDataSet::FetchAll()
{
    while (canFetchMore(QModelIndex()))
        fetchPage(-1);
}

void TListDataSet::FetchTo(int rows)
{
    while (RecordCount() < rows && canFetchMore(QModelIndex()))
        fetchPage(qMax<qint64>(m_nextPage, rows - RecordCount()));
}

void TListDataSet::fetchPage(qint64 limit)
{
    // Views ask for more rows while they take the rows of this read.
    if (m_fetching)
        return;
    m_fetching = true;
    struct Done {
        bool &flag;
        // Done clears m_fetching on every way out, including a thrown exception.
        ~Done() { flag = false; }
    } done{m_fetching};
    if (m_top >= 0) {
        const qint64 left = m_top - m_serverPos;
        // Worked: with TOP 500 and 450 rows read, at most 50 rows are asked for, and -1 also
        // becomes 50.
        limit = limit < 0 ? left : qMin(limit, left);
        if (limit <= 0) {
            m_exhausted = true;
            return;
        }
    }
    TRivuvezDB *db = Connection();
    QString err;
    // The rows are read inside the scope too.
    std::optional<ReadOnlyScope> only;
    if (ReadOnlyReads)
        only.emplace(db);
    std::unique_ptr<QSqlQuery> q;
    if (only && !only->Active())
        err = only->Error();
    else if (db)
        q = db->Run(m_pageQuery.PageText(m_serverPos, limit, m_keys), &err);
    if (!q) {
        m_exhausted = true;
        // A failed read marks the list as fully read, so no further read is tried, and keeps the
        // error for FetchTo and Widen, whose callers check it.
        m_fetchError = err;
        ShowError(err);
        return;
    }
    const int n = FieldCount();
    std::vector<QVariantList> fresh;
    qint64 read = 0;
    while (q->next()) {
        ++read;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q->value(i);
        const QString key = keyOf(row);
        // A row read again still counts in read and so in m_serverPos, because it took a place in
        // the database's order.
        if (m_seen.contains(key))
            continue;
        m_seen.insert(key);
        fresh.push_back(std::move(row));
    }
    q.reset();
    m_serverPos += read;
    // A read shorter than its limit, an unlimited read, or a reached TOP ends the list.
    if (limit < 0 || read < limit || (m_top >= 0 && m_serverPos >= m_top))
        m_exhausted = true;
    if (fresh.empty())
        return;
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at + int(fresh.size()) - 1);
    for (QVariantList &row : fresh)
        m_rows.push_back(std::move(row));
    m_readNew += qint64(fresh.size());
    if (m_cur >= 0 && m_cur < int(m_rows.size()) - 1)
        m_eof = false;
    endInsertRows();
}

qint64 TListDataSet::TotalCount()
{
    if (!Active())
        return 0;
    // An unpaged or fully read list has every row in memory.
    if (!m_paged || m_exhausted)
        return RecordCount();
    if (m_serverCount < 0) {
        TRivuvezDB *db = Connection();
        QString err;
        std::optional<ReadOnlyScope> only;
        if (ReadOnlyReads)
            only.emplace(db);
        // The count runs at most once per open and is kept in m_serverCount; when it fails,
        // nothing is kept and the count in memory is returned, so the next call tries again.
        auto q = db && (!only || only->Active()) ? db->Run(m_query.CountText(), &err) : nullptr;
        if (!q || !q->next())
            return RecordCount();
        m_serverCount = q->value(0).toLongLong();
        if (m_top >= 0)
            m_serverCount = qMin(m_serverCount, m_top);
    }
    // Worked: 1000 rows at open and 400 read, then two deletes, give 398 + 600 = 998.
    return RecordCount() + qMax<qint64>(0, m_serverCount - m_readNew);
}

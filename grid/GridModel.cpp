/*
 * Presents a TDDSet as a flat table through a chosen list of columns, and forwards the data set's
 * reset, insert, remove and change signals so attached views stay in step. rebuild maps each shown
 * column to a field index, or to its key field for lookup columns. ReloadLookups then loads each
 * lookup table into a key-to-text hash. Both run on every reset of the data set and every change
 * of columns. data, setData and flags go through these maps, editing is further limited by
 * m_editable, and FilterInfo gives gridfilter a column's field and type.
 */
#include "grid/GridModel.h"

#include "core/sql/SchemaCatalogue.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <memory>

TGridModel::TGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void TGridModel::SetDataSet(TDDSet *ds)
{
    // The switch happens inside a reset, so views never pair the old data set's rows with the new
    // columns.
    beginResetModel();
    // Connections to the previous data set are dropped so its signals no longer drive this model.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_ds = ds;
    if (ds) {
        m_links << connect(ds, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // The rebuild runs between the data set's reset signals because a requery can change its
        // fields and their indices.
        m_links << connect(ds, &QAbstractItemModel::modelReset, this, [this] {
            rebuild();
            endResetModel();
        });
        m_links << connect(ds, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           [this](const QModelIndex &, int a, int b) { beginInsertRows(QModelIndex(), a, b); });
        m_links << connect(ds, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        m_links << connect(ds, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                           [this](const QModelIndex &, int a, int b) { beginRemoveRows(QModelIndex(), a, b); });
        m_links << connect(ds, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        // A change in rows a..b refreshes every shown column of those rows, because grid column
        // numbers differ from the data set's.
        m_links << connect(ds, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
            if (!m_shown.isEmpty() && a.isValid() && b.isValid())
                Q_EMIT dataChanged(index(a.row(), 0), index(b.row(), int(m_shown.size()) - 1));
        });
    }
    rebuild();
    endResetModel();
}

// An empty list means every field of the open data set is shown instead.
void TGridModel::SetColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_declared = columns;
    rebuild();
    endResetModel();
}

void TGridModel::rebuild()
{
    m_shown.clear();
    m_fields.clear();
    m_keyFields.clear();
    if (!m_declared.isEmpty()) {
        m_shown = m_declared;
    } else if (m_ds && m_ds->Active()) {
        // Undeclared columns have an empty title, so headerData shows the field name.
        for (const QString &f : m_ds->FieldNames())
            m_shown.append(GridColumn{f, QString(), 0, QString(), std::nullopt});
    }
    // The data set learns the captions of its fields (its exports head their
    // columns with them).
    if (m_ds)
        for (const GridColumn &c : std::as_const(m_declared))
            if (!c.lookup && !c.title.trimmed().isEmpty())
                m_ds->DisplayLabels.insert(c.field.toUpper(), c.title);
    // m_fields and m_keyFields run parallel to m_shown and hold -1 while the data set is closed. A
    // lookup column has -1 in m_fields, so it is never edited through the grid.
    for (const GridColumn &c : std::as_const(m_shown)) {
        const bool open = m_ds && m_ds->Active();
        m_fields.push_back(open && !c.lookup ? m_ds->FindField(c.field) : -1);
        m_keyFields.push_back(open && c.lookup ? m_ds->FindField(c.lookup->keyFields) : -1);
    }
    ReloadLookups();
}

void TGridModel::ReloadLookups()
{
    m_lookupValues.clear();
    for (int i = 0; i < m_shown.size(); ++i) {
        const GridColumn &c = m_shown.at(i);
        // Each lookup column runs one query on the data set's connection. A closed data set or a
        // missing FSDM leaves the column with no values.
        if (!c.lookup || !m_ds || !m_ds->Active() || !FSDM)
            continue;
        TDDSet *raw = nullptr;
        const bool rows = OpenNewQuery(raw,
                                       QStringLiteral("SELECT ") + c.lookup->lookupKeyFields + QLatin1Char(',') +
                                           c.lookup->resultField + QStringLiteral(" FROM ") + c.lookup->table,
                                       m_ds->Connection());
        std::unique_ptr<TDDSet> ds(raw);
        // The hash entry exists even when the query returns no rows, so that column then shows
        // nothing.
        QHash<QString, QString> &values = m_lookupValues[i];
        if (!rows)
            continue;
        // The first column is the key and the second the shown text, both compared as text. A
        // repeated key keeps the last row's text.
        for (ds->First(); !ds->Eof(); ds->Next())
            values.insert(ds->Value(0).toString(), ds->Value(1).toString());
    }
}

int TGridModel::FieldOf(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)] : -1;
}

// A column with a field takes its name and type from the data set. Otherwise a non-lookup column
// looks up its type in the schema catalogue under the data set's table name with brackets removed;
// failing that, it keeps Text.
gridfilter::ColumnInfo TGridModel::FilterInfo(int column) const
{
    gridfilter::ColumnInfo info;
    if (column < 0 || column >= m_shown.size())
        return info;
    const GridColumn &c = m_shown.at(column);
    info.field = c.field;
    info.displayFormat = c.displayFormat;
    info.lookup = c.lookup;
    const int f = FieldOf(column);
    if (f >= 0) {
        info.field = m_ds->FieldName(f);
        info.type = m_ds->FieldType(f);
    } else if (!c.lookup && m_ds) {
        QString table = m_ds->eTableName;
        table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (const schema::Table *t = schema::FindTable(table))
            if (const schema::Column *col = schema::FindColumn(*t, c.field))
                info.type = col->type;
    }
    return info;
}

int TGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->rowCount();
}

int TGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant TGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || index.column() >= m_shown.size())
        return QVariant();
    const int col = index.column();
    const GridColumn &c = m_shown.at(col);
    if (c.lookup) {
        // A lookup column shows the text for its row's key value in the display and edit roles
        // only.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        const int key = m_keyFields[size_t(col)];
        if (key < 0)
            return QVariant();
        return m_lookupValues.value(col).value(m_ds->Value(index.row(), key).toString());
    }
    const int f = m_fields[size_t(col)];
    if (f < 0)
        return QVariant();
    // An "HH:MM" column shows hours and minutes only; a null value stays empty.
    if (role == Qt::DisplayRole && c.displayFormat.compare(QLatin1String("HH:MM"), Qt::CaseInsensitive) == 0) {
        const QVariant v = m_ds->Value(index.row(), f);
        return v.isNull() ? QVariant() : QVariant(TDDSet::ToTime(v).toString(QStringLiteral("HH:mm")));
    }
    // Int, SmallInt, Float and AutoInc fields are right-aligned; every other kind uses the view's
    // default alignment.
    if (role == Qt::TextAlignmentRole) {
        switch (m_ds->FieldType(f)) {
        case schema::ColType::Int:
        case schema::ColType::SmallInt:
        case schema::ColType::Float:
        case schema::ColType::AutoInc:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    return m_ds->data(m_ds->index(index.row(), f), role);
}

bool TGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // FieldOf returns -1 for the column of an invalid index, so the check below covers both cases.
    const int f = FieldOf(index.column());
    if (!index.isValid() || !m_ds || f < 0)
        return false;
    // A row the grid may not change is not changed through it either.
    if (role == Qt::EditRole && !(flags(index) & Qt::ItemIsEditable))
        return false;
    return m_ds->setData(m_ds->index(index.row(), f), value, role);
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Horizontal headers start sorting in ascending order.
        if (role == Qt::InitialSortOrderRole)
            return int(Qt::AscendingOrder);
        if (role != Qt::DisplayRole || section < 0 || section >= m_shown.size())
            return QVariant();
        const GridColumn &c = m_shown.at(section);
        return c.title.isEmpty() ? c.field : c.title;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

Qt::ItemFlags TGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_ds)
        return Qt::NoItemFlags;
    const int f = FieldOf(index.column());
    // A column with no field, such as a lookup column, is selectable but never editable.
    if (f < 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    Qt::ItemFlags fl = m_ds->flags(m_ds->index(index.row(), f));
    // The row being inserted is the one whose number equals RecNo while the data set is in
    // dsInsert.
    const bool newRow = m_ds->GetState() == TDDSet::dsInsert && index.row() == m_ds->RecNo();
    // None removes editing everywhere, and NewRowOnly keeps it only on the inserting row;
    // otherwise the data set's flags stand.
    if (m_editable == Editable::None || (m_editable == Editable::NewRowOnly && !newRow))
        fl &= ~Qt::ItemIsEditable;
    return fl;
}

bool TGridModel::canFetchMore(const QModelIndex &parent) const
{
    // Incremental fetching is left to the data set, whose rowsInserted signals then reach the
    // views.
    return !parent.isValid() && m_ds && m_ds->canFetchMore(QModelIndex());
}

void TGridModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_ds)
        m_ds->fetchMore(QModelIndex());
}

// The columns of a list grid over a data set.
//
// A window names the columns its grid shows (field, title, width); a column
// may show another table's value for a key of the list (a lookup column).
// Without named columns the grid shows one column per field. The model passes
// edits and the reading of further rows (TListDataSet) on to the data set.
#pragma once

#include "grid/GridFilter.h"
#include "core/session/TDDSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

struct GridColumn {
    QString field;                          // the data set's field; a lookup column's own name
    QString title;                          // empty: the field name
    int width = 0;                          // pixels; 0: as the grid likes
    QString displayFormat;                  // "HH:MM" for times of day
    std::optional<gridfilter::Lookup> lookup;
};

class TGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TGridModel(QObject *parent = nullptr);

    void SetDataSet(TDDSet *dataSet);
    TDDSet *DataSet() const { return m_ds; }
    void SetColumns(const QList<GridColumn> &columns);
    // The columns shown now.
    const QList<GridColumn> &Columns() const { return m_shown; }
    // The data set's field of a column (-1 for a lookup column or a missing field).
    int FieldOf(int column) const;
    // What the filter needs to know of a column.
    gridfilter::ColumnInfo FilterInfo(int column) const;
    // Rereads the values of the lookup columns.
    void ReloadLookups();
    // Which rows the grid may change in place: every row (the data set
    // decides), only the row being inserted (a user who may add but not
    // edit), or none.
    enum class Editable { AllRows, NewRowOnly, None };
    void SetEditable(Editable e) { m_editable = e; }
    Editable EditableRows() const { return m_editable; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void rebuild();

    QPointer<TDDSet> m_ds;
    QList<GridColumn> m_declared;
    QList<GridColumn> m_shown;
    std::vector<int> m_fields;                         // per shown column
    std::vector<int> m_keyFields;                      // per shown column (lookups)
    QHash<int, QHash<QString, QString>> m_lookupValues; // column -> key -> value
    QList<QMetaObject::Connection> m_links;
    Editable m_editable = Editable::AllRows;
};

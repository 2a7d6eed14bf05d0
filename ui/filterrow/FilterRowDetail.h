// The detail page of a filter-row window: the rows of a detail data set that
// belong to the list's current record (the detail's key equal to the list's
// master key), read again as the list moves, with their balance, and the
// page's commands on them (add, edit, delete the selected, copy, leave).
#pragma once

#include "grid/FilterRow.h"

#include <QPointer>
#include <QString>

#include <optional>

class QTableView;
class TDDSet;

class FilterRowDetail
{
public:
    explicit FilterRowDetail(filterrow::Variant kind) : m_kind(kind) {}

    void Set(TDDSet *detail, const QString &detailKey, const QString &masterKey);
    TDDSet *DataSet() const;

    // Reads the rows of the list's current record again; what fails is shown
    // (the filter-row window offers to repair the table).
    void Reopen(TDDSet *list);
    // "Bakiye" of the rows (debit less credit, or the debit's sum); none
    // without a debit column.
    std::optional<QString> BalanceText() const;

    // The page's commands; refusals are shown.
    void AddRow(QTableView &grid, TDDSet *list);
    void EditRow(QTableView &grid);
    // False when there was nothing to delete or the user said no.
    bool DeleteSelected(QTableView &grid);
    void CopyRow();
    // The grid was left with a change pending: saved when the user says so.
    void Leave();

private:
    filterrow::Variant m_kind;
    QPointer<TDDSet> m_detail;
    QString m_detailKey, m_masterKey;
};

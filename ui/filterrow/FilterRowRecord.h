// The record of a filter-row window's record page: the list's current
// record and the rows of its record-detail grid. Required fields are checked
// before a save; a save posts the record, then its rows. The rows are open
// while the record page is, and closed again when the window opened them.
// What fails is shown; where the window goes next (its pages, closing it)
// stays with the window.
#pragma once

#include "grid/FilterRow.h"

#include <QPointer>
#include <QStringList>

class TDDSet;

class FilterRowRecord
{
public:
    explicit FilterRowRecord(filterrow::Variant kind) : m_kind(kind) {}

    // The record-detail rows (none: the record page has no grid).
    void SetRows(TDDSet *rows);
    TDDSet *Rows() const;
    // The fields that must not stay empty.
    void SetRequired(const QStringList &fields) { m_required = fields; }
    QStringList Required() const { return m_required; }

    // Throws SqlError naming the first required field of the list's record
    // left empty; the filter-row window checks only while it is `shown`.
    void CheckRequired(TDDSet *list, bool shown) const;
    // Saves the record, then its rows; false when refused (shown; the record
    // stays in edit).
    bool Save(TDDSet *list, bool shown);

    // Opens the rows (what fails is said).
    void OpenRows();
    // Opens the rows; when they cannot be opened, offers to repair the table.
    void OpenRowsOrRepair();
    // The rows at the window's show, off the record page: closed unless open before.
    void KeepRowsClosed();
    // Closes the rows when the window opened them.
    void CloseRows();
    // Gives up a pending change of the rows and closes them when the window opened them.
    void CancelRows();

    // The focus went into the rows' grid: the record is saved first (the
    // filter-row window: only a new record, after its required fields).
    enum class Entry { Nothing, Saved, Refused };
    Entry EnterRows(TDDSet *list, bool shown);
    // Deletes the current row (after asking).
    void DeleteRow();

    // The list's first field of its current record (empty without one): the
    // key a chosen record hands to the window that asked for it.
    static QString KeyOf(TDDSet *list);

private:
    filterrow::Variant m_kind;
    QPointer<TDDSet> m_rows;
    bool m_rowsWereOpen = false;
    QStringList m_required;
};

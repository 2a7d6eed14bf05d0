// The editors of a filter-row window's filter row: which columns can filter
// (data and lookup columns; calculated ones cannot), and the date picker over
// the editor of the settings file's date field, which opens on today's rows
// in list mode and can be switched off with the date filter's check box.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QDateEdit;
class QObject;
class TDDSet;
class TGridModel;
class TStdGrid;

class FilterRowEditors
{
public:
    explicit FilterRowEditors(bool older) : m_older(older) {}

    // The date picker (null when the filter row has none).
    QDateEdit *DatePicker() const;

    // Enables the editors of the columns that filter, with their tool tips;
    // a date column wide enough steps by days (tag 99).
    void Enable(TStdGrid &grid, const TGridModel &columns, const TDDSet *list, const QString &dateField);
    // Makes the filter row anew: the editors enabled and, when `withPicker`,
    // the date field's editor set to today with a picker over it (shown when
    // `pickerShown`); `watcher` filters the editor's events (to keep the
    // picker over it) and `picked` runs when a date is picked.
    void SetUp(TStdGrid &grid, const TGridModel &columns, const TDDSet *list, const QString &dateField, bool withPicker,
               bool pickerShown, QObject *watcher, const std::function<void()> &picked);
    // Keeps the picker over its editor.
    void Place(const TStdGrid &grid, const QString &dateField);
    // The date filter's check box turned the picker on or off; true when the
    // list must be read again (the editor's date changed).
    bool Switch(const TStdGrid &grid, const QString &dateField, bool on);
    // The picker's date into its editor.
    void TakePickedDate(const TStdGrid &grid, const QString &dateField);

private:
    bool m_older;
    QPointer<QDateEdit> m_picker;
};

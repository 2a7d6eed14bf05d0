/*
 * Manages a grid's filter-row line editors, one per column, and an optional date picker laid over
 * the date column's editor. Enable sets each editor's enabled state, tooltip, "tag" property and
 * style from its column. SetUp deletes any earlier picker and runs Enable. For the newer variant
 * it then creates the picker over the date editor, starting on today. Place keeps the picker on
 * the editor's geometry, Switch shows or hides it, and TakePickedDate copies the picked date into
 * the editor as dd.MM.yyyy.
 */
#include "ui/filterrow/FilterRowEditors.h"

#include "core/base/Clock.h"
#include "grid/FilterRow.h"
#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowQuery.h"
#include "grid/GridModel.h"
#include "ui/forms/StdGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

QDateEdit *FilterRowEditors::DatePicker() const
{
    return m_picker;
}

void FilterRowEditors::Enable(TStdGrid &grid, const TGridModel &columns, const TDDSet *list, const QString &dateField)
{
    for (int i = 0; i < columns.columnCount(); ++i) {
        QLineEdit *e = grid.FilterEditor(i);
        if (!e)
            continue;
        // FilterRowQuery::FilterColumn decides whether column i is a data field, a lookup or
        // neither.
        const filterrow::Column c = FilterRowQuery::FilterColumn(columns, list, i);
        // Data and lookup columns filter; calculated ones cannot.
        const bool enabled = c.dataField || c.lookup;
        e->setEnabled(enabled);
        e->setToolTip(enabled ? QStringLiteral("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ") + e->objectName()
                              : QString());
        // "tag" is 99 for a date or date-time column wider than 55 pixels, and 0 otherwise.
        e->setProperty("tag", filterrow::IsDateKind(c.type) && grid.View()->columnWidth(i) > 55 ? 99 : 0);
        // The picker's enabled state follows the date column's editor, matched by object name
        // without regard to case.
        if (m_picker && e->objectName().compare(dateField, Qt::CaseInsensitive) == 0)
            m_picker->setEnabled(enabled);
        // Disabled editors take the button colour; enabled editors of the older variant get a
        // yellow style, and red while their "invalid" property is "true".
        if (!enabled)
            e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
        else if (m_older)
            e->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFBB; border: 1px solid #808080; }"
                                            "QLineEdit[invalid=\"true\"] { background: #ffd0d0; }"));
    }
}

void FilterRowEditors::SetUp(TStdGrid &grid, const TGridModel &columns, const TDDSet *list, const QString &dateField,
                             bool withPicker, bool pickerShown, QObject *watcher, const std::function<void()> &picked)
{
    // SetUp may run again, so any earlier picker is deleted before a new one can be made.
    if (m_picker) {
        delete m_picker;
        m_picker = nullptr;
    }
    Enable(grid, columns, list, dateField);
    for (int i = 0; i < columns.columnCount(); ++i) {
        QLineEdit *e = grid.FilterEditor(i);
        if (!e)
            continue;
        // The enabled state is read after Enable has set it.
        const bool enabled = e->isEnabled();
        // In list mode the date filter opens on today's rows.
        if (!m_older && withPicker && e->objectName().compare(dateField, Qt::CaseInsensitive) == 0) {
            e->setText(zclock::Today().toString(QStringLiteral("dd.MM.yyyy")));
            // The picker is a sibling of the editor under the same parent, so Place can copy the
            // editor's geometry directly.
            auto *picker = new QDateEdit(zclock::Today(), e->parentWidget());
            picker->setObjectName(QStringLiteral("dtp") + e->objectName());
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            picker->setEnabled(enabled);
            picker->setStyleSheet(QStringLiteral("QDateEdit { background: #FCFDC8; }"));
            picker->setVisible(pickerShown);
            m_picker = picker;
            // The watcher receives the editor's events, and picked runs when the picker's date
            // changes, with the watcher as context.
            e->installEventFilter(watcher);
            QObject::connect(picker, &QDateEdit::dateChanged, watcher, picked);
            Place(grid, dateField);
        }
    }
}

void FilterRowEditors::Place(const TStdGrid &grid, const QString &dateField)
{
    if (!m_picker)
        return;
    // findChild matches dateField exactly as the object name, while SetUp compares it without
    // regard to case.
    QLineEdit *e = grid.findChild<QLineEdit *>(dateField);
    if (!e)
        return;
    m_picker->setGeometry(e->geometry());
    m_picker->raise();
}

bool FilterRowEditors::Switch(const TStdGrid &grid, const QString &dateField, bool on)
{
    if (!m_picker)
        return false;
    QLineEdit *e = grid.findChild<QLineEdit *>(dateField);
    if (!e)
        return false;
    // The return value says whether the editor's text changed. Blocking the picker's signals keeps
    // these setDate calls from running picked.
    if (on) {
        m_picker->show();
        Place(grid, dateField);
        const QDateTime at = filterrow::ReadDateEntry(e->text(), zclock::Today());
        // A date the editor already holds is shown in the picker and leaves the text as it is.
        if (at.isValid()) {
            QSignalBlocker block(m_picker);
            m_picker->setDate(at.date());
            return false;
        }
        QSignalBlocker block(m_picker);
        m_picker->setDate(zclock::Today());
        e->setText(zclock::Today().toString(QStringLiteral("dd.MM.yyyy")));
        return true;
    }
    // Turning off hides the picker and clears the editor, returning true only if there was text to
    // clear.
    m_picker->hide();
    if (e->text().isEmpty())
        return false;
    e->clear();
    return true;
}

void FilterRowEditors::TakePickedDate(const TStdGrid &grid, const QString &dateField)
{
    // m_picker is used without a check, so this may only be called while a picker exists.
    if (QLineEdit *e = grid.findChild<QLineEdit *>(dateField))
        e->setText(m_picker->date().toString(QStringLiteral("dd.MM.yyyy")));
}

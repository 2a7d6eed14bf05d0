#include "ui/filterrow/FilterRowKeys.h"

#include "core/base/Clock.h"
#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowLog.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/GridCursor.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "ui/forms/RunReported.h"
#include "ui/forms/StdGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using filterrow::IsEditing;


// What the rules see of a key press, read once before the first rule.
struct FilterRowKeys::Context {
    int key = 0;                       // Enter of the keypad as Return
    QWidget *focused = nullptr;        // the control the key goes to (the window may not be the active one)
    TDDSet *ds = nullptr;              // the list
    bool editing = false;              // the list is in edit or insert
    bool older = false;                // the older ("Dao") variant
    QLineEdit *filterEdit = nullptr;   // an editor of the grid's filter row, when it has the focus
    bool inPicker = false;             // the focus is in the date picker of the filter row
    bool listActive() const { return ds && ds->Active(); }
};

// A key with exactly these modifiers (the keypad's aside), when the condition
// holds (none: always), runs the action. The first rule that takes or passes
// the key ends the search.
struct FilterRowKeys::Rule {
    int key;
    Qt::KeyboardModifiers mods;
    bool (*when)(FilterRowKeys &k, const Context &c);
    Outcome (*act)(FilterRowKeys &k, const Context &c);
};

namespace {
constexpr Qt::KeyboardModifiers NoMods = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr int ListPage = TStdDataWindow::ListPage;
constexpr int RecordPage = TStdDataWindow::RecordPage;

// The lookup box (a list of keys shown by their names) that has the focus, else null.
QComboBox *LookupBox(QWidget *focused)
{
    auto *combo = qobject_cast<QComboBox *>(focused);
    return combo && combo->property("dataKeys").toBool() ? combo : nullptr;
}
}   // namespace

std::span<const FilterRowKeys::Rule> FilterRowKeys::rules()
{
    using K = FilterRowKeys;
    using C = Context;
    // The search box, over an open list.
    static constexpr auto inSearch = [](K &k, const C &c) { return c.focused && c.focused == k.m_w.EAra && c.listActive(); };
    // The list page, the focus in no line edit, over an open list.
    static constexpr auto onListPage = [](K &k, const C &c) {
        return k.m_w.CurrentPage() == ListPage && !qobject_cast<QLineEdit *>(c.focused) && c.listActive();
    };
    // A date of the filter row.
    static constexpr auto inDateFilter = [](K &, const C &c) {
        return c.filterEdit && c.filterEdit->property("tag").toInt() == 99;
    };
    // The record page over an open list, the focus outside the search panel ("GBALt").
    static constexpr auto onRecordPage = [](K &k, const C &c) {
        const bool inSearchPanel = c.focused && c.focused->parentWidget() &&
                                   c.focused->parentWidget()->objectName() == QLatin1String("GBALt");
        return !inSearchPanel && k.m_w.CurrentPage() == RecordPage && c.listActive();
    };
    static constexpr auto olderOnRecordPage = [](K &k, const C &c) { return c.older && onRecordPage(k, c); };
    // A lookup box (a list of keys shown by their names) whose list is closed.
    static constexpr auto closedLookup = [](K &, const C &c) {
        auto *combo = LookupBox(c.focused);
        return combo && !combo->view()->isVisible();
    };
    static constexpr auto dropLookup = [](K &, const C &c) {
        LookupBox(c.focused)->showPopup();
        return Outcome::Taken;
    };
    static constexpr auto lastRecord = [](K &, const C &c) {
        if (auto *lazy = qobject_cast<TListDataSet *>(c.ds))
            lazy->FetchAll();
        c.ds->Last();
        return Outcome::Taken;
    };
    static constexpr auto firstRecord = [](K &, const C &c) {
        c.ds->First();
        return Outcome::Taken;
    };
    static constexpr auto stepDate = [](K &k, const C &c) { return k.stepFilterDate(c); };

    static const Rule rules[] = {
        // Ctrl+Del (a grid's delete of a record) is taken and does nothing.
        {Qt::Key_Delete, Ctrl, nullptr, [](K &, const C &) { return Outcome::Taken; }},
        {Qt::Key_F12, CtrlShift, nullptr,
         [](K &, const C &) {
             RunCalculator();
             return Outcome::Taken;
         }},
        {Qt::Key_F11, CtrlShift, nullptr,
         [](K &, const C &) {
             if (TStdFilterRowWindow::OpenPhoneBook)
                 TStdFilterRowWindow::OpenPhoneBook();
             else
                 ShowInfo(filterrow::NotConnected(QStringLiteral("Telefon rehberi (\"Rehber\" penceresi)")));
             return Outcome::Taken;
         }},
        // The search box: Enter searches for its text; the others move in the list.
        {Qt::Key_Return, NoMods, [](K &k, const C &c) { return inSearch(k, c) && !k.m_w.EAra->text().isEmpty(); },
         [](K &k, const C &) {
             k.m_w.Bul();
             return Outcome::Taken;
         }},
        {Qt::Key_End, NoMods, inSearch, lastRecord},
        {Qt::Key_Home, NoMods, inSearch, firstRecord},
        {Qt::Key_Up, NoMods, inSearch,
         [](K &, const C &c) {
             c.ds->Prior();
             return Outcome::Taken;
         }},
        {Qt::Key_Down, NoMods, inSearch,
         [](K &, const C &c) {
             if (auto *lazy = qobject_cast<TListDataSet *>(c.ds); lazy && c.ds->RecNo() >= c.ds->RecordCount() - 1)
                 lazy->FetchTo(c.ds->RecordCount() + 1);
             c.ds->Next();
             return Outcome::Taken;
         }},
        {Qt::Key_Escape, NoMods, nullptr, [](K &k, const C &c) { return k.escapeKey(c); }},
        {Qt::Key_End, NoMods, onListPage, lastRecord},
        {Qt::Key_Home, NoMods, onListPage, firstRecord},
        // A date of the filter row steps by a day.
        {Qt::Key_Up, NoMods, inDateFilter, stepDate},
        {Qt::Key_Down, NoMods, inDateFilter, stepDate},
        // Enter in the filter row lists again.
        {Qt::Key_Return, NoMods, [](K &, const C &c) { return c.filterEdit || c.inPicker; },
         [](K &k, const C &c) {
             if (c.inPicker)
                 k.m_w.dtpEFiltreCloseUp();
             else
                 k.m_w.btnFilitreleClick();
             return Outcome::Taken;
         }},
        // The record page: Ctrl+Ins saves and starts a new record; the older
        // variant steps through the list with PgUp and PgDn.
        {Qt::Key_Insert, Ctrl, onRecordPage,
         [](K &k, const C &c) {
             if (c.ds->GetState() == TDDSet::dsBrowse && !c.ds->IsEmpty())
                 c.ds->Edit();
             if (k.m_host.saveRecord())
                 k.m_w.NewRecClick();
             return Outcome::Taken;
         }},
        {Qt::Key_PageUp, NoMods, olderOnRecordPage, [](K &k, const C &c) { return k.stepRecord(c, false); }},
        {Qt::Key_PageDown, NoMods, olderOnRecordPage, [](K &k, const C &c) { return k.stepRecord(c, true); }},
        // A lookup box: Up or Down drops its list when it is closed; Del
        // clears the key it holds.
        {Qt::Key_Up, NoMods, closedLookup, dropLookup},
        {Qt::Key_Down, NoMods, closedLookup, dropLookup},
        {Qt::Key_Delete, NoMods, [](K &, const C &c) { return LookupBox(c.focused) != nullptr; },
         [](K &k, const C &c) { return k.clearLookupKey(c); }},
        // A key value of the grid cleared with Del.
        {Qt::Key_Delete, NoMods,
         [](K &k, const C &c) { return c.listActive() && !c.ds->IsEmpty() && c.focused == k.m_w.DBG && k.m_w.DBGGrid->Editing(); },
         [](K &k, const C &c) { return k.clearGridKey(c); }},
        {Qt::Key_Return, NoMods, nullptr, [](K &k, const C &c) { return k.enterKey(c); }},
    };
    return rules;
}

FilterRowKeys::FilterRowKeys(TStdFilterRowWindow &window, Host host) : m_w(window), m_host(std::move(host)) {}

bool FilterRowKeys::Handle(const QKeyEvent *event, QWidget *focused, QDateEdit *datePicker)
{
    Context c;
    c.key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    c.focused = focused;
    c.ds = m_w.List();
    c.editing = IsEditing(c.ds);
    c.older = m_w.Variant().kind == filterrow::Variant::Dao;
    c.filterEdit = qobject_cast<QLineEdit *>(c.focused);
    if (c.filterEdit && !m_w.DBGGrid->isAncestorOf(c.filterEdit))
        c.filterEdit = nullptr;
    c.inPicker = c.focused && datePicker && (c.focused == datePicker || datePicker->isAncestorOf(c.focused));
    for (const Rule &rule : rules()) {
        if (rule.key != c.key || rule.mods.toInt() != mods.toInt() || (rule.when && !rule.when(*this, c)))
            continue;
        const Outcome outcome = rule.act(*this, c);
        if (outcome != Outcome::NotMine)
            return outcome == Outcome::Taken;
    }
    return false;
}

// Esc: on the record page in edit it gives the change up, after asking when
// something was changed (never saved by a key); otherwise it leaves the page
// or the window. An open cell editor or the date picker takes its own Esc.
FilterRowKeys::Outcome FilterRowKeys::escapeKey(const Context &c)
{
    if (m_w.DBGGrid->EditorOpen() || c.inPicker)
        return Outcome::Passed;
    if (c.editing) {
        if (m_w.CurrentPage() == RecordPage && m_w.HasRecordPage()) {
            if (c.ds->Modified() &&
                !CurrentPrompter()->question(QStringLiteral("Kaydetmeden Çıkıyorsunuz !"),
                                             QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")))
                return Outcome::Taken;
            m_w.BtnVazgecClick();
        }
        return Outcome::Taken;
    }
    if (m_w.CurrentPage() == ListPage) {
        if (c.older)
            m_w.BtnPostClick();
        else
            m_w.done(mrCancel);
    } else if (m_w.Core().State().mode < 1) {
        m_host.showPage(ListPage);
    } else {
        m_w.done(mrCancel);
    }
    return Outcome::Taken;
}

// Up and Down in a date of the filter row: a day back or on (an empty date
// becomes today).
FilterRowKeys::Outcome FilterRowKeys::stepFilterDate(const Context &c)
{
    QLineEdit *edit = c.filterEdit;
    const QDateTime at = filterrow::ReadDateEntry(edit->text(), zclock::Today());
    QDate d = at.isValid() && !edit->text().isEmpty() ? at.date() : zclock::Today();
    if (!edit->text().isEmpty())
        d = d.addDays(c.key == Qt::Key_Up ? -1 : 1);
    edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    return Outcome::Taken;
}

// PgUp and PgDn on the record page of the older variant: the record before or after.
FilterRowKeys::Outcome FilterRowKeys::stepRecord(const Context &c, bool forward)
{
    RunReported(lcFilterRow, [&] {
        if (forward)
            c.ds->Next();
        else
            c.ds->Prior();
    });
    return Outcome::Taken;
}

// Del in a lookup box clears a key it holds (the record put into edit); a box
// bound to no field of the list just loses its choice. Nothing to clear: not
// this rule's key.
FilterRowKeys::Outcome FilterRowKeys::clearLookupKey(const Context &c)
{
    QComboBox *combo = LookupBox(c.focused);
    TDDSet *ds = c.ds;
    const QString field = combo->property("dataField").toString();
    const bool bound = !field.isEmpty() && ds && ds->Active() && ds->FindField(field) >= 0;
    if (!bound) {
        if (combo->currentIndex() < 0)
            return Outcome::NotMine;
        combo->setCurrentIndex(-1);
        return Outcome::Taken;
    }
    if (ds->IsEmpty() || ds->Value(field).toString().isEmpty())
        return Outcome::NotMine;
    RunReported(lcFilterRow, [&] {
        if (!IsEditing(ds))
            ds->Edit();
        ds->SetValue(field, QVariant());
        combo->setCurrentIndex(-1);
    });
    return Outcome::Taken;
}

// Del in a lookup column of the grid in edit clears the key it holds.
FilterRowKeys::Outcome FilterRowKeys::clearGridKey(const Context &c)
{
    TDDSet *ds = c.ds;
    const int column = m_w.DBG->currentIndex().column();
    if (column < 0 || column >= m_w.DBGColumns->columnCount() || !m_w.DBGColumns->Columns().at(column).lookup)
        return Outcome::NotMine;
    const QString keyField = m_w.DBGColumns->Columns().at(column).lookup->keyFields;
    if (ds->FindField(keyField) < 0 || ds->Value(keyField).isNull())
        return Outcome::NotMine;
    RunReported(lcFilterRow, [&] {
        if (!IsEditing(ds))
            ds->Edit();
        ds->SetValue(keyField, QVariant());
    });
    return Outcome::Taken;
}

// Enter: on the list page while choosing, the "Seç" button chooses; in the grid
// the next visible column, past the last one (in edit) a new row; in a control
// that keeps its own Enter or on a button the control takes it; elsewhere the
// focus goes to the next control.
FilterRowKeys::Outcome FilterRowKeys::enterKey(const Context &c)
{
    TDDSet *ds = c.ds;
    if (m_w.CurrentPage() == ListPage && m_w.Core().State().selecting && m_w.SelectRec && c.focused == m_w.SelectRec) {
        m_w.Core().State().selecting = false;
        m_w.done(mrOk);
        return Outcome::Taken;
    }
    if (c.focused == m_w.DBG) {
        if (m_w.DBGGrid->EditorOpen())
            return Outcome::Passed;
        const QModelIndex current = m_w.DBG->currentIndex();
        int next = current.isValid() ? current.column() + 1 : 0;
        while (next < m_w.DBGColumns->columnCount() && m_w.DBG->isColumnHidden(next))
            ++next;
        if (next < m_w.DBGColumns->columnCount() && current.isValid()) {
            m_w.DBG->setCurrentIndex(m_w.DBGColumns->index(current.row(), next));
        } else if (m_w.DBGGrid->Editing() && ds && ds->Active()) {
            RunReported(lcFilterRow, [&] {
                if (ds->Append())
                    m_w.DBGGrid->FocusRow(ds->RecNo());
            });
            GoToFirstEditableColumn(*m_w.DBG, qMax(0, ds->RecNo()));
        }
        if (m_w.CurrentPage() == ListPage)
            m_w.RecordNoShow();
        return Outcome::Taken;
    }
    if (KeepsOwnEnter(c.focused))
        return Outcome::Passed;
    if (qobject_cast<QAbstractButton *>(c.focused))
        return Outcome::Passed;   // a button takes its own Enter
    m_host.focusNext();
    return Outcome::Taken;
}

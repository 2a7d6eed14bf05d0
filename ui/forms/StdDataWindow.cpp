/*
 * A generic data window with a list page and optional record and detail pages, kept in a page
 * control whose tabs are hidden; DataWindowCore (m_core) holds the state and does add, edit, save,
 * delete and moves. BindWidgets wires in a descendant's widgets. The first real show runs
 * EnsureCreated (configuration, date range, tabs, record controls) and then FormShow (list query,
 * page, rights, language). The list's hooks and model signals feed afterScroll and one deferred
 * scheduleUpdate. The m_syncing and m_refreshing flags stop changes made by code from echoing
 * back. Closing goes through reject, done and FormClose.
 */
#include "ui/forms/StdDataWindow.h"

#include "core/base/Clock.h"
#include "ui/forms/DesignRight.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/FormsLog.h"
#include "ui/forms/GridCursor.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "grid/RecordOps.h"
#include "core/session/Rights.h"
#include "ui/forms/RunReported.h"
#include "core/session/SchemaRepair.h"
#include "core/base/ScriptHost.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

// Other parts of the program fill these in to open their windows; while one is empty, the action
// that needs it shows NotInstalled instead.
std::function<void(const QString &)> TStdDataWindow::OpenHistoryWindow;
std::function<void(const QString &, const QString &)> TStdDataWindow::OpenRightsWindow;
std::function<void(const QString &)> TStdDataWindow::OpenFormListWindow;
std::function<void(QWidget *)> TStdDataWindow::StartDesignSession;
std::function<bool(QWidget *, QWidget *)> TStdDataWindow::OpenMenuDesigner;

namespace {

// A window that another part of the program installs, missing from a
// program built without that part.
QString NotInstalled(const QString &window)
{
    return QLatin1Char('"') + window + QStringLiteral("\" penceresi bu programda kurulu değil.");
}

QString Translated(const QString &text)
{
    return CoreValues.TranslateTexts ? Translate(text) : text;
}

// The value a data-bound control shows for a field.
QString FieldText(TDDSet *ds, const QString &field)
{
    // An inactive or empty data set, or an unknown field, gives an empty string, so a control is
    // cleared rather than left with a stale value.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return QString();
    const int f = ds->FindField(field);
    return f < 0 ? QString() : ds->DisplayText(ds->RecNo(), f);
}

// Gives the focus to the first control of a panel that takes it.
void FocusFirstIn(QWidget *panel)
{
    if (!panel)
        return;
    // Walks the focus chain onward from the panel and stops at the first widget outside it or back
    // at the panel, so focus never lands outside the panel.
    for (QWidget *w = panel->nextInFocusChain(); w && w != panel && panel->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(panel) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool IsTextEditor(const QWidget *w)
{
    // In these widgets Home and End move the caret, so FormKeyDown leaves those keys to them
    // instead of jumping to the first or last record.
    return w && (w->inherits("QLineEdit") || w->inherits("QAbstractSpinBox") || w->inherits("QTextEdit") ||
                 w->inherits("QPlainTextEdit"));
}

}  // namespace

TStdDataWindow::TStdDataWindow(QWidget *parent) : QDialog(parent)
{
    // A top-level window with min, max and close buttons. Its title starts as FStdDev, which
    // FormCreate treats as the mark of a window built only from a configuration row.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("FStdDev"));
    // tDBG is the default list and TDBD the detail set, both on the session connection; DBGColumns
    // models the list grid and DBDColumns the detail grid.
    tDBG = new TListDataSet(FSDM->DB, this);
    tDBG->setObjectName(QStringLiteral("tDBG"));
    DBGColumns = new TGridModel(this);
    TDBD = new TDDSet(FSDM->DB, this);
    TDBD->setObjectName(QStringLiteral("TDBD"));
    DBDColumns = new TGridModel(this);
    DBDColumns->SetDataSet(TDBD);
    // Installs the hooks and links for the default list; a descendant that hands over its own list
    // gets these detached first.
    SetListDataSet(tDBG);
}

TStdDataWindow::~TStdDataWindow()
{
    // The grid outlives this part of the window (children go with QWidget's
    // destructor) and may still signal, e.g. a filter editor losing focus.
    if (m_w.grid)
        disconnect(m_w.grid, nullptr, this, nullptr);
    // Must run while m_list still points at the data set whose hooks capture this window.
    detachList();
    // Lets the script host drop whatever it keeps for this window.
    CurrentScriptHost()->ReleaseForm(this);
}

void TStdDataWindow::SetListDataSet(TDDSet *list)
{
    // Handing over the same list again leaves its hooks and links as they are.
    if (list == m_list)
        return;
    // The previous list's hooks and connections go first, so only one data set drives the window.
    detachList();
    m_list = list;
    m_core.SetList(list);
    DBGColumns->SetDataSet(list);
    // A null list leaves the core and the grid model with no data set, and nothing is hooked.
    if (!list)
        return;
    // The data set calls these hooks directly; the four record hooks do nothing unless the form
    // was prepared for scripts (RunScriptEvent checks m_scripted).
    list->AfterScroll = [this](TDDSet &) { afterScroll(); };
    // Each routine name is a string literal, so the captured pointer stays valid for as long as
    // the hook exists.
    auto script = [this](const char *routine) {
        return [this, routine](TDDSet &) { RunScriptEvent(QLatin1String(routine), false); };
    };
    list->BeforePost = script("onRecordBeforePost");
    list->AfterPost = script("onRecordAfterPost");
    list->BeforeDelete = script("onRecordBeforeDelete");
    list->AfterDelete = script("onRecordAfterDelete");
    // Each connection is kept in m_listLinks so detachList can break it when the list changes, not
    // only when the window dies.
    m_listLinks << connect(list, &TDDSet::stateChanged, this, [this] {
        if (m_w.statusText)
            m_w.statusText->setText(StatusText());
        RefreshRecordPage();
        scheduleUpdate();
    });
    m_listLinks << connect(list, &QAbstractItemModel::modelReset, this, [this] {
        RefreshRecordPage();
        scheduleUpdate();
    });
    m_listLinks << connect(list, &QAbstractItemModel::rowsInserted, this, [this] { scheduleUpdate(); });
    m_listLinks << connect(list, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleUpdate(); });
    // A changed value refreshes only the record page's controls; the row count is unaffected, so
    // no counter update is scheduled.
    m_listLinks << connect(list, &QAbstractItemModel::dataChanged, this, [this] { RefreshRecordPage(); });
}

void TStdDataWindow::detachList()
{
    for (const auto &c : std::as_const(m_listLinks))
        disconnect(c);
    m_listLinks.clear();
    if (!m_list)
        return;
    // Hooks of a data set that outlives the window (a descendant's own) must
    // not call into it.
    m_list->AfterScroll = nullptr;
    m_list->BeforePost = m_list->AfterPost = m_list->BeforeDelete = m_list->AfterDelete = nullptr;
}

void TStdDataWindow::BindWidgets(const Widgets &w)
{
    // A null member means the descendant lacks that widget; every use below and elsewhere checks
    // for it.
    m_w = w;
    if (m_w.grid) {
        m_w.grid->SetModel(DBGColumns);
        m_w.grid->SetEmptyText(QStringLiteral("<Listelenecek Kayıt Yok>"));
        connect(m_w.grid, &TStdGrid::filterCommitted, this, [this] { FilterStripChanged(); });
        connect(m_w.grid, &TStdGrid::sortRequested, this, [this](int c, Qt::SortOrder o) { SortChanged(c, o); });
        connect(m_w.grid, &TStdGrid::rowActivated, this, [this] { AYenileExecute(); });
        connect(m_w.grid, &TStdGrid::enterOnLastColumn, this, [this] { AEkleExecute(); });
        // The list follows the user's row, except when the change came from the window itself
        // (m_syncing), the list is closed, or the row is already current.
        connect(m_w.grid, &TStdGrid::currentRowChanged, this, [this](int row) {
            if (m_syncing || row < 0 || !List()->Active() || row == List()->RecNo())
                return;
            RunReported(lcForms, [&] { List()->SetRecNo(row); });
            if (List()->RecNo() != row) {
                // The record could not be left (its change was refused).
                const bool was = m_syncing;
                m_syncing = true;
                // Moving the grid back is done under m_syncing so this handler does not react to
                // it; the earlier flag value is restored for nested calls.
                m_w.grid->FocusRow(List()->RecNo());
                m_syncing = was;
            }
            // Runs even after a refused move, so the pages and counters match the record the list
            // actually sits on.
            afterScroll();
        });
    }
    if (m_w.TabG) {
        // The tab strip stays hidden until BuildTabs has tabs to show.
        m_w.TabG->hide();
        // A tab chosen by the user sets the core's tab filter and reruns the query; m_syncing
        // keeps BuildTabs' own rebuilds from running queries.
        connect(m_w.TabG, &QTabBar::currentChanged, this, [this](int i) {
            if (i < 0 || m_syncing)
                return;
            m_core.ChooseTab(m_w.TabG->tabText(i));
            RunListQuery();
        });
    }
    if (m_w.SDTP1 && m_w.SDTP2) {
        // Keeps the range ordered. For example, moving the start to the 12th while the end is the
        // 5th moves the end to the 12th as well.
        connect(m_w.SDTP1, &QDateEdit::dateChanged, this, [this](const QDate &d) {
            if (d > m_w.SDTP2->date())
                m_w.SDTP2->setDate(d);
        });
    }
    if (m_w.PC) {
        // Pages are switched only by code through ShowPage; PCChange runs here just for changes
        // not made under m_syncing.
        m_w.PC->tabBar()->hide();
        connect(m_w.PC, &QTabWidget::currentChanged, this, [this] {
            if (!m_syncing)
                PCChange();
        });
    }
    // The date bar shows only once the settings name a date field (FormCreate, PCChange).
    if (m_w.dateBar)
        m_w.dateBar->hide();
    if (m_w.DBD)
        m_w.DBD->setModel(DBDColumns);
}

void TStdDataWindow::SetColumns(const QList<GridColumn> &columns)
{
    DBGColumns->SetColumns(columns);
}

// ---- Launchers ----------------------------------------------------------------------------

void TStdDataWindow::SetOpenMode(int mode)
{
    // A new record arrives as the record page with the record inserted.
    m_core.State().mode = std::abs(mode) > 2 ? 0 : std::abs(mode);
}

bool TStdDataWindow::ReopenList()
{
    // The window's configuration must be read before its list is queried.
    EnsureCreated();
    List()->Close();
    // eNotClrCT keeps a command text set from outside; otherwise the old text is cleared before
    // Open.
    if (!List()->eNotClrCT)
        List()->CommandText.clear();
    QString err;
    if (List()->Open(&err))
        return true;
    // On failure the error is shown and the table structure is checked; the result is whether the
    // list is open after that check.
    ShowError(err);
    RunReported(lcForms, [&] { CheckTableStructure(List()); });
    return List()->Active();
}

void TStdDataWindow::InsertRecord()
{
    EnsureCreated();
    // The false is the same flag AEkleExecute passes when the record page is current.
    RunReported(lcForms, [&] { m_core.Add(false); });
}

void TStdDataWindow::EditRecord()
{
    EnsureCreated();
    // Only an open list with records has one to edit.
    if (List()->Active() && !List()->IsEmpty())
        List()->Edit();
}

// ---- Pages and texts ---------------------------------------------------------------------------

int TStdDataWindow::CurrentPage() const
{
    // Without a page control every view is the list page; any page other than TSR or TSD, such as
    // TSG, counts as the list.
    if (!m_w.PC)
        return ListPage;
    QWidget *page = m_w.PC->currentWidget();
    if (page && page == m_w.TSR)
        return RecordPage;
    if (page && page == m_w.TSD)
        return DetailPage;
    return ListPage;
}

bool TStdDataWindow::HasRecordPage() const
{
    // A page that hideUnusedPages removed no longer counts, although the TSR pointer stays set.
    return m_w.PC && m_w.TSR && m_w.PC->indexOf(m_w.TSR) >= 0;
}

bool TStdDataWindow::HasDetailPage() const
{
    return m_w.PC && m_w.TSD && m_w.PC->indexOf(m_w.TSD) >= 0;
}

QString TStdDataWindow::TitleLine() const
{
    return m_w.caption ? m_w.caption->text() : QString();
}

QString TStdDataWindow::RecordCounter() const
{
    TDDSet *list = List();
    // A closed list, or none, reads "0 / 0".
    if (!list || !list->Active())
        return QStringLiteral("0 / 0");
    auto *lazy = qobject_cast<TListDataSet *>(list);
    // A lazily fetched list gives its total count rather than the rows loaded so far; the last
    // argument says whether a new row is being inserted.
    return recordops::RecordCounterText(list->RecNo(), lazy ? lazy->TotalCount() : list->RecordCount(),
                                        list->GetState() == TDDSet::dsInsert);
}

QString TStdDataWindow::StatusText() const
{
    return recordops::StateText(*List());
}

void TStdDataWindow::UpdateTitle(const QString &title)
{
    if (m_w.caption)
        m_w.caption->setText(title);
}

void TStdDataWindow::ShowPage(int page)
{
    // Any page number other than RecordPage or DetailPage selects the list page; a page missing
    // from the control is ignored.
    QWidget *w = page == RecordPage ? m_w.TSR : page == DetailPage ? m_w.TSD : m_w.TSG;
    if (!m_w.PC || !w || m_w.PC->indexOf(w) < 0)
        return;
    if (m_w.PC->currentWidget() != w) {
        // The switch is made under m_syncing so the currentChanged handler skips PCChange, which
        // then runs once below even if the page was already current.
        m_syncing = true;
        m_w.PC->setCurrentWidget(w);
        m_syncing = false;
    }
    PCChange();
}

void TStdDataWindow::PCChange()
{
    const int page = CurrentPage();
    // The date bar shows only when a date field is configured and the record page is not current.
    if (m_w.dateBar)
        m_w.dateBar->setVisible(!m_core.State().settings.dateField.isEmpty() && page != RecordPage);
    UpdateTitle(m_core.PageTitle(page));
    if (page == RecordPage)
        RefreshRecordPage();
    // The detail set is open only while its page shows; any other page closes TDBD, so scrolling
    // there queries no details.
    if (page == DetailPage)
        reopenDetail();
    else
        TDBD->Close();
    scheduleUpdate();
}

// The detail rows of the list's current record: the configured detail table
// where its key column holds the master column's value.
void TStdDataWindow::reopenDetail()
{
    const FormSettings &s = m_core.State().settings;
    // If any of the three settings is missing, the detail set is left as it is.
    if (s.detailTable.isEmpty() || s.detailKey.isEmpty() || s.masterKey.isEmpty())
        return;
    TDBD->Close();
    TDBD->eTableName = s.detailTable;
    // A closed or empty list gives a null master value. That becomes "key=NULL", which in SQL
    // matches no row.
    const QVariant master = List()->Active() && !List()->IsEmpty() ? List()->Value(s.masterKey) : QVariant();
    // The master value is passed as text through SQLQuote before it goes into the filter.
    TDBD->eFilter = s.detailKey + QLatin1Char('=') + (master.isNull() ? QStringLiteral("NULL") : SQLQuote(master.toString()));
    QString err;
    if (!TDBD->Open(&err)) {
        ShowError(err);
        RunReported(lcForms, [&] { CheckTableStructure(TDBD); });
    }
}

void TStdDataWindow::RecordShow()
{
    // With a record page the record is shown there and its first control takes focus; otherwise
    // the record is edited in the grid, so its row gets the focus.
    if (HasRecordPage()) {
        ShowPage(RecordPage);
        FocusFirstIn(m_w.Panel3);
        return;
    }
    if (m_w.grid) {
        m_w.grid->FocusRow(List()->RecNo());
        // A new row in the grid starts in its first column that takes a value.
        if (List()->GetState() == TDDSet::dsInsert)
            GoToFirstEditableColumn(*m_w.grid->View(), List()->RecNo());
        m_w.grid->View()->setFocus();
    }
}

void TStdDataWindow::RecordNoShow()
{
    if (m_w.recInfo)
        m_w.recInfo->setText(RecordCounter());
}

void TStdDataWindow::afterScroll()
{
    // The grid moves to the list's record under m_syncing, so its currentRowChanged handler does
    // not set the record back.
    if (m_w.grid && List()->Active() && !m_syncing) {
        m_syncing = true;
        m_w.grid->FocusRow(List()->RecNo());
        m_syncing = false;
    }
    // On the detail page the title is expanded again for the new master record, and its detail
    // rows are queried again.
    if (CurrentPage() == DetailPage) {
        UpdateTitle(m_core.ExpandedDetailTitle());
        reopenDetail();
    }
    RefreshRecordPage();
    // AfterScroll runs after the window's own refresh, so it sees the pages already updated.
    AfterScroll();
    scheduleUpdate();
}

void TStdDataWindow::scheduleUpdate()
{
    // Any number of calls before the event loop runs give one refresh of the counter, status and
    // actions; the flag is reset inside the deferred call.
    if (m_updatePending)
        return;
    m_updatePending = true;
    // A zero-delay single shot with this window as context runs after the current event, and is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_updatePending = false;
        RecordNoShow();
        if (m_w.statusText)
            m_w.statusText->setText(StatusText());
        Q_EMIT actionsChanged();
    });
}

// ---- The record page's controls ------------------------------------------------------------------

void TStdDataWindow::RebindRecordControls()
{
    bindRecordControls();
    RefreshRecordPage();
}

void TStdDataWindow::bindRecordControls()
{
    // The list is rebuilt from Panel3's current children, so controls added by the designer or a
    // script are picked up.
    m_recordControls.clear();
    if (!m_w.Panel3)
        return;
    for (QWidget *w : m_w.Panel3->findChildren<QWidget *>()) {
        // Only widgets with a non-empty dataField property are bound; the property names the list
        // field they show.
        if (w->property("dataField").toString().isEmpty())
            continue;
        m_recordControls << w;
        // Line edits write on textEdited and check boxes on clicked, which only the user fires.
        // The plain-text and combo signals also fire on setText-style changes, which
        // writeRecordControl filters out with m_refreshing.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            connect(e, &QLineEdit::textEdited, this, [this, e] { writeRecordControl(e); });
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            connect(c, &QCheckBox::clicked, this, [this, c] { writeRecordControl(c); });
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            connect(p, &QPlainTextEdit::textChanged, this, [this, p] { writeRecordControl(p); });
        else if (auto *b = qobject_cast<QComboBox *>(w))
            connect(b, &QComboBox::currentTextChanged, this, [this, b] { writeRecordControl(b); });
    }
}

void TStdDataWindow::RefreshRecordPage()
{
    // m_refreshing guards against re-entry and tells writeRecordControl that a control change came
    // from here and must not be written.
    if (m_refreshing || m_recordControls.isEmpty())
        return;
    m_refreshing = true;
    for (QWidget *w : std::as_const(m_recordControls)) {
        const QString field = w->property("dataField").toString();
        // A focused control on a record in edit or insert keeps what the user is typing instead of
        // being overwritten.
        if (w->hasFocus() && (List()->GetState() == TDDSet::dsEdit || List()->GetState() == TDDSet::dsInsert))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(FieldText(List(), field));
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(List()->Active() && !List()->IsEmpty() && List()->AsBoolean(field));
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(FieldText(List(), field));
        else if (auto *b = qobject_cast<QComboBox *>(w)) {
            // A list of keys shown by their names (property "dataKeys").
            if (b->property("dataKeys").toBool()) {
                // For a key combo, the current item is the one whose data equals the field's value
                // as text; a null or unknown key gives index -1, so nothing is selected.
                const QVariant key = List()->Active() && !List()->IsEmpty() ? List()->Value(field) : QVariant();
                b->setCurrentIndex(key.isNull() ? -1 : b->findData(key.toString()));
            } else {
                b->setCurrentText(FieldText(List(), field));
            }
        }
    }
    m_refreshing = false;
}

void TStdDataWindow::writeRecordControl(QWidget *control)
{
    // Changes made by RefreshRecordPage itself, or made while the list is closed, are not written.
    if (m_refreshing || !List()->Active())
        return;
    const QString field = control->property("dataField").toString();
    QVariant value;
    if (auto *e = qobject_cast<QLineEdit *>(control))
        value = e->text();
    else if (auto *c = qobject_cast<QCheckBox *>(control))
        value = c->isChecked() ? 1 : 0;
    else if (auto *p = qobject_cast<QPlainTextEdit *>(control))
        value = p->toPlainText();
    else if (auto *b = qobject_cast<QComboBox *>(control))
        value = b->property("dataKeys").toBool() ? b->currentData() : QVariant(b->currentText());
    // Handing over a value that did not change changes nothing.
    const bool keys = control->property("dataKeys").toBool();
    // Key combos compare with the raw field value, other controls with the display text, matching
    // what RefreshRecordPage put into them.
    const QString shown = keys ? (List()->IsEmpty() ? QString() : List()->AsString(field)) : FieldText(List(), field);
    // Check boxes skip this comparison, since their 1 or 0 is not the field's display text.
    if (!qobject_cast<QCheckBox *>(control) && value.toString() == shown)
        return;
    try {
        // A browsing record is put into edit first; an empty list, a read-only window or a refused
        // Edit leaves the value unwritten.
        if (List()->GetState() == TDDSet::dsBrowse) {
            if (List()->IsEmpty() || m_core.State().readOnly || !List()->Edit())
                return;
        }
        // SetValue can emit dataChanged; with m_refreshing set, RefreshRecordPage returns at once
        // instead of rewriting the controls mid-edit.
        m_refreshing = true;
        List()->SetValue(field, value);
        m_refreshing = false;
    } catch (const SqlError &e) {
        // A refused value is shown, and the controls are reloaded from the record so they show
        // what it really holds.
        m_refreshing = false;
        ShowRefusal(e.message());
        RefreshRecordPage();
    }
}

// ---- Creation ---------------------------------------------------------------------------------------

void TStdDataWindow::EnsureCreated()
{
    // m_created is set before FormCreate runs, so a call made during creation does not start it
    // again.
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

void TStdDataWindow::ReadConfiguration()
{
    // A SqlError while reading is reported, and the window goes on with the settings the core
    // holds.
    RunReported(lcForms, [this] { m_core.ReadConfiguration(Defaults()); });
}

FormDefaults TStdDataWindow::Defaults() const
{
    // Passed to the core's ReadConfiguration: the window's name, caption, state and size, plus the
    // list's table, filter, columns and order as built.
    FormDefaults d;
    d.name = objectName();
    d.caption = windowTitle();
    d.maximised = windowState() & Qt::WindowMaximized;
    d.listEditing = m_w.grid && m_w.grid->Editing();
    d.tableName = List()->eTableName;
    d.filter = List()->eFilter;
    d.columns = List()->eColumns;
    d.order = List()->eOrder;
    d.width = width();
    d.height = height();
    d.dateBarCaption = m_w.dateBar ? m_w.dateBar->windowTitle() : QString();
    return d;
}

void TStdDataWindow::FormCreate()
{
    // Creation starts on the list page.
    if (m_w.PC && m_w.TSG)
        m_w.PC->setCurrentWidget(m_w.TSG);
    // The generic name FStdDev is replaced by DynamicFormName when that is set, and the core takes
    // the resulting name.
    if (objectName() == QLatin1String("FStdDev") && !DynamicFormName.isEmpty())
        setObjectName(DynamicFormName);
    DataWindowState &s = m_core.State();
    s.formName = objectName();
    s.caption = windowTitle();

    // The date range the window opens with.
    if (m_w.SDTP1 && m_w.SDTP2) {
        const QDate today = zclock::Today();
        // SDTP1's tag picks the opening range; a missing tag counts as 1, today only. Tag 2 on any
        // day of a 30-day month gives the 1st to the 30th, and tag 3 gives the whole year. Any
        // other tag leaves both editors blank.
        switch (m_w.SDTP1->property("tag").isValid() ? m_w.SDTP1->property("tag").toInt() : 1) {
        case 1:
            m_w.SDTP1->setDate(today);
            m_w.SDTP2->setDate(today);
            break;
        case 2:
            m_w.SDTP1->setDate(QDate(today.year(), today.month(), 1));
            m_w.SDTP2->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
            break;
        case 3:
            m_w.SDTP1->setDate(QDate(today.year(), 1, 1));
            m_w.SDTP2->setDate(QDate(today.year(), 12, 31));
            break;
        default:
            // The blank special text shows at the minimum date, which FilterInputs reads as no
            // date limit.
            m_w.SDTP1->setSpecialValueText(QStringLiteral(" "));
            m_w.SDTP2->setSpecialValueText(QStringLiteral(" "));
            m_w.SDTP1->setDate(m_w.SDTP1->minimumDate());
            m_w.SDTP2->setDate(m_w.SDTP2->minimumDate());
        }
    }
    // Filters left from an earlier opening are cleared before the configuration is read.
    s.gridFilter.clear();
    s.dateFilter.clear();
    s.tabFilter.clear();

    // The configuration is read only when the session data module exists.
    if (FSDM)
        ReadConfiguration();
    if (s.settings.found) {
        // A window that is only a row takes its caption from the row.
        if (windowTitle() == QLatin1String("FStdDev") && !s.settings.caption.isEmpty()) {
            setWindowTitle(s.settings.caption);
            s.caption = s.settings.caption;
        }
        // The stored state, editing mode, date bar and label captions apply only when a
        // configuration row was found.
        applyWindowState();
        if (m_w.grid && s.settings.listEditing)
            m_w.grid->SetEditing(true);
        if (m_w.dateBar)
            m_w.dateBar->setVisible(!s.settings.dateField.isEmpty());
        applyLabels();
    }
    m_scripted = false;
    // Scripts run only when the form's design switch is on and the global "Form Tasarimi Aktif"
    // parameter is not 0; PrepareForm's result then sets m_scripted.
    if (FSDM && s.settings.designActive &&
        ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) !=
            QLatin1String("0"))
        m_scripted = CurrentScriptHost()->PrepareForm(this, m_w.Panel3);
    // Tabs and record controls come last, after PrepareForm may have added controls to Panel3.
    buildTabs();
    bindRecordControls();
    CaptureFormName(windowTitle());
}

void TStdDataWindow::applyWindowState()
{
    const FormSettings &s = m_core.State().settings;
    // A window state of 2 means maximised, and the stored sizes are then ignored.
    if (s.windowState == 2) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // Sizes of 100 or less count as unset and keep the built size; width and height are applied
    // separately.
    if (s.width > 100)
        resize(s.width, height());
    if (s.height > 100)
        resize(width(), s.height);
    // With this parameter set the window covers the main window's picture. It sits 45 below the
    // picture, or, when a widget named ST exists, 25 below ST and 90 taller. For example, a
    // picture 500 high under ST gives a window 590 high.
    if (FSDM && ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ana Ekranda Formlar Resim Buyuklugunde"),
                          QStringLiteral("0")) == QLatin1String("1")) {
        if (QWidget *main = MainForm()) {
            if (auto *picture = main->findChild<QWidget *>(QStringLiteral("MainImage"))) {
                QRect r(picture->mapToGlobal(QPoint(0, 0)) + QPoint(0, 45), picture->size());
                if (auto *st = main->findChild<QWidget *>(QStringLiteral("ST"))) {
                    r.moveTop(st->mapToGlobal(QPoint(0, 0)).y() + 25);
                    r.setHeight(r.height() + 90);
                }
                setGeometry(r);
            }
        }
    }
}

void TStdDataWindow::applyLabels()
{
    // Each stored name and caption pair relabels the component of that name; the window itself is
    // never relabelled this way.
    for (const auto &[name, caption] : formconfig::LabelEntries(m_core.State().settings.labels)) {
        QObject *c = FindComponent(this, name);
        if (c && c != this)
            SetComponentCaption(c, caption);
    }
}

void TStdDataWindow::buildTabs()
{
    BuildTabs(m_core.Tabs());
}

void TStdDataWindow::BuildTabs(const QStringList &tabs)
{
    if (!m_w.TabG)
        return;
    // Removing and adding tabs changes the current index; m_syncing keeps the currentChanged
    // handler from running a query for each change.
    m_syncing = true;
    while (m_w.TabG->count() > 0)
        m_w.TabG->removeTab(0);
    for (const QString &t : tabs)
        m_w.TabG->addTab(t);
    m_syncing = false;
    // A tab width of 0 or less leaves the tab style as it is.
    if (m_core.State().settings.tabWidth > 0)
        m_w.TabG->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(m_core.State().settings.tabWidth));
    m_w.TabG->setVisible(!tabs.isEmpty());
}

// ---- Show -----------------------------------------------------------------------------------------------

void TStdDataWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_preview hears of every show; the setup below runs only on the first show that is not
    // spontaneous.
    m_preview.Shown();
    // A spontaneous show, such as restoring a minimised window, does not count, so EnsureCreated
    // and FormShow run once.
    if (event->spontaneous() || m_shownOnce)
        return;
    m_shownOnce = true;
    EnsureCreated();
    FormShow();
}

void TStdDataWindow::hideEvent(QHideEvent *event)
{
    m_preview.Hidden(event->spontaneous());
    QDialog::hideEvent(event);
}

void TStdDataWindow::FormShow()
{
    // Only this script event shows its errors; the others stay silent.
    RunScriptEvent(QStringLiteral("onFormBeforeShow"), true);
    BusyCursor();
    // The local object restores the normal cursor on every way out of this function, exceptions
    // included.
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    if (m_w.BESubeler && m_w.branchBar && !m_w.branchBar->isHidden())
        m_w.BESubeler->setText(CoreValues.UserBranchCodes);
    openList();
    focusByMode();
    m_core.State().chosen = false;
    // Unused pages are removed before captionByMode picks the opening page, and before
    // applyRights, which checks HasRecordPage.
    hideUnusedPages();
    captionByMode();
    applyRights();
    applyLanguage();
    CurrentScriptHost()->BuildUserMenu(this);
    RecordNoShow();
    Q_EMIT actionsChanged();
    RunScriptEvent(QStringLiteral("onFormAfterShow"), false);
}

void TStdDataWindow::openList()
{
    // A list that is already open, or has neither a command text nor a table, is left alone.
    if (List()->Active() || (List()->CommandText.isEmpty() && List()->eTableName.isEmpty()))
        return;
    if (!List()->eNotClrCT)
        List()->CommandText.clear();
    chooseListColumns();
    FiltreUygula();
    // If the list is still closed after FiltreUygula, the user is asked whether the table's
    // structure should be checked.
    if (List()->Active())
        return;
    const QString question = QStringLiteral("Liste açılamadı ") + List()->objectName() +
                             QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?");
    if (AskYesNo(question))
        RunReported(lcForms, [&] { CheckTableStructure(List()); });
}

void TStdDataWindow::focusByMode()
{
    const int mode = m_core.State().mode;
    // Mode 0 starts on the grid's first row, in the filter row's first editor when that shows;
    // mode 1 starts in the record panel; other modes set no focus.
    if (mode == 0 && m_w.grid) {
        m_w.grid->FocusRow(0);
        if (m_w.grid->FilterRowVisible() && m_w.grid->FilterEditor(0))
            m_w.grid->FilterEditor(0)->setFocus();
        else
            m_w.grid->View()->setFocus();
    } else if (mode == 1) {
        FocusFirstIn(m_w.Panel3);
    }
}

bool TStdDataWindow::detailPageKept() const
{
    return HasDetailPage() && !m_core.State().settings.detailTable.isEmpty();
}

// A record page without controls of a descendant (or of the designer) goes.
bool TStdDataWindow::recordPageKept() const
{
    const bool ownControls =
        m_w.Panel3 && !m_w.Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
    // recordPageActive in the configuration keeps the page even when Panel3 has no direct child
    // controls.
    return HasRecordPage() && (m_core.State().settings.recordPageActive || ownControls);
}

void TStdDataWindow::hideUnusedPages()
{
    if (!m_w.PC)
        return;
    // Removing tabs can change the current page; m_syncing stops PCChange from running for it.
    m_syncing = true;
    if (HasDetailPage() && !detailPageKept())
        m_w.PC->removeTab(m_w.PC->indexOf(m_w.TSD));
    if (HasRecordPage() && !recordPageKept())
        m_w.PC->removeTab(m_w.PC->indexOf(m_w.TSR));
    if (m_w.cxStdRGrid)
        m_w.cxStdRGrid->hide();
    m_syncing = false;
}

void TStdDataWindow::captionByMode()
{
    const int mode = m_core.State().mode;
    // Mode 1 opens on the record page, 2 on the detail page, anything else on the list; a title
    // from ModeTitle replaces the page title.
    ShowPage(mode == 1 ? RecordPage : mode == 2 ? DetailPage : ListPage);
    if (const auto title = m_core.ModeTitle())
        UpdateTitle(*title);
}

void TStdDataWindow::applyRights()
{
    // Without the session data module the rights are applied for an empty subject.
    const QString subject = FSDM ? FSDM->RightsCode : QString();
    m_core.ApplyRights(subject);
    if (CoreValues.RightsActive && m_w.StdMenu) {
        const FormRights menu = ReadMenuRights(subject, windowTitle());
        const QList<QAction *> items = m_w.StdMenu->actions();
        // Menu items are enabled by their position in StdMenu, so reordering the menu changes
        // which right governs an item.
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setEnabled(gridrights::MenuItemEnabled(menu, i, CoreValues.UserLevel));
    }
    // Without a record page the list grid is where records are changed. A
    // grid that edits in place ("Listeden Giriş", or no record page) changes
    // existing rows by the edit right and takes the new row by the add right.
    const WindowRights &r = m_core.State().rights;
    // For example, add without edit gives NewRowOnly: only the new row can be edited in the grid.
    const auto editable = r.edit  ? TGridModel::Editable::AllRows
                          : r.add ? TGridModel::Editable::NewRowOnly
                                  : TGridModel::Editable::None;
    if (m_w.grid && !HasRecordPage())
        m_w.grid->SetEditing(r.edit || r.add);
    // (The filter-row windows keep their own rules for their grids.)
    if (StdKind() != Kind::Dev)
        return;
    DBGColumns->SetEditable(editable);
    // The detail grid edits only with "Detaydan Giriş" and within the rights.
    const bool detailInPlace = m_core.State().settings.detailEditing && (r.edit || r.add);
    DBDColumns->SetEditable(detailInPlace ? editable : TGridModel::Editable::None);
    // A detail grid that may not edit gets no edit triggers, so no editor opens at all.
    if (m_w.DBD)
        m_w.DBD->setEditTriggers(detailInPlace ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                     QAbstractItemView::AnyKeyPressed
                                               : QAbstractItemView::NoEditTriggers);
}

void TStdDataWindow::applyLanguage()
{
    const QString lang = CoreValues.SessionLanguage.toUpper();
    // Only these three session languages pass a caption code; any other language keeps the
    // captions as built.
    if (lang == QLatin1String("ENGLISH"))
        ApplyCaptionTranslation(this, QStringLiteral("1"));
    else if (lang == QLatin1String("GERMAN"))
        ApplyCaptionTranslation(this, QStringLiteral("2"));
    else if (lang == QLatin1String("RUSSIAN"))
        ApplyCaptionTranslation(this, QStringLiteral("3"));
}

// ---- The list query ---------------------------------------------------------------------------------------

DataWindowCore::FilterInputs TStdDataWindow::FilterInputs() const
{
    DataWindowCore::FilterInputs in;
    // The date range counts only when the bar shows and neither editor sits at its minimum date,
    // the blank value FormCreate sets.
    in.dateBarShown = m_w.dateBar && !m_w.dateBar->isHidden() && m_w.SDTP1 && m_w.SDTP2;
    if (in.dateBarShown && m_w.SDTP1->date() != m_w.SDTP1->minimumDate() &&
        m_w.SDTP2->date() != m_w.SDTP2->minimumDate()) {
        in.first = m_w.SDTP1->date();
        in.last = m_w.SDTP2->date();
    }
    // The branch codes typed in the box count only while the branch bar shows; the user's own
    // branch codes are always passed.
    in.branchBoxShown = m_w.branchBar && !m_w.branchBar->isHidden() && m_w.BESubeler;
    if (in.branchBoxShown)
        in.branchBoxCodes = m_w.BESubeler->text();
    in.userBranchCodes = CoreValues.UserBranchCodes;
    return in;
}

void TStdDataWindow::chooseListColumns()
{
    if (!tDBG)
        return;
    // When any condition below fails, ShownColumns is set to an empty list.
    QStringList columns;
    const FormSettings &s = m_core.State().settings;
    // (The list opens before the pages the window does not use are taken away.)
    if (m_shownColumnsOnly && List() == tDBG && !recordPageKept() && !detailPageKept() && !m_scripted &&
        tDBG->CalcFields.isEmpty() && DBGColumns && !DBGColumns->Columns().isEmpty()) {
        // A lookup column adds its key fields instead of its own field; the date and tab fields
        // are added because the filters use them.
        for (const GridColumn &c : DBGColumns->Columns())
            columns << (c.lookup ? c.lookup->keyFields : c.field);
        for (const QString &f : {s.dateField, s.tabField})
            if (!f.trimmed().isEmpty())
                columns << f.trimmed();
    }
    tDBG->ShownColumns = columns;
}

void TStdDataWindow::RunListQuery()
{
    chooseListColumns();
    try {
        FiltreUygula();
    } catch (const SqlError &e) {
        const QString msg = e.message();
        // A message that mentions a connection closes the session database and runs the query once
        // more; a second failure is reported by RunReported.
        if (msg.contains(QLatin1String("Bağlantı ")) || msg.contains(QLatin1String("Connection"))) {
            // A lost connection is opened again once.
            if (FSDM && FSDM->DB)
                FSDM->DB->Close();
            RunReported(lcForms, [&] { FiltreUygula(); });
            return;
        }
        // Any other SqlError is logged and shown the standard way.
        ReportError(lcForms, e);
    }
}

void TStdDataWindow::SortChanged(int column, Qt::SortOrder order)
{
    const int f = DBGColumns->FieldOf(column);
    if (f < 0)
        return;   // a lookup or calculated column keeps the order as it is
    // For example, a descending sort on field TARIH gives "TARIH DESC"; the query reruns only when
    // SetOrder returns true.
    QString text = List()->FieldName(f);
    if (order == Qt::DescendingOrder)
        text += QStringLiteral(" DESC");
    RunReported(lcForms, [&] {
        if (m_core.SetOrder(text))
            RunListQuery();
    });
}

// ---- Actions --------------------------------------------------------------------------------------------------

void TStdDataWindow::ShowRefusal(const QString &text)
{
    ShowError(text);
}

void TStdDataWindow::Follow(AfterAction after)
{
    switch (after) {
    case AfterAction::Stay:
        break;
    case AfterAction::ListPage:
        ShowPage(ListPage);
        if (m_w.grid) {
            m_w.grid->FocusRow(List()->RecNo());
            m_w.grid->View()->setFocus();
        }
        break;
    case AfterAction::RecordPage:
        RecordShow();
        break;
    case AfterAction::CloseOk:
        // Each closing case copies the core's selection key out before the dialog ends, so the
        // caller can read SelectionKey.
        SelectionKey = m_core.State().selectionKey;
        closeWindow(mrOk);
        break;
    case AfterAction::Close:
        SelectionKey = m_core.State().selectionKey;
        // A modal window closed this way counts as accepted, a non-modal one as cancelled.
        closeWindow(m_core.State().modal ? mrOk : mrCancel);
        break;
    case AfterAction::Chosen:
        SelectionKey = m_core.State().selectionKey;
        closeWindow(mrChosen);
        break;
    case AfterAction::Cancelled:
        // A cancel clears any key left over from an earlier choice.
        SelectionKey.clear();
        closeWindow(mrCancel);
        break;
    }
    scheduleUpdate();
}

void TStdDataWindow::closeWindow(int result)
{
    done(result);
}

void TStdDataWindow::AEkleExecute()
{
    // ActionStates decides whether adding is allowed now; the core starts the new record on the
    // record page when that is current.
    if (!ActionStates().add)
        return;
    RunReported(lcForms, [&] {
        if (m_core.Add(CurrentPage() == RecordPage))
            RecordShow();
    });
    scheduleUpdate();
}

void TStdDataWindow::AYenileExecute()
{
    // Also reached by activating a grid row; without the edit right that activation does nothing.
    if (!m_core.State().rights.edit)
        return;
    RunReported(lcForms, [&] {
        if (m_core.Edit())
            RecordShow();
    });
}

void TStdDataWindow::AGorExecute()
{
    RunReported(lcForms, [&] {
        if (m_core.View())
            RecordShow();
    });
}

void TStdDataWindow::ASecExecute()
{
    // Opened to choose, the window may also be left with nothing chosen.
    const bool choosing = m_core.State().selecting && m_core.State().rights.select && List()->Active();
    if (!ActionStates().select && !choosing)
        return;
    Follow(m_core.Select());
}

void TStdDataWindow::ACogaltExecute()
{
    if (!ActionStates().clone)
        return;
    RunReported(lcForms, [&] {
        if (m_core.Clone())
            RecordShow();
    });
}

void TStdDataWindow::ASilExecute()
{
    if (!ActionStates().del || CurrentPage() == DetailPage)
        return;
    RunReported(lcForms, [&] {
        // On the list page the grid's selected rows go to the core; on the record page an empty
        // list is passed.
        QList<int> rows = m_w.grid && CurrentPage() == ListPage ? m_w.grid->SelectedRows() : QList<int>{};
        m_core.Delete(rows);
    });
    RecordNoShow();
    scheduleUpdate();
}

void TStdDataWindow::AKaydetExecute()
{
    // An open editor hands its value over first.
    if (QWidget *f = focusWidget())
        if (f->inherits("QLineEdit") && m_recordControls.contains(f))
            writeRecordControl(f);
    // Save's result decides what follows, from staying put to switching page or closing.
    RunReported(lcForms, [&] { Follow(m_core.Save(isVisible())); });
}

void TStdDataWindow::BtnVazgecClick()
{
    // The focused control's value goes to the record before the core cancels, so Cancel acts on
    // the record as shown.
    if (QWidget *f = focusWidget())
        if (m_recordControls.contains(f))
            writeRecordControl(f);
    Follow(m_core.Cancel());
}

void TStdDataWindow::KapatExecute()
{
    // Close means leaving the current page: cancel on the record page, back on the detail page,
    // and closing the window only from the list.
    switch (CurrentPage()) {
    case RecordPage:
        BtnVazgecClick();
        break;
    case DetailPage:
        ADgeriExecute();
        break;
    default:
        closeWindow(mrCancel);
    }
}

void TStdDataWindow::ADetayExecute()
{
    if (HasDetailPage())
        ShowPage(DetailPage);
}

void TStdDataWindow::ADgeriExecute()
{
    // A window opened directly on the details (mode 2) closes instead of going back to a list it
    // never showed.
    if (m_core.State().mode == 2) {
        closeWindow(mrOk);
        return;
    }
    ShowPage(ListPage);
}

void TStdDataWindow::AFilitreExecute()
{
    if (CurrentPage() == ListPage)
        RunListQuery();
}

void TStdDataWindow::AOncekiExecute()
{
    RunReported(lcForms, [&] { m_core.MoveTo(DataWindowCore::Move::Prior, isVisible()); });
}

void TStdDataWindow::ASonrakiExecute()
{
    RunReported(lcForms, [&] { m_core.MoveTo(DataWindowCore::Move::Next, isVisible()); });
    UpdateTitle(CurrentPage() == ListPage ? m_core.PageTitle(ListPage)
                                          : CurrentPage() == RecordPage ? m_core.ExpandedDetailTitle()
                                                                        : m_core.ExpandedDetailTitle());
}

void TStdDataWindow::AIlkKayitExecute()
{
    RunReported(lcForms, [&] { m_core.MoveTo(DataWindowCore::Move::First, isVisible()); });
}

void TStdDataWindow::ASonKayitExecute()
{
    // A refusal is shown as a message only, without the logging RunReported would add.
    try {
        BusyCursor();
        m_core.MoveTo(DataWindowCore::Move::Last, isVisible());
        NormalCursor();
    } catch (const SqlError &e) {
        NormalCursor();
        ShowRefusal(e.message());
    }
}

void TStdDataWindow::btnKaydetYeniClick()
{
    if (CurrentPage() != RecordPage)
        return;
    AKaydetExecute();
    // A new record starts only when the save left the list browsing and the window is still
    // visible.
    if (isVisible() && List()->GetState() == TDDSet::dsBrowse)
        AEkleExecute();
}

void TStdDataWindow::btnFormKapatClick()
{
    if (CurrentPage() == ListPage)
        closeWindow(mrCancel);
}

void TStdDataWindow::ATumunuSecExecute()
{
    if (m_w.grid && CurrentPage() == ListPage)
        m_w.grid->View()->selectAll();
}

void TStdDataWindow::ATumBirakExecute()
{
    if (m_w.grid)
        m_w.grid->View()->clearSelection();
}

void TStdDataWindow::ACopyClipExecute()
{
    if (!m_w.grid)
        return;
    QStringList lines;
    const int columns = DBGColumns->columnCount();
    // Each selected row becomes one line of tab-separated cells as the grid model shows them, so
    // the text pastes into spreadsheet columns.
    for (int row : m_w.grid->SelectedRows()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << DBGColumns->index(row, c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TStdDataWindow::AOtoEditExecute()
{
    if (m_w.grid)
        m_w.grid->SetEditing(true);
}

void TStdDataWindow::AKayitGecmisiExecute()
{
    const QString filter = recordops::HistoryFilter(*List());
    if (OpenHistoryWindow)
        OpenHistoryWindow(filter);
    else
        ShowInfo(NotInstalled(QStringLiteral("Kayıt Geçmişi")));
}

void TStdDataWindow::AYetkilerExecute()
{
    if (!AskSystemPassword())
        return;
    if (OpenRightsWindow)
        OpenRightsWindow(windowTitle(), recordops::RightsFilter(windowTitle()));
    else
        ShowInfo(NotInstalled(QStringLiteral("Form Yetki Tanımları")));
}

void TStdDataWindow::AZorunluExecute()
{
    if (!List()->Active() || !PickFromCheckList) {
        if (!PickFromCheckList)
            ShowInfo(NotInstalled(QStringLiteral("Zorunlu Alanlary Seç")));
        return;
    }
    const QStringList fields = List()->FieldNames();
    // Fields already required start ticked; PickFromCheckList updates ticked and returns false
    // when cancelled, which leaves the stored fields as they are.
    QList<bool> ticked;
    for (const QString &f : fields)
        ticked << formconfig::IsRequiredField(m_core.State().settings.requiredFields, f);
    if (!PickFromCheckList(fields, ticked))
        return;
    QStringList names;
    for (int i = 0; i < fields.size(); ++i)
        if (ticked.value(i))
            names << fields.at(i);
    m_core.StoreRequiredFields(names);
}

void TStdDataWindow::AFormTasAcExecute()
{
    if (!AskSystemPassword())
        return;
    if (OpenFormListWindow)
        OpenFormListWindow(objectName());
    else
        ShowInfo(NotInstalled(QStringLiteral("Form Tasarım  Kaydını Göster")));
}

void TStdDataWindow::AFormSilExecute()
{
    if (!CheckDesignRight(QStringLiteral("Form tasarımı")))
        return;
    formconfig::ResetFormDesign(objectName(), FSDM ? FSDM->UserCode : QString());
}

void TStdDataWindow::AFormDizaynExecute()
{
    // Design needs both the global parameter and the form's own design switch.
    if (ReadParam(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) ==
        QLatin1String("0")) {
        ShowError(QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil"));
        return;
    }
    if (!m_core.State().settings.designActive) {
        ShowInfo(QStringLiteral("Bu Form İçin Tasarim Aktif Değil !"));
        return;
    }
    if (StartDesignSession)
        StartDesignSession(this);
    else
        ShowInfo(NotInstalled(QStringLiteral("Form Dizayn")));
}

void TStdDataWindow::AMenuTasarimExecute()
{
    // The menu's items run scripts: only a user who may change designs
    // makes them.
    if (!CheckDesignRight(QStringLiteral("Menü tasarımı")))
        return;
    if (!OpenMenuDesigner) {
        ShowInfo(NotInstalled(QStringLiteral("Menu Oluştur")));
        return;
    }
    // The menu is built before the designer opens so it edits the current items, and built again
    // when the designer returns true.
    CurrentScriptHost()->BuildUserMenu(this);
    if (OpenMenuDesigner(this, m_w.StdMenu))
        CurrentScriptHost()->BuildUserMenu(this);
}

void TStdDataWindow::AShowSQLExecute()
{
    QString text = List()->CommandText;
    // The detail query is added only when the window has a detail page, marked open or closed.
    if (HasDetailPage())
        text += (TDBD->Active() ? QStringLiteral("\nDetay : (Acık) ") : QStringLiteral("\nDetay : (Kapalı) ")) +
                TDBD->CommandText;
    if (TRivuvezDB *db = List()->Connection())
        text += QStringLiteral("\nDB: ") + db->DefaultDatabase();
    ShowInfo(text);
}

void TStdDataWindow::EditLabelCaption(QLabel *label)
{
    if (!label)
        return;
    QString caption = label->text();
    // A cancelled prompt or an empty caption changes nothing; the label changes only after the
    // core has stored the caption.
    if (!CurrentPrompter()->inputText(ApplicationTitle(), QStringLiteral("Yeni Etiket"), caption) || caption.isEmpty())
        return;
    RunReported(lcForms, [&] {
        m_core.StoreLabelCaption(label->objectName(), caption);
        label->setText(caption);
    });
}

// ---- Keys --------------------------------------------------------------------------------------------------------

bool TStdDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A key press goes to FormKeyDown only when IsFirstKeyDelivery allows it, and FormKeyDown's
    // result decides whether the event is consumed.
    if (event->type() == QEvent::KeyPress && IsFirstKeyDelivery(this, watched))
        return FormKeyDown(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType()) {
        auto *label = qobject_cast<QLabel *>(watched);
        // Double-clicking a named label of this window edits its caption, but only once label
        // captions are stored and never for the title, counter, status or count labels.
        if (m_labelCaptionsStored && label && label->window() == this && !label->objectName().isEmpty() &&
            label != m_w.caption &&
            label != m_w.recInfo && label != m_w.statusText && label != m_w.LCount) {
            EditLabelCaption(label);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TStdDataWindow::FormKeyDown(QKeyEvent *event)
{
    // The keypad flag is dropped so keypad keys match their plain versions.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool editing = List()->GetState() == TDDSet::dsEdit || List()->GetState() == TDDSet::dsInsert;
    QWidget *focused = focusWidget();
    // True when the focused widget's direct parent is the grid's widget named FilterRow.
    const bool inFilterRow = focused && m_w.grid && focused->parentWidget() &&
                             focused->parentWidget()->objectName() == QLatin1String("FilterRow");

    if (key == Qt::Key_F12 && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        RunCalculator();
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (m_w.grid && m_w.grid->EditorOpen())
            return false;   // the grid's editor takes it
        if (editing)
            return true;    // a row being edited is cancelled with "Kapa&t"
        // Esc on the list closes the window. On another page it goes back to the list when the
        // window opened in mode 0 or below, and otherwise it closes.
        if (CurrentPage() == ListPage)
            closeWindow(mrCancel);
        else if (m_core.State().mode < 1)
            ShowPage(ListPage);
        else
            closeWindow(mrCancel);
        return true;
    }
    // Home and End jump to the first or last record only on the list page and outside text
    // editors.
    if ((key == Qt::Key_End || key == Qt::Key_Home) && mods == Qt::NoModifier && CurrentPage() == ListPage &&
        !IsTextEditor(focused)) {
        if (key == Qt::Key_End)
            ASonKayitExecute();
        else
            AIlkKayitExecute();
        return true;
    }
    // Ctrl+Delete is consumed and does nothing, so no control acts on it.
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier)
        return true;
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier && CurrentPage() == RecordPage) {
        btnKaydetYeniClick();
        return true;
    }
    // Enter moves on like Tab unless the focused widget keeps Enter for itself. In that case the
    // event passes on, after the counter is updated on the list page.
    if (IsPlainEnter(event)) {
        if (inFilterRow)
            return false;   // the strip confirms its filter
        if (!KeepsOwnEnter(focused)) {
            focusNextChild();
            return true;
        }
        if (CurrentPage() == ListPage)
            RecordNoShow();
        return false;
    }
    return false;
}

// ---- Close -----------------------------------------------------------------------------------------------------------

void TStdDataWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc that no control took is the window's Esc, never a plain reject.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FormKeyDown(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TStdDataWindow::FormCloseQuery()
{
    // Only an edit or insert that has changes asks the user; the answer also tells FormClose
    // whether to post the change or cancel it.
    const bool unsaved = (List()->GetState() == TDDSet::dsEdit || List()->GetState() == TDDSet::dsInsert) && List()->Modified();
    if (CurrentPage() == RecordPage && unsaved) {
        // Closing without saving was chosen: the change is dropped, not posted.
        m_discardOnClose = AskYesNo(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
        return m_discardOnClose;
    }
    return true;
}

void TStdDataWindow::reject()
{
    // A reject that arrives while done is already closing is ignored.
    if (m_closing)
        return;
    if (!FormCloseQuery())
        return;
    done(mrCancel);
}

void TStdDataWindow::done(int result)
{
    // FormClose runs once per close of a visible window; m_closing keeps a done or reject
    // triggered from inside it from starting a second close.
    if (!m_closing && isVisible()) {
        m_closing = true;
        FormClose();
        QDialog::done(result);
        m_closing = false;
        return;
    }
    // A hidden window, or a nested call, only ends the dialog.
    QDialog::done(result);
}

void TStdDataWindow::FormClose()
{
    RunScriptEvent(QStringLiteral("onFormBeforeClose"), false);
    // An open edit is posted if it has changes and was not dropped, otherwise cancelled; a failed
    // post is shown and cancelled, since the window closes anyway.
    if (List()->GetState() == TDDSet::dsEdit || List()->GetState() == TDDSet::dsInsert) {
        try {
            if (List()->Modified() && !m_discardOnClose)
                List()->Post();
            else
                List()->Cancel();
        } catch (const SqlError &e) {
            ShowInfo(e.message() + QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
            List()->Cancel();
        }
    }
    // Reset so that the next close asks again.
    m_discardOnClose = false;
    List()->Close();
    SetStatusText(QString(), 0);
    TDBD->Close();
    m_core.State().selecting = false;
    // With tabbed windows the window's tab is removed; a non-modal window that had a tab is
    // deleted on close and marked closed.
    if (CoreValues.TabbedWindows && FormTabs()) {
        const bool hadTab = HasFormTab(objectName());
        RemoveFormTab(objectName());
        if (hadTab && !isModal()) {
            setAttribute(Qt::WA_DeleteOnClose);
            MarkFormClosed(this);
        }
    }
}

void TStdDataWindow::RunScriptEvent(const QString &routine, bool showErrors)
{
    if (!m_scripted)
        return;
    // Script failures never leave this function; only calls with showErrors show the message, and
    // a non-standard exception is dropped silently.
    try {
        CurrentScriptHost()->RunFormEvent(this, routine);
    } catch (const SqlError &e) {
        if (showErrors)
            ShowInfo(e.message());
    } catch (const std::exception &e) {
        if (showErrors)
            ShowInfo(QString::fromUtf8(e.what()));
    } catch (...) {
    }
}

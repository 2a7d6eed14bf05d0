/*
 * Opens every window of the program and keeps the "PCForms" tab bar of the main form in step with
 * the windows shown beside it. A launcher makes the window with its factory, hands it to the
 * caller's variable, prepares the list filter of a generic data window, checks the rights, and
 * then runs it modally or shows it with a tab. Windows, tabs and launches are tied together by
 * object name: each tab holds its window's name and address, and properties on each window hold
 * its base filter, its last launch and its closed mark. The main form must be set before any tab
 * can exist, and the bar is created on first need. Classes registered by name and windows
 * described by a FORMLAR row go through the same paths.
 */
#include "ui/forms/FormLauncher.h"

#include "ui/forms/MainFrame.h"
#include "core/session/Messages.h"
#include "core/session/Rights.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <memory>

QString SelectionKey;
QString DynamicFormName;
// Stays empty until the data windows install it; OpenDynamicForm then opens nothing.
FormFactory CreateDynamicForm;

namespace {

// A QPointer, so it turns null when the main form is destroyed, and FormTabs then returns null.
QPointer<QWidget> g_mainForm;

const char *const kTabsName = "PCForms";
// The list filter a generic window had before a launcher joined a filter to it.
const char *const kBaseFilter = "zivoBaseFilter";
// The opening mode and filter of a generic window's last launch.
const char *const kLaunch = "zivoLaunch";
// Set on a window that closed for good.
const char *const kClosed = "zivoClosed";

// One registry entry: the meta object gives the component name, and an empty entry check means the
// launcher's rights are the only check.
struct FormClass {
    const QMetaObject *meta = nullptr;
    FormFactory make;
    FormEntryCheck entry;
};

// A function-local static, built on its first call, so it already exists whenever
// RegisterFormClass runs, even from another file's static initialiser.
QHash<QString, FormClass> &Registry()
{
    static QHash<QString, FormClass> r;
    return r;
}

// "A=1" and "B=2" give "A=1 AND B=2"; when either side is empty, the other is returned unchanged.
QString JoinFilter(const QString &own, const QString &extra)
{
    if (extra.isEmpty())
        return own;
    if (own.isEmpty())
        return extra;
    return own + QStringLiteral(" AND ") + extra;
}

IStdWindow *StdWindowOf(QWidget *w)
{
    // Null for a null widget and for any widget that does not implement IStdWindow.
    return w ? qobject_cast<IStdWindow *>(w) : nullptr;
}

// TFStdDev and TFStdAdo windows: those whose list the launchers prepare.
bool IsGenericList(IStdWindow *sw)
{
    // Dao windows are excluded, and so is any window without a list data set.
    return sw && sw->StdKind() != IStdWindow::Kind::Dao && sw->ListDataSet();
}

QWidget *DialogParent()
{
    // A launch from inside a modal dialog is parented to that dialog; otherwise the main form is
    // the parent.
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return MainForm();
}

void BringForward(QWidget *w)
{
    // showNormal restores a minimized window, and raise plus activateWindow put it on top with
    // focus.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

// Frees a window now; a window in its own modal loop is left alone (freeing it
// would pull the loop from under its caller).
void FreeForm(QWidget *w)
{
    if (!w)
        return;
    // A visible modal window is skipped; a hidden or non-modal one is deleted at once.
    if (w->isVisible() && w->isModal())
        return;
    delete w;
}

// The filter of a generic window's list for one launch.
void PrepareList(QWidget *w, IStdWindow *sw, int mode, const QString &filter)
{
    TDDSet *ds = sw->ListDataSet();
    if (!ds)
        return;
    // The filter from the first launch is saved as the base and restored on every later launch, so
    // filters do not pile up. Base "AKTIF=1" with a launch filter "KOD=5" gives "AKTIF=1 AND
    // KOD=5"; a later launch with "KOD=7" starts again from "AKTIF=1".
    const QVariant base = w->property(kBaseFilter);
    if (!base.isValid())
        w->setProperty(kBaseFilter, ds->eFilter);
    else
        ds->eFilter = base.toString();
    switch (mode) {
    case omNewRecord:
        // "1=0" matches no row, so the list opens empty before the insert.
        ds->eFilter = QStringLiteral("1=0");
        // The record is inserted only when the list reopened.
        if (sw->ReopenList())
            sw->InsertRecord();
        break;
    case omRecord:
        ds->eFilter = JoinFilter(ds->eFilter, filter);
        if (!sw->ReopenList())
            break;
        // An empty result means the record was not found: the user is warned and a new record is
        // opened instead of an edit.
        if (ds->IsEmpty()) {
            ShowWarning(QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
            sw->InsertRecord();
        } else {
            sw->EditRecord();
        }
        break;
    default:
        if (!filter.isEmpty()) {
            // List and detail modes only close the data set under a new filter; with no filter,
            // the base filter is restored and the data set is left open.
            ds->Close();
            ds->eFilter = JoinFilter(ds->eFilter, filter);
        }
    }
}

// A tab's data: the window's name and the window itself (for identity only).
QVariant TabData(QWidget *form)
{
    // The address is stored as an integer and is only ever compared, never dereferenced.
    return QVariantList{form->objectName(), QVariant::fromValue(quintptr(form))};
}

QString TabName(const QTabBar *tabs, int i)
{
    // A tab without data gives an empty name.
    return tabs->tabData(i).toList().value(0).toString();
}

quintptr TabForm(const QTabBar *tabs, int i)
{
    return tabs->tabData(i).toList().value(1).value<quintptr>();
}

// Removes the tabs of one window (not those of a later window of the same name).
void RemoveTabsOf(quintptr form)
{
    QTabBar *tabs = FormTabs();
    if (!tabs)
        return;
    // The bar's signals are blocked so the removal signals nothing.
    const QSignalBlocker block(tabs);
    // The loop runs backwards so that removing a tab does not shift tabs still to be visited.
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (TabForm(tabs, i) == form)
            tabs->removeTab(i);
}

// Shows a window beside the main form with its tab; it frees itself when
// closed, and its tab goes with it.
void ShowTabbed(QDialog *w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    const quintptr id = quintptr(w);
    // The id is captured as a plain integer because the object is already being destroyed when the
    // lambda runs.
    QObject::connect(w, &QObject::destroyed, [id] { RemoveTabsOf(id); });
    // The mark makes FindOpenForm skip the window during the time between closing and its deferred
    // deletion.
    QObject::connect(w, &QDialog::finished, w, [w] { MarkFormClosed(w); });
    w->show();
    AddFormTab(w);
}

int RunModal(QDialog *w)
{
    w->setWindowModality(Qt::ApplicationModal);
    const int r = w->exec();
    return r;
}

}  // namespace

// ---- Data-bound controls ---------------------------------------------------------

bool IsDataBound(const QObject *o)
{
    // A window is data-bound when its class name contains "TDB" or when it has a non-empty
    // dataField property; non-widgets never are.
    if (!o || !o->isWidgetType())
        return false;
    if (QString::fromLatin1(o->metaObject()->className()).contains(QLatin1String("TDB")))
        return true;
    const QVariant f = o->property("dataField");
    return f.isValid() && !f.toString().isEmpty();
}

bool IsDataGrid(const QObject *o)
{
    return IsDataBound(o) && o->inherits("QAbstractItemView");
}

// ---- The main form and its tab bar ------------------------------------------------

QWidget *MainForm()
{
    return g_mainForm.data();
}

void SetMainForm(QWidget *form)
{
    g_mainForm = form;
}

QTabBar *FormTabs()
{
    QWidget *main = MainForm();
    // The bar is found among all descendants of the main form by its object name.
    return main ? main->findChild<QTabBar *>(QLatin1String(kTabsName)) : nullptr;
}

QTabBar *EnsureFormTabs()
{
    QWidget *main = MainForm();
    if (!main)
        return nullptr;
    if (QTabBar *tabs = FormTabs())
        return tabs;
    // Made once per main form; later calls find it by name.
    auto *tabs = new QTabBar(main);
    tabs->setObjectName(QLatin1String(kTabsName));
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setDocumentMode(true);
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setUsesScrollButtons(true);
    tabs->setMinimumHeight(25);
    // Placement order: the frame's own slot first, then a fixed bottom toolbar of a QMainWindow,
    // then the end of the form's layout, and last a 25-pixel strip set from the form's current
    // size.
    if (auto *frame = qobject_cast<TMainFrame *>(main)) {
        frame->PlaceFormTabs(tabs);
    } else if (auto *mw = qobject_cast<QMainWindow *>(main)) {
        auto *bar = new QToolBar(mw);
        bar->setObjectName(QStringLiteral("PCFormsBar"));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->addWidget(tabs);
        mw->addToolBar(Qt::BottomToolBarArea, bar);
    } else if (main->layout()) {
        main->layout()->addWidget(tabs);
    } else {
        tabs->setGeometry(0, main->height() - 25, main->width(), 25);
        tabs->show();
    }
    // A click on any tab (also the current one) brings its window forward.
    QObject::connect(tabs, &QTabBar::tabBarClicked, tabs, [](int index) { PCFormsChange(index); });
    return tabs;
}

void MarkFormClosed(QWidget *form)
{
    if (form)
        form->setProperty(kClosed, true);
}

QWidget *FindOpenForm(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Only top-level widgets are searched, the main form is never returned, and the first
        // match wins.
        if (w->objectName() != name || w == MainForm())
            continue;
        // A closed window that frees itself is on its way out.
        if (w->property(kClosed).toBool())
            continue;
        return w;
    }
    return nullptr;
}

void PCFormsChange(int index)
{
    QTabBar *tabs = FormTabs();
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    const QString name = TabName(tabs, index);
    if (QWidget *w = FindOpenForm(name)) {
        BringForward(w);
        return;
    }
    // The tab's window is gone, so the tab is removed with its signals blocked.
    const QSignalBlocker block(tabs);
    tabs->removeTab(index);
}

void ActivateFormTab(const QString &name)
{
    QTabBar *tabs = FormTabs();
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i) {
        if (TabName(tabs, i) == name) {
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(i);
            return;
        }
    }
}

void AddFormTab(QWidget *form)
{
    QTabBar *tabs = EnsureFormTabs();
    if (!tabs || !form)
        return;
    const QString name = form->objectName();
    for (int i = 0; i < tabs->count(); ++i) {
        if (TabName(tabs, i) == name) {
            // A reused tab takes the new window's title and address, so the destroyed handler of
            // an earlier window of that name no longer removes it.
            tabs->setTabText(i, form->windowTitle());
            tabs->setTabData(i, TabData(form));
            ActivateFormTab(name);
            return;
        }
    }
    const QSignalBlocker block(tabs);
    const int i = tabs->addTab(form->windowTitle());
    tabs->setTabData(i, TabData(form));
    tabs->setCurrentIndex(i);
}

bool HasFormTab(const QString &name)
{
    QTabBar *tabs = FormTabs();
    if (!tabs)
        return false;
    for (int i = 0; i < tabs->count(); ++i)
        if (TabName(tabs, i) == name)
            return true;
    return false;
}

void RemoveFormTab(const QString &name)
{
    QTabBar *tabs = FormTabs();
    if (!tabs)
        return;
    const QSignalBlocker block(tabs);
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (TabName(tabs, i) == name)
            tabs->removeTab(i);
    // No tab is current afterwards: a click on any tab brings its window forward
    // (tabBarClicked), so the highlighted tab does not matter.
}

// ---- Launchers --------------------------------------------------------------------

QString FormNameOfClass(const QMetaObject &cls)
{
    // "TFDoviz" gives "FDoviz".
    return QString::fromLatin1(cls.className()).mid(1);
}

int ShowStdForm(const QMetaObject &cls, const FormFactory &make, const FormVariable &var, int mode, bool modal,
                const QString &filter)
{
    const QString name = FormNameOfClass(cls);
    // Tabs are used only for a non-modal launch while TabbedWindows is on.
    const bool tabbed = !modal && CoreValues.TabbedWindows;
    if (tabbed) {
        EnsureFormTabs();
        if (QWidget *open = FindOpenForm(name)) {
            // Brought forward; a launch with another mode or filter prepares
            // its list again with the new filter.
            const QString launch = QString::number(mode) + QLatin1Char('|') + filter;
            if (IStdWindow *sw = StdWindowOf(open); IsGenericList(sw) && open->property(kLaunch).toString() != launch) {
                open->setProperty(kLaunch, launch);
                sw->SetOpenMode(std::abs(mode));
                PrepareList(open, sw, mode, filter);
                // Only list and detail modes reopen here, because PrepareList reopens the list
                // itself for record modes.
                if (mode == omList || mode == omDetail)
                    sw->ReopenList();
            }
            BringForward(open);
            ActivateFormTab(name);
            var(qobject_cast<QDialog *>(open));
            return 0;
        }
    } else {
        // Before a modal launch, an open window of the same name is freed (unless it is in its own
        // modal loop), and the variable is cleared.
        FreeForm(FindOpenForm(name));
        var(nullptr);
    }

    // Owned here until it shows as a tab (a refusal or an error frees it).
    std::unique_ptr<QDialog> owner(make(tabbed ? MainForm() : DialogParent()));
    QDialog *w = owner.get();
    var(w);
    w->setObjectName(name);
    UpdateUserBranchCondition();

    IStdWindow *sw = StdWindowOf(w);
    const bool generic = IsGenericList(sw);
    if (generic) {
        sw->SetOpenMode(std::abs(mode));
        // Modal mode is also set for a non-modal launch while tabs are off, since that launch then
        // runs modally.
        sw->SetModalMode(modal || !CoreValues.TabbedWindows);
    }

    const QString caption = w->windowTitle();
    // A non-generic window needs Update rights; a generic one needs List rights in list mode and
    // Update or Select rights otherwise.
    const bool allowed = !generic ? RightsAllow(RightsNeed::Update, caption)
                                  : RightsAllow(mode == omList ? RightsNeed::List : RightsNeed::UpdateOrSelect, caption);
    if (!allowed) {
        ShowInfo(FormRefusalText(caption, true));
        // Returning frees the window through owner, and the caller's QPointer clears itself.
        return 0;
    }

    if (generic) {
        // The key is stored so the next tabbed launch can compare against it.
        w->setProperty(kLaunch, QString::number(mode) + QLatin1Char('|') + filter);
        PrepareList(w, sw, mode, filter);
    } else {
        CaptureFormName(caption);
    }

    // After the modal run, owner frees the window on return and the dialog's result code is passed
    // back.
    if (!tabbed)
        return RunModal(w);
    // Ownership passes to WA_DeleteOnClose.
    ShowTabbed(owner.release());
    return 0;
}

int ShowFormModal(const QMetaObject &cls, const FormFactory &make, const FormVariable &var, int page)
{
    QDialog *w = make(DialogParent());
    std::unique_ptr<QDialog> owner(w);
    var(w);
    w->setObjectName(FormNameOfClass(cls));
    // This throw happens after the window is made; owner frees it as the stack unwinds.
    if (QLatin1String(cls.className()) == QLatin1String("TFUser") && CoreValues.UserLevel < kUserCardLevel)
        throw SqlError(UserCardLevelText());

    IStdWindow *sw = StdWindowOf(w);
    // A Dao window takes the page as its open mode.
    if (sw && sw->StdKind() == IStdWindow::Kind::Dao)
        sw->SetOpenMode(page);
    // The page picks the tab or stacked page named "PC", when the window has one.
    if (auto *pc = w->findChild<QTabWidget *>(QStringLiteral("PC")))
        pc->setCurrentIndex(page);
    else if (auto *stack = w->findChild<QStackedWidget *>(QStringLiteral("PC")))
        stack->setCurrentIndex(page);

    // Rights are checked only for TFSimple windows and for std windows that are not Dev; page 0
    // needs List rights, any other page needs Update rights.
    const bool checked = w->inherits("TFSimple") || (sw && sw->StdKind() != IStdWindow::Kind::Dev);
    const QString caption = w->windowTitle();
    if (checked && !RightsAllow(page == 0 ? RightsNeed::List : RightsNeed::Update, caption)) {
        ShowInfo(FormRefusalText(caption, false));
        return 0;
    }
    return RunModal(w);
}

int ShowSelectForm(const QMetaObject &cls, const FormFactory &make, const FormVariable &var, const QString &filter)
{
    QDialog *w = make(DialogParent());
    std::unique_ptr<QDialog> owner(w);
    var(w);
    w->setObjectName(FormNameOfClass(cls));
    IStdWindow *sw = StdWindowOf(w);
    if (sw) {
        sw->SetSelectMode(true);
        sw->SetOpenMode(omList);
    }
    const QString caption = w->windowTitle();
    if (!RightsAllow(sw ? RightsNeed::List : RightsNeed::Update, caption)) {
        ShowInfo(FormRefusalText(caption, false));
        return 0;
    }
    // An empty filter becomes " 1=1 ", which matches every row.
    const QString f = filter.isEmpty() ? QStringLiteral(" 1=1 ") : filter;
    if (sw && sw->ListDataSet())
        sw->ListDataSet()->eFilter = JoinFilter(sw->ListDataSet()->eFilter, f);
    else
        CaptureFormName(caption);
    int r = RunModal(w);
    // A chosen record overrides the dialog's result code with mrChosen.
    if (sw && sw->RecordChosen())
        r = mrChosen;
    return r;
}

QString UserCardLevelText()
{
    return QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır");
}

// ---- Window classes by name --------------------------------------------------------

void RegisterFormClass(const QMetaObject &cls, const FormFactory &make, const FormEntryCheck &entry)
{
    // A class name registered again replaces the earlier entry.
    Registry().insert(QString::fromLatin1(cls.className()), {&cls, make, entry});
}

bool IsFormClassRegistered(const QString &className)
{
    return Registry().contains(className);
}

bool FormEntryAllows(const QString &className)
{
    const auto it = Registry().constFind(className);
    // An unknown class name also counts as allowed, so callers look up the registry first.
    return it == Registry().constEnd() || !it->entry || it->entry();
}

int ShowStdFormByName(const QString &className, int mode, bool modal, const QString &filter)
{
    const auto it = Registry().constFind(className);
    if (it == Registry().constEnd() || !FormEntryAllows(className))
        return 0;
    // Holds one window variable per class name for the whole run of the program.
    static QHash<QString, QPointer<QDialog>> variables;
    QPointer<QDialog> &v = variables[className];
    return ShowStdForm(*it->meta, it->make, [&v](QDialog *form) { v = form; }, mode, modal, filter);
}

int ShowFormModalByName(const QString &className, int page)
{
    const auto it = Registry().constFind(className);
    if (it == Registry().constEnd() || !FormEntryAllows(className))
        return 0;
    return ShowFormModal(*it->meta, it->make, [](QDialog *) {}, page);
}

// ---- Dynamic windows -----------------------------------------------------------------

void OpenDynamicForm(const QString &name, int mode, bool labels)
{
    (void)labels;
    // "STOK LISTE" gives "STOK"; the lookup of an open window still uses the full name.
    DynamicFormName = name.section(QLatin1Char(' '), 0, 0);
    EnsureFormTabs();
    if (QWidget *open = FindOpenForm(name)) {
        BringForward(open);
        ActivateFormTab(name);
        return;
    }
    const QString subject = FSDM ? FSDM->RightsCode : QString();
    // With rights off, every mode is allowed; with rights on, only list mode (needing List) and
    // record mode (needing Update or Select) can pass.
    const bool allowed = !CoreValues.RightsActive || (mode == omList && CanList(subject, name)) ||
                         (mode == omRecord && (CanUpdate(subject, name) || CanSelect(subject, name)));
    if (!allowed) {
        ShowInfo(name + QStringLiteral(" Adlı Formu Açma Yetkiniz Yok"));
        return;
    }
    TDDSet *raw = nullptr;
    const bool found = OpenNewQuery(raw, QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + SQLQuote(name));
    std::unique_ptr<TDDSet> row(raw);
    if (!found) {
        // An active but empty result means the form is not defined, so the form list opens on a
        // record with that name; a query that failed says nothing.
        if (row && row->Active()) {
            ShowInfo(QStringLiteral("Form Adını ") + name + QStringLiteral(" Olarak Tanımlamayı Unutmayınız!"));
            ShowStdFormByName(QStringLiteral("TFFormList"), omRecord, true,
                              QStringLiteral("FORMADI=") + SQLQuote(name));
        }
        return;
    }
    if (!CreateDynamicForm)
        return;
    std::unique_ptr<QDialog> owner(CreateDynamicForm(MainForm()));
    QDialog *w = owner.get();
    IStdWindow *sw = StdWindowOf(w);
    // A window without a list data set is freed by owner.
    if (!sw || !sw->ListDataSet())
        return;
    w->setObjectName(name);
    TDDSet *ds = sw->ListDataSet();
    ds->eTableName = row->AsString(QStringLiteral("ETABLENAME"));
    ds->eFilter = row->AsString(QStringLiteral("EFILTER"));
    ds->eColumns = row->AsString(QStringLiteral("ECOLUMNS"));
    ds->eOrder = row->AsString(QStringLiteral("EORDER"));
    sw->SetOpenMode(std::abs(mode));
    sw->SetModalMode(false);
    // Only new-record mode is prepared here (an empty list, then an insert); other modes keep the
    // row's filter as it stands.
    if (mode == omNewRecord)
        PrepareList(w, sw, mode, QString());
    CaptureFormName(w->windowTitle());
    ShowTabbed(owner.release());
}

// ---- Components ------------------------------------------------------------------------

bool HasPublishedProperty(const QObject *component, const char *name)
{
    // indexOfProperty counts properties inherited through the meta object, but not dynamic
    // properties.
    return component && component->metaObject()->indexOfProperty(name) >= 0;
}

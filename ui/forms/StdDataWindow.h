// The window base of the generic data windows: the list, record and detail
// pages, the list grid with its filter strip, the title line, the tab strip,
// the date bar and the branch box, the record counter and state text, the
// keys, the opening modes of the launchers, the rights, the record-level and
// form-level script events, and the tab of the main window.
//
// The rules live in DataWindowCore (grid/); this class shows them. A
// window class on it (TFStdDev, later the filter-row windows) lays out its own
// form, hands the base its widgets (BindWidgets), chooses its bars and turns
// its filter strip into the list query (FiltreUygula).
//
// A descendant names its table and order on the list data set tDBG, declares
// its grid's columns (SetColumns) and may put data-bound controls (dynamic
// property "dataField") on the record page Panel3. Its handlers call the
// inherited ones. The window reads its FORMLAR row when it is first shown or
// launched (EnsureCreated), so what the descendant's constructor set is in
// the default row.
#pragma once

#include "grid/DataWindowCore.h"
#include "ui/forms/EnterKey.h"
#include "grid/GridModel.h"
#include "grid/ListDataSet.h"
#include "ui/forms/StdWindow.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTabBar;
class QTabWidget;
class QTableView;
class QToolButton;
class TStdGrid;

class TStdDataWindow : public QDialog, public IStdWindow
{
    Q_OBJECT
    Q_INTERFACES(IStdWindow)
public:
    explicit TStdDataWindow(QWidget *parent = nullptr);
    ~TStdDataWindow() override;

    // ---- What the launchers know (IStdWindow) -------------------------------------
    void SetOpenMode(int mode) override;
    int OpenMode() const override { return m_core.State().mode; }
    void SetModalMode(bool modal) override { m_core.State().modal = modal; }
    void SetSelectMode(bool select) override { m_core.State().selecting = select; }
    bool RecordChosen() const override { return m_core.State().chosen; }
    TDDSet *ListDataSet() override { return m_list; }
    bool ReopenList() override;
    void InsertRecord() override;
    void EditRecord() override;

    // ---- Components ---------------------------------------------------------------------
    TListDataSet *tDBG = nullptr;     // the list data set of the window (the list unless another is bound)
    TGridModel *DBGColumns = nullptr; // the columns of the list grid
    TDDSet *TDBD = nullptr;           // the detail data set (a configured detail table)
    TGridModel *DBDColumns = nullptr;

    // The data set the list grid shows: tDBG, or one a window bound instead
    // (a window of the older generation shows its descendant's data set).
    TDDSet *List() const { return m_list; }
    void SetListDataSet(TDDSet *list);

    enum Page { ListPage = 0, RecordPage = 1, DetailPage = 2 };
    DataWindowCore &Core() { return m_core; }
    const DataWindowCore &Core() const { return m_core; }
    // The columns of the list grid (none: one per field).
    void SetColumns(const QList<GridColumn> &columns);
    TStdGrid *Grid() const { return m_w.grid; }
    int CurrentPage() const;
    bool HasRecordPage() const;
    bool HasDetailPage() const;
    QString TitleLine() const;
    QString RecordCounter() const;
    QString StatusText() const;

    // Reads the configuration row and builds what depends on it; once.
    void EnsureCreated();

    // ---- Actions -------------------------------------------------------------------------
    // The handlers of the record actions (the window class binds its actions
    // or buttons to them). Refusals are shown to the user.
    void AEkleExecute();
    void AYenileExecute();
    void AGorExecute();
    void ASecExecute();
    void ACogaltExecute();
    void ASilExecute();
    void AKaydetExecute();
    void BtnVazgecClick();
    void KapatExecute();
    void ADetayExecute();
    void ADgeriExecute();
    void AFilitreExecute();
    void AOncekiExecute();
    void ASonrakiExecute();
    void AIlkKayitExecute();
    void ASonKayitExecute();
    void btnKaydetYeniClick();
    void btnFormKapatClick();
    void ATumunuSecExecute();
    void ATumBirakExecute();
    void ACopyClipExecute();
    void AOtoEditExecute();
    void AKayitGecmisiExecute();
    void AYetkilerExecute();
    void AZorunluExecute();
    void AFormTasAcExecute();
    void AFormSilExecute();
    // "Form Dizayn Aktif": a design session over the window; "Menu Oluştur":
    // the menu designer over its user menu.
    void AFormDizaynExecute();
    void AMenuTasarimExecute();
    void AShowSQLExecute();
    // The label editor: asks a new caption for a label and keeps it in the row.
    void EditLabelCaption(QLabel *label);

    // The enabled state of the record actions now (the update handlers).
    gridrights::ActionStates ActionStates() const { return m_core.ActionStates(); }

    // The history and rights windows are opened through these (their classes
    // come with the administration windows); unset, they say so.
    static std::function<void(const QString &filter)> OpenHistoryWindow;
    static std::function<void(const QString &caption, const QString &filter)> OpenRightsWindow;
    static std::function<void(const QString &formName)> OpenFormListWindow;
    // The runtime designer installs these: a design session with its windows
    // shown, and the menu designer (true when closed with "Tamam").
    static std::function<void(QWidget *window)> StartDesignSession;
    static std::function<bool(QWidget *window, QWidget *menu)> OpenMenuDesigner;

Q_SIGNALS:
    // The enabled states of the actions may have changed.
    void actionsChanged();

protected:
    // The widgets the base works with; the window class's form gives them.
    struct Widgets {
        QTabWidget *PC = nullptr;
        QWidget *TSG = nullptr, *TSR = nullptr, *TSD = nullptr;
        QWidget *Panel3 = nullptr;         // the record page's content
        TStdGrid *grid = nullptr;          // the list grid
        QWidget *cxStdRGrid = nullptr;     // the record-detail grid (hidden)
        QLabel *caption = nullptr;         // the title line
        QTabBar *TabG = nullptr;           // the tab strip
        QLabel *LCount = nullptr;
        QLabel *recInfo = nullptr;         // the record counter
        QLabel *statusText = nullptr;      // the state of the list
        QWidget *dateBar = nullptr;
        QDateEdit *SDTP1 = nullptr, *SDTP2 = nullptr;
        QWidget *branchBar = nullptr;
        QLineEdit *BESubeler = nullptr;
        QMenuBar *StdMenu = nullptr;       // the window's menu (menu rights)
        QTableView *DBD = nullptr;         // the detail grid
    };
    void BindWidgets(const Widgets &w);
    const Widgets &W() const { return m_w; }

    // Reads the window's configuration into Core().State().settings at
    // creation: its FORMLAR row (inserted with Defaults() when missing).
    virtual void ReadConfiguration();
    // What a first opening writes into the configuration row.
    virtual FormDefaults Defaults() const;
    // The tab strip with these captions (hidden when there are none).
    void BuildTabs(const QStringList &captions);
    // Takes the record page's data-bound controls (dynamic property
    // "dataField") again, after controls were added to it.
    void RebindRecordControls();
    // The list reads only the columns the window uses (its grid's columns and
    // lookup keys, the date and tab columns, the table's key and first column)
    // while the window has no record or detail page, no script and no
    // calculated fields; before a record is changed, added, copied or deleted
    // it reads every column again (TListDataSet::Widen), and so does the
    // template print ("Yazdır" with the report windows). Off by default: a
    // window turns it on when nothing of its own (an AfterScroll, a hook of
    // the list) reads other columns of the list.
    void SetListReadsShownColumns(bool on) { m_shownColumnsOnly = on; }
    // Double-clicked labels are renamed and the caption kept in the FORMLAR
    // row (the grid data window); off for windows without such a row.
    void SetLabelCaptionsStored(bool on) { m_labelCaptionsStored = on; }

    // ---- Handlers (virtual; a descendant calls the inherited one) ---------------------------
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    // False keeps the window open.
    virtual bool FormCloseQuery();
    // A key anywhere in the window, seen first; true consumes it.
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual void RecordShow();
    virtual void RecordNoShow();
    virtual void PCChange();
    // The list moved to another record (after the base's own work).
    virtual void AfterScroll() {}
    // The list query: builds the conditions and opens the list again when
    // they changed.
    virtual void FiltreUygula() = 0;
    // The filter strip was confirmed.
    virtual void FilterStripChanged() = 0;
    // The grid's sort changed.
    virtual void SortChanged(int column, Qt::SortOrder order);

    // The filter inputs of the window now (date bar, branch box, user's branches).
    DataWindowCore::FilterInputs FilterInputs() const;
    // Runs the list query and shows what went wrong.
    void RunListQuery();
    void ShowPage(int page);
    void RunScriptEvent(const QString &routine, bool showErrors);
    // Applies what the action's outcome asks for.
    void Follow(AfterAction after);
    void ShowRefusal(const QString &text);
    void UpdateTitle(const QString &title);
    void RefreshRecordPage();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public:
    void done(int result) override;
    void reject() override;

private:
    void openList();
    void focusByMode();
    void hideUnusedPages();
    void captionByMode();
    void applyRights();
    void applyLanguage();
    void buildTabs();
    void applyLabels();
    void applyWindowState();
    void afterScroll();
    void scheduleUpdate();
    void bindRecordControls();
    void writeRecordControl(QWidget *control);
    void closeWindow(int result);
    void reopenDetail();
    void detachList();
    void chooseListColumns();
    bool recordPageKept() const;
    bool detailPageKept() const;

    TDDSet *m_list = nullptr;
    QList<QMetaObject::Connection> m_listLinks;
    DataWindowCore m_core;
    Widgets m_w;
    TKeyPreview m_preview{this};
    QList<QWidget *> m_recordControls;
    bool m_created = false;
    bool m_shownOnce = false;
    bool m_scripted = false;
    bool m_closing = false;
    bool m_syncing = false;
    bool m_updatePending = false;
    bool m_refreshing = false;
    bool m_discardOnClose = false;   // the user chose to close without saving
    bool m_labelCaptionsStored = true;
    bool m_shownColumnsOnly = false;
};

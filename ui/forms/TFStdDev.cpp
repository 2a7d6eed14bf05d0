/*
 * Builds the standard data window on top of TStdDataWindow: it has a list page, a record page and
 * a detail page, and the base class works on the widgets handed over through BindWidgets. The
 * constructor wires each action to a base or own handler and adds the "Araçlar", "Görünüm" and
 * "Çıktı" menus to the standard bar. On show the window sets the branch bar, runs the base show,
 * links the record-detail search to that grid's model and then reads the column layouts.
 * m_designed keeps each grid's layout as first read, and m_stored keeps the one in force, which is
 * applied again whenever a model resets. Printing, exports and the text templates in the "Tsr"
 * folder all work on whichever grid the current page shows. TFKayitGecmisi at the end is a
 * read-only descendant over the log table.
 */
#include "ui/forms/TFStdDev.h"

#include "ui/forms/FormsLog.h"
#include "ui/forms/GridCursor.h"
#include "grid/ListDataSet.h"
#include "ui/forms/RunReported.h"

#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "grid/RecordOps.h"
#include "core/session/Rights.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"
#include "ui_TFStdDev.h"

#include "reports/ExcelExport.h"
#include "reports/ReportGlobals.h"
#include "grid/ListTemplate.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/session/TDDSet.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The record-history window, if one is open. QPointer turns null when that window is deleted, so a
// holder must test it before use.
QPointer<TFKayitGecmisi> FKayitGecmisi;
// Empty until another part installs it. ADilTabloExecute then only reports the number of rows it
// added.
std::function<void(const QString &filter)> TFStdDev::OpenTranslationWindow;
// ReportClick stops when this returns false. The default asks "TFLCTuru" modally and goes on only
// on mrOk.
std::function<bool()> TFStdDev::ChooseOutputKind = [] {
    // Without the report windows the list is printed as it is set.
    if (!IsFormClassRegistered(QStringLiteral("TFLCTuru")))
        return true;
    return ShowFormModalByName(QStringLiteral("TFLCTuru")) == mrOk;
};

namespace {

// A window that another part of the program installs, missing from a
// program built without that part.
QString NotInstalled(const QString &window)
{
    // The window's name is put in double quotes ahead of a fixed sentence, for example "Telefon
    // Rehberi" becomes a message that starts with "Telefon Rehberi" in quotes.
    return QLatin1Char('"') + window + QStringLiteral("\" penceresi bu programda kurulu değil.");
}

// Shows the rows read whose shown cells hold the text (any letter case).
void ShowMatchingRows(QTableView *view, const QString &text)
{
    // With no view or no model there is nothing to filter, so the call does nothing.
    QAbstractItemModel *m = view ? view->model() : nullptr;
    if (!m)
        return;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString t = text.trimmed();
    const QString lower = turkish.toLower(t);
    const int rows = m->rowCount();
    const int columns = m->columnCount();
    for (int r = 0; r < rows; ++r) {
        // Text that is empty after trimming matches every row, so clearing the box shows all rows
        // again.
        bool match = t.isEmpty();
        for (int c = 0; !match && c < columns; ++c) {
            // Hidden columns are skipped, so a row is never kept because of text the user cannot
            // see.
            if (view->isColumnHidden(c))
                continue;
            const QString cell = m->index(r, c).data().toString();
            match = cell.contains(t, Qt::CaseInsensitive) || turkish.toLower(cell).contains(lower);
        }
        // Only the rows the model holds now are shown or hidden. Rows that arrive later need the
        // call made again, which the modelReset, rowsInserted and dataChanged links do.
        view->setRowHidden(r, !match);
    }
}

// The rows chosen in a plain grid: the selected ones, or the current one.
QList<int> ChosenRows(const QTableView *view)
{
    // A null view or one without a selection model yields an empty list.
    QList<int> rows;
    if (!view || !view->selectionModel())
        return rows;
    for (const QModelIndex &i : view->selectionModel()->selectedRows())
        rows << i.row();
    // With nothing selected, the current row stands in. With neither a selection nor a current
    // row, the list stays empty.
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows << view->currentIndex().row();
    return rows;
}

// A text file of the program folder opened for editing: in the program's own
// editor when the window layer installed it (no desktop program, no way out
// of the till screen), else with the desktop's program.
bool EditTextFile(const QString &path)
{
    // Callers treat false as "could not open" and then just show the path.
    return OpenInNotepadHook ? OpenInNotepadHook(path) : gridout::OpenFile(path);
}

}  // namespace

// Order matters here: setupUi makes the widgets, BindWidgets hands them to the base class, and
// only then can buildSearchBoxes reach W().DBD and the closing UpdateActions read the bound state.
TFStdDev::TFStdDev(QWidget *parent) : TStdDataWindow(parent), m_ui(std::make_unique<Ui::TFStdDev>())
{
    Ui::TFStdDev &u = *m_ui;
    u.setupUi(this);
    // LayoutPath and every template name are derived from objectName. A descendant that sets its
    // own name, as TFKayitGecmisi does, therefore gets its own files.
    setObjectName(QStringLiteral("FStdDev"));
    AEkle = u.AEkle;
    AYenile = u.AYenile;
    ASil = u.ASil;
    ASec = u.ASec;
    ACogalt = u.ACogalt;
    ADetay = u.ADetay;
    AYazdir = u.AYazdir;
    AListele = u.AListele;
    AFilitre = u.AFilitre;
    Kapat = u.Kapat;
    AKaydet = u.AKaydet;
    btnKaydetYeni = u.btnKaydetYeni;
    btnFormKapat = u.btnFormKapat;
    AOnceki = u.AOnceki;
    ASonraki = u.ASonraki;
    AIlkKayit = u.AIlkKayit;
    ASonKayit = u.ASonKayit;
    AGor = u.AGor;
    ATumunuSec = u.ATumunuSec;
    ATumBirak = u.ATumBirak;
    BMBarSmlStd = u.BMBarSmlStd;
    Panel3 = u.Panel3;
    RDBD = u.RDBD;
    // AdoptRecordPage adds record-page content through Panel3->layout(), so this layout has to
    // exist before any descendant calls it.
    auto *panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);

    // The record counter between the navigation buttons.
    auto *recInfo = new QLabel(QStringLiteral("0 / 0"), u.BMBarDBNav);
    recInfo->setObjectName(QStringLiteral("mnuRecInfo"));
    recInfo->setMinimumWidth(110);
    recInfo->setAlignment(Qt::AlignCenter);
    // Inserted before ASonraki, so the counter sits between the previous and next buttons.
    u.BMBarDBNav->insertWidget(u.ASonraki, recInfo);

    // "&Araçlar": the tools of the window.
    auto *tools = new QMenu(QStringLiteral("&Araçlar"), this);
    tools->setObjectName(QStringLiteral("pMnuAraclar"));
    tools->addActions({u.AYetkiler, u.AKayitGecmisi, u.AZorunlu, u.AFormTasAc, u.AFormSil, u.AFormDizayn, u.AMenuTasarim});
    tools->addSeparator();
    tools->addActions({u.AGor, u.ATumunuSec, u.ATumBirak, u.ACopyClip, u.AOtoEdit, u.AShowSQL});
    auto *toolsButton = new QToolButton(u.BMBarSmlStd);
    toolsButton->setObjectName(QStringLiteral("mnuSTools"));
    toolsButton->setText(QStringLiteral("&Araçlar"));
    toolsButton->setMenu(tools);
    toolsButton->setPopupMode(QToolButton::InstantPopup);
    // Each menu button goes in just before Kapat. Since the view and output buttons are added
    // later the same way, the bar ends with Araçlar, Görünüm, Çıktı and then Kapat.
    u.BMBarSmlStd->insertWidget(u.Kapat, toolsButton);
    // Every action answers its shortcut anywhere in the window.
    addActions(findChildren<QAction *>());

    // These tool buttons show the actions themselves. AYetkiler2 and AKayitGecmisi2 get one-letter
    // texts, while their twins in the Araçlar menu keep full names.
    u.mnuYetkiler2->setDefaultAction(u.AYetkiler2);
    u.mnuKayitGecmisi2->setDefaultAction(u.AKayitGecmisi2);
    u.mnuShowSQL->setDefaultAction(u.AShowSQL);
    u.dxbbFilter->setDefaultAction(u.AFilitre);
    u.AYetkiler2->setText(QStringLiteral("Y"));
    u.AKayitGecmisi2->setText(QStringLiteral("G"));

    // Widgets gathers the controls the base class drives. After BindWidgets, W() returns this set.
    Widgets w;
    w.PC = u.PC;
    w.TSG = u.TSG;
    w.TSR = u.TSR;
    w.TSD = u.TSD;
    w.Panel3 = u.Panel3;
    w.grid = u.cxStdGrid;
    w.cxStdRGrid = u.cxStdRGrid;
    w.caption = u.mnuFormCaption;
    w.TabG = u.TabG;
    w.LCount = u.LCount;
    w.recInfo = recInfo;
    w.statusText = u.SBarText;
    w.dateBar = u.PStdT;
    w.SDTP1 = u.SDTP1;
    w.SDTP2 = u.SDTP2;
    w.branchBar = u.BESubelerBar;
    w.BESubeler = u.BESubeler;
    w.DBD = u.DBD;
    BindWidgets(w);

    // Maps each action to a base handler. Twin actions share one handler, and ADYenile runs the
    // same filter handler as AFilitre.
    const std::initializer_list<std::pair<QAction *, void (TStdDataWindow::*)()>> handlers = {
        {u.AEkle, &TStdDataWindow::AEkleExecute},
        {u.AYenile, &TStdDataWindow::AYenileExecute},
        {u.ASil, &TStdDataWindow::ASilExecute},
        {u.ASec, &TStdDataWindow::ASecExecute},
        {u.ACogalt, &TStdDataWindow::ACogaltExecute},
        {u.ADetay, &TStdDataWindow::ADetayExecute},
        {u.AFilitre, &TStdDataWindow::AFilitreExecute},
        {u.Kapat, &TStdDataWindow::KapatExecute},
        {u.AKaydet, &TStdDataWindow::AKaydetExecute},
        {u.btnKaydetYeni, &TStdDataWindow::btnKaydetYeniClick},
        {u.btnFormKapat, &TStdDataWindow::btnFormKapatClick},
        {u.AYetkiler, &TStdDataWindow::AYetkilerExecute},
        {u.AYetkiler2, &TStdDataWindow::AYetkilerExecute},
        {u.AKayitGecmisi, &TStdDataWindow::AKayitGecmisiExecute},
        {u.AKayitGecmisi2, &TStdDataWindow::AKayitGecmisiExecute},
        {u.AFormTasAc, &TStdDataWindow::AFormTasAcExecute},
        {u.AFormSil, &TStdDataWindow::AFormSilExecute},
        {u.AFormDizayn, &TStdDataWindow::AFormDizaynExecute},
        {u.AMenuTasarim, &TStdDataWindow::AMenuTasarimExecute},
        {u.AZorunlu, &TStdDataWindow::AZorunluExecute},
        {u.ATumunuSec, &TStdDataWindow::ATumunuSecExecute},
        {u.ATumBirak, &TStdDataWindow::ATumBirakExecute},
        {u.ACopyClip, &TStdDataWindow::ACopyClipExecute},
        {u.AOtoEdit, &TStdDataWindow::AOtoEditExecute},
        {u.AGor, &TStdDataWindow::AGorExecute},
        {u.AShowSQL, &TStdDataWindow::AShowSQLExecute},
        {u.AOnceki, &TStdDataWindow::AOncekiExecute},
        {u.ASonraki, &TStdDataWindow::ASonrakiExecute},
        {u.AIlkKayit, &TStdDataWindow::AIlkKayitExecute},
        {u.ASonKayit, &TStdDataWindow::ASonKayitExecute},
        {u.ADgeri, &TStdDataWindow::ADgeriExecute},
        {u.ADYenile, &TStdDataWindow::AFilitreExecute},
    };
    // Calling through a pointer to a virtual member still dispatches virtually, so a descendant's
    // override of any handler here is the one that runs.
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    connect(u.AYazdir, &QAction::triggered, this, [this] { AYazdirExecute(); });
    connect(u.ADYazdir, &QAction::triggered, this, [this] { ADYazdirExecute(); });
    connect(u.ADexcel, &QAction::triggered, this, [this] { ADexcelExecute(); });
    connect(u.AListele, &QAction::triggered, this, [this] { AListeleExecute(); });
    ARecSatirSil = u.ARecSatirSil;
    // ARecSatirSil is copied into its member before it is connected; the detail-row and print
    // handlers are connected here by name.
    connect(u.ARecSatirSil, &QAction::triggered, this, [this] { ARecSatirSilExecute(); });
    // The filters let eventFilter catch RDBD gaining focus, where a new list record is saved
    // first, and DBD losing focus, where unsaved detail changes are offered for saving.
    RDBD->installEventFilter(this);
    u.DBD->installEventFilter(this);
    u.DBD->setEditTriggers(QAbstractItemView::NoEditTriggers);   // until the rights are known at show
    buildSearchBoxes();
    // The sizes of the bar "Standart".
    BMBarSmlStd->setWindowTitle(QStringLiteral("Standart (Küçük)"));
    // The two checkable actions act as one choice between bar sizes. The small size is checked at
    // start, matching the bar's default title.
    ABarBuyuk = new QAction(QStringLiteral("Standart (Büyük)"), this);
    ABarBuyuk->setObjectName(QStringLiteral("ABarBuyuk"));
    ABarKucuk = new QAction(QStringLiteral("Standart (Küçük)"), this);
    ABarKucuk->setObjectName(QStringLiteral("ABarKucuk"));
    for (QAction *a : {ABarBuyuk, ABarKucuk}) {
        a->setCheckable(true);
        tools->addAction(a);
    }
    ABarKucuk->setChecked(true);
    connect(ABarBuyuk, &QAction::triggered, this, [this] { SetLargeBar(true); });
    // Clicking the checked action unchecks it, and SetLargeBar then checks it again, so exactly
    // one of the pair stays checked.
    connect(ABarKucuk, &QAction::triggered, this, [this] { SetLargeBar(false); });
    buildViewActions();
    buildOutputActions();
    connect(u.BESubelerButton, &QToolButton::clicked, this, [this] { branchButtonClick(); });
    // actionsChanged from the base class re-runs UpdateActions. The direct call right after sets
    // the states before any signal has fired.
    connect(this, &TStdDataWindow::actionsChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

TFStdDev::~TFStdDev() = default;

void TFStdDev::AdoptRecordPage(QWidget *content)
{
    // Each call adds one more widget below the earlier ones in Panel3's vertical layout.
    content->setObjectName(QStringLiteral("Panel3Content"));
    Panel3->layout()->addWidget(content);
}

void TFStdDev::FormShow()
{
    // The branch box is shown where the list can be filtered by branch.
    const bool branches = FSDM && !CoreValues.UserBranchCodes.isEmpty();
    // The branch bar is shown only when all three hold: FSDM is set, the user has branch codes,
    // and the list has at least one of four branch columns. For example, a user with codes over a
    // list that has SKODU sees the bar.
    W().branchBar->setVisible(branches && (Core().HasListColumn(QStringLiteral("SUBEID")) ||
                                           Core().HasListColumn(QStringLiteral("SUBEKODU")) ||
                                           Core().HasListColumn(QStringLiteral("KSKODU")) ||
                                           Core().HasListColumn(QStringLiteral("SKODU"))));
    TStdDataWindow::FormShow();
    // The record-detail grid is there when a descendant gave it its rows.
    if (W().cxStdRGrid && HasRecordPage())
        W().cxStdRGrid->setVisible(RecordDetailSet() != nullptr);
    // The "searchLinked" mark sits on the model itself, so showing the window again does not
    // connect the same three signals twice, while a new model is linked afresh.
    if (QAbstractItemModel *m = RDBD->model(); m && !m->property("searchLinked").toBool()) {
        m->setProperty("searchLinked", true);
        // Re-runs the record-detail search box's filter whenever the rows change, so a reloaded
        // grid keeps the current search.
        const auto again = [this] { ShowMatchingRows(RDBD, RDBDSearch->text()); };
        connect(m, &QAbstractItemModel::modelReset, this, again);
        connect(m, &QAbstractItemModel::rowsInserted, this, again);
        connect(m, &QAbstractItemModel::dataChanged, this, again);
    }
    // Layouts are read last, against the columns the show has produced.
    AlanlariOku();
}

// Large means text under the icon, the style's large icon size and a font 1.25 times the
// application font; for example a 10 pt font becomes 12.5 pt. Small returns to the plain
// application size.
void TFStdDev::SetLargeBar(bool large)
{
    BMBarSmlStd->setWindowTitle(large ? QStringLiteral("Standart (Büyük)") : QStringLiteral("Standart (Küçük)"));
    BMBarSmlStd->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    const int icon = style()->pixelMetric(large ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize);
    BMBarSmlStd->setIconSize(QSize(icon, icon));
    QFont f = BMBarSmlStd->font();
    f.setPointSizeF(QApplication::font().pointSizeF() * (large ? 1.25 : 1.0));
    BMBarSmlStd->setFont(f);
    ABarBuyuk->setChecked(large);
    ABarKucuk->setChecked(!large);
}

// Each box is placed right above its grid when the grid's parent uses a box layout. Otherwise the
// box stays a child of that parent with no place in any layout.
void TFStdDev::buildSearchBoxes()
{
    const auto box = [this](QTableView *view, const char *name, const QString &hint) {
        auto *e = new QLineEdit(view->parentWidget());
        e->setObjectName(QLatin1String(name));
        e->setPlaceholderText(hint);
        e->setToolTip(hint);
        e->setClearButtonEnabled(true);
        if (auto *layout = qobject_cast<QBoxLayout *>(view->parentWidget()->layout()))
            layout->insertWidget(layout->indexOf(view), e);
        // Typing filters only the grid the box belongs to.
        connect(e, &QLineEdit::textChanged, this, [view](const QString &t) { ShowMatchingRows(view, t); });
        return e;
    };
    RDBDSearch = box(RDBD, "RDBDAra", QStringLiteral("Aramak İçin Burayı Kullanınız"));
    DBDSearch = box(W().DBD, "DBDAra", QStringLiteral("Aramak İçin Buraya Yazınız"));
    // The detail grid's filter comes back after the detail list reloads or gains rows. RDBD gets
    // the same links in FormShow, against whatever model it has by then.
    const auto again = [this] { ShowMatchingRows(W().DBD, DBDSearch->text()); };
    connect(DBDColumns, &QAbstractItemModel::modelReset, this, again);
    connect(DBDColumns, &QAbstractItemModel::rowsInserted, this, again);
}

bool TFStdDev::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RDBD && event->type() == QEvent::FocusIn) {
        // When the new list record cannot be saved, the focus-in is consumed and RDBD does not
        // take part in it.
        if (!cxStdRGridEnter())
            return true;
    } else if (watched == W().DBD && event->type() == QEvent::FocusOut) {
        // A cell editor of the grid is still the grid.
        QWidget *next = QApplication::focusWidget();
        // Focus that moves into one of DBD's own children, such as a cell editor, does not count
        // as leaving the grid. A null focus widget does count.
        if (!next || !W().DBD->isAncestorOf(next))
            DBDExit();
    }
    // Every event, including the two handled above, unless consumed, still goes on to the base
    // filter.
    return TStdDataWindow::eventFilter(watched, event);
}

// ---- Record-detail and detail rows ---------------------------------------------------------

TDDSet *TFStdDev::RecordDetailSet() const
{
    // Null when there is no RDBD or when its model is not a TGridModel.
    const auto *rows = RDBD ? qobject_cast<const TGridModel *>(RDBD->model()) : nullptr;
    return rows ? rows->DataSet() : nullptr;
}

bool TFStdDev::cxStdRGridEnter()
{
    // Only a list record in insert state needs saving before its detail rows are entered. Any
    // other state lets the focus in.
    if (List()->GetState() != TDDSet::dsInsert)
        return true;
    // RunReportedOr reports an error and gives its fallback, false here, so a failed Post falls
    // through.
    if (RunReportedOr(lcForms, false, [&] { return List()->Post(); }))
        return true;
    // The focus goes back where it came from.
    QTimer::singleShot(0, this, [this] { focusPreviousChild(); });
    return false;
}

// Checks in order: a set that is active and not empty, then the delete right, then a confirmation.
// Only then are the chosen rows of RDBD (the selected ones or the current one) deleted.
void TFStdDev::ARecSatirSilExecute()
{
    TDDSet *rows = RecordDetailSet();
    if (!rows || !rows->Active() || rows->IsEmpty())
        return;
    if (!Core().State().rights.del) {
        ShowInfo(NoRightsText());
        return;
    }
    if (!AskYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
        return;
    // Errors from the delete are reported and do not reach the caller.
    RunReported(lcForms, [&] { recordops::DeleteRowsChecked(*rows, ChosenRows(RDBD)); });
}

// Each flag asks for one right. For example (true, false, false) with no add right shows
// NoRightsText and returns false, and a window with "Detaydan Giriş" off is refused before any
// right is checked.
bool TFStdDev::detailRowsAllowed(bool add, bool edit, bool del)
{
    if (!HasDetailPage() || !TDBD->Active())
        return false;
    if (!Core().State().settings.detailEditing) {
        ShowInfo(QStringLiteral("Bu pencerede detay satırları değiştirilemez (Detaydan Giriş kapalı)."));
        return false;
    }
    const WindowRights &r = Core().State().rights;
    if ((add && !r.add) || (edit && !r.edit) || (del && !r.del)) {
        ShowInfo(NoRightsText());
        return false;
    }
    return true;
}

void TFStdDev::BtnDEkleClick()
{
    if (!detailRowsAllowed(true, false, false))
        return;
    const FormSettings &s = Core().State().settings;
    // After appending, the new row's detailKey field takes the master record's masterKey value,
    // for example 42 when the current list record holds 42. This is skipped when no key is set,
    // the list is closed or empty, or the field is missing.
    const auto appendRow = [&] {
        if (!TDBD->Append())
            return false;
        if (!s.detailKey.isEmpty() && List()->Active() && !List()->IsEmpty() && TDBD->FindField(s.detailKey) >= 0)
            TDBD->SetValue(s.detailKey, List()->Value(s.masterKey));
        return true;
    };
    if (!RunReportedOr(lcForms, false, appendRow))
        return;
    // On success focus goes to the detail grid at the first editable column of the new row.
    W().DBD->setFocus();
    GoToFirstEditableColumn(*W().DBD, TDBD->RecNo());
}

void TFStdDev::BtnDSilClick()
{
    if (!HasDetailPage() || !TDBD->Active() || TDBD->IsEmpty() || !detailRowsAllowed(false, false, true))
        return;
    const QList<int> rows = ChosenRows(W().DBD);
    // The count shown is the number of chosen rows, with a floor of 1. Three selected rows give "3
    // Adet Seçili Kayıt…".
    const QString question = QString::number(qMax<qsizetype>(1, rows.size())) + QLatin1Char(' ') +
                             Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    // Only an exact Yes deletes; No and Cancel both leave the rows.
    if (AskYesNoCancel3(question) != YesNoCancel::Yes)
        return;
    RunReported(lcForms, [&] { recordops::DeleteRowsChecked(*TDBD, rows); });
}

void TFStdDev::BtnDCogaltClick()
{
    if (!HasDetailPage() || !TDBD->Active() || TDBD->IsEmpty() || !detailRowsAllowed(true, false, false))
        return;
    const auto copyRow = [&] {
        // A pending edit is posted first, so the copy takes the saved values. A failed post stops
        // before anything is copied.
        if (TDBD->GetState() != TDDSet::dsBrowse && !TDBD->Post())
            return false;
        const recordops::CopiedValues copy = recordops::TakeCopy(*TDBD);
        recordops::InsertCopy(*TDBD, copy);
        return true;
    };
    if (!RunReportedOr(lcForms, false, copyRow))
        return;
    // The cursor goes to the first editable column of the record the insert left current.
    GoToFirstEditableColumn(*W().DBD, TDBD->RecNo());
}

void TFStdDev::DBDExit()
{
    const TDDSet::State st = TDBD->GetState();
    // Nothing is asked unless the detail row is being edited or inserted and has changes.
    if ((st != TDDSet::dsEdit && st != TDDSet::dsInsert) || !TDBD->Modified())
        return;
    // Declining leaves the row in its edit state; it is not cancelled.
    if (!AskYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
        return;
    // The save's errors are reported and do not stop the focus change.
    RunReported(lcForms, [&] { TDBD->Post(); });
}

void TFStdDev::FiltreUygula()
{
    // With no list only the record number is refreshed.
    if (List()) {
        // A change that cannot be saved stops here; a list that cannot be
        // opened (a table of before) is told, then its missing columns added.
        if (!RunReported(lcForms, [this] { Core().SavePendingEdit(); }))
            return;
        try {
            // A list that cannot be opened shows its message, then has its missing columns added.
            // Any other SqlError is only reported.
            Core().ApplyFilter(FilterInputs());
        } catch (const ListOpenError &e) {
            ReportError(lcForms, e, ReportedAs::InformationWithSuffix(QString()));
            RunReported(lcForms, [this] { List()->AddMissingColumns(); });
        } catch (const SqlError &e) {
            // What the list's own open rules raise.
            ReportError(lcForms, e);
        }
    }
    // Runs on every path except a failed save of the pending edit.
    RecordNoShow();
}

void TFStdDev::FilterStripChanged()
{
    // Pairs each column's filter info with the text typed in its cell of the filter strip.
    TStdGrid *grid = Grid();
    std::vector<std::pair<gridfilter::ColumnInfo, QString>> entries;
    for (int c = 0; c < DBGColumns->columnCount(); ++c)
        entries.emplace_back(DBGColumns->FilterInfo(c), grid->FilterText(c));
    QStringList invalid;
    // StripFilter builds one filter group and collects the field names it could not use. Columns
    // whose field is among them are marked, for example column 2 alone gives {2}.
    const gridfilter::Group root = gridfilter::StripFilter(entries, &invalid);
    QList<int> marked;
    for (int c = 0; c < DBGColumns->columnCount(); ++c)
        if (invalid.contains(entries[size_t(c)].first.field))
            marked << c;
    grid->MarkInvalidFilters(marked);
    // The group replaces the grid filter and the list is queried again at once.
    Core().SetGridFilter(root);
    RunListQuery();
}

void TFStdDev::UpdateActions()
{
    // Most states come from ActionStates. The lines below narrow them by page, rights or edit
    // state.
    const gridrights::ActionStates a = ActionStates();
    const WindowRights &r = Core().State().rights;
    const bool editing = tDBG->GetState() == TDDSet::dsEdit || tDBG->GetState() == TDDSet::dsInsert;
    AEkle->setEnabled(a.add);
    AYenile->setEnabled(a.edit);
    // Deleting from the main toolbar is off while the detail page is current.
    ASil->setEnabled(a.del && CurrentPage() != DetailPage);
    // Select is also allowed in selection mode, given the select right and an active list.
    ASec->setEnabled(a.select || (Core().State().selecting && r.select && tDBG->Active()));
    ACogalt->setEnabled(a.clone);
    AKaydet->setEnabled(a.save);
    // Saving and starting a new record only makes sense from the record page.
    btnKaydetYeni->setEnabled(a.save && CurrentPage() == RecordPage);
    AOnceki->setEnabled(a.prior);
    AIlkKayit->setEnabled(a.first);
    ASonraki->setEnabled(a.next);
    ASonKayit->setEnabled(a.last);
    AYazdir->setEnabled(r.print);
    AListele->setEnabled(r.list);
    ADetay->setEnabled(r.detail && HasDetailPage());
    // While the list is in edit or insert state, the filter is offered only on the list page.
    AFilitre->setEnabled(!editing || CurrentPage() == ListPage);
}

void TFStdDev::buildOutputActions()
{
    // A null handler leaves the action unconnected; the export actions get their own lambdas
    // further down. Every action is added to the window so its shortcut works anywhere in it.
    const auto make = [this](const char *name, const QString &text, void (TFStdDev::*handler)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        addAction(a);
        return a;
    };
    AFormTasKaydet = make("AFormTasKaydet", QStringLiteral("Kolon Tasarımını Kaydet"), &TFStdDev::AFormTasKaydetExecute);
    AKolonTasSifirla = make("AKolonTasSifirla", QStringLiteral("Kolon Tasarımını Orjinale Çevir"),
                            &TFStdDev::AKolonTasSifirlaExecute);
    AOtoKolonGenis = make("AOtoKolonGenis", QStringLiteral("Otomatik Kolon Genişliği Ver"),
                          &TFStdDev::AOtoKolonGenisExecute);
    AEkranaSig = make("AEkranaSig", QStringLiteral("Tüm Kolonlary Ekrana Sığdır"), &TFStdDev::AEkranaSigExecute);
    AEkranaSig->setCheckable(true);
    AExceleGonder = make("AExceleGonder", QStringLiteral("Listeyi Excel e Gonder"), nullptr);
    ATextGonder = make("ATextGonder", QStringLiteral("Listeyi Text Olarak Gönder"), nullptr);
    AHTMLGonder = make("AHTMLGonder", QStringLiteral("Listeyi HTML Gönder"), nullptr);
    AXMLGonder = make("AXMLGonder", QStringLiteral("Listeyi XML e Gönder"), nullptr);
    ARivuvezExcel = make("ARivuvezExcel", QStringLiteral("Rivuvez Excele Aktarym"), nullptr);
    ADilTablo = make("ADilTablo", QStringLiteral("Language Conversion Table"), &TFStdDev::ADilTabloExecute);
    // The third value is the language number handed to ApplyCaptionTranslation, "1" for English
    // and "0" for Turkish, the same numbers the German1, Russian1 and urkish1 handlers use.
    const std::initializer_list<std::tuple<const char *, const char *, const char *>> languages = {
        {"AEnglish", "English", "1"}, {"ATurkish", "Turkish", "0"}, {"AGerman", "German", "2"}, {"ARussian", "Russian", "3"}};
    QList<QAction *> languageActions;
    for (const auto &[name, text, number] : languages) {
        QAction *a = make(name, QLatin1String(text), nullptr);
        const QString n = QLatin1String(number);
        connect(a, &QAction::triggered, this, [this, n] { ApplyCaptionTranslation(this, n); });
        languageActions << a;
    }
    AListeYazdir = make("AListeYazdir", QStringLiteral("Listeyi Şablonla Yazdır"), &TFStdDev::ReportClick);
    ARaporlama = make("ARaporlama", QStringLiteral("Rapor Tasarım"), &TFStdDev::ARaporlamaExecute);
    auto *templates = new QMenu(QStringLiteral("Çıktı Şablonları"), this);
    templates->setObjectName(QStringLiteral("pMnuSablonlar"));
    const std::initializer_list<std::tuple<const char *, const char *, void (TFStdDev::*)()>> templateItems = {
        {"RaporFormat1", "Liste Çıktısı Dizaynını Göster", &TFStdDev::RaporFormat1Click},
        {"ListektsnOtomaikDizaynEt1", "Liste Çıktısını Otomaik Dizayn Et", &TFStdDev::ListektsnOtomaikDizaynEt1Click},
        {"YazdrFormat1", "Kayıt Yaz Formu Dizaynı", &TFStdDev::YazdrFormat1Click},
        {"DetayRaporFormu1", "Detay Listesi Rapor Dizaynı", &TFStdDev::DetayRaporFormu1Click},
        {"DetayYazdrFormu1", "Detay Listesi Kayıt Yaz Formu ", &TFStdDev::DetayYazdrFormu1Click},
        {"LanguageDesign1", "Language Design", &TFStdDev::LanguageDesign1Click}};
    // The item texts hold Turkish letters, so they are read as UTF-8. The language names above are
    // ASCII and are read as Latin-1.
    for (const auto &[name, text, handler] : templateItems)
        templates->addAction(make(name, QString::fromUtf8(text), handler));
    // The extension picks the export format for ExportActiveGrid.
    connect(AExceleGonder, &QAction::triggered, this, [this] { ExportActiveGrid(QStringLiteral("xlsx")); });
    connect(ATextGonder, &QAction::triggered, this, [this] { ExportActiveGrid(QStringLiteral("txt")); });
    connect(AHTMLGonder, &QAction::triggered, this, [this] { ExportActiveGrid(QStringLiteral("html")); });
    connect(AXMLGonder, &QAction::triggered, this, [this] { ExportActiveGrid(QStringLiteral("xml")); });
    connect(ARivuvezExcel, &QAction::triggered, this, [this] { ARivuvezExcelExecute(); });

    auto *out = new QMenu(QStringLiteral("&Çıktı"), this);
    out->setObjectName(QStringLiteral("pMnuCikti"));
    out->addActions({AListeYazdir, AExceleGonder, ATextGonder, AHTMLGonder, AXMLGonder, ARivuvezExcel});
    out->addSeparator();
    out->addAction(ARaporlama);
    out->addMenu(templates);
    out->addSeparator();
    out->addActions({AFormTasKaydet, AKolonTasSifirla, AOtoKolonGenis, AEkranaSig});
    out->addSeparator();
    out->addAction(ADilTablo);
    out->addActions(languageActions);
    auto *outButton = new QToolButton(BMBarSmlStd);
    outButton->setObjectName(QStringLiteral("mnuSCikti"));
    outButton->setText(QStringLiteral("&Çıktı"));
    outButton->setMenu(out);
    outButton->setPopupMode(QToolButton::InstantPopup);
    // Goes in before Kapat, after the Görünüm button added earlier.
    BMBarSmlStd->insertWidget(Kapat, outButton);
}

void TFStdDev::buildViewActions()
{
    // Every view action is checkable, and its handler reads the new checked state.
    const auto make = [this](const char *name, const QString &text, void (TFStdDev::*handler)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        addAction(a);
        return a;
    };
    AGruplama = make("AGruplama", QStringLiteral("Gruplama"), &TFStdDev::AGruplamaExecute);
    AAltBilgi = make("AAltBilgi", QStringLiteral("Liste Alt Bilgi"), &TFStdDev::AAltBilgiExecute);
    AGrupAltBilgi = make("AGrupAltBilgi", QStringLiteral("Grup AltBilgi"), &TFStdDev::AGrupAltBilgiExecute);
    AGFilitre = make("AGFilitre", QStringLiteral("Ek Filitre"), &TFStdDev::AGFilitreExecute);
    auto *view = new QMenu(QStringLiteral("Gö&rünüm"), this);
    view->setObjectName(QStringLiteral("pMnuGorunum"));
    view->addActions({AGruplama, AAltBilgi, AGrupAltBilgi, AGFilitre});
    auto *viewButton = new QToolButton(BMBarSmlStd);
    viewButton->setObjectName(QStringLiteral("mnuSGorunum"));
    viewButton->setText(QStringLiteral("Gö&rünüm"));
    viewButton->setMenu(view);
    viewButton->setPopupMode(QToolButton::InstantPopup);
    BMBarSmlStd->insertWidget(Kapat, viewButton);
    // Grouping removed in the grid (a group's button) releases nothing; the
    // box stays until "Gruplama" is released.
}

// ---- The list view's toggles ------------------------------------------------------------------

void TFStdDev::AGruplamaExecute()
{
    if (!Grid())
        return;
    // Turning grouping off also clears the group fields, so the grouped columns come back into the
    // grid.
    const bool on = AGruplama->isChecked();
    Grid()->SetGroupBoxVisible(on);
    if (!on)
        Grid()->SetGroupFields({});   // every grouped column shown again
}

void TFStdDev::AAltBilgiExecute()
{
    if (Grid())
        Grid()->SetFooterVisible(AAltBilgi->isChecked());
}

void TFStdDev::AGrupAltBilgiExecute()
{
    if (Grid())
        Grid()->SetGroupFootersVisible(AGrupAltBilgi->isChecked());
}

void TFStdDev::AGFilitreExecute()
{
    if (Grid())
        Grid()->SetFilterBoxAlways(AGFilitre->isChecked());
}

// Reads the state of the four view toggles. Group fields are recorded only while the group box is
// on.
gridout::ViewOptions TFStdDev::ListViewOptions() const
{
    gridout::ViewOptions o;
    o.groupBox = AGruplama->isChecked();
    o.footer = AAltBilgi->isChecked();
    o.groupFooters = AGrupAltBilgi->isChecked();
    o.filterBox = AGFilitre->isChecked();
    if (o.groupBox && Grid())
        o.groups = Grid()->GroupFields();
    return o;
}

// The actions are set even with no grid, so a later read of ListViewOptions returns what was
// applied. The grid receives group fields only when the group box is on, and an empty list
// otherwise.
void TFStdDev::ApplyListViewOptions(const gridout::ViewOptions &o)
{
    AGruplama->setChecked(o.groupBox);
    AAltBilgi->setChecked(o.footer);
    AGrupAltBilgi->setChecked(o.groupFooters);
    AGFilitre->setChecked(o.filterBox);
    if (!Grid())
        return;
    Grid()->SetGroupBoxVisible(o.groupBox);
    Grid()->SetGroupFields(o.groupBox ? o.groups : QStringList());
    Grid()->SetGroupFootersVisible(o.groupFooters);
    Grid()->SetFooterVisible(o.footer);
    Grid()->SetFilterBoxAlways(o.filterBox);
}

// ---- Layouts -------------------------------------------------------------------------------

QString TFStdDev::LayoutPath() const
{
    // One layout file per object name holds every grid's layout and the view options.
    return gridout::LayoutPathFor(objectName());
}

// Up to three slots, named "DBG", "RDBD" and "DBD". A slot appears only when its view and model
// exist, and DBD also needs a detail page. The names are the keys of m_stored and m_designed and
// the sections of the layout file.
QList<TFStdDev::ViewSlot> TFStdDev::layoutViews() const
{
    QList<ViewSlot> views;
    if (Grid() && DBGColumns)
        views.append({QStringLiteral("DBG"), Grid()->View(), DBGColumns});
    if (auto *rows = RDBD ? qobject_cast<TGridModel *>(RDBD->model()) : nullptr)
        views.append({QStringLiteral("RDBD"), RDBD, rows});
    if (W().DBD && DBDColumns && HasDetailPage())
        views.append({QStringLiteral("DBD"), W().DBD, DBDColumns});
    return views;
}

namespace {

// Field names in the model's column order; the layout calls match columns by these names.
QStringList FieldsOf(const TGridModel *model)
{
    QStringList fields;
    for (const GridColumn &c : model->Columns())
        fields << c.field;
    return fields;
}

}  // namespace

// An empty stored layout is skipped, so the grid keeps its columns as they are.
void TFStdDev::applyStoredLayouts()
{
    for (const ViewSlot &v : layoutViews()) {
        const auto it = m_stored.constFind(v.name);
        if (it != m_stored.constEnd() && !it->isEmpty())
            gridout::ApplyLayout(v.view, FieldsOf(v.model), *it);
    }
    // The groups and the footer follow the columns as they now stand.
    if (Grid() && (!Grid()->GroupFields().isEmpty() || Grid()->FooterVisible()))
        Grid()->RefreshSummaries();
}

// On the first read of each view, its current layout is kept as the designed one and a modelReset
// link re-applies the layout in force. Later calls do neither, so the links are made only once.
void TFStdDev::AlanlariOku()
{
    const QString path = LayoutPath();
    for (const ViewSlot &v : layoutViews()) {
        const QStringList fields = FieldsOf(v.model);
        if (!m_designed.contains(v.name)) {
            m_designed.insert(v.name, gridout::ViewLayout(v.view, fields));
            // A list read again resets the view's columns: the layout in force comes back.
            connect(v.model, &QAbstractItemModel::modelReset, this, [this] { applyStoredLayouts(); });
        }
        // A view with no saved layout falls back to the designed one. This is how removing the
        // file restores the layout from the .ui.
        QList<gridout::ColumnState> stored = gridout::ReadLayout(path, v.name);
        if (stored.isEmpty())
            stored = m_designed.value(v.name);
        m_stored.insert(v.name, stored);
        gridout::ApplyLayout(v.view, fields, stored);
    }
    // The view options are stored under the list grid's name only.
    ApplyListViewOptions(gridout::ReadViewOptions(path, QStringLiteral("DBG")));
}

void TFStdDev::AFormTasKaydetExecute()
{
    // The system password is asked only when "Form Tasarımını Kaydet Şifreli" in "Genel" is "1".
    if (ReadConfig(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"), QStringLiteral("0")) ==
            QLatin1String("1") &&
        !AskSystemPassword())
        return;
    const QString path = LayoutPath();
    for (const ViewSlot &v : layoutViews()) {
        const QList<gridout::ColumnState> states = gridout::ViewLayout(v.view, FieldsOf(v.model));
        // Saving stops at the first failure. Views saved before it keep their new file entry and
        // their new m_stored value.
        if (!gridout::SaveLayout(path, v.name, states)) {
            ShowError(QStringLiteral("Kolon tasarımı kaydedilemedi: ") + path);
            return;
        }
        m_stored.insert(v.name, states);
    }
    // The view options are saved only when there is a list grid.
    if (Grid() && !gridout::SaveViewOptions(path, QStringLiteral("DBG"), ListViewOptions()))
        ShowError(QStringLiteral("Kolon tasarımı kaydedilemedi: ") + path);
}

void TFStdDev::AKolonTasSifirlaExecute()
{
    const QString path = LayoutPath();
    // A missing file counts as already reset. A file that cannot be removed leaves the current
    // layout in place.
    if (QFile::exists(path) && !QFile::remove(path)) {
        ShowError(QStringLiteral("Kolon tasarımı dosyası silinemedi: ") + path);
        return;
    }
    // With the file gone, AlanlariOku puts back each view's designed layout.
    AlanlariOku();
}

void TFStdDev::AOtoKolonGenisExecute()
{
    // On the record page there is no grid, so this does nothing.
    if (QTableView *v = ActiveGridView())
        v->resizeColumnsToContents();
}

void TFStdDev::AEkranaSigExecute()
{
    QTableView *v = ActiveGridView();
    if (!v)
        return;
    // Column 0's resize mode serves as the toggle state. Interactive switches every column to
    // Stretch, and Stretch switches them back.
    const bool fit = v->horizontalHeader()->sectionResizeMode(0) != QHeaderView::Stretch;
    v->horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
    AEkranaSig->setChecked(fit);
}

// ---- Printing and exports ------------------------------------------------------------------

QTableView *TFStdDev::ActiveGridView() const
{
    // Only the list and detail pages have a grid. Any other page yields null, which the print and
    // export helpers receive as it is.
    switch (CurrentPage()) {
    case ListPage:
        return Grid() ? Grid()->View() : nullptr;
    case DetailPage:
        return W().DBD;
    default:
        return nullptr;
    }
}

gridout::Table TFStdDev::ActiveGridTable() const
{
    return gridout::TableOf(ActiveGridView(), windowTitle());
}

QString TFStdDev::ExportActiveGrid(const QString &extension)
{
    // The data set follows the page: TDBD on the detail page, the list otherwise.
    return gridout::ExportGrid(ActiveGridView(), CurrentPage() == DetailPage ? TDBD : List(), windowTitle(), extension);
}

QString TFStdDev::ARivuvezExcelExecute()
{
    return gridout::ExportGridToExcelBook(ActiveGridView(), CurrentPage() == DetailPage ? TDBD : List(), windowTitle());
}

bool TFStdDev::PrintActiveGridToPdf(const QString &path)
{
    if (!ActiveGridView())
        return false;
    // TableOf clears complete when it could not take the whole table. In that case no PDF is
    // written and false is returned.
    bool complete = true;
    const gridout::Table table = gridout::TableOf(ActiveGridView(), windowTitle(), &complete);
    return complete && gridout::PrintTableToPdf(table, path);
}

void TFStdDev::AYazdirExecute()
{
    // A list record still being edited is saved first. If it stays out of browse state, printing
    // stops.
    if (List()->Active() && List()->GetState() != TDDSet::dsBrowse) {
        AKaydetExecute();
        if (List()->GetState() != TDDSet::dsBrowse)
            return;   // the save was refused and said why
    }
    // The report designs see every column of the list, not only those the
    // grid shows (a narrow list reads the rest now).
    if (gridout::OpenReportChooser)
        if (auto *lazy = qobject_cast<TListDataSet *>(List())) {
            try {
                lazy->Widen();
            } catch (const SqlError &e) {
                // The record the grid stood on is gone: the print goes on
                // over the list as it is now.
                if (!lazy->Active() || lazy->Narrow()) {
                    ShowError(e.message());
                    return;
                }
            }
        }
    // The report covers the whole list, whatever the grid has read.
    if (!gridout::ReadWholeList(List()))
        return;
    // Without the chooser the active grid goes through the print dialog on A4 in high resolution.
    // Cancelling the dialog prints nothing.
    if (!gridout::OpenReportChooser) {
        // Without the report windows: the grid through the print dialog.
        if (!ActiveGridView())
            return;
        const gridout::Table table = ActiveGridTable();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(table.title);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        gridout::PrintTable(table, &printer);
        return;
    }
    // The chooser gets every source the window has. Each one is null when its grid or page is
    // missing.
    gridout::ReportSources sources;
    sources.windowName = objectName();
    sources.list = List();
    if (const auto *rows = RDBD ? qobject_cast<const TGridModel *>(RDBD->model()) : nullptr)
        sources.recordDetail = rows->DataSet();
    sources.detail = HasDetailPage() ? TDBD : nullptr;
    sources.balance = m_balance;
    sources.view = Grid() ? Grid()->View() : nullptr;
    // The list's after-scroll waits while the chooser moves over its rows;
    // it comes back also when the chooser fails.
    TDDSet::Hook afterScroll = List()->AfterScroll;
    List()->AfterScroll = nullptr;
    // The destructor runs however the function is left, so the hook comes back and PCChange runs
    // even when the chooser fails.
    struct Restore {
        TFStdDev *w;
        TDDSet::Hook hook;
        ~Restore()
        {
            w->List()->AfterScroll = hook;
            w->PCChange();
        }
    } restore{this, afterScroll};
    RunReportedAnyError(lcForms, [&] { gridout::OpenReportChooser(sources); });
}

void TFStdDev::AListeleExecute()
{
    // Previews whatever grid the current page shows, which is null on the record page.
    gridout::PreviewGrid(ActiveGridView(), windowTitle(), this);
}

void TFStdDev::ReportClick()
{
    TDDSet *list = List();
    if (ChooseOutputKind && !ChooseOutputKind())
        return;
    // An inactive or empty list is refused only after the output-kind choice has been made.
    if (!list->Active() || list->RecordCount() == 0) {
        ShowInfo(Translate(QStringLiteral("Yazdırılacak Kayıt Yok ! ")));
        return;
    }
    const QString name = ListTemplateName();
    // The list template is written from the current grid only when no file of that name exists. An
    // existing file is left as edited.
    if (!listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + name,
                                      listTemplateLines(Grid()->View(), DBGColumns, list))) {
        ShowError(QStringLiteral("Liste şablonu yazılamadı: Tsr\\") + name);
        return;
    }
    if (!AskYesNoCancel(TitleLine() + QLatin1Char(' ') + Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        return;
    // The whole list is read only after the user has confirmed.
    if (!gridout::ReadWholeList(list))
        return;
    // The title is set just before printing, so PrintReport reads this window's title line.
    ReportTitleText = TitleLine();
    PrintReport(name, list, list, QString());
}

QStringList TFStdDev::listTemplateLines(const QTableView *view, const TGridModel *model, TDDSet *ds) const
{
    QList<listtemplate::Column> columns;
    // Hidden columns are left out. A column with no title uses its field name, and its width is
    // taken from the view.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const GridColumn &col = model->Columns().at(c);
        const int f = model->FieldOf(c);
        // A column counts as numeric only when it maps to a real field (index 0 or above) of a
        // given data set with a numeric type.
        columns.append({col.field, col.title.isEmpty() ? col.field : col.title, view->columnWidth(c),
                        f >= 0 && ds && schema::IsNumeric(ds->FieldType(f))});
    }
    listtemplate::Header h;
    // An empty session language counts as Turkish. Any other value except "TURKISH", in any case,
    // gives an English header.
    h.english = !CoreValues.SessionLanguage.isEmpty() && CoreValues.SessionLanguage.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) != 0;
    h.pipeNumbers = CoreValues.TranslateTexts;
    return listtemplate::ListLines(columns, TitleLine(), h);
}

// ---- Text templates ------------------------------------------------------------------------

QString TFStdDev::ListTemplateName() const
{
    // Only the first 8 letters of the object name are used: "FKayitGecmisi" gives "FKayitGe.Lst".
    // Names that share their first 8 letters share templates.
    return objectName().left(8) + QStringLiteral(".Lst");
}

QString TFStdDev::RecordTemplateName() const
{
    return objectName().left(8) + QStringLiteral(".Rpf");
}

QString TFStdDev::DetailListTemplateName() const
{
    // Detail templates add a leading "D", so "FKayitGecmisi" gives "DFKayitGe.Lst".
    return QLatin1Char('D') + objectName().left(8) + QStringLiteral(".Lst");
}

QString TFStdDev::DetailRecordTemplateName() const
{
    return QLatin1Char('D') + objectName().left(8) + QStringLiteral(".Rpf");
}

void TFStdDev::openTemplate(const QString &name, const QStringList &lines)
{
    // Every template editor sits behind the system password.
    if (!AskSystemPassword())
        return;
    const QString path = progfolder::EnsureFolder(QStringLiteral("Tsr")) + name;
    // Default lines are written only for a missing file, so a template that was edited before is
    // opened as it is.
    if (!listtemplate::WriteIfMissing(path, lines)) {
        ShowError(QStringLiteral("Şablon yazılamadı: Tsr\\") + name);
        return;
    }
    // When no editor could open the file, its path is shown instead.
    if (!EditTextFile(path))
        ShowInfo(QStringLiteral("Şablon: ") + path);
}

void TFStdDev::RaporFormat1Click()
{
    openTemplate(ListTemplateName(), listTemplateLines(Grid()->View(), DBGColumns, List()));
}

void TFStdDev::YazdrFormat1Click()
{
    openTemplate(RecordTemplateName(), listtemplate::RecordLines(List()->FieldNames()));
}

void TFStdDev::DetayRaporFormu1Click()
{
    if (!HasDetailPage()) {
        ShowInfo(QStringLiteral("Bu pencerenin detay listesi yok."));
        return;
    }
    openTemplate(DetailListTemplateName(), listTemplateLines(W().DBD, DBDColumns, TDBD));
}

void TFStdDev::DetayYazdrFormu1Click()
{
    if (!HasDetailPage()) {
        ShowInfo(QStringLiteral("Bu pencerenin detay listesi yok."));
        return;
    }
    openTemplate(DetailRecordTemplateName(), listtemplate::RecordLines(TDBD->FieldNames()));
}

void TFStdDev::ListektsnOtomaikDizaynEt1Click()
{
    // Only the list template file is removed. ReportClick writes a new one from the current grid
    // the next time a list is printed.
    if (!AskYesNo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak")))
        return;
    const QString path = progfolder::EnsureFolder(QStringLiteral("Tsr")) + ListTemplateName();
    if (QFile::exists(path) && !QFile::remove(path)) {
        ShowError(QStringLiteral("Liste çıktı dizaynı silinemedi: ") + path);
        return;
    }
    ShowInfo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

void TFStdDev::LanguageDesign1Click()
{
    // The language file is named after the object name, passed through CleanFileName, with ".Lng"
    // added.
    const QString path = progfolder::EnsureFolder(QStringLiteral("Lng")) + excel::CleanFileName(objectName()) +
                         QStringLiteral(".Lng");
    if (!QFile::exists(path)) {
        // Opening for writing creates an empty file. An existing file is never opened here, so its
        // contents stay.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            ShowError(QStringLiteral("Dil dosyası yazılamadı: ") + path);
            return;
        }
    }
    if (!EditTextFile(path))
        ShowInfo(QStringLiteral("Dil dosyası: ") + path);
}

void TFStdDev::German1Click()
{
    // Uses the same numbers as the language actions of the Çıktı menu.
    ApplyCaptionTranslation(this, QStringLiteral("2"));
}

void TFStdDev::Russian1Click()
{
    ApplyCaptionTranslation(this, QStringLiteral("3"));
}

void TFStdDev::urkish1Click()
{
    ApplyCaptionTranslation(this, QStringLiteral("0"));
}

void TFStdDev::BtnDExcelClick()
{
    // No detail page, a closed detail list or no rows all give the same "nothing to send" message.
    if (!HasDetailPage() || !TDBD->Active() || TDBD->RecordCount() == 0) {
        ShowInfo(Translate(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
        return;
    }
    ExportToExcel(TDBD, TitleLine());
}

void TFStdDev::ADexcelExecute()
{
    // Unlike BtnDExcelClick, a closed or missing detail list is skipped without a message.
    if (!HasDetailPage() || !TDBD->Active())
        return;
    ExportToExcelBook(TDBD, TitleLine());
}

namespace {

void OpenRegisteredWindow(const char *className, const QString &caption)
{
    // A class that was never registered gets a message naming the window instead of opening it.
    if (!IsFormClassRegistered(QLatin1String(className))) {
        ShowInfo(NotInstalled(caption));
        return;
    }
    ShowStdFormByName(QLatin1String(className), omList, true);
}

}  // namespace

void TFStdDev::elefonRehberi1Click()
{
    OpenRegisteredWindow("TFRehber", QStringLiteral("Telefon Rehberi"));
}

void TFStdDev::Manual1Click()
{
    OpenRegisteredWindow("TFManual", QStringLiteral("Manual"));
}

void TFStdDev::HesapMakinesi1Click()
{
    RunCalculator();
}

// ---- SQL report designer -------------------------------------------------------------------

QString TFStdDev::ActiveStatement() const
{
    // The detail data set's statement is used on the detail page, and the list's otherwise. It is
    // empty when there is no data set.
    const TDDSet *ds = CurrentPage() == DetailPage && HasDetailPage() ? TDBD : List();
    return ds ? ds->CommandText : QString();
}

void TFStdDev::ARaporlamaExecute()
{
    // The password is asked before checking whether the designer is installed.
    if (!AskOperationPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return;
    if (!gridout::OpenSqlDesigner) {
        ShowInfo(NotInstalled(QStringLiteral("Rapor Tasarım")));
        return;
    }
    gridout::OpenSqlDesigner(ActiveStatement(), this);
}

void TFStdDev::ADilTabloExecute()
{
    QString error;
    // A negative count means the rows could not be added, and error holds the reason.
    const int added = gridout::AddLanguageRows(this, &error);
    if (added < 0) {
        ShowError(error);
        return;
    }
    // The filter selects the rows of this window by its upper-cased object name, for example
    // FSTDDEV after SQLQuote.
    const QString filter = QStringLiteral("FORMNAME=") + SQLQuote(objectName().toUpper());
    if (OpenTranslationWindow)
        OpenTranslationWindow(filter);
    else
        ShowInfo(QStringLiteral("Dil tablosuna %1 satır eklendi.").arg(added));
}

void TFStdDev::branchButtonClick()
{
    // The picked codes replace the box's text. The list is queried again only while its page is
    // current.
    const QString codes = PickBranches(W().BESubeler->text());
    W().BESubeler->setText(codes);
    if (CurrentPage() == ListPage)
        RunListQuery();
}

// ---- Record history ----------------------------------------------------------------------------

TFKayitGecmisi::TFKayitGecmisi(QWidget *parent) : TFStdDev(parent)
{
    // Its own object name gives the history window its own layout and template files.
    setObjectName(QStringLiteral("FKayitGecmisi"));
    setWindowTitle(QStringLiteral("Kayıt Geçmişi"));
    tDBG->eTableName = QStringLiteral("LOGLISTESI");
    tDBG->eOrder = QStringLiteral("LOGID");
    // No update kinds are allowed and the window's state is read-only, so the log can only be
    // viewed.
    tDBG->eAllowedUpdateKinds = 0;
    Core().State().readOnly = true;
    // Seven columns with fixed widths, DEGISIKLIK the widest at 320.
    SetColumns({{QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90, QString(), std::nullopt},
                {QStringLiteral("SAAT"), QStringLiteral("Saat"), 70, QString(), std::nullopt},
                {QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), 90, QString(), std::nullopt},
                {QStringLiteral("ISLEM"), QStringLiteral("İşlem"), 80, QString(), std::nullopt},
                {QStringLiteral("TABLOADI"), QStringLiteral("Tablo"), 90, QString(), std::nullopt},
                {QStringLiteral("KAYITNO"), QStringLiteral("Kayıt No"), 90, QString(), std::nullopt},
                {QStringLiteral("DEGISIKLIK"), QStringLiteral("Değişiklik"), 320, QString(), std::nullopt}});
}

/*
 * Builds the standard grid data window from its Designer form. It copies the form's actions into
 * public members, adds a record counter and a tools menu to the bars, hands the page widgets to
 * the base through BindWidgets, and routes each action to a base-class handler. Filter-strip texts
 * go through gridfilter::StripFilter into the core's grid filter, and unreadable columns are
 * marked on the grid before RunListQuery. UpdateActions recomputes enabled states on every
 * actionsChanged. TFKayitGecmisi reuses the whole window read-only over the change-log table with
 * fixed columns.
 */
#include "TFStdDev.h"

#include "FormLauncher.h"
#include "Messages.h"
#include "StdGrid.h"
#include "TFSDM.h"
#include "ui_TFStdDev.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// QPointer turns null when the window is destroyed, so holders can test it before use.
QPointer<TFStdDev> FStdDev;
QPointer<TFKayitGecmisi> FKayitGecmisi;

namespace {

const QString kNotReady = QStringLiteral("Bu işlem henüz hazır değil.");

}  // namespace

TFStdDev::TFStdDev(QWidget *parent) : TStdDataWindow(parent), m_ui(std::make_unique<Ui::TFStdDev>())
{
    // setupUi must run first, because every member copied below points into widgets it creates.
    Ui::TFStdDev &u = *m_ui;
    u.setupUi(this);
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
    // Panel3 gets a margin-free layout here so AdoptRecordPage can add a descendant's page to it.
    auto *panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);

    // The record counter between the navigation buttons.
    auto *recInfo = new QLabel(QStringLiteral("0 / 0"), u.BMBarDBNav);
    recInfo->setObjectName(QStringLiteral("mnuRecInfo"));
    recInfo->setMinimumWidth(110);
    recInfo->setAlignment(Qt::AlignCenter);
    // insertWidget puts the counter in front of ASonraki's button on the navigation bar.
    u.BMBarDBNav->insertWidget(u.ASonraki, recInfo);

    // "&Araçlar": the tools of the window.
    auto *tools = new QMenu(QStringLiteral("&Araçlar"), this);
    tools->setObjectName(QStringLiteral("pMnuAraclar"));
    tools->addActions({u.AYetkiler, u.AKayitGecmisi, u.AZorunlu, u.AFormTasAc, u.AFormSil});
    tools->addSeparator();
    tools->addActions({u.AGor, u.ATumunuSec, u.ATumBirak, u.ACopyClip, u.AOtoEdit, u.AShowSQL});
    auto *toolsButton = new QToolButton(u.BMBarSmlStd);
    toolsButton->setObjectName(QStringLiteral("mnuSTools"));
    toolsButton->setText(QStringLiteral("&Araçlar"));
    toolsButton->setMenu(tools);
    toolsButton->setPopupMode(QToolButton::InstantPopup);
    // The tools button goes in front of Kapat on the small bar.
    u.BMBarSmlStd->insertWidget(u.Kapat, toolsButton);
    // Every action answers its shortcut anywhere in the window.
    addActions(findChildren<QAction *>());

    // Each button follows its default action's text, icon and state, so the short texts set just
    // after also show on mnuYetkiler2 and mnuKayitGecmisi2.
    u.mnuYetkiler2->setDefaultAction(u.AYetkiler2);
    u.mnuKayitGecmisi2->setDefaultAction(u.AKayitGecmisi2);
    u.mnuShowSQL->setDefaultAction(u.AShowSQL);
    u.dxbbFilter->setDefaultAction(u.AFilitre);
    u.AYetkiler2->setText(QStringLiteral("Y"));
    u.AKayitGecmisi2->setText(QStringLiteral("G"));

    // The pages, grids, caption, counters and bars of the form are handed to the base before any
    // handler is connected.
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

    // Several actions share a handler: AYetkiler2 and AKayitGecmisi2 repeat the tools menu's
    // entries, and ADYenile runs the same filter handler as AFilitre.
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
    // Each lambda calls the member pointer on this, so every action triggers its base-class
    // handler.
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    // Printing, the grid preview and the exports come with the layouts step.
    for (QAction *a : {u.AYazdir, u.AListele, u.ARecSatirSil})
        connect(a, &QAction::triggered, this, [] { ShowInfo(kNotReady); });
    connect(u.BESubelerButton, &QToolButton::clicked, this, [this] { branchButtonClick(); });
    // UpdateActions runs once now and then on every actionsChanged, so the states are right before
    // the first signal.
    connect(this, &TStdDataWindow::actionsChanged, this, [this] { UpdateActions(); });
    UpdateActions();
}

TFStdDev::~TFStdDev() = default;

void TFStdDev::AdoptRecordPage(QWidget *content)
{
    // The content gets a fixed object name and fills Panel3's layout made in the constructor.
    content->setObjectName(QStringLiteral("Panel3Content"));
    Panel3->layout()->addWidget(content);
}

void TFStdDev::FormShow()
{
    // The branch box is shown where the list can be filtered by branch.
    const bool branches = FSDM && !UserBranchCodes.isEmpty();
    // The branch bar needs FSDM, a non-empty set of the user's branch codes, and at least one of
    // these four list columns.
    W().branchBar->setVisible(branches && (Core().HasListColumn(QStringLiteral("SUBEID")) ||
                                           Core().HasListColumn(QStringLiteral("SUBEKODU")) ||
                                           Core().HasListColumn(QStringLiteral("KSKODU")) ||
                                           Core().HasListColumn(QStringLiteral("SKODU"))));
    // The base FormShow runs only after the bar's visibility is settled.
    TStdDataWindow::FormShow();
}

void TFStdDev::FiltreUygula()
{
    // The core takes the current filter inputs before RecordNoShow runs.
    Core().ApplyFilter(FilterInputs());
    RecordNoShow();
}

void TFStdDev::FilterStripChanged()
{
    TStdGrid *grid = Grid();
    // One entry per column pairs the model's filter info with the editor's text, in column order,
    // so entries[c] belongs to column c.
    std::vector<std::pair<gridfilter::ColumnInfo, QString>> entries;
    for (int c = 0; c < DBGColumns->columnCount(); ++c)
        entries.emplace_back(DBGColumns->FilterInfo(c), grid->FilterText(c));
    QStringList invalid;
    // StripFilter reports the entries it could not read by field name, and the loop maps these
    // back to column indexes. For example, invalid {"ADI"} with ADI in column 1 marks column 1.
    const gridfilter::Group root = gridfilter::StripFilter(entries, &invalid);
    QList<int> marked;
    for (int c = 0; c < DBGColumns->columnCount(); ++c)
        if (invalid.contains(entries[size_t(c)].first.field))
            marked << c;
    grid->MarkInvalidFilters(marked);
    // The condition tree replaces the core's grid filter, and the list query is run again with it.
    Core().SetGridFilter(root);
    RunListQuery();
}

void TFStdDev::UpdateActions()
{
    const gridrights::ActionStates a = ActionStates();
    const WindowRights &r = Core().State().rights;
    // editing is true while tDBG is in edit or insert state.
    const bool editing = tDBG->GetState() == TDDSet::dsEdit || tDBG->GetState() == TDDSet::dsInsert;
    AEkle->setEnabled(a.add);
    AYenile->setEnabled(a.edit);
    // Delete stays off on the detail page even when the rights allow it.
    ASil->setEnabled(a.del && CurrentPage() != DetailPage);
    // Select is also allowed in selection mode when the user has the select right and tDBG is
    // open.
    ASec->setEnabled(a.select || (Core().State().selecting && r.select && tDBG->Active()));
    ACogalt->setEnabled(a.clone);
    AKaydet->setEnabled(a.save);
    // Save-and-new is enabled only on the record page.
    btnKaydetYeni->setEnabled(a.save && CurrentPage() == RecordPage);
    AOnceki->setEnabled(a.prior);
    AIlkKayit->setEnabled(a.first);
    ASonraki->setEnabled(a.next);
    ASonKayit->setEnabled(a.last);
    AYazdir->setEnabled(r.print);
    AListele->setEnabled(r.list);
    ADetay->setEnabled(r.detail && HasDetailPage());
    // Filtering is blocked during edit or insert unless the list page is showing.
    AFilitre->setEnabled(!editing || CurrentPage() == ListPage);
}

void TFStdDev::branchButtonClick()
{
    // PickBranches starts from the current codes, its result replaces the text, and the list is
    // queried again only on the list page.
    const QString codes = PickBranches(W().BESubeler->text());
    W().BESubeler->setText(codes);
    if (CurrentPage() == ListPage)
        RunListQuery();
}

// ---- Record history ----------------------------------------------------------------------------

TFKayitGecmisi::TFKayitGecmisi(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FKayitGecmisi"));
    setWindowTitle(QStringLiteral("Kayıt Geçmişi"));
    // The base constructor has already built the bars and bindings, so this only points the data
    // set at LOGLISTESI ordered by LOGID.
    tDBG->eTableName = QStringLiteral("LOGLISTESI");
    tDBG->eOrder = QStringLiteral("LOGID");
    tDBG->eAllowedUpdateKinds = 0;
    // The core state is marked read-only for the log window.
    Core().State().readOnly = true;
    // Seven fixed columns with widths from 70 to 320, where the empty string and nullopt fill the
    // remaining column fields.
    SetColumns({{QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90, QString(), std::nullopt},
                {QStringLiteral("SAAT"), QStringLiteral("Saat"), 70, QString(), std::nullopt},
                {QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), 90, QString(), std::nullopt},
                {QStringLiteral("ISLEM"), QStringLiteral("İşlem"), 80, QString(), std::nullopt},
                {QStringLiteral("TABLOADI"), QStringLiteral("Tablo"), 90, QString(), std::nullopt},
                {QStringLiteral("KAYITNO"), QStringLiteral("Kayıt No"), 90, QString(), std::nullopt},
                {QStringLiteral("DEGISIKLIK"), QStringLiteral("Değişiklik"), 320, QString(), std::nullopt}});
}

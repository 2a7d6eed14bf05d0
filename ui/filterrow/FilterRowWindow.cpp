#include "FilterRowWindow.h"

#include "ActiveParameters.h"
#include "FlowLayout.h"
#include "GridCursor.h"
#include "Clock.h"
#include "Fr3Runners.h"
#include "FormLauncher.h"
#include "GridOutputs.h"
#include "ListQuery.h"
#include "ListTemplate.h"
#include "Messages.h"
#include "PrintDispatcher.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "ReadOnlyScope.h"
#include "TypedSql.h"
#include "RecordOps.h"
#include "RecordPageLayout.h"
#include "ReportGlobals.h"
#include "ReportOutputs.h"
#include "Rights.h"
#include "SchemaRepair.h"
#include "StdGrid.h"
#include "TFAlanSec.h"
#include "TFLCTuru.h"
#include "TFRPFSec.h"
#include "TFRaporTas.h"
#include "TFSDM.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

// A window of another part of the program that this window was not given
// (the phone book and the help window live in the administration windows,
// which hand them over at the program's start): named, never taken for done.
QString NotConnected(const QString &what)
{
    return what + QStringLiteral(" bu programa bağlı değil.");
}

bool IsEditing(const TDDSet *ds)
{
    return ds && (ds->GetState() == TDDSet::dsEdit || ds->GetState() == TDDSet::dsInsert);
}

bool IsNumberKind(schema::ColType t)
{
    switch (t) {
    case schema::ColType::AutoInc:
    case schema::ColType::Int:
    case schema::ColType::SmallInt:
    case schema::ColType::Flag:
    case schema::ColType::Float:
        return true;
    default:
        return false;
    }
}

bool IsDateKind(schema::ColType t)
{
    return t == schema::ColType::Date || t == schema::ColType::DateTime;
}

QString Bare(QString table)
{
    table = table.trimmed();
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return table;
}

// The type of a table's column from the catalogue (text when unknown).
schema::ColType CatalogueType(const QString &table, const QString &column)
{
    if (const schema::Table *t = schema::FindTable(Bare(table)))
        if (const schema::Column *c = schema::FindColumn(*t, column))
            return c->type;
    return schema::ColType::Text;
}

// The first control of a panel that takes the focus.
void FocusFirstIn(QWidget *panel)
{
    if (!panel)
        return;
    for (QWidget *w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        if (!panel->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(panel) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// A label of the generated record page: a click renames it (not kept).
class RecordLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QLabel::mousePressEvent(event);
        QString caption = text();
        if (CurrentPrompter()->inputText(QStringLiteral("Label Adı"), QStringLiteral("Adını Giriniz"), caption) &&
            caption != text())
            setText(caption);
    }
};

}  // namespace

// ---- Outside windows ---------------------------------------------------------------------

std::function<int(const QStringList &)> TStdFilterRowWindow::ChooseReportForm = [](const QStringList &names) {
    TFRPFSec w(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainForm());
    w.LB->addItems(names);
    w.LB->setCurrentRow(0);
    const int r = w.exec();
    return r == 11 ? w.LB->currentRow() : -1;
};

std::function<void()> TStdFilterRowWindow::OpenPhoneBook;
std::function<bool()> TStdFilterRowWindow::ChooseOutputKind = [] { return ShowFormModal(FLCTuru, 0) == mrOk; };

std::function<bool(const QString &, const QList<TDDSet *> &, bool)> TStdFilterRowWindow::RunReportDesign =
    [](const QString &name, const QList<TDDSet *> &dataSets, bool frf) {
        return frf ? RunFR2Report(name, dataSets, false) : RunFR3Report(name, dataSets, false);
    };

// ---- Construction -------------------------------------------------------------------------

TStdFilterRowWindow::TStdFilterRowWindow(const FilterRowVariant &variant, QWidget *parent)
    : TStdDataWindow(parent), m_variant(variant)
{
    // Labels are renamed through the generated record page only.
    SetLabelCaptionsStored(false);
    RDBDColumns = new TGridModel(this);
}

TStdFilterRowWindow::~TStdFilterRowWindow() = default;

namespace {
// The bars of these buttons wrap into a second row where the window is too
// narrow for them (1024x768), when they hold nothing but buttons.
void WrapButtonBars(std::initializer_list<QPushButton *> members)
{
    for (QPushButton *member : members) {
        QWidget *bar = member ? member->parentWidget() : nullptr;
        QLayout *row = bar ? bar->layout() : nullptr;
        if (!row)
            continue;
        bool buttonsOnly = true;
        for (int i = 0; i < row->count(); ++i)
            if (QWidget *w = row->itemAt(i)->widget(); w && !qobject_cast<QAbstractButton *>(w))
                buttonsOnly = false;
        if (buttonsOnly)
            WrapBar(bar);
    }
}
}   // namespace

void TStdFilterRowWindow::BindForm()
{
    auto take = [this](auto *&member, const char *name) {
        member = findChild<std::remove_reference_t<decltype(*member)> *>(QLatin1String(name));
    };
    take(Panel1, "Panel1Caption");
    take(PC, "PC");
    take(TSG, "TSG");
    take(TSR, "TSR");
    take(TSD, "TSD");
    take(Panel3, "Panel3");
    take(DBGGrid, "PFilter");
    take(DBD, "DBD");
    take(RDBD, "RDBD");
    take(SCB, "SCB");
    take(PAltToplam, "PAltToplam");
    take(TabG, "TabG");
    for (auto &[member, name] : std::initializer_list<std::pair<QPushButton **, const char *>>{
             {&NewRec, "NewRec"},       {&EditRec, "EditRec"},     {&DeleteRec, "DeleteRec"},
             {&SelectRec, "SelectRec"}, {&CloneRec, "CloneRec"},   {&BtnDetay, "BtnDetay"},
             {&PrintRec, "PrintRec"},   {&Report, "Report"},       {&btnFilitrele, "btnFilitrele"},
             {&BtnPost, "BtnPost"},     {&SelectRecBYKCHE, "SelectRecBYKCHE"},
             {&BitBtn10, "BitBtn10"},   {&KYaz, "KYaz"},           {&BitBtn22, "BitBtn22"},
             {&BtnKaydet, "BtnKaydet"}, {&BtnVazgec, "BtnVazgec"}, {&BtnAdd, "BtnAdd"},
             {&BitBtn3, "BitBtn3"},     {&BitBtn4, "BitBtn4"},     {&BitBtn5, "BitBtn5"},
             {&BitBtn6, "BitBtn6"},     {&BitBtn7, "BitBtn7"},     {&BitBtn9, "BitBtn9"},
             {&BitBtn8, "BitBtn8"},     {&BitBtn1, "BitBtn1"},     {&BBul, "BBul"}})
        *member = findChild<QPushButton *>(QLatin1String(name));
    take(EAra, "EAra");
    take(EAraD, "EAraD");
    take(LBul, "LBul");
    take(LCount, "LCount");
    take(LCountD, "LCountD");
    take(DBakiye, "DBakiye");
    take(SBSil, "SBSil");
    if (SBSil)
        SBSil->setMinimumWidth(SBSil->sizeHint().width());
    take(LOGO, "LOGO");
    take(cbTarihFiltreVar, "cbTarihFiltreVar");
    take(EkFilitre, "EkFilitre");
    take(SBEkFilitre, "SBEkFilitre");
    take(pnlTarihFilter, "pnlTarihFilter");
    take(cbTarihFilter, "cbTarihFilter");
    take(dtpTarihFilter, "dtpTarihFilter");
    take(StdMenu, "StdMenu");
    WrapButtonBars({NewRec, BitBtn10, BtnKaydet, BitBtn3});
    DBG = DBGGrid ? DBGGrid->View() : nullptr;
    if (RDBD)
        RDBD->setModel(RDBDColumns);
    // A column dragged narrow leaves the layout when it is saved: the grids
    // let columns be dragged that narrow.
    for (QTableView *grid : {DBG, DBD, RDBD})
        if (grid)
            grid->horizontalHeader()->setMinimumSectionSize(4);

    Widgets w;
    w.PC = PC;
    w.TSG = TSG;
    w.TSR = TSR;
    w.TSD = TSD;
    w.Panel3 = Panel3;
    w.grid = DBGGrid;
    w.caption = Panel1;
    w.TabG = TabG;
    w.LCount = LCount;
    w.StdMenu = StdMenu;
    w.DBD = DBD;
    BindWidgets(w);
    // A double click edits (the filter-row window's own rule); Enter on the
    // last column is the window's key.
    disconnect(DBGGrid, &TStdGrid::rowActivated, this, nullptr);
    disconnect(DBGGrid, &TStdGrid::enterOnLastColumn, this, nullptr);
    connect(DBGGrid, &TStdGrid::rowActivated, this, [this] { EditRecClick(); });

    const std::initializer_list<std::pair<QAbstractButton *, void (TStdFilterRowWindow::*)()>> handlers = {
        {NewRec, &TStdFilterRowWindow::NewRecClick},
        {EditRec, &TStdFilterRowWindow::EditRecClick},
        {DeleteRec, &TStdFilterRowWindow::KayitSil},
        {SelectRec, &TStdFilterRowWindow::SelectRecClick},
        {SelectRecBYKCHE, &TStdFilterRowWindow::SelectRecClick},
        {CloneRec, &TStdFilterRowWindow::CloneRecClick},
        {BtnDetay, &TStdFilterRowWindow::BtnDetayClick},
        {PrintRec, &TStdFilterRowWindow::PrintRecClick},
        {Report, &TStdFilterRowWindow::ReportClick},
        {btnFilitrele, &TStdFilterRowWindow::btnFilitreleClick},
        {BtnPost, &TStdFilterRowWindow::BtnPostClick},
        {BitBtn10, &TStdFilterRowWindow::BitBtn10Click},
        {KYaz, &TStdFilterRowWindow::KYazClick},
        {BitBtn22, &TStdFilterRowWindow::SatirSil},
        {BtnKaydet, &TStdFilterRowWindow::BtnKaydetClick},
        {BtnVazgec, &TStdFilterRowWindow::BtnVazgecClick},
        {BtnAdd, &TStdFilterRowWindow::BtnAddClick},
        {BitBtn3, &TStdFilterRowWindow::BitBtn3Click},
        {BitBtn4, &TStdFilterRowWindow::BitBtn4Click},
        {BitBtn6, &TStdFilterRowWindow::BitBtn6Click},
        {BitBtn7, &TStdFilterRowWindow::BitBtn7Click},
        {BitBtn8, &TStdFilterRowWindow::BitBtn8Click},
        {BitBtn1, &TStdFilterRowWindow::BitBtn1Click},
        {BBul, &TStdFilterRowWindow::BBulClick},
        {SBSil, &TStdFilterRowWindow::SBSilClick},
        {SBEkFilitre, &TStdFilterRowWindow::SBEkFilitreClick},
        {LOGO, &TStdFilterRowWindow::LOGOClick},
        {cbTarihFiltreVar, &TStdFilterRowWindow::cbTarihFiltreVarClick},
    };
    for (const auto &[button, handler] : handlers)
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    // "&Yenile" of the older window's detail page has no action; the
    // filter-row window's reads the detail again.
    if (BitBtn9 && m_variant.kind == filterrow::Variant::Ado)
        connect(BitBtn9, &QAbstractButton::clicked, this, [this] { BitBtn9Click(); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("RapImg")))
        connect(b, &QAbstractButton::clicked, this, [this] { RaporTasarm1Click(); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("LogImage")))
        connect(b, &QAbstractButton::clicked, this, [this] { KaytTarihesiLog1Click(); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("sblOG")))
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (objectName() != QLatin1String("FLog"))
                KaytTarihesiLog1Click();
        });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("GuvenlikImage")))
        connect(b, &QAbstractButton::clicked, this, [this] { YetkiTanmlar1Click(); });
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SBHelp")))
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (OpenHelpWindow)
                OpenHelpWindow(objectName());
            else
                ShowInfo(NotConnected(QStringLiteral("Yardım penceresi")));
        });
    if (EAra)
        connect(EAra, &QLineEdit::textChanged, this, [this] { EAraChange(); });
    if (cbTarihFilter)
        connect(cbTarihFilter, &QCheckBox::clicked, this, [this] { cbTarihFilterClick(); });
    if (dtpTarihFilter) {
        dtpTarihFilter->setDate(zclock::Today());
        connect(dtpTarihFilter, &QDateEdit::dateChanged, this, [this] {
            if (isVisible())
                cbTarihFilterClick();
        });
    }
    if (RDBD)
        RDBD->installEventFilter(this);
    if (DBD)
        DBD->installEventFilter(this);
    buildPopupMenu();
}

void TStdFilterRowWindow::buildPopupMenu()
{
    PupM = new QMenu(this);
    PupM->setObjectName(QStringLiteral("PupM"));
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    auto item = [this](const char *name, const QString &text, void (TStdFilterRowWindow::*handler)()) {
        QAction *a = PupM->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    auto openFile = [this](const char *name, const QString &text, std::function<QString()> file) {
        QAction *a = PupM->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, file] { OpenDesignFile(file()); });
    };
    if (older) {
        item("ListeyiYazdr1", QStringLiteral("Listeyi Yazdır"), nullptr);
    } else {
        item("KaytTarihesiLog1", QStringLiteral("Kayıt Tarihçesi (Log)"), &TStdFilterRowWindow::KaytTarihesiLog1Click);
    }
    PupM->addSeparator();
    openFile("RaporFormat1", QStringLiteral("Liste Çıktısı Dizaynını Göster"),
             [this] { return QStringLiteral("Tsr\\") + ListTemplateName(); });
    item("ListektsnOtomaikDizaynEt1", QStringLiteral("Liste Çıktısını Otomaik Dizayn Et"),
         &TStdFilterRowWindow::ListektsnOtomaikDizaynEt1Click);
    openFile("YazdrFormat1", QStringLiteral("Kayıt Yaz Formu Dizaynı"),
             [this] { return QStringLiteral("Tsr\\") + RecordTemplateName(); });
    PupM->addSeparator();
    openFile("DetayRaporFormu1", QStringLiteral("Detay Listesi Rapor Dizaynı"),
             [this] { return QStringLiteral("Tsr\\") + DetailListTemplateName(); });
    openFile("DetayYazdrFormu1", QStringLiteral("Detay Listesi Kayıt Yaz Formu "),
             [this] { return QStringLiteral("Tsr\\") + DetailRecordTemplateName(); });
    PupM->addSeparator();
    item("AlanlarListedenSe1", older ? QStringLiteral("Alanları Listeden Seç") : QStringLiteral("Formda Gözükecek Alanları Seç"),
         &TStdFilterRowWindow::AlanlarListedenSe1Click);
    item("ListeAlanlar1", older ? QStringLiteral("Kolon Dizayn Dosyasını Aç") : QStringLiteral("Form Tasarım Dosyasını Aç"),
         &TStdFilterRowWindow::ListeAlanlar1Click);
    item("ListeAlanlarnKaydet1", older ? QStringLiteral("Kolon Dizaynını Kaydet") : QStringLiteral("Form Tasarımını Kaydet"),
         &TStdFilterRowWindow::ListeAlanlarnKaydet1Click);
    item("LanguageDesign1", QStringLiteral("Language Design"), &TStdFilterRowWindow::LanguageDesign1Click);
    PupM->addSeparator();
    item("HepsiniSe1", older ? QStringLiteral("Hepsini Seç") : QStringLiteral("Tüm Kayıtları Seçili Yap"),
         &TStdFilterRowWindow::HepsiniSe1Click);
    item("AktifParametreler1", QStringLiteral("Aktif Parametreler"), &TStdFilterRowWindow::AktifParametreler1Click);
    QAction *book = PupM->addAction(older ? QStringLiteral("Adres ve Tel Rehberi") : QStringLiteral("Telefon Rehberi"));
    book->setObjectName(older ? QStringLiteral("AdresveTelRehberi1") : QStringLiteral("elefonRehberi1"));
    connect(book, &QAction::triggered, this, [] {
        if (OpenPhoneBook)
            OpenPhoneBook();
        else
            ShowInfo(NotConnected(QStringLiteral("Telefon rehberi (\"Rehber\" penceresi)")));
    });
    QAction *calc = PupM->addAction(QStringLiteral("Hesap Makinesi"));
    calc->setObjectName(QStringLiteral("HesapMakinesi1"));
    calc->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F12")));
    connect(calc, &QAction::triggered, this, [] { RunCalculator(); });
    PupM->addSeparator();
    item("YetkiTanmlar1", QStringLiteral("Yetki Tanımları"), &TStdFilterRowWindow::YetkiTanmlar1Click);
    if (!older)
        item("RaporTasarm1", QStringLiteral("Rapor Tasarımı"), &TStdFilterRowWindow::RaporTasarm1Click);
    // The list's exports and preview, as the grid data windows make them.
    PupM->addSeparator();
    const std::initializer_list<std::tuple<const char *, const char *, const char *>> exports = {
        {"AExceleGonder", "Listeyi Excel e Gonder", "xlsx"},
        {"ATextGonder", "Listeyi Text Olarak Gönder", "txt"},
        {"AHTMLGonder", "Listeyi HTML Gönder", "html"},
        {"AXMLGonder", "Listeyi XML e Gönder", "xml"}};
    for (const auto &[name, text, extension] : exports) {
        QAction *a = PupM->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        const QString ext = QLatin1String(extension);
        connect(a, &QAction::triggered, this, [this, ext] { ExportList(ext); });
    }
    QAction *preview = PupM->addAction(QStringLiteral("Listeyi Önizle"));
    preview->setObjectName(QStringLiteral("AListeOnizle"));
    connect(preview, &QAction::triggered, this, [this] { gridout::PreviewGrid(DBG, listTitle(), this); });
    if (DBG) {
        DBG->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DBG, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { PupM->popup(DBG->viewport()->mapToGlobal(p)); });
    }
}

// ---- Names ---------------------------------------------------------------------------------

QString TStdFilterRowWindow::SettingsPath() const
{
    return tnm::SettingsPath(tnm::SettingsName(objectName(), windowTitle()));
}

QString TStdFilterRowWindow::ListTemplateName() const
{
    return objectName().left(8) + QStringLiteral(".Lst");
}

QString TStdFilterRowWindow::RecordTemplateName() const
{
    return objectName().left(8) + QStringLiteral(".Rpf");
}

QString TStdFilterRowWindow::DetailListTemplateName() const
{
    return QLatin1Char('D') + objectName().left(7) + QStringLiteral(".Lst");
}

QString TStdFilterRowWindow::DetailRecordTemplateName() const
{
    return QLatin1Char('D') + objectName().left(7) + QStringLiteral(".Rpf");
}

QString TStdFilterRowWindow::DetailCaption() const
{
    return Core().ExpandedDetailTitle();
}

// ---- Data sets of the descendant ----------------------------------------------------------

void TStdFilterRowWindow::SetDetailDataSet(TDDSet *detail, const QString &detailKey, const QString &masterKey)
{
    m_detail = detail;
    m_detailKey = detailKey;
    m_masterKey = masterKey;
    DBDColumns->SetDataSet(detail ? detail : TDBD);
}

void TStdFilterRowWindow::SetRecordDetailDataSet(TDDSet *rows)
{
    m_recordDetail = rows;
    RDBDColumns->SetDataSet(rows);
}

// ---- Creation ------------------------------------------------------------------------------

void TStdFilterRowWindow::ReadConfiguration()
{
    DataWindowState &s = Core().State();
    s.settings = FormSettings();
    s.settings.designActive = false;
    s.formName = objectName();
    s.caption = windowTitle();
    // The file of an earlier version (under the whole name) is taken over once.
    const tnm::Adoption file = tnm::AdoptOlderFile(objectName(), windowTitle());
    m_tnm = tnm::TnmFile(file.path);
    m_fileExisted = m_tnm.Load() == tnm::TnmFile::Status::Read;
    m_pendingProblem = m_tnm.Problem();
    if (!file.problem.isEmpty())
        m_pendingProblem = m_pendingProblem.isEmpty() ? file.problem : file.problem + QLatin1Char('\n') + m_pendingProblem;
    const QString size = m_tnm.ValueWritten(QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
                                            QStringLiteral("1"));
    if (size == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    // The window's own row limit: it does not change the limit of the
    // windows opened after it.
    const QString limit = m_tnm.ValueWritten(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), CoreValues.ListRecordLimit);
    bool ok = false;
    const int n = limit.trimmed().toInt(&ok);
    if (!ok)   // the older window's own fallback is 100
        m_listLimit = m_variant.kind == filterrow::Variant::Dao ? QStringLiteral("100") : CoreValues.ListRecordLimit;
    else       // 0 (or less) lists without a limit
        m_listLimit = n > 0 ? QString::number(n) : QString();
    m_tnm.Save();
}

void TStdFilterRowWindow::FormCreate()
{
    if (!m_designColumnsTaken) {
        m_designColumns = DBGColumns->Columns();
        m_designColumnsTaken = true;
    }
    TStdDataWindow::FormCreate();
    const DataWindowState &s = Core().State();
    // Titles until the settings file gives them.
    FormSettings &fs = Core().State().settings;
    fs.listTitle = fs.recordTitle = fs.detailTitle = s.caption;
}

// ---- Show ----------------------------------------------------------------------------------------

void TStdFilterRowWindow::FormShow()
{
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    Core().State().tabFilter.clear();
    if (BtnVazgec)
        BtnVazgec->show();
    AlanlariOku();
    openList();
    // The list's fields are known now (a view's only once it is open).
    if (DBGGrid->FilterRowVisible())
        enableFilterEditors();
    // Focus by the opening mode.
    const int mode = Core().State().mode;
    if (mode == 0 && EAra && EAra->isVisibleTo(this))
        EAra->setFocus();
    else if (mode == 2 && EAraD)
        EAraD->setFocus();
    Core().State().chosen = false;
    if (m_variant.kind == filterrow::Variant::Dao && SelectRec) {
        SelectRec->setAutoDefault(Core().State().selecting);
        SelectRec->setDefault(Core().State().selecting);
    }
    removeUnusedPages();
    if (RDBD && TSR)
        RDBD->setVisible(m_recordDetail != nullptr);
    showPageByMode();
    if (mode == 1 && HasRecordPage())
        FocusFirstIn(Panel3);
    ApplyRights();
    setSearchColumn();
    if (CoreValues.TranslateTexts)
        setWindowTitle(QStringLiteral("SARVO"));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("GuvenlikImage")))
        b->setVisible(ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"),
                                QStringLiteral("0")) == QLatin1String("1"));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("LogImage")))
        b->setVisible(FSDM && FSDM->DB && !FSDM->DB->eUserCode.isEmpty());
    RecordNoShow();
    UpdateButtons();
}

void TStdFilterRowWindow::openList()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    if (ds->Active()) {
        m_listWasOpen = true;
    } else {
        m_listWasOpen = false;
        if (m_variant.kind == filterrow::Variant::Ado) {
            if (!ds->eNotClrCT && ds->eFilter != QLatin1String(" 1=1 "))
                ds->CommandText.clear();
        } else if (pnlTarihFilter) {
            // The older window opens on today's rows when its date panel is on.
            const bool on = m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"),
                                               QStringLiteral("0")) == QLatin1String("1");
            pnlTarihFilter->setVisible(on);
            if (on) {
                m_dateField = m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"),
                                                 QStringLiteral("TARIH"));
                QSignalBlocker block(dtpTarihFilter);
                dtpTarihFilter->setDate(zclock::Today());
                cbTarihFilter->setChecked(true);
                dtpTarihFilter->setEnabled(true);
                m_datePanelCondition = dateCondition();
            }
            m_tnm.Save();
        }
        auto fail = [this, ds](const QString &message) {
            const QString question = message + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?");
            if (!AskYesNo(question))
                return;
            try {
                CheckTableStructure(ds);
            } catch (const SqlError &e) {
                ShowError(e.message());
            }
        };
        try {
            FiltreUygula();
        } catch (const SqlError &e) {
            const QString msg = e.message();
            const bool lost = msg.contains(QLatin1String("Bağlantı ")) ||
                              (m_variant.kind == filterrow::Variant::Ado &&
                               msg.toUpper().contains(QLatin1String("CONNECTION")));
            if (!lost) {
                fail(msg);
            } else {
                // A lost connection is opened again once.
                if (FSDM && FSDM->DB)
                    FSDM->DB->Close();
                if (m_variant.kind == filterrow::Variant::Ado) {
                    SetStatusText(QStringLiteral("Bağlantı Açılıp Kapatıldı"), 0);
                    if (Panel1)
                        Panel1->setStyleSheet(QStringLiteral("color: #800000;"));
                }
                try {
                    m_lastStatement.clear();
                    FiltreUygula();
                } catch (const SqlError &again) {
                    fail(again.message());
                }
            }
        }
    }
    if (m_recordDetail) {
        m_recordDetailWasOpen = m_recordDetail->Active();
        if (CurrentPage() == RecordPage || Core().State().mode == 1) {
            QString err;
            if (!m_recordDetail->Active() && !m_recordDetail->Open(&err))
                ShowInfo(err + QStringLiteral(" :  Table Açılamadı"));
        } else if (!m_recordDetailWasOpen) {
            m_recordDetail->Close();
        }
    }
}

void TStdFilterRowWindow::removeUnusedPages()
{
    if (!PC)
        return;
    if (TSD && PC->indexOf(TSD) >= 0 && !m_detail)
        PC->removeTab(PC->indexOf(TSD));
    if (!TSR || PC->indexOf(TSR) < 0 || !Panel3)
        return;
    bool own = false;
    for (QWidget *w : Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == RDBD || w == PAltToplam)
            continue;
        // A generated page lives in the scroll box.
        if (w == SCB && !(SCB->widget() && !SCB->widget()->findChildren<QWidget *>().isEmpty()))
            continue;
        own = true;
        break;
    }
    if (!own)
        PC->removeTab(PC->indexOf(TSR));
}

void TStdFilterRowWindow::showPageByMode()
{
    const int mode = Core().State().mode;
    if (mode == 2 && HasDetailPage()) {
        if (m_variant.kind == filterrow::Variant::Ado)
            BtnDetayClick();
        else
            ShowPage(DetailPage);
        return;
    }
    ShowPage(mode == 1 && HasRecordPage() ? RecordPage : ListPage);
}

void TStdFilterRowWindow::setSearchColumn()
{
    if (!LBul || !BBul)
        return;
    const QList<GridColumn> &columns = DBGColumns->Columns();
    if (columns.isEmpty())
        return;
    LBul->setText(columns.first().field);
    const QString title = columns.first().title.isEmpty() ? columns.first().field : columns.first().title;
    BBul->setText((CoreValues.TranslateTexts ? QStringLiteral("&Find ") : QStringLiteral("&Bul  ")) + title);
    // The search row gives up the edit's width, never the button's caption.
    BBul->setMinimumWidth(BBul->sizeHint().width());
}

// ---- Rights and buttons --------------------------------------------------------------------------

void TStdFilterRowWindow::ApplyRights()
{
    const QString subject = FSDM ? FSDM->RightsCode : QString();
    Core().ApplyRights(subject);
    if (CoreValues.RightsActive && StdMenu) {
        const FormRights menu = ReadMenuRights(subject, windowTitle());
        const QList<QAction *> items = StdMenu->actions();
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setEnabled(gridrights::MenuItemEnabled(menu, i, CoreValues.UserLevel));
    }
    StdMenu->setVisible(!StdMenu->actions().isEmpty());
    const WindowRights &r = Core().State().rights;
    // Without a record page records are changed in the grid, unless the list
    // may not be changed there.
    const bool listLocked = m_tnm.Value(QStringLiteral("Genel"), QStringLiteral("Listeden Bilgi Girilemesin"),
                                        QStringLiteral("0")) == QLatin1String("1");
    DBGGrid->SetEditing(!HasRecordPage() && r.edit && !listLocked && !Core().State().readOnly);
    UpdateButtons();
}

void TStdFilterRowWindow::UpdateButtons()
{
    const WindowRights &r = Core().State().rights;
    auto set = [](QPushButton *b, bool on) {
        if (b)
            b->setEnabled(on);
    };
    // A list that is only read takes no changes.
    const TDDSet *ds = List();
    const bool changes = !Core().State().readOnly && ds && ds->eAllowedUpdateKinds != 0;
    set(NewRec, r.add && changes);
    set(EditRec, r.edit && changes);
    set(DeleteRec, r.del && changes);
    set(SelectRec, r.select);
    set(SelectRecBYKCHE, r.select);
    set(CloneRec, r.clone && changes);
    set(PrintRec, r.print);
    set(Report, r.list);
    set(BtnDetay, r.detail && m_detail && HasDetailPage());
}

// ---- The settings file ----------------------------------------------------------------------------

bool TStdFilterRowWindow::learnFields(TDDSet *ds)
{
    // A closed list without fields is opened once with nothing in it.
    if (!ds || ds->Active() || ds->FieldCount() > 0)
        return false;
    const QString filter = ds->eFilter;
    const QString command = ds->CommandText;
    ds->eFilter = QStringLiteral("1=0");
    if (!ds->eNotClrCT)
        ds->CommandText.clear();
    QString err;
    const bool opened = ds->Open(&err);
    ds->eFilter = filter;
    ds->CommandText = command;
    return opened;
}

QList<tnm::Column> TStdFilterRowWindow::gridColumnsForFile(const TGridModel *model, QTableView *view, bool displayNames) const
{
    QList<tnm::Column> out;
    const QList<GridColumn> &columns = model->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        int width = c.width;
        if (width <= 0)
            width = view ? view->columnWidth(i) : 100;
        if (width <= 0)
            width = 100;
        QString caption = c.title.isEmpty() ? c.field : c.title;
        if (displayNames) {
            // The label the descendant gave the field.
            caption = c.field;
            for (const GridColumn &d : m_designColumns)
                if (d.field.compare(c.field, Qt::CaseInsensitive) == 0 && !d.title.isEmpty())
                    caption = d.title;
        }
        out.append(tnm::Column{c.field, caption, width});
    }
    return out;
}

QList<GridColumn> TStdFilterRowWindow::columnsFromFile(const QList<tnm::Column> &columns, const QList<GridColumn> &known,
                                                       TDDSet *ds) const
{
    QList<GridColumn> out;
    for (const tnm::Column &c : columns) {
        GridColumn g;
        bool found = false;
        for (const GridColumn &k : known)
            if (k.field.compare(c.field, Qt::CaseInsensitive) == 0) {
                g = k;
                found = true;
                break;
            }
        // A name that is neither a field of the list nor a column the window
        // knows is left out (it would only give an empty column).
        if (!found) {
            if (!ds || ds->FindField(c.field) < 0)
                continue;
            g.field = ds->FieldName(ds->FindField(c.field));
        }
        g.title = c.caption;
        g.width = c.width;
        // Times of day shown as hours and minutes.
        if (g.displayFormat.isEmpty() && g.field.toUpper().contains(QLatin1String("SAAT")))
            g.displayFormat = QStringLiteral("HH:MM");
        out.append(g);
    }
    return out;
}

void TStdFilterRowWindow::AlanlariOku()
{
    TDDSet *ds = List();
    const tnm::TnmFile::Status status = m_tnm.Load();
    // What was wrong with the file is told once (it may have been found at creation).
    const QString problem = m_tnm.Problem().isEmpty() ? m_pendingProblem : m_tnm.Problem();
    m_pendingProblem.clear();
    if (!problem.isEmpty())
        ShowInfo(problem);
    FormSettings &fs = Core().State().settings;
    m_dateFilter = false;
    if (cbTarihFiltreVar)
        cbTarihFiltreVar->hide();

    // The columns the window knows: its design and the fields of its list.
    const bool wasClosed = ds && !ds->Active();
    if (m_variant.kind == filterrow::Variant::Ado || DBGColumns->Columns().isEmpty())
        learnFields(ds);
    if (DBGColumns->Columns().isEmpty() && ds && ds->FieldCount() > 0) {
        QList<GridColumn> all;
        for (const QString &f : ds->FieldNames())
            all.append(GridColumn{f, QString(), 0, QString(), std::nullopt});
        DBGColumns->SetColumns(all);
        if (m_designColumns.isEmpty())
            m_designColumns = all;
    }

    const QStringList keys = m_tnm.Keys(QStringLiteral("Alanlar"));
    if (status != tnm::TnmFile::Status::Read || keys.isEmpty()) {
        // The first show (or a file without its columns): the file takes the
        // grid as it is; the filter row comes with the next show.
        if (status == tnm::TnmFile::Status::Read && m_fileExisted && problem.isEmpty())
            ShowInfo(QStringLiteral("Form ayar dosyasında \"Alanlar\" bölümü yok: ") + m_tnm.Path() +
                     QStringLiteral("\nListe sütunları pencerenin kendi tasarımından yeniden yazıldı."));
        if (status != tnm::TnmFile::Status::Unreadable) {
            m_tnm.WriteColumns(QStringLiteral("Alanlar"), gridColumnsForFile(DBGColumns, DBG, true));
            QList<tnm::Column> required;
            for (const QString &f : m_designRequired) {
                QString caption = f;
                for (const GridColumn &c : DBGColumns->Columns())
                    if (c.field.compare(f, Qt::CaseInsensitive) == 0 && !c.title.isEmpty())
                        caption = c.title;
                required.append(tnm::Column{f, caption, 0});
            }
            m_tnm.RemoveSection(QStringLiteral("Zorunlu Alanlar"));
            for (const tnm::Column &r : required)
                m_tnm.SetValue(QStringLiteral("Zorunlu Alanlar"), r.field, r.caption);
            m_tnm.Save();
        }
        m_required = m_designRequired;
        if (wasClosed && ds && m_variant.kind == filterrow::Variant::Ado)
            ds->Close();
        DBGGrid->SetFilterRowVisible(false);
        if (SBSil)
            SBSil->hide();
        m_fileExisted = true;
        return;
    }
    // 2. The date filter of the filter row.
    if (m_variant.dateFilterInRow) {
        m_dateFilter = m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"),
                                          QStringLiteral("0")) == QLatin1String("1");
        if (m_dateFilter) {
            m_dateField = m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"),
                                             QStringLiteral("TARIH"));
            m_dateHasTime = m_tnm.ValueWritten(QStringLiteral("Genel"),
                                               QStringLiteral("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"),
                                               QStringLiteral("0")) == QLatin1String("1");
            if (cbTarihFiltreVar)
                cbTarihFiltreVar->show();
        }
    }
    // 3. Required fields and columns.
    m_required = m_tnm.Keys(QStringLiteral("Zorunlu Alanlar"));
    QList<GridColumn> known = m_designColumns;
    const QList<GridColumn> columns = columnsFromFile(m_tnm.Columns(QStringLiteral("Alanlar")), known, ds);
    if (columns.isEmpty()) {
        ShowInfo(QStringLiteral("Form ayar dosyasındaki alanların hiçbiri bu listede yok: ") + m_tnm.Path() +
                 QStringLiteral("\nPencere kendi sütunlarıyla açıldı."));
        DBGColumns->SetColumns(m_designColumns);
    } else {
        DBGColumns->SetColumns(columns);
    }
    for (int i = 0; i < DBGColumns->Columns().size(); ++i)
        if (DBGColumns->Columns().at(i).width > 0)
            DBG->setColumnWidth(i, DBGColumns->Columns().at(i).width);
    // Opened only to learn its fields: closed once the file's columns were
    // matched against them (a window that declares no columns of its own
    // knows the fields from the list alone).
    if (wasClosed && ds && ds->Active() && m_variant.kind == filterrow::Variant::Ado)
        ds->Close();
    // 6. Titles.
    fs.listTitle = m_tnm.ValueWritten(QStringLiteral("Başlık"), QStringLiteral("Liste Başlığı"), windowTitle());
    fs.recordTitle = m_tnm.ValueWritten(QStringLiteral("Başlık"), QStringLiteral("Kart Başlığı"), windowTitle());
    fs.detailTitle = m_tnm.ValueWritten(QStringLiteral("Başlık"), QStringLiteral("Detay Başlığı"), windowTitle());
    // 7. A list that may not be changed in its grid.
    m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Listeden Bilgi Girilemesin"), QStringLiteral("0"));
    // 8., 9. The detail and record-detail grids.
    readDetailColumns();
    readRecordDetailColumns();
    // 10. The tab strip.
    readTabSettings();
    if (m_variant.kind == filterrow::Variant::Dao)
        readDateSettings();
    m_tnm.Save();
    DBGGrid->SetFilterRowVisible(true);
    if (SBSil)
        SBSil->show();
    setUpFilterRow();
}

void TStdFilterRowWindow::readDateSettings()
{
    if (!pnlTarihFilter)
        return;
    const bool on = m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"),
                                       QStringLiteral("0")) == QLatin1String("1");
    m_dateFilter = on;
    pnlTarihFilter->setVisible(on && CurrentPage() == ListPage);
    m_dateField = on ? m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"),
                                          QStringLiteral("TARIH"))
                     : QString();
}

void TStdFilterRowWindow::readDetailColumns()
{
    if (!m_detail) {
        if (BtnDetay)
            BtnDetay->setEnabled(false);
        return;
    }
    m_tnm.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Detay Listeden Bilgi Girilemesin"), QStringLiteral("0"));
    if (m_tnm.Keys(QStringLiteral("Detay Alanlar")).isEmpty()) {
        bool wasOpen = m_detail->Active();
        if (!wasOpen)
            learnFields(m_detail);
        if (DBDColumns->Columns().isEmpty() && m_detail->FieldCount() > 0) {
            QList<GridColumn> all;
            for (const QString &f : m_detail->FieldNames())
                all.append(GridColumn{f, QString(), 0, QString(), std::nullopt});
            DBDColumns->SetColumns(all);
        }
        m_tnm.WriteColumns(QStringLiteral("Detay Alanlar"), gridColumnsForFile(DBDColumns, DBD, false));
        if (!wasOpen)
            m_detail->Close();
    }
    const QList<GridColumn> cols = columnsFromFile(m_tnm.Columns(QStringLiteral("Detay Alanlar")), DBDColumns->Columns(), m_detail);
    if (!cols.isEmpty())
        DBDColumns->SetColumns(cols);
    for (int i = 0; i < DBDColumns->Columns().size(); ++i)
        if (DBDColumns->Columns().at(i).width > 0)
            DBD->setColumnWidth(i, DBDColumns->Columns().at(i).width);
    const bool locked = m_tnm.Value(QStringLiteral("Genel"), QStringLiteral("Detay Listeden Bilgi Girilemesin")) ==
                        QLatin1String("1");
    DBD->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
}

void TStdFilterRowWindow::readRecordDetailColumns()
{
    if (!m_recordDetail || !RDBD)
        return;
    const QString section = QStringLiteral("Record Form Detay Alanlar");
    if (m_tnm.Keys(section).isEmpty()) {
        const bool wasOpen = m_recordDetail->Active();
        if (!wasOpen)
            learnFields(m_recordDetail);
        if (RDBDColumns->Columns().isEmpty() && m_recordDetail->FieldCount() > 0) {
            QList<GridColumn> all;
            for (const QString &f : m_recordDetail->FieldNames())
                all.append(GridColumn{f, QString(), 0, QString(), std::nullopt});
            RDBDColumns->SetColumns(all);
        }
        m_tnm.WriteColumns(section, gridColumnsForFile(RDBDColumns, RDBD, false));
        if (!wasOpen)
            m_recordDetail->Close();
    }
    const QStringList keys = m_tnm.Keys(section);
    const QString params = QStringLiteral("Record Form Detay Parametreleri");
    m_editButtonColumn =
        m_tnm.ValueWritten(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0)).toUpper();
    m_autoOpenColumn = m_tnm.ValueWritten(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1)).toUpper();
    m_tnm.SetValue(params, QStringLiteral("Edit Buton Kolonu"), m_editButtonColumn);
    m_tnm.SetValue(params, QStringLiteral("Otomatik Acilacak Kolon"), m_autoOpenColumn);
    const QList<GridColumn> cols = columnsFromFile(m_tnm.Columns(section), RDBDColumns->Columns(), m_recordDetail);
    if (!cols.isEmpty())
        RDBDColumns->SetColumns(cols);
}

void TStdFilterRowWindow::readTabSettings()
{
    FormSettings &fs = Core().State().settings;
    const QString section = QStringLiteral("Ilk Formdaki Tab Ayarlari");
    fs.tabField = m_tnm.ValueWritten(section, QStringLiteral("Tab de kullanilacak Alan"), QString());
    bool ok = false;
    fs.tabWidth = m_tnm.ValueWritten(section, QStringLiteral("Tab Genisligi"), QStringLiteral("0")).toInt(&ok);
    if (!ok)
        fs.tabWidth = 0;
    if (fs.tabWidth < 2)
        fs.tabWidth = 0;
    fs.tabSql = m_tnm.Value(section, QStringLiteral("SQL"));
    if (fs.tabField.trimmed().isEmpty()) {
        BuildTabs({});
        return;
    }
    QStringList captions;
    if (!fs.tabSql.trimmed().isEmpty()) {
        // A failing query leaves the strip as it is.
        TDDSet *raw = nullptr;
        // The settings file's statement, written by a user: read as typed SQL.
        const bool rows = typedsql::OpenNewForReading(raw, fs.tabSql);
        std::unique_ptr<TDDSet> q(raw);
        if (!q || !q->Active())
            return;
        if (rows) {
            captions << QStringLiteral("&0 HEPSI");
            int n = 0;
            for (q->First(); !q->Eof(); q->Next())
                captions << QLatin1Char('&') + QString::number(++n) + QLatin1Char(' ') + q->DisplayText(q->RecNo(), 0);
        }
    } else {
        captions << QStringLiteral("&0 HEPSI");
        int n = 0;
        for (int i = 1; i <= 100; ++i) {
            const QString v = m_tnm.Value(section, QString::number(i));
            if (!v.isEmpty())
                captions << QLatin1Char('&') + QString::number(++n) + QLatin1Char(' ') + v;
        }
    }
    BuildTabs(captions);
    if (TabG && !captions.isEmpty())
        TabG->setFixedHeight(qMax(24, TabG->sizeHint().height()));
}

// ---- The filter row ------------------------------------------------------------------------------------

filterrow::Column TStdFilterRowWindow::filterColumn(int column) const
{
    filterrow::Column c;
    const gridfilter::ColumnInfo info = DBGColumns->FilterInfo(column);
    const GridColumn &g = DBGColumns->Columns().at(column);
    c.field = info.field;
    c.type = info.type;
    c.lookup = info.lookup;
    // A field of the list (also while the list is closed: its table's column).
    TDDSet *ds = List();
    const schema::Table *table = ds ? schema::FindTable(Bare(ds->eTableName)) : nullptr;
    c.dataField = !g.lookup && (DBGColumns->FieldOf(column) >= 0 || (ds && ds->FindField(g.field) >= 0) ||
                                (table && schema::FindColumn(*table, g.field)));
    if (c.lookup)
        c.lookupType = CatalogueType(c.lookup->table, c.lookup->resultField);
    return c;
}

void TStdFilterRowWindow::setUpFilterRow()
{
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    if (m_datePicker) {
        delete m_datePicker;
        m_datePicker = nullptr;
    }
    enableFilterEditors();
    for (int i = 0; i < DBGColumns->columnCount(); ++i) {
        QLineEdit *e = DBGGrid->FilterEditor(i);
        if (!e)
            continue;
        const bool enabled = e->isEnabled();
        // In list mode the date filter opens on today's rows.
        if (!older && m_dateFilter && Core().State().mode == 0 &&
            e->objectName().compare(m_dateField, Qt::CaseInsensitive) == 0) {
            e->setText(zclock::Today().toString(QStringLiteral("dd.MM.yyyy")));
            auto *picker = new QDateEdit(zclock::Today(), e->parentWidget());
            picker->setObjectName(QStringLiteral("dtp") + e->objectName());
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            picker->setEnabled(enabled);
            picker->setStyleSheet(QStringLiteral("QDateEdit { background: #FCFDC8; }"));
            picker->setVisible(cbTarihFiltreVar ? cbTarihFiltreVar->isChecked() : true);
            m_datePicker = picker;
            e->installEventFilter(this);
            connect(picker, &QDateEdit::dateChanged, this, [this] { dtpEFiltreCloseUp(); });
            placeDatePicker();
        }
    }
}

void TStdFilterRowWindow::enableFilterEditors()
{
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    for (int i = 0; i < DBGColumns->columnCount(); ++i) {
        QLineEdit *e = DBGGrid->FilterEditor(i);
        if (!e)
            continue;
        const filterrow::Column c = filterColumn(i);
        // Data and lookup columns filter; calculated ones cannot.
        const bool enabled = c.dataField || c.lookup;
        e->setEnabled(enabled);
        e->setToolTip(enabled ? QStringLiteral("Aramak istediğiniz bilgiyi yazarak Enter a basınız. ") + e->objectName()
                              : QString());
        e->setProperty("tag", IsDateKind(c.type) && DBG->columnWidth(i) > 55 ? 99 : 0);
        if (m_datePicker && e->objectName().compare(m_dateField, Qt::CaseInsensitive) == 0)
            m_datePicker->setEnabled(enabled);
        if (!enabled)
            e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
        else if (older)
            e->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFBB; border: 1px solid #808080; }"
                                            "QLineEdit[invalid=\"true\"] { background: #ffd0d0; }"));
    }
}

void TStdFilterRowWindow::placeDatePicker()
{
    if (!m_datePicker)
        return;
    QLineEdit *e = DBGGrid->findChild<QLineEdit *>(m_dateField);
    if (!e)
        return;
    m_datePicker->setGeometry(e->geometry());
    m_datePicker->raise();
}

QString TStdFilterRowWindow::dateCondition() const
{
    if (!pnlTarihFilter || pnlTarihFilter->isHidden() || !cbTarihFilter->isChecked() || m_dateField.isEmpty())
        return QString();
    // The whole day, also for a field that holds a time of day.
    const QDate d = dtpTarihFilter->date();
    return QStringLiteral(" (") + m_dateField + QStringLiteral(" >= ") + SQLDate(d) + QStringLiteral(" AND ") +
           m_dateField + QStringLiteral(" < ") + SQLDate(d.addDays(1)) + QLatin1Char(')');
}

// ---- The list query -----------------------------------------------------------------------------------------

void TStdFilterRowWindow::FiltreUygula()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    if (m_variant.postsBeforeQuery && Core().State().mode == 0 && IsEditing(ds) && ds->Modified()) {
        try {
            ds->Post();
        } catch (const SqlError &e) {
            throw SqlError(QStringLiteral("Kayıt yapılamadı : ") + e.message());
        }
    }
    if (m_baseOrderOf != ds) {
        m_baseOrderOf = ds;
        m_baseOrder = ds->eOrder;
    }
    // The filter row's conditions.
    filterrow::Options o;
    o.variant = m_variant.kind;
    o.driver = &SqlDriver::ForServer(CoreValues.SqlServerMode);
    o.today = zclock::Today();
    if (m_variant.dateFilterInRow && m_dateFilter) {
        o.dateFilterField = m_dateField;
        o.dateFieldHasTime = m_dateHasTime;
    }
    const schema::Table *table = schema::FindTable(Bare(ds->eTableName));
    const bool hasSecondName = ds->FindField(QStringLiteral("MADI2")) >= 0 ||
                               (table && schema::FindColumn(*table, QStringLiteral("MADI2")));
    o.nameSearchBoth = hasSecondName && FSDM &&
                       ReadParam(m_variant.nameSearchSection, m_variant.nameSearchKey, m_variant.nameSearchDefault) ==
                           QLatin1String("1");
    QList<QPair<filterrow::Column, QString>> entries;
    if (DBGGrid->FilterRowVisible())
        for (int i = 0; i < DBGColumns->columnCount(); ++i)
            entries.append({filterColumn(i), DBGGrid->FilterText(i)});
    QStringList unreadable;
    filterrow::QueryInputs in;
    in.variant = m_variant.kind;
    in.conditions = filterrow::RowConditions(entries, o, &unreadable);
    QList<int> marked;
    for (int i = 0; i < DBGColumns->columnCount(); ++i)
        if (unreadable.contains(filterColumn(i).field))
            marked << i;
    DBGGrid->MarkInvalidFilters(marked);
    in.tabCondition = Core().State().tabFilter;
    in.datePanelCondition = m_datePanelCondition;
    in.extraFilter = m_variant.extraFilter ? m_extraFilter : QString();
    in.sortField = m_sortField;
    in.baseOrder = m_baseOrder;
    in.limit = m_listLimit;
    const bool changed = filterrow::ApplyQuery(*ds, in);
    const QString statement = ListQuery::Of(*ds).Text();
    SetStatusText(statement, 0);
    if (!changed && ds->Active() && statement == m_lastStatement)
        return;
    ds->Close();
    ds->CommandText.clear();
    const bool typedSql = !in.extraFilter.trimmed().isEmpty();
    if (auto *lazy = qobject_cast<TListDataSet *>(ds))
        lazy->ReadOnlyReads = typedSql;
    QString err;
    bool opened = false;
    {
        // SQL the user typed only reads.
        // The secret tables stay out of reach whatever the quoting.
        std::optional<ReadOnlyScope> only;
        if (typedSql) {
            err = typedsql::SecretRefusal(in.extraFilter);
            if (err.isEmpty()) {
                only.emplace(ds->Connection());
                if (!only->Active())
                    err = only->Error();
            }
        }
        if (err.isEmpty() && (!only || only->Active()))
            opened = ds->Open(&err);
    }
    if (!opened) {
        m_lastStatement.clear();
        if (typedSql) {
            // The extra filter goes; the list comes back without it.
            m_extraFilter.clear();
            if (EkFilitre) {
                EkFilitre->clear();
                EkFilitre->hide();
            }
            ShowInfo(QStringLiteral("Ek filtre uygulanamadı, kaldırıldı: ") + err);
            FiltreUygula();
            return;
        }
        throw SqlError(err);
    }
    m_lastStatement = statement;
    RecordNoShow();
}

void TStdFilterRowWindow::FilterStripChanged()
{
    runListQuery(true);
}

void TStdFilterRowWindow::runListQuery(bool showErrors)
{
    try {
        FiltreUygula();
    } catch (const SqlError &e) {
        if (showErrors)
            ShowRefusal(e.message());
    }
}

QString TStdFilterRowWindow::CountText() const
{
    return LCount ? LCount->text() : QString();
}

void TStdFilterRowWindow::RecordNoShow()
{
    if (!LCount)
        return;
    TDDSet *ds = List();
    if (!ds || !ds->Active()) {
        LCount->clear();
        return;
    }
    qint64 n = ds->RecordCount();
    if (m_variant.countFromDatabase) {
        // The rows of the whole statement, counted by the database.
        if (TRivuvezDB *db = ds->Connection()) {
            QString err;
            auto q = db->Run(filterrow::CountStatement(*ds), &err);
            if (q && q->next())
                n = q->value(0).toLongLong();
        }
    } else if (auto *lazy = qobject_cast<TListDataSet *>(ds)) {
        n = lazy->TotalCount();
    }
    LCount->setText(filterrow::RecordCountText(n, ds->eTop, CoreValues.TranslateTexts));
}

// ---- Pages ----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::PCChange()
{
    BusyCursor();
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    const int page = CurrentPage();
    if (m_detail) {
        if (page == DetailPage) {
            reopenDetail();
            updateBalance();
        } else {
            m_detail->Close();
        }
    }
    if (m_recordDetail) {
        if (page == RecordPage) {
            m_recordDetailWasOpen = m_recordDetail->Active();
            QString err;
            if (!m_recordDetail->Active() && !m_recordDetail->Open(&err))
                ShowInfo(err + QStringLiteral(" :  Table Açılamadı"));
        } else {
            closeUnlessWasOpen(m_recordDetail, m_recordDetailWasOpen);
        }
    }
    UpdateTitle(Core().PageTitle(page));
    // The older window's date panel filters the list: it stands on the list page.
    if (pnlTarihFilter)
        pnlTarihFilter->setVisible(m_dateFilter && page == ListPage);
    UpdateButtons();
}

void TStdFilterRowWindow::reopenDetail()
{
    if (!m_detail)
        return;
    m_detail->Close();
    if (!m_detailKey.isEmpty() && !m_masterKey.isEmpty()) {
        TDDSet *ds = List();
        const QVariant master = ds && ds->Active() && !ds->IsEmpty() ? ds->Value(m_masterKey) : QVariant();
        m_detail->eFilter = master.isNull() ? QStringLiteral("1=0")
                                            : m_detailKey + QLatin1Char('=') + SQLQuote(master.toString());
        if (!m_detail->eNotClrCT)
            m_detail->CommandText.clear();
    }
    QString err;
    if (m_detail->Open(&err))
        return;
    ShowInfo(err);
    if (m_variant.kind == filterrow::Variant::Ado) {
        try {
            CheckTableStructure(m_detail);
        } catch (const SqlError &e) {
            ShowError(e.message());
        }
    }
}

void TStdFilterRowWindow::updateBalance()
{
    if (!DBakiye || !m_detail || !m_detail->Active() || !FSDM)
        return;
    const bool debit = m_detail->FindField(QStringLiteral("BORC")) >= 0;
    const bool credit = m_detail->FindField(QStringLiteral("ALACAK")) >= 0;
    if (debit && credit)
        DBakiye->setText(FSDM->BalanceText(m_detail, QStringLiteral("BORC"), QStringLiteral("ALACAK")));
    else if (debit)
        DBakiye->setText(QStringLiteral("Bakiye : ") +
                         QLocale(QLocale::Turkish, QLocale::Turkey)
                             .toString(FSDM->SumField(m_detail, QStringLiteral("BORC")), 'f', 2));
}

void TStdFilterRowWindow::AfterScroll()
{
    if (CurrentPage() == DetailPage && m_detail) {
        reopenDetail();
        updateBalance();
        UpdateTitle(DetailCaption());
    }
}

void TStdFilterRowWindow::RecordShow()
{
    RecordNoShow();
    if (!HasRecordPage()) {
        if (DBG) {
            DBGGrid->FocusRow(List()->RecNo());
            DBG->setFocus();
        }
        return;
    }
    if (BtnVazgec)
        BtnVazgec->show();
    ShowPage(RecordPage);
    if (m_recordDetail) {
        m_recordDetailWasOpen = m_recordDetail->Active();
        QString err;
        if (!m_recordDetail->Active() && !m_recordDetail->Open(&err)) {
            if (AskYesNo(err + QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?"))) {
                try {
                    CheckTableStructure(m_recordDetail);
                } catch (const SqlError &e) {
                    ShowError(e.message());
                }
            }
        }
    }
    FocusFirstIn(Panel3);
}

void TStdFilterRowWindow::openList(TDDSet *ds, bool *wasOpen)
{
    *wasOpen = ds && ds->Active();
    QString err;
    if (ds && !ds->Active() && !ds->Open(&err))
        ShowInfo(err);
}

void TStdFilterRowWindow::closeUnlessWasOpen(TDDSet *ds, bool wasOpen)
{
    if (ds && !wasOpen && ds->Active()) {
        if (IsEditing(ds))
            ds->Cancel();
        ds->Close();
    }
}

// ---- Editing ----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::ZorunluAlanKontrol()
{
    // The older window checks also while hidden; names that are no field of
    // the list are left out by both (they would stop every save).
    if (m_variant.kind == filterrow::Variant::Ado && !isVisible())
        return;
    TDDSet *ds = List();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    for (const QString &name : std::as_const(m_required)) {
        const int f = ds->FindField(name);
        if (f < 0)
            continue;
        const QVariant v = ds->Value(f);
        if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
            throw SqlError(name + QStringLiteral(" Alanı Doldurulması Zorunludur") + QLatin1Char('\r') +
                           QStringLiteral("Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    }
}

void TStdFilterRowWindow::NewRecClick()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    try {
        if (!ds->Active()) {
            QString err;
            if (!ds->Open(&err))
                throw SqlError(err);
        }
        if (m_variant.kind == filterrow::Variant::Dao) {
            ds->Append();
        } else if (!Core().State().readOnly && (ds->eAllowedUpdateKinds & TDDSet::ukInsert)) {
            ds->Insert();
        }
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
        return;
    }
    RecordShow();
    if (HasRecordPage())
        for (QPushButton *b : {BtnKaydet, BitBtn10, KYaz, BitBtn22})
            if (b)
                b->setEnabled(true);
}

void TStdFilterRowWindow::EditRecClick()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    if (m_variant.kind == filterrow::Variant::Ado && (!EditRec->isEnabled() || ds->IsEmpty()))
        return;
    try {
        if (!Core().State().readOnly && !ds->IsEmpty() && !IsEditing(ds))
            ds->Edit();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
        return;
    }
    RecordShow();
}

void TStdFilterRowWindow::KayitSil()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    if (m_variant.kind == filterrow::Variant::Ado && (CurrentPage() != ListPage || Core().State().readOnly))
        return;
    try {
        Core().Delete(DBGGrid->SelectedRows());
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    RecordNoShow();
}

void TStdFilterRowWindow::CloneRecClick()
{
    try {
        if (Core().Clone())
            RecordShow();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
}

void TStdFilterRowWindow::SelectRecClick()
{
    if (!Core().State().selecting) {
        if (DBG)
            DBG->setFocus();
        return;
    }
    // Typed into the filter row: the list is filtered first.
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    if (edit && DBGGrid->isAncestorOf(edit) && !edit->text().isEmpty()) {
        runListQuery(true);
        return;
    }
    TDDSet *ds = List();
    Core().State().selectionKey = ds && ds->Active() && !ds->IsEmpty() ? ds->AsString(ds->FieldName(0)) : QString();
    SelectionKey = Core().State().selectionKey;
    Core().State().selecting = false;
    Core().State().chosen = true;
    done(mrChosen);
}

bool TStdFilterRowWindow::SaveRecord()
{
    // An open editor hands its value over first.
    if (QWidget *f = focusWidget())
        f->clearFocus();
    try {
        ZorunluAlanKontrol();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
        return false;
    }
    TDDSet *ds = List();
    if (ds && IsEditing(ds)) {
        try {
            if (!ds->Post())
                return false;
        } catch (const SqlError &e) {
            // The record stays in edit: nothing was saved and nothing goes on.
            ShowError((m_variant.kind == filterrow::Variant::Dao
                           ? QStringLiteral("Kayıt yapılamadı, Tekrar Deneyiniz. Sebeb :")
                           : QStringLiteral("Kayıt yapılamadı : ")) +
                      e.message());
            return false;
        }
    }
    if (m_recordDetail && IsEditing(m_recordDetail)) {
        try {
            m_recordDetail->Post();
        } catch (const SqlError &e) {
            ShowError(QStringLiteral("Detay kaydı yapılamadı : ") + e.message());
            return false;
        }
    }
    closeUnlessWasOpen(m_recordDetail, m_recordDetailWasOpen);
    return true;
}

void TStdFilterRowWindow::finishSave(bool closeOk)
{
    TDDSet *ds = List();
    if (closeOk) {
        if (m_variant.kind == filterrow::Variant::Ado) {
            Core().State().selectionKey =
                ds && ds->Active() && !ds->IsEmpty() ? ds->AsString(ds->FieldName(0)) : QString();
            SelectionKey = Core().State().selectionKey;
        }
        done(mrOk);
        return;
    }
    ShowPage(ListPage);
    if (DBG && ds) {
        DBGGrid->FocusRow(ds->RecNo());
        DBG->setFocus();
    }
}

void TStdFilterRowWindow::BtnKaydetClick()
{
    if (!SaveRecord())
        return;
    finishSave(Core().State().mode == 1 && !m_noModalResult);
    NormalCursor();
}

void TStdFilterRowWindow::BtnVazgecClick()
{
    if (m_recordDetail) {
        if (IsEditing(m_recordDetail))
            m_recordDetail->Cancel();
        closeUnlessWasOpen(m_recordDetail, m_recordDetailWasOpen);
    }
    if (TDDSet *ds = List())
        ds->Cancel();
    if (Core().State().mode == 1) {
        done(mrCancel);
        return;
    }
    ShowPage(ListPage);
}

void TStdFilterRowWindow::BitBtn10Click()
{
    Core().State().mode = 0;
    m_noModalResult = true;
    const bool saved = SaveRecord();
    if (saved) {
        finishSave(false);
        NewRecClick();
    }
    m_noModalResult = false;
}

void TStdFilterRowWindow::KYazClick()
{
    TDDSet *ds = List();
    if (ds && ds->GetState() == TDDSet::dsBrowse && !ds->IsEmpty()) {
        try {
            ds->Edit();
        } catch (const SqlError &e) {
            ShowRefusal(e.message());
            return;
        }
    }
    if (!SaveRecord())
        return;
    PrintRecClick();
    if (Core().State().mode == 1) {
        if (ds && ds->Active() && !ds->IsEmpty())
            SelectionKey = Core().State().selectionKey = ds->AsString(ds->FieldName(0));
        done(mrOk);
        return;
    }
    ShowPage(ListPage);
    NormalCursor();
}

void TStdFilterRowWindow::BtnPostClick()
{
    TDDSet *ds = List();
    if (m_variant.kind == filterrow::Variant::Dao && IsEditing(ds) && ds->Modified()) {
        try {
            ds->Post();
        } catch (const SqlError &e) {
            ShowInfo(e.message() + QStringLiteral(" : Form Kapanacaktır !"));
        }
    }
    NormalCursor();
    done(m_variant.kind == filterrow::Variant::Dao ? mrOk : mrCancel);
}

// ---- The record page's grid ----------------------------------------------------------------------------------------

void TStdFilterRowWindow::RDBDEnter()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    if (m_variant.kind == filterrow::Variant::Ado) {
        if (ds->GetState() != TDDSet::dsInsert)
            return;
        try {
            ZorunluAlanKontrol();
            ds->Post();
            ds->Edit();
        } catch (const SqlError &e) {
            ShowRefusal(e.message());
            focusPreviousChild();
        }
        return;
    }
    try {
        if (ds->GetState() == TDDSet::dsBrowse && !ds->IsEmpty())
            ds->Edit();
        ds->Post();
        ds->Edit();
        if (BtnVazgec)
            BtnVazgec->hide();
    } catch (const SqlError &e) {
        ShowRefusal(QStringLiteral("Önce Formu Doldurmalısınız. ") + e.message());
    }
}

void TStdFilterRowWindow::SatirSil()
{
    if (!m_recordDetail || !m_recordDetail->Active() || m_recordDetail->IsEmpty())
        return;
    if (!AskYesNo(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
        return;
    try {
        recordops::DeleteCurrent(*m_recordDetail);
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
}

// ---- The detail page ------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::BtnDetayClick()
{
    if (!HasDetailPage())
        return;
    ShowPage(DetailPage);
    UpdateTitle(DetailCaption());
}

void TStdFilterRowWindow::BitBtn1Click()
{
    if (Core().State().mode == 2) {
        done(mrOk);
        return;
    }
    ShowPage(ListPage);
}

void TStdFilterRowWindow::BtnAddClick()
{
    if (!m_detail)
        return;
    try {
        if (!m_detail->Active())
            reopenDetail();
        if (m_detail->Append())
            GoToFirstEditableColumn(*DBD, m_detail->RecNo());
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    DBD->setFocus();
}

void TStdFilterRowWindow::BitBtn3Click()
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return;
    try {
        m_detail->Edit();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    DBD->setFocus();
}

void TStdFilterRowWindow::BitBtn9Click()
{
    reopenDetail();
    updateBalance();
}

void TStdFilterRowWindow::BitBtn4Click()
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return;
    QList<int> rows;
    if (DBD->selectionModel())
        for (const QModelIndex &i : DBD->selectionModel()->selectedRows())
            rows << i.row();
    if (rows.isEmpty())
        rows << qMax(0, m_detail->RecNo());
    const QString question = QString::number(rows.size()) + QLatin1Char(' ') +
                             Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    if (AskYesNoCancel3(question) != YesNoCancel::Yes)
        return;
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    try {
        for (int row : rows) {
            m_detail->SetRecNo(row);
            if (!recordops::DeleteCurrent(*m_detail))
                break;
        }
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    updateBalance();
}

void TStdFilterRowWindow::BitBtn6Click()
{
    if (!m_detail || !m_detail->Active() || m_detail->IsEmpty())
        return;
    try {
        recordops::InsertCopy(*m_detail, recordops::TakeCopy(*m_detail));
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
}

void TStdFilterRowWindow::DBDExit()
{
    if (!m_detail || !IsEditing(m_detail) || !m_detail->Modified())
        return;
    if (!AskYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
        return;
    try {
        m_detail->Post();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
}

void TStdFilterRowWindow::BitBtn7Click()
{
    TDDSet *ds = List();
    if (!m_detail || !ds || !ds->Active() || ds->IsEmpty())
        return;
    bool wasOpen = false;
    openList(m_detail, &wasOpen);
    const QString name = DetailRecordTemplateName();
    listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + name,
                                 listtemplate::RecordLines(m_detail->FieldNames()));
    if (CurrentPrompter()->question(ApplicationTitle(), QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? ")))
        PrintReport(name, m_detail, nullptr, QString());
    closeUnlessWasOpen(m_detail, wasOpen);
}

void TStdFilterRowWindow::BitBtn8Click()
{
    if (!m_detail)
        return;
    bool wasOpen = false;
    openList(m_detail, &wasOpen);
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    if (!m_detail->Active() || m_detail->IsEmpty()) {
        ShowRefusal(Translate(older ? QStringLiteral("Yazdırılacak Kayıt Yok ! ") : QStringLiteral("Gönderilecek Kayıt Yok ! ")));
        closeUnlessWasOpen(m_detail, wasOpen);
        return;
    }
    const QString title = Panel1 ? Panel1->text() : windowTitle();
    const bool excel = !older && ReadParam(QStringLiteral("StdForm"), QStringLiteral("Detay Listede Excel Aktif"),
                                           QStringLiteral("1")) != QLatin1String("0");
    if (excel) {
        ReportOutputs()->ExportToExcelBook(m_detail, title);
    } else {
        const QString name = DetailListTemplateName();
        QList<listtemplate::Column> columns;
        for (int i = 0; i < DBDColumns->columnCount(); ++i) {
            const GridColumn &c = DBDColumns->Columns().at(i);
            const int f = m_detail->FindField(c.field);
            columns.append({c.field, c.title.isEmpty() ? c.field : c.title, DBD->columnWidth(i),
                            f >= 0 && IsNumberKind(m_detail->FieldType(f))});
        }
        listtemplate::Header h;
        h.english = CoreValues.SessionLanguage.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) != 0 && !CoreValues.SessionLanguage.isEmpty();
        h.pipeNumbers = CoreValues.TranslateTexts;
        listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + name,
                                     listtemplate::ListLines(columns, title + QStringLiteral(" Raporu"), h));
        if (AskYesNoCancel(title + QLatin1Char(' ') + Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
            PrintReport(name, m_detail, m_detail, QString());
    }
    closeUnlessWasOpen(m_detail, wasOpen);
}

// ---- Printing ------------------------------------------------------------------------------------------------------------

QString TStdFilterRowWindow::ChooseRecordReport()
{
    m_tnm.Load();
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    const QString name = objectName();
    if (!older && !m_tnm.Exists())
        return QString();   // nothing is printed without the settings file
    const QString section = QStringLiteral("Raporlar");
    QStringList keys = m_tnm.Keys(section);
    if (keys.isEmpty()) {
        m_tnm.SetValue(section, name + QStringLiteral(" Formu"), older ? name + QStringLiteral(".RPF") : name);
        m_tnm.Save();
        keys = m_tnm.Keys(section);
    }
    const QString standard = older ? name.left(8) + QStringLiteral(".RPF") : name;
    if (keys.size() < 2)
        return standard;
    const int chosen = ChooseReportForm ? ChooseReportForm(keys) : -1;
    if (chosen < 0 || chosen >= keys.size())
        return older ? standard : QString();
    return m_tnm.Value(section, keys.at(chosen));
}

QList<TDDSet *> TStdFilterRowWindow::printDataSets(bool *recordDetailOpened, bool *detailOpened)
{
    bool rdWasOpen = true, dWasOpen = true;
    if (m_recordDetail)
        openList(m_recordDetail, &rdWasOpen);
    if (m_detail)
        openList(m_detail, &dWasOpen);
    *recordDetailOpened = !rdWasOpen;
    *detailOpened = !dWasOpen;
    return {List(), m_recordDetail.data(), m_detail.data()};
}

void TStdFilterRowWindow::PrintRecClick()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active())
        return;
    const QString report = ChooseRecordReport();
    if (report.isEmpty())
        return;
    if (m_variant.kind == filterrow::Variant::Dao) {
        if (ds->IsEmpty())
            return;
        // The template printed is the one written when it is missing.
        listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + report,
                                     listtemplate::RecordLines(ds->FieldNames()));
        if (!AskYesNo(QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? ")))
            return;
        CoreValues.ListOutputKind = 0;
        if (report.toUpper().contains(QLatin1String("FRF"))) {
            // A design prints once, through its runner only.
            if (RunReportDesign)
                RunReportDesign(report, {ds}, true);
            return;
        }
        bool rdOpened = false, dOpened = false;
        const QList<TDDSet *> sets = printDataSets(&rdOpened, &dOpened);
        PrintReport(report, ds, m_recordDetail ? m_recordDetail.data() : m_detail.data(), QString());
        closeUnlessWasOpen(m_recordDetail, !rdOpened);
        closeUnlessWasOpen(m_detail, !dOpened);
        return;
    }
    const bool designs = m_tnm.ValueWritten(QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan"),
                                            QStringLiteral("1")) == QLatin1String("1");
    m_tnm.Save();
    bool rdOpened = false, dOpened = false;
    const QList<TDDSet *> sets = printDataSets(&rdOpened, &dOpened);
    if (designs) {
        const bool frf = QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("FRF\\") + report + QStringLiteral(".FRF")));
        if (RunReportDesign)
            RunReportDesign(report + (frf ? QStringLiteral(".FRF") : QStringLiteral(".FR3")), sets, frf);
    } else {
        TDDSet *lines = m_detail ? m_detail.data() : m_recordDetail ? m_recordDetail.data() : ds;
        PrintReport(report + QStringLiteral(".Rpf"), ds, lines, QString());
    }
    closeUnlessWasOpen(m_recordDetail, !rdOpened);
    closeUnlessWasOpen(m_detail, !dOpened);
}

TDDSet *TStdFilterRowWindow::printList()
{
    TDDSet *ds = List();
    // The rows of the list with the grid's columns only (a long list is not
    // all in memory); a list with a statement of its own prints as it is.
    if (!ds->eTableName.isEmpty() && (ds->CommandText.isEmpty() || ds->CommandText == ListQuery::Of(*ds).Text())) {
        QStringList columns;
        const QString table = QLatin1Char('[') + Bare(ds->eTableName) + QLatin1Char(']');
        for (const GridColumn &c : DBGColumns->Columns()) {
            if (c.lookup) {
                columns << QStringLiteral("(SELECT ") + c.lookup->resultField + QStringLiteral(" FROM ") + c.lookup->table +
                               QStringLiteral(" WHERE ") + c.lookup->lookupKeyFields + QStringLiteral("=") + table +
                               QLatin1Char('.') + c.lookup->keyFields + QStringLiteral(") AS ") + c.field;
            } else if (ds->FindField(c.field) >= 0) {
                columns << c.field;
            }
        }
        if (!columns.isEmpty()) {
            ListQuery q = ListQuery::Of(*ds);
            q.columns = columns.join(QLatin1Char(','));
            auto *rows = new TDDSet(this);
            rows->setObjectName(ds->objectName());
            rows->SetConnection(ds->Connection());
            rows->CommandText = q.Text();
            std::optional<ReadOnlyScope> only;
            if (!m_extraFilter.isEmpty() && m_variant.extraFilter)
                only.emplace(ds->Connection());
            QString err;
            if ((!only || only->Active()) && rows->Open(&err))
                return rows;
            delete rows;
        }
    }
    // The whole list, or nothing when its rest could not be read (said).
    return gridout::ReadWholeList(ds) ? ds : nullptr;
}

void TStdFilterRowWindow::ReportClick()
{
    TDDSet *ds = List();
    if (!ds)
        return;
    if (ChooseOutputKind && !ChooseOutputKind())
        return;
    if (!ds->Active() || ds->IsEmpty()) {
        ShowRefusal(Translate(QStringLiteral("Yazdırılacak Kayıt Yok ! ")));
        return;
    }
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    const QString title = Panel1 ? Panel1->text() : windowTitle();
    QList<listtemplate::Column> columns;
    for (int i = 0; i < DBGColumns->columnCount(); ++i) {
        const GridColumn &c = DBGColumns->Columns().at(i);
        const int f = ds->FindField(c.field);
        columns.append({c.field, c.title.isEmpty() ? c.field : c.title, DBG->columnWidth(i),
                        f >= 0 && IsNumberKind(ds->FieldType(f))});
    }
    listtemplate::Header h;
    h.company = CoreValues.TranslateTexts && !older ? QStringLiteral("Rivuvez") : QStringLiteral("Rivuvez Bilisim");
    h.english = CoreValues.TranslateTexts;
    h.pipeNumbers = CoreValues.TranslateTexts;
    listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + ListTemplateName(),
                                 listtemplate::ListLines(columns, older ? windowTitle() : title, h));
    if (!AskYesNoCancel(title + QLatin1Char(' ') + Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        return;
    if (!older)
        ReportTitleText = title;
    TDDSet *rows = older ? (gridout::ReadWholeList(ds) ? ds : nullptr) : printList();
    if (!rows)
        return;
    PrintReport(ListTemplateName(), rows, rows, QString());
    if (rows != ds)
        delete rows;
}

void TStdFilterRowWindow::OpenDesignFile(const QString &relative)
{
    if (!askSystemPassword())
        return;
    OpenInNotepad(relative);
}

bool TStdFilterRowWindow::askSystemPassword() const
{
    return AskSystemPassword();
}

void TStdFilterRowWindow::ListektsnOtomaikDizaynEt1Click()
{
    if (!AskYesNo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak")))
        return;
    const QString path = progfolder::EnsureFolder(QStringLiteral("Tsr")) + ListTemplateName();
    QFile::remove(path);
    TDDSet *ds = List();
    QList<listtemplate::Column> columns;
    for (int i = 0; i < DBGColumns->columnCount(); ++i) {
        const GridColumn &c = DBGColumns->Columns().at(i);
        const int f = ds ? ds->FindField(c.field) : -1;
        columns.append({c.field, c.title.isEmpty() ? c.field : c.title, DBG->columnWidth(i),
                        f >= 0 && IsNumberKind(ds->FieldType(f))});
    }
    listtemplate::Header h;
    h.company = CoreValues.TranslateTexts && m_variant.kind == filterrow::Variant::Ado ? QStringLiteral("Rivuvez")
                                                                            : QStringLiteral("Rivuvez Bilisim");
    h.english = CoreValues.TranslateTexts;
    h.pipeNumbers = CoreValues.TranslateTexts;
    const QString title = m_variant.kind == filterrow::Variant::Dao ? windowTitle() : Core().State().settings.listTitle;
    if (!listtemplate::Write(path, listtemplate::ListLines(columns, title, h))) {
        ShowError(QStringLiteral("Liste çıktı dizaynı yazılamadı: ") + path);
        return;
    }
    ShowInfo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

void TStdFilterRowWindow::RaporTasarm1Click()
{
    if (!AskOperationPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return;
    TDDSet *ds = List();
    const QString statement = ds ? ds->CommandText : QString();
    // The program may put its own opening of the designer in place.
    if (gridout::OpenSqlDesigner)
        gridout::OpenSqlDesigner(statement, this);
    else
        ShowReportDesigner(statement, this);
}

QString TStdFilterRowWindow::listTitle() const
{
    return Panel1 && !Panel1->text().isEmpty() ? Panel1->text() : windowTitle();
}

QString TStdFilterRowWindow::ExportList(const QString &extension)
{
    return gridout::ExportGrid(DBG, List(), listTitle(), extension);
}

void TStdFilterRowWindow::LOGOClick()
{
    TDDSet *ds = List();
    QString text = ds ? ds->CommandText : QString();
    if (m_detail && m_variant.kind == filterrow::Variant::Ado)
        text += QLatin1Char('\r') + (m_detail->Active() ? QStringLiteral("Detay : (Acık) ") : QStringLiteral("Detay : (Kapalı) ")) +
                m_detail->CommandText;
    ShowInfo(text);
}

void TStdFilterRowWindow::KaytTarihesiLog1Click()
{
    AKayitGecmisiExecute();
}

void TStdFilterRowWindow::YetkiTanmlar1Click()
{
    AYetkilerExecute();
}

void TStdFilterRowWindow::LanguageDesign1Click()
{
    OpenInNotepad(QStringLiteral("Lng\\") + objectName() + QStringLiteral(".Lng"));
}

void TStdFilterRowWindow::AktifParametreler1Click()
{
    if (!AskSystemPassword())
        return;
    TFAktifParametreler window(this);
    window.exec();
}

// ---- Layout commands ---------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::ListeAlanlar1Click()
{
    if (!AskSystemPassword())
        return;
    OpenInNotepad(m_tnm.Path());
}

void TStdFilterRowWindow::ListeAlanlarnKaydet1Click()
{
    if (ReadParam(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"), QStringLiteral("0")) ==
            QLatin1String("1") &&
        !AskSystemPassword())
        return;
    m_tnm.Load();
    const bool older = m_variant.kind == filterrow::Variant::Dao;
    auto keep = [](const TGridModel *model, QTableView *view, int narrowest, bool fieldLabels,
                   const QList<GridColumn> &design) {
        QList<tnm::Column> out;
        for (int i = 0; i < model->columnCount(); ++i) {
            const int w = view->isColumnHidden(i) ? 0 : view->columnWidth(i);
            if (w <= narrowest)
                continue;   // dragged narrow: the column goes
            const GridColumn &c = model->Columns().at(i);
            QString caption = c.title.isEmpty() ? c.field : c.title;
            if (fieldLabels) {
                caption = c.field;
                for (const GridColumn &d : design)
                    if (d.field.compare(c.field, Qt::CaseInsensitive) == 0 && !d.title.isEmpty())
                        caption = d.title;
            }
            out.append(tnm::Column{c.field, caption, w});
        }
        return out;
    };
    switch (CurrentPage()) {
    case ListPage:
        m_tnm.WriteColumns(QStringLiteral("Alanlar"), keep(DBGColumns, DBG, 10, !older, m_designColumns));
        break;
    case DetailPage:
        if (m_detail)
            m_tnm.WriteColumns(QStringLiteral("Detay Alanlar"), keep(DBDColumns, DBD, 20, !older, {}));
        break;
    default:
        if (m_recordDetail && RDBD)
            m_tnm.WriteColumns(QStringLiteral("Record Form Detay Alanlar"), keep(RDBDColumns, RDBD, 20, false, {}));
    }
    if (!m_tnm.Save()) {
        ShowError(QStringLiteral("Form ayar dosyası yazılamadı: ") + m_tnm.Path());
        return;
    }
    AlanlariOku();
    update();
}

void TStdFilterRowWindow::AlanlarListedenSe1Click()
{
    if (!AskSystemPassword())
        return;
    TDDSet *ds = List();
    m_tnm.Load();
    const QList<tnm::Column> current = m_tnm.Columns(QStringLiteral("Alanlar"));
    // The column chooser: on the right the columns of the file, on the left
    // the fields of the list that have none.
    QStringList inFile;
    for (const tnm::Column &c : current)
        inFile << c.field;
    QStringList fields = ds ? ds->FieldNames() : QStringList();
    for (const GridColumn &d : m_designColumns)
        if (d.lookup && !fields.contains(d.field, Qt::CaseInsensitive))
            fields << d.field;
    QStringList available;
    for (const QString &f : fields)
        if (!inFile.contains(f, Qt::CaseInsensitive))
            available << f;
    TFKolonD chooser(this);
    chooser.SetLists(available, inFile);
    if (chooser.exec() != 1)
        return;
    const QStringList picked = chooser.Chosen();
    // The file's columns keep their places; the new ones follow in the order chosen.
    QStringList chosen;
    for (const QString &f : inFile)
        if (picked.contains(f, Qt::CaseInsensitive))
            chosen << f;
    for (const QString &f : picked)
        if (!chosen.contains(f, Qt::CaseInsensitive))
            chosen << f;
    const auto label = [this](const QString &field) {
        for (const GridColumn &d : m_designColumns)
            if (d.field.compare(field, Qt::CaseInsensitive) == 0 && !d.title.isEmpty())
                return d.title;
        return field;
    };
    m_tnm.WriteColumns(QStringLiteral("Alanlar"),
                       tnm::ChosenColumns(current, chosen, label, DBG->viewport()->width(),
                                          m_variant.kind == filterrow::Variant::Dao));
    if (!m_tnm.Save()) {
        ShowError(QStringLiteral("Form ayar dosyası yazılamadı: ") + m_tnm.Path());
        return;
    }
    AlanlariOku();
    update();
}

void TStdFilterRowWindow::AddRecordPage(QWidget *page)
{
    if (!Panel3 || !Panel3->layout())
        return;
    auto *scroll = new QScrollArea(Panel3);
    scroll->setObjectName(page->objectName().isEmpty() ? QStringLiteral("RecordPageScroll")
                                                       : page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    Panel3->layout()->addWidget(scroll);
}

// ---- The generated record page -----------------------------------------------------------------------------------

void TStdFilterRowWindow::RFOlustur()
{
    if (!m_variant.generatedRecordPage || !Panel3 || !SCB)
        return;
    for (QWidget *w : Panel3->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != RDBD && w != PAltToplam && w != SCB)
            return;   // a page of the descendant's own
    TDDSet *ds = List();
    if (!ds)
        return;
    const bool wasClosed = !ds->Active();
    learnFields(ds);
    if (ds->FieldCount() < recordpage::kMinimumFields) {
        if (PC && TSR && PC->indexOf(TSR) >= 0)
            PC->removeTab(PC->indexOf(TSR));
        if (wasClosed)
            ds->Close();
        return;
    }
    QHash<QString, GridColumn> lookups;
    for (const GridColumn &c : m_designColumns)
        if (c.lookup)
            lookups.insert(c.lookup->keyFields.toUpper(), c);
    QList<recordpage::Field> fields;
    for (const QString &f : ds->FieldNames()) {
        recordpage::Field rf;
        rf.name = f;
        rf.tag = m_fieldTags.value(f.toUpper(), 0);
        if (lookups.contains(f.toUpper()))
            rf.kind = recordpage::EditorKind::Lookup;
        else if (ds->FieldType(ds->FindField(f)) == schema::ColType::Flag)
            rf.kind = recordpage::EditorKind::CheckBox;
        fields << rf;
    }
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SCBPage"));
    // Rows 25 units apart in the old design; here as far apart as the
    // editors are high.
    const int rowHeight = qMax(25, QLineEdit().sizeHint().height() + 6);
    const double scale = rowHeight / 25.0;
    int bottom = 0;
    for (const recordpage::Placement &p : recordpage::Layout(fields)) {
        auto *label = new RecordLabel(p.field + QLatin1Char(' '), page);
        for (const GridColumn &c : m_designColumns)
            if (c.field.compare(p.field, Qt::CaseInsensitive) == 0 && !c.title.isEmpty())
                label->setText(c.title + QLatin1Char(' '));
        label->setObjectName(QStringLiteral("L") + p.field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
        label->setGeometry(p.labelLeft, int(p.labelTop * scale), p.labelWidth, rowHeight - 4);
        QWidget *editor = nullptr;
        if (p.kind == recordpage::EditorKind::CheckBox) {
            editor = new QCheckBox(page);
        } else if (p.kind == recordpage::EditorKind::Lookup) {
            const GridColumn &c = lookups.value(p.field.toUpper());
            auto *combo = new QComboBox(page);
            combo->setProperty("dataKeys", true);
            TDDSet *raw = nullptr;
            OpenNewQuery(raw,
                         QStringLiteral("SELECT ") + c.lookup->lookupKeyFields + QLatin1Char(',') + c.lookup->resultField +
                             QStringLiteral(" FROM ") + c.lookup->table + QStringLiteral(" ORDER BY ") + c.lookup->resultField,
                         ds->Connection());
            std::unique_ptr<TDDSet> items(raw);
            if (items && items->Active())
                for (items->First(); !items->Eof(); items->Next())
                    combo->addItem(items->Value(1).toString(), items->Value(0).toString());
            editor = combo;
        } else {
            editor = new QLineEdit(page);
        }
        editor->setObjectName(QStringLiteral("E") + p.field);
        editor->setProperty("dataField", p.field);
        editor->setGeometry(p.editorLeft, int(p.editorTop * scale), p.editorWidth, rowHeight - 4);
        bottom = qMax(bottom, editor->geometry().bottom());
    }
    page->resize(800, qMax(600, bottom + 20));
    SCB->setWidget(page);
    SCB->show();
    if (wasClosed)
        ds->Close();
    if (PC && TSR && PC->indexOf(TSR) < 0)
        PC->insertTab(RecordPage, TSR, QStringLiteral("Kayit"));
    RebindRecordControls();
    update();
}

// ---- Filters, sorting and search -------------------------------------------------------------------------------------

void TStdFilterRowWindow::btnFilitreleClick()
{
    runListQuery(true);
}

void TStdFilterRowWindow::SBSilClick()
{
    for (int i = 0; i < DBGColumns->columnCount(); ++i)
        DBGGrid->SetFilterText(i, QString());
    if (m_variant.clearingRequeries)
        runListQuery(true);
}

void TStdFilterRowWindow::SortChanged(int column, Qt::SortOrder)
{
    DBGTitleClick(column);
}

void TStdFilterRowWindow::DBGTitleClick(int column)
{
    QHeaderView *header = DBG->horizontalHeader();
    const int f = DBGColumns->FieldOf(column);
    if (f < 0 || column < 0) {
        // Not a field of the list: the order stays as it is.
        const int marked = m_sortField.isEmpty() ? -1 : [this] {
            for (int i = 0; i < DBGColumns->columnCount(); ++i)
                if (DBGColumns->Columns().at(i).field.compare(m_sortField, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }();
        header->setSortIndicator(marked, Qt::AscendingOrder);
        return;
    }
    const QString field = List()->FieldName(f);
    if (m_sortField.compare(field, Qt::CaseInsensitive) == 0) {
        m_sortField.clear();
        header->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        m_sortField = field;
        header->setSortIndicator(column, Qt::AscendingOrder);
    }
    runListQuery(true);
}

void TStdFilterRowWindow::SBEkFilitreClick()
{
    if (!m_variant.extraFilter)
        return;
    // Typed SQL: behind its password, and it only reads.
    if (!AskOperationPassword(QStringLiteral("Ek Filitre Şifresi")))
        return;
    if (EkFilitre)
        EkFilitre->setVisible(!EkFilitre->text().isEmpty());
    QString text = m_extraFilter;
    if (!CurrentPrompter()->inputText(QStringLiteral("Ek Filitreyi Giriniz"), QStringLiteral("Ek Filitre"), text))
        return;
    if (text == m_extraFilter)
        return;
    m_extraFilter = text.trimmed();
    if (EkFilitre) {
        EkFilitre->setText(m_extraFilter);
        EkFilitre->setVisible(!m_extraFilter.isEmpty());
    }
    runListQuery(true);
}

void TStdFilterRowWindow::cbTarihFiltreVarClick()
{
    if (!cbTarihFiltreVar || !m_datePicker)
        return;
    QLineEdit *e = DBGGrid->findChild<QLineEdit *>(m_dateField);
    if (!e)
        return;
    if (cbTarihFiltreVar->isChecked()) {
        m_datePicker->show();
        placeDatePicker();
        const QDateTime at = filterrow::ReadDateEntry(e->text(), zclock::Today());
        if (at.isValid()) {
            QSignalBlocker block(m_datePicker);
            m_datePicker->setDate(at.date());
            return;
        }
        QSignalBlocker block(m_datePicker);
        m_datePicker->setDate(zclock::Today());
        e->setText(zclock::Today().toString(QStringLiteral("dd.MM.yyyy")));
        runListQuery(true);
        return;
    }
    m_datePicker->hide();
    if (!e->text().isEmpty()) {
        e->clear();
        runListQuery(true);
    }
}

void TStdFilterRowWindow::dtpEFiltreCloseUp()
{
    if (!m_datePicker)
        return;
    if (!cbTarihFiltreVar || cbTarihFiltreVar->isChecked())
        if (QLineEdit *e = DBGGrid->findChild<QLineEdit *>(m_dateField))
            e->setText(m_datePicker->date().toString(QStringLiteral("dd.MM.yyyy")));
    runListQuery(true);
}

void TStdFilterRowWindow::cbTarihFilterClick()
{
    if (!cbTarihFilter || !dtpTarihFilter)
        return;
    dtpTarihFilter->setEnabled(cbTarihFilter->isChecked());
    m_datePanelCondition = dateCondition();
    if (DBGColumns->columnCount() > 1)
        runListQuery(false);
}

void TStdFilterRowWindow::selectRow(int row, bool only)
{
    if (!DBG || !DBG->selectionModel())
        return;
    if (only)
        DBG->selectionModel()->clearSelection();
    const QModelIndex i = DBGColumns->index(row, qMax(0, DBG->currentIndex().column()));
    DBG->selectionModel()->setCurrentIndex(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    DBG->scrollTo(i);
}

void TStdFilterRowWindow::Bul()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || !LBul || DBGColumns->columnCount() == 0)
        return;
    const int column = 0;
    const int f = DBGColumns->FieldOf(column);
    const bool dateColumn = f >= 0 && IsDateKind(ds->FieldType(f));
    const filterrow::SearchKey key = filterrow::ReadSearchKey(EAra->text(), dateColumn, zclock::Today());
    if (key.incomplete)
        return;
    if (key.notDate) {
        ShowRefusal(Translate(QStringLiteral("Tarihi Lütfen Tam Giriniz !")));
        return;
    }
    if (DBG->selectionModel())
        DBG->selectionModel()->clearSelection();
    auto *lazy = qobject_cast<TListDataSet *>(ds);
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < ds->RecordCount(); ++row) {
            const QVariant v = f >= 0 ? ds->Value(row, f) : DBGColumns->index(row, column).data();
            if (filterrow::SearchMatches(v, key)) {
                ds->SetRecNo(row);
                selectRow(row, true);
                return;
            }
        }
        if (!lazy || lazy->AllFetched())
            break;
        lazy->FetchAll();
    }
}

void TStdFilterRowWindow::BBulClick()
{
    if (!EAra)
        return;
    EAra->setFocus();
    if (!EAra->text().isEmpty())
        Bul();
}

void TStdFilterRowWindow::EAraChange()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || !isVisible())
        return;
    auto *lazy = qobject_cast<TListDataSet *>(ds);
    const qint64 count = lazy ? lazy->TotalCount() : ds->RecordCount();
    const int limit =
        Core().State().selecting
            ? filterrow::SearchLimit(ReadParam(QStringLiteral("Genel Tanimlar"),
                                               QStringLiteral("SECMODU nda otomatik arama yapilacak maximum kayit sayisi"),
                                               QStringLiteral("2000")),
                                     2500)
            : filterrow::SearchLimit(ReadParam(QStringLiteral("Genel Tanimlar"),
                                               QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"),
                                               QStringLiteral("100")),
                                     100);
    if (count > limit)
        return;   // a long list waits for Enter or "&Bul"
    if (!EAra->text().isEmpty()) {
        Bul();
        return;
    }
    if (DBG->selectionModel())
        DBG->selectionModel()->clearSelection();
    ds->First();
}

void TStdFilterRowWindow::HepsiniSe1Click()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    if (auto *lazy = qobject_cast<TListDataSet *>(ds))
        lazy->FetchAll();
    const QItemSelection rows(DBGColumns->index(qMax(0, ds->RecNo()), 0),
                              DBGColumns->index(ds->RecordCount() - 1, DBGColumns->columnCount() - 1));
    DBG->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// ---- Keys ---------------------------------------------------------------------------------------------------------------

// What a key rule did with the key: took it, left it to the focused control,
// or was not the rule for it (the next rule is asked).
enum class TStdFilterRowWindow::KeyOutcome { Taken, Passed, NotMine };

// What the rules see of a key press, read once before the first rule.
struct TStdFilterRowWindow::KeyContext {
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
struct TStdFilterRowWindow::KeyRule {
    int key;
    Qt::KeyboardModifiers mods;
    bool (*when)(TStdFilterRowWindow &w, const KeyContext &c);
    KeyOutcome (*act)(TStdFilterRowWindow &w, const KeyContext &c);
};

namespace {
constexpr Qt::KeyboardModifiers NoMods = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The lookup box (a list of keys shown by their names) that has the focus, else null.
QComboBox *LookupBox(QWidget *focused)
{
    auto *combo = qobject_cast<QComboBox *>(focused);
    return combo && combo->property("dataKeys").toBool() ? combo : nullptr;
}
}   // namespace

std::span<const TStdFilterRowWindow::KeyRule> TStdFilterRowWindow::keyRules()
{
    using W = TStdFilterRowWindow;
    using C = KeyContext;
    // The search box, over an open list.
    static constexpr auto inSearch = [](W &w, const C &c) { return c.focused && c.focused == w.EAra && c.listActive(); };
    // The list page, the focus in no line edit, over an open list.
    static constexpr auto onListPage = [](W &w, const C &c) {
        return w.CurrentPage() == ListPage && !qobject_cast<QLineEdit *>(c.focused) && c.listActive();
    };
    // A date of the filter row.
    static constexpr auto inDateFilter = [](W &, const C &c) {
        return c.filterEdit && c.filterEdit->property("tag").toInt() == 99;
    };
    // The record page over an open list, the focus outside the search panel ("GBALt").
    static constexpr auto onRecordPage = [](W &w, const C &c) {
        const bool inSearchPanel = c.focused && c.focused->parentWidget() &&
                                   c.focused->parentWidget()->objectName() == QLatin1String("GBALt");
        return !inSearchPanel && w.CurrentPage() == RecordPage && c.listActive();
    };
    static constexpr auto olderOnRecordPage = [](W &w, const C &c) { return c.older && onRecordPage(w, c); };
    // A lookup box (a list of keys shown by their names) whose list is closed.
    static constexpr auto closedLookup = [](W &, const C &c) {
        auto *combo = LookupBox(c.focused);
        return combo && !combo->view()->isVisible();
    };
    static constexpr auto dropLookup = [](W &, const C &c) {
        LookupBox(c.focused)->showPopup();
        return KeyOutcome::Taken;
    };
    static constexpr auto lastRecord = [](W &, const C &c) {
        if (auto *lazy = qobject_cast<TListDataSet *>(c.ds))
            lazy->FetchAll();
        c.ds->Last();
        return KeyOutcome::Taken;
    };
    static constexpr auto firstRecord = [](W &, const C &c) {
        c.ds->First();
        return KeyOutcome::Taken;
    };
    static constexpr auto stepDate = [](W &w, const C &c) { return w.stepFilterDate(c); };

    static const KeyRule rules[] = {
        // Ctrl+Del (a grid's delete of a record) is taken and does nothing.
        {Qt::Key_Delete, Ctrl, nullptr, [](W &, const C &) { return KeyOutcome::Taken; }},
        {Qt::Key_F12, CtrlShift, nullptr,
         [](W &, const C &) {
             RunCalculator();
             return KeyOutcome::Taken;
         }},
        {Qt::Key_F11, CtrlShift, nullptr,
         [](W &, const C &) {
             if (OpenPhoneBook)
                 OpenPhoneBook();
             else
                 ShowInfo(NotConnected(QStringLiteral("Telefon rehberi (\"Rehber\" penceresi)")));
             return KeyOutcome::Taken;
         }},
        // The search box: Enter searches for its text; the others move in the list.
        {Qt::Key_Return, NoMods, [](W &w, const C &c) { return inSearch(w, c) && !w.EAra->text().isEmpty(); },
         [](W &w, const C &) {
             w.Bul();
             return KeyOutcome::Taken;
         }},
        {Qt::Key_End, NoMods, inSearch, lastRecord},
        {Qt::Key_Home, NoMods, inSearch, firstRecord},
        {Qt::Key_Up, NoMods, inSearch,
         [](W &, const C &c) {
             c.ds->Prior();
             return KeyOutcome::Taken;
         }},
        {Qt::Key_Down, NoMods, inSearch,
         [](W &, const C &c) {
             if (auto *lazy = qobject_cast<TListDataSet *>(c.ds); lazy && c.ds->RecNo() >= c.ds->RecordCount() - 1)
                 lazy->FetchTo(c.ds->RecordCount() + 1);
             c.ds->Next();
             return KeyOutcome::Taken;
         }},
        {Qt::Key_Escape, NoMods, nullptr, [](W &w, const C &c) { return w.escapeKey(c); }},
        {Qt::Key_End, NoMods, onListPage, lastRecord},
        {Qt::Key_Home, NoMods, onListPage, firstRecord},
        // A date of the filter row steps by a day.
        {Qt::Key_Up, NoMods, inDateFilter, stepDate},
        {Qt::Key_Down, NoMods, inDateFilter, stepDate},
        // Enter in the filter row lists again.
        {Qt::Key_Return, NoMods, [](W &, const C &c) { return c.filterEdit || c.inPicker; },
         [](W &w, const C &c) {
             if (c.inPicker)
                 w.dtpEFiltreCloseUp();
             else
                 w.runListQuery(true);
             return KeyOutcome::Taken;
         }},
        // The record page: Ctrl+Ins saves and starts a new record; the older
        // variant steps through the list with PgUp and PgDn.
        {Qt::Key_Insert, Ctrl, onRecordPage,
         [](W &w, const C &c) {
             if (c.ds->GetState() == TDDSet::dsBrowse && !c.ds->IsEmpty())
                 c.ds->Edit();
             if (w.SaveRecord())
                 w.NewRecClick();
             return KeyOutcome::Taken;
         }},
        {Qt::Key_PageUp, NoMods, olderOnRecordPage, [](W &w, const C &c) { return w.stepRecord(c, false); }},
        {Qt::Key_PageDown, NoMods, olderOnRecordPage, [](W &w, const C &c) { return w.stepRecord(c, true); }},
        // A lookup box: Up or Down drops its list when it is closed; Del
        // clears the key it holds.
        {Qt::Key_Up, NoMods, closedLookup, dropLookup},
        {Qt::Key_Down, NoMods, closedLookup, dropLookup},
        {Qt::Key_Delete, NoMods, [](W &, const C &c) { return LookupBox(c.focused) != nullptr; },
         [](W &w, const C &c) { return w.clearLookupKey(c); }},
        // A key value of the grid cleared with Del.
        {Qt::Key_Delete, NoMods,
         [](W &w, const C &c) { return c.listActive() && !c.ds->IsEmpty() && c.focused == w.DBG && w.DBGGrid->Editing(); },
         [](W &w, const C &c) { return w.clearGridKey(c); }},
        {Qt::Key_Return, NoMods, nullptr, [](W &w, const C &c) { return w.enterKey(c); }},
    };
    return rules;
}

bool TStdFilterRowWindow::FormKeyDown(QKeyEvent *event)
{
    KeyContext c;
    c.key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    c.focused = m_keyTarget && isAncestorOf(m_keyTarget) ? m_keyTarget.data() : focusWidget();
    c.ds = List();
    c.editing = IsEditing(c.ds);
    c.older = m_variant.kind == filterrow::Variant::Dao;
    c.filterEdit = qobject_cast<QLineEdit *>(c.focused);
    if (c.filterEdit && !DBGGrid->isAncestorOf(c.filterEdit))
        c.filterEdit = nullptr;
    c.inPicker = c.focused && m_datePicker && (c.focused == m_datePicker || m_datePicker->isAncestorOf(c.focused));
    for (const KeyRule &rule : keyRules()) {
        if (rule.key != c.key || rule.mods.toInt() != mods.toInt() || (rule.when && !rule.when(*this, c)))
            continue;
        const KeyOutcome outcome = rule.act(*this, c);
        if (outcome != KeyOutcome::NotMine)
            return outcome == KeyOutcome::Taken;
    }
    return false;
}

// Esc: on the record page in edit it gives the change up, after asking when
// something was changed (never saved by a key); otherwise it leaves the page
// or the window. An open cell editor or the date picker takes its own Esc.
TStdFilterRowWindow::KeyOutcome TStdFilterRowWindow::escapeKey(const KeyContext &c)
{
    if (DBGGrid->EditorOpen() || c.inPicker)
        return KeyOutcome::Passed;
    if (c.editing) {
        if (CurrentPage() == RecordPage && HasRecordPage()) {
            if (c.ds->Modified() &&
                !CurrentPrompter()->question(QStringLiteral("Kaydetmeden Çıkıyorsunuz !"),
                                             QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")))
                return KeyOutcome::Taken;
            BtnVazgecClick();
        }
        return KeyOutcome::Taken;
    }
    if (CurrentPage() == ListPage) {
        if (c.older)
            BtnPostClick();
        else
            done(mrCancel);
    } else if (Core().State().mode < 1) {
        ShowPage(ListPage);
    } else {
        done(mrCancel);
    }
    return KeyOutcome::Taken;
}

// Up and Down in a date of the filter row: a day back or on (an empty date
// becomes today).
TStdFilterRowWindow::KeyOutcome TStdFilterRowWindow::stepFilterDate(const KeyContext &c)
{
    QLineEdit *edit = c.filterEdit;
    const QDateTime at = filterrow::ReadDateEntry(edit->text(), zclock::Today());
    QDate d = at.isValid() && !edit->text().isEmpty() ? at.date() : zclock::Today();
    if (!edit->text().isEmpty())
        d = d.addDays(c.key == Qt::Key_Up ? -1 : 1);
    edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    return KeyOutcome::Taken;
}

// PgUp and PgDn on the record page of the older variant: the record before or after.
TStdFilterRowWindow::KeyOutcome TStdFilterRowWindow::stepRecord(const KeyContext &c, bool forward)
{
    try {
        if (forward)
            c.ds->Next();
        else
            c.ds->Prior();
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    return KeyOutcome::Taken;
}

// Del in a lookup box clears a key it holds (the record put into edit); a box
// bound to no field of the list just loses its choice. Nothing to clear: not
// this rule's key.
TStdFilterRowWindow::KeyOutcome TStdFilterRowWindow::clearLookupKey(const KeyContext &c)
{
    QComboBox *combo = LookupBox(c.focused);
    TDDSet *ds = c.ds;
    const QString field = combo->property("dataField").toString();
    const bool bound = !field.isEmpty() && ds && ds->Active() && ds->FindField(field) >= 0;
    if (!bound) {
        if (combo->currentIndex() < 0)
            return KeyOutcome::NotMine;
        combo->setCurrentIndex(-1);
        return KeyOutcome::Taken;
    }
    if (ds->IsEmpty() || ds->Value(field).toString().isEmpty())
        return KeyOutcome::NotMine;
    try {
        if (!IsEditing(ds))
            ds->Edit();
        ds->SetValue(field, QVariant());
        combo->setCurrentIndex(-1);
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    return KeyOutcome::Taken;
}

// Del in a lookup column of the grid in edit clears the key it holds.
TStdFilterRowWindow::KeyOutcome TStdFilterRowWindow::clearGridKey(const KeyContext &c)
{
    TDDSet *ds = c.ds;
    const int column = DBG->currentIndex().column();
    if (column < 0 || column >= DBGColumns->columnCount() || !DBGColumns->Columns().at(column).lookup)
        return KeyOutcome::NotMine;
    const QString keyField = DBGColumns->Columns().at(column).lookup->keyFields;
    if (ds->FindField(keyField) < 0 || ds->Value(keyField).isNull())
        return KeyOutcome::NotMine;
    try {
        if (!IsEditing(ds))
            ds->Edit();
        ds->SetValue(keyField, QVariant());
    } catch (const SqlError &e) {
        ShowRefusal(e.message());
    }
    return KeyOutcome::Taken;
}

// Enter: on the list page while choosing, the "Seç" button chooses; in the grid
// the next visible column, past the last one (in edit) a new row; in a control
// that keeps its own Enter or on a button the control takes it; elsewhere the
// focus goes to the next control.
TStdFilterRowWindow::KeyOutcome TStdFilterRowWindow::enterKey(const KeyContext &c)
{
    TDDSet *ds = c.ds;
    if (CurrentPage() == ListPage && Core().State().selecting && SelectRec && c.focused == SelectRec) {
        Core().State().selecting = false;
        done(mrOk);
        return KeyOutcome::Taken;
    }
    if (c.focused == DBG) {
        if (DBGGrid->EditorOpen())
            return KeyOutcome::Passed;
        const QModelIndex current = DBG->currentIndex();
        int next = current.isValid() ? current.column() + 1 : 0;
        while (next < DBGColumns->columnCount() && DBG->isColumnHidden(next))
            ++next;
        if (next < DBGColumns->columnCount() && current.isValid()) {
            DBG->setCurrentIndex(DBGColumns->index(current.row(), next));
        } else if (DBGGrid->Editing() && ds && ds->Active()) {
            try {
                if (ds->Append())
                    DBGGrid->FocusRow(ds->RecNo());
            } catch (const SqlError &e) {
                ShowRefusal(e.message());
            }
            GoToFirstEditableColumn(*DBG, qMax(0, ds->RecNo()));
        }
        if (CurrentPage() == ListPage)
            RecordNoShow();
        return KeyOutcome::Taken;
    }
    if (KeepsOwnEnter(c.focused))
        return KeyOutcome::Passed;
    if (qobject_cast<QAbstractButton *>(c.focused))
        return KeyOutcome::Passed;   // a button takes its own Enter
    focusNextChild();
    return KeyOutcome::Taken;
}

bool TStdFilterRowWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        m_keyTarget = static_cast<QWidget *>(watched);
    if (watched == RDBD && event->type() == QEvent::FocusIn)
        RDBDEnter();
    if (watched == DBD && event->type() == QEvent::FocusOut) {
        // Leaving the grid, not going into one of its cell editors.
        QTimer::singleShot(0, this, [this] {
            QWidget *f = QApplication::focusWidget();
            if (!f || (f != DBD && !DBD->isAncestorOf(f)))
                DBDExit();
        });
    }
    if (m_datePicker && watched->objectName().compare(m_dateField, Qt::CaseInsensitive) == 0 &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeDatePicker();
    return TStdDataWindow::eventFilter(watched, event);
}

// ---- Close -----------------------------------------------------------------------------------------------------------

void TStdFilterRowWindow::FormClose()
{
    TDDSet *ds = List();
    if (ds && IsEditing(ds)) {
        try {
            if (ds->Modified())
                ds->Post();
            else
                ds->Cancel();
        } catch (const SqlError &e) {
            ShowInfo(e.message() + QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
            ds->Cancel();
        }
    }
    try {
        if (ds && !m_listWasOpen)
            ds->Close();
        SetStatusText(QString(), 0);
        if (m_detail) {
            if (IsEditing(m_detail))
                m_detail->Cancel();
            m_detail->Close();
        }
        if (m_recordDetail) {
            if (IsEditing(m_recordDetail))
                m_recordDetail->Cancel();
            closeUnlessWasOpen(m_recordDetail, m_recordDetailWasOpen);
        }
    } catch (const SqlError &e) {
        ShowInfo(e.message() + QStringLiteral(" : Table Kapatılamıyor"));
    }
    Core().State().selecting = false;
    if (CoreValues.TabbedWindows && FormTabs()) {
        const bool hadTab = HasFormTab(objectName());
        RemoveFormTab(objectName());
        if (hadTab && !isModal()) {
            setAttribute(Qt::WA_DeleteOnClose);
            MarkFormClosed(this);
        }
    }
}

/*
 * Holds the restaurant reservation windows: a day view, a reservation dialog, a notes editor and
 * the restaurant and table setup window. The day view reads its restaurant and calendar date, then
 * Refresh fills the table rack and the day's list from the reservation statements. Each cell of
 * both grids carries a table name and a reservation key, which the pop-up menu, double-clicks and
 * the ticket button read back. Opening a table runs the start checks, then hands a Reservation to
 * the TFYeniRez dialog, which saves it and can print its ticket; a Refresh follows.
 */
#include "ui/pos/ReservationWindows.h"

#include "pos/BillPrinting.h"
#include "core/base/Clock.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "ui/forms/RunReported.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/base/TextCodec.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "core/session/TFSDM.h"
#include "ui_TFRestRNot.h"
#include "ui_TFRestRezerv.h"
#include "ui_TFYeniRez.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>

using namespace reservations;

// Set by the TFRestMasa constructor; openTables passes it to ShowStdForm, and the QPointer turns
// null once that window is destroyed.
QPointer<TFRestMasa> FRestMasa;

namespace {

// Fills a combo with "text" items carrying keys, from a statement of two columns (key, text).
void FillKeyed(QComboBox *box, const QString &statement)
{
    // The blank first item has key 0, so a key not found in the list falls back to it through
    // qMax(0, findData(...)); if the query fails, only this blank item remains and no error is
    // shown.
    box->clear();
    box->addItem(QString(), 0);
    TDDSet q(FSDM->DB);
    q.CommandText = statement;
    QString err;
    if (!q.Open(&err))
        return;
    for (int r = 0; r < q.RecordCount(); ++r)
        box->addItem(q.Value(r, 1).toString(), q.Value(r, 0).toInt());
}

// The ticket of a reservation ("RestRez.Rpf", the program's own one put in
// place when missing) with the restaurant's name.
void PrintTicket(int id)
{
    // The template is written only when the file is missing, so an edited "RestRez.Rpf" is never
    // overwritten.
    progfolder::EnsureFolder(QStringLiteral("Tsr\\"));
    const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\RestRez.Rpf"));
    if (!QFileInfo::exists(path)) {
        // Only a station value of exactly "32" after trimming picks 32 columns: " 32 " gives 32,
        // while "48" or an empty value gives 40.
        const int columns = ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"),
                                              QStringLiteral("40"))
                                        .trimmed() == QLatin1String("32")
                                ? 32
                                : 40;
        const QByteArray text = DefaultTemplateText(QStringLiteral("RestRez.RPF"), columns);
        // QSaveFile replaces the file only on commit, so an empty template or a short write leaves
        // no file; printing still goes ahead below.
        QSaveFile out(path);
        if (!text.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
            out.commit();
    }
    TDDSet q(FSDM->DB);
    // The LEFT JOIN keeps the reservation row even without a matching restaurant, whose name is
    // then null.
    q.CommandText = QStringLiteral("SELECT RESTREZERV.*, RESTTANIM.RESTADI FROM RESTREZERV LEFT JOIN RESTTANIM ON "
                                   "RESTTANIM.RESTID = RESTREZERV.RESTID WHERE RESTREZERV.RESTREZID=") +
                    QString::number(id);
    QString err;
    if (!q.Open(&err)) {
        ShowError(err);
        return;
    }
    PrintReport(QStringLiteral("RestRez.Rpf"), &q, &q);
}

}  // namespace

// ---- TFYeniRez ----------------------------------------------------------------------------

TFYeniRez::TFYeniRez(const reservations::Reservation &r, TFDM *fdm, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFYeniRez>()), m_r(r)
{
    SetupContent(*m_ui);
    setWindowTitle(QStringLiteral("Kayıt"));
    TARIH = m_ui->TARIH;
    SAAT = m_ui->SAAT;
    SAATBITIS = m_ui->SAATBITIS;
    MASA = m_ui->MASA;
    ADISOYADI = m_ui->ADISOYADI;
    NOTU = m_ui->NOTU;
    ACENTA = m_ui->ACENTA;
    TEL = m_ui->TEL;
    DBLC1 = m_ui->DBLC1;
    KISI = m_ui->KISI;
    CCK = m_ui->CCK;
    MUNVANI = m_ui->MUNVANI;
    Durumu = m_ui->Durumu;
    RESTADI = m_ui->RESTADI;
    // Index and value are the same for 0 to 9, so qBound(0, count, 9) below gives the index
    // directly: 12 adults show as 9 and -1 shows as 0.
    for (int n = 0; n <= 9; ++n) {
        KISI->addItem(QString::number(n), n);
        CCK->addItem(QString::number(n), n);
    }
    Durumu->addItem(QString());
    Durumu->addItems(States());
    // The guest box lists the stays in hotel integration, else the members.
    const TTillSettings start;
    // With no fdm, a default-built TTillSettings decides the mode; only the exact value "0" counts
    // as hotel integration.
    const bool hotel = (fdm ? fdm->Settings() : start).IntegrationMode == QLatin1String("0");
    // Both combos are filled even when the guest box is hidden, so findData below always has a
    // list to search.
    FillKeyed(DBLC1, QStringLiteral("SELECT KNO,ODANO+' '+MADI1 AS ODAVEADI FROM CIN ORDER BY ODANO"));
    FillKeyed(MUNVANI, QStringLiteral("SELECT MUSTERIID,UNVAN FROM MUSTERI ORDER BY UNVAN"));
    m_ui->LDBLC1->setVisible(hotel);
    DBLC1->setVisible(hotel);
    RESTADI->setText(SQLLookup(QStringLiteral("SELECT RESTADI FROM RESTTANIM WHERE RESTID=") + QString::number(m_r.Restaurant)));
    TARIH->setDate(m_r.Day);
    // An invalid arrival or end time is shown as 00:00; readBack turns an end of 00:00 back into
    // an invalid time.
    SAAT->setTime(m_r.Arrival.isValid() ? m_r.Arrival : QTime(0, 0));
    SAATBITIS->setTime(m_r.End.isValid() ? m_r.End : QTime(0, 0));
    MASA->setText(m_r.Table);
    ADISOYADI->setText(m_r.Name);
    NOTU->setText(m_r.Note);
    ACENTA->setText(m_r.Agency);
    TEL->setText(m_r.Phone);
    KISI->setCurrentIndex(qBound(0, m_r.Adults, 9));
    CCK->setCurrentIndex(qBound(0, m_r.Children, 9));
    // A stay, customer or state missing from its list selects the blank first item instead of
    // index -1.
    DBLC1->setCurrentIndex(qMax(0, DBLC1->findData(m_r.Stay)));
    MUNVANI->setCurrentIndex(qMax(0, MUNVANI->findData(m_r.Customer)));
    Durumu->setCurrentIndex(qMax(0, Durumu->findText(m_r.State)));
    m_ui->ITARIHI->setText(m_r.Entered.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    m_ui->YETKILI->setText(m_r.User);
    // activated fires only on a user choice, not on the setCurrentIndex calls above, so the
    // initial values trigger no lookup.
    connect(DBLC1, &QComboBox::activated, this, &TFYeniRez::stayChosen);
    connect(MUNVANI, &QComboBox::activated, this, &TFYeniRez::memberChosen);
    connect(m_ui->BtnNotlar, &QPushButton::clicked, this, [this] {
        TFRestRNot w(this);
        w.exec();
    });
}

TFYeniRez::~TFYeniRez() = default;

void TFYeniRez::readBack()
{
    // Copies the widgets into m_r; Stay and Restaurant are not touched here, so they keep the
    // values from the constructor's copy or from ChooseStay.
    m_r.Day = TARIH->date();
    m_r.Arrival = SAAT->time();
    // 00:00 means no end time: an end set to 00:00 is stored as an invalid QTime.
    m_r.End = SAATBITIS->time() == QTime(0, 0) ? QTime() : SAATBITIS->time();
    m_r.Table = MASA->text().trimmed();
    m_r.Name = ADISOYADI->text().trimmed();
    m_r.Note = NOTU->text();
    m_r.Agency = ACENTA->text();
    m_r.Phone = TEL->text();
    m_r.Adults = KISI->currentData().toInt();
    m_r.Children = CCK->currentData().toInt();
    m_r.Customer = MUNVANI->currentData().toInt();
    m_r.State = Durumu->currentText();
}

void TFYeniRez::stayChosen(int index)
{
    // The blank item has key 0 and is ignored, so clearing the guest box does not change the
    // reservation's stay.
    const int stay = DBLC1->itemData(index).toInt();
    if (!stay)
        return;
    // The current edits are copied first so that ChooseStay works on what the user typed, not on
    // the values the dialog opened with.
    readBack();
    const auto chooseStay = [&] {
        const QString refusal = ChooseStay(m_r, stay);
        if (refusal.isEmpty())
            return true;
        ShowError(refusal);
        // On refusal the combo goes back to the stay m_r still holds, or to the blank item if
        // there is none.
        DBLC1->setCurrentIndex(qMax(0, DBLC1->findData(m_r.Stay)));
        return false;
    };
    if (!RunReportedOr(lcPosWindows, false, chooseStay))
        return;
    // After a stay is accepted, the name and the adult and child counts come from m_r as
    // ChooseStay left it; counts above 9 show as 9.
    ADISOYADI->setText(m_r.Name);
    KISI->setCurrentIndex(qBound(0, m_r.Adults, 9));
    CCK->setCurrentIndex(qBound(0, m_r.Children, 9));
}

void TFYeniRez::memberChosen(int index)
{
    // A member only fills an empty name, cut to its first 50 characters; a name already typed is
    // kept.
    if (MUNVANI->itemData(index).toInt() && ADISOYADI->text().trimmed().isEmpty())
        ADISOYADI->setText(MUNVANI->itemText(index).left(50));
}

void TFYeniRez::BtnPostClick()
{
    readBack();
    if (m_r.Name.isEmpty()) {
        (DBLC1->isVisible() ? static_cast<QWidget *>(DBLC1) : ADISOYADI)->setFocus();
        return;
    }
    const auto save = [&] {
        const QString refusal = Save(m_r);
        if (refusal.isEmpty())
            return true;
        ShowError(refusal);
        return false;
    };
    // When Save refuses, the dialog stays open with the refusal shown and nothing is printed.
    if (!RunReportedOr(lcPosWindows, false, save))
        return;
    // Automatic ticket printing is on unless this setting is set to something other than "1".
    if (ReadConfig(QStringLiteral("Restoran"), QStringLiteral("Rezervasyon Sonrası Oto Fis Ver"), QStringLiteral("1")) ==
        QLatin1String("1"))
        PrintTicket(m_r.Id);
    // The base post runs only after a successful save, so Edited() then returns the saved
    // reservation.
    TFSimple::BtnPostClick();
}

// ---- TFRestRNot ------------------------------------------------------------------------------

TFRestRNot::TFRestRNot(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFRestRNot>())
{
    SetupContent(*m_ui);
    setWindowTitle(QStringLiteral("Notlar"));
    Memo1 = m_ui->Memo1;
}

TFRestRNot::~TFRestRNot() = default;

QString TFRestRNot::FilePath()
{
    return progfolder::ResolvePath(QStringLiteral("RezNot.Txt"));
}

void TFRestRNot::FormShow()
{
    TFSimple::FormShow();
    QFile f(FilePath());
    // A missing or unreadable file gives an empty memo. The file is read through the legacy
    // decoder but written back as UTF-8 by BtnPostClick.
    Memo1->setPlainText(f.open(QIODevice::ReadOnly) ? textcodec::DecodeLegacyText(f.readAll()) : QString());
}

void TFRestRNot::BtnPostClick()
{
    QSaveFile f(FilePath());
    // Any failure to open, write or commit leaves the old file as it was and keeps the window open
    // with the path shown.
    if (!f.open(QIODevice::WriteOnly) || f.write(Memo1->toPlainText().toUtf8()) < 0 || !f.commit()) {
        ShowError(QStringLiteral("Notlar kaydedilemedi: ") + FilePath());
        return;
    }
    TFSimple::BtnPostClick();
}

// ---- TFRestMasa ------------------------------------------------------------------------------

TFRestMasa::TFRestMasa(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FRestMasa"));
    setWindowTitle(QStringLiteral("Restoran - Masa Tanım"));
    resize(900, 560);
    // The master grid edits RESTTANIM in SIRA order, and the columns below are its fields.
    tDBG->eTableName = QStringLiteral("RESTTANIM");
    tDBG->eOrder = QStringLiteral("SIRA");
    SetColumns({{QStringLiteral("SIRA"), QStringLiteral("Sıra"), 50, QString(), std::nullopt},
                {QStringLiteral("RESTADI"), QStringLiteral("Restoran"), 200, QString(), std::nullopt},
                {QStringLiteral("TKISI"), QStringLiteral("Kapasite"), 80, QString(), std::nullopt},
                {QStringLiteral("TMASA"), QStringLiteral("Masa Sayısı"), 80, QString(), std::nullopt},
                {QStringLiteral("AKTIF"), QStringLiteral("Aktif"), 50, QString(), std::nullopt},
                {QStringLiteral("KAPALIGUN"), QStringLiteral("Kapalı Gün"), 80, QString(), std::nullopt},
                {QStringLiteral("CCKKABUL"), QStringLiteral("Çocuk Kabul"), 80, QString(), std::nullopt}});
    // Stored in the global before the actions are built, so ShowStdForm in the reservation window
    // finds this instance.
    FRestMasa = this;
    // The detail page's own buttons: a table of the chosen restaurant added,
    // the chosen tables deleted.
    ADEkle = new QAction(QStringLiteral("&Ekle"), this);
    ADEkle->setObjectName(QStringLiteral("ADEkle"));
    ADSil = new QAction(QStringLiteral("&Sil"), this);
    ADSil->setObjectName(QStringLiteral("ADSil"));
    connect(ADEkle, &QAction::triggered, this, [this] { BtnDEkleClick(); });
    connect(ADSil, &QAction::triggered, this, [this] { BtnDSilClick(); });
    // The two actions go before the first existing action of the detail toolbar; if the toolbar
    // "BMBarDetay" is not found, they exist but are not shown.
    if (auto *bar = findChild<QToolBar *>(QStringLiteral("BMBarDetay"))) {
        QAction *first = bar->actions().isEmpty() ? nullptr : bar->actions().constFirst();
        bar->insertAction(first, ADEkle);
        bar->insertAction(first, ADSil);
    }
    // "Ekle" of the window's bar adds what the page shows: a restaurant on
    // the list, a table of the chosen restaurant on the detail page.
    disconnect(AEkle, &QAction::triggered, this, nullptr);
    connect(AEkle, &QAction::triggered, this, [this] {
        if (CurrentPage() == DetailPage)
            BtnDEkleClick();
        else
            AEkleExecute();
    });
}

void TFRestMasa::FormShow()
{
    // The core state must exist before its settings are written here.
    EnsureCreated();
    // The chosen restaurant's tables on the detail page, edited there.
    FormSettings &s = Core().State().settings;
    s.detailTable = QStringLiteral("RESTMASA");
    s.detailKey = QStringLiteral("SALONID");
    s.masterKey = QStringLiteral("RESTID");
    s.detailEditing = true;
    // A title already set is kept; ":RESTADI" in the default title refers to the chosen
    // restaurant's RESTADI field.
    if (s.detailTitle.trimmed().isEmpty())
        s.detailTitle = QStringLiteral(":RESTADI Masaları");
    TFStdDev::FormShow();
}

// ---- TFRestRezerv ----------------------------------------------------------------------------

TFRestRezerv::TFRestRezerv(TFDM *fdm, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFRestRezerv>()), m_fdm(fdm)
{
    SetupContent(*m_ui);
    setWindowTitle(QStringLiteral("Restoran Rezervasyon"));
    MC = m_ui->MC;
    TREST = m_ui->TREST;
    LMasaKisi = m_ui->LMasaKisi;
    DBMenu = m_ui->DBMenu;
    PC = m_ui->PC;
    DBCMasa = m_ui->DBCMasa;
    DBGrid2 = m_ui->DBGrid2;
    // The window only browses, so there is no post button and cancel reads "Kapat"; both grids are
    // read-only.
    BtnPost->hide();
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    DBCMasa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSortingEnabled(false);
    DBGrid2->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The section index maps to a field through ListFields, which is in the same order as the
        // headers set in Refresh; an index out of range is ignored.
        if (section >= 0 && section < ListFields().size())
            DBGrid2TitleClick(ListFields().at(section));
    });
    DBCMasa->horizontalHeader()->setDefaultSectionSize(76);
    DBCMasa->verticalHeader()->setDefaultSectionSize(56);
    // Opens the modal dialog on r; only an accepted dialog copies the saved values back into r and
    // returns true.
    EditReservation = [this](Reservation &r) {
        TFYeniRez w(r, m_fdm, this);
        if (w.exec() != QDialog::Accepted)
            return false;
        r = w.Edited();
        return true;
    };
    // Changing the date, the restaurant or the tab reloads both grids, so the current items always
    // belong to the shown restaurant and day.
    connect(MC, &QCalendarWidget::selectionChanged, this, &TFRestRezerv::Refresh);
    connect(TREST, &QComboBox::activated, this, &TFRestRezerv::Refresh);
    connect(PC, &QTabWidget::currentChanged, this, &TFRestRezerv::Refresh);
    // A double-click on either grid opens the current cell's table with its reservation key, 0 for
    // a free table.
    connect(DBCMasa, &QTableWidget::cellDoubleClicked, this, [this] { OpenTable(currentTable(), currentReservation()); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { OpenTable(currentTable(), currentReservation()); });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TFRestRezerv::SaveMenu);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, [this] {
        TFRestRNot w(this);
        w.exec();
    });
    connect(m_ui->PrintRec, &QPushButton::clicked, this, &TFRestRezerv::PrintRecClick);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &TFRestRezerv::BitBtn1Click);
    buildMenus();
}

void TFRestRezerv::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    QMenu *defs = MainMenu1->addMenu(QStringLiteral("Tanımlar"));
    defs->setObjectName(QStringLiteral("Tanimlar1"));
    QMenu *reports = MainMenu1->addMenu(QStringLiteral("Raporlar"));
    reports->setObjectName(QStringLiteral("Raporlar1"));
    const auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    RestoranveMasalar1 = item(defs, "RestoranveMasalar1", QStringLiteral("Restoran ve Masalar"));
    RestoranRezervasyonListesi1 = item(reports, "RestoranRezervasyonListesi1", QStringLiteral("Restoran Rezervasyon Listesi"));
    GunlukRestoranToplamlari1 = item(reports, "GunlukRestoranToplamlari1", QStringLiteral("Günlük Restoran Toplamları"));
    RestoranVerimlilikAnalizi1 = item(reports, "RestoranVerimlilikAnalizi1", QStringLiteral("Restoran Verimlilik Analizi"));
    connect(RestoranveMasalar1, &QAction::triggered, this, &TFRestRezerv::openTables);
    connect(RestoranRezervasyonListesi1, &QAction::triggered, this, [] { RunUserReport(QStringLiteral("RestRezList.RPR")); });
    connect(GunlukRestoranToplamlari1, &QAction::triggered, this, [] { RunUserReport(QStringLiteral("GnlkRestTop.RPR")); });
    connect(RestoranVerimlilikAnalizi1, &QAction::triggered, this,
            [] { RunUserReport(QStringLiteral("RestVerAnalizi.RPR")); });
    // The menu bar is placed in the window's layout; without a layout it is created but not
    // placed.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->setMenuBar(MainMenu1);
    else if (layout())
        layout()->setMenuBar(MainMenu1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    YeniRezervasyon1 = item(PopupMenu1, "YeniRezervasyon1", QStringLiteral("Yeni Rezervasyon"));
    RezervasyonuDegistir1 = item(PopupMenu1, "RezervasyonuDegistir1", QStringLiteral("Rezervasyonu Değiştir"));
    RezervasyonuSil1 = item(PopupMenu1, "RezervasyonuSil1", QStringLiteral("Rezervasyonu Sil"));
    connect(YeniRezervasyon1, &QAction::triggered, this, [this] { OpenTable(currentTable(), currentReservation()); });
    connect(RezervasyonuDegistir1, &QAction::triggered, this, [this] { OpenTable(currentTable(), currentReservation()); });
    connect(RezervasyonuSil1, &QAction::triggered, this, [this] { DeleteReservation(currentReservation()); });
    // Both grids share one pop-up menu, whose actions read whichever grid PC shows through
    // currentTable and currentReservation.
    for (QTableWidget *grid : {DBCMasa, DBGrid2}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) { showPopup(grid, pos); });
    }
}

void TFRestRezerv::showPopup(QTableWidget *grid, const QPoint &pos)
{
    // Selecting the clicked cell first makes the pop-up's actions use that cell; a click on empty
    // space keeps the previous current cell.
    if (QTableWidgetItem *item = grid->itemAt(pos))
        grid->setCurrentItem(item);
    PopupMenu1->popup(grid->viewport()->mapToGlobal(pos));
}

void TFRestRezerv::translateCaptions()
{
    // The captions are written in Turkish, so a Turkish session keeps them and only other
    // languages are translated.
    if (CoreValues.SessionLanguage.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0)
        return;
    // MainMenu1's own actions are the two menu titles; their items are translated in the loop
    // after this one.
    for (QAction *a : MainMenu1->actions())
        a->setText(Translate(a->text()));
    for (QAction *a : {RestoranveMasalar1, RestoranRezervasyonListesi1, GunlukRestoranToplamlari1,
                       RestoranVerimlilikAnalizi1, YeniRezervasyon1, RezervasyonuDegistir1, RezervasyonuSil1})
        a->setText(Translate(a->text()));
    m_ui->BitBtn2->setText(Translate(QStringLiteral("Menuyu Kaydet")));
    m_ui->PrintRec->setText(Translate(QStringLiteral("Fiş")));
    m_ui->BitBtn1->setText(Translate(QStringLiteral("Liste")));
    PC->setTabText(PC->indexOf(m_ui->TSListe), Translate(QStringLiteral("Liste")));
}

void TFRestRezerv::openTables()
{
    // After the table setup window returns, the restaurant list and the grids are reloaded so that
    // renamed, added or removed restaurants and tables show.
    ShowStdForm(FRestMasa, omList, true);
    loadRestaurants();
    Refresh();
}

QStringList TFRestRezerv::ListFields()
{
    return {QStringLiteral("MASA"),   QStringLiteral("SAAT"),    QStringLiteral("ADISOYADI"), QStringLiteral("KISI"),
            QStringLiteral("CCK"),    QStringLiteral("DURUM"),   QStringLiteral("RESTADI"),   QStringLiteral("ACENTA"),
            QStringLiteral("TEL"),    QStringLiteral("NOTU"),    QStringLiteral("YETKILI"),   QStringLiteral("ITARIHI")};
}

void TFRestRezerv::DBGrid2TitleClick(const QString &field)
{
    // If SortAfterTitleClick returns the same column and direction, nothing is reloaded.
    const ListSort next = SortAfterTitleClick(m_sort, field);
    if (next.column == m_sort.column && next.descending == m_sort.descending)
        return;
    m_sort = next;
    Refresh();
}

void TFRestRezerv::PrintRecClick()
{
    const int id = currentReservation();
    // Key 0 means no reservation: no current cell, a free rack cell or an empty list row.
    if (!id) {
        ShowError(QStringLiteral("Önce bir rezervasyon seçiniz."));
        return;
    }
    PrintTicket(id);
}

void TFRestRezerv::BitBtn1Click()
{
    if (!Restaurant())
        return;
    TDDSet q(FSDM->DB);
    // The printed list uses the same statement and sort order as the list tab.
    q.CommandText = ListStatement(Restaurant(), Day(), m_sort);
    QString err;
    if (!q.Open(&err)) {
        ShowError(err);
        return;
    }
    RunFR2DetailReport(QStringLiteral("RestRezList.FR3"), &q);
}

TFRestRezerv::~TFRestRezerv() = default;

int TFRestRezerv::Restaurant() const
{
    return TREST->currentData().toInt();
}

QDate TFRestRezerv::Day() const
{
    return MC->selectedDate();
}

void TFRestRezerv::FormShow()
{
    TFSimple::FormShow();
    // A changed date triggers Refresh through selectionChanged; the explicit Refresh below covers
    // the case where today was already selected.
    MC->setSelectedDate(zclock::Today());
    bool ok = false;
    const int rows = ReadConfig(QStringLiteral("Restoran"), QStringLiteral("Satır Sayısı"), QStringLiteral("6")).toInt(&ok);
    // A rack row count that is not a number or is 0 or less falls back to 6, giving 60 cells
    // across the fixed 10 columns.
    DBCMasa->setRowCount(ok && rows > 0 ? rows : 6);
    DBCMasa->setColumnCount(10);
    translateCaptions();
    loadRestaurants();
    Refresh();
}

void TFRestRezerv::loadRestaurants()
{
    // The current restaurant is remembered by key and selected again after the reload; if it is
    // gone, the first restaurant is chosen.
    const int keep = Restaurant();
    TREST->clear();
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT RESTID,RESTADI FROM RESTTANIM ORDER BY SIRA,RESTID");
    QString err;
    // On a failed query the combo stays empty, so Restaurant() returns 0 and Refresh only clears.
    if (!q.Open(&err)) {
        ShowError(err);
        return;
    }
    for (int r = 0; r < q.RecordCount(); ++r)
        TREST->addItem(q.Value(r, 1).toString(), q.Value(r, 0).toInt());
    TREST->setCurrentIndex(qMax(0, TREST->findData(keep)));
}

void TFRestRezerv::Refresh()
{
    // Everything is cleared first, so a failed query below leaves empty grids rather than another
    // day's data.
    m_rack.clear();
    DBCMasa->clearContents();
    // clear() also removes the header labels, so they are set again on each load.
    DBGrid2->clear();
    DBGrid2->setRowCount(0);
    const int rest = Restaurant();
    if (!rest) {
        DBMenu->clear();
        LMasaKisi->clear();
        return;
    }
    RunReported(lcPosWindows, [&] {
        DBMenu->setPlainText(MenuOf(rest, Day()));
        LMasaKisi->setText(LoadText(rest, Day()));
        TDDSet q(FSDM->DB);
        QString err;
        q.CommandText = RackStatement(rest, Day());
        if (!q.Open(&err))
            throw SqlError(err);
        const int cols = 10;
        // The rack grows but never shrinks: with 6 rows (60 cells), 73 tables give (73 + 9) / 10 =
        // 8 rows.
        if (DBCMasa->rowCount() * cols < q.RecordCount())
            DBCMasa->setRowCount((q.RecordCount() + cols - 1) / cols);
        for (int r = 0; r < q.RecordCount(); ++r) {
            const QString table = q.Value(r, q.FindField(QStringLiteral("MASANO"))).toString();
            const QVariant id = q.Value(r, q.FindField(QStringLiteral("RESID")));
            // m_rack records each table's reservation key in record order, with 0 for a free
            // table, since a null RESID converts to 0.
            m_rack.append({table, id.toInt()});
            const QString text =
                RackText(q.Value(r, q.FindField(QStringLiteral("ADISOYADI"))).toString(),
                         q.Value(r, q.FindField(QStringLiteral("KISI"))).toInt(),
                         q.Value(r, q.FindField(QStringLiteral("CCK"))).toInt(), !id.isNull());
            auto *item = new QTableWidgetItem(table + QLatin1Char('\n') + text);
            item->setData(Qt::UserRole, table);
            item->setData(Qt::UserRole + 1, id.toInt());
            if (!id.isNull())
                item->setBackground(QColor(255, 220, 160));
            // Record r goes to row r / 10 and column r % 10: record 23 is in row 2, column 3.
            DBCMasa->setItem(r / cols, r % cols, item);
        }
        TDDSet l(FSDM->DB);
        l.CommandText = ListStatement(rest, Day(), m_sort);
        if (!l.Open(&err))
            throw SqlError(err);
        const QStringList fields = ListFields();
        DBGrid2->setColumnCount(fields.size());
        DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Masa"), QStringLiteral("Saat"), QStringLiteral("Adı Soyadı"),
                                            QStringLiteral("Kişi"), QStringLiteral("Çocuk"), QStringLiteral("Durumu"),
                                            QStringLiteral("Restoran"), QStringLiteral("Acenta"), QStringLiteral("Tel"),
                                            QStringLiteral("Notlar"), QStringLiteral("Giren"), QStringLiteral("Giriş")});
        const int sorted = fields.indexOf(m_sort.column);
        DBGrid2->horizontalHeader()->setSortIndicatorShown(sorted >= 0);
        if (sorted >= 0)
            DBGrid2->horizontalHeader()->setSortIndicator(sorted, m_sort.descending ? Qt::DescendingOrder
                                                                                     : Qt::AscendingOrder);
        DBGrid2->setRowCount(l.RecordCount());
        for (int r = 0; r < l.RecordCount(); ++r)
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant v = l.Value(r, l.FindField(fields.at(c)));
                QString text = v.toString();
                if (fields.at(c) == QLatin1String("SAAT"))
                    text = (v.toTime().isValid() ? v.toTime() : v.toDateTime().time()).toString(QStringLiteral("HH:mm"));
                else if (fields.at(c) == QLatin1String("ITARIHI"))
                    text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
                auto *item = new QTableWidgetItem(text);
                // Each cell stores the row's table and RESTREZID, but currentReservation reads
                // them from column 0.
                item->setData(Qt::UserRole, l.Value(r, l.FindField(QStringLiteral("MASA"))).toString());
                item->setData(Qt::UserRole + 1, l.Value(r, l.FindField(QStringLiteral("RESTREZID"))).toInt());
                DBGrid2->setItem(r, c, item);
            }
    });
}

int TFRestRezerv::currentReservation() const
{
    // Tab 0 is the rack and any other tab the list; on the list the key is taken from column 0 of
    // the current row.
    const QTableWidget *grid = PC->currentIndex() == 0 ? DBCMasa : DBGrid2;
    const QTableWidgetItem *item = grid->currentItem();
    if (grid == DBGrid2 && item)
        item = DBGrid2->item(item->row(), 0);
    return item ? item->data(Qt::UserRole + 1).toInt() : 0;
}

QString TFRestRezerv::currentTable() const
{
    const QTableWidget *grid = PC->currentIndex() == 0 ? DBCMasa : DBGrid2;
    const QTableWidgetItem *item = grid->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFRestRezerv::OpenTable(const QString &table, int reservation)
{
    const int rest = Restaurant();
    if (!rest)
        return;
    // Refreshed afterwards unless the reservation was not started.
    const auto open = [&] {
        // An empty rack means the chosen restaurant has no tables for the day, so nothing can be
        // opened.
        if (m_rack.isEmpty()) {
            ShowError(NoTablesText());
            return false;
        }
        Reservation r;
        if (reservation) {
            // If the reservation cannot be loaded, the grids are reloaded so the rack shows the
            // current state.
            if (!Load(reservation, r)) {
                Refresh();
                return false;
            }
        } else {
            // A new reservation needs a table, a menu for the day and no refusal from CheckStart.
            if (table.isEmpty())
                return false;
            if (DBMenu->toPlainText().trimmed().isEmpty()) {
                ShowError(NoMenuText());
                return false;
            }
            const QString refusal = CheckStart(rest, Day());
            if (!refusal.isEmpty()) {
                ShowError(refusal);
                return false;
            }
            // Without FSDM the new reservation gets an empty user code; the entry time is the
            // current clock time.
            r = NewReservation(rest, Day(), table, FSDM ? FSDM->UserCode : QString(), zclock::Now());
        }
        // The dialog's result is ignored: the lambda returns true either way, so a cancelled edit
        // also leads to the Refresh below.
        EditReservation(r);
        return true;
    };
    if (!RunReportedOr(lcPosWindows, true, open))
        return;
    Refresh();
}

void TFRestRezerv::DeleteReservation(int reservation)
{
    // Key 0 and a "no" answer both leave the reservation in place.
    if (!reservation || !AskYesNo(QStringLiteral("Emin misiniz ?")))
        return;
    // Refresh follows whether or not Delete succeeded, so the grids match the database afterwards.
    RunReported(lcPosWindows, [&] { Delete(reservation); });
    Refresh();
}

void TFRestRezerv::SaveMenu()
{
    if (!Restaurant())
        return;
    // After the text is saved for the restaurant and day, Refresh reads it back through MenuOf, so
    // the box shows what was stored.
    RunReported(lcPosWindows, [&] { reservations::SaveMenu(Restaurant(), Day(), DBMenu->toPlainText()); });
    Refresh();
}

void OpenRestaurantReservations(TFDM *fdm)
{
    // Modal and parented to the main window; the window is destroyed when exec returns.
    TFRestRezerv w(fdm, MainForm());
    w.exec();
}

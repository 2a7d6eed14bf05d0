/*
 * Builds the product editor, the department price list and the two functions that open them after
 * an operation password. In the editor, four data sets hold the groups, the products of the
 * current group, the options of the current product and the revenue groups. Scrolling or posting a
 * group reloads its products, and reloading or scrolling the products reloads the options, so each
 * lower grid is rebuilt for the current row above it. FormShow opens the revenue groups and the
 * groups and then loads the first group's products, and FormClose leaves edit mode and closes the
 * sets from the bottom up. The price list is a filter-row window over UFIYAT with one more button,
 * which adds products to the till's department and then reloads the list.
 */
#include "ui/pos/ProductWindows.h"

#include "ui/forms/FlowLayout.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "pos/ProductCatalogue.h"
#include "ui/forms/RunReported.h"
#include "core/sql/SqlError.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFUrunGiris.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

// Guarded pointers to the windows; each becomes null once its window is deleted.
QPointer<TFUrunGiris> FUrunGiris;
QPointer<TFUrunFiyat> FUrunFiyat;

// ---- "Ürün Giriş" -------------------------------------------------------------------------------

TFUrunGiris::TFUrunGiris(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFUrunGiris>())
{
    // The designer's widgets are copied to public members so other code reaches them by their form
    // names.
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid3 = m_ui->DBGrid3;
    DBNavigator1 = m_ui->DBNavigator1;
    DBNavigator2 = m_ui->DBNavigator2;
    DBNavigator3 = m_ui->DBNavigator3;
    Panel1 = m_ui->Panel1;
    BitBtn1 = m_ui->BitBtn1;

    // Each data set is parented to the window and is deleted with it; FSDM must exist before this
    // constructor runs, since its DB is dereferenced for every set.
    tMaster = new TDDSet(FSDM->DB, this);
    tMaster->eTableName = QStringLiteral("URUNGRUP");
    tMaster->eOrder = QStringLiteral("KODU");
    tDetail = new TDDSet(FSDM->DB, this);
    tDetail->eTableName = QStringLiteral("URUN");
    // GGRUPADI is not a table column: OnCalcFields fills it for each row from m_revenueNames, so
    // the grid can show the revenue group's name beside its code.
    tDetail->CalcFields.append({QStringLiteral("GGRUPADI"), schema::ColType::Text});
    tOzellik = new TDDSet(FSDM->DB, this);
    tOzellik->eTableName = QStringLiteral("OZELLIK");
    TGELIRGRUP = new TDDSet(FSDM->DB, this);
    TGELIRGRUP->CommandText = QStringLiteral("SELECT  * FROM [GELIRGRUP]");

    // The column lists fix which fields each grid shows and in what order; DBGrid2 includes the
    // computed GGRUPADI among the stored fields.
    DBGrid1->SetDataSet(tMaster, {{QStringLiteral("KODU"), QStringLiteral("Kodu")}, {QStringLiteral("ADI"), QStringLiteral("Adı")}});
    DBGrid2->SetDataSet(tDetail, {{QStringLiteral("KODU"), QStringLiteral("Kodu")},
                                  {QStringLiteral("ADI"), QStringLiteral("Adı")},
                                  {QStringLiteral("FIYAT"), QStringLiteral("Fiyat")},
                                  {QStringLiteral("KDV"), QStringLiteral("KDV")},
                                  {QStringLiteral("KALAN"), QStringLiteral("Kalan")},
                                  {QStringLiteral("GGRUP"), QStringLiteral("Gelir Grubu")},
                                  {QStringLiteral("GGRUPADI"), QStringLiteral("GELIRGRUP")},
                                  {QStringLiteral("HYERI"), QStringLiteral("Hazırlama Yeri")},
                                  {QStringLiteral("TURU"), QStringLiteral("Türü")},
                                  {QStringLiteral("ADI2"), QStringLiteral("Adı 2")},
                                  {QStringLiteral("ADI3"), QStringLiteral("Adı 3")},
                                  {QStringLiteral("ADI4"), QStringLiteral("Adı 4")},
                                  {QStringLiteral("ADI5"), QStringLiteral("Adı 5")},
                                  {QStringLiteral("DOVIZ"), QStringLiteral("Döviz")},
                                  {QStringLiteral("GRUP"), QStringLiteral("Grup")}});
    DBGrid3->SetDataSet(tOzellik, {{QStringLiteral("ADI"), QStringLiteral("Adı")}, {QStringLiteral("FIYATI"), QStringLiteral("EK FIYAT")}});
    // Passing the grid lets each navigator commit a cell being typed before it posts, moves or
    // adds a row.
    DBNavigator1->SetDataSet(tMaster, DBGrid1);
    DBNavigator2->SetDataSet(tDetail, DBGrid2);
    DBNavigator3->SetDataSet(tOzellik, DBGrid3);

    // Products are selected by the group's KODU, so both a move to another group and a post of the
    // current group reload them.
    tMaster->AfterScroll = [this](TDDSet &) { openProducts(); };
    tMaster->AfterPost = [this](TDDSet &) { openProducts(); };
    // Moving to another product reloads only its options.
    tDetail->AfterScroll = [this](TDDSet &) { openOptions(); };
    tDetail->OnNewRecord = [this](TDDSet &ds) { tDetailNewRecord(ds); };
    tDetail->OnCalcFields = [this](TDDSet &ds) {
        // The trimmed GGRUP is the key, matching the trimmed keys readRevenueNames stores; an
        // unknown code gives an empty name.
        ds.SetValue(QStringLiteral("GGRUPADI"), m_revenueNames.value(ds.AsString(QStringLiteral("GGRUP")).trimmed()));
    };
    tOzellik->OnNewRecord = [this](TDDSet &ds) {
        // A new option takes the current product's KODU; with no open or non-empty product set,
        // KODU is not set here.
        if (tDetail->Active() && !tDetail->IsEmpty())
            ds.SetValue(QStringLiteral("KODU"), tDetail->AsString(QStringLiteral("KODU")));
    };
    // Closing goes through done, so TPosForm runs FormClose.
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TFUrunGiris::~TFUrunGiris() = default;

void TFUrunGiris::readRevenueNames()
{
    // Rebuilds the map from every loaded revenue-group row, trimmed KODU to ADI; when two rows
    // share a code, the later row's name wins.
    m_revenueNames.clear();
    for (int r = 0; r < TGELIRGRUP->RecordCount(); ++r)
        m_revenueNames.insert(TGELIRGRUP->Value(r, TGELIRGRUP->FindField(QStringLiteral("KODU"))).toString().trimmed(),
                              TGELIRGRUP->Value(r, TGELIRGRUP->FindField(QStringLiteral("ADI"))).toString());
}

void TFUrunGiris::FormShow()
{
    // Captions are translated only when a session language other than TURKISH is set; an empty
    // language keeps the designer's texts.
    if (!CoreValues.SessionLanguage.isEmpty() && CoreValues.SessionLanguage != QLatin1String("TURKISH")) {
        m_ui->GroupGruplar->setTitle(Translate(QStringLiteral("Ürün Grupları")));
        m_ui->GroupUrunler->setTitle(Translate(QStringLiteral("Ürünler")));
        m_ui->GroupOzellik->setTitle(Translate(QStringLiteral("Özellikleri")));
        Panel1->setText(Translate(QStringLiteral("Ürün Grup ve Kartları")));
        BitBtn1->setText(Translate(QStringLiteral("Kapat")));
    }
    QString err;
    // Either failure shows the error and stops, so no products or options are loaded.
    if (!TGELIRGRUP->Open(&err) || !tMaster->Open(&err)) {
        ShowError(err);
        return;
    }
    // The names are read before products are loaded, so GGRUPADI is computed from a filled map;
    // the explicit openProducts then loads the first group's products and options.
    readRevenueNames();
    DBGrid1->ApplyColumns();
    tMaster->First();
    openProducts();
}

void TFUrunGiris::FormClose()
{
    // Options, products, then groups: leaving edit mode runs inside RunReported, which reports a
    // failure, and Close runs after RunReported returns.
    for (TDDSet *ds : {tOzellik, tDetail, tMaster}) {
        RunReported(lcPosWindows, [&] {
            if (ds->Active())
                ds->CheckBrowseMode();
        });
        ds->Close();
    }
    TGELIRGRUP->Close();
}

void TFUrunGiris::openProducts()
{
    // A closed or empty group set gives an empty code, so the query still runs and matches only
    // products whose GRUP is empty.
    const QString group = tMaster->Active() && !tMaster->IsEmpty() ? tMaster->AsString(QStringLiteral("KODU")) : QString();
    // The set is closed before its command and parameter change; ApplyColumns then shows the
    // listed columns again on the reopened fields.
    tDetail->Close();
    tDetail->CommandText = QStringLiteral("SELECT * FROM URUN WHERE GRUP=? ORDER BY KODU");
    tDetail->Parameters = {group};
    QString err;
    if (!tDetail->Open(&err))
        ShowError(err);
    DBGrid2->ApplyColumns();
    // Options are reloaded even when the products failed to open; the product code is then empty.
    openOptions();
}

void TFUrunGiris::openOptions()
{
    const QString product = tDetail->Active() && !tDetail->IsEmpty() ? tDetail->AsString(QStringLiteral("KODU")) : QString();
    tOzellik->Close();
    tOzellik->CommandText = QStringLiteral("SELECT ADI, FIYATI, KODU, OZELLIKID FROM OZELLIK WHERE KODU=?");
    tOzellik->Parameters = {product};
    QString err;
    if (!tOzellik->Open(&err))
        ShowError(err);
    DBGrid3->ApplyColumns();
}

void TFUrunGiris::tDetailNewRecord(TDDSet &ds)
{
    // Without a current group, the new product gets no values from this handler at all.
    if (!tMaster->Active() || tMaster->IsEmpty())
        return;
    const QString group = tMaster->AsString(QStringLiteral("KODU")).trimmed();
    ds.SetValue(QStringLiteral("GRUP"), group);
    ds.SetValue(QStringLiteral("KODU"), catalogue::NewProductCode(group));
    // Nothing in this file moves TGELIRGRUP, so this takes the row it was left on when it was
    // opened.
    if (TGELIRGRUP->Active() && !TGELIRGRUP->IsEmpty())
        ds.SetValue(QStringLiteral("GGRUP"), TGELIRGRUP->AsString(QStringLiteral("KODU")));
    // The group's kind and preparation place; on the summary menu and active.
    const catalogue::ProductDefaults d = catalogue::NewProductDefaults(group);
    ds.SetValue(QStringLiteral("TURU"), d.kind);
    ds.SetValue(QStringLiteral("HYERI"), d.place);
    ds.SetValue(QStringLiteral("ADI4"), d.summary);
    ds.SetValue(QStringLiteral("ADI5"), d.active);
}

// ---- "Ürün Fiyat Listesi" -------------------------------------------------------------------------

TFUrunFiyat::TFUrunFiyat(TFDM *fdm, QWidget *parent) : TFStdAdo(parent), m_fdm(fdm)
{
    setObjectName(QStringLiteral("FUrunFiyat"));
    setWindowTitle(QStringLiteral("Ürün Fiyat Listesi"));
    resize(1000, 640);
    tDBG->eTableName = QStringLiteral("UFIYAT");
    tDBG->eOrder = QStringLiteral("DEPART,URUN");
    const gridfilter::Lookup department{QStringLiteral("DEPART"), QStringLiteral("KODU"), QStringLiteral("DEPART"),
                                        QStringLiteral("ADI")};
    const gridfilter::Lookup product{QStringLiteral("URUN"), QStringLiteral("KODU"), QStringLiteral("URUN"), QStringLiteral("ADI")};
    // The two name columns carry a gridfilter::Lookup; the other four are plain fields of UFIYAT.
    SetColumns({{QStringLiteral("DEPART"), QStringLiteral("Departman"), 80, QString(), std::nullopt},
                {QStringLiteral("DEPARTADI"), QStringLiteral("Departman Adı"), 160, QString(), department},
                {QStringLiteral("URUN"), QStringLiteral("Ürün"), 100, QString(), std::nullopt},
                {QStringLiteral("URUNADI"), QStringLiteral("Ürün Adı"), 240, QString(), product},
                {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), 90, QString(), std::nullopt},
                {QStringLiteral("DOVIZK"), QStringLiteral("Döviz"), 60, QString(), std::nullopt}});
    // "&Ürünleri Ekle" beside the detail button.
    BitBtn2 = new QPushButton(QStringLiteral("&Ürünleri Ekle"), BtnDetay ? BtnDetay->parentWidget() : this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Not auto-default, so pressing Enter in the dialog does not press this button.
    BitBtn2->setAutoDefault(false);
    // The button goes right after BtnDetay when the bar is a box or flow layout that holds
    // BtnDetay, and at the end of any other layout; with no BtnDetay or no layout it is only
    // parented, outside any layout.
    if (BtnDetay && BtnDetay->parentWidget() && BtnDetay->parentWidget()->layout()) {
        QLayout *bar = BtnDetay->parentWidget()->layout();
        const int at = bar->indexOf(BtnDetay);
        if (auto *box = qobject_cast<QBoxLayout *>(bar); box && at >= 0)
            box->insertWidget(at + 1, BitBtn2);
        else if (auto *flow = dynamic_cast<TFlowLayout *>(bar); flow && at >= 0)
            flow->insertWidget(at + 1, BitBtn2);
        else
            bar->addWidget(BitBtn2);
    }
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { UrunleriEkleClick(); });
}

void TFUrunFiyat::UrunleriEkleClick()
{
    // With no bill module the department code is empty, and the question and the adding run with
    // that empty code.
    const QString department = m_fdm ? m_fdm->Till().DepartmentCode : QString();
    if (!AskYesNo(catalogue::AddProductsQuestion(department)))
        return;
    RunReported(lcPosWindows, [&] {
        // If the adding throws, the status text and the reload are skipped; otherwise the count is
        // shown and the filter and list are applied again so the new rows appear.
        const int added = catalogue::AddAllProductsToDepartment(department);
        SetStatusText(QString::number(added) + QStringLiteral(" ürün eklendi."), 0);
        FiltreUygula();
        ReopenList();
    });
}

// ---- Openers ---------------------------------------------------------------------------------------

bool OpenProductEditor()
{
    // A refused password returns false before any window is created.
    if (!AskOperationPassword(QStringLiteral("Urun Kart ve Grup")))
        return false;
    ShowFormModal(FUrunGiris, 0);
    // After the editor closes, the bill module's product sets that are open are reopened so they
    // include the edits; each reopen is reported on its own, so one failure does not skip the
    // other.
    if (FDM) {
        for (TDDSet *ds : {FDM->tLUrun, FDM->tUrun}) {
            RunReported(lcPosWindows, [&] {
                if (ds && ds->Active())
                    ReopenDataSet(ds);
            });
        }
    }
    return true;
}

bool OpenDepartmentPrices(TFDM *fdm)
{
    if (!AskOperationPassword(QStringLiteral("Urun Fiyat")))
        return false;
    // The factory captures fdm, so a window it creates gets that bill module.
    ShowStdForm(
        TFUrunFiyat::staticMetaObject, [fdm](QWidget *parent) -> QDialog * { return new TFUrunFiyat(fdm, parent); },
        VariableOf(FUrunFiyat), omList, true, QString());
    return true;
}

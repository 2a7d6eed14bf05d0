/*
 * Builds the group card: the grid window lists the USER rows whose YGRUBU is not zero, and a new
 * row gets YGRUBU 1. A second data set, tUSERD, is shown in RDBD through a TGridModel and holds
 * the current group's USERD rows. ReopenRights reads these rows again at each show and each row
 * change. The three buttons either grant or remove all rights through rightsedit on tUSERD, or
 * seed the rights from Users.Cfg after making sure the group row itself is stored.
 */
#include "ui/admin/TFUserGrup.h"

#include "ui/admin/AdminLog.h"
#include "grid/GridModel.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/Rights.h"
#include "core/rules/RightsEditing.h"
#include "ui/forms/RunReported.h"
#include "core/session/TFSDM.h"
#include "ui_TFUserGrup.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

QPointer<TFUserGrup> FUserGrup;

TFUserGrup::TFUserGrup(QWidget *parent) : TFStdDev(parent), m_page(std::make_unique<Ui::TFUserGrup>())
{
    setObjectName(QStringLiteral("FUserGrup"));
    setWindowTitle(QStringLiteral("Grup Tanımları"));
    resize(1000, 720);
    tDBG->eTableName = QStringLiteral("USER");
    tDBG->eFilter = QStringLiteral("YGRUBU<>0");
    tDBG->eOrder = QStringLiteral("KODU");
    SetColumns({{QStringLiteral("KODU"), QStringLiteral("Grup Kodu"), 110, QString(), std::nullopt},
                {QStringLiteral("ADI"), QStringLiteral("Grup Adı"), 220, QString(), std::nullopt},
                {QStringLiteral("GOREVI"), QStringLiteral("Görevi"), 110, QString(), std::nullopt},
                {QStringLiteral("DEPT"), QStringLiteral("Departman"), 110, QString(), std::nullopt},
                {QStringLiteral("YETKISI"), QStringLiteral("Yetki"), 60, QString(), std::nullopt},
                {QStringLiteral("YGRUBU"), QStringLiteral("Grup"), 50, QString(), std::nullopt}});
    SetupRecordPage(*m_page);
    RDBD = m_page->RDBD;
    SBTumYetkileriKaldir = m_page->SBTumYetkileriKaldir;
    SBTumYetkileriVer = m_page->SBTumYetkileriVer;
    SBTumModulleriEkle = m_page->SBTumModulleriEkle;

    tUSERD = new TDDSet(FSDM->DB, this);
    tUSERD->eNotClrCT = true;
    RDBDColumns = new TGridModel(this);
    RDBDColumns->SetDataSet(tUSERD);
    // The grid shows FORM, then one column per right name from rightsedit::RightColumns, each
    // titled in turn from the list below and 60 wide.
    QList<GridColumn> columns = {{QStringLiteral("FORM"), QStringLiteral("Form"), 260, QString(), std::nullopt}};
    const QStringList titles = {QStringLiteral("Liste"), QStringLiteral("Ekle"),   QStringLiteral("Yenile"),
                                QStringLiteral("Sil"),   QStringLiteral("Seç"),    QStringLiteral("Çoğalt"),
                                QStringLiteral("Yazdır"), QStringLiteral("Detay"), QStringLiteral("Rapor")};
    for (int i = 0; i < rightsedit::RightColumns().size(); ++i)
        columns.append({rightsedit::RightColumns().at(i), titles.at(i), 60, QString(), std::nullopt});
    RDBDColumns->SetColumns(columns);
    RDBD->setModel(RDBDColumns);
    RDBD->verticalHeader()->hide();

    // A new row is a group.
    tDBG->OnNewRecord = [](TDDSet &ds) { ds.SetValue(QStringLiteral("YGRUBU"), 1); };
    connect(SBTumYetkileriKaldir, &QPushButton::clicked, this, [this] { SBTumYetkileriKaldirClick(); });
    connect(SBTumYetkileriVer, &QPushButton::clicked, this, [this] { SBTumYetkileriVerClick(); });
    connect(SBTumModulleriEkle, &QPushButton::clicked, this, [this] { SBTumModulleriEkleClick(); });
    FUserGrup = this;
}

TFUserGrup::~TFUserGrup() = default;

QString TFUserGrup::groupCode() const
{
    TDDSet *ds = List();
    return ds && ds->Active() && !ds->IsEmpty() ? ds->AsString(QStringLiteral("KODU")) : QString();
}

void TFUserGrup::ReopenRights()
{
    // Closed first, so that a group without a code, or a row being inserted, leaves the grid empty
    // instead of showing the previous group's rights.
    tUSERD->Close();
    const QString code = groupCode();
    // A row in insert state is not stored yet and has no code to read rights by.
    if (code.isEmpty() || List()->GetState() == TDDSet::dsInsert)
        return;
    // The code enters the SQL through SQLQuote; the rows come ordered by FORM.
    tUSERD->CommandText = QStringLiteral("SELECT  * FROM [USERD] WHERE KODU=") + SQLQuote(code) + QStringLiteral(" ORDER BY FORM");
    QString err;
    // A failed open is shown, and the grid stays empty.
    if (!tUSERD->Open(&err))
        ShowError(err);
}

void TFUserGrup::AfterScroll()
{
    TFStdDev::AfterScroll();
    ReopenRights();
}

void TFUserGrup::FormShow()
{
    TFStdDev::FormShow();
    ReopenRights();
}

// True when a current group row exists in the table. A pending edit or insert is posted first; a
// failed post gives false. After a post the rights are read again, since an inserted group now has
// a stored code.
bool TFUserGrup::groupStored()
{
    TDDSet *ds = List();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    if (ds->GetState() != TDDSet::dsBrowse) {
        if (!RunReportedOr(lcAdmin, false, [&] { return ds->Post(); }))
            return false;
        ReopenRights();
    }
    return true;
}

void TFUserGrup::SBTumYetkileriKaldirClick()
{
    // The rights of tUSERD are all set to false; errors are reported under the admin category.
    RunReported(lcAdmin, [&] { rightsedit::SetAllRights(*tUSERD, false); });
}

void TFUserGrup::SBTumYetkileriVerClick()
{
    RunReported(lcAdmin, [&] { rightsedit::SetAllRights(*tUSERD, true); });
}

void TFUserGrup::SBTumModulleriEkleClick()
{
    AddAllModules();
}

void TFUserGrup::AddAllModules()
{
    // The file is located through progfolder::ResolvePath; when it is missing an error is shown
    // and nothing is posted or written.
    if (!QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Users.Cfg")))) {
        ShowError(Translate(rightsedit::UsersCfgMissingText()));
        return;
    }
    if (!groupStored())
        return;
    // The group's code, its YETKISI level and the parsed Users.Cfg go to
    // rightsedit::AddAllModules; the grid is then read again to show the added rows.
    rightsedit::AddAllModules(List()->Connection(), groupCode(), List()->AsInteger(QStringLiteral("YETKISI")), ReadUsersCfg());
    ReopenRights();
}

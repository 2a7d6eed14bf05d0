/*
 * Shows the products of URUN as a TFStdDev grid ordered by name, with the group name of each
 * product beside its group code. OpenProductList asks for the operation password, shows the
 * window, and afterwards reopens the product lookup of the bill module so that it reads the edited
 * rows.
 */
#include "ui/pos/TFUrunListe.h"

#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

QPointer<TFUrunListe> FUrunListe;

TFUrunListe::TFUrunListe(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FUrunListe"));
    setWindowTitle(QStringLiteral("Ürün Listesi"));
    resize(1200, 720);
    tDBG->eTableName = QStringLiteral("URUN");
    tDBG->eOrder = QStringLiteral("ADI");
    // Nothing of this window reads a column its grid does not show (its
    // template print widens the list first, for the report designs).
    SetListReadsShownColumns(true);
    // The group name column looks up URUNGRUP, matching the row's GRUP against KODU and showing
    // ADI.
    const gridfilter::Lookup group{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                   QStringLiteral("ADI")};
    SetColumns({
        {QStringLiteral("KODU"), QStringLiteral("Kodu"), 110, QString(), std::nullopt},
        {QStringLiteral("ADI"), QStringLiteral("Adı"), 240, QString(), std::nullopt},
        {QStringLiteral("GRUP"), QStringLiteral("Grup"), 70, QString(), std::nullopt},
        {QStringLiteral("GRUPADI"), QStringLiteral("Grup Adı"), 140, QString(), group},
        {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), 80, QString(), std::nullopt},
        {QStringLiteral("DOVIZ"), QStringLiteral("Döviz"), 60, QString(), std::nullopt},
        {QStringLiteral("KDV"), QStringLiteral("KDV"), 50, QString(), std::nullopt},
        {QStringLiteral("KALAN"), QStringLiteral("Kalan"), 70, QString(), std::nullopt},
        {QStringLiteral("HYERI"), QStringLiteral("Hazırlama Yeri"), 120, QString(), std::nullopt},
        {QStringLiteral("TURU"), QStringLiteral("Türü"), 50, QString(), std::nullopt},
        {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), 120, QString(), std::nullopt},
    });
}

bool OpenProductList()
{
    // A refused password returns false, and nothing is shown.
    if (!AskOperationPassword(QStringLiteral("Urun Kart ve Grup")))
        return false;
    ShowStdForm(FUrunListe, omList, true);
    // The reopen runs only when the bill module and its product lookup exist; an error is reported
    // by RunReported.
    if (FDM && FDM->tLUrun) {
        RunReported(lcPosWindows, [&] { ReopenDataSet(FDM->tLUrun); });
    }
    return true;
}

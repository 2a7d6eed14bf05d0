#include "MainStartSteps.h"

#include "TFMain.h"

#include "Check.h"
#include "Messages.h"
#include "Passwords.h"
#include "SchemaRepair.h"
#include "SchemaSteps.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "TFSDM.h"

// ---- The sign-in without a window ---------------------------------------------------------------

bool SignInWithoutLogin()
{
    ZV_CHECK(FDM, return false);
    TDDSet *g = FDM->tGarson;
    g->Close();
    QString err;
    if (g->Open(&err)) {
        if (!g->IsEmpty() && !g->AsString(QStringLiteral("GKODU")).isEmpty()) {
            CurrentWaiterCode = g->AsString(QStringLiteral("GKODU"));
            SignedInWaiterCode = CurrentWaiterCode;
            SignedInWaiterName = g->AsString(QStringLiteral("GADI"));
        }
    } else {
        HandleError(err);
    }
    g->Close();
    if (CurrentDepartmentCode.trimmed().isEmpty()) {
        TDDSet d(g->Connection());
        d.CommandText = ReadStationConfig(QStringLiteral("Login"), QStringLiteral("Gözükecek Departmanlar"),
                                          QStringLiteral("SELECT * FROM DEPART WHERE YI<>0"));
        if (d.Open(&err)) {
            if (!d.IsEmpty()) {
                CurrentDepartmentCode = d.AsString(QStringLiteral("KODU"));
                CurrentDepartmentName = d.AsString(QStringLiteral("ADI"));
            }
        } else {
            HandleError(err);
        }
    }
    return true;
}

namespace mainstart {

void RunOneTimeSchemaStep(TRivuvezDB *db)
{
    if (!db)
        return;
    QString err;
    if (!schema::RunDeliveryRunTableStep(*db, &err))
        HandleError(err);
}

namespace {

void Repair(TDDSet *ds)
{
    try {
        CheckTableStructure(ds);
    } catch (const SqlError &e) {
        ShowError(e.message());
    } catch (const AbortOperation &) {
    }
}

bool TryOpen(TDDSet *ds, QString &err)
{
    try {
        return ds->Open(&err);
    } catch (const SqlError &e) {
        err = e.message();
    } catch (const AbortOperation &) {
    }
    return false;
}

}   // namespace

void TestOpenBillTables(TFDM &fdm)
{
    TDDSet *bill = fdm.tAdisyon, *lines = fdm.tAdsSatir, *tables = fdm.tMasa;
    bill->eTop = QStringLiteral("1");
    QString err;
    if (!TryOpen(bill, err)) {
        if (AskYesNo(err + QStringLiteral(" : Adisyon  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
            Repair(bill);
        // The archive gets every column of the bill table.
        bill->Close();
        bill->CommandText.clear();
        bill->eTableName = QStringLiteral("FISARSIV");
        bill->eFilter = QStringLiteral("1=0 ");
        Repair(bill);
        bill->Close();
        bill->eTableName = QStringLiteral("ADISYON");
        bill->eFilter = QStringLiteral("1=0 ");
    }
    err.clear();
    if (!TryOpen(lines, err) &&
        AskYesNo(err + QStringLiteral(" : AdsSatır Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        Repair(lines);
    err.clear();
    if (!TryOpen(tables, err) &&
        AskYesNo(err + QStringLiteral(" : Masa Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        Repair(tables);
    lines->Close();
    bill->Close();
    bill->CommandText.clear();
    bill->eTableName = QStringLiteral("ADISYON");
    tables->Close();
    bill->eTop.clear();
}

void InsertSampleWaiters(TFDM &fdm, TRivuvezDB &db)
{
    const SqlDriver &driver = db.Driver();
    const QList<QPair<QString, QString>> samples = {{QStringLiteral("01"), QStringLiteral("ALI")},
                                                    {QStringLiteral("02"), QStringLiteral("VELI")}};
    for (const auto &s : samples) {
        const QString values = SQLQuote(s.first) + QLatin1Char(',') + SQLQuote(s.second) + QLatin1Char(',') +
                               SQLQuote(HashPassword(QStringLiteral("738")));
        RunSQL(driver.InsertUnlessPresent(QStringLiteral("GARSON"), QStringLiteral("GKODU,GADI,GSIFRE"), values));
    }
    fdm.RefreshLookups();
}

void TakeFirstWaiter(TFDM &fdm)
{
    TDDSet *g = fdm.tGarson;
    g->Close();
    QString err;
    if (!g->Open(&err)) {
        HandleError(err);
    } else if (!g->IsEmpty() && !g->AsString(QStringLiteral("GKODU")).isEmpty()) {
        CurrentWaiterCode = g->AsString(QStringLiteral("GKODU"));
    }
    g->Close();
}

void EnsureWaiters(TFDM &fdm, TRivuvezDB *db)
{
    TDDSet waiters(db);
    waiters.CommandText = QStringLiteral("SELECT GKODU FROM GARSON");
    QString err;
    if (!waiters.Open(&err))
        HandleError(err);
    else if (waiters.IsEmpty())
        InsertSampleWaiters(fdm, *db);
    waiters.Close();
}

}   // namespace mainstart

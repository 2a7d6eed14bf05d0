/*
 * Keeps the currency table DOVIZ filled and serves the account lookups of the shared data module.
 * The base currency and, on an empty unfiltered list, the default codes are added through
 * InsertCurrency, whose insert does nothing when the code is already there. New rate rows take the
 * business date from ProgramDate. The account lookup statements take their view from a setting and
 * are set before the lookups open, which are then opened on demand.
 */
#include "core/session/Currency.h"

#include "core/session/BusinessDate.h"
#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

namespace {

// Inserts a DOVIZ row unless its code is there; a row added meanwhile by
// another workstation turns the insert into nothing.
bool InsertCurrency(TRivuvezDB *db, const QString &code, const QString &name, QString *error)
{
    // Only a null name leaves ADI out, as the default codes do with QString(); an empty but
    // non-null name is still written as ADI.
    const QString columns = name.isNull() ? QStringLiteral("KODU") : QStringLiteral("KODU,ADI");
    const QString values = name.isNull() ? SQLQuote(code) : SQLQuote(code) + QLatin1Char(',') + SQLQuote(name);
    return db->Execute(db->Driver().InsertUnlessPresent(QStringLiteral("DOVIZ"), columns, values), error);
}

}  // namespace

bool EnsureBaseCurrencyRow()
{
    if (!FSDM || !FSDM->DB)
        return false;
    QString err;
    // A failure is shown in the status bar and answered with false rather than thrown, unlike
    // tDovizAfterOpen.
    if (!InsertCurrency(FSDM->DB, CoreValues.BaseCurrencyCode, QStringLiteral("TURK LIRASI"), &err)) {
        SetStatusText(err, 0);
        return false;
    }
    return true;
}

QStringList DefaultCurrencyCodes()
{
    return {QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO"), QStringLiteral("GBP")};
}

bool tDovizAfterOpen(const QString &commandText, bool dataSetEmpty)
{
    // A filtered list that comes back empty says nothing about the whole table, so only an empty
    // list opened without WHERE is filled.
    if (!dataSetEmpty || commandText.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) || !FSDM || !FSDM->DB)
        return false;
    TRivuvezDB *db = FSDM->DB;
    QString err;
    // A throw from any insert leaves Commit unreached, so the codes are added all together or not
    // at all.
    ScopedTransaction transaction(*db);
    for (const QString &code : DefaultCurrencyCodes())
        if (!InsertCurrency(db, code, QString(), &err))
            throw SqlError(err, QString(), QStringLiteral("adding the default currencies"));
    transaction.Commit();
    return true;
}

void tDovizAfterOpen(TDDSet &tDoviz)
{
    if (!tDoviz.Active())
        return;
    // The reopened list is no longer empty, so this runs once.
    if (tDovizAfterOpen(tDoviz.CommandText, tDoviz.IsEmpty())) {
        QString err;
        if (!tDoviz.Open(&err))
            throw SqlError(err, tDoviz.CommandText, QStringLiteral("reopening the currency list"));
    }
}

void tDovizDNewRecord(TDDSet &tDovizD)
{
    tDovizD.SetValue(QStringLiteral("TARIH"), ProgramDate());
}

void tKurGirNewRecord(TDDSet &tKurGir)
{
    tKurGir.SetValue(QStringLiteral("TARIH"), ProgramDate());
}

QString AccountLookupView()
{
    // With the setting missing its default "1" applies, so only end accounts are listed.
    return ReadParam(QStringLiteral("Fis"), QStringLiteral("Fis Girisinde Sadece Uc Hesaplar Gorunsun"), QStringLiteral("1")) ==
                   QLatin1String("1")
               ? QStringLiteral("QBVX_UCHESAP")
               : QStringLiteral("QBVX_HESAP");
}

QString AccountLookupSelect(bool codeFirst)
{
    const QString view = AccountLookupView();
    // For code "120" and description "Kasa", KODAD reads "120 Kasa" and ADKOD reads "Kasa 120".
    if (codeFirst)
        return QStringLiteral("SELECT HESAPID,KODU,KODU2,ACIKLAMA,KODU+' '+ACIKLAMA AS KODAD,DOVTURU FROM ") + view +
               QStringLiteral(" ORDER BY KODU");
    return QStringLiteral("SELECT HESAPID,KODU,KODU2,ACIKLAMA,ACIKLAMA+' '+KODU AS ADKOD,DOVTURU FROM ") + view +
           QStringLiteral(" ORDER BY ACIKLAMA");
}

void tHESAPKodBeforeOpen(TDDSet *tHESAPKod, TDDSet *tHESAPAD)
{
    if (tHESAPKod)
        tHESAPKod->CommandText = AccountLookupSelect(true);
    if (tHESAPAD)
        tHESAPAD->CommandText = AccountLookupSelect(false);
}

bool OpenLookupWhenClosed(TDDSet *dataSet)
{
    if (!dataSet)
        return false;
    // An open data set is left as it is, not reopened; an open failure goes to HandleError and
    // gives false.
    if (dataSet->Active())
        return true;
    QString err;
    if (dataSet->Open(&err))
        return true;
    HandleError(err);
    return false;
}

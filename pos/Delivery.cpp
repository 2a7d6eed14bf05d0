/*
 * Handles delivery orders. It picks the delivery department and a free PAKET table, opens a bill
 * there, fills the bill from a customer found by phone number, and stores the caller's address as
 * a customer. It also adds products, discards unsent lines or the whole bill, logs incoming calls,
 * and keeps courier runs in SIPDAGITIM. Most functions work on the TFDM's bill data sets, tAdisyon
 * and tAdsSatir, and its connection, and later changes to an open bill go through fdm.ChangeBill.
 * Writes that race with other workstations lock a row first (the delivery tables or the MUSTERI
 * counter), so the second workstation waits and then sees the first one's result. Several
 * functions report refusals through the prompter and return false or an empty text instead of
 * throwing.
 */
#include "pos/Delivery.h"

#include "core/base/Clock.h"
#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

namespace delivery {

QString NoDepartmentText()
{
    return QStringLiteral("Paket Departman Kodu  Tanımsız ; Lütfen Tanımlayınız");
}

// "Bu Adresi Kaydet" without a number: a customer is stored under the
// caller's number, and there is none yet (the box holds nothing, or still the
// cash account's code that every new bill carries).
QString NoPhoneText()
{
    return QStringLiteral("Adresi Kaydetmek İçin Telefon No Giriniz");
}

QString CourierBusyText()
{
    return QStringLiteral("Bu Dağıtıcı İçin Daha Dönüşü Açık Olan Siparişler Var Yenisi Eklenemez");
}

QString ReturnKmText()
{
    return QStringLiteral("Lütfen Dönüş Km. sini Yazınız");
}

QString CustomerUpdatedText(const QString &code)
{
    return code + QStringLiteral(" Listede Vardı Güncelleştirildi");
}

QString CustomerAddedText(const QString &code)
{
    return code + QStringLiteral(" Listeye Eklendi");
}

QString BillCountText(int count)
{
    // For example, 3 gives "3 Adisyon".
    return QString::number(count) + QStringLiteral(" Adisyon");
}

QString CallerPanelText(const QString &line, const QString &number, const QString &name)
{
    // For example, line "1", number "5550000" and name "NAME" give "1 : 5550000 NAME".
    return line + QStringLiteral(" : ") + number + QStringLiteral(" ") + name;
}

}  // namespace delivery

using namespace delivery;

namespace {

using dbaccess::Query;
using dbaccess::Exec;
using dbaccess::First;

void Refuse(const QString &text)
{
    // Shows an error under the application title; nothing is thrown, so callers return on their
    // own.
    CurrentPrompter()->message(Prompter::Kind::Error, ApplicationTitle(), text);
}

// The delivery tables of a department without a bill, in table order.
const QString kFreeTables = QStringLiteral(
    "SELECT MASANO FROM MASALAR WHERE DEPART=? AND MASANO LIKE 'PAKET%' "
    "AND MASANO NOT IN (SELECT MASANO FROM ADISYON WHERE MASANO IS NOT NULL) ORDER BY MASANO");

Caller CallerOf(TRivuvezDB &db, const QString &sql, const QVariantList &values)
{
    // Only the first row counts: column 0 is the name, column 1 the id. With no row the Caller
    // keeps its defaults.
    Caller c;
    auto q = Query(db, sql, values);
    if (q->next()) {
        c.name = q->value(0).toString();
        c.id = q->value(1).toInt();
    }
    return c;
}

}  // namespace

namespace delivery {

QString DeliveryDepartment(TRivuvezDB &db)
{
    // The first department whose name starts with PAKET, by code, or empty when there is none.
    const QString first = First(db, QStringLiteral("SELECT KODU FROM DEPART WHERE ADI LIKE 'PAKET%' ORDER BY KODU")).toString();
    // The stored parameter wins when it is not blank; the first PAKET department is passed as
    // ReadParam's default.
    const QString chosen = ReadParam(QStringLiteral("Paket"), QStringLiteral("Paket Departman Kodu"), first).trimmed();
    // An empty value (an older version stored the default of its first read,
    // empty before any delivery department existed) chooses nothing: the
    // first "PAKET" department is then the delivery department.
    return chosen.isEmpty() ? first.trimmed() : chosen;
}

QString FreeDeliveryTable(TRivuvezDB &db, const QString &department)
{
    const QString table = First(db, kFreeTables, {department}).toString();
    // When every delivery table has a bill, PAKET01 is used, so several bills may share it.
    return table.isEmpty() ? QStringLiteral("PAKET01") : table;
}

bool OpenDeliveryBill(TFDM &fdm, const QString &department)
{
    TDDSet &bill = *fdm.tAdisyon;
    // Stays 0 unless the post succeeds; it selects the bill reopened at the end.
    int key = 0;
    try {
        // The module's connection, which the bill is put back on below.
        TRivuvezDB &db = dbaccess::Require(fdm.ModuleConnection());
        ScopedTransaction transaction(db);
        // The department's delivery tables stay locked until the bill is on
        // one: another workstation choosing at the same moment waits and then
        // sees this bill.
        Query(db,
              QStringLiteral("SELECT MASANO FROM MASALAR WHERE DEPART=? AND MASANO LIKE 'PAKET%' ORDER BY MASANO") +
                  db.LockRowsClause(),
              {department});
        // Chosen after the lock, so bills committed by others are seen.
        const QString table = FreeDeliveryTable(db, department);
        // The bill data sets are closed and put back on the module's connection before the insert,
        // so the new bill is written in this transaction.
        fdm.CloseBillDataSets();
        fdm.ResetBillConnection();
        bill.CommandText.clear();
        // The filter 1=0 opens the data set with no rows, only to insert one.
        bill.eFilter = QStringLiteral("1=0");
        QString err;
        if (!bill.Open(&err))
            throw SqlError(err);
        // A refused insert raises AbortOperation, which the catch below handles by closing the
        // data sets without a message.
        if (!bill.Insert())
            throw AbortOperation();
        bill.SetValue(QStringLiteral("DEPKODU"), department);
        bill.SetValue(QStringLiteral("KISI"), 1);
        bill.SetValue(QStringLiteral("MASANO"), table);
        if (!bill.Post())
            throw SqlError(bill.LastError());
        // Read after the post; this key identifies the new bill for OpenTableBill.
        key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
        // STATU=1 marks the table taken, in the same transaction as the bill.
        Exec(db, QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE DEPART=? AND MASANO=?"), {department, table});
        transaction.Commit();
    } catch (const SqlError &e) {
        // A pending insert is cancelled before the data sets are closed, and the error is shown.
        if (bill.GetState() != TDDSet::dsBrowse)
            bill.Cancel();
        fdm.CloseBillDataSets();
        Refuse(e.message());
        return false;
    } catch (const AbortOperation &) {
        if (bill.Active() && bill.GetState() != TDDSet::dsBrowse)
            bill.Cancel();
        fdm.CloseBillDataSets();
        return false;
    }
    // The committed bill is opened by its key, with an empty table name.
    return fdm.OpenTableBill(QString(), key);
}

Caller FindDeliveryCaller(TRivuvezDB &db, const QString &number)
{
    // Matches the short name or the phone exactly, or the other phone anywhere within its text.
    QString sql = QStringLiteral("SELECT UNVAN,MUSTERIID FROM MUSTERI WHERE KODU=? OR TEL=? OR DIGERTEL LIKE ?");
    const QString pattern = QStringLiteral("%") + number + QStringLiteral("%");
    QVariantList values{number, number, pattern};
    // Only when the setting's text is exactly "0" are EK1 and EK2 searched as well.
    if (SettingText(settings::EkAlanlariTelefonNumarasiOlarakKullan) ==
        QStringLiteral("0")) {
        sql += QStringLiteral(" OR EK1 LIKE ? OR EK2 LIKE ?");
        values << pattern << pattern;
    }
    // Ordered by MUSTERIID, so of several matches the lowest id wins.
    return CallerOf(db, sql + QStringLiteral(" ORDER BY MUSTERIID"), values);
}

Caller FindLogCaller(TRivuvezDB &db, const QString &number)
{
    // Only an exact match on TEL or FAX counts, lowest id first.
    return CallerOf(db, QStringLiteral("SELECT UNVAN,MUSTERIID FROM MUSTERI WHERE TEL=? OR FAX=? ORDER BY MUSTERIID"),
                    {number, number});
}

Caller TakeCall(TFDM &fdm, const QString &number)
{
    Caller c = FindDeliveryCaller(fdm.Connection(), number);
    TDDSet &bill = *fdm.tAdisyon;
    // Without an open bill on a record, the caller is only looked up.
    if (!bill.Active() || bill.IsEmpty())
        return c;
    // A bill in browse mode is put into edit; if that fails, nothing is set.
    if (bill.GetState() == TDDSet::dsBrowse && !bill.Edit())
        return c;
    // A found customer fills the bill from MUSTERI. Otherwise the number itself becomes the bill's
    // customer code, which AddressPhone later takes as the caller's number.
    if (c.id >= 0) {
        bill.SetValue(QStringLiteral("MUSTERIID"), c.id);
        ReadCustomerIntoBill(fdm);
    } else {
        bill.SetValue(QStringLiteral("MUSTERIKODU"), number);
    }
    return c;
}

bool ReadCustomerIntoBill(TFDM &fdm)
{
    TDDSet &bill = *fdm.tAdisyon;
    // Reads by the bill's MUSTERIID; without such a customer the bill is left unchanged and false
    // is returned.
    auto q = Query(fdm.Connection(), QStringLiteral("SELECT KODU,UNVAN,ADRES1,ADRES2,VDNO,VD FROM MUSTERI WHERE MUSTERIID=?"),
                   {bill.AsInteger(QStringLiteral("MUSTERIID"))});
    if (!q->next())
        return false;
    if (bill.GetState() == TDDSet::dsBrowse && !bill.Edit())
        return false;
    // Customer code, title, both address lines and the tax fields are copied onto the bill's F
    // columns.
    bill.SetValue(QStringLiteral("MUSTERIKODU"), q->value(0));
    bill.SetValue(QStringLiteral("FUNVANI"), q->value(1));
    bill.SetValue(QStringLiteral("FADRESI1"), q->value(2));
    bill.SetValue(QStringLiteral("FADRESI2"), q->value(3));
    bill.SetValue(QStringLiteral("FVDNO"), q->value(4));
    bill.SetValue(QStringLiteral("FVD"), q->value(5));
    return true;
}

QString AddressPhone(const TFDM &fdm)
{
    const QString code = fdm.tAdisyon->AsString(QStringLiteral("MUSTERIKODU")).trimmed();
    // The default customer code and T9999, compared case-insensitively, give an empty result,
    // meaning no number.
    if (code.compare(fdm.Settings().DefaultCustomerCode, Qt::CaseInsensitive) == 0 ||
        code.compare(QLatin1String("T9999"), Qt::CaseInsensitive) == 0)
        return QString();
    return code;
}

QString SaveAddress(TFDM &fdm)
{
    const TDDSet &bill = *fdm.tAdisyon;
    const QString code = AddressPhone(fdm);
    const QVariantList columns{bill.AsString(QStringLiteral("FUNVANI")), bill.AsString(QStringLiteral("FADRESI1")),
                               bill.AsString(QStringLiteral("FADRESI2")), bill.AsString(QStringLiteral("FVDNO")),
                               bill.AsString(QStringLiteral("FVD"))};
    // Without a number the save is refused through the prompter before any transaction opens.
    if (code.isEmpty()) {
        Refuse(NoPhoneText());
        return QString();
    }
    TRivuvezDB &db = fdm.Connection();
    ScopedTransaction transaction(db);
    // The counter first: its row stays locked to the end, so a second
    // workstation storing the same number waits and then finds it.
    int newId = counters::Draw(db, QStringLiteral("MUSTERI"));
    // Customers written past the counter (brought over from elsewhere)
    // are skipped; the counter catches up with them.
    const int highest = First(db, QStringLiteral("SELECT MAX(MUSTERIID) FROM MUSTERI")).toInt();
    // Example: the counter gives 40, rows 40 and 41 exist, and the highest id is 41. Drawing
    // continues past 41 and stops at 42, the first id above the highest.
    while (newId <= highest &&
           First(db, QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE MUSTERIID=?"), {newId}).isValid())
        newId = counters::Draw(db, QStringLiteral("MUSTERI"));
    // An existing customer with the same code is updated instead, and the drawn number then stays
    // unused.
    const QVariant id = First(db, QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KODU=? ORDER BY MUSTERIID"), {code});
    QString text;
    if (id.isValid()) {
        Exec(db, QStringLiteral("UPDATE MUSTERI SET UNVAN=?,ADRES1=?,ADRES2=?,VDNO=?,VD=? WHERE MUSTERIID=?"),
             columns + QVariantList{id.toInt()});
        text = CustomerUpdatedText(code);
    } else {
        // A new customer starts active (IPTAL 0), with the caller's number as its code.
        Exec(db, QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,IPTAL,UNVAN,ADRES1,ADRES2,VDNO,VD) VALUES (?,?,0,?,?,?,?,?)"),
             QVariantList{newId, code} + columns);
        text = CustomerAddedText(code);
    }
    transaction.Commit();
    return text;
}

bool AddProduct(TFDM &fdm, const QString &productCode)
{
    TDDSet &bill = *fdm.tAdisyon;
    TDDSet &lines = *fdm.tAdsSatir;
    // Without an open bill or without a product code, nothing happens.
    if (!bill.Active() || bill.IsEmpty() || productCode.isEmpty())
        return false;
    try {
        // Pending line edits are settled first. On refusal the line edit is cancelled: an SqlError
        // is shown, an AbortOperation stays silent.
        if (!lines.CheckBrowseMode())
            return false;
    } catch (const SqlError &e) {
        lines.Cancel();
        Refuse(e.message());
        return false;
    } catch (const AbortOperation &) {
        lines.Cancel();
        return false;
    }
    return fdm.ChangeBill([&] {
        // An edited bill row is posted before its lines change.
        if (bill.GetState() != TDDSet::dsBrowse && !bill.Post())
            throw AbortOperation();
        // The stored lines decide which line grows: another workstation may
        // have added to the bill since this one read it.
        fdm.ReloadLines();
        // An unsent line of the same product is raised by one; otherwise a new line with quantity
        // 1 and H 0 is appended.
        const int row = fdm.FindUnsentLine(productCode);
        if (row >= 0) {
            lines.SetRecNo(row);
            if (!lines.Edit())
                throw AbortOperation();
            lines.SetValue(QStringLiteral("ADET"), lines.AsFloat(QStringLiteral("ADET")) + 1);
        } else {
            if (!lines.Append())
                throw AbortOperation();
            lines.SetValue(QStringLiteral("H"), 0);
            lines.SetValue(QStringLiteral("URUNKODU"), productCode);
            lines.SetValue(QStringLiteral("ADET"), 1);
        }
        if (!lines.Post())
            throw AbortOperation();
        // Stock KALAN drops by one per added unit; a null KALAN counts as 0.
        Exec(fdm.Connection(), QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-1 WHERE KODU=?"), {productCode});
        fdm.RecalcBillTotals();
    });
}

bool DiscardDeliveryBill(TFDM &fdm)
{
    TDDSet &bill = *fdm.tAdisyon;
    TDDSet &lines = *fdm.tAdsSatir;
    // Without a bill, the data sets are closed and false is returned.
    if (!bill.Active() || bill.IsEmpty()) {
        fdm.CloseBillDataSets();
        return false;
    }
    // Unsaved edits are cancelled so that the stored values are read below.
    if (lines.Active() && lines.GetState() != TDDSet::dsBrowse)
        lines.Cancel();
    if (bill.GetState() != TDDSet::dsBrowse)
        bill.Cancel();
    // Department and table are taken before ChangeBill, which may delete the bill row.
    const QString department = bill.AsString(QStringLiteral("DEPKODU"));
    const QString table = bill.AsString(QStringLiteral("MASANO"));
    bool gone = false;
    const bool done = fdm.ChangeBill([&] {
        fdm.ReloadLines();
        bool kept = false;
        // Walks backwards, so a deleted row does not shift the rows still to visit.
        for (int row = lines.RecordCount() - 1; row >= 0; --row) {
            lines.SetRecNo(row);
            // Lines marked YAZ or SIP stay. The rest are deleted and their quantity goes back to
            // KALAN, so a line of 3 adds 3.
            if (lines.AsBoolean(QStringLiteral("YAZ")) || lines.AsBoolean(QStringLiteral("SIP"))) {
                kept = true;
                continue;
            }
            const QString code = lines.AsString(QStringLiteral("URUNKODU"));
            const double quantity = lines.AsFloat(QStringLiteral("ADET"));
            if (!lines.Delete())
                throw AbortOperation();
            Exec(fdm.Connection(), QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)+? WHERE KODU=?"), {quantity, code});
        }
        // Any kept line keeps the bill: only the totals are recomputed and the table stays taken.
        if (kept) {
            fdm.RecalcBillTotals();
            return;
        }
        if (!bill.Delete())
            throw AbortOperation();
        // The table is free unless another bill waits on it (every delivery
        // table taken: bills share PAKET01). The table row is locked first, as
        // the table pick does, so that a bill another workstation is putting
        // on it is committed and seen before the table is called free.
        TRivuvezDB &db = fdm.Connection();
        Query(db, QStringLiteral("SELECT MASANO FROM MASALAR WHERE DEPART=? AND MASANO=?") + db.LockRowsClause(),
              {department, table});
        // NOT EXISTS leaves STATU unchanged while another bill still sits on the table, such as a
        // second bill on PAKET01.
        Exec(db, QStringLiteral("UPDATE MASALAR SET STATU=0 WHERE DEPART=? AND MASANO=? AND NOT EXISTS "
                            "(SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU=? AND MASANO=?)"),
             {department, table, department, table});
        gone = true;
    });
    // The data sets are closed whether or not the change succeeded.
    fdm.CloseBillDataSets();
    // The bill stays on its table with what the kitchen has or was printed:
    // the user is told it was not given up.
    if (done && !gone)
        CurrentPrompter()->message(Prompter::Kind::Warning, ApplicationTitle(), KeptDeliveryBillText());
    // True only when the bill row itself was deleted.
    return done && gone;
}

QString KeptDeliveryBillText()
{
    return QStringLiteral("Adisyonda mutfağa gönderilmiş veya yazdırılmış kalem var; adisyon silinmedi, "
                          "yalnız gönderilmemiş kalemler silindi.");
}

QString LastOrdersSql()
{
    // Covers open and archived bills, newest first. Both placeholders take the same customer id,
    // as HistoryValues gives it.
    return QStringLiteral(
        "select TARIH, ADISYON.GARSONKODU, YETKILIKODU, ADET,BIRIMFIYAT,ADI,URUNKODU from ADSSATIR ,ADISYON,URUN "
        "WHERE ADISYON.FISCOUNTER=ADSSATIR.FISCOUNTER AND ADSSATIR.URUNKODU=URUN.KODU  AND MUSTERIID=? UNION ALL "
        "select TARIH, FISARSIV.GARSONKODU, YETKILIKODU, ADET,BIRIMFIYAT,ADI,URUNKODU from FSSTRARV ,FISARSIV,URUN "
        "WHERE FISARSIV.FISCOUNTER=FSSTRARV.FISCOUNTER AND FSSTRARV.URUNKODU=URUN.KODU  AND MUSTERIID=? ORDER BY TARIH DESC");
}

QString MostOrderedSql()
{
    // Per product over open and archived bills: last date, total quantity and lowest unit price,
    // most ordered first.
    return QStringLiteral(
        "SELECT MAX(TARIH) AS TARIH,ADI,URUNKODU,SUM(ADET) AS ADET,MIN(BIRIMFIYAT) AS BIRIMFIYAT  FROM (select "
        "TARIH,ADI,URUNKODU,ADET,BIRIMFIYAT from ADSSATIR ,ADISYON,URUN WHERE ADISYON.FISCOUNTER=ADSSATIR.FISCOUNTER AND "
        "ADSSATIR.URUNKODU=URUN.KODU AND MUSTERIID=? UNION ALL select TARIH,ADI,URUNKODU,ADET,BIRIMFIYAT from "
        "FSSTRARV ,FISARSIV,URUN WHERE FISARSIV.FISCOUNTER=FSSTRARV.FISCOUNTER AND FSSTRARV.URUNKODU=URUN.KODU  AND "
        "MUSTERIID=? ) H GROUP BY URUNKODU,ADI ORDER BY SUM(ADET) DESC ");
}

QVariantList HistoryValues(int customerId)
{
    return {customerId, customerId};
}

int BillCount(TRivuvezDB &db, int customerId)
{
    // Counts open and archived bills of the customer together.
    return First(db, QStringLiteral("SELECT COUNT(*) FROM  (SELECT FISCOUNTER FROM ADISYON WHERE MUSTERIID=? UNION ALL "
                                "  SELECT FISCOUNTER FROM FISARSIV WHERE MUSTERIID=?) B"),
                 HistoryValues(customerId))
        .toInt();
}

Caller LogCall(TRivuvezDB &db, const QString &number, const QDateTime &when, const QString &waiter)
{
    const Caller c = FindLogCaller(db, number);
    const QTime t = when.time();
    // Seconds are kept and milliseconds dropped. The number is cut to 25 characters for TEL and
    // 100 for ACIKLAMA, the waiter to 15, and REHBERID takes the found caller's id.
    Exec(db, QStringLiteral("INSERT INTO CALLS (TEL,TARIH,SAAT,YETKILI,ACIKLAMA,REHBERID,FISCOUNTER) VALUES (?,?,?,?,?,?,0)"),
         {number.left(25), when.date(), QTime(t.hour(), t.minute(), t.second()), waiter.left(15), number.left(100), c.id});
    return c;
}

double VehicleKm(TRivuvezDB &db, const QString &vehicle)
{
    // The highest end km recorded for the vehicle; none reads as 0.
    return First(db, QStringLiteral("SELECT MAX(BITISKM) FROM SIPDAGITIM WHERE ARACNO=?"), {vehicle}).toDouble();
}

bool CourierHasOpenRun(TRivuvezDB &db, const QString &courier, int except)
{
    // A run without a return time is open; `except` leaves out the run being saved.
    return First(db, QStringLiteral("SELECT SIPDAGITIMID FROM SIPDAGITIM WHERE BITISSAAT IS NULL AND GKODU=? AND SIPDAGITIMID<>?"),
                 {courier, except})
        .isValid();
}

void InstallRunRules(TDDSet &runs, const QString &waiterCode)
{
    runs.OnNewRecord = [waiterCode](TDDSet &ds) {
        const QTime now = zclock::TimeOfDay();
        ds.SetValue(QStringLiteral("TARIH"), zclock::Today());
        // The start time is kept to the minute.
        ds.SetValue(QStringLiteral("BASSAAT"), QTime(now.hour(), now.minute()));
        ds.SetValue(QStringLiteral("GKODU"), waiterCode);
    };
    runs.OnFieldChange = [](TDDSet &ds, const QString &field) {
        // Choosing a vehicle fills the start km with its last recorded end km.
        if (field.compare(QStringLiteral("ARACNO"), Qt::CaseInsensitive) == 0) {
            const QString vehicle = ds.AsString(QStringLiteral("ARACNO")).trimmed();
            if (!vehicle.isEmpty())
                ds.SetValue(QStringLiteral("BASKM"), VehicleKm(dbaccess::Require(ds.Connection()), vehicle));
        }
    };
    runs.BeforePost = [](TDDSet &ds) {
        // Closing a run by giving a return time needs a non-zero return km.
        if (!ds.IsNull(QStringLiteral("BITISSAAT")) && (ds.IsNull(QStringLiteral("BITISKM")) || ds.AsFloat(QStringLiteral("BITISKM")) == 0))
            throw SqlError(ReturnKmText());
        const QString courier = ds.AsString(QStringLiteral("GKODU")).trimmed();
        // Saving an open run is refused while the same courier has another open run.
        if (!courier.isEmpty() && ds.IsNull(QStringLiteral("BITISSAAT")) &&
            CourierHasOpenRun(dbaccess::Require(ds.Connection()), courier, ds.AsInteger(QStringLiteral("SIPDAGITIMID"))))
            throw SqlError(CourierBusyText());
    };
    // Captures `runs` by reference, so the data set must outlive the hook.
    runs.WriteScope = [&runs](TDDSet::WriteKind kind, const std::function<void()> &write) {
        // Key, courier and open state are read before the write, so the failure path can check
        // again afterwards.
        const int key = runs.AsInteger(QStringLiteral("SIPDAGITIMID"));
        const QString courier = runs.AsString(QStringLiteral("GKODU")).trimmed();
        const bool open = runs.IsNull(QStringLiteral("BITISSAAT"));
        TRivuvezDB &db = dbaccess::Require(runs.Connection());
        try {
            ScopedTransaction t(db);
            // A deleted run gives its bills back first.
            if (kind == TDDSet::WriteKind::Delete && key != 0)
                Exec(db, QStringLiteral("UPDATE ADISYON SET SIPDAGITIMID=0 WHERE SIPDAGITIMID=?"), {key});
            write();
            t.Commit();
        } catch (const SqlError &) {
            // Another workstation gave the courier a run meanwhile: the
            // database's rule refused this one; say which rule.
            if (kind == TDDSet::WriteKind::Post && open && !courier.isEmpty() && CourierHasOpenRun(db, courier, key))
                throw SqlError(CourierBusyText());
            throw;
        }
    };
}

void MarkReturned(TDDSet &runs, const QTime &now)
{
    // A run in browse mode is put into edit; if that fails, nothing changes. Only the return time
    // is set, and posting is left to the caller.
    if (runs.GetState() == TDDSet::dsBrowse && !runs.Edit())
        return;
    runs.SetValue(QStringLiteral("BITISSAAT"), QTime(now.hour(), now.minute()));
}

QString UnassignedCondition()
{
    // Delivery bills without a run: SIPDAGITIMID null or 0, as a deleted run leaves them, on a
    // table whose name contains PAKET.
    return QStringLiteral("(SIPDAGITIMID IS NULL OR SIPDAGITIMID=0) AND MASANO LIKE '%PAKET%'");
}

}  // namespace delivery

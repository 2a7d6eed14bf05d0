#include "HandheldOrders.h"

#include "BillPrinting.h"
#include "Clock.h"
#include "Counters.h"
#include "KitchenOrders.h"
#include "PrintDispatcher.h"
#include "RawPrinting.h"
#include "SqlError.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "Transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTime>

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

void Exec(const QString &sql, const QVariantList &binds = {})
{
    QString err;
    if (!FSDM->DB->Execute(sql, &err, 0, nullptr, binds))
        throw SqlError(err + QStringLiteral(" ") + sql);
}

QString KeyList(const QList<int> &keys)
{
    QStringList parts;
    for (int k : keys)
        parts << QString::number(k);
    return parts.join(QLatin1Char(','));
}

// The shared sender shows no box of its own: the failures are told together.
struct QuietSender {
    bool previous;
    QuietSender() : previous(SharedTranPrn().DefaultMessage) { SharedTranPrn().DefaultMessage = false; }
    ~QuietSender() { SharedTranPrn().DefaultMessage = previous; }
};

// Prints a template on a printer; the failure's text, empty when it printed.
QString Print(const QString &report, TDDSet &header, TDDSet &lines, const QString &printer)
{
    QuietSender quiet;
    const PrintReportResult r = PrintReport(report, &header, &lines, printer);
    if (r.sent)
        return QString();
    if (!r.error.isEmpty())
        return r.error;
    const QString last = SharedTranPrn().LastError();
    return last.isEmpty() ? QStringLiteral("yazdırılamadı") : last;
}

bool OpenSet(TDDSet &ds, const QString &sql)
{
    ds.Close();
    ds.CommandText = sql;
    QString err;
    if (!ds.Open(&err))
        throw SqlError(err + QStringLiteral(" ") + sql);
    return !ds.IsEmpty();
}

}  // namespace

QString HandheldOrders::BillPrinterKey(const QString &department)
{
    return department + QStringLiteral(" Nolu Departman Adisyon Yazıcısı");
}

void HandheldOrders::Run(int openBillKey)
{
    Failures.clear();
    // The order ticket and the bill print with the shipped templates when the
    // installation has none of its own.
    EnsureDefaultTemplates();
    try {
        GiveCashAccount();
    } catch (const SqlError &e) {
        Failures << e.message();
    }
    SendPendingOrders(openBillKey);
    PrintPendingBills();
}

void HandheldOrders::GiveCashAccount()
{
    Exec(QStringLiteral("UPDATE ADISYON SET MUSTERIKODU='T9999' WHERE MUSTERIKODU IS NULL"));
    Exec(QStringLiteral("UPDATE ADISYON SET MODANO='T9999' WHERE MODANO IS NULL"));
}

QList<int> HandheldOrders::SendPendingOrders(int openBillKey)
{
    QList<int> keys, sent;
    QString err;
    {
        auto q = FSDM->DB->Run(QStringLiteral("SELECT DISTINCT FISCOUNTER FROM ADSSATIR WHERE SIP=0 ORDER BY FISCOUNTER"), &err);
        if (!q) {
            Failures << err;
            return sent;
        }
        while (q->next())
            keys << q->value(0).toInt();
    }
    for (int key : keys) {
        // The waiter at this workstation sends his own bill.
        if (key == openBillKey)
            continue;
        try {
            SendBillOrders(key);
            sent << key;
        } catch (const SqlError &e) {
            Failures << e.message();
        }
    }
    return sent;
}

void HandheldOrders::SendBillOrders(int billKey)
{
    const QString key = QString::number(billKey);
    TDDSet header;
    if (!OpenSet(header, QStringLiteral("SELECT *,(SELECT ADI FROM DEPART WHERE DEPART.KODU=ADISYON.DEPKODU) AS DEPADI "
                                        "FROM ADISYON  WHERE FISCOUNTER=") +
                             key))
        return;   // the bill is gone
    const QString department = header.AsString(QStringLiteral("DEPKODU"));
    // The unsent lines as they are now, with their print group; lines written
    // after this wait for the next run.
    QHash<int, int> groupOf;
    {
        TDDSet lines;
        OpenSet(lines, QStringLiteral("SELECT ADSSATIR.COUNTER AS COUNTER, URUN.HYERI AS HYERI FROM ADSSATIR LEFT JOIN URUN "
                                      "ON ADSSATIR.URUNKODU=URUN.KODU WHERE SIP=0 AND FISCOUNTER=") +
                           key);
        for (int r = 0; r < lines.RecordCount(); ++r)
            groupOf.insert(lines.Value(r, lines.FindField(QStringLiteral("COUNTER"))).toInt(),
                           lines.Value(r, lines.FindField(QStringLiteral("HYERI"))).toInt());
    }
    if (groupOf.isEmpty())
        return;
    QSet<int> failedGroups;
    for (int group = 1; group <= 4; ++group) {
        const QString printer = ReadParam(kPrinterSection, department + GroupPrinterKey(group), QString()).trimmed();
        if (printer.isEmpty())
            continue;
        QList<int> keys;
        for (auto it = groupOf.cbegin(); it != groupOf.cend(); ++it)
            if (it.value() == group)
                keys << it.key();
        if (keys.isEmpty())
            continue;
        TDDSet q;
        OpenSet(q, QStringLiteral("SELECT URUN.ADI AS URUNADI, ADSSATIR.*, (ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) AS TUTAR FROM "
                                  "ADSSATIR,URUN  WHERE ADSSATIR.URUNKODU=URUN.KODU AND ADSSATIR.COUNTER IN (") +
                       KeyList(keys) + QStringLiteral(") ORDER BY ADSSATIR.COUNTER"));
        const QString failure = Print(QStringLiteral("SIPARIS.RPF"), header, q, printer);
        if (!failure.isEmpty()) {
            failedGroups.insert(group);
            Failures << QStringLiteral("Adisyon ") + key + QStringLiteral(", grup ") + QString::number(group) +
                            QStringLiteral(" (") + printer + QStringLiteral("): ") + failure;
        }
    }
    // Printed lines and lines of groups without a printer are sent; the lines
    // of a printer that failed wait for the next run.
    QList<int> done;
    for (auto it = groupOf.cbegin(); it != groupOf.cend(); ++it)
        if (!failedGroups.contains(it.value()))
            done << it.key();
    ScopedTransaction t(*FSDM->DB);
    if (!done.isEmpty())
        Exec(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE COUNTER IN (") + KeyList(done) + QLatin1Char(')'));
    Exec(QStringLiteral("UPDATE MASALAR SET STATU = 1 WHERE MASANO=? AND DEPART=?"),
         {header.AsString(QStringLiteral("MASANO")), department});
    t.Commit();
}

QList<int> HandheldOrders::PrintPendingBills()
{
    QList<int> keys, printed;
    QString err;
    {
        auto q = FSDM->DB->Run(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DIRTY = 0 ORDER BY FISCOUNTER"), &err);
        if (!q) {
            Failures << err;
            return printed;
        }
        while (q->next())
            keys << q->value(0).toInt();
    }
    for (int key : keys) {
        try {
            PrintBill(key);
            printed << key;
        } catch (const SqlError &e) {
            Failures << QStringLiteral("Adisyon ") + QString::number(key) + QStringLiteral(": ") + e.message();
        }
    }
    return printed;
}

void HandheldOrders::PrintBill(int billKey)
{
    const QString key = QString::number(billKey);
    TRivuvezDB *db = FSDM->DB;
    ScopedTransaction t(*db);
    // The bill under its lock, still asking to be printed.
    {
        QString err;
        const QString sql = QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=") + key + db->LockRowsClause();
        auto q = db->Run(sql, &err);
        if (!q)
            throw SqlError(err + QStringLiteral(" ") + sql);
        if (!q->next() || q->value(0).toInt() != 0)
            return;   // gone, or printed by another workstation meanwhile
    }
    // Equal lines merged into one, marked printed and sent.
    Exec(QStringLiteral("UPDATE ADSSATIR SET YAZ = 0  WHERE FISCOUNTER=") + key);
    Exec(QStringLiteral(" INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,"
                        "INDID,GGRUP,HHour) SELECT FISCOUNTER,URUNKODU,MAX(ACIKLAMA),SUM(ADET),BIRIMFIYAT,SUM(TUTAR),1,1,"
                        "GARSONKODU,H,INDORAN,INDID,GGRUP,HHour FROM ADSSATIR WHERE FISCOUNTER=") +
         key + QStringLiteral(" GROUP BY FISCOUNTER,URUNKODU,BIRIMFIYAT,GARSONKODU,H,INDORAN,INDID,GGRUP,HHour"));
    Exec(QStringLiteral("DELETE FROM ADSSATIR WHERE YAZ = 0 AND FISCOUNTER=") + key);
    const double total =
        std::round(SQLLookupFloat(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM ADSSATIR WHERE FISCOUNTER=") + key) * 100.0) /
        100.0;
    // The lines were merged by statements: the stored line sums are added up
    // again on the bill's next change.
    Exec(QStringLiteral("UPDATE ADISYON SET STOPLAM = ?, TOPLAM = ?, SATIRNET = NULL WHERE FISCOUNTER=") + key, {total, total});
    TDDSet header, lines;
    OpenSet(header, QStringLiteral("SELECT  DEPART.ADI AS DEPADI,ADISYON.* FROM ADISYON,DEPART WHERE "
                                   "ADISYON.DEPKODU=DEPART.KODU AND FISCOUNTER=0") +
                        key);
    const QString department = header.AsString(QStringLiteral("DEPKODU"));
    // The receipt number of the bill's department.
    const int number = NextCounter(QStringLiteral("AdisyonFisNo ") + department);
    Exec(QStringLiteral("UPDATE ADISYON SET FISNO = ? WHERE FISCOUNTER=") + key, {number});
    const QString headerText = header.CommandText;
    OpenSet(header, headerText);
    OpenSet(lines, QStringLiteral("SELECT URUN.ADI AS URUNADI,ADSSATIR.* FROM ADSSATIR,URUN WHERE "
                                  "ADSSATIR.URUNKODU=URUN.KODU AND FISCOUNTER=0") +
                       key);
    // A timer asks nobody for a printer: without one the bill waits, named.
    const QString printer = ReadParam(kPrinterSection, BillPrinterKey(department), QString()).trimmed();
    if (printer.isEmpty())
        throw SqlError(QStringLiteral("\"") + BillPrinterKey(department) + QStringLiteral("\" tanımlı değil; adisyon yazdırılmadı."));
    const QString failure = Print(QStringLiteral("ADISYON.RPF"), header, lines, printer);
    if (!failure.isEmpty())
        throw SqlError(failure);
    Exec(QStringLiteral("UPDATE MASALAR SET STATU = 2 WHERE MASANO=? AND DEPART=?"),
         {header.AsString(QStringLiteral("MASANO")), department});
    Exec(QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=") + key);
    Exec(QStringLiteral("UPDATE ADISYON SET DIRTY=1,KSAATI=? WHERE FISCOUNTER=") + key, {zclock::TimeOfDay()});
    t.Commit();
}

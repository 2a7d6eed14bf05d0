#include "pos/HandheldOrders.h"

#include "pos/BillPrinting.h"
#include "core/base/Clock.h"
#include "core/session/Counters.h"
#include "core/session/DbAccess.h"
#include "pos/KitchenOrders.h"
#include "reports/PrintDispatcher.h"
#include "reports/RawPrinting.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTime>

namespace {

const QString kPrinterSection = QStringLiteral("Yazici Ayarlari");

void Exec(TRivuvezDB &db, const QString &sql, const QVariantList &binds = {})
{
    QString err;
    if (!db.Execute(sql, &err, 0, nullptr, binds))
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

// Prints a template on a printer (a bill in the bill-keeping mode
// `keepAtTable`); the failure's text, empty when it printed.
QString Print(const QString &report, TDDSet &header, TDDSet &lines, const QString &printer, bool keepAtTable = false)
{
    QuietSender quiet;
    const PrintReportResult r = PrintReport(report, &header, &lines, printer, keepAtTable);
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

HandheldOrders::HandheldOrders(TRivuvezDB *db) : m_db(db) {}

TRivuvezDB &HandheldOrders::Db() const
{
    return dbaccess::Require(m_db);
}

QString HandheldOrders::BillPrinterKey(const QString &department)
{
    return department + QStringLiteral(" Nolu Departman Adisyon Yazıcısı");
}

void HandheldOrders::Run(int openBillKey)
{
    Failures.clear();
    if (!m_db) {
        Failures << TRivuvezDB::NoConnectionText();
        return;
    }
    // The order ticket and the bill print with the shipped templates when the
    // installation has none of its own.
    EnsureDefaultTemplates(m_db);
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
    TRivuvezDB &db = Db();
    Exec(db, QStringLiteral("UPDATE ADISYON SET MUSTERIKODU='T9999' WHERE MUSTERIKODU IS NULL"));
    Exec(db, QStringLiteral("UPDATE ADISYON SET MODANO='T9999' WHERE MODANO IS NULL"));
}

QList<int> HandheldOrders::SendPendingOrders(int openBillKey)
{
    TRivuvezDB &db = Db();
    QList<int> keys, sent;
    QString err;
    {
        auto q = db.Run(QStringLiteral("SELECT DISTINCT FISCOUNTER FROM ADSSATIR WHERE SIP=0 ORDER BY FISCOUNTER"), &err);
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
    TRivuvezDB &db = Db();
    const QString key = QString::number(billKey);
    TDDSet header(&db);
    if (!OpenSet(header, QStringLiteral("SELECT *,(SELECT ADI FROM DEPART WHERE DEPART.KODU=ADISYON.DEPKODU) AS DEPADI "
                                        "FROM ADISYON  WHERE FISCOUNTER=") +
                             key))
        return;   // the bill is gone
    const QString department = header.AsString(QStringLiteral("DEPKODU"));
    // The unsent lines as they are now, with their print group; lines written
    // after this wait for the next run.
    QHash<int, int> groupOf;
    {
        TDDSet lines(&db);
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
        TDDSet q(&db);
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
    ScopedTransaction t(db);
    // The stored bill first, as every change of a bill takes it: a send of
    // its orders on another workstation, which holds the bill and marks its
    // lines, goes first or waits, instead of the two locking the lines the
    // other way round.
    {
        QString err;
        const QString sql = QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=") + key + db.LockRowsClause();
        if (!db.Run(sql, &err))
            throw SqlError(err + QStringLiteral(" ") + sql);
    }
    if (!done.isEmpty())
        Exec(db, QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE COUNTER IN (") + KeyList(done) + QLatin1Char(')'));
    Exec(db, QStringLiteral("UPDATE MASALAR SET STATU = 1 WHERE MASANO=? AND DEPART=?"),
         {header.AsString(QStringLiteral("MASANO")), department});
    t.Commit();
}

QList<int> HandheldOrders::PrintPendingBills()
{
    TRivuvezDB &db = Db();
    QList<int> keys, printed;
    QString err;
    {
        auto q = db.Run(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DIRTY = 0 ORDER BY FISCOUNTER"), &err);
        if (!q) {
            Failures << err;
            return printed;
        }
        while (q->next())
            keys << q->value(0).toInt();
    }
    for (int key : keys) {
        if (BeforeBillWork)
            BeforeBillWork(key);
        try {
            if (PrintBill(key))
                printed << key;
        } catch (const SqlError &e) {
            Failures << QStringLiteral("Adisyon ") + QString::number(key) + QStringLiteral(": ") + e.message();
        }
    }
    return printed;
}

bool HandheldOrders::PrintBill(int billKey)
{
    const QString key = QString::number(billKey);
    TRivuvezDB &db = Db();
    ScopedTransaction t(db);
    // The bill under its lock: still asking to be printed, and open. A bill
    // closed meanwhile (paid, or closed on another workstation after it was
    // picked) is never changed; only its mark is cleared, so that it is not
    // picked again.
    {
        QString err;
        const QString sql = QStringLiteral("SELECT DIRTY,MASANO FROM ADISYON WHERE FISCOUNTER=") + key + db.LockRowsClause();
        auto q = db.Run(sql, &err);
        if (!q)
            throw SqlError(err + QStringLiteral(" ") + sql);
        if (!q->next() || q->value(0).toInt() != 0)
            return false;   // gone, or printed by another workstation meanwhile
        if (q->value(1).toString().startsWith(QLatin1Char('Z'))) {
            q.reset();
            Exec(db, QStringLiteral("UPDATE ADISYON SET DIRTY=1 WHERE DIRTY=0 AND FISCOUNTER=") + key);
            t.Commit();
            return false;
        }
    }
    // The bill with the bill module's rules, for its totals.
    TFDM bill(&db);
    if (Workstation)
        bill.ShareSessionOf(*Workstation);
    if (!bill.OpenTableBill(QString(), billKey))
        throw SqlError(QStringLiteral("Adisyon okunamadı; yazdırılmadı."));
    const bool keepAtTable = bill.KeepBillAtTable();
    bill.RunBillChange([&] {
        // Equal lines merged into one, printed and sent, with their
        // discounts; an unsent line (its order printer failed) keeps waiting
        // for its order. The totals follow the stored lines by the bill's own
        // rule: a merge never moves them, a handheld's bill gets them here.
        MergeEqualLines(db, billKey, true);
        bill.RecalcBillTotals();
        TDDSet header(&db), lines(&db);
        OpenSet(header, QStringLiteral("SELECT  DEPART.ADI AS DEPADI,ADISYON.* FROM ADISYON,DEPART WHERE "
                                       "ADISYON.DEPKODU=DEPART.KODU AND FISCOUNTER=0") +
                            key);
        const QString department = header.AsString(QStringLiteral("DEPKODU"));
        // A timer asks nobody for a printer: without one the bill waits, named.
        const QString printer = ReadParam(kPrinterSection, BillPrinterKey(department), QString()).trimmed();
        if (printer.isEmpty())
            throw SqlError(QStringLiteral("\"") + BillPrinterKey(department) + QStringLiteral("\" tanımlı değil; adisyon yazdırılmadı."));
        // The receipt number of the bill's department.
        const int number = counters::Draw(db, QStringLiteral("AdisyonFisNo ") + department);
        Exec(db, QStringLiteral("UPDATE ADISYON SET FISNO = ? WHERE FISCOUNTER=") + key, {number});
        const QString headerText = header.CommandText;
        OpenSet(header, headerText);
        OpenSet(lines, QStringLiteral("SELECT URUN.ADI AS URUNADI,ADSSATIR.* FROM ADSSATIR,URUN WHERE "
                                      "ADSSATIR.URUNKODU=URUN.KODU AND FISCOUNTER=0") +
                           key);
        const QString failure = Print(QStringLiteral("ADISYON.RPF"), header, lines, printer, keepAtTable);
        if (!failure.isEmpty())
            throw SqlError(failure);
        Exec(db, QStringLiteral("UPDATE MASALAR SET STATU = 2 WHERE MASANO=? AND DEPART=?"),
             {header.AsString(QStringLiteral("MASANO")), department});
        Exec(db, QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=") + key);
        Exec(db, QStringLiteral("UPDATE ADISYON SET DIRTY=1,KSAATI=? WHERE FISCOUNTER=") + key, {zclock::TimeOfDay()});
    });
    t.Commit();
    return true;
}

#include "tests/common/MoneyChecks.h"

#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "core/sql/Transaction.h"
#include "reports/XReport.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <functional>
#include <memory>

namespace moneychecks {

namespace {

qint64 Cents(double amount)
{
    const double scaled = amount * 100.0;
    return qint64(std::llround(scaled + (scaled > 0 ? 1e-7 : scaled < 0 ? -1e-7 : 0.0)));
}

QString Money(qint64 cents)
{
    return QString::number(double(cents) / 100.0, 'f', 2);
}

QString PartsSum()
{
    QStringList parts;
    for (const QString &c : PaymentColumns())
        parts << QStringLiteral("COALESCE(") + c + QStringLiteral(",0)");
    return parts.join(QLatin1Char('+'));
}

// Runs a statement and hands every row to `row`; a failure is a violation.
void Rows(TRivuvezDB &db, const QString &sql, QStringList &out, const std::function<void(const QSqlQuery &)> &row)
{
    QString err;
    auto q = db.Run(sql, &err);
    if (!q) {
        out << QStringLiteral("statement failed (%1): %2").arg(err, sql);
        return;
    }
    while (q->next())
        row(*q);
}

bool SettingOn(const QString &section, const QString &key)
{
    const QString v = ReadParam(section, key, QStringLiteral("0")).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("-1");
}

// The closed bills of the day and of the archive, by key.
QMap<int, ClosedBill> ClosedBills(TRivuvezDB &db, QStringList &out)
{
    QMap<int, ClosedBill> bills;
    const QString columns = QStringLiteral("FISCOUNTER,TOPLAM,") + PartsSum() + QStringLiteral(",COALESCE(FISNO,0)");
    for (const QString &from : {QStringLiteral("ADISYON WHERE MASANO LIKE 'Z%'"), QStringLiteral("FISARSIV")})
        Rows(db, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + from, out, [&](const QSqlQuery &q) {
            ClosedBill &b = bills[q.value(0).toInt()];
            b.total = Cents(q.value(1).toDouble());
            b.paid = Cents(q.value(2).toDouble());
            b.receipt = q.value(3).toLongLong();
        });
    for (const QString &from : {QStringLiteral("ADSSATIR"), QStringLiteral("FSSTRARV")})
        Rows(db,
             QStringLiteral("SELECT FISCOUNTER,COUNT(*),SUM(COALESCE(ADET,0)*COALESCE(BIRIMFIYAT,0)) FROM ") + from +
                 QStringLiteral(" GROUP BY FISCOUNTER"),
             out, [&](const QSqlQuery &q) {
                 const auto it = bills.find(q.value(0).toInt());
                 if (it == bills.end())
                     return;
                 it->lines += q.value(1).toInt();
                 it->linesCents += Cents(q.value(2).toDouble());
             });
    return bills;
}

QMap<QString, double> ProductNumbers(TRivuvezDB &db, const QString &sql, QStringList &out)
{
    QMap<QString, double> m;
    Rows(db, sql, out, [&](const QSqlQuery &q) { m[q.value(0).toString()] += q.value(1).toDouble(); });
    return m;
}

QMap<QString, double> Stock(TRivuvezDB &db, QStringList &out)
{
    // Products without a stock figure are not kept in stock.
    return ProductNumbers(db, QStringLiteral("SELECT KODU,KALAN FROM URUN WHERE KALAN IS NOT NULL"), out);
}

QMap<QString, double> Sold(TRivuvezDB &db, QStringList &out)
{
    QMap<QString, double> m = ProductNumbers(
        db, QStringLiteral("SELECT URUNKODU,SUM(COALESCE(ADET,0)) FROM ADSSATIR WHERE URUNKODU IS NOT NULL GROUP BY URUNKODU"), out);
    const QMap<QString, double> archived = ProductNumbers(
        db, QStringLiteral("SELECT URUNKODU,SUM(COALESCE(ADET,0)) FROM FSSTRARV WHERE URUNKODU IS NOT NULL GROUP BY URUNKODU"), out);
    for (auto it = archived.begin(); it != archived.end(); ++it)
        m[it.key()] += it.value();
    return m;
}

QMap<int, qint64> PaidOpenBills(TRivuvezDB &db, QStringList &out)
{
    QMap<int, qint64> m;
    Rows(db, QStringLiteral("SELECT FISCOUNTER,") + PartsSum() + QStringLiteral(" FROM ADISYON WHERE MASANO NOT LIKE 'Z%'"), out,
         [&](const QSqlQuery &q) {
             const qint64 paid = Cents(q.value(1).toDouble());
             if (paid != 0)
                 m[q.value(0).toInt()] = paid;
         });
    return m;
}

// The checks read one consistent state of the database, whatever other
// workstations commit meanwhile: a transaction of their own (the file
// engine's write lock; a repeatable-read snapshot on the server), rolled back.
struct ReadSnapshot {
    TRivuvezDB &db;
    std::unique_ptr<ScopedTransaction> t;
    explicit ReadSnapshot(TRivuvezDB &d, QStringList &out) : db(d)
    {
        if (db.TransactionDepth() != 0)
            return;   // inside the caller's transaction: its view
        t = std::make_unique<ScopedTransaction>(db);
        QString err;
        if (testenv::IsServer() && !db.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"), &err))
            out << QStringLiteral("snapshot: ") + err;
    }
    ~ReadSnapshot()
    {
        if (t)
            t->Rollback();
    }
};

// The X report adds up the parts on the books: its cash, card and ticket
// totals over every bill of the day are the parts the day's bills hold. The
// reports count those parts on sale bills only, so a bill of another type
// (staff, unpaid, complimentary, waste) carries none of them, open or
// archived; each one that does is named, and its parts are left out of the
// comparison.
void XReportAddsUp(TRivuvezDB &db, QStringList &out)
{
    // The parts taken in the till: every payment part but the open account.
    QStringList till = PaymentColumns();
    till.removeAll(QStringLiteral("OACIK"));
    Q_ASSERT(till.size() == 6);
    qint64 held[6] = {0, 0, 0, 0, 0, 0}, leftOut[6] = {0, 0, 0, 0, 0, 0};
    for (const QString &table : {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV")}) {
        const bool open = table == QLatin1String("ADISYON");
        Rows(db, QStringLiteral("SELECT FISCOUNTER,TUR,") + till.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table, out,
             [&](const QSqlQuery &q) {
                 const bool sale = q.value(1).toString().trimmed() == QLatin1String("SATIS");
                 qint64 parts[6], sum = 0;
                 for (int i = 0; i < 6; ++i) {
                     parts[i] = Cents(q.value(2 + i).toDouble());
                     sum += parts[i];
                 }
                 if (!sale && sum != 0)
                     out << QStringLiteral("bill %1 of type '%2' carries %3 in cash, card or tickets, which the reports leave out")
                                .arg(q.value(0).toInt())
                                .arg(q.value(1).toString(), Money(sum));
                 for (int i = 0; open && i < 6; ++i) {
                     held[i] += parts[i];
                     if (!sale)
                         leftOut[i] += parts[i];
                 }
             });
    }
    TXReport x(&db);
    x.GeneralMode = true;
    x.RefuseWithoutBills = false;
    try {
        x.CollectXReportTotals();
    } catch (const SqlError &e) {
        out << QStringLiteral("X report failed: ") + e.message();
        return;
    }
    const XReportTotals &t = x.Totals;
    const double shown[6] = {t.cash, t.card, t.ticket[0], t.ticket[1], t.ticket[2], t.ticket[3]};
    for (int i = 0; i < 6; ++i)
        if (Cents(shown[i]) != held[i] - leftOut[i])
            out << QStringLiteral("X report %1 %2, the day's sale bills hold %3").arg(till.at(i), Money(Cents(shown[i])), Money(held[i] - leftOut[i]));
}

}  // namespace

QStringList PaymentColumns()
{
    return {QStringLiteral("ONAKIT"), QStringLiteral("OKK"),     QStringLiteral("OTICKET"), QStringLiteral("OTICKET2"),
            QStringLiteral("OTICKET3"), QStringLiteral("OTICKET4"), QStringLiteral("OACIK")};
}

Snapshot Take(TRivuvezDB &db)
{
    Snapshot s;
    ReadSnapshot read(db, s.readErrors);
    s.taken = true;
    s.stock = Stock(db, s.readErrors);
    s.sold = Sold(db, s.readErrors);
    s.closed = ClosedBills(db, s.readErrors);
    s.paidOpen = PaidOpenBills(db, s.readErrors);
    return s;
}

QStringList Violations(TRivuvezDB &db, const Snapshot *before)
{
    QStringList out;
    ReadSnapshot read(db, out);
    const QString parts = PartsSum();

    // Closed bills: the parts make the total.
    const QMap<int, ClosedBill> closed = ClosedBills(db, out);
    for (auto it = closed.begin(); it != closed.end(); ++it)
        if (it->paid != it->total)
            out << QStringLiteral("closed bill %1: total %2, payment parts %3").arg(it.key()).arg(Money(it->total), Money(it->paid));

    // Open bills: never more paid than the total. A bill nothing was taken
    // for may stand below zero (a void line behind its password).
    Rows(db, QStringLiteral("SELECT FISCOUNTER,TOPLAM,") + parts + QStringLiteral(" FROM ADISYON WHERE MASANO NOT LIKE 'Z%'"), out,
         [&](const QSqlQuery &q) {
             const qint64 total = Cents(q.value(1).toDouble()), paid = Cents(q.value(2).toDouble());
             if (paid != 0 && paid > total)
                 out << QStringLiteral("open bill %1: payment parts %2 above its total %3")
                            .arg(q.value(0).toInt())
                            .arg(Money(paid), Money(total));
         });

    // Lines on bills.
    Rows(db,
         QStringLiteral("SELECT COUNTER,FISCOUNTER FROM ADSSATIR WHERE FISCOUNTER IS NULL OR FISCOUNTER NOT IN "
                        "(SELECT FISCOUNTER FROM ADISYON)"),
         out, [&](const QSqlQuery &q) {
             out << QStringLiteral("line %1 on no bill (bill key %2)").arg(q.value(0).toInt()).arg(q.value(1).toString());
         });
    Rows(db,
         QStringLiteral("SELECT COUNTER,FISCOUNTER FROM FSSTRARV WHERE FISCOUNTER IS NULL OR FISCOUNTER NOT IN "
                        "(SELECT FISCOUNTER FROM FISARSIV)"),
         out, [&](const QSqlQuery &q) {
             out << QStringLiteral("archived line %1 on no archived bill (bill key %2)").arg(q.value(0).toInt()).arg(q.value(1).toString());
         });

    // The X report's cash, card and ticket totals.
    XReportAddsUp(db, out);

    // Cards and customers with limit control.
    if (SettingOn(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif")))
        Rows(db,
             QStringLiteral("SELECT M.MUSTERIID,M.HLIMITI,SUM(COALESCE(I.ALACAK,0)),SUM(COALESCE(I.BORC,0)) FROM MUSTERI M "
                            "JOIN MUSTISL I ON I.MUSTERIID=M.MUSTERIID WHERE M.HLIMITI IS NOT NULL GROUP BY M.MUSTERIID,M.HLIMITI"),
             out, [&](const QSqlQuery &q) {
                 const qint64 balance = Cents(q.value(2).toDouble()) - Cents(q.value(3).toDouble());
                 const qint64 limit = Cents(q.value(1).toDouble());
                 if (balance < -limit)
                     out << QStringLiteral("card %1: balance %2 past its limit %3").arg(q.value(0).toInt()).arg(Money(balance), Money(limit));
             });
    // Returned cards hold nothing.
    Rows(db,
         QStringLiteral("SELECT M.MUSTERIID,SUM(COALESCE(I.ALACAK,0)),SUM(COALESCE(I.BORC,0)) FROM MUSTERI M "
                        "JOIN MUSTISL I ON I.MUSTERIID=M.MUSTERIID WHERE M.IPTAL<>0 GROUP BY M.MUSTERIID"),
         out, [&](const QSqlQuery &q) {
             const qint64 balance = Cents(q.value(1).toDouble()) - Cents(q.value(2).toDouble());
             if (balance != 0)
                 out << QStringLiteral("returned card %1 holds %2").arg(q.value(0).toInt()).arg(Money(balance));
         });

    // Folios and staff accounts with limit control.
    if (SettingOn(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"))) {
        Rows(db,
             QStringLiteral("SELECT C.KNO,C.HLIMITI,SUM(COALESCE(F.BORC,0)-COALESCE(F.ALACAK,0)) FROM CIN C JOIN FOLYOISL F ON "
                            "F.FOLYONO=C.KNO AND F.KISINO<>'A' WHERE C.HLIMITI IS NOT NULL GROUP BY C.KNO,C.HLIMITI"),
             out, [&](const QSqlQuery &q) {
                 const qint64 balance = Cents(q.value(2).toDouble()), limit = Cents(q.value(1).toDouble());
                 if (balance > limit)
                     out << QStringLiteral("folio %1: balance %2 past its limit %3").arg(q.value(0).toInt()).arg(Money(balance), Money(limit));
             });
        Rows(db,
             QStringLiteral("SELECT P.KODU,P.KREDILIMITI,SUM(COALESCE(S.BORC,0)-COALESCE(S.ALACAK,0)) FROM PERSONEL P JOIN PERSISL S ON "
                            "S.KODU=P.KODU WHERE P.KREDILIMITI IS NOT NULL GROUP BY P.KODU,P.KREDILIMITI"),
             out, [&](const QSqlQuery &q) {
                 const qint64 balance = Cents(q.value(2).toDouble()), limit = Cents(q.value(1).toDouble());
                 if (balance > limit)
                     out << QStringLiteral("staff account %1: balance %2 past its limit %3")
                                .arg(q.value(0).toString(), Money(balance), Money(limit));
             });
    }

    // Receipt numbers of the day.
    Rows(db,
         QStringLiteral("SELECT DEPKODU,FISNO,COUNT(*) FROM ADISYON WHERE FISNO IS NOT NULL AND FISNO<>0 GROUP BY DEPKODU,FISNO "
                        "HAVING COUNT(*)>1"),
         out, [&](const QSqlQuery &q) {
             out << QStringLiteral("receipt number %1 of department %2 on %3 bills")
                        .arg(q.value(1).toString(), q.value(0).toString())
                        .arg(q.value(2).toInt());
         });

    if (!before || !before->taken)
        return out;
    for (const QString &e : before->readErrors)
        out << QStringLiteral("the snapshot before could not be read: ") + e;

    // Closed bills stay as they were closed.
    for (auto it = before->closed.begin(); it != before->closed.end(); ++it) {
        const auto now = closed.find(it.key());
        if (now == closed.end()) {
            if (it->paid != 0)
                out << QStringLiteral("closed bill %1 with payment %2 is gone").arg(it.key()).arg(Money(it->paid));
            continue;
        }
        // Its receipt number may move: every print of a closed bill (the
        // print after its payment, a reprint) draws a new one, which the
        // uniqueness rule above checks.
        if (now->total != it->total || now->paid != it->paid || now->lines != it->lines || now->linesCents != it->linesCents)
            out << QStringLiteral("closed bill %1 changed: total %2 -> %3, paid %4 -> %5, receipt %6 -> %7, lines %8 -> %9")
                       .arg(it.key())
                       .arg(Money(it->total), Money(now->total), Money(it->paid), Money(now->paid))
                       .arg(it->receipt)
                       .arg(now->receipt)
                       .arg(it->lines)
                       .arg(now->lines);
    }
    // A bill that carried a payment is still there.
    QMap<int, bool> present;
    Rows(db, QStringLiteral("SELECT FISCOUNTER FROM ADISYON UNION ALL SELECT FISCOUNTER FROM FISARSIV"), out,
         [&](const QSqlQuery &q) { present[q.value(0).toInt()] = true; });
    for (auto it = before->paidOpen.begin(); it != before->paidOpen.end(); ++it)
        if (!present.contains(it.key()))
            out << QStringLiteral("bill %1 that carried a payment of %2 is gone").arg(it.key()).arg(Money(it.value()));

    // Stock follows the stored lines.
    const QMap<QString, double> stock = Stock(db, out), sold = Sold(db, out);
    QStringList products = stock.keys() + before->stock.keys() + sold.keys() + before->sold.keys();
    products.removeDuplicates();
    for (const QString &p : std::as_const(products)) {
        if (!stock.contains(p) || !before->stock.contains(p))
            continue;   // a product made, removed or without a stock figure meanwhile
        const double stockChange = stock.value(p) - before->stock.value(p);
        const double soldChange = sold.value(p) - before->sold.value(p);
        if (std::fabs(stockChange + soldChange) > 1e-6)
            out << QStringLiteral("product %1: stock moved by %2, its lines by %3").arg(p).arg(stockChange).arg(soldChange);
    }
    return out;
}

}  // namespace moneychecks

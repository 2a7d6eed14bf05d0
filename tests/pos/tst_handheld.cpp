// The handheld-order timer: a handheld bill's orders printed per group on the
// department's group printers and marked sent, its equal lines merged, the
// bill numbered, printed, marked printed and its table marked; the bill open
// at this workstation left to its waiter; a printer that fails leaves its
// lines unsent and its bill asking, and the next bill still prints.
#include "HandheldOrders.h"
#include "KitchenOrders.h"
#include "PosTestFixture.h"
#include "Prompter.h"

#include <QDir>

namespace {

const char *const kTicket = "SIPARIS Masa:[MASANO]\r\n"
                            "Urun      Adet\r\n"
                            "---------- ----\r\n"
                            "{[URUNADI  ][>ADET]}\r\n"
                            "Son\r\n";
const char *const kBill = "ADISYON Masa:[MASANO] No:[FISNO]\r\n"
                          "Urun      Adet\r\n"
                          "---------- ----\r\n"
                          "{[URUNADI  ][>ADET]}\r\n"
                          "Toplam [$TOPLAM  ]\r\n";

const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    kWaiterAli,
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('K1','KOFTE','YEMEK',50,'1',1)"),
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('I1','AYRAN','ICECEK',10,'2',2)"),
    QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('5','01',0)"),
    QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('6','01',0)"),
    QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('3','02',0)"),
};

// A bill as a handheld writes it: no account, DIRTY as given, unsent lines.
QStringList HandheldBill(int key, const QString &department, const QString &table, int dirty,
                         const QList<QPair<QString, double>> &lines)
{
    QStringList s = {QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,DIRTY,TOPLAM) VALUES (") +
                     QString::number(key) + QStringLiteral(",'") + department + QStringLiteral("','") + table +
                     QStringLiteral("','01',") + QString::number(dirty) + QStringLiteral(",0)")};
    for (const auto &l : lines) {
        const QString price = l.first == QLatin1String("K1") ? QStringLiteral("50") : QStringLiteral("10");
        s << QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,HHOUR) "
                            "VALUES (") +
                 QString::number(key) + QStringLiteral(",'") + l.first + QStringLiteral("',") + QString::number(l.second) +
                 QLatin1Char(',') + price + QLatin1Char(',') + QString::number(l.second * price.toDouble()) +
                 QStringLiteral(",0,0,'01',0,0,0)");
    }
    return s;
}

}  // namespace

class TstHandheld : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void handheldBillPrinted();
    void openBillLeftToItsWaiter();
    void failingPrintersKeepTheirWork();

private:
    bool setUp(testenv::Workspace &ws, const QString &kitchen, const QString &till);
    QString m_folder;
};

bool TstHandheld::setUp(testenv::Workspace &ws, const QString &kitchen, const QString &till)
{
    if (!ws.start() || !Seed(kSeed))
        return false;
    m_folder = ws.folder();
    QDir().mkpath(ws.path(QStringLiteral("Tsr")));
    for (const auto &[name, text] : {std::pair{"Tsr/SIPARIS.RPF", kTicket}, std::pair{"Tsr/ADISYON.RPF", kBill}}) {
        QFile t(ws.path(QLatin1String(name)));
        if (!t.open(QIODevice::WriteOnly) || t.write(text) < 0)
            return false;
    }
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("MUTFAK"), kitchen);
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("KASA"), till);
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("BARKASA"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("barkasa.prn")));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(1), QStringLiteral("MUTFAK"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), HandheldOrders::BillPrinterKey(QStringLiteral("01")), QStringLiteral("KASA"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), HandheldOrders::BillPrinterKey(QStringLiteral("02")), QStringLiteral("BARKASA"));
    return true;
}

// Two lines of the same product and price and a drink of a group without a
// printer: the kitchen gets its ticket, every line is sent, the two lines are
// one of 3, the bill has its number and total, is printed, DIRTY 1, the table 2.
void TstHandheld::handheldBillPrinted()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")),
                  QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn"))));
    QVERIFY(Seed(HandheldBill(10, QStringLiteral("01"), QStringLiteral("5"), 0,
                              {{QStringLiteral("K1"), 1}, {QStringLiteral("K1"), 2}, {QStringLiteral("I1"), 1}})));
    HandheldOrders run;
    run.Run(0);
    QVERIFY2(run.Failures.isEmpty(), qPrintable(run.Failures.join(QLatin1Char('\n'))));
    const QByteArray ticket = ReadFile(ws.path(QStringLiteral("mutfak.prn")));
    QVERIFY2(ticket.contains("SIPARIS Masa:5"), ticket.constData());
    QCOMPARE(ticket.count("KOFTE"), 2);
    QVERIFY(!ticket.contains("AYRAN"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=10")), 2);
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=10 AND URUNKODU='K1'")).toDouble(), 3.0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0 OR YAZ=0")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=10")).toDouble(), 160.0);
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("1"));
    QVERIFY(Sql(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=10")).toInt() > 0);
    QVERIFY(!Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE FISCOUNTER=10")).isEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIKODU FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("T9999"));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")), QStringLiteral("2"));
    const QByteArray bill = ReadFile(ws.path(QStringLiteral("kasa.prn")));
    QVERIFY2(bill.contains("ADISYON Masa:5"), bill.constData());
    QVERIFY(bill.contains("160.00") || bill.contains("160,00"));
    // A second run finds nothing to do.
    HandheldOrders again;
    again.Run(0);
    QCOMPARE(ReadFile(ws.path(QStringLiteral("mutfak.prn"))), ticket);
    QCOMPARE(ReadFile(ws.path(QStringLiteral("kasa.prn"))), bill);
}

void TstHandheld::openBillLeftToItsWaiter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")),
                  QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn"))));
    QVERIFY(Seed(HandheldBill(11, QStringLiteral("01"), QStringLiteral("6"), 1, {{QStringLiteral("K1"), 1}})));
    HandheldOrders run;
    QVERIFY(run.SendPendingOrders(11).isEmpty());
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0")), 1);
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("mutfak.prn"))));
    QCOMPARE(run.SendPendingOrders(0), QList<int>{11});
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='6'")), QStringLiteral("1"));
}

// The kitchen printer and the restaurant's bill printer fail: the kitchen's
// lines stay unsent, the drink (no printer) is sent, the bill still asks to be
// printed with its lines as they were; the bar's bill prints all the same.
void TstHandheld::failingPrintersKeepTheirWork()
{
    ZIVO_WORKSPACE(ws);
    const QString nowhere = QStringLiteral("file:") + ws.path(QStringLiteral("yok/olmayan/yazici.prn"));
    QVERIFY(setUp(ws, nowhere, nowhere));
    QVERIFY(Seed(HandheldBill(10, QStringLiteral("01"), QStringLiteral("5"), 0,
                              {{QStringLiteral("K1"), 1}, {QStringLiteral("K1"), 2}, {QStringLiteral("I1"), 1}})));
    QVERIFY(Seed(HandheldBill(12, QStringLiteral("02"), QStringLiteral("3"), 0, {{QStringLiteral("I1"), 2}})));
    HandheldOrders run;
    run.Run(0);
    QVERIFY(!run.Failures.isEmpty());
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=10 AND SIP=0")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=10")), 3);
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=10")), QString());
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=12")), QStringLiteral("1"));
    QVERIFY(ReadFile(ws.path(QStringLiteral("barkasa.prn"))).contains("ADISYON Masa:3"));
    // Without a bill printer the bill waits and the printer setting is named.
    WriteConfig(QStringLiteral("Yazici Ayarlari"), HandheldOrders::BillPrinterKey(QStringLiteral("01")), QString());
    HandheldOrders again;
    QVERIFY(again.PrintPendingBills().isEmpty());
    QVERIFY(again.Failures.join(QLatin1Char(' ')).contains(HandheldOrders::BillPrinterKey(QStringLiteral("01"))));
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("0"));
    QVERIFY(ws.prompter()->said.empty() || ws.prompter()->said.back().what != QLatin1String("question"));
}

QTEST_GUILESS_MAIN(TstHandheld)
#include "tst_handheld.moc"

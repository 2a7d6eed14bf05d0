// The handheld-order timer: a handheld bill's orders printed per group on the
// department's group printers and marked sent, its equal lines merged, the
// bill numbered, printed, marked printed and its table marked; the bill open
// at this workstation left to its waiter; a printer that fails leaves its
// lines unsent and its bill asking, and the next bill still prints. A bill a
// move opened asks for its print too: paid and closed before the timer comes
// (also by another workstation between the timer's pick and its work), it is
// never touched again; open, its merge keeps the lines' discounts. The timer
// takes a bill's lock before it marks the lines, so a send of the same bill on
// another workstation makes it wait rather than end in a deadlock.
#include "pos/HandheldOrders.h"
#include "pos/KitchenOrders.h"
#include "tests/common/LockingPeer.h"
#include "pos/LineOperations.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"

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
    QStringLiteral("INSERT INTO MASALAR (MASANO,DEPART,STATU) VALUES ('7','01',0)"),
};

// The bill of a table of department 01; 0 when none.
int BillOf(const QString &table)
{
    return SQLLookup(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU='01' AND MASANO=") + SQLQuote(table)).toInt();
}

// Pays the bill of a table in cash and closes it, as the payment window does.
bool PayInCash(TFDM &fdm, const QString &table)
{
    if (!fdm.OpenTableBill(table))
        return false;
    TRestaurantPayment pay(fdm);
    if (!pay.Start())
        return false;
    pay.PayAll(TRestaurantPayment::Part::Cash);
    if (auto *p = dynamic_cast<ScriptedPrompter *>(CurrentPrompter())) {
        p->clear();
        p->yesNo = {false, false};   // no bill print, no account printout
    }
    return pay.TakePayment() == TRestaurantPayment::PayResult::Closed;
}

// A bill as it is stored, to compare before and after the timer.
QString Stored(int key)
{
    QString s = SQLLookup(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(key));
    for (const char *c : {"STOPLAM", "TOPLAM", "INDTOPLAM", "ONAKIT", "OKK", "OACIK", "FISNO"})
        s += QLatin1Char(' ') + QLatin1String(c) + QLatin1Char('=') +
             SQLLookup(QStringLiteral("SELECT ") + QLatin1String(c) + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") +
                       QString::number(key));
    TDDSet lines(FSDM->DB);
    lines.CommandText = QStringLiteral("SELECT COUNTER,URUNKODU,ADET,BIRIMFIYAT,INDORAN,TUTAR FROM ADSSATIR WHERE FISCOUNTER=") +
                        QString::number(key) + QStringLiteral(" ORDER BY COUNTER");
    if (!lines.Open())
        return QStringLiteral("lines not read");
    for (int r = 0; r < lines.RecordCount(); ++r) {
        s += QStringLiteral(" |");
        for (int f = 0; f < 6; ++f)
            s += QLatin1Char(' ') + lines.Value(r, f).toString();
    }
    return s;
}

// A second workstation: pays and closes the bill of table ZIVO_TABLE.
int CloseChild()
{
    testenv::ChildWorkstation w;
    if (!w.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    if (!PayInCash(fdm, qEnvironmentVariable("ZIVO_TABLE"))) {
        printf("not closed: %s\n", qPrintable(w.prompter()->messages().join(QLatin1Char(' '))));
        return 1;
    }
    printf("closed\n");
    return 0;
}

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
    void billPrintsWhileItsOrdersWait();
    void movedBillClosedBeforeTheTimer_data();
    void movedBillClosedBeforeTheTimer();
    void movedBillOpenKeepsItsDiscounts();
    void withoutConnectionNothingRuns();
    void timerWaitsForTheBill();

private:
    bool setUp(testenv::Workspace &ws, const QString &kitchen, const QString &till);
    // Two lines of K1 at 10 % discount on table 5, moved to the free table
    // 7: the bill the move opens (90, asking for the timer's print).
    int moveToFreeTable(testenv::Workspace &ws, TFDM &fdm);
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

// The timer marks a bill's lines sent while another workstation sends the
// same bill's orders: it takes the bill's lock first, as every change of a
// bill does, and waits for the other; neither ends in a deadlock.
void TstHandheld::timerWaitsForTheBill()
{
    if (!testenv::IsServer())
        QSKIP("the file engine's transactions take the whole file");
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")),
                  QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn"))));
    QVERIFY(Seed(HandheldBill(12, QStringLiteral("01"), QStringLiteral("5"), 1,
                              {{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}, {QStringLiteral("K1"), 2}})));
    const int first = Sql(QStringLiteral("SELECT MIN(COUNTER) FROM ADSSATIR WHERE FISCOUNTER=12")).toInt();
    const int last = Sql(QStringLiteral("SELECT MAX(COUNTER) FROM ADSSATIR WHERE FISCOUNTER=12")).toInt();
    // Another workstation sends the bill's orders: the bill, then its lines.
    auto mark = [](int line) { return QStringLiteral("UPDATE adssatir SET sip=1 WHERE counter=%1").arg(line); };
    testenv::LockingPeer other(ws.databaseName(), {QStringLiteral("SELECT fiscounter FROM adisyon WHERE fiscounter=12 FOR UPDATE"), mark(last)},
                               {mark(first)});
    QCOMPARE(other.holding(), QString());
    HandheldOrders run(FSDM->DB);
    QCOMPARE(run.SendPendingOrders(0), QList<int>{12});
    QVERIFY2(run.Failures.isEmpty(), qPrintable(run.Failures.join(QLatin1Char('\n'))));
    QCOMPARE(other.result(), QString());
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0")), 0);
}

// Without a connection a run changes and prints nothing: it fails with the one
// text of a connection missing, and the steps throw it.
void TstHandheld::withoutConnectionNothingRuns()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")),
                  QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn"))));
    QVERIFY(Seed(HandheldBill(10, QStringLiteral("01"), QStringLiteral("5"), 0, {{QStringLiteral("K1"), 1}})));
    HandheldOrders none(nullptr);
    none.Run(0);
    QCOMPARE(none.Failures, QStringList{TRivuvezDB::NoConnectionText()});
    QVERIFY_THROWS_EXCEPTION(SqlError, none.GiveCashAccount());
    QVERIFY_THROWS_EXCEPTION(SqlError, none.PrintBill(10));
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("mutfak.prn"))));
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("kasa.prn"))));
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("0"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0")), 1);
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
    // The books from the moment the terminal wrote its bill.
    const moneychecks::Snapshot start = moneychecks::Take(*FSDM->DB);
    HandheldOrders run(FSDM->DB);
    run.Run(0);
    QVERIFY2(run.Failures.isEmpty(), qPrintable(run.Failures.join(QLatin1Char('\n'))));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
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
    HandheldOrders again(FSDM->DB);
    again.Run(0);
    QCOMPARE(ReadFile(ws.path(QStringLiteral("mutfak.prn"))), ticket);
    QCOMPARE(ReadFile(ws.path(QStringLiteral("kasa.prn"))), bill);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
}

void TstHandheld::openBillLeftToItsWaiter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")),
                  QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn"))));
    QVERIFY(Seed(HandheldBill(11, QStringLiteral("01"), QStringLiteral("6"), 1, {{QStringLiteral("K1"), 1}})));
    HandheldOrders run(FSDM->DB);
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
    const moneychecks::Snapshot start = moneychecks::Take(*FSDM->DB);
    HandheldOrders run(FSDM->DB);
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
    HandheldOrders again(FSDM->DB);
    QVERIFY(again.PrintPendingBills().isEmpty());
    QVERIFY(again.Failures.join(QLatin1Char(' ')).contains(HandheldOrders::BillPrinterKey(QStringLiteral("01"))));
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("0"));
    QVERIFY(ws.prompter()->said.empty() || ws.prompter()->said.back().what != QLatin1String("question"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
}

// The kitchen printer fails, the bill printer works: the bill prints with
// every line, but the kitchen's lines stay unsent (and unmerged) until their
// order goes out on a later run; nothing is marked sent that the kitchen
// never got.
void TstHandheld::billPrintsWhileItsOrdersWait()
{
    ZIVO_WORKSPACE(ws);
    const QString kitchen = ws.path(QStringLiteral("mutfak.prn"));
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("yok/mutfak.prn")),
                  QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn"))));
    QVERIFY(Seed(HandheldBill(10, QStringLiteral("01"), QStringLiteral("5"), 0,
                              {{QStringLiteral("K1"), 1}, {QStringLiteral("K1"), 2}, {QStringLiteral("I1"), 1}})));
    const moneychecks::Snapshot start = moneychecks::Take(*FSDM->DB);
    HandheldOrders run(FSDM->DB);
    run.Run(0);
    QCOMPARE(run.Failures.size(), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=10")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=10")).toDouble(), 160.0);
    QVERIFY(ReadFile(ws.path(QStringLiteral("kasa.prn"))).contains("KOFTE"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("URUNKODU='K1' AND SIP=0")), 2);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
    // The kitchen printer back: the order goes out, and only then the lines count as sent.
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("MUTFAK"), QStringLiteral("file:") + kitchen);
    HandheldOrders again(FSDM->DB);
    again.Run(0);
    QVERIFY2(again.Failures.isEmpty(), qPrintable(again.Failures.join(QLatin1Char('\n'))));
    QCOMPARE(ReadFile(kitchen).count("KOFTE"), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=10")).toDouble(), 160.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
}

int TstHandheld::moveToFreeTable(testenv::Workspace &ws, TFDM &fdm)
{
    // Two lines as the product button adds them, their stock taken.
    if (!fdm.OpenOrCreateTableBill(QStringLiteral("5")) ||
        !FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-2 WHERE KODU='K1'")) ||
        !AddLine(fdm, QStringLiteral("K1"), 1) || !AddLine(fdm, QStringLiteral("K1"), 1))
        return 0;
    // Sent and printed, with a line discount of 10 %.
    if (!FSDM->DB->Execute(QStringLiteral("UPDATE ADSSATIR SET INDORAN=0.1,SIP=1,YAZ=1")) || !fdm.OpenTableBill(QStringLiteral("5")))
        return 0;
    lineops::MoveRequest r;
    for (int row = 0; row < fdm.tAdsSatir->RecordCount(); ++row)
        r.lineKeys << fdm.tAdsSatir->Value(row, fdm.tAdsSatir->FindField(QStringLiteral("COUNTER"))).toInt();
    r.currentKey = r.lineKeys.value(0);
    r.department = QStringLiteral("01");
    r.table = QStringLiteral("7");
    r.all = true;
    ws.prompter()->yesNo.push_back(true);   // open a bill on table 7
    if (lineops::MoveLines(fdm, r) != lineops::MoveOutcome::Moved)
        return 0;
    return BillOf(QStringLiteral("7"));
}

// The bill a move opened is paid (90 in cash) and closed before the timer
// works on it: closed before the run, or by another workstation between the
// timer's pick and its work. The timer changes nothing of it (total, payment,
// receipt number, lines), prints nothing, and only clears its print mark.
void TstHandheld::movedBillClosedBeforeTheTimer_data()
{
    QTest::addColumn<bool>("betweenPickAndWork");
    QTest::newRow("closed before the run") << false;
    QTest::newRow("closed by another workstation after the pick") << true;
}

void TstHandheld::movedBillClosedBeforeTheTimer()
{
    QFETCH(bool, betweenPickAndWork);
    ZIVO_WORKSPACE(ws);
    const QString till = ws.path(QStringLiteral("kasa.prn"));
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")), QStringLiteral("file:") + till));
    const moneychecks::Snapshot start = moneychecks::Take(*FSDM->DB);
    TTestFDM fdm(FSDM->DB);
    const int key = moveToFreeTable(ws, fdm);
    QVERIFY(key != 0);
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)).toDouble(), 90.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);

    HandheldOrders timer(FSDM->DB);
    QString closedBy;
    if (betweenPickAndWork) {
        timer.BeforeBillWork = [&](int picked) {
            if (picked != key)
                return;
            QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("7"));
            auto child = testenv::StartChild(QStringLiteral("close"), ws.folder(), {{QStringLiteral("ZIVO_TABLE"), QStringLiteral("7")}},
                                             QProcess::ForwardedErrorChannel);
            QVERIFY(child->waitForFinished(120000));
            closedBy = QString::fromUtf8(child->readAll()).trimmed();
        };
    } else {
        QVERIFY(PayInCash(fdm, QStringLiteral("7")));
    }
    QString before = betweenPickAndWork ? QString() : Stored(key);
    moneychecks::Snapshot closed = moneychecks::Take(*FSDM->DB);
    if (betweenPickAndWork) {
        const auto close = timer.BeforeBillWork;
        timer.BeforeBillWork = [&, close](int picked) {
            close(picked);
            before = Stored(key);
            closed = moneychecks::Take(*FSDM->DB);
        };
    }
    timer.Run(0);
    if (betweenPickAndWork)
        QCOMPARE(closedBy, QStringLiteral("closed"));
    QVERIFY2(timer.Failures.isEmpty(), qPrintable(timer.Failures.join(QLatin1Char('\n'))));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("Z7"));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)).toDouble(), 90.0);
    QCOMPARE(Sql(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)).toDouble(), 90.0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + QString::number(key)), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("INDORAN=0.1 AND FISCOUNTER=") + QString::number(key)), 2);
    QCOMPARE(Stored(key), before);
    QVERIFY(!QFile::exists(till));
    // Asked no more: the next run leaves it, and the books hold.
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("1"));
    const QString after = Stored(key);
    HandheldOrders again(FSDM->DB);
    again.Run(0);
    QCOMPARE(Stored(key), after);
    QVERIFY(!QFile::exists(till));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &closed);
}

// Still open when the timer comes: the two discounted lines become one of 2,
// with its discount, the total stays 90, and the bill prints with it.
void TstHandheld::movedBillOpenKeepsItsDiscounts()
{
    ZIVO_WORKSPACE(ws);
    const QString till = ws.path(QStringLiteral("kasa.prn"));
    QVERIFY(setUp(ws, QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")), QStringLiteral("file:") + till));
    const moneychecks::Snapshot start = moneychecks::Take(*FSDM->DB);
    TTestFDM fdm(FSDM->DB);
    const int key = moveToFreeTable(ws, fdm);
    QVERIFY(key != 0);
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + QString::number(key);
    HandheldOrders timer(FSDM->DB);
    timer.Run(0);
    QVERIFY2(timer.Failures.isEmpty(), qPrintable(timer.Failures.join(QLatin1Char('\n'))));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + QString::number(key)), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key)).toDouble(), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT INDORAN FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key)).toDouble(), 0.1);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM") + where).toDouble(), 90.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STOPLAM") + where).toDouble(), 90.0);
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY") + where), QStringLiteral("1"));
    QVERIFY(Sql(QStringLiteral("SELECT FISNO") + where).toInt() > 0);
    const QByteArray bill = ReadFile(till);
    QVERIFY2(bill.contains("ADISYON Masa:7") && (bill.contains("90.00") || bill.contains("90,00")), bill.constData());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
    // Paid and closed afterwards, as any bill.
    QVERIFY(PayInCash(fdm, QStringLiteral("7")));
    QCOMPARE(Sql(QStringLiteral("SELECT ONAKIT") + where).toDouble(), 90.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
}

ZIVO_TEST_MAIN_WITH_CHILD(TstHandheld, "close", CloseChild)
#include "tst_handheld.moc"

// Till totals of the department and cashier (an empty day, a merged bill
// counted once, open bills and other departments left out, the receipt box
// behind the X-report password: a wrong or cancelled password never widens
// the totals), and the stock count: the keypad's digits, "Sil", and a count
// stored while two other workstations go on selling loses none of their sales.
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/StockCount.h"
#include "pos/TillTotals.h"

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    kWaiterAli,
    QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')"),
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,KALAN) VALUES ('K1','KÖFTE','YEMEK',50,'1',100)"),
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,KALAN) VALUES ('I1','AYRAN','ICECEK',10,'2',3)"),
};

// Closed bills: ALI's two with a receipt, VELI's one without, a merged bill
// closed without lines; an open bill and a bill of the bar are never counted.
const QStringList kBills = {
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,OKK,OACIK,OTICKET,OTICKET2,TOPLAM) "
                   "VALUES (1,'01','Z5','01',1,100,0,0,0,0,100)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,OKK,OACIK,OTICKET,OTICKET2,TOPLAM) "
                   "VALUES (2,'01','Z6','01',1,0,40.5,10,5,4.5,60)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,OKK,OACIK,OTICKET,TOPLAM) "
                   "VALUES (3,'01','Z7','02',0,25,0,0,0,25)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,TOPLAM) VALUES (4,'01','Z8','01',1,0)"),
    QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (1,'K1',2,50,100)"),
    QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (1,'I1',0,10,0)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,TOPLAM) VALUES (5,'01','9','01',1,70,70)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,FISLI,ONAKIT,TOPLAM) VALUES (6,'02','Z1','01',1,80,80)"),
};

struct Totals {
    QVariant cash, card, account, ticket, total;
    int count = 0;
};

Totals Read(const TillTotals &t)
{
    TDDSet q(FSDM->DB);
    if (!t.Refresh(q) || q.RecordCount() != 1)
        return {};
    return {q.Value(QStringLiteral("NTOPLAM")), q.Value(QStringLiteral("KKTOPLAM")), q.Value(QStringLiteral("OTOPLAM")),
            q.Value(QStringLiteral("OTICKET")), q.Value(QStringLiteral("GTOPLAM")), q.AsInteger(QStringLiteral("TADET"))};
}

// The child of the stock count: sells one K1 at a time, as a line's post takes
// it off the stock.
int ChildMain()
{
    testenv::ChildWorkstation w;
    if (!w.start())
        return 2;
    for (int i = 0; i < 20; ++i) {
        QString err;
        if (!FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=?"), &err, 0, nullptr,
                               {1.0, QStringLiteral("K1")})) {
            printf("%s\n", qPrintable(err));
            return 1;
        }
    }
    return 0;
}

}  // namespace

class TstTillTotals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void emptyDay();
    void departmentAndCashier();
    void receiptBoxPassword_data();
    void receiptBoxPassword();
    void keypad();
    void countLogged();
    void countWhenStockUnread();
    void countDuringSales();
};

void TstTillTotals::emptyDay()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TillTotals t(TestTill());
    const Totals r = Read(t);
    QCOMPARE(r.count, 0);
    QVERIFY(r.cash.isNull());
    QVERIFY(r.total.isNull());
}

void TstTillTotals::departmentAndCashier()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    QVERIFY(Seed(kBills));
    TestTill().SignedInWaiterName = QStringLiteral("ALI");
    TillTotals t(TestTill());
    // Receipt bills of the restaurant: 1, 2 and the merged 4.
    Totals r = Read(t);
    QCOMPARE(r.count, 3);
    QCOMPARE(r.cash.toDouble(), 100.0);
    QCOMPARE(r.card.toDouble(), 40.5);
    QCOMPARE(r.account.toDouble(), 10.0);
    QCOMPARE(r.ticket.toDouble(), 5.0);   // the first ticket column only
    QCOMPARE(r.total.toDouble(), 160.0);
    // Cashier only, still receipt bills only: the same, VELI's is no receipt bill.
    t.CashierOnly = true;
    QCOMPARE(Read(t).count, 3);
    TestTill().SignedInWaiterCode = QStringLiteral("02");
    QCOMPARE(Read(t).count, 0);
    QVERIFY(t.Statement().contains(QLatin1String("AND GARSONKODU='02'")));
}

void TstTillTotals::receiptBoxPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("entered");   // null: the dialog cancelled
    QTest::addColumn<bool>("widened");
    QTest::newRow("right password") << "4711" << "4711" << true;
    QTest::newRow("wrong password") << "4711" << "4712" << false;
    QTest::newRow("letter case counts") << "abc" << "ABC" << false;
    QTest::newRow("cancelled") << "4711" << QString() << false;
    QTest::newRow("no password set, cancelled") << "" << QString() << true;
}

// Clearing the receipt box asks the X-report password; a wrong one leaves the
// box ticked and the totals on the receipt bills, with "Yanlış Şifre". Ticking
// it again asks nothing.
void TstTillTotals::receiptBoxPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(bool, widened);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    QVERIFY(Seed(kBills));
    if (!stored.isEmpty())
        WriteConfig(CoreValues.ProgramName, QStringLiteral("X Raporu"), stored);
    ws.prompter()->passwords.push_back(entered);
    TillTotals t(TestTill());
    QCOMPARE(t.SetReceiptOnly(false), widened);
    QCOMPARE(t.ReceiptOnly(), !widened);
    QCOMPARE(Read(t).count, widened ? 4 : 3);
    if (!widened)
        QCOMPARE(ws.prompter()->lastMessage(), TillTotals::WrongPasswordText());
    ws.prompter()->passwords.clear();
    QVERIFY(t.SetReceiptOnly(true));
    QCOMPARE(Read(t).count, 3);
}

void TstTillTotals::keypad()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TDDSet menu(FSDM->DB);
    menu.eTableName = QStringLiteral("URUN");
    menu.CommandText = QStringLiteral("SELECT KODU,ADI,KALAN FROM URUN ORDER BY KODU");
    QVERIFY(menu.Open());
    QCOMPARE(menu.AsString(QStringLiteral("KODU")), QStringLiteral("I1"));
    StockCount count(menu);
    count.Digit(QStringLiteral("0"));   // 3 -> 30
    QCOMPARE(count.Count().toDouble(), 30.0);
    QVERIFY(count.Pending());
    count.Next();                        // stored by the move
    QVERIFY(!count.Pending());
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='I1'")).toDouble(), 30.0);
    count.Clear();
    count.Digit(QStringLiteral("12"));
    count.Digit(QStringLiteral("00"));
    QCOMPARE(count.Count().toDouble(), 1200.0);
    count.Step(-1);
    count.Store();
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 1199.0);
    count.Clear();
    count.Store();
    QVERIFY(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).isEmpty());
    count.Step(1);   // an empty count is 0
    QCOMPARE(count.Count().toDouble(), 1.0);
    QVERIFY(!count.SetText(QStringLiteral("bir")));
    QCOMPARE(count.Count().toDouble(), 1.0);
}

// Every stored count writes its LOG row (who, what was shown, what was
// counted) with the count; when the row cannot be written the count is not
// stored and stays pending.
void TstTillTotals::countLogged()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    FSDM->UserCode = QStringLiteral("AHMET");
    TDDSet menu(FSDM->DB);
    menu.eTableName = QStringLiteral("URUN");
    menu.CommandText = QStringLiteral("SELECT KODU,ADI,KALAN FROM URUN ORDER BY KODU");
    QVERIFY(menu.Open());
    StockCount count(menu);
    QVERIFY(testsql::InjectFailure(QStringLiteral("LOG")));
    count.Digit(QStringLiteral("0"));   // 3 -> 30
    ws.prompter()->clear();
    // The failure is raised (the window reports it); the product and its count stay.
    const QString failure = testsql::Raised([&] { count.Next(); });
    QVERIFY2(failure.startsWith(QStringLiteral("Log Kaydedilemedi; ")), qPrintable(failure));
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(menu.AsString(QStringLiteral("KODU")), QStringLiteral("I1"));
    QVERIFY(count.Pending());
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='I1'")).toDouble(), 3.0);
    QCOMPARE(count.Count().toDouble(), 30.0);
    QVERIFY(testsql::RemoveFailure(QStringLiteral("LOG")));
    count.Next();
    count.Clear();
    count.Store();
    const QString who = QStringLiteral("AHMET(") + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    QCOMPARE(testsql::Rows(QStringLiteral("SELECT [USER],[TABLE],KAYITNO,DEGISIKLIK FROM LOG WHERE ISLEM='STOK SAYIM' ORDER BY LOGID")),
             (QStringList{who + QStringLiteral("|URUN|I1|KALAN 3 -> 30"), who + QStringLiteral("|URUN|K1|KALAN 100 -> boş")}));
}

// The stored stock cannot be read again when a count begins (the product
// table is gone): the count starts from the stock as listed, the key still
// counts, and the failure comes afterwards for the window to report.
void TstTillTotals::countWhenStockUnread()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TDDSet menu(FSDM->DB);
    menu.eTableName = QStringLiteral("URUN");
    menu.CommandText = QStringLiteral("SELECT KODU,ADI,KALAN FROM URUN ORDER BY KODU");
    QVERIFY(menu.Open());
    StockCount count(menu);
    QVERIFY(testsql::Exec(FSDM->DB->IsServer() ? QStringLiteral("DROP TABLE URUN CASCADE") : QStringLiteral("DROP TABLE URUN")));
    ws.prompter()->clear();
    QVERIFY(!testsql::Raised([&] { count.Digit(QStringLiteral("0")); }).isEmpty());
    QCOMPARE(count.Count().toDouble(), 30.0);
    QVERIFY(count.Pending());
    QVERIFY(ws.prompter()->messages().isEmpty());
    // Not stored: it stays pending on its product.
    QVERIFY(!testsql::Raised([&] { count.Next(); }).isEmpty());
    QVERIFY(count.Pending());
    QCOMPARE(menu.AsString(QStringLiteral("KODU")), QStringLiteral("I1"));
}

// The count of K1 begins at 100; two workstations then sell 20 each; the 50
// counted are stored: 10 remain, the 40 sold stay sold.
void TstTillTotals::countDuringSales()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TDDSet menu(FSDM->DB);
    menu.eTableName = QStringLiteral("URUN");
    menu.CommandText = QStringLiteral("SELECT KODU,ADI,KALAN FROM URUN WHERE KODU='K1'");
    QVERIFY(menu.Open());
    StockCount count(menu);
    count.Clear();
    count.Digit(QStringLiteral("50"));
    QList<QByteArray> outputs;
    QString err;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("sell"), 2, &outputs, &err), qPrintable(err));
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 60.0);
    count.Store();
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 10.0);
    QCOMPARE(menu.AsFloat(QStringLiteral("KALAN")), 10.0);
}

ZIVO_TEST_MAIN_WITH_CHILD(TstTillTotals, "sell", ChildMain)
#include "tst_tilltotals.moc"

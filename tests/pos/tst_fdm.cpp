// The bill data module: new bills and lines, pricing, totals, links to stays
// and customers, the guards, and one open bill per table across workstations.
#include "core/base/Clock.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "core/base/ProgramFolder.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/sql/Transaction.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <utility>

namespace {

// Reads one number through SQLLookupFloat; the checks compare stored amounts such as 120.0 or 2 *
// expected with it, so the select must give a single numeric value.
double SqlNumber(const QString &select)
{
    return SQLLookupFloat(select);
}

// Runs f and returns the message of an SqlError it throws, or an empty string when f returns
// normally. The guard tests compare that text with the refusal they expect, and an empty result
// means no SqlError came out. Exceptions of any other type are not caught here and leave the test.
QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const SqlError &e) {
        return e.message();
    }
    return QString();
}

}  // namespace

// A Qt Test class for the bill module. Each private slot is a test function, and a slot ending in
// _data supplies rows for the slot of the same name. QtTest calls init before each function, so
// every test starts from reset working values and a noon clock.
class TstFdm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void worksOnItsConnection();
    void twoTillsOnOneBill();
    void sessionHandedIn();
    void sampleDepartments();
    void newBillDefaults();
    void newBillInHotelIntegration();
    void firstLineStoresTheBill();
    void pricing_data();
    void pricing();
    void unknownProduct();
    void happyHour_data();
    void happyHour();
    void totals_data();
    void totals();
    void lineChangesMoveStoredSums_data();
    void lineChangesMoveStoredSums();
    void rateAndAmountFollow();
    void paymentCheck_data();
    void paymentCheck();
    void lineGuards_data();
    void lineGuards();
    void voidComplimentaryAndStoredAmount();
    void stayLink();
    void customerLink();
    void tableOwnership();
    void closeBill();
    void calculatedFields();
    void messageDialog();
    void reopenAndAddLineStatements();
    void otherWorkstationsHeaderKept();
    void oneOpenBillPerTable();
    void newBillTriedAgain();
    void billMergedAwayWhileOpened();
    void concurrentOpeners();

private:
    // A started workspace with departments, waiters and products.
    bool setUp(testenv::Workspace &ws);
    // The module under test, built by setUp on the workspace connection. It is reset in init and
    // again in concurrentOpeners, so no test runs on an earlier test's module.
    std::unique_ptr<TFDM> m_fdm;
    // The time the module's clock returns. setUp installs a clock that reads this field at each
    // call, so happyHour can move the hour after setUp has run.
    QDateTime m_now;
};

void TstFdm::init()
{
    // Drops the module left by the previous test before the working values are reset.
    m_fdm.reset();
    ResetWorkingValues();
    // The waiter name that the tests compare GADI with, for example in newBillDefaults.
    TestTill().SignedInWaiterName = QStringLiteral("ALI");
    // Noon today, so a new bill's ASAATI is 12:00:00. Happy hour, which the happyHour rows place
    // from 20:00, stays off unless a test moves m_now.
    m_now = QDateTime(zclock::Today(), QTime(12, 0, 0));
}

// Starts the workspace, seeds the departments, the waiters and the products, then builds the
// module. It returns false at the first step that fails, so the QVERIFY at each call site stops
// the test.
bool TstFdm::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    // The products cover each price case the tests use: K1 at 50 TL with cost 12, I1 at 10 TL, U1
    // at 2 USD, and D1 at 30 with an empty currency. Each has its own GRUP and TURU, which the
    // food, drink and rest totals split by.
    const QStringList rows = {
        kDepartRestoran,
        kDepartBar,
        kWaiterAli,
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,MALIYET) VALUES ('K1','KOFTE','YEMEK',50,'TL','1',12)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,MALIYET) VALUES ('I1','AYRAN','ICECEK',10,'TL','2',3)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,MALIYET) VALUES ('U1','VISKI','ICECEK',2,'USD','2',1)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,MALIYET) VALUES ('D1','TATLI','TATLI',30,'','3',8)"),
    };
    if (!Seed(rows))
        return false;
    // A TTestFDM on the workspace's own connection.
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // The lambda captures this, so the module reads m_now at each call rather than a copy taken
    // here.
    m_fdm->Clock = [this] { return m_now; };
    // Setup counts only when the program-wide FDM now points at this module. Tests that compare
    // against FDM, such as twoTillsOnOneBill, rely on this.
    return FDM == m_fdm.get();
}

// The bill module works on the connection it was handed: its data sets start
// there, a bill written there and not yet committed is the one it opens, and
// a bill a rule pointed elsewhere goes back to it.
void TstFdm::worksOnItsConnection()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // A second connection to the same database. A data set left on the program's connection shows
    // up in the checks below.
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    TTestFDM fdm(&other);
    QCOMPARE(fdm.ModuleConnection(), &other);
    // Every TDDSet child of the module must report the connection handed in; the failure message
    // names the set that does not.
    const QList<TDDSet *> sets = fdm.findChildren<TDDSet *>();
    QVERIFY(!sets.isEmpty());
    for (const TDDSet *ds : sets)
        QVERIFY2(ds->Connection() == &other, qPrintable(ds->objectName()));
    {
        // The insert stays uncommitted inside this scope. OpenTableBill can find bill 2001 only by
        // reading through the same connection and transaction.
        ScopedTransaction transaction(other);
        QString err;
        QVERIFY2(other.Execute(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO) VALUES (2001,'01','9')"), &err),
                 qPrintable(err));
        // Opens by key with an empty table number; MASANO 9 confirms that the uncommitted row was
        // read.
        QVERIFY(fdm.OpenTableBill(QString(), 2001));
        QCOMPARE(fdm.tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("9"));
        // The bill sets are closed before the transaction scope ends.
        fdm.CloseBillDataSets();
    }
    // Points both bill sets at the program's connection; ResetBillConnection must bring them back
    // to the module's own.
    fdm.tAdisyon->SetConnection(FSDM->DB);
    fdm.tAdsSatir->SetConnection(FSDM->DB);
    fdm.ResetBillConnection();
    QCOMPARE(fdm.tAdisyon->Connection(), &other);
    QCOMPARE(fdm.tAdsSatir->Connection(), &other);
}

// Two workstations, each a bill module with its own till session (another
// waiter, another department) on its own connection, add to one bill: each
// line carries its own session's waiter and its department's price, and
// neither takes anything from the program's bill module (FDM) and its session.
void TstFdm::twoTillsOnOneBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The program session is set to waiter and department 09. Any line or bill that took its
    // values from there would show 09 instead of 01 or 02.
    TestTill().WaiterCode = QStringLiteral("09");
    TestTill().DepartmentCode = QStringLiteral("09");
    // Department prices for K1: 60 in 01 and 70 in 02. Both differ from the list price of 50, so
    // each line's price shows which department priced it.
    EXEC(QStringLiteral("INSERT INTO UFIYAT (DEPART,URUN,FIYAT,DOVIZK) VALUES ('01','K1',60,'')"));
    EXEC(QStringLiteral("INSERT INTO UFIYAT (DEPART,URUN,FIYAT,DOVIZK) VALUES ('02','K1',70,'')"));
    // Each workstation owns a session, a connection and a module. Members are destroyed in reverse
    // order, so the module goes before its connection and its session.
    struct Workstation {
        TTillSession session;
        std::unique_ptr<TRivuvezDB> db = std::make_unique<TRivuvezDB>();
        std::unique_ptr<TFDM> fdm;
    };
    Workstation tills[2];
    const QStringList departments{QStringLiteral("01"), QStringLiteral("02")};
    const QStringList waiters{QStringLiteral("01"), QStringLiteral("02")};
    for (int i = 0; i < 2; ++i) {
        Workstation &t = tills[i];
        t.session.DepartmentCode = departments.at(i);
        // The waiter code is written to both WaiterCode and SignedInWaiterCode; the GARSONKODU
        // checks below expect 01 and 02.
        t.session.WaiterCode = t.session.SignedInWaiterCode = waiters.at(i);
        t.db->SetConnectionString(FSDM->DB->ConnectionString());
        // A plain TFDM, not a TTestFDM. The next lines check that it did not become the program's
        // FDM and that Till() is the very session handed in.
        t.fdm = std::make_unique<TFDM>(t.db.get());
        t.fdm->SetTillSession(t.session);
        t.fdm->DepartmentPrices = true;
        QVERIFY(FDM != t.fdm.get());
        QCOMPARE(&t.fdm->Till(), &t.session);
    }
    // The first workstation creates the bill for table 7; its key then opens the same bill on the
    // second workstation.
    QVERIFY(tills[0].fdm->OpenOrCreateTableBill(QStringLiteral("7")));
    const int key = tills[0].fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(key != 0);
    QVERIFY(tills[1].fdm->OpenTableBill(QString(), key));
    // By turns: first, second, first again.
    for (const int i : {0, 1, 0})
        QVERIFY(AddLine(*tills[i].fdm, QStringLiteral("K1")));
    const QString lines = QStringLiteral(" FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key);
    QCOMPARE(testsql::Rows(QStringLiteral("SELECT GARSONKODU") + lines + QStringLiteral(" ORDER BY COUNTER")),
             (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("01")}));
    // Each at its own department's price: 60 in 01, 70 in 02.
    QCOMPARE(SqlNumber(QStringLiteral("SELECT SUM(BIRIMFIYAT)") + lines + QStringLiteral(" AND GARSONKODU='01'")), 120.0);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT SUM(BIRIMFIYAT)") + lines + QStringLiteral(" AND GARSONKODU='02'")), 70.0);
    // The bill is the first workstation's: its department and waiter.
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("01"));
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("01"));
    // The program session still holds 09, so neither module wrote to it.
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("09"));
}

// A bill module starts on a fresh session and settings of its own; a second
// module a rule opens for the same till works for the first one's; one
// handed back goes to its own again.
void TstFdm::sessionHandedIn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Two modules on the same connection; each starts on a session and settings of its own.
    TFDM a(FSDM->DB), b(FSDM->DB);
    QVERIFY(&a.Till() != &b.Till());
    QVERIFY(&a.Settings() != &b.Settings());
    QVERIFY(a.Till().WaiterCode.isEmpty());
    // A fresh settings object holds default customer code T9999, which newBillDefaults also
    // expects in MODANO and MUSTERIKODU.
    QCOMPARE(a.Settings().DefaultCustomerCode, QStringLiteral("T9999"));
    TTillSession session;
    TTillSettings settings;
    a.SetTillSession(session);
    a.SetSettings(settings);
    // The address checks show that b now uses the very session and settings objects handed to a,
    // not copies of them.
    b.ShareSessionOf(a);
    QCOMPARE(&b.Till(), &session);
    QCOMPARE(&b.Settings(), &settings);
    // UseOwnSession moves b back to objects of its own and leaves a on the shared ones.
    b.UseOwnSession();
    QVERIFY(&b.Till() != &session);
    QVERIFY(&b.Settings() != &settings);
    QCOMPARE(&a.Till(), &session);
}

// The first opening of an empty DEPART makes the four sample departments, once.
void TstFdm::sampleDepartments()
{
    ZIVO_WORKSPACE(ws);
    // ws.start without setUp, so DEPART is empty and the module here is a local one, not m_fdm.
    QVERIFY(ws.start());
    TTestFDM fdm(FSDM->DB);
    // On an empty DEPART, the first opening adds four rows.
    QVERIFY(fdm.OpenDepartments());
    QCOMPARE(fdm.tDepart->RecordCount(), 4);
    QCOMPARE(Sql(QStringLiteral("SELECT ADI FROM DEPART WHERE KODU='03'")), QStringLiteral("LOBBY BAR"));
    // All four sample rows have TUR 'B' and a nonzero YI.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE TUR='B' AND YI<>0")), QStringLiteral("4"));
    // A second opening, with a filter on nonzero YI, still leaves 4 rows in the table, so the
    // samples are not added twice.
    QVERIFY(fdm.OpenDepartments(QStringLiteral("SELECT * FROM DEPART WHERE YI<>0")));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM DEPART")), QStringLiteral("4"));
    QStringList names;
    // Collects ADI from every loaded row and sorts the names, because the check does not depend on
    // row order.
    for (int r = 0; r < fdm.tDepart->RecordCount(); ++r)
        names << fdm.tDepart->Value(r, fdm.tDepart->FindField(QStringLiteral("ADI"))).toString();
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("BAR"), QStringLiteral("HAVUZ"), QStringLiteral("LOBBY BAR"), QStringLiteral("RESTORAN")}));
}

void TstFdm::newBillDefaults()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // StdDiscount 5 becomes INDORAN 5. StdService "x" is not a whole number, so SERVISORAN is 0.
    TestTill().StdDiscount = QStringLiteral("5");
    TestTill().StdService = QStringLiteral("x");   // not a whole number: 0
    // With this setting at 1, ADISYONNO counts up: 1 for this bill and 2 for the next.
    // LoadStartSettings runs after the write so the module sees the setting.
    WriteConfig(QStringLiteral("AdisyonNo"), QStringLiteral("Adisyon Nosu Otomatik Artsın"), QStringLiteral("1"));
    fdm.LoadStartSettings();
    // Table 5 has no bill yet. A plain opening fails, and OpenOrCreateTableBill makes a bill.
    QVERIFY(!fdm.OpenTableBill(QStringLiteral("5")));
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    TDDSet &b = *fdm.tAdisyon;
    const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(key > 0);
    QCOMPARE(b.AsString(QStringLiteral("DEPKODU")), QStringLiteral("01"));
    QCOMPARE(b.AsDate(QStringLiteral("TARIH")), ProgramDate());
    // ASAATI is the noon that init put on the clock.
    QCOMPARE(b.AsTime(QStringLiteral("ASAATI")), QTime(12, 0, 0));
    QCOMPARE(b.AsString(QStringLiteral("YETKILIKODU")), QStringLiteral("01"));
    QCOMPARE(b.AsString(QStringLiteral("TUR")), QStringLiteral("SATIS"));
    QCOMPARE(b.AsString(QStringLiteral("MODANO")), QStringLiteral("T9999"));
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("T9999"));
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIADI")), QStringLiteral("GENEL"));
    QCOMPARE(b.AsString(QStringLiteral("DEPADI")), QStringLiteral("RESTORAN"));
    QCOMPARE(b.AsString(QStringLiteral("GADI")), QStringLiteral("ALI"));
    QCOMPARE(b.AsString(QStringLiteral("ADISYONNO")), QStringLiteral("1"));
    // What is stored.
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + QString::number(key);
    QCOMPARE(Sql(QStringLiteral("SELECT FKISINO") + where), QStringLiteral("1"));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT KISI") + where), 1.0);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT DIRTY") + where), 1.0);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT FISLI") + where), 1.0);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT INDORAN") + where), 5.0);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT SERVISORAN") + where), 0.0);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TOPLAM") + where), 0.0);
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO") + where), QStringLiteral("5"));
    // A second opening finds it; the next bill draws the next number.
    QVERIFY(fdm.OpenTableBill(QStringLiteral("5")));
    QCOMPARE(b.AsInteger(QStringLiteral("FISCOUNTER")), key);
    // Table 6 gets a new bill; with the counter setting on, its ADISYONNO is 2.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("6")));
    QCOMPARE(b.AsString(QStringLiteral("ADISYONNO")), QStringLiteral("2"));
    // None of these steps prompted the user.
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstFdm::newBillInHotelIntegration()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // In this mode a new bill's MKNO is filled from the default customer code when that code is a
    // stay's KNO.
    TestSettings().IntegrationMode = QStringLiteral("0");
    // Without a stay of the room T9999 the default code is not a stay number.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    // T9999 matches no KNO, so MKNO stays 0.
    QCOMPARE(fdm.tAdisyon->AsInteger(QStringLiteral("MKNO")), 0);
    EXEC(QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1) VALUES (77,'T9999','KASA HESABI')"));
    // Looks up the KNO of room T9999, which is 77, and makes it the default code.
    TestSettings().DefaultCustomerCode = SQLLookup(QStringLiteral("SELECT KNO FROM CIN WHERE ODANO=") + SQLQuote(QStringLiteral("T9999")));
    QCOMPARE(TestSettings().DefaultCustomerCode, QStringLiteral("77"));
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("2")));
    TDDSet &b = *fdm.tAdisyon;
    // The second bill links to stay 77. MODANO and MODAADI come from the stay row, and MUSTERIKODU
    // is the room T9999.
    QCOMPARE(b.AsInteger(QStringLiteral("MKNO")), 77);
    QCOMPARE(b.AsString(QStringLiteral("MODANO")), QStringLiteral("T9999"));
    QCOMPARE(b.AsString(QStringLiteral("MODAADI")), QStringLiteral("KASA HESABI"));
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("T9999"));
}

// A window that inserts a bill and adds a line at once: the bill is stored
// before its line.
void TstFdm::firstLineStoresTheBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // Table 20 has no bill, and the failed opening leaves tAdisyon ready for an insert.
    QVERIFY(!fdm.OpenTableBill(QStringLiteral("20")));
    TDDSet &b = *fdm.tAdisyon;
    // The bill is inserted in the set but not posted; the count below shows that no row is stored
    // yet.
    QVERIFY(b.Insert());
    b.SetValue(QStringLiteral("MASANO"), QStringLiteral("20"));
    // FISCOUNTER is already set while the bill is in insert, and the line must be stored under
    // this same key.
    const QString key = b.AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("0"));
    // Adding the line posts the bill first and leaves it in browse. Two K1 at 50 give a stored
    // TOPLAM of 100.
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 2));
    QCOMPARE(b.GetState(), TDDSet::dsBrowse);
    QCOMPARE(Sql(QStringLiteral("SELECT FISCOUNTER FROM ADSSATIR")), key);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE MASANO='20'")), 100.0);
}

void TstFdm::pricing_data()
{
    // Each row gives a product, whether department prices are on, an optional UFIYAT row for
    // department 01, the bill's TUR and the expected unit price.
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("departmentPrices");
    QTest::addColumn<QString>("departmentRow");   // "price,currency" or empty
    QTest::addColumn<QString>("billType");
    QTest::addColumn<double>("expected");
    QTest::newRow("list price in TL") << "K1" << false << "" << "SATIS" << 50.0;
    QTest::newRow("empty currency") << "D1" << false << "" << "SATIS" << 30.0;
    // USD rows use the KUR4 value 30 written by pricing(), so 2 USD makes 60.
    QTest::newRow("USD at KUR4 30") << "U1" << false << "" << "SATIS" << 60.0;
    QTest::newRow("department price") << "K1" << true << "40," << "SATIS" << 40.0;
    // A department price of 0 falls back to the list price of 50.
    QTest::newRow("department price 0: list price") << "K1" << true << "0," << "SATIS" << 50.0;
    QTest::newRow("no department row: list price") << "K1" << true << "" << "SATIS" << 50.0;
    // A department price is in the product's currency (USD at KUR4 30), not in
    // the currency its row names.
    QTest::newRow("USD product, department price") << "U1" << true << "40," << "SATIS" << 1200.0;
    // A TL product whose department row says EURO takes the 3 as it stands, not 3 times the EURO
    // rate.
    QTest::newRow("TL product, row marked EURO") << "K1" << true << "3,EURO" << "SATIS" << 3.0;
    // A price of 3 in a USD product's row is converted at 30, giving 90.
    QTest::newRow("department price in USD of a USD product") << "U1" << true << "3,USD" << "SATIS" << 90.0;
    // With CostPriceOnNonSale on, a PERSONEL bill takes MALIYET 12 instead of FIYAT 50.
    QTest::newRow("cost price on a staff bill") << "K1" << false << "" << "PERSONEL" << 12.0;
    QTest::newRow("sale keeps the list price") << "K1" << false << "" << "SATIS" << 50.0;
}

void TstFdm::pricing()
{
    QFETCH(QString, product);
    QFETCH(bool, departmentPrices);
    QFETCH(QString, departmentRow);
    QFETCH(QString, billType);
    QFETCH(double, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // Rate rows for the program date: USD and EURO with KUR4 30 and 35 and different KUR3 values.
    // A price taken from the wrong column would not match the rows.
    const QString day = ProgramDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXEC(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ('") + day + QStringLiteral("','USD',1,1,29,30)"));
    EXEC(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ('") + day + QStringLiteral("','EURO',1,1,34,35)"));
    // A department row is given as "price,currency". Splitting "40," gives FIYAT 40 and an empty
    // DOVIZK, which is written as a quoted empty string for department 01.
    if (!departmentRow.isEmpty()) {
        const QStringList parts = departmentRow.split(QLatin1Char(','));
        EXEC(QStringLiteral("INSERT INTO UFIYAT (DEPART,URUN,FIYAT,DOVIZK) VALUES ('01',") + SQLQuote(product) + QLatin1Char(',') +
             parts.at(0) + QLatin1Char(',') + SQLQuote(parts.at(1)) + QLatin1Char(')'));
    }
    fdm.DepartmentPrices = departmentPrices;
    // This is on for every row, but only the PERSONEL row has a bill that is not a sale, so only
    // that row takes the cost price.
    fdm.CostPriceOnNonSale = true;
    // The callback sets TUR on the new bill before it is stored.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("3"), [&](TDDSet &b) { b.SetValue(QStringLiteral("TUR"), billType); }));
    // Two of the product are added, so TUTAR and the bill's TOPLAM must be twice the unit price,
    // both in the set and as stored.
    QVERIFY(AddLine(fdm, product, 2));
    TDDSet &l = *fdm.tAdsSatir;
    QCOMPARE(l.AsFloat(QStringLiteral("BIRIMFIYAT")), expected);
    QCOMPARE(l.AsFloat(QStringLiteral("TUTAR")), 2 * expected);
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TUTAR FROM ADSSATIR WHERE COUNTER=") + l.AsString(QStringLiteral("COUNTER"))),
             2 * expected);
    QCOMPARE(fdm.tAdisyon->AsFloat(QStringLiteral("TOPLAM")), 2 * expected);
}

void TstFdm::unknownProduct()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("4")));
    TDDSet &l = *fdm.tAdsSatir;
    // Append puts a new line in insert. Setting an unknown code then throws an SqlError with the
    // text below.
    QVERIFY(l.Append());
    const QString error = ErrorOf([&] { l.SetValue(QStringLiteral("URUNKODU"), QStringLiteral("YOK")); });
    QCOMPARE(error, QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."));
    // The line stays in insert, without the code; Esc drops it.
    QCOMPARE(l.GetState(), TDDSet::dsInsert);
    QVERIFY(l.IsNull(QStringLiteral("URUNKODU")));
    l.Cancel();
    // After Cancel the line set is empty again and nothing was stored.
    QVERIFY(l.IsEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("0"));
}

void TstFdm::happyHour_data()
{
    // From these rows: RESTORAN's default window runs from 20:00:00 to before 21:00:00 and takes
    // 10 % off 50, giving 45. Listed groups limit it to their products, and K1 is YEMEK. A second
    // window takes its own rate on top of the first one's price, so 45 less 20 % is 36, or 50 less
    // 20 % is 40 when only the second window applies. A rate that is not a number leaves only the
    // first window.
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("secondWindow");   // group II: window and rate "20:00-22:00/20"
    QTest::addColumn<double>("expected");
    QTest::newRow("20:30 in the default window") << QTime(20, 30) << "" << "" << 45.0;
    QTest::newRow("20:00:00 at the start") << QTime(20, 0) << "" << "" << 45.0;
    QTest::newRow("21:00:00 is past 21:00") << QTime(21, 0) << "" << "" << 50.0;
    QTest::newRow("19:59:59 before") << QTime(19, 59, 59) << "" << "" << 50.0;
    QTest::newRow("group listed") << QTime(20, 30) << "'YEMEK','TATLI'" << "" << 45.0;
    QTest::newRow("group not listed") << QTime(20, 30) << "'ICECEK'" << "" << 50.0;
    QTest::newRow("group II on top") << QTime(20, 30) << "" << "20:00-22:00/20" << 36.0;
    QTest::newRow("group II alone is off") << QTime(21, 30) << "" << "20:00-22:00/20" << 40.0;
    QTest::newRow("group II rate not a number") << QTime(20, 30) << "" << "20:00-22:00/x" << 45.0;
}

void TstFdm::happyHour()
{
    QFETCH(QTime, now);
    QFETCH(QString, groups);
    QFETCH(QString, secondWindow);
    QFETCH(double, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // The main key lists the departments that have happy hour; RESTORAN at 1 turns it on for
    // department 01.
    const QString s1 = QStringLiteral("Happy Hour Uygulanacak Departmanlar, Saatleri ve Oranlari");
    WriteConfig(s1, QStringLiteral("RESTORAN"), QStringLiteral("1"));
    // Groups are written quoted and comma separated, as in the rows.
    if (!groups.isEmpty())
        WriteConfig(s1, QStringLiteral("RESTORAN Happy Hour Urun Gruplari"), groups);
    if (!secondWindow.isEmpty()) {
        // "window/rate" is split into the hours and the rate of the II section.
        const QStringList p = secondWindow.split(QLatin1Char('/'));
        WriteConfig(s1 + QStringLiteral(" II"), QStringLiteral("RESTORAN Happy Hour Saatleri"), p.at(0));
        WriteConfig(s1 + QStringLiteral(" II"), QStringLiteral("RESTORAN Happy Hour Orani"), p.at(1));
    }
    // Moves the module's clock, which reads m_now through the lambda set in setUp.
    m_now = QDateTime(zclock::Today(), now);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("8")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    QCOMPARE(fdm.tAdsSatir->AsFloat(QStringLiteral("BIRIMFIYAT")), expected);
    // Another department has no happy hour.
    TestTill().DepartmentCode = QStringLiteral("02");
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("8")));
    QCOMPARE(fdm.tAdisyon->AsString(QStringLiteral("DEPADI")), QStringLiteral("BAR"));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    QCOMPARE(fdm.tAdsSatir->AsFloat(QStringLiteral("BIRIMFIYAT")), 50.0);
}

void TstFdm::totals_data()
{
    // Lines as "code*quantity[@price][%discount fraction]", separated by blanks.
    QTest::addColumn<QString>("lines");
    QTest::addColumn<double>("discountRate");
    QTest::addColumn<double>("serviceRate");
    // Eight expected values, in the order of the fields that totals() checks.
    QTest::addColumn<QList<double>>("expected");   // STOPLAM INDTUTAR INDTOPLAM SERVISTUTAR TOPLAM YTOPLAM ITOPLAM DTOPLAM
    using L = QList<double>;
    // An empty bill has every sum at 0, whatever the rates.
    QTest::newRow("empty bill") << "" << 10.0 << 5.0 << L{0, 0, 0, 0, 0, 0, 0, 0};
    // 4 × 50 = 200. 10 % off gives INDTOPLAM 20, service of 5 % on 180 is 9, and TOPLAM is 189,
    // all of it in YTOPLAM.
    QTest::newRow("200 with 10 % discount and 5 % service") << "K1*4" << 10.0 << 5.0 << L{200, 0, 20, 9, 189, 189, 0, 0};
    // A line discount fraction of 1 takes K1's 50 off entirely (INDTUTAR 50). That leaves 3 × 10
    // of I1 as STOPLAM and ITOPLAM 30.
    QTest::newRow("fully discounted line") << "K1*1%1 I1*3" << 0.0 << 0.0 << L{30, 50, 0, 0, 30, 0, 30, 0};
    // 50 + 20 + 30 = 100, and 10 % off gives 90. YTOPLAM 45, ITOPLAM 18 and DTOPLAM 27 are each
    // group's amount less the same 10 %.
    QTest::newRow("food, drink and the rest") << "K1*1 I1*2 D1*1" << 10.0 << 0.0 << L{100, 0, 10, 0, 90, 45, 18, 27};
    // 3 × 33.333 = 99.999, which counts as 100 in cents; 10 % service then gives 110.
    QTest::newRow("cents") << "K1*3@33.333" << 0.0 << 10.0 << L{100, 0, 0, 10, 110, 110, 0, 0};
    // Two K1 less one voided leaves 50.
    QTest::newRow("void line") << "K1*2 K1*-1" << 0.0 << 0.0 << L{50, 0, 0, 0, 50, 50, 0, 0};
    // Each line counts with its amount in cents as it is printed: three lines
    // of 4,16 make 12,48, not the 12,49 of the unrounded amounts.
    QTest::newRow("three lines of 4,16") << "K1*0.333@12.5 K1*0.333@12.5 K1*0.333@12.5" << 0.0 << 0.0
                                         << L{12.48, 0, 0, 0, 12.48, 12.48, 0, 0};
    // Each line's 4.165 counts as 4.17 and its half discount as 2.08. Two lines give INDTUTAR 4.16
    // and STOPLAM 8.34 − 4.16 = 4.18.
    QTest::newRow("line discounts in cents") << "I1*1@4.165%0.5 I1*1@4.165%0.5" << 0.0 << 0.0
                                             << L{4.18, 4.16, 0, 0, 4.18, 0, 4.18, 0};
}

void TstFdm::totals()
{
    QFETCH(QString, lines);
    QFETCH(double, discountRate);
    QFETCH(double, serviceRate);
    QFETCH(QList<double>, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // The rates are set on the new bill before it is stored.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("9"), [&](TDDSet &b) {
        b.SetValue(QStringLiteral("INDORAN"), discountRate);
        b.SetValue(QStringLiteral("SERVISORAN"), serviceRate);
    }));
    for (const QString &spec : lines.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString s = spec;
        QVariantMap more;
        const qsizetype pct = s.indexOf(QLatin1Char('%'));
        if (pct > 0) {
            more.insert(QStringLiteral("INDORAN"), s.mid(pct + 1).toDouble());
            s = s.left(pct);
        }
        const qsizetype at = s.indexOf(QLatin1Char('@'));
        if (at > 0) {
            more.insert(QStringLiteral("BIRIMFIYAT"), s.mid(at + 1).toDouble());
            s = s.left(at);
        }
        const QStringList p = s.split(QLatin1Char('*'));
        QVERIFY(AddLine(fdm, p.at(0), p.at(1).toDouble(), more));
    }
    // The totals are worked out from the lines again. Each field is then checked in the set to
    // within 1e-9 and, except INDTUTAR, as stored.
    fdm.RecalcBillTotals();
    TDDSet &b = *fdm.tAdisyon;
    const QStringList fields = {"STOPLAM", "INDTUTAR", "INDTOPLAM", "SERVISTUTAR", "TOPLAM", "YTOPLAM", "ITOPLAM", "DTOPLAM"};
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + b.AsString(QStringLiteral("FISCOUNTER"));
    for (int k = 0; k < fields.size(); ++k) {
        QVERIFY2(qAbs(b.AsFloat(fields.at(k)) - expected.at(k)) < 1e-9,
                 qPrintable(fields.at(k) + QStringLiteral(" = ") + b.AsString(fields.at(k))));
        // INDTUTAR is compared only in the set and is not read back from ADISYON.
        if (fields.at(k) != QLatin1String("INDTUTAR"))
            QCOMPARE(SqlNumber(QStringLiteral("SELECT ") + fields.at(k) + where), expected.at(k));
    }
    QCOMPARE(b.GetState(), TDDSet::dsBrowse);
    // The printed line amounts, less the line discounts, are the subtotal.
    const double printed = SqlNumber(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=") +
                                     b.AsString(QStringLiteral("FISCOUNTER")));
    // Compared in whole cents: SUM(TUTAR) less INDTUTAR must equal STOPLAM, with no binary
    // remainder in the way.
    QCOMPARE(qRound64(printed * 100) - qRound64(b.AsFloat(QStringLiteral("INDTUTAR")) * 100),
             qRound64(b.AsFloat(QStringLiteral("STOPLAM")) * 100));
}

void TstFdm::lineChangesMoveStoredSums_data()
{
    // Steps: "add CODE QTY [@PRICE] [%DISCOUNT]", "qty ROW QTY", "price ROW PRICE",
    // "disc ROW FRACTION", "code ROW CODE", "del ROW", "sql STATEMENT" (a
    // statement of its own on the lines), separated by "; ".
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("known");   // the stored sums are known at the end
    QTest::addColumn<bool>("oneChange");   // all steps in one change of the bill (one transaction)
    QTest::addColumn<bool>("rates");   // the bill has a discount and a service rate
    // Each row runs its steps on a bill opened with rates 10 and 5, or 0 and 0 when rates is
    // false.
    QTest::newRow("new lines of every kind") << "add K1 2; add I1 3; add D1 1; add K1 0.333 @12.5" << true << false << true;
    QTest::newRow("quantity, price and discount changed")
        << "add K1 2; add I1 1 @4.165; qty 0 3; price 1 4.175; disc 1 0.5; disc 0 0.333" << true << false << true;
    QTest::newRow("product of another kind") << "add K1 1; add D1 2; code 0 I1; code 1 K1" << true << false << true;
    QTest::newRow("lines deleted") << "add K1 1; add I1 2 %0.5; add D1 1; del 1; del 0" << true << false << true;
    QTest::newRow("void line") << "add K1 2; add K1 -1; qty 1 -2" << true << false << true;
    QTest::newRow("lines changed by a statement, then a line")
        << "add K1 2; add I1 1; sql UPDATE ADSSATIR SET ADET=ADET*2, INDORAN=0.25; add D1 1" << true << false << true;
    // A statement as the last step leaves SATIRNET stored as NULL, which is why known is false
    // here.
    QTest::newRow("lines changed by a statement, nothing after") << "add K1 2; sql UPDATE ADSSATIR SET ADET=7" << false << false << true;
    // Each post after the first takes the sums its predecessor wrote in the
    // same transaction (the bill's row read under the lock, then moved along).
    QTest::newRow("one change: new lines of every kind") << "add K1 2; add I1 3; add D1 1; add K1 0.333 @12.5" << true << true << true;
    QTest::newRow("one change: lines changed and deleted")
        << "add K1 2; add I1 1 @4.165; qty 0 3; price 1 4.175; disc 1 0.5; code 0 D1; del 1" << true << true << true;
    QTest::newRow("one change: lines changed by a statement, then lines")
        << "add K1 2; add I1 1; sql UPDATE ADSSATIR SET ADET=ADET*2, INDORAN=0.25; add D1 1; qty 0 5" << true << true << true;
    // Without discount and service the totals are the lines' sums: written
    // by the bill's key, they are what adding up the lines gives as well.
    QTest::newRow("no rates: new lines of every kind") << "add K1 2; add I1 3; add D1 1; add K1 0.333 @12.5" << true << false << false;
    QTest::newRow("no rates: lines changed and deleted")
        << "add K1 2; add I1 1 @4.165; qty 0 3; price 1 4.175; disc 1 0.5; del 0; add K1 -1" << true << false << false;
    QTest::newRow("no rates, one change: lines changed by a statement, then lines")
        << "add K1 2; add I1 1; sql UPDATE ADSSATIR SET ADET=ADET*2, INDORAN=0.25; add D1 1; qty 0 5; del 1" << true << true << false;
}

// Each change of a line moves the bill's stored sums by its own difference;
// the totals are then equal in cents to adding up the stored lines again, and
// a statement that changed the lines on its own leaves the sums unknown until
// the lines are added up.
void TstFdm::lineChangesMoveStoredSums()
{
    QFETCH(QString, steps);
    QFETCH(bool, known);
    QFETCH(bool, oneChange);
    QFETCH(bool, rates);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // rates is captured by value and gives INDORAN 10 and SERVISORAN 5, or 0 and 0.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("9"), [rates](TDDSet &b) {
        b.SetValue(QStringLiteral("INDORAN"), rates ? 10 : 0);
        b.SetValue(QStringLiteral("SERVISORAN"), rates ? 5 : 0);
    }));
    // A first line outside, so that the change locks a stored bill.
    if (oneChange)
        QVERIFY(AddLine(fdm, QStringLiteral("I1"), 1));
    TDDSet &l = *fdm.tAdsSatir;
    bool done = false;
    // The steps run inside this lambda so they can go through ChangeBill, in one transaction, or
    // run directly. A failing QVERIFY returns from the lambda early, so done shows that every step
    // ran.
    const auto run = [&] {
        for (const QString &step : steps.split(QStringLiteral("; "))) {
            const QStringList w = step.split(QLatin1Char(' '));
            const QString op = w.at(0);
            if (op == QLatin1String("add")) {
                QVariantMap more;
                // Each word after the quantity is either '@' for BIRIMFIYAT or, otherwise,
                // INDORAN; mid(1) drops the sign.
                for (int i = 3; i < w.size(); ++i)
                    more.insert(w.at(i).startsWith(QLatin1Char('@')) ? QStringLiteral("BIRIMFIYAT") : QStringLiteral("INDORAN"),
                                w.at(i).mid(1).toDouble());
                QVERIFY2(AddLine(fdm, w.at(1), w.at(2).toDouble(), more), qPrintable(step));
                continue;
            }
            if (op == QLatin1String("sql")) {
                // The bill's key is appended so the statement touches only this bill's lines. The
                // line set is then read again, so later row numbers match the stored lines.
                EXEC(step.mid(4) + QStringLiteral(" WHERE FISCOUNTER=") + fdm.tAdisyon->AsString(QStringLiteral("FISCOUNTER")));
                fdm.ReloadLines();
                continue;
            }
            // The remaining steps address a line by its row number in the set.
            l.SetRecNo(w.at(1).toInt());
            if (op == QLatin1String("del")) {
                QVERIFY2(l.Delete(), qPrintable(step));
                continue;
            }
            QVERIFY2(l.Edit(), qPrintable(step));
            // qty, price and disc edit ADET, BIRIMFIYAT and INDORAN as numbers; code edits
            // URUNKODU as a string.
            const QString field = op == QLatin1String("qty")     ? QStringLiteral("ADET")
                                  : op == QLatin1String("price") ? QStringLiteral("BIRIMFIYAT")
                                  : op == QLatin1String("disc")  ? QStringLiteral("INDORAN")
                                                                 : QStringLiteral("URUNKODU");
            l.SetValue(field, field == QLatin1String("URUNKODU") ? QVariant(w.at(2)) : QVariant(w.at(2).toDouble()));
            QVERIFY2(l.Post(), qPrintable(step));
        }
        done = true;
    };
    // Without rates the totals go by the bill's key, with them through the bill's post.
    int byKey = 0;
    // The hook counts statements that update ADISYON by its key; the previous hook is put back
    // after the run.
    auto previous = FSDM->DB->WillExecute;
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) { 
        byKey += s.startsWith(QLatin1String("UPDATE ADISYON SET ")) && s.endsWith(QLatin1String(" WHERE FISCOUNTER=?"));
    };
    if (oneChange)
        QVERIFY(fdm.ChangeBill(run));
    else
        run();
    FSDM->DB->WillExecute = previous;
    QVERIFY(done);
    // Without rates, at least one update by key must have been seen; with rates, none.
    QCOMPARE(byKey > 0, !rates);
    const QString key = fdm.tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    const QString stored = QStringLiteral("SELECT STOPLAM,INDTOPLAM,SERVISTUTAR,TOPLAM,YTOPLAM,ITOPLAM,DTOPLAM,SATIRNET,SATIRIND,"
                                          "SATIRY,SATIRI FROM ADISYON WHERE FISCOUNTER=") + key;
    // Reads the eleven stored columns as whole cents, or "NULL" where a column is null. Index 7 is
    // SATIRNET and index 8 is SATIRIND.
    const auto read = [&stored] {
        QStringList values;
        QString err;
        auto q = FSDM->DB->Run(stored, &err);
        if (q && q->next())
            for (int i = 0; i < 11; ++i)
                values << (q->value(i).isNull() ? QStringLiteral("NULL") : QString::number(qRound64(q->value(i).toDouble() * 100)));
        return values;
    };
    const QStringList moved = read();
    QCOMPARE(moved.at(7) != QLatin1String("NULL"), known);
    // The bill shows its totals as stored.
    if (known) {
        // The second blank-separated word of the select is the comma list of columns, in the same
        // order that read returns them.
        const QStringList columns = stored.section(QLatin1Char(' '), 1, 1).split(QLatin1Char(','));
        for (int i = 0; i < columns.size(); ++i)
            QVERIFY2(QString::number(qRound64(fdm.tAdisyon->AsFloat(columns.at(i)) * 100)) == moved.at(i), qPrintable(columns.at(i)));
    }
    // Adding the lines up again must leave no NULL and, where the moved sums were known, give the
    // very same cents.
    fdm.RecalcBillTotals();
    const QStringList added = read();
    QVERIFY(!added.contains(QStringLiteral("NULL")));
    if (known)
        QCOMPARE(moved, added);
    // The sums are the stored lines'.
    QCOMPARE(added.at(7).toLongLong(),
             qRound64(SqlNumber(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=") + key) * 100) -
                 added.at(8).toLongLong());
}

// Changing a rate sets its amount and the other way round; the total follows.
void TstFdm::rateAndAmountFollow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("9")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 4));
    TDDSet &b = *fdm.tAdisyon;
    QVERIFY(b.Edit());
    // On a subtotal of 200, a discount amount of 30 gives rate 15 and a total of 170.
    b.SetValue(QStringLiteral("INDTOPLAM"), 30);
    QCOMPARE(b.AsFloat(QStringLiteral("INDORAN")), 15.0);
    QCOMPARE(b.AsFloat(QStringLiteral("TOPLAM")), 170.0);
    // Service of 17 on 170 gives rate 10 and a total of 187.
    b.SetValue(QStringLiteral("SERVISTUTAR"), 17);
    QCOMPARE(b.AsFloat(QStringLiteral("SERVISORAN")), 10.0);
    QCOMPARE(b.AsFloat(QStringLiteral("TOPLAM")), 187.0);
    // Going back to rate 10 gives a discount of 20. The service rate of 10 now applies to 180,
    // which is 18, for a total of 198.
    b.SetValue(QStringLiteral("INDORAN"), 10);
    QCOMPARE(b.AsFloat(QStringLiteral("INDTOPLAM")), 20.0);
    QCOMPARE(b.AsFloat(QStringLiteral("SERVISTUTAR")), 18.0);
    QCOMPARE(b.AsFloat(QStringLiteral("TOPLAM")), 198.0);
    QVERIFY(b.Post());
    // A rate whose amount rounds to the cent keeps the rate the user chose.
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 1, {{QStringLiteral("BIRIMFIYAT"), 0.33}}));
    QCOMPARE(b.AsFloat(QStringLiteral("STOPLAM")), 200.33);
    QCOMPARE(b.AsFloat(QStringLiteral("INDORAN")), 10.0);
    QCOMPARE(b.AsFloat(QStringLiteral("INDTOPLAM")), 20.03);
}

void TstFdm::paymentCheck_data()
{
    // The four payment fields are checked against a total of 189, which is 200 less 10 % plus 5 %
    // service.
    QTest::addColumn<QList<double>>("payments");   // ONAKIT OKK OTICKET OACIK
    QTest::addColumn<bool>("passes");
    QTest::newRow("100 cash + 89 card") << QList<double>{100, 89, 0, 0} << true;
    QTest::newRow("100 cash + 88.99 card") << QList<double>{100, 88.99, 0, 0} << false;
    // 0.1 + 0.2 + 188.7 is not exactly 189 in binary, yet the check passes it.
    QTest::newRow("cents that do not add up in binary") << QList<double>{0.1, 0.2, 188.7, 0} << true;
    QTest::newRow("all on account") << QList<double>{0, 0, 0, 189} << true;
    // Paying too much fails in the same way as paying too little.
    QTest::newRow("too much") << QList<double>{190, 0, 0, 0} << false;
}

void TstFdm::paymentCheck()
{
    QFETCH(QList<double>, payments);
    QFETCH(bool, passes);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("9"), [](TDDSet &b) {
        b.SetValue(QStringLiteral("INDORAN"), 10);
        b.SetValue(QStringLiteral("SERVISORAN"), 5);
    }));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 4));
    TDDSet &b = *fdm.tAdisyon;
    QCOMPARE(b.AsFloat(QStringLiteral("TOPLAM")), 189.0);
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("ONAKIT"), payments.at(0));
    b.SetValue(QStringLiteral("OKK"), payments.at(1));
    b.SetValue(QStringLiteral("OTICKET"), payments.at(2));
    b.SetValue(QStringLiteral("OACIK"), payments.at(3));
    // Clears earlier prompts so that the message list holds only what the check says.
    ws.prompter()->clear();
    QCOMPARE(fdm.CheckPaymentTotal(), passes);
    if (passes) {
        QVERIFY(ws.prompter()->messages().isEmpty());
        // A passing check leaves KALAN at 0.
        QCOMPARE(b.AsFloat(QStringLiteral("KALAN")), 0.0);
    } else {
        QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! ")});
    }
}

void TstFdm::lineGuards_data()
{
    QTest::addColumn<QString>("closedSetting");
    QTest::newRow("closed bill refuses deletion") << "1";
    QTest::newRow("closed bill allows deletion") << "0";
}

// A sent line refuses edits unless allowed; a closed bill refuses deleting its
// lines while the setting says so.
void TstFdm::lineGuards()
{
    QFETCH(QString, closedSetting);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("10")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    QVERIFY(AddLine(fdm, QStringLiteral("I1")));
    const int key = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // Marks the K1 line as sent (SIP=1) directly in the table; reopening by key loads the flag.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE URUNKODU='K1'"));
    QVERIFY(fdm.OpenTableBill(QString(), key));
    TDDSet &l = *fdm.tAdsSatir;
    QVERIFY(l.Locate(QStringLiteral("URUNKODU"), QStringLiteral("K1")));
    // Edit throws this text and the set stays in browse.
    QCOMPARE(ErrorOf([&] { l.Edit(); }), QStringLiteral("Sipariş verilen ürün değiştirilemez."));
    QCOMPARE(l.GetState(), TDDSet::dsBrowse);
    // With SentLineEditAllowed on, the same line can be edited and posted. The setting is turned
    // off again before the next checks.
    TestTill().SentLineEditAllowed = true;
    QVERIFY(l.Edit());
    l.SetValue(QStringLiteral("H"), 2);
    QVERIFY(l.Post());
    TestTill().SentLineEditAllowed = false;
    QVERIFY(l.Locate(QStringLiteral("URUNKODU"), QStringLiteral("I1")));
    // The unsent I1 line can be edited without the setting.
    QVERIFY(l.Edit());
    l.Cancel();

    // The setting is written before the bill is closed. MarkBillClosed puts Z in front of the
    // table number, so 10 becomes Z10.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Kapatilmiş adisyonda silme yapilamaz"), closedSetting);
    fdm.MarkBillClosed();
    QCOMPARE(fdm.tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("Z10"));
    QVERIFY(l.Locate(QStringLiteral("URUNKODU"), QStringLiteral("I1")));
    if (closedSetting == QLatin1String("1")) {
        // Deletion is refused and both lines stay stored.
        QCOMPARE(ErrorOf([&] { l.Delete(); }), QStringLiteral("Kapatılmış adisyonda silme yapılamaz."));
        QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("2"));
    } else {
        // Deletion is allowed: the I1 line goes, and TOPLAM drops to K1's 50.
        QVERIFY(l.Delete());
        QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("1"));
        QCOMPARE(SqlNumber(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), 50.0);
    }
}

void TstFdm::voidComplimentaryAndStoredAmount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("11")));
    // Three K1 at 50 give TUTAR 150, in the set and as stored.
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 3));
    TDDSet &l = *fdm.tAdsSatir;
    const QString counter = l.AsString(QStringLiteral("COUNTER"));
    const QString line = QStringLiteral(" FROM ADSSATIR WHERE COUNTER=") + counter;
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TUTAR") + line), 150.0);
    // The stored amount follows quantity and price.
    QVERIFY(l.Edit());
    l.SetValue(QStringLiteral("ADET"), 4);
    QCOMPARE(l.AsFloat(QStringLiteral("TUTAR")), 200.0);
    QVERIFY(l.Post());
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TUTAR") + line), 200.0);
    // Complimentary: price 0 on a saved line.
    QVERIFY(l.Edit());
    // A price of 0 on a saved line is stored with "IKRAM " in front of ACIKLAMA and TUTAR 0, and
    // the bill's total drops to 0.
    l.SetValue(QStringLiteral("ACIKLAMA"), QStringLiteral("ACI"));
    l.SetValue(QStringLiteral("BIRIMFIYAT"), 0);
    QVERIFY(l.Post());
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA") + line), QStringLiteral("IKRAM ACI"));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TUTAR") + line), 0.0);
    QCOMPARE(fdm.tAdisyon->AsFloat(QStringLiteral("TOPLAM")), 0.0);
    // Void: a negative quantity.
    QVERIFY(AddLine(fdm, QStringLiteral("I1"), -2));
    QCOMPARE(l.AsString(QStringLiteral("ACIKLAMA")), QStringLiteral(" I P T A L "));
    QCOMPARE(l.AsFloat(QStringLiteral("TUTAR")), -20.0);
    QCOMPARE(l.AsString(QStringLiteral("URUNADI")), QStringLiteral("AYRAN"));
    QCOMPARE(fdm.tAdisyon->AsFloat(QStringLiteral("TOPLAM")), -20.0);
    // The merge check of the product buttons: the unsent line of a product.
    QCOMPARE(fdm.FindUnsentLine(QStringLiteral("I1")), l.RecNo());
    QCOMPARE(fdm.FindUnsentLine(QStringLiteral("D1")), -1);
}

void TstFdm::stayLink()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // The same mode as in newBillInHotelIntegration.
    TestSettings().IntegrationMode = QStringLiteral("0");
    // Stay 101 has FOLYOIND 10 and HLIMITI 100, stay 102 has no limit, and stay 103 carries
    // AUTHCODE LOCKED.
    EXEC(QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,FOLYOIND,HLIMITI,AUTHCODE) VALUES (101,'204','AYSE KAYA',10,100,'')"));
    EXEC(QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,FOLYOIND) VALUES (102,'205','ALI CAN',0)"));
    EXEC(QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,AUTHCODE) VALUES (103,'206','KILITLI','LOCKED')"));
    // Stay 101's folio has 80 with KISINO '1' and 500 with 'A'. The expected MUSTERIBAKIYE of 80
    // counts only the first.
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,KISINO) VALUES (101,80,'1')"));
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,KISINO) VALUES (101,500,'A')"));
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,KISINO) VALUES (102,5000,'1')"));
    // LoadStartSettings reads these three settings, so it is called after they are written.
    WriteConfig(QStringLiteral("Otel"), QStringLiteral("Hesap Limiti KOntrol"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Çıktıda Folyo Bakiyesini Göster"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("MCITARIHI,MCOUTTARIHI HESAPLA"), QStringLiteral("1"));
    fdm.LoadStartSettings();
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("12")));
    QVERIFY(AddLine(fdm, QStringLiteral("I1"), 2));   // TOPLAM 20
    TDDSet &b = *fdm.tAdisyon;
    QVERIFY(b.Edit());
    // A locked folio.
    QCOMPARE(ErrorOf([&] { b.SetValue(QStringLiteral("MKNO"), 103); }), QStringLiteral("Kilitli Folyoya İşlem Girilemez !"));
    QCOMPARE(b.AsInteger(QStringLiteral("MKNO")), 0);
    // Within the limit: 80 on the folio + 18 (20 after the folio's discount).
    b.SetValue(QStringLiteral("MKNO"), 101);
    QCOMPARE(b.AsString(QStringLiteral("MODANO")), QStringLiteral("204"));
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("204"));
    QCOMPARE(b.AsString(QStringLiteral("MODAADI")), QStringLiteral("AYSE KAYA"));
    QCOMPARE(b.AsFloat(QStringLiteral("INDORAN")), 10.0);
    QCOMPARE(b.AsFloat(QStringLiteral("INDTOPLAM")), 2.0);
    QCOMPARE(b.AsFloat(QStringLiteral("MUSTERIBAKIYE")), 80.0);
    QVERIFY(b.Post());
    // Over the limit once the bill grows: 80 + 30.6.
    QVERIFY(AddLine(fdm, QStringLiteral("I1"), 1.4));
    QVERIFY(b.Edit());
    // Unlinking first clears MODANO, so setting 101 again runs the limit check.
    b.SetValue(QStringLiteral("MKNO"), 0);
    QVERIFY(b.AsString(QStringLiteral("MODANO")).isEmpty());
    QCOMPARE(ErrorOf([&] { b.SetValue(QStringLiteral("MKNO"), 101); }),
             QStringLiteral("DİKKAT Borç Limiti Aşılmıştır  : Bakiye= 110,60 Limit= 100,00"));
    // A stay without a limit takes any charge.
    b.SetValue(QStringLiteral("MKNO"), 102);
    QCOMPARE(b.AsString(QStringLiteral("MODANO")), QStringLiteral("205"));
    QVERIFY(b.Post());
    // Not a sale: no link.
    QVERIFY(b.Edit());
    // On a PERSONEL bill, setting MKNO does not relink, so MODANO keeps 205; Cancel drops the
    // edit.
    b.SetValue(QStringLiteral("TUR"), QStringLiteral("PERSONEL"));
    b.SetValue(QStringLiteral("MKNO"), 101);
    QCOMPARE(b.AsString(QStringLiteral("MODANO")), QStringLiteral("205"));
    b.Cancel();
}

void TstFdm::customerLink()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // Customer 1 has INDORAN 5, TUR PERSONEL and a limit of 100. Customer 2 has rate 0, TUR AYLIK
    // and no limit.
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,ADRES2,VD,VDNO,INDORAN,TUR,HLIMITI) VALUES "
                        "(1,'C1','ACME LTD','ADRES A','ADRES B','KADIKOY','123',5,'PERSONEL',100)"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,INDORAN,TUR) VALUES (2,'C2','LIMITSIZ',0,'AYLIK')"));
    // Customer 1 owes 50 − 20 = 30, which shows as MUSTERIBAKIYE −30.
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,BORC,ALACAK) VALUES (1,50,0)"));
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,BORC,ALACAK) VALUES (1,0,20)"));
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,BORC,ALACAK) VALUES (2,900,0)"));
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), QStringLiteral("1"));
    // The bill starts at INDORAN 15, which the customer's rate then replaces.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("13"), [](TDDSet &b) { b.SetValue(QStringLiteral("INDORAN"), 15); }));
    TDDSet &b = *fdm.tAdisyon;
    QVERIFY(b.Edit());
    // Linking customer 1 takes its TUR and rate and fills the customer and invoice fields from its
    // MUSTERI row.
    b.SetValue(QStringLiteral("MUSTERIID"), 1);
    QCOMPARE(b.AsString(QStringLiteral("TUR")), QStringLiteral("PERSONEL"));
    QCOMPARE(b.AsFloat(QStringLiteral("INDORAN")), 5.0);
    QCOMPARE(b.AsFloat(QStringLiteral("MUSTERIBAKIYE")), -30.0);
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("C1"));
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIADI")), QStringLiteral("ACME LTD"));
    QCOMPARE(b.AsString(QStringLiteral("FUNVANI")), QStringLiteral("ACME LTD"));
    QCOMPARE(b.AsString(QStringLiteral("FADRESI2")), QStringLiteral("ADRES B"));
    QCOMPARE(b.AsString(QStringLiteral("FVD")), QStringLiteral("KADIKOY"));
    QCOMPARE(b.AsString(QStringLiteral("FVDNO")), QStringLiteral("123"));
    // The limit against what goes on the account: 70 + 30 owed fits 100, 71 does not.
    b.SetValue(QStringLiteral("OACIK"), 70);
    QCOMPARE(ErrorOf([&] { b.SetValue(QStringLiteral("OACIK"), 71); }), QStringLiteral("Hesap Limiti Bu Tutar İçin Yeterli Değildir !"));
    QCOMPARE(b.AsFloat(QStringLiteral("OACIK")), 70.0);
    // A customer rate of 0 leaves the bill's rate; a customer without a limit takes any charge.
    b.SetValue(QStringLiteral("MUSTERIID"), 2);
    QCOMPARE(b.AsFloat(QStringLiteral("INDORAN")), 5.0);
    QCOMPARE(b.AsString(QStringLiteral("TUR")), QStringLiteral("SATIS"));
    b.SetValue(QStringLiteral("OACIK"), 10000);
    QVERIFY(b.Post());
    // The posted bill stores customer 2's name.
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIADI FROM ADISYON WHERE MASANO='13'")), QStringLiteral("LIMITSIZ"));
}

void TstFdm::tableOwnership()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("14")));
    // With this setting on, waiter 01, who opened table 14, can reopen it, but waiter 02 cannot.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Garson Sadece Kendi Masalarini Gorebilsin"), QStringLiteral("1"));
    int refreshed = 0;
    // Counts the calls of RefreshTableMap; the refusal must make exactly one.
    fdm.RefreshTableMap = [&] { ++refreshed; };
    QVERIFY(fdm.OpenTableBill(QStringLiteral("14")));
    TestTill().SignedInWaiterCode = QStringLiteral("02");
    ws.prompter()->clear();
    // The refusal shows one message, refreshes the map once and leaves the bill set closed.
    QVERIFY(!fdm.OpenTableBill(QStringLiteral("14")));
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Bu Masayı Açma Yetkiniz Yok! : Adisyon Refresh")});
    QCOMPARE(refreshed, 1);
    QVERIFY(!fdm.tAdisyon->Active());
    // A free table is anybody's.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("15")));
}

void TstFdm::closeBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("16")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 2));
    const int key = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // Someone changes the lines behind the bill's back: closing recalculates.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET ADET=3 WHERE FISCOUNTER=") + QString::number(key));
    fdm.MarkBillClosed();
    // The closed bill's table becomes Z16, so table 16 has no open bill left to open.
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("Z16"));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), 150.0);
    QVERIFY(!fdm.OpenTableBill(QStringLiteral("16")));
    // The table takes a new bill; the closed one stays.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("16")));
    QVERIFY(fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != key);
    // CloseBillDataSets closes both the bill set and the line set.
    fdm.CloseBillDataSets();
    QVERIFY(!fdm.tAdisyon->Active() && !fdm.tAdsSatir->Active());
}

void TstFdm::calculatedFields()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // UsdRate 30 makes USDTOPLAM 128 / 30 = 4.2666…, shown as 4.27.
    TestTill().UsdRate = 30;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("17")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 2));    // food 100
    QVERIFY(AddLine(fdm, QStringLiteral("I1"), 1));    // drink 10
    QVERIFY(AddLine(fdm, QStringLiteral("D1"), 0.6));  // rest 18
    TDDSet &b = *fdm.tAdisyon;
    // 100 + 10 + 18 = 128.
    QCOMPARE(b.AsFloat(QStringLiteral("TOPLAM")), 128.0);
    QCOMPARE(b.AsFloat(QStringLiteral("FTOPLAM")), 128.0);
    // YKDV is computed as 100 × 18 / 118 from the food total of 100, and DMATRAH as 18 × 100 / 118
    // from the rest total of 18.
    QVERIFY(qAbs(b.AsFloat(QStringLiteral("YKDV")) - 100.0 * 18 / 118) < 1e-9);
    QVERIFY(qAbs(b.AsFloat(QStringLiteral("DMATRAH")) - 18.0 * 100 / 118) < 1e-9);
    QCOMPARE(b.AsFloat(QStringLiteral("USDTOPLAM")), 4.27);
    QCOMPARE(b.AsFloat(QStringLiteral("EUROTOPLAM")), 128.0);
    QCOMPARE(b.AsFloat(QStringLiteral("TLTOPLAM")), 128000000.0);
    QVERIFY(b.Edit());
    // Cash of 100 against 128 leaves KALAN 28, and VPARA of 200 over 128 gives PUSTU 72.
    b.SetValue(QStringLiteral("ONAKIT"), 100);
    b.SetValue(QStringLiteral("VPARA"), 200);
    QCOMPARE(b.AsFloat(QStringLiteral("KALAN")), 28.0);
    QCOMPARE(b.AsFloat(QStringLiteral("PUSTU")), 72.0);
    // Changing GARSONKODU to 02 looks up the name VELI for GADI.
    b.SetValue(QStringLiteral("GARSONKODU"), QStringLiteral("02"));
    QCOMPARE(b.AsString(QStringLiteral("GADI")), QStringLiteral("VELI"));
    QVERIFY(b.Post());
    // KALAN is still 28 after the post.
    QCOMPARE(b.AsFloat(QStringLiteral("KALAN")), 28.0);
    // Fixed rates from the settings.
    TestSettings().RatesFromSettings = true;
    // With rates from the settings, this value gives USDTOPLAM 128 / 1280000 = 0.0001 once the
    // bill is opened again.
    WriteConfig(QStringLiteral("Döviz"), QStringLiteral("USD Kuru"), QStringLiteral("1.280.000"));
    QVERIFY(fdm.OpenTableBill(QStringLiteral("17")));
    QCOMPARE(b.AsFloat(QStringLiteral("USDTOPLAM")), 0.0001);
    QCOMPARE(b.AsFloat(QStringLiteral("EUROTOPLAM")), 128.0 / 1700000);
    // The payment currency's rate.
    const QString day = ProgramDate().toString(QStringLiteral("yyyy-MM-dd"));
    // With today's rate row in place, setting DTURU to USD gives DOVIZKURU 29.5, the KUR3 value,
    // not the KUR4 value of 30.
    EXEC(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ('") + day + QStringLiteral("','USD',1,1,29.5,30)"));
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("DTURU"), QStringLiteral("USD"));
    QCOMPARE(b.AsFloat(QStringLiteral("DOVIZKURU")), 29.5);
    // Cancel discards the edit.
    b.Cancel();
}

void TstFdm::messageDialog()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    ws.prompter()->clear();
    // With no host set, the text goes to the prompter and the plain dialog returns 1.
    QCOMPARE(fdm.ShowMessageDialog(QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.")), 1);
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.")});
    // Scripted answers: no, then yes. A question returns 2 for no and 1 for yes.
    ws.prompter()->yesNo = {false, true};
    QCOMPARE(fdm.ShowMessageDialog(QStringLiteral("Adisyon Silinecek. \r Onaylıyor musunuz?"), true), 2);
    QCOMPARE(fdm.ShowMessageDialog(QStringLiteral("Adisyon Silinecek. \r Onaylıyor musunuz?"), true), 1);
    // A host that counts its calls, records the font size and always answers 2.
    struct Host : MessageDialogHost {
        int calls = 0, size = 0;
        int ShowMessageDialog(const QString &, bool, int fontSize, quint32) override
        {
            ++calls;
            size = fontSize;
            return 2;
        }
    } host;
    fdm.MessageDialog = &host;
    // A font size of 0 reaches the host as 10.
    QCOMPARE(fdm.ShowMessageDialog(QStringLiteral("x"), true, 0, 0xff0000), 2);
    QCOMPARE(host.size, 10);
    // Cleared because host is a local that goes out of scope at the end of the function.
    fdm.MessageDialog = nullptr;
}

// Adding a line to an open bill reads the bill's row under its lock and its
// stored sums, and not its lines; a bill opens with one statement for its row
// and one for its lines.
void TstFdm::reopenAndAddLineStatements()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("18")));
    // Twenty lines alternating I1 and K1, each with H set to its index, so the order checks below
    // can tell the rows apart.
    for (int i = 0; i < 20; ++i)
        QVERIFY(AddLine(fdm, i % 2 ? QStringLiteral("K1") : QStringLiteral("I1"), 1, {{QStringLiteral("H"), i}}));
    QStringList seen;
    auto previous = FSDM->DB->WillExecute;
    // From here on, records every statement with its whitespace simplified.
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) { seen << s.simplified(); };
    QVERIFY(AddLine(fdm, QStringLiteral("D1")));
    const QStringList adding = seen;
    seen.clear();
    const int key = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(fdm.OpenTableBill(QStringLiteral("18")));
    const QStringList reopening = seen;
    FSDM->DB->WillExecute = previous;
    // The bill's stored sums, moved by the new line, come with the bill's
    // row that the lock read: neither the other 20 lines nor the row again.
    QCOMPARE(adding.size(), 4);
    // The first statement reads the product's price.
    QVERIFY2(adding.at(0).startsWith(QLatin1String("SELECT DOVIZ,FIYAT")), qPrintable(adding.join('\n')));
    // Next, the bill's row with its SATIRNET sums, read under the connection's row lock clause.
    QVERIFY2(adding.at(1).startsWith(QLatin1String("SELECT ")) && adding.at(1).contains(QLatin1String("FROM [ADISYON] WHERE")) &&
                 adding.at(1).contains(QLatin1String("[SATIRNET]")) && adding.at(1).endsWith(FSDM->DB->LockRowsClause()),
             qPrintable(adding.join('\n')));
    QVERIFY2(adding.at(2).startsWith(QLatin1String("INSERT INTO [ADSSATIR]")), qPrintable(adding.join('\n')));
    // The totals the line moved, by the bill's key: the lock keeps its row as read.
    QVERIFY2(adding.at(3).startsWith(QLatin1String("UPDATE ADISYON SET ")) && adding.at(3).contains(QLatin1String("SATIRNET=?")) &&
                 adding.at(3).endsWith(QLatin1String(" WHERE FISCOUNTER=?")),
             qPrintable(adding.join('\n')));
    // Reopening takes two statements: one for the bill and one for the lines.
    QCOMPARE(reopening.size(), 2);
    QCOMPARE(fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), key);
    QCOMPARE(fdm.tAdsSatir->RecordCount(), 21);
    // Lines come by person, then in entry order.
    QCOMPARE(fdm.tAdsSatir->Value(0, fdm.tAdsSatir->FindField(QStringLiteral("H"))).toInt(), 0);
    QCOMPARE(fdm.tAdsSatir->Value(20, fdm.tAdsSatir->FindField(QStringLiteral("H"))).toInt(), 19);
    // Ten K1 at 50, ten I1 at 10 and one D1 at 30 make 630.
    QCOMPARE(fdm.tAdisyon->AsFloat(QStringLiteral("TOPLAM")), 10 * 50.0 + 10 * 10.0 + 30.0);
}

// Posting a line writes only the totals of the bill: columns another
// workstation changed meanwhile stay as it left them, and totals it changed are
// computed again from the lines.
void TstFdm::otherWorkstationsHeaderKept()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("19")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    const QString key = fdm.tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    // The other workstation (a handheld terminal) adds a line without discount
    // and amount, changes persons and name, and its totals.
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,INDORAN,TUTAR) VALUES (") + key +
         QStringLiteral(",'I1',1,10,NULL,NULL)"));
    // Raises KISI to 4, renames the customer and writes totals of 60, which is 50 + 10.
    EXEC(QStringLiteral("UPDATE ADISYON SET KISI=4, MUSTERIADI='ZEYNEP', STOPLAM=60, TOPLAM=60 WHERE FISCOUNTER=") + key);
    // Posting D1 keeps KISI 4 and the name and stores TOPLAM 50 + 10 + 30 = 90, and the set shows
    // the same values.
    QVERIFY(AddLine(fdm, QStringLiteral("D1")));
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + key;
    QCOMPARE(SqlNumber(QStringLiteral("SELECT KISI") + where), 4.0);
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIADI") + where), QStringLiteral("ZEYNEP"));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT TOPLAM") + where), 90.0);
    QCOMPARE(fdm.tAdisyon->AsInteger(QStringLiteral("KISI")), 4);
    QCOMPARE(fdm.tAdisyon->AsFloat(QStringLiteral("TOPLAM")), 90.0);
    // Opened here, its line gets the discount 0 and its stored amount.
    QVERIFY(fdm.OpenTableBill(QStringLiteral("19")));
    QCOMPARE(fdm.tAdsSatir->RecordCount(), 3);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE INDORAN IS NULL OR TUTAR IS NULL")), QStringLiteral("0"));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=") + key), 90.0);
    // A column both changed is a conflict, not an overwrite.
    QVERIFY(fdm.tAdisyon->Edit());
    fdm.tAdisyon->SetValue(QStringLiteral("KISI"), 2);
    EXEC(QStringLiteral("UPDATE ADISYON SET KISI=6, TOPLAM=1 WHERE FISCOUNTER=") + key);
    QVERIFY(!ErrorOf([&] { fdm.RecalcBillTotals(); }).isEmpty());
    QCOMPARE(SqlNumber(QStringLiteral("SELECT KISI") + where), 6.0);
}

// One open bill per table and department; closed bills, delivery tables and
// bills without a table number may repeat.
void TstFdm::oneOpenBillPerTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Inserts directly through the connection and reports whether the database accepted the row,
    // so the rule is checked in the database, without the module.
    auto insert = [](int key, const QString &dep, const QString &table) {
        QString err;
        const bool ok = FSDM->DB->Execute(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO) VALUES (") +
                                              QString::number(key) + QLatin1Char(',') + SQLQuote(dep) + QLatin1Char(',') +
                                              SQLQuote(table) + QLatin1Char(')'),
                                          &err);
        return ok;
    };
    QVERIFY(insert(1001, QStringLiteral("01"), QStringLiteral("5")));
    // A second 01 bill on table 5 is refused, while department 02 may hold table 5.
    QVERIFY(!insert(1002, QStringLiteral("01"), QStringLiteral("5")));
    QVERIFY(insert(1003, QStringLiteral("02"), QStringLiteral("5")));
    // Z tables, PAKET tables and empty table numbers may each repeat.
    QVERIFY(insert(1004, QStringLiteral("01"), QStringLiteral("Z5")));
    QVERIFY(insert(1005, QStringLiteral("01"), QStringLiteral("Z5")));
    QVERIFY(insert(1006, QStringLiteral("01"), QStringLiteral("PAKET01")));
    QVERIFY(insert(1007, QStringLiteral("01"), QStringLiteral("PAKET01")));
    QVERIFY(insert(1008, QStringLiteral("01"), QString()));
    QVERIFY(insert(1009, QStringLiteral("01"), QString()));
    // Closing the open bill frees the table.
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z5' WHERE FISCOUNTER=1001"));
    // Once 1001 has become Z5, department 01 takes a new bill on table 5.
    QVERIFY(insert(1010, QStringLiteral("01"), QStringLiteral("5")));
}

// A new bill refused while the table stays free (the bill that took the table
// a moment before has moved on or closed by the time it is read) is tried
// again; one refused every time is told after the last try.
void TstFdm::newBillTriedAgain()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    // Makes the database refuse any ADISYON row whose ODERNO is REFUSED.
    QVERIFY(testsql::InjectFailure(QStringLiteral("ADISYON"), QStringLiteral("NEW.ODERNO = 'REFUSED'")));
    int tries = 0;
    // Only the first try is marked, so the second succeeds: two tries, no message and one bill on
    // table 5.
    const auto fill = [&tries](TDDSet &b) {
        if (++tries == 1)
            b.SetValue(QStringLiteral("ODERNO"), QStringLiteral("REFUSED"));
    };
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5"), fill));
    QCOMPARE(tries, 2);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO='5'")), 1.0);
    QCOMPARE(fdm.tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("5"));

    QVERIFY(testsql::RemoveFailure(QStringLiteral("ADISYON")));
    // Without a condition, every insert fails. OpenOrCreateTableBill fills the bill kNewBillTries
    // times, then fails with a single message ending " : Adisyon Refresh" and stores nothing.
    QVERIFY(testsql::InjectFailure(QStringLiteral("ADISYON")));
    tries = 0;
    QVERIFY(!fdm.OpenOrCreateTableBill(QStringLiteral("6"), [&tries](TDDSet &) { ++tries; }));
    QCOMPARE(tries, TFDM::kNewBillTries);
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY2(ws.prompter()->lastMessage().endsWith(QStringLiteral(" : Adisyon Refresh")), qPrintable(ws.prompter()->lastMessage()));
    QCOMPARE(SqlNumber(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO='6'")), 0.0);
}

// Another workstation merges the table's bill into another one between the
// read of the bill and the read of its lines: the lines are gone, the bill is
// read again as stored (closed), and the table has no open bill; it takes a
// new one rather than showing the closed one as open.
void TstFdm::billMergedAwayWhileOpened()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFDM &fdm = *m_fdm;
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    // Table 5 gets two K1, and table 6 gets a bill of its own as the merge target.
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 2));
    const int key = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("6")));
    const int other = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // Closes the sets so that the next opening reads the bill afresh.
    fdm.CloseBillDataSets();
    // The new hook wraps the set's own BeforeOpen. On the first opening of the lines, it moves
    // them to bill other and closes bill key as Z5, then runs the original hook.
    const auto own = fdm.tAdsSatir->BeforeOpen;
    bool merged = false;
    fdm.tAdsSatir->BeforeOpen = [&](TDDSet &ds) {
        // std::exchange sets merged and returns false only on the first call, so later openings
        // run just the original hook.
        if (!std::exchange(merged, true)) {
            EXEC(QStringLiteral("UPDATE ADSSATIR SET FISCOUNTER=%1 WHERE FISCOUNTER=%2").arg(other).arg(key));
            EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z5' WHERE FISCOUNTER=%1").arg(key));
        }
        own(ds);
    };
    // Opening table 5 fails and leaves no bill open; the later prompt check shows this happens
    // without any message.
    QVERIFY(!fdm.OpenTableBill(QStringLiteral("5")));
    QVERIFY(merged);
    QVERIFY(!fdm.tAdisyon->Active());
    // Creating a bill gives a new key with MASANO 5.
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    QVERIFY(fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != key);
    QCOMPARE(fdm.tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("5"));
    QVERIFY(ws.prompter()->messages().isEmpty());
}

// Several workstations opening the same free table at once end with one bill.
void TstFdm::concurrentOpeners()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Frees the module in this process; only the children open table 7.
    m_fdm.reset();
    const int workers = 6;
    // The go file is the start signal. Each child prints ready, then polls for the file.
    const QString go = ws.path(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> procs;
    // Six children named WS0 to WS5. RunChild turns the last digit into waiter codes 00 to 05.
    for (int i = 0; i < workers; ++i)
        procs.push_back(testenv::StartChild(QStringLiteral("opentable"), ws.folder(),
                                            {{QStringLiteral("ZIVO_GO"), go},
                                             {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS%1").arg(i)}},
                                            QProcess::ForwardedErrorChannel));
    // Every workstation is up before they all go.
    for (auto &proc : procs) {
        QVERIFY(proc->waitForStarted(30000));
        // Waits for a full line from each child, and that line must be ready.
        while (!proc->canReadLine())
            QVERIFY(proc->waitForReadyRead(120000));
        QCOMPARE(proc->readLine().trimmed(), QByteArray("ready"));
    }
    // Creating the file releases every child at once.
    QFile(go).open(QIODevice::WriteOnly);
    QSet<QByteArray> keys;
    for (auto &proc : procs) {
        QVERIFY(proc->waitForFinished(120000));
        QCOMPARE(proc->exitCode(), 0);
        // Each child prints its bill key. All six must print the same key, and the database must
        // hold one bill for 01 and table 7 with that key.
        keys.insert(proc->readAll().trimmed());
    }
    QCOMPARE(keys.size(), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='01' AND MASANO='7'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU='01' AND MASANO='7'")).toUtf8(), *keys.begin());
}

// A child process: one workstation opening table 7.
static int RunChild()
{
    // The folder and the computer name come from the environment that the parent set.
    progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
    // A scripted prompter collects the messages, which are printed to stderr when a step fails.
    ScriptedPrompter p;
    SetPrompter(&p);
    TFSDM sdm;
    // Exit codes: 2 for start-up, 3 for departments, 4 for opening table 7; the parent expects 0.
    if (!sdm.DataModuleCreate()) {
        fprintf(stderr, "start-up failed: %s\n", qPrintable(p.lastMessage()));
        return 2;
    }
    TTestFDM fdm(FSDM->DB);
    ResetWorkingValues();
    TestTill().SignedInWaiterName = QStringLiteral("ALI");
    // "0" plus the last character of ZIVO_COMPUTERNAME, so WS3 becomes waiter 03.
    TestTill().WaiterCode = QStringLiteral("0") + qEnvironmentVariable("ZIVO_COMPUTERNAME").right(1);
    // Connected and warm before the start.
    if (!fdm.OpenDepartments())
        return 3;
    fprintf(stdout, "ready\n");
    fflush(stdout);
    const QString go = qEnvironmentVariable("ZIVO_GO");
    // Polls every 200 microseconds until the parent creates the file.
    while (!QFile::exists(go))
        QThread::usleep(200);
    if (!fdm.OpenOrCreateTableBill(QStringLiteral("7"))) {
        fprintf(stderr, "child said: %s\n", qPrintable(p.messages().join(QLatin1Char('|'))));
        return 4;
    }
    // The bill key, which the parent reads with readAll after the child finishes.
    fprintf(stdout, "%d\n", fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
    fflush(stdout);
    return 0;
}

// The test main, which runs RunChild instead of the tests when the program is started as the
// opentable child.
ZIVO_TEST_MAIN_WITH_CHILD(TstFdm, "opentable", RunChild)

#include "tst_fdm.moc"

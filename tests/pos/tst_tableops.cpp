// The main window's own table and bill items on both engines: every table
// freed, the dirty-table rule off, a bill named, and "Vazgeç" on an
// unprinted bill (deleted with its lines), on a bill with a printed line
// (only closed) and on an unprinted bill that carries a partial payment (kept
// whole, with its payment); the stock given back in the order of the products,
// so that a cancel waits for another workstation's change of the same stock.
#include "tests/common/LockingPeer.h"
#include "pos/MainTableOps.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QtTest>

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    kWaiterAli,
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('K1','KOFTE','Y',12.5,'TL','1',1000)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('I1','AYRAN','I',5,'TL','2',1000)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,1)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',4,3)",
};

}  // namespace

class TstTableOps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void freeAllAndDirtyOff();
    void nameBill();
    void cancel_data();
    void cancel();
    void cancelWaitsForTheStock();
};

void TstTableOps::freeAllAndDirtyOff()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(tableops::FreeAllTables(FSDM->DB));
    QCOMPARE(Count(QStringLiteral("MASALAR"), QStringLiteral("STATU<>0")), 0);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);   // bills are not touched
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("1"));
    tableops::DirtyTablesOff();
    QCOMPARE(ReadConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("1")),
             QStringLiteral("0"));
}

void TstTableOps::nameBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    ws.prompter()->inputs = {QStringLiteral("AHMET'IN MASASI")};
    QVERIFY(tableops::NameBill(fdm));
    QCOMPARE(Sql(QStringLiteral("SELECT ADISYONNO FROM ADISYON")), QStringLiteral("AHMET'IN MASASI"));
    ws.prompter()->inputs = {QString()};   // cancelled
    QVERIFY(!tableops::NameBill(fdm));
    QCOMPARE(Sql(QStringLiteral("SELECT ADISYONNO FROM ADISYON")), QStringLiteral("AHMET'IN MASASI"));
    // A name longer than its column: raised to the caller with the edit
    // cancelled, nothing shown by the rule, the stored name kept.
    ws.prompter()->clear();
    ws.prompter()->inputs = {QString(60, QLatin1Char('X'))};
    QVERIFY_THROWS_EXCEPTION(SqlError, tableops::NameBill(fdm));
    QCOMPARE(fdm.tAdisyon->GetState(), TDDSet::dsBrowse);
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT ADISYONNO FROM ADISYON")), QStringLiteral("AHMET'IN MASASI"));
}

void TstTableOps::cancel_data()
{
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("bills");
    QTest::addColumn<double>("paid");   // cash taken on the bill before
    QTest::newRow("all unprinted") << false << true << int(tableops::CancelOutcome::Deleted) << 0 << 0.0;
    QTest::newRow("declined") << false << false << int(tableops::CancelOutcome::Declined) << 1 << 0.0;
    QTest::newRow("one printed line") << true << true << int(tableops::CancelOutcome::Kept) << 1 << 0.0;
    QTest::newRow("unprinted, 20 paid") << false << true << int(tableops::CancelOutcome::Failed) << 1 << 20.0;
}

void TstTableOps::cancel()
{
    QFETCH(bool, printed);
    QFETCH(bool, confirm);
    QFETCH(int, outcome);
    QFETCH(int, bills);
    QFETCH(double, paid);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 2));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 1, {{QStringLiteral("ACIKLAMA"), QStringLiteral("x")}}));
    if (printed)
        EXEC(QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE ADET=1"));
    // Order entry took the three from stock; what the cancel deletes comes back.
    EXEC(QStringLiteral("UPDATE URUN SET KALAN=7 WHERE KODU='K1'"));
    if (paid != 0) {
        EXEC(QStringLiteral("UPDATE ADISYON SET ONAKIT=") + QString::number(paid));
        QVERIFY(fdm.OpenTableBill(QStringLiteral("1")));
    }
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    ws.prompter()->clear();
    ws.prompter()->yesNo = {confirm};
    QCOMPARE(int(tableops::CancelBill(fdm)), outcome);
    QVERIFY(!fdm.tAdisyon->Active());
    QCOMPARE(Count(QStringLiteral("ADISYON")), bills);
    if (outcome == int(tableops::CancelOutcome::Deleted)) {
        QCOMPARE(ws.prompter()->lastMessage(), tableops::EmptyBillDeletedText());
        QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
        QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 10.0);
    } else {
        QCOMPARE(Count(QStringLiteral("ADSSATIR")), 2);
        QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 7.0);
    }
    if (paid != 0) {
        QCOMPARE(ws.prompter()->lastMessage(), TFDM::PaidBillDeleteText());
        QCOMPARE(Sql(QStringLiteral("SELECT ONAKIT FROM ADISYON")).toDouble(), paid);
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Another workstation changes the stock of two products in their order (I1,
// then K1) while this one cancels a bill whose lines came the other way
// round: the cancel takes the stock in the same order, waits, and neither
// ends in a deadlock.
void TstTableOps::cancelWaitsForTheStock()
{
    if (!testenv::IsServer())
        QSKIP("the file engine's transactions take the whole file");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(AddLine(fdm, QStringLiteral("I1"), 1));
    QVERIFY(AddLine(fdm, QStringLiteral("K1"), 2));
    testenv::LockingPeer other(ws.databaseName(), {QStringLiteral("UPDATE urun SET kalan=kalan-1 WHERE kodu='I1'")},
                               {QStringLiteral("UPDATE urun SET kalan=kalan-1 WHERE kodu='K1'")});
    QCOMPARE(other.holding(), QString());
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true};
    QCOMPARE(tableops::CancelBill(fdm), tableops::CancelOutcome::Deleted);
    QCOMPARE(other.result(), QString());
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='I1'")).toDouble(), 1000.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 1001.0);
}

ZIVO_TEST_MAIN_WITH_CHILD(TstTableOps, "none", [] { return 1; })

#include "tst_tableops.moc"

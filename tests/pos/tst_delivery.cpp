// Delivery orders, the call log, delivery runs and the caller-ID sources on
// both engines: the delivery table chosen (also by two workstations at once),
// a courier's one open run (also by the database's rule and by two
// workstations), the vehicle's start kilometres, bills freed from runs, the
// callers found by the delivery window and by the call log, one line for the
// same product twice, the address stored once, a modem on a pseudo-terminal
// and a UDP sender reaching the call log.
#include "pos/CallerId.h"
#include "pos/Delivery.h"
#include "pos/DeliveryRuns.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "tests/common/PtyPeer.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('05','PAKET SERVIS','B',1)",
    kWaiterAli,
    "INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('P1','PIDE','Y',50,'TL','1',1000)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('A1','AYRAN','I',10,'TL','2',1000)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET01',1,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET02',1,0)",
    "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,TEL,FAX,DIGERTEL,EK1,IPTAL) VALUES "
    "(1,'05321112233','AYSE YILMAZ','CINAR SK 4','05321112233','02124445566','',  '',0)",
    "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,TEL,FAX,DIGERTEL,EK1,IPTAL) VALUES "
    "(2,'MEHMET','MEHMET KAYA','GUL SK 7','02120000000','','05337778899 / 05441112233','',0)",
    "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,TEL,FAX,DIGERTEL,EK1,IPTAL) VALUES "
    "(3,'OFIS','O''NEIL OFIS','LALE SK 1','','','','05059990000',0)",
};

// Runs the query with no bound values and returns the first column of the first row as the
// database gave it, not turned into text the way Sql does, so the tests can check the stored type
// of a time column through TDDSet::ToTime. A failed query or an empty result logs the error with
// the statement and returns an invalid QVariant.
QVariant Stored(const QString &sql)
{
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, sql, {}, &err);
    if (!q || !q->next()) {
        qWarning() << err << sql;
        return {};
    }
    return q->value(0);
}

// A delivery workstation: the shared seed rows, department 05 as the working department, and a
// TTestFDM over the shared database. fdm is made only after seeding succeeds; when start returns
// false it stays null and must not be used.
struct Pos {
    std::unique_ptr<TFDM> fdm;
    bool start()
    {
        if (!Seed(kSeed))
            return false;
        ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS"));
        fdm = std::make_unique<TTestFDM>(FSDM->DB);
        return true;
    }
};

// An open run of a courier, as the run window saves it.
struct Runs {
    // Dataset over SIPDAGITIM in key order; the rules installed below on this dataset are what
    // refuse a courier's second open run and a return without kilometres in the tests that follow.
    TDDSet runs{FSDM->DB};
    Runs()
    {
        runs.eTableName = QStringLiteral("SIPDAGITIM");
        runs.eOrder = QStringLiteral("SIPDAGITIMID");
        delivery::InstallRunRules(runs, QStringLiteral("01"));
    }
    // A new run; its key (0 when refused, the message in `error`).
    int add(const QString &courier, const QString &vehicle = QString(), QString *error = nullptr)
    {
        // Opened on first use only; RunChild opens it before meeting the other child, so in the
        // race only Append and Post run at the same moment.
        if (!runs.Active() && !runs.Open())
            return 0;
        try {
            // A refused run can come back in two ways, as a false Post with LastError set or as a
            // thrown SqlError. Both paths Cancel the unsaved row so the dataset can Append again
            // on the next call, and both hand the message back through `error`.
            if (!runs.Append())
                return 0;
            runs.SetValue(QStringLiteral("GKODU"), courier);
            if (!vehicle.isEmpty())
                runs.SetValue(QStringLiteral("ARACNO"), vehicle);
            if (!runs.Post()) {
                if (error)
                    *error = runs.LastError();
                runs.Cancel();
                return 0;
            }
        } catch (const SqlError &e) {
            if (error)
                *error = e.message();
            runs.Cancel();
            return 0;
        }
        // The key is read from the row just posted, which is still the current row.
        return runs.AsInteger(QStringLiteral("SIPDAGITIMID"));
    }
};

}  // namespace

class TstDelivery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so a department or setting made working by an earlier test
    // does not carry into the next one.
    void init() { ResetWorkingValues(); }
    void deliveryDepartment();
    void deliveryTableChoice();
    void twoWorkstationsDeliveryTables();
    void courierOneOpenRun();
    void twoWorkstationsOneCourier();
    void vehicleStartKm();
    void returnNeedsKm();
    void runsFreeTheirBills();
    void callers_data();
    void callers();
    void takeCallIntoBill();
    void sameProductTwice();
    void saveAddress();
    void discardGivesUpOnlyUnsentLines();
    void discardOnASharedTable();
    void modemLines_data();
    void modemLines();
    void modemOnPty();
    void udpSender();
};

void TstDelivery::deliveryDepartment()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    // Books taken after seeding; ZIVO_MONEY_CHECKS at the end of each test compares against this
    // snapshot.
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    // No setting typed yet: department 05 is found through its name PAKET SERVIS alone.
    QCOMPARE(delivery::DeliveryDepartment(*FSDM->DB), QStringLiteral("05"));
    WriteConfig(QStringLiteral("Paket"), QStringLiteral("Paket Departman Kodu"), QStringLiteral("01"));
    QCOMPARE(delivery::DeliveryDepartment(*FSDM->DB), QStringLiteral("01"));
    // Read while no department is a delivery one: empty, and nothing is
    // stored (a read never writes). The delivery department added afterwards
    // is found without the setting being typed; one typed later still wins.
    EXEC(QStringLiteral("DELETE FROM CONFIG WHERE SECTIONSTR='Paket'"));
    EXEC(QStringLiteral("UPDATE DEPART SET ADI='EV SERVISI' WHERE KODU='05'"));
    // The cache is cleared so the deleted setting is not served from memory on the next read.
    ClearConfigCache();
    QCOMPARE(delivery::DeliveryDepartment(*FSDM->DB), QString());
    // Counts rows for the key with a null or empty value; zero shows the read with no delivery
    // department left no empty setting behind.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Paket' AND KEYNAME='Paket Departman Kodu' "
                                "AND (VALUESTR IS NULL OR VALUESTR='')")),
             QStringLiteral("0"));
    EXEC(QStringLiteral("UPDATE DEPART SET ADI='PAKET SERVIS' WHERE KODU='05'"));
    QCOMPARE(delivery::DeliveryDepartment(*FSDM->DB), QStringLiteral("05"));
    WriteConfig(QStringLiteral("Paket"), QStringLiteral("Paket Departman Kodu"), QStringLiteral("01"));
    QCOMPARE(delivery::DeliveryDepartment(*FSDM->DB), QStringLiteral("01"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::deliveryTableChoice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    // FreeDeliveryTable only names a table: PAKET01 is still free afterwards, since the next
    // OpenDeliveryBill gets it.
    QCOMPARE(delivery::FreeDeliveryTable(*FSDM->DB, QStringLiteral("05")), QStringLiteral("PAKET01"));
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("PAKET01"));
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("DEPKODU")), QStringLiteral("05"));
    // A new bill like every other: the cash account's code until the
    // caller's number is known.
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("T9999"));
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIKODU FROM ADISYON WHERE MASANO='PAKET01'")), QStringLiteral("T9999"));
    // Opening the bill marks its table busy (STATU 1), which is what makes the next open pass it
    // over.
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET01'")), QStringLiteral("1"));
    // The first in use: the second.
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("PAKET02"));
    // Both in use: PAKET01 again, a bill of its own.
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("PAKET01"));
    // Two bills now share PAKET01, and three exist in all, one for each OpenDeliveryBill call.
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO='PAKET01'")), 2);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 3);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::twoWorkstationsDeliveryTables()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    // On the server the first bill's insert takes a while, so the other
    // workstation's choice really meets it.
    if (testenv::IsServer())
        EXEC(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow() RETURNS trigger AS $f$ BEGIN PERFORM pg_sleep(0.5); "
                            "RETURN NEW; END $f$ LANGUAGE plpgsql; "
                            "CREATE TRIGGER zivo_slow AFTER INSERT ON adisyon FOR EACH ROW EXECUTE FUNCTION zivo_slow()"));
    QList<QByteArray> outputs;
    QString error;
    // Two child processes in "table" mode each open one delivery bill and print its table. The
    // output is sorted because the children may finish in either order; two different tables and
    // two bills show that concurrent choosers never both took PAKET01.
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("table"), 2, &outputs, &error), qPrintable(error));
    QStringList tables;
    for (const QByteArray &o : outputs)
        tables << QString::fromUtf8(o).trimmed();
    tables.sort();
    QCOMPARE(tables, (QStringList{QStringLiteral("PAKET01"), QStringLiteral("PAKET02")}));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::courierOneOpenRun()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    const int first = r.add(QStringLiteral("02"));
    QVERIFY(first > 0);
    // The date and start time were filled on Post by the run rules, not by add.
    QCOMPARE(r.runs.AsString(QStringLiteral("TARIH")).isEmpty(), false);
    QVERIFY(!r.runs.IsNull(QStringLiteral("BASSAAT")));
    QString error;
    QCOMPARE(r.add(QStringLiteral("02"), QString(), &error), 0);
    QCOMPARE(error, delivery::CourierBusyText());
    // Another courier may go.
    QVERIFY(r.add(QStringLiteral("01")) > 0);
    // The database's own rule: a second open run of a courier never lands.
    QString err;
    // A raw insert skips the dataset's rules, so the false return here comes from the database
    // alone.
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH) VALUES ('02','2026-12-13')"), &err));
    // Back with the kilometres: the courier may go again.
    QVERIFY(r.runs.Locate(QStringLiteral("SIPDAGITIMID"), first));
    // Closing the run needs BITISKM as well (see returnNeedsKm); only once it is posted does
    // courier 02 count as free again.
    delivery::MarkReturned(r.runs);
    r.runs.SetValue(QStringLiteral("BITISKM"), 1400);
    QVERIFY(r.runs.Post());
    QVERIFY(r.add(QStringLiteral("02")) > 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::twoWorkstationsOneCourier()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    // The same half-second delay, here after each insert into sipdagitim, so both children's runs
    // are in flight together.
    if (testenv::IsServer())
        EXEC(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow() RETURNS trigger AS $f$ BEGIN PERFORM pg_sleep(0.5); "
                            "RETURN NEW; END $f$ LANGUAGE plpgsql; "
                            "CREATE TRIGGER zivo_slow AFTER INSERT ON sipdagitim FOR EACH ROW EXECUTE FUNCTION zivo_slow()"));
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("run"), 2, &outputs, &error), qPrintable(error));
    QStringList results;
    for (const QByteArray &o : outputs)
        results << QString::fromUtf8(o).trimmed();
    results.sort();
    // Exactly one child's run landed and the other got the busy text, whichever order they ran in.
    QCOMPARE(results, (QStringList{QStringLiteral("added"), QStringLiteral("refused: ") + delivery::CourierBusyText()}));
    QCOMPARE(Count(QStringLiteral("SIPDAGITIM"), QStringLiteral("GKODU='02'")), 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::vehicleStartKm()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    // Two finished runs of vehicle 34 AB 12 ending at 1200 and 1350 km, and one of another vehicle
    // ending at 9000.
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES ('01','2026-12-12',1100,'12:00',1200,'34 AB 12')"));
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES ('01','2026-12-12',1200,'14:00',1350,'34 AB 12')"));
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES ('01','2026-12-12',1,'14:00',9000,'06 X 1')"));
    // 1350 comes from the second run of this vehicle; the first run's 1200 and the other vehicle's
    // 9000 are not taken.
    QCOMPARE(delivery::VehicleKm(*FSDM->DB, QStringLiteral("34 AB 12")), 1350.0);
    // A vehicle with no runs gives 0.
    QCOMPARE(delivery::VehicleKm(*FSDM->DB, QStringLiteral("35 ZZ 99")), 0.0);
    Runs r;
    QVERIFY(r.add(QStringLiteral("02"), QStringLiteral("34 AB 12")) > 0);
    // Naming the vehicle on a new run fills its BASKM from VehicleKm, here 1350.
    QCOMPARE(Sql(QStringLiteral("SELECT BASKM FROM SIPDAGITIM WHERE GKODU='02'")).toDouble(), 1350.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::returnNeedsKm()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    QVERIFY(r.add(QStringLiteral("02")) > 0);
    // MarkReturned with a time that has seconds; BITISKM is still unset, so Post must be refused.
    delivery::MarkReturned(r.runs, QTime(15, 30, 12));
    QString error;
    // The refusal may arrive as a false Post or as a thrown SqlError; either way the message must
    // be ReturnKmText.
    try {
        QVERIFY(!r.runs.Post());
        error = r.runs.LastError();
    } catch (const SqlError &e) {
        error = e.message();
    }
    QCOMPARE(error, delivery::ReturnKmText());
    // Zero kilometres is refused too, and this time always by a thrown SqlError.
    r.runs.SetValue(QStringLiteral("BITISKM"), 0);
    QVERIFY_THROWS_EXCEPTION(SqlError, r.runs.Post());
    r.runs.SetValue(QStringLiteral("BITISKM"), 1420);
    QVERIFY(r.runs.Post());
    // Stored at minute precision: 15:30:12 reads back as 15:30.
    QCOMPARE(TDDSet::ToTime(Stored(QStringLiteral("SELECT BITISSAAT FROM SIPDAGITIM"))),
             QTime(15, 30));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::runsFreeTheirBills()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("P1")));
    // FISCOUNTER is the bill's key, used to hand the bill to a run and to take it off.
    const int a = p.fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("A1")));
    const int b = p.fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // UnassignedCondition is a WHERE fragment that matches bills not yet on a run; both new bills
    // match it.
    const QString unassigned = QStringLiteral("ADISYON WHERE ") + delivery::UnassignedCondition();
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ") + unassigned), QStringLiteral("2"));
    Runs r;
    const int run = r.add(QStringLiteral("02"));
    QVERIFY(run > 0);
    delivery::GiveBillToRun(*FSDM->DB, a, run);
    delivery::GiveBillToRun(*FSDM->DB, b, run);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ") + unassigned), QStringLiteral("0"));
    // The run's TOPLAM is the sum of its bills: P1 at 50 plus A1 at 10 gives 60.
    QVERIFY(delivery::RecalculateRun(r.runs));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM SIPDAGITIM")).toDouble(), 60.0);
    // Taken off: in the picker again.
    delivery::TakeBillOffRun(*FSDM->DB, a, run);
    // Only bill a is back among the unassigned, and the total drops to b's 10.
    QCOMPARE(Sql(QStringLiteral("SELECT FISCOUNTER FROM ") + unassigned).toInt(), a);
    QVERIFY(delivery::RecalculateRun(r.runs));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM SIPDAGITIM")).toDouble(), 10.0);
    // A deleted run frees all its bills.
    QVERIFY(r.runs.Delete());
    QCOMPARE(Count(QStringLiteral("SIPDAGITIM")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ") + unassigned), QStringLiteral("2"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::callers_data()
{
    // number is the caller ID, extraFields the customer setting written before the lookup,
    // deliveryId what FindDeliveryCaller returns and logId what LogCall returns; -1 means no
    // customer.
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("extraFields");
    QTest::addColumn<int>("deliveryId");
    QTest::addColumn<int>("logId");
    QTest::newRow("telephone") << "05321112233" << "0" << 1 << 1;
    // Customer 1's FAX is found by the call log but not by the delivery window.
    QTest::newRow("fax: the call log only") << "02124445566" << "0" << -1 << 1;
    // The second number in customer 2's DIGERTEL, after " / ", is found by the delivery window
    // only.
    QTest::newRow("second number") << "05441112233" << "0" << 2 << -1;
    QTest::newRow("code") << "MEHMET" << "0" << 2 << -1;
    QTest::newRow("extra field") << "05059990000" << "0" << 3 << -1;
    // With the setting at "1", customer 3's number in EK1 no longer matches; at "0" it does.
    QTest::newRow("extra field switched off") << "05059990000" << "1" << -1 << -1;
    QTest::newRow("unknown") << "05550000000" << "0" << -1 << -1;
    // A number holding SQL quote text matches nobody and is logged verbatim, so it is handled as a
    // value and not as part of the statement.
    QTest::newRow("quote is a value") << "0' OR '1'='1" << "0" << -1 << -1;
}

void TstDelivery::callers()
{
    QFETCH(QString, number);
    QFETCH(QString, extraFields);
    QFETCH(int, deliveryId);
    QFETCH(int, logId);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Ek Alanlari Telefon Numarasi Olarak Kullan"), extraFields);
    QCOMPARE(delivery::FindDeliveryCaller(*FSDM->DB, number).id, deliveryId);
    // Fixed time and waiter "01", so the logged row can be checked field by field.
    const delivery::Caller logged = delivery::LogCall(*FSDM->DB, number, QDateTime(QDate(2026, 12, 13), QTime(1, 47, 5)), QStringLiteral("01"));
    QCOMPARE(logged.id, logId);
    // One row is logged for every call, an unknown caller included, and no customer is created by
    // either lookup.
    QCOMPARE(Count(QStringLiteral("CALLS")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT TEL FROM CALLS")), number);
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM CALLS")), number);
    // REHBERID holds the matched customer's id, or -1 when none matched.
    QCOMPARE(Sql(QStringLiteral("SELECT REHBERID FROM CALLS")).toInt(), logId);
    QCOMPARE(Sql(QStringLiteral("SELECT YETKILI FROM CALLS")), QStringLiteral("01"));
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 3);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::takeCallIntoBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    // 05337778899 is the first number in customer 2's DIGERTEL; TakeCall copies that customer's
    // id, name and address into the open bill.
    QCOMPARE(delivery::TakeCall(*p.fdm, QStringLiteral("05337778899")).id, 2);
    TDDSet &bill = *p.fdm->tAdisyon;
    QCOMPARE(bill.AsInteger(QStringLiteral("MUSTERIID")), 2);
    QCOMPARE(bill.AsString(QStringLiteral("FUNVANI")), QStringLiteral("MEHMET KAYA"));
    QCOMPARE(bill.AsString(QStringLiteral("FADRESI1")), QStringLiteral("GUL SK 7"));
    QVERIFY(bill.Post());
    // An unknown caller leaves the number for the address to be typed.
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QCOMPARE(delivery::TakeCall(*p.fdm, QStringLiteral("05550001122")).id, -1);
    // The unknown number replaces T9999 as the bill's customer code.
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("05550001122"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::sameProductTwice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    // Adding P1 a second time raises the quantity on its line instead of adding a line: two lines,
    // P1 at 2, and a total of 2 × 50 + 10 = 110.
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("P1")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("P1")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("A1")));
    const QString key = p.fdm->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + key), 2);
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE URUNKODU='P1'")).toDouble(), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + key).toDouble(), 110.0);
    // The customer's history sees them.
    EXEC(QStringLiteral("UPDATE ADISYON SET MUSTERIID=1 WHERE FISCOUNTER=") + key);
    QCOMPARE(delivery::BillCount(*FSDM->DB, 1), 1);
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, delivery::MostOrderedSql(), delivery::HistoryValues(1), &err);
    QVERIFY2(q, qPrintable(err));
    QVERIFY(q->next());
    // The first row of MostOrderedSql has the product code in column 2 and the ordered quantity in
    // column 3: P1 with 2.
    QCOMPARE(q->value(2).toString(), QStringLiteral("P1"));
    QCOMPARE(q->value(3).toDouble(), 2.0);
    q = TDDSet::RunBound(*FSDM->DB, delivery::LastOrdersSql(), delivery::HistoryValues(1), &err);
    QVERIFY2(q, qPrintable(err));
    int rows = 0;
    while (q->next())
        ++rows;
    // Two rows for the one bill, as many as its lines.
    QCOMPARE(rows, 2);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::saveAddress()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    TDDSet &bill = *p.fdm->tAdisyon;
    // Both names hold a quote, so saving the address must keep it as part of the text.
    QVERIFY(bill.Edit());
    bill.SetValue(QStringLiteral("FUNVANI"), QStringLiteral("ZEYNEP O'HARA"));
    bill.SetValue(QStringLiteral("FADRESI1"), QStringLiteral("ERIK SK 3"));
    // No number yet: the new bill's cash account code (in any letter case) or
    // an emptied box stores no customer, and says why.
    const int customers = Count(QStringLiteral("MUSTERI"));
    // The prompter is cleared each round, so messages holds only that code's reply: an empty
    // return and exactly one NoPhoneText.
    for (const QString &code : {QStringLiteral("T9999"), QStringLiteral("t9999 "), QString()}) {
        ws.prompter()->clear();
        bill.SetValue(QStringLiteral("MUSTERIKODU"), code);
        QCOMPARE(delivery::SaveAddress(*p.fdm), QString());
        QCOMPARE(ws.prompter()->messages(), QStringList{delivery::NoPhoneText()});
    }
    QCOMPARE(Count(QStringLiteral("MUSTERI")), customers);
    ws.prompter()->clear();
    bill.SetValue(QStringLiteral("MUSTERIKODU"), QStringLiteral("05431234567"));
    // A real number: a new customer is added with no prompt, and the returned text names the
    // number.
    const QString added = delivery::SaveAddress(*p.fdm);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
    QCOMPARE(added, delivery::CustomerAddedText(QStringLiteral("05431234567")));
    QCOMPARE(Sql(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE KODU='05431234567'")), QStringLiteral("ZEYNEP O'HARA"));
    bill.SetValue(QStringLiteral("FADRESI1"), QStringLiteral("ERIK SK 5"));
    // A second save with the same number updates that customer's row instead of adding one, and
    // returns the updated text.
    QCOMPARE(delivery::SaveAddress(*p.fdm), delivery::CustomerUpdatedText(QStringLiteral("05431234567")));
    QCOMPARE(Count(QStringLiteral("MUSTERI"), QStringLiteral("KODU='05431234567'")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT ADRES1 FROM MUSTERI WHERE KODU='05431234567'")), QStringLiteral("ERIK SK 5"));
    // The new customer's id comes after the three seeded ones.
    QVERIFY(Sql(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KODU='05431234567'")).toInt() > 3);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A given-up delivery bill: its unsent lines go with their stock given back;
// a line another workstation sent meanwhile keeps the bill and its table.
void TstDelivery::discardGivesUpOnlyUnsentLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("P1")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("A1")));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("A1")));
    // Stock is taken as each line is added: two A1 bring 1000 down to 998.
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='A1'")).toDouble(), 998.0);
    const QString key = p.fdm->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    // The other workstation sent the PIDE to the kitchen.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE URUNKODU='P1'"));
    ws.prompter()->clear();
    // DiscardDeliveryBill returns false while a sent line remains, and gives the user
    // KeptDeliveryBillText.
    QVERIFY(!delivery::DiscardDeliveryBill(*p.fdm));
    // The user is told the bill stays.
    QCOMPARE(ws.prompter()->messages(), QStringList{delivery::KeptDeliveryBillText()});
    // The dataset is closed even though the bill stays.
    QVERIFY(!p.fdm->tAdisyon->Active());
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + key), 1);
    // Only the sent P1 line is left, so the total falls to its 50. Stock goes back for the two
    // unsent A1, while P1 stays at 999 and the table stays busy.
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT URUNKODU FROM ADSSATIR")), QStringLiteral("P1"));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON")).toDouble(), 50.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='A1'")).toDouble(), 1000.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='P1'")).toDouble(), 999.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET01'")), QStringLiteral("1"));
    // Without a sent line the bill goes and its table is free.
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    // PAKET01 is still busy with the kept bill, so the new bill gets PAKET02.
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("PAKET02"));
    QVERIFY(delivery::AddProduct(*p.fdm, QStringLiteral("A1")));
    // With no sent line the discard succeeds: the bill is removed, PAKET02 is free again and the
    // A1 stock is back at 1000.
    QVERIFY(delivery::DiscardDeliveryBill(*p.fdm));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET02'")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='A1'")).toDouble(), 1000.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Every delivery table taken: the bills share PAKET01, and giving one up
// leaves the table busy for the other.
void TstDelivery::discardOnASharedTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Pos p;
    QVERIFY(p.start());
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    QVERIFY(delivery::OpenDeliveryBill(*p.fdm, QStringLiteral("05")));
    // The three opens take PAKET01, PAKET02 and then PAKET01 again; the bill discarded here is the
    // second one on PAKET01.
    QCOMPARE(p.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("PAKET01"));
    QVERIFY(delivery::DiscardDeliveryBill(*p.fdm));
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO='PAKET01'")), 1);
    // The first bill still sits on PAKET01, so the discard leaves the table busy and shows no
    // message.
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET01'")), QStringLiteral("1"));
    QVERIFY(ws.prompter()->messages().isEmpty());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::modemLines_data()
{
    // chunks are fed to the parser in order as separate reads; numbers are the calls expected, and
    // time is each call's HH:mm.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("time");
    // DATE 1213 with TIME 0147 gives 01:47; the RING lines and blank lines add no call.
    QTest::newRow("one call") << QList<QByteArray>{"RING\r\n\r\nDATE = 1213\r\nTIME = 0147\r\nNMBR = 05321112233\r\n\r\nRING\r\n"}
                              << QStringList{"05321112233"} << "01:47";
    // Fields split across reads are joined before parsing, and the +90 number's spaces are
    // dropped: +905321112233.
    QTest::newRow("in pieces") << QList<QByteArray>{"DATE = 12", "13\r\nTIME = 09", "05\r\nNMB", "R = +90 532 111 22 33\r\n"}
                               << QStringList{"+905321112233"} << "09:05";
    // NMBR = P gives no call at all.
    QTest::newRow("private number") << QList<QByteArray>{"DATE = 1213\r\nTIME = 0147\r\nNMBR = P\r\n"} << QStringList{} << "";
    // No DATE or TIME, so each call takes the clock's 08:00. Bare LF ends a line, and NMBR=222 is
    // read without spaces around the sign.
    QTest::newRow("two calls, LF only") << QList<QByteArray>{"NMBR = 111\nNMBR=222\n"} << QStringList{"111", "222"} << "08:00";
}

void TstDelivery::modemLines()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, numbers);
    QFETCH(QString, time);
    callerid::TModemLineParser parser;
    parser.lineName = QStringLiteral("COM3");
    // A fixed clock, used when the modem sends no time, so the expected times do not depend on
    // when the test runs.
    parser.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(8, 0)); };
    QList<callerid::Call> calls;
    for (const QByteArray &c : chunks)
        calls += parser.feed(c);
    QStringList got;
    for (const auto &c : calls) {
        got << c.number;
        QCOMPARE(c.line, QStringLiteral("COM3"));
        QCOMPARE(c.when.toString(QStringLiteral("HH:mm")), time);
    }
    QCOMPARE(got, numbers);
}

void TstDelivery::modemOnPty()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    ptypeer::Pty pty;
    QVERIFY(pty.ok());
    // The modem reads and writes the pseudo-terminal's device, while the test plays the modem on
    // the other end.
    auto modem = std::make_unique<callerid::TModemCallerId>(pty.device());
    QString error;
    QVERIFY2(modem->start(&error), qPrintable(error));
    // The modem is asked to report callers.
    QCOMPARE(pty.read(2000), QByteArray("AT+VCID=1\r"));
    auto &hub = callerid::TCallerIdHub::instance();
    // The hub's waiter supplies YETKILI for logged calls, here "02".
    hub.waiter = [] { return QStringLiteral("02"); };
    // The hub takes ownership of the modem source; the spy's arguments are the Call, the matched
    // customer id and the customer's name.
    hub.setSource(std::move(modem));
    QSignalSpy spy(&hub, &callerid::TCallerIdHub::call);
    // The call arrives in two writes 50 ms apart, so the modem source has to join lines across
    // reads.
    pty.write("RING\r\nDATE = 1213\r\nTIME = 0147\r\n");
    QTest::qWait(50);
    pty.write("NMBR = 05321112233\r\n");
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.at(0).at(1).toInt(), 1);
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("AYSE YILMAZ"));
    // Logged whether or not the call log is open.
    QCOMPARE(Count(QStringLiteral("CALLS")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT TEL FROM CALLS")), QStringLiteral("05321112233"));
    QCOMPARE(Sql(QStringLiteral("SELECT YETKILI FROM CALLS")), QStringLiteral("02"));
    // SAAT comes from the modem's TIME field, 01:47, not from the current time.
    QCOMPARE(TDDSet::ToTime(Stored(QStringLiteral("SELECT SAAT FROM CALLS"))), QTime(1, 47));
    // The hub is a singleton; its source and waiter are cleared so no later test receives calls
    // from this one.
    hub.setSource(nullptr);
    hub.waiter = nullptr;
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDelivery::udpSender()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    // Port 0 lets the system choose a free port; boundPort gives the one actually bound.
    auto udp = std::make_unique<callerid::TUdpCallerId>(0);
    QString error;
    QVERIFY2(udp->start(&error), qPrintable(error));
    const quint16 port = udp->boundPort();
    QVERIFY(port != 0);
    auto &hub = callerid::TCallerIdHub::instance();
    hub.setSource(std::move(udp));
    QSignalSpy spy(&hub, &callerid::TCallerIdHub::call);
    QUdpSocket sender;
    sender.writeDatagram(QByteArray("2;0533 777 88 99"), QHostAddress::LocalHost, port);
    QVERIFY(spy.wait(3000));
    const auto call = spy.at(0).at(0).value<callerid::Call>();
    QCOMPARE(call.line, QStringLiteral("2"));
    QCOMPARE(call.number, QStringLiteral("05337778899"));
    QCOMPARE(spy.at(0).at(1).toInt(), -1);   // the call log looks at TEL and FAX only
    // The modem-style form with a LINE field also works; this number is customer 1's FAX, so the
    // call log matches it.
    sender.writeDatagram(QByteArray("LINE = 1\r\nNMBR = 02124445566\r\n"), QHostAddress::LocalHost, port);
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.at(1).at(0).value<callerid::Call>().line, QStringLiteral("1"));
    QCOMPARE(spy.at(1).at(1).toInt(), 1);
    // Both datagrams were logged.
    QCOMPARE(Count(QStringLiteral("CALLS")), 2);
    hub.setSource(nullptr);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Both children wait until the other is ready, then act at once.
static bool MeetTheOther()
{
    // Both children share the folder named in ZIVO_FOLDER.
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    // An empty marker named with this child's worker number; the temporary QFile is closed at the
    // end of the statement.
    QFile(folder + QStringLiteral("/ready-%1").arg(testenv::ChildWorker())).open(QIODevice::WriteOnly);
    QElapsedTimer wait;
    wait.start();
    // Only workers 0 and 1 are waited for, so exactly two children meet. The loop polls every 5 ms
    // and gives up after 60 s.
    while (!(QFile::exists(folder + QStringLiteral("/ready-0")) && QFile::exists(folder + QStringLiteral("/ready-1")))) {
        if (wait.elapsed() > 60000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A child: one workstation taking a delivery order, or sending courier 02 out.
static int RunChild()
{
    // Exit codes tell the parent where a child stopped: 2 start, 3 opening the runs, 5 meeting the
    // other, 6 opening the bill, 0 done.
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS"));
    if (testenv::ChildMode() == QLatin1String("table")) {
        // Everything but the table choice is made before the meeting, so the two children race
        // only on OpenDeliveryBill.
        TTestFDM fdm(FSDM->DB);
        if (!MeetTheOther())
            return 5;
        if (!delivery::OpenDeliveryBill(fdm, QStringLiteral("05")))
            return 6;
        fprintf(stdout, "%s\n", qPrintable(fdm.tAdisyon->AsString(QStringLiteral("MASANO"))));
    } else {
        Runs r;
        if (!r.runs.Open())
            return 3;
        if (!MeetTheOther())
            return 5;
        QString error;
        // The printed line, "added" or "refused: " followed by the message, is what
        // twoWorkstationsOneCourier compares.
        if (r.add(QStringLiteral("02"), QString(), &error) > 0)
            fprintf(stdout, "added\n");
        else
            fprintf(stdout, "refused: %s\n", qPrintable(error));
    }
    // Flushed so the parent reads the line before the process exits.
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    // The event loop is needed by the signal spies and socket reads in the tests.
    QCoreApplication app(argc, argv);
    // A set child mode means this process was started by RunChildren as a workstation, not to run
    // the tests.
    if (!testenv::ChildMode().isEmpty())
        return RunChild();
    TstDelivery t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_delivery.moc"

// What the delivery-run window and the open-bill list change, on both
// engines: bills given to and taken off runs against what is stored (a bill
// another workstation gave away, took back, closed; a run deleted), the run's
// total and return over the stored run, two workstations giving the same
// order to their couriers at once, the open-bill list's conditions, a listed
// bill gone before it is opened, and the delivery-run reports SIPDAG001-003.
#include "reports/DefaultDesigns.h"
#include "core/session/DbAccess.h"
#include "pos/Delivery.h"
#include "pos/DeliveryRuns.h"
#include "pos/MainTableOps.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportQuery.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/sql/Transaction.h"
#include "reports/TextTemplate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('05','PAKET SERVIS','B',1)",
    kWaiterAli,
    "INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET01',1,1)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET02',1,1)",
    // Two delivery bills on no run, a closed one, one with a receipt of
    // waiter 02, and a restaurant bill.
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TUR,KISI,TOPLAM,FUNVANI,ADISYONNO,YETKILIKODU,FISLI) "
    "VALUES (101,'05','PAKET01','SATIS',1,60,'AYSE YILMAZ','A-101','01',0)",
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TUR,KISI,TOPLAM,FUNVANI,ADISYONNO,YETKILIKODU,FISLI) "
    "VALUES (102,'05','PAKET02','SATIS',1,42.5,'MEHMET KAYA','B-102','02',1)",
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TUR,KISI,TOPLAM,ONAKIT,ADISYONNO,YETKILIKODU,FISLI) "
    "VALUES (103,'05','ZPAKET01','SATIS',1,15,15,'a-103','01',0)",
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TUR,KISI,TOPLAM,ADISYONNO,YETKILIKODU,FISLI) "
    "VALUES (104,'01','5','SATIS',2,99,'R-104','01',0)",
};

// Runs as the run window keeps them.
struct Runs {
    TDDSet runs{FSDM->DB};
    Runs()
    {
        runs.eTableName = QStringLiteral("SIPDAGITIM");
        runs.eOrder = QStringLiteral("SIPDAGITIMID");
        delivery::InstallRunRules(runs, QStringLiteral("01"));
    }
    int add(const QString &courier)
    {
        if (!runs.Active() && !runs.Open())
            return 0;
        if (!runs.Append())
            return 0;
        runs.SetValue(QStringLiteral("GKODU"), courier);
        if (!runs.Post())
            return 0;
        return runs.AsInteger(QStringLiteral("SIPDAGITIMID"));
    }
};

int RunOf(int bill)
{
    return SQLLookup(QStringLiteral("SELECT SIPDAGITIMID FROM ADISYON WHERE FISCOUNTER=") + QString::number(bill)).toInt();
}

// Both children wait until the other is ready, then act at once.
bool MeetTheOther()
{
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    QFile(folder + QStringLiteral("/ready-%1").arg(testenv::ChildWorker())).open(QIODevice::WriteOnly);
    QElapsedTimer wait;
    wait.start();
    while (!(QFile::exists(folder + QStringLiteral("/ready-0")) && QFile::exists(folder + QStringLiteral("/ready-1")))) {
        if (wait.elapsed() > 60000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A child: one workstation giving bill 101 to its courier's run (worker 0:
// courier 01, worker 1: courier 02).
int RunChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS"));
    const QString courier = testenv::ChildWorker() == 0 ? QStringLiteral("01") : QStringLiteral("02");
    const int run = SQLLookup(QStringLiteral("SELECT SIPDAGITIMID FROM SIPDAGITIM WHERE GKODU='") + courier + QStringLiteral("'")).toInt();
    if (run == 0)
        return 3;
    if (!MeetTheOther())
        return 5;
    const QString refusal = testsql::Raised([&] { delivery::GiveBillToRun(*FSDM->DB, 101, run); });
    if (refusal.isEmpty())
        fprintf(stdout, "given %d\n", run);
    else
        fprintf(stdout, "refused: %s\n", qPrintable(refusal));
    fflush(stdout);
    return 0;
}

}  // namespace

class TstDeliveryRuns : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS")); }
    void giveAndTakeAgainstStored();
    void runGoneRefused();
    void totalOverStoredRun();
    void returnOverStoredRun();
    void twoWorkstationsSameOrder();
    void changesOnHandedConnection();
    void openBillList_data();
    void openBillList();
    void listedBillGone();
    void reports_data();
    void reports();
};

void TstDeliveryRuns::giveAndTakeAgainstStored()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    const int a = r.add(QStringLiteral("01"));
    const int b = r.add(QStringLiteral("02"));
    QVERIFY(a > 0 && b > 0);
    // A refusal is raised with its text (the window shows it); done raises nothing.
    const auto give = [](int bill, int run) { return testsql::Raised([&] { delivery::GiveBillToRun(*FSDM->DB, bill, run); }); };
    const auto take = [](int bill, int run) { return testsql::Raised([&] { delivery::TakeBillOffRun(*FSDM->DB, bill, run); }); };
    QCOMPARE(give(101, a), QString());
    QCOMPARE(RunOf(101), a);
    // Given again to the same run: nothing to do, no refusal.
    QCOMPARE(give(101, a), QString());
    // Another courier's window still showed it free: refused, stays on a.
    QCOMPARE(give(101, b), delivery::BillOnOtherRunText());
    QCOMPARE(RunOf(101), a);
    // Taken off by a window that thinks it is on b: refused.
    QCOMPARE(take(101, b), delivery::BillNotOnRunText());
    QCOMPARE(RunOf(101), a);
    QCOMPARE(take(101, a), QString());
    QCOMPARE(RunOf(101), 0);
    // Taken off twice (the other workstation was first): refused.
    QCOMPARE(take(101, a), delivery::BillNotOnRunText());
    // A bill closed out meanwhile (archived by the day close): refused.
    EXEC(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=102"));
    QCOMPARE(give(102, a), delivery::BillGoneText());
    // No bill or no run chosen finds nothing to change.
    QCOMPARE(give(0, a), delivery::BillGoneText());
    QCOMPARE(take(101, 0), QString());   // on no run already: nothing to do
    QCOMPARE(give(101, 0), delivery::RunGoneText());
    QVERIFY(ws.prompter()->messages().isEmpty());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDeliveryRuns::runGoneRefused()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    const int a = r.add(QStringLiteral("01"));
    QCOMPARE(testsql::Raised([&] { delivery::GiveBillToRun(*FSDM->DB, 102, a); }), QString());
    // Another workstation deletes the run (its bills freed with it).
    Runs other;
    QVERIFY(other.runs.Open());
    QVERIFY(other.runs.Locate(QStringLiteral("SIPDAGITIMID"), a));
    QVERIFY(other.runs.Delete());
    QCOMPARE(RunOf(102), 0);
    QCOMPARE(testsql::Raised([&] { delivery::GiveBillToRun(*FSDM->DB, 101, a); }), delivery::RunGoneText());
    QCOMPARE(RunOf(101), 0);
    QCOMPARE(testsql::Raised([&] { delivery::RecalculateRun(r.runs); }), delivery::RunGoneText());
    QCOMPARE(r.runs.GetState(), TDDSet::dsBrowse);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDeliveryRuns::totalOverStoredRun()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    const int a = r.add(QStringLiteral("01"));
    delivery::GiveBillToRun(*FSDM->DB, 101, a);
    // Another workstation gives a second bill, totals the run and brings it
    // back; this window still shows the run as it was.
    Runs other;
    QVERIFY(other.runs.Open());
    QVERIFY(other.runs.Locate(QStringLiteral("SIPDAGITIMID"), a));
    delivery::GiveBillToRun(*FSDM->DB, 102, a);
    QVERIFY(delivery::RecalculateRun(other.runs));
    delivery::MarkReturned(other.runs, QTime(13, 5));
    other.runs.SetValue(QStringLiteral("BITISKM"), 1400);
    QVERIFY(other.runs.Post());
    // "Hesapla" here: the stored run, the sum of both bills, the return kept.
    QVERIFY(r.runs.IsNull(QStringLiteral("BITISSAAT")));
    QVERIFY(delivery::RecalculateRun(r.runs));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TOPLAM FROM SIPDAGITIM")).toDouble(), 102.5);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT BITISKM FROM SIPDAGITIM")).toDouble(), 1400.0);
    QVERIFY(!r.runs.IsNull(QStringLiteral("BITISSAAT")));

    // The day close moves a bill of the run to the archive: "Hesapla" on
    // the earlier run keeps its total.
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='ZPAKET01',ONAKIT=TOPLAM WHERE FISCOUNTER=101"));
    EXEC(QStringLiteral("INSERT INTO FISARSIV SELECT * FROM ADISYON WHERE FISCOUNTER=101"));
    EXEC(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=101"));
    QVERIFY(delivery::RecalculateRun(r.runs));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TOPLAM FROM SIPDAGITIM")).toDouble(), 102.5);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDeliveryRuns::returnOverStoredRun()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    const int a = r.add(QStringLiteral("01"));
    QVERIFY(a > 0);
    // "Dönüş" without end kilometres: the save rule refuses, nothing stored.
    QCOMPARE(testsql::Raised([&] { delivery::ReturnRun(r.runs, QTime(14, 0)); }), delivery::ReturnKmText());
    QCOMPARE(r.runs.GetState(), TDDSet::dsBrowse);
    QCOMPARE(Count(QStringLiteral("SIPDAGITIM"), QStringLiteral("BITISSAAT IS NULL")), 1);
    // Another workstation brings the run back meanwhile: refused, its return stays.
    Runs other;
    QVERIFY(other.runs.Open());
    QVERIFY(other.runs.Locate(QStringLiteral("SIPDAGITIMID"), a));
    delivery::MarkReturned(other.runs, QTime(13, 5));
    other.runs.SetValue(QStringLiteral("BITISKM"), 1400);
    QVERIFY(other.runs.Post());
    QCOMPARE(testsql::Raised([&] { delivery::ReturnRun(r.runs, QTime(14, 0)); }), delivery::RunReturnedText());
    QCOMPARE(TDDSet::ToTime(r.runs.Value(QStringLiteral("BITISSAAT"))), QTime(13, 5));
    // With the kilometres the return is stored.
    const int b = r.add(QStringLiteral("02"));
    QVERIFY(r.runs.Edit());
    r.runs.SetValue(QStringLiteral("BITISKM"), 77);
    QVERIFY(r.runs.Post());
    QVERIFY(delivery::ReturnRun(r.runs, QTime(15, 45, 30)));
    QCOMPARE(TDDSet::ToTime(SQLLookup(QStringLiteral("SELECT BITISSAAT FROM SIPDAGITIM WHERE SIPDAGITIMID=") + QString::number(b))),
             QTime(15, 45));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDeliveryRuns::twoWorkstationsSameOrder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    Runs r;
    const int a = r.add(QStringLiteral("01"));
    const int b = r.add(QStringLiteral("02"));
    QVERIFY(a > 0 && b > 0);
    // On the server the first change takes a while, so the other
    // workstation's change really meets it.
    if (testenv::IsServer())
        EXEC(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow() RETURNS trigger AS $f$ BEGIN PERFORM pg_sleep(0.5); "
                            "RETURN NEW; END $f$ LANGUAGE plpgsql; "
                            "CREATE TRIGGER zivo_slow AFTER UPDATE ON adisyon FOR EACH ROW EXECUTE FUNCTION zivo_slow()"));
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("give"), 2, &outputs, &error), qPrintable(error));
    QStringList results;
    for (const QByteArray &o : outputs)
        results << QString::fromUtf8(o).trimmed();
    results.sort();
    QCOMPARE(results.size(), 2);
    QVERIFY2(results.at(0).startsWith(QStringLiteral("given ")), qPrintable(results.join(QLatin1Char('|'))));
    QCOMPARE(results.at(1), QStringLiteral("refused: ") + delivery::BillOnOtherRunText());
    // The bill is on the run that got it, and only there.
    QCOMPARE(RunOf(101), results.at(0).mid(6).toInt());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// The bill changes run on the connection they are handed: inside another
// connection's open transaction a bill given to a run belongs to that
// transaction (the shared connection does not see it, and nothing of it stays
// when the transaction is rolled back); given there outside one, it is stored.
void TstDeliveryRuns::changesOnHandedConnection()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    Runs r;
    const int a = r.add(QStringLiteral("01"));
    QVERIFY(a > 0);
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    const QString onOther = QStringLiteral("SELECT SIPDAGITIMID FROM ADISYON WHERE FISCOUNTER=101");
    {
        ScopedTransaction transaction(other);
        delivery::GiveBillToRun(other, 101, a);
        QCOMPARE(dbaccess::First(other, onOther).toInt(), a);
        QCOMPARE(RunOf(101), 0);
    }
    QCOMPARE(RunOf(101), 0);
    delivery::TakeBillOffRun(other, 101, 0);   // on no run: nothing to do
    delivery::GiveBillToRun(other, 101, a);
    QCOMPARE(RunOf(101), a);
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstDeliveryRuns::openBillList_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("receiptOnly");
    QTest::addColumn<bool>("closedToo");
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<QStringList>("bills");
    QTest::newRow("open bills") << "05" << false << false << QString() << QStringList{"A-101", "B-102"};
    QTest::newRow("closed too") << "05" << false << true << QString() << QStringList{"A-101", "B-102", "a-103"};
    QTest::newRow("with a receipt") << "05" << true << true << QString() << QStringList{"B-102"};
    QTest::newRow("own bills") << "05" << false << true << "01" << QStringList{"A-101", "a-103"};
    QTest::newRow("other department") << "01" << false << false << QString() << QStringList{"R-104"};
    QTest::newRow("quote in a code") << "0' OR '1'='1" << false << true << QString() << QStringList{};
}

void TstDeliveryRuns::openBillList()
{
    QFETCH(QString, department);
    QFETCH(bool, receiptOnly);
    QFETCH(bool, closedToo);
    QFETCH(QString, waiter);
    QFETCH(QStringList, bills);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    TDDSet list(FSDM->DB);
    list.eTableName = QStringLiteral("ADISYON");
    list.eOrder = QStringLiteral("MASANO");
    list.eFilter = tableops::OpenBillListCondition(department, receiptOnly, closedToo, waiter);
    QString err;
    QVERIFY2(list.Open(&err), qPrintable(err));
    QStringList got;
    for (int row = 0; row < list.RecordCount(); ++row)
        got << list.Value(row, list.FindField(QStringLiteral("ADISYONNO"))).toString();
    QCOMPARE(got, bills);
    QVERIFY(!tableops::OwnBillsOnly());
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Garson Sadece Kendi Masalarini Gorebilsin"), QStringLiteral("1"));
    QVERIFY(tableops::OwnBillsOnly());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDeliveryRuns::listedBillGone()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    TTestFDM fdm(FSDM->DB);
    QVERIFY(tableops::ReopenListedBill(fdm, 102));
    QCOMPARE(fdm.tAdisyon->AsString(QStringLiteral("ADISYONNO")), QStringLiteral("B-102"));
    EXEC(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=101"));
    QVERIFY(!tableops::ReopenListedBill(fdm, 101));
    QCOMPARE(ws.prompter()->lastMessage(), tableops::ListedBillGoneText());
    QVERIFY(!fdm.tAdisyon->Active());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstDeliveryRuns::reports_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QList<rq::CriteriaRow>>("criteria");
    QTest::addColumn<QStringList>("lines");
    // Runs of today (courier 01 with two bills, courier 02 back with none)
    // and of an earlier day (courier 01, one archived bill).
    QTest::newRow("daily") << delivery::DailyRunsReport() << QList<rq::CriteriaRow>{}
                           << QStringList{"GÜNLÜK DAĞITIM RAPORU", "PAKET01", "AYSE YILMAZ", "60,00", "PAKET02", "42,50",
                                          "102,50", "VELI"};
    QTest::newRow("between dates") << delivery::RunsBetweenDatesReport()
                                   << QList<rq::CriteriaRow>{{QStringLiteral("TARIH"), QStringLiteral("01.12.2026"),
                                                              QStringLiteral("10.12.2026"), false}}
                                   << QStringList{"TARİHLER ARASI DAĞITIM RAPORU", "05.12.2026", "34 AB 12", "150", "33,00"};
    QTest::newRow("totals") << delivery::RunTotalsReport() << QList<rq::CriteriaRow>{}
                            << QStringList{"DAĞITIM TOPLAMLARI", "ALI", "VELI", "102,50", "33,00", "135,50"};
}

void TstDeliveryRuns::reports()
{
    QFETCH(QString, report);
    QFETCH(QList<rq::CriteriaRow>, criteria);
    QFETCH(QStringList, lines);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    const QString today = SQLProgramDate();
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASSAAT,BASKM,ARACNO) VALUES ('01',") + today +
         QStringLiteral(",'12:10',1000,'34 AB 12')"));
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASSAAT,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES ('02',") + today +
         QStringLiteral(",'12:30',500,'13:00',512,'06 X 1')"));
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASSAAT,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES "
                        "('01','2026-12-05','18:00',850,'19:10',1000,'34 AB 12')"));
    const QString first = SQLLookup(QStringLiteral("SELECT MIN(SIPDAGITIMID) FROM SIPDAGITIM"));
    const QString old = SQLLookup(QStringLiteral("SELECT MAX(SIPDAGITIMID) FROM SIPDAGITIM"));
    EXEC(QStringLiteral("UPDATE ADISYON SET SIPDAGITIMID=") + first + QStringLiteral(" WHERE FISCOUNTER IN (101,102)"));
    EXEC(QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TUR,KISI,TOPLAM,ONAKIT,FUNVANI,SIPDAGITIMID,TARIH) "
                        "VALUES (90,'05','ZPAKET01','SATIS',1,33,33,'OFIS','") + old + QStringLiteral("','2026-12-05')"));
    // The report the program ships is put in place and read as any user report.
    const QString path = progfolder::ResolvePath(QStringLiteral("Rpr\\") + report);
    QVERIFY(EnsureDefaultDesign(report, path));
    rq::ReportFile file;
    QString err;
    QVERIFY2(rq::LoadReportFile(report, file, &err), qPrintable(err));
    rq::Criteria c;
    c.rows = criteria;
    const rq::BuiltStatement built = rq::BuildCriteria(file, c);
    QVERIFY2(built.error.isEmpty(), qPrintable(built.error));
    TDDSet rows(FSDM->DB);
    QVERIFY2(rq::OpenReadOnly(&rows, built.statement, &err), qPrintable(err + QStringLiteral(" / ") + built.statement));
    QVERIFY(rows.RecordCount() > 0);
    TemplateContext context = TemplateContext::FromProgram(FSDM->DB);
    const TExpandedReport out = ExpandTextTemplate(report, nullptr, &rows, context);
    QCOMPARE(out.status, ExpandStatus::Done);
    const QString text = out.lines.join(QLatin1Char('\n'));
    if (qEnvironmentVariableIsSet("ZIVO_SHOW_REPORT"))
        qInfo().noquote() << text;
    for (const QString &expected : std::as_const(lines))
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

ZIVO_TEST_MAIN_WITH_CHILD(TstDeliveryRuns, "give", RunChild)

#include "tst_deliveryruns.moc"

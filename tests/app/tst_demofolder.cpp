// The demo program folder as scripts/run-demo.sh makes it, on both engines: the
// program's first start on it comes to the login without asking for the
// firm's facts (a folder without the demo data still asks); a delivery order
// is taken in the demo's delivery department from the first start, sent to
// the kitchen with the caller's name and address, printed and paid; the
// printer definitions window offers the demo's printers; the reservation
// restaurant has its tables and the counter works in fast sale. The tests'
// environment values steer the program on a demo folder and on no other.
#include "tests/common/PosTestFixture.h"
#include "pos/BillPrinting.h"
#include "pos/Delivery.h"
#include "core/session/DemoSeed.h"
#include "pos/DepartmentSession.h"
#include "pos/FastSalePayment.h"
#include "tests/common/MoneyChecks.h"
#include "pos/OrderEntry.h"
#include "core/base/Prompter.h"
#include "pos/Reservations.h"
#include "pos/RestaurantPayment.h"
#include "pos/TFDM.h"
#include "ui/pos/TFPaketSip.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFYazici.h"
#include "tests/common/TestEnv.h"
#include "reports/ZReport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// The demo folder laid out in the workspace, keeping the workspace's own
// database settings (the engine under test).
bool MakeDemoFolder(const testenv::Workspace &ws, QString *error)
{
    QProcess setUp;
    setUp.start(QStringLiteral("bash"), {QStringLiteral(ZIVO_SOURCE_DIR "/scripts/demo-folder.sh"), ws.folder()});
    if (!setUp.waitForFinished(60000) || setUp.exitStatus() != QProcess::NormalExit || setUp.exitCode() != 0) {
        *error = QString::fromUtf8(setUp.readAllStandardError());
        return false;
    }
    return true;
}

// The workspace started on a demo folder with the demo data loaded.
bool StartOnDemo(testenv::Workspace &ws, QString *error)
{
    if (!ws.start()) {
        *error = QStringLiteral("the workspace did not start");
        return false;
    }
    if (!MakeDemoFolder(ws, error))
        return false;
    if (!LoadDemoSeedIfPresent()) {
        *error = QStringLiteral("the demo data was not loaded");
        return false;
    }
    return true;
}

// The program started on the folder until its first window: 0 and "login
// shown" at the sign-in window, 3 and "firm facts asked" at "Otel Bilgileri"
// (ZIVO_BENCH_EXIT_AT_LOGIN). With `until`, a program that is to keep
// running is stopped once `until` holds; `stopped` says it was still running
// then.
struct Started {
    int code = -1;
    bool stopped = false;
    QString out, err;
};

Started StartProgram(const QString &folder, const QList<std::pair<QString, QString>> &environment = {},
                     const std::function<bool()> &until = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZIVO_BENCH_EXIT_AT_LOGIN"), QStringLiteral("1"));
    env.remove(QStringLiteral("ZIVO_FOLDER"));
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZIVO_BINARY), {QStringLiteral("--folder"), folder});
    Started s;
    // Not a measure of speed: a start that never reaches a window (or what
    // `until` waits for) is the fault.
    QDeadlineTimer deadline(240000);
    if (until && p.waitForStarted()) {
        while (p.state() == QProcess::Running && !deadline.hasExpired() && !until())
            p.waitForFinished(200);
        s.stopped = p.state() == QProcess::Running && !deadline.hasExpired();
    } else if (!p.waitForFinished(int(deadline.remainingTime()))) {
        s.err = QStringLiteral("no window came");
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    } else {
        s.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err += QString::fromUtf8(p.readAllStandardError());
    return s;
}

// One value of the workspace's database, read beside the running program
// through a plain connection of the engine ("" while there is none).
QString Stored(const testenv::Workspace &ws, const QString &sql)
{
    const QString name = QStringLiteral("stored");
    QString value;
    {
        QSqlDatabase c;
        if (testenv::IsServer()) {
            c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            c.setHostName(testenv::PgHost());
            c.setPort(testenv::PgPort());
            c.setUserName(testenv::PgUser());
            c.setDatabaseName(ws.databaseName());
        } else {
            c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(ws.path(QStringLiteral("DB/RIVUVEZ.MDB")));
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        }
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// "Paket Siparişi Al" on the demo: the caller's number, name and address
// typed into the delivery window and posted; the window closes on the new
// bill, which the bill module then holds.
void PostDeliveryOrder(const QString &phone, const QString &name, const QString &street, const QString &district)
{
    TFPaketSip w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.BtnPost->isEnabled());
    QCOMPARE(w.DBEdit7->text(), QStringLiteral("PAKET01"));
    // The new bill's cash account code, selected: the number typed replaces it.
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("T9999"));
    QCOMPARE(w.DBEdit6->selectedText(), QStringLiteral("T9999"));
    for (const auto &[edit, text] : {std::pair{w.DBEdit6, phone}, std::pair{w.DBEdit1, name}, std::pair{w.DBEdit2, street},
                                     std::pair{w.DBEdit3, district}}) {
        QVERIFY(Focus(edit));
        TypeKeys(edit, text);
    }
    QTest::mouseClick(w.BtnPost, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

const QStringList kDemoPrinters = {QStringLiteral("BAR"), QStringLiteral("FATURA"), QStringLiteral("KASA"),
                                   QStringLiteral("MUTFAK"), QStringLiteral("TATLI")};

}  // namespace

class TstDemoFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void firstStart_data();
    void firstStart();
    void deliveryFromTheFirstStart();
    void printerListsOfferTheDemoPrinters_data();
    void printerListsOfferTheDemoPrinters();
    void reservationRestaurantAndCounter();
    void dayOfTheDemo();
    void testVariablesOnlyOnDemoFolders_data();
    void testVariablesOnlyOnDemoFolders();
};

// The demo data names its firm: the first start comes to the login. A new
// folder (no demo data) asks for the firm's facts before anything else.
void TstDemoFolder::firstStart_data()
{
    QTest::addColumn<bool>("demoData");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    QTest::newRow("demo folder") << true << 0 << "login shown";
    QTest::newRow("new folder without demo data") << false << 3 << "firm facts asked";
}

void TstDemoFolder::firstStart()
{
    QFETCH(bool, demoData);
    QFETCH(int, code);
    QFETCH(QString, said);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString error;
    QVERIFY2(MakeDemoFolder(ws, &error), qPrintable(error));
    if (!demoData)
        QVERIFY(QFile::remove(ws.path(QStringLiteral("seed.sql"))));
    const Started s = StartProgram(ws.folder());
    QVERIFY2(s.code == code && s.out.startsWith(said), qPrintable(QString::number(s.code) + QLatin1Char(' ') + s.out + s.err));
    ClearConfigCache();
    if (demoData) {
        // Loaded by the program's start: the firm, the four departments, the
        // delivery department named in the settings.
        QCOMPARE(Sql(QStringLiteral("SELECT OTELADI FROM OTEL")), QStringLiteral("ZIVO DEMO RESTORAN"));
        QCOMPARE(Count(QStringLiteral("DEPART")), 4);
        QCOMPARE(ReadParam(QStringLiteral("Paket"), QStringLiteral("Paket Departman Kodu"), QString()), QStringLiteral("03"));
    } else {
        QCOMPARE(Count(QStringLiteral("OTEL")), 0);
        QCOMPARE(Count(QStringLiteral("DEPART")), 0);
    }
}

// "Paket Siparişi Al" on the demo: the delivery department is there, the
// caller's number typed over the cash account's code, the order goes to the kitchen with the caller's
// name and address, the bill is printed and paid in cash. Paying asks nothing
// but the payment itself and the invoice question.
void TstDemoFolder::deliveryFromTheFirstStart()
{
    ZIVO_WORKSPACE(ws);
    QString error;
    QVERIFY2(StartOnDemo(ws, &error), qPrintable(error));
    QCOMPARE(delivery::DeliveryDepartment(*FSDM->DB), QStringLiteral("03"));
    TTestFDM fdm(FSDM->DB);
    fdm.LoadBillSwitches();

    PostDeliveryOrder(QStringLiteral("05321112233"), QStringLiteral("elif kaya"), QStringLiteral("lale sk 5"),
                      QStringLiteral("moda zil 3"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QVERIFY(fdm.tAdisyon->Active() && !fdm.tAdisyon->IsEmpty());
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + fdm.tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM ADISYON") + ofBill), QStringLiteral("03"));
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIKODU FROM ADISYON") + ofBill), QStringLiteral("05321112233"));

    // A soup for the kitchen, two teas for the bar.
    QVERIFY(AddLine(fdm, QStringLiteral("C01"), 1));
    QVERIFY(AddLine(fdm, QStringLiteral("S01"), 2));
    // The books from here: the lines went in as rows, without the order
    // entry's stock step, which the bill-print-and-pay road does not need.
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QVERIFY(fdm.SendOrders());
    const QString printers = ws.path(QStringLiteral("Yazıcı"));
    const QString kitchen = QString::fromUtf8(ReadFile(printers + QStringLiteral("/Mutfak.txt")));
    for (const QString &text : {QStringLiteral("Mercimek Çorbası"), QStringLiteral("ELİF KAYA"), QStringLiteral("LALE SK 5"),
                                QStringLiteral("MODA ZİL 3")})
        QVERIFY2(kitchen.contains(text), qPrintable(text + QStringLiteral(" / ") + kitchen));
    QVERIFY(QString::fromUtf8(ReadFile(printers + QStringLiteral("/Bar.txt"))).contains(QStringLiteral("ELİF KAYA")));
    QVERIFY(BuiltInPrinting(fdm).PrintBill());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);

    ws.prompter()->clear();
    TRestaurantPayment pay(fdm);
    QVERIFY(pay.Start());
    QCOMPARE(pay.Total(), 100.0);
    pay.PayRemainder(TRestaurantPayment::Part::Cash);
    QCOMPARE(int(pay.TakePayment()), int(TRestaurantPayment::PayResult::Closed));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON") + ofBill), QStringLiteral("ZPAKET01"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ONAKIT FROM ADISYON") + ofBill), 100.0);
    // The payment class closes the bill; freeing the delivery table is the
    // payment window's step, which tst_deliveryroad drives.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO='PAKET01'")), QStringLiteral("0"));
    QVERIFY2(ws.prompter()->messages().size() <= 1, qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// "Yazıcı Tanımları" offers the demo's printers (which write to files) in
// every list, in the system's printing mode and in the raw text mode.
void TstDemoFolder::printerListsOfferTheDemoPrinters_data()
{
    QTest::addColumn<QString>("dos");
    QTest::addColumn<QString>("mode");
    QTest::newRow("system printing") << "0" << "Windows Çıktı Modu";
    QTest::newRow("raw text") << "1" << "Dos Çıktı Modu";
}

void TstDemoFolder::printerListsOfferTheDemoPrinters()
{
    QFETCH(QString, dos);
    QFETCH(QString, mode);
    ZIVO_WORKSPACE(ws);
    QString error;
    QVERIFY2(StartOnDemo(ws, &error), qPrintable(error));
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), dos);
    TFYazici w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.LCiktiTuru->text(), mode);
    QCOMPARE(w.DBDepart->count(), 4);
    for (QComboBox *box : w.PrinterBoxes()) {
        const QStringList items = Items(box);
        for (const QString &printer : kDemoPrinters)
            QVERIFY2(items.contains(printer), qPrintable(box->objectName() + QStringLiteral(": ") + items.join(QLatin1Char(','))));
        // The stored names are not preselected.
        QCOMPARE(box->currentText(), QString());
    }
}

// The reservation restaurant has its tables; the counter (04) works in fast
// sale, the other departments serve tables.
void TstDemoFolder::reservationRestaurantAndCounter()
{
    ZIVO_WORKSPACE(ws);
    QString error;
    QVERIFY2(StartOnDemo(ws, &error), qPrintable(error));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM RESTMASA WHERE SALONID=(SELECT RESTID FROM RESTTANIM WHERE "
                                "RESTADI='A LA CARTE')")),
             QStringLiteral("6"));
    TTestFDM fdm(FSDM->DB);
    for (const auto &[department, tables] : {std::pair{QStringLiteral("01"), true}, std::pair{QStringLiteral("03"), true},
                                             std::pair{QStringLiteral("04"), false}}) {
        ResetWorkingValues(department, QString());
        DepartmentSession session(&fdm);
        session.SetupDepartment();
        QVERIFY2(TestTill().TableServiceMode == tables, qPrintable(department));
    }
    // The counter's waiter has the standing bill of fast sale.
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("DEPKODU='04' AND MASANO='01'")), 1);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
}

// A day on the demo from the first start to the day close: a delivery taken,
// sent to the kitchen and bar, printed and paid; a sale at the counter by
// barcode paid in cash with change; a reservation at the à-la-carte
// restaurant for the evening; then the Z report archives both bills and
// leaves the reservation. The books hold after each step.
void TstDemoFolder::dayOfTheDemo()
{
    ZIVO_WORKSPACE(ws);
    QString error;
    QVERIFY2(StartOnDemo(ws, &error), qPrintable(error));
    const moneychecks::Snapshot start = moneychecks::Take(*FSDM->DB);
    TTestFDM fdm(FSDM->DB);
    fdm.LoadBillSwitches();

    // The delivery: soup for the kitchen, two teas for the bar, 100 in cash.
    PostDeliveryOrder(QStringLiteral("05324445566"), QStringLiteral("can demir"), QStringLiteral("gül sk 12"),
                      QStringLiteral("kadıköy"));
    if (QTest::currentTestFailed())
        return;
    const int delivery = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    {
        DepartmentSession session(&fdm);
        OrderEntry entry(&fdm, &session);
        entry.LoadStartSettings();
        QCOMPARE(entry.PressProduct(QStringLiteral("C01")), OrderEntry::Result::Added);
        entry.SetQuantityText(QStringLiteral("2"));
        QCOMPARE(entry.PressProduct(QStringLiteral("S01")), OrderEntry::Result::Added);
    }
    QVERIFY(fdm.SendOrders());
    QVERIFY(QString::fromUtf8(ReadFile(ws.path(QStringLiteral("Yazıcı/Mutfak.txt")))).contains(QStringLiteral("CAN DEMİR")));
    QVERIFY(BuiltInPrinting(fdm).PrintBill());
    {
        TRestaurantPayment pay(fdm);
        QVERIFY(pay.Start());
        QCOMPARE(pay.Total(), 100.0);
        pay.PayRemainder(TRestaurantPayment::Part::Cash);
        QCOMPARE(int(pay.TakePayment()), int(TRestaurantPayment::PayResult::Closed));
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);

    // The counter: two soups scanned and a tea, 140, paid with 200. (The
    // paid bill leaves the screen as the payment window closes.)
    fdm.CloseBillDataSets();
    ResetWorkingValues(QStringLiteral("04"), QStringLiteral("HIZLI SATIŞ"));
    DepartmentSession counter(&fdm);
    counter.SetupDepartment();
    QVERIFY(!TestTill().TableServiceMode);
    {
        OrderEntry entry(&fdm, &counter);
        entry.LoadStartSettings();
        ws.prompter()->clear();
        QVERIFY2(entry.ScanBarcode(QStringLiteral("8690000000011")) == OrderEntry::Result::Added,
                 qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
        QCOMPARE(entry.ScanBarcode(QStringLiteral("8690000000011")), OrderEntry::Result::Merged);
        QCOMPARE(entry.ScanBarcode(QStringLiteral("8690000000158")), OrderEntry::Result::Added);
    }
    const int sale = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM ADISYON WHERE FISCOUNTER=%1").arg(sale)), QStringLiteral("04"));
    {
        TFastSalePayment pay(fdm);
        QVERIFY(pay.Start());
        QCOMPARE(pay.Total(), 140.0);
        pay.SetTendered(200);
        QCOMPARE(pay.Change(), 60.0);
        pay.PayAll(TFastSalePayment::Part::Cash);
        QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);

    // The reservation for tonight, on the menu of the day.
    const QDate today = zclock::Today();
    const int restaurant = Sql(QStringLiteral("SELECT RESTID FROM RESTTANIM WHERE RESTADI='A LA CARTE'")).toInt();
    QVERIFY(!reservations::MenuOf(restaurant, today).isEmpty());
    QCOMPARE(reservations::CheckStart(restaurant, today), QString());
    reservations::Reservation r =
        reservations::NewReservation(restaurant, today, QStringLiteral("R3"), QStringLiteral("AHMET"), zclock::Now());
    r.Name = QStringLiteral("DENİZ YILMAZ");
    r.Adults = 3;
    r.Arrival = QTime(20, 0);
    QCOMPARE(reservations::Save(r), QString());
    QVERIFY(r.Id > 0);

    // The day closed.
    TZReport z(FSDM->DB);
    z.GeneralMode = true;
    z.DepartmentCode = QStringLiteral("01");
    z.DepartmentName = QStringLiteral("RESTORAN");
    z.IntegrationMode = QStringLiteral("1");
    z.UserCode = QStringLiteral("AHMET");
    ws.prompter()->clear();
    ws.prompter()->passwords.push_back(QStringLiteral("738"));
    ws.prompter()->yesNo = {true, true};
    const TZReport::Result zr = z.Run();
    QVERIFY2(zr.outcome == TZReport::Outcome::Committed, qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER IN (%1,%2)").arg(delivery).arg(sale)), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM FISARSIV WHERE FISCOUNTER=%1").arg(delivery)), QStringLiteral("03"));
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM FISARSIV WHERE FISCOUNTER=%1").arg(sale)), QStringLiteral("04"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT SUM(ONAKIT) FROM FISARSIV")), 240.0);
    QCOMPARE(Count(QStringLiteral("RESTREZERV"), QStringLiteral("RESTREZID=%1").arg(r.Id)), 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &start);
}

// The environment values of the tests (the clock's start, the workstation's
// name, the end at the first window) steer the program on a demo folder only.
// On any other folder it keeps the system's date and the host's name, and
// does not end at its first window: it is stopped once the demo data is in.
// The witness of the name is the demo data itself: it writes the
// workstation's own settings (its printers) under the name the program took,
// so the rows show which of the two names that was.
void TstDemoFolder::testVariablesOnlyOnDemoFolders_data()
{
    QTest::addColumn<bool>("demo");
    QTest::newRow("demo folder") << true;
    QTest::newRow("any other folder") << false;
}

void TstDemoFolder::testVariablesOnlyOnDemoFolders()
{
    QFETCH(bool, demo);
    ZIVO_WORKSPACE(ws);
    QString error;
    QVERIFY2(MakeDemoFolder(ws, &error), qPrintable(error));
    if (!demo)
        QVERIFY(QFile::remove(ws.path(QStringLiteral("Demo.Ini"))));
    const QString stationRows = QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR LIKE '%1-%'");
    const QString storedDate = QStringLiteral("SELECT TARIH FROM PTARIH");
    const QString testName = QStringLiteral("DENEMEKASA");
    const QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).toUpper().left(50);
    QVERIFY2(host != testName, "the host has the test name: the two cannot be told apart");
    const QString taken = demo ? testName : host;
    const QString ignored = demo ? host : testName;
    const QList<std::pair<QString, QString>> variables = {
        {QStringLiteral("ZIVO_CLOCK_START"), QStringLiteral("2020-01-01T10:00:00")},
        {QStringLiteral("ZIVO_COMPUTERNAME"), testName}};
    const QDate before = QDate::currentDate();
    Started s;
    if (demo) {
        s = StartProgram(ws.folder(), variables);
        QVERIFY2(s.code == 0 && s.out.startsWith(QLatin1String("login shown")),
                 qPrintable(QString::number(s.code) + QLatin1Char(' ') + s.out + s.err));
    } else {
        s = StartProgram(ws.folder(), variables, [&] {
            return Stored(ws, stationRows.arg(taken)).toInt() > 0 || Stored(ws, stationRows.arg(ignored)).toInt() > 0;
        });
        QVERIFY2(s.stopped, qPrintable(QStringLiteral("the program ended, or wrote no settings: ") + s.out + s.err));
    }
    QVERIFY2(Stored(ws, stationRows.arg(taken)).toInt() > 0, qPrintable(QStringLiteral("no settings of ") + taken));
    QCOMPARE(Stored(ws, stationRows.arg(ignored)), QStringLiteral("0"));
    const QDate stored = QDate::fromString(Stored(ws, storedDate).left(10), Qt::ISODate);
    if (demo)
        QCOMPARE(stored, QDate(2020, 1, 1));
    else
        QVERIFY2(stored >= before && stored <= QDate::currentDate(), qPrintable(stored.toString(Qt::ISODate)));
}

QTEST_MAIN(TstDemoFolder)

#include "tst_demofolder.moc"

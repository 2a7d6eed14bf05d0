// The demo program folder: scripts/demo-folder.sh lays it out and the demo
// data configures file printers in its "Yazıcı" folder, so that a newcomer's
// "Sipariş" writes the kitchen tickets there and the bill goes there too.
#include "tests/common/PosTestFixture.h"
#include "pos/BillPrinting.h"
#include "pos/KitchenOrders.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/DemoSeed.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

QString Script()
{
    return QStringLiteral(ZIVO_SOURCE_DIR "/scripts/demo-folder.sh");
}

}  // namespace

class TstDemoPrinters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void ticketsAndBillInPrinterFolder();
};

// A bill of the demo restaurant with a soup (kitchen), a tea (drinks) and a
// dessert: "Sipariş" writes one ticket per group into "Yazıcı", readable as
// UTF-8, and names no group without a printer; the bill goes there as well.
void TstDemoPrinters::ticketsAndBillInPrinterFolder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString settings = ReadFile(ws.path(QStringLiteral("Database.Ini")));
    QProcess setUp;
    setUp.start(QStringLiteral("bash"), {Script(), ws.folder()});
    QVERIFY(setUp.waitForFinished(30000));
    QVERIFY2(setUp.exitStatus() == QProcess::NormalExit && setUp.exitCode() == 0, setUp.readAllStandardError().constData());
    const QString printers = QDir(ws.folder()).absoluteFilePath(QStringLiteral("Yazıcı"));
    QVERIFY(QFileInfo(printers).isDir());
    QVERIFY(QFileInfo::exists(ws.path(QStringLiteral("seed.sql"))));
    // The folder's own database settings are kept.
    QCOMPARE(ReadFile(ws.path(QStringLiteral("Database.Ini"))), settings.toUtf8());
    QVERIFY(LoadDemoSeedIfPresent());

    TTestFDM fdm(FSDM->DB);
    fdm.LoadBillSwitches();
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(AddLine(fdm, QStringLiteral("C01"), 2));
    QVERIFY(AddLine(fdm, QStringLiteral("S01"), 1));
    QVERIFY(AddLine(fdm, QStringLiteral("T01"), 1));
    ws.prompter()->clear();
    QVERIFY(fdm.SendOrders());
    // One message for the three tickets.
    QCOMPARE(ws.prompter()->messages(),
             QStringList({OrderSentText(1, 1, QStringLiteral("MUTFAK")) + QLatin1Char('\n') +
                          OrderSentText(2, 1, QStringLiteral("BAR")) + QLatin1Char('\n') +
                          OrderSentText(3, 1, QStringLiteral("TATLI"))}));
    const QByteArray kitchen = ReadFile(printers + QStringLiteral("/Mutfak.txt"));
    QVERIFY2(kitchen.contains(QStringLiteral("Mercimek Çorbası").toUtf8()), kitchen.constData());
    QVERIFY(!kitchen.contains(QStringLiteral("Çay").toUtf8()));
    QVERIFY(ReadFile(printers + QStringLiteral("/Bar.txt")).contains(QStringLiteral("Çay").toUtf8()));
    QVERIFY(ReadFile(printers + QStringLiteral("/Tatli.txt")).contains(QStringLiteral("Künefe").toUtf8()));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("SIP=0 OR SIP IS NULL")), 0);

    ws.prompter()->clear();
    QVERIFY(BuiltInPrinting(fdm).PrintBill());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    const QByteArray bill = ReadFile(printers + QStringLiteral("/Adisyon.txt"));
    QVERIFY2(bill.contains(QStringLiteral("Künefe").toUtf8()), bill.constData());
    QCOMPARE(fdm.tAdisyon->AsInteger(QStringLiteral("FISNO")), 1);
}

QTEST_GUILESS_MAIN(TstDemoPrinters)

#include "tst_demoprinters.moc"

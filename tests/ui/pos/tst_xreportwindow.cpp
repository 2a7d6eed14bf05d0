// The X report window: the report at show, the refused password, the Z report
// from its button, an old Z report; and the business-date window.
#include "tests/common/DaySeed.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "ui/pos/TFPrgTarih.h"
#include "ui/pos/TFXRaporu.h"
#include "tests/common/TestEnv.h"
#include "reports/XReport.h"
#include "reports/ZReport.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace dayseed;

class TstXReportWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reportAtShow();
    void wrongPassword();
    void zReportFromButton();
    void oldZReport();
    void businessDateWindow();
};

void TstXReportWindow::init()
{
    ResetWorkingValues();
    GeneralXReportMode = false;
}

void TstXReportWindow::reportAtShow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    ws.prompter()->passwords.push_back(QString(QLatin1String("")));
    TTestFDM fdm(FSDM->DB);   // the window reads the bill module's till session
    TFXRaporu w(&fdm);
    w.show();
    QCOMPARE(ws.prompter()->said.front().title, QStringLiteral("X Raporu Şifresini Giriniz"));
    TXReport x(FSDM->DB);
    x.DepartmentCode = TestTill().DepartmentCode;
    x.DepartmentName = TestTill().DepartmentName;
    x.Produce();
    // The heading's time may differ by a second: the rest is the same.
    QCOMPARE(w.ReportLines().mid(5), x.Lines.mid(5));
    QCOMPARE(w.ReportLines().at(6), QStringLiteral("RESTORAN"));
    QVERIFY(w.BitBtn1->isEnabled() && w.BtnYaz->isEnabled());
    QVERIFY(!w.BtnPost->isVisible() && !w.BitBtn2->isVisible() && !w.BtnKaydet->isVisible());
    QCOMPARE(w.BtnVazgec->text(), QStringLiteral("&Kapat"));
    QCOMPARE(w.MX1->textCursor().position(), 0);
    w.close();
}

void TstXReportWindow::wrongPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    ws.prompter()->passwords.push_back(QStringLiteral("nope"));
    TTestFDM fdm(FSDM->DB);   // the window reads the bill module's till session
    TFXRaporu w(&fdm);
    w.show();
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Yetkiniz Yok"));
    QVERIFY(w.ReportLines().isEmpty());
    QVERIFY(!w.BitBtn1->isEnabled() && !w.BtnYaz->isEnabled() && !w.BitBtn2->isEnabled() && !w.BtnKaydet->isEnabled());
    w.close();
}

// "Z Raporu": the window shows the Z report's text and title.
void TstXReportWindow::zReportFromButton()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    ws.prompter()->passwords.push_back(QString(QLatin1String("")));
    TTestFDM fdm(FSDM->DB);   // the window reads the bill module's till session
    TFXRaporu w(&fdm);
    w.show();
    ws.prompter()->passwords.push_back(QStringLiteral("738"));
    ws.prompter()->yesNo.push_back(true);
    w.BitBtn1->click();
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Z Raporu Tamamlandı..."));
    QCOMPARE(w.Panel2->caption(), QStringLiteral("Z Raporu"));
    QCOMPARE(dayseed::Count(QStringLiteral("FISARSIV")), 5);
    QVERIFY(w.ReportLines().contains(QStringLiteral("TOPLAM  :      1.414,56")));
    w.close();
}

void TstXReportWindow::oldZReport()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedMasterData());
    ws.prompter()->passwords.push_back(QString(QLatin1String("")));
    TTestFDM fdm(FSDM->DB);   // the window reads the bill module's till session
    TFXRaporu w(&fdm);
    w.show();   // no bills: an empty report
    QFile f(TZReport::ZReportFolder() + QStringLiteral("GX01012024101010.ZRP"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ESKI RAPOR\r\nSATIR 2\r\n");
    f.close();
    QString folderAsked;
    w.ChooseZReportFile = [&](const QString &folder) {
        folderAsked = folder;
        return f.fileName();
    };
    ws.prompter()->passwords.push_back(QString(QLatin1String("")));
    w.EskiZRaporu1Click();
    QCOMPARE(folderAsked, TZReport::ZReportFolder());
    QCOMPARE(w.ReportLines(), QStringList({QStringLiteral("ESKI RAPOR"), QStringLiteral("SATIR 2")}));
    w.close();
}

void TstXReportWindow::businessDateWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SetProgramDate(kBusinessDate));
    TFPrgTarih w;
    w.show();
    QCOMPARE(w.DTP->date(), kBusinessDate);
    QCOMPARE(w.Panel2->caption(), QStringLiteral("Program Tarihi Değiştirme"));
    QCOMPARE(w.BtnPost->text(), QStringLiteral("&Değiştir"));
    w.DTP->setDate(QDate(2024, 3, 18));
    ws.prompter()->yesNoCancel.push_back(Prompter::Answer::Yes);
    ws.prompter()->yesNo.push_back(false);
    w.BtnPost->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(ProgramDate(), QDate(2024, 3, 18));
}

QTEST_MAIN(TstXReportWindow)
#include "tst_xreportwindow.moc"

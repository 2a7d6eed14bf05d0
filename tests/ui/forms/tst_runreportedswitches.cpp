// An error a window reports "as the switches say" on both engines: shown and
// kept in the error log when the settings say so, only logged under the
// window's category when both switches are off; the other runner takes a
// silent stop of a data set operation as not finished, with nothing said.
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/SqlError.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/RunReported.h"

#include <QFile>
#include <QtTest>

Q_LOGGING_CATEGORY(lcSwitchWindows, "zivo.ui.test", QtInfoMsg)

class TstRunReportedSwitches : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bySwitches_data();
    void bySwitches();
    void abortedSaysNothing();
};

void TstRunReportedSwitches::bySwitches_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("kept");
    QTest::newRow("both on") << QStringLiteral("1") << QStringLiteral("1") << true << true;
    QTest::newRow("shown only") << QStringLiteral("1") << QStringLiteral("0") << true << false;
    QTest::newRow("kept only") << QStringLiteral("0") << QStringLiteral("1") << false << true;
    QTest::newRow("both off") << QStringLiteral("0") << QStringLiteral("0") << false << false;
}

void TstRunReportedSwitches::bySwitches()
{
    QFETCH(QString, show);
    QFETCH(QString, keep);
    QFETCH(bool, shown);
    QFETCH(bool, kept);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"), show);
    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), keep);
    ws.prompter()->clear();
    const QString message = QStringLiteral("Garson listesi açılamadı.");
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("refused: ") + message));
    if (kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(message) + QLatin1Char('$')));
    QVERIFY(!RunReported(lcSwitchWindows, [&] { throw SqlError(message); }, ReportedAs::BySwitches()));
    QCOMPARE(ws.prompter()->messages(), shown ? QStringList{message} : QStringList{});
    if (shown)
        QCOMPARE(ws.prompter()->said.back().kind, Prompter::Kind::Error);
    QFile log(ws.path(QStringLiteral("Errors/ErrorLog.Txt")));
    QCOMPARE(log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(message), kept);
}

// A data set operation stopped silently (the user was told already) is not
// finished and says nothing more; an error is reported as by RunReported.
void TstRunReportedSwitches::abortedSaysNothing()
{
    ScriptedPrompter prompter;
    PrompterGuard guard(&prompter);
    QVERIFY(!RunReportedOrAborted(lcSwitchWindows, [] { throw AbortOperation(); }));
    QVERIFY(prompter.said.empty());
    int runs = 0;
    QVERIFY(RunReportedOrAborted(lcSwitchWindows, [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QTest::ignoreMessage(QtInfoMsg, "refused: Satır seçilemedi.");
    QVERIFY(!RunReportedOrAborted(lcSwitchWindows, [] { throw SqlError(QStringLiteral("Satır seçilemedi.")); }));
    QCOMPARE(prompter.messages(), QStringList{QStringLiteral("Satır seçilemedi.")});
}

QTEST_MAIN(TstRunReportedSwitches)
#include "tst_runreportedswitches.moc"

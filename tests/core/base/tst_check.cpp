// The check that reports and continues: the action runs when the condition
// fails, also a "continue" inside a loop; the failure is reported to the
// handler (the tests' own handler fails the test, so here a recording one is
// installed for the time of the test).
#include "core/base/Check.h"

#include <QtTest>

namespace {

QStringList g_reports;

void Record(const char *condition, const char *file, int line)
{
    g_reports << QString::fromLatin1(condition) + QLatin1Char('@') + QFileInfo(QString::fromLatin1(file)).fileName() +
                     QLatin1Char(':') + QString::number(line);
}

int Guarded(const int *value)
{
    ZV_CHECK(value, return -1);
    return *value;
}

}  // namespace

class TstCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        g_reports.clear();
        zivo::SetCheckHandler(Record);
    }
    void cleanup() { zivo::SetCheckHandler(nullptr); }
    void reportsAndContinues();
    void continueInALoop();
};

void TstCheck::reportsAndContinues()
{
    const int five = 5;
    QCOMPARE(Guarded(&five), 5);
    QVERIFY(g_reports.isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^check failed: \"value\" in .*tst_check.cpp:\\d+$")));
    QCOMPARE(Guarded(nullptr), -1);
    QCOMPARE(g_reports.size(), 1);
    QVERIFY2(g_reports.first().startsWith(QStringLiteral("value@tst_check.cpp:")), qPrintable(g_reports.first()));
}

void TstCheck::continueInALoop()
{
    int sum = 0;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^check failed: \"i != 2\"")));
    for (int i = 0; i < 4; ++i) {
        ZV_CHECK(i != 2, continue);
        sum += i;
    }
    QCOMPARE(sum, 0 + 1 + 3);
    QCOMPARE(g_reports.size(), 1);
}

QTEST_GUILESS_MAIN(TstCheck)
#include "tst_check.moc"

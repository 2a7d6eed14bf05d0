// The program clock: started by the environment value at a process's first
// reading, started or held by the program, and the system clock again.
#include "core/base/Clock.h"

#include <QtTest>

namespace {

QDateTime EnvironmentStart()
{
    return QDateTime::fromString(qEnvironmentVariable(zclock::StartVariable()), Qt::ISODate);
}

}  // namespace

class TstClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test leaves the clock as the test programs start it.
    void cleanup() { zclock::SetStart(EnvironmentStart()); }
    void startsAtTheEnvironmentValue();
    void heldAndStarted();
    void systemClockAgain();
};

// The first reading of the process: the moment of the environment value (the
// test programs always have one), running on from there.
void TstClock::startsAtTheEnvironmentValue()
{
    const QDateTime start = EnvironmentStart();
    QVERIFY2(start.isValid(), qPrintable(qEnvironmentVariable(zclock::StartVariable())));
    QVERIFY(!zclock::IsSystemClock());
    const QDateTime now = zclock::Now();
    QVERIFY2(now >= start && now < start.addDays(1), qPrintable(now.toString(Qt::ISODate)));
    QVERIFY(zclock::Now() >= now);
}

void TstClock::heldAndStarted()
{
    const QDateTime moment(QDate(2031, 12, 31), QTime(23, 59, 58));
    zclock::SetFixed(moment);
    QVERIFY(!zclock::IsSystemClock());
    QCOMPARE(zclock::Now(), moment);
    QTest::qWait(20);
    QCOMPARE(zclock::Now(), moment);
    QCOMPARE(zclock::Today(), QDate(2031, 12, 31));
    QCOMPARE(zclock::TimeOfDay(), QTime(23, 59, 58));

    // Started: runs on from the moment, never back, across midnight.
    zclock::SetStart(moment);
    const QDateTime first = zclock::Now();
    QVERIFY(first >= moment);
    QTest::qWait(20);
    const QDateTime second = zclock::Now();
    QVERIFY2(second > first, qPrintable(second.toString(Qt::ISODateWithMs)));
    QVERIFY(second < moment.addDays(1));
    zclock::SetStart(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 990)));
    QTRY_COMPARE(zclock::Today(), QDate(2032, 1, 1));
}

// Reset: the system clock's reading, whatever moment was set before.
void TstClock::systemClockAgain()
{
    zclock::SetFixed(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    zclock::Reset();
    QVERIFY(zclock::IsSystemClock());
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = zclock::Now();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY2(now >= before && now <= after, qPrintable(now.toString(Qt::ISODateWithMs)));
}

QTEST_GUILESS_MAIN(TstClock)
#include "tst_clock.moc"

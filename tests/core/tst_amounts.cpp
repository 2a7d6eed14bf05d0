// Numbers as users type them and the balance text of the account lists.
#include "Amounts.h"

#include <QtTest>

// Table-driven cases for amounts::ParseTyped and amounts::FormatBalance. Each _data slot fills the
// rows that its namesake slot then fetches by column name.
class TstAmounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseTyped_data();
    void parseTyped();
    void formatBalance_data();
    void formatBalance();
};

// Either a comma or a point may be the decimal mark, points before a comma group thousands, blanks
// anywhere are dropped, and a mark may stand at either end. An empty text, a second comma, a point
// after a comma, an exponent, a word or trailing letters must fail with 0 as the value.
void TstAmounts::parseTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << QStringLiteral("1234") << true << 1234.0;
    QTest::newRow("decimal comma") << QStringLiteral("12,5") << true << 12.5;
    QTest::newRow("decimal point") << QStringLiteral("12.5") << true << 12.5;
    QTest::newRow("thousands and comma") << QStringLiteral("1.234,56") << true << 1234.56;
    QTest::newRow("thousands points") << QStringLiteral("1.234.567") << true << 1234567.0;
    QTest::newRow("blanks dropped") << QStringLiteral(" 1 234,5 ") << true << 1234.5;
    QTest::newRow("sign") << QStringLiteral("-7,25") << true << -7.25;
    QTest::newRow("leading mark") << QStringLiteral(",5") << true << 0.5;
    QTest::newRow("trailing mark") << QStringLiteral("3,") << true << 3.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("two commas") << QStringLiteral("1,2,3") << false << 0.0;
    QTest::newRow("point after comma") << QStringLiteral("1,234.5") << false << 0.0;
    QTest::newRow("exponent") << QStringLiteral("1e5") << false << 0.0;
    QTest::newRow("word") << QStringLiteral("inf") << false << 0.0;
    QTest::newRow("letters after digits") << QStringLiteral("12TL") << false << 0.0;
}

void TstAmounts::parseTyped()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starting from -1 lets the check below prove that a failed parse writes 0 rather than leaving
    // the variable as it was.
    double v = -1;
    QCOMPARE(amounts::ParseTyped(text, &v), ok);
    QCOMPARE(v, value);
}

// The sign becomes a suffix: below zero reads (A), above zero (B) and zero (-), and the digits
// carry no sign. Halves round away from zero, so -0.005 at two decimals gives 0,01 (A), while
// -0.004 rounds to 0,00 and is shown as zero.
void TstAmounts::formatBalance_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("credit") << 2 << -1234.5 << QStringLiteral("1.234,50 (A)");
    QTest::newRow("debit") << 2 << 1234.5 << QStringLiteral("1.234,50 (B)");
    QTest::newRow("zero") << 2 << 0.0 << QStringLiteral("0,00 (-)");
    QTest::newRow("zero without decimals") << 0 << 0.0 << QStringLiteral("0 (-)");
    QTest::newRow("rounds to zero") << 2 << -0.004 << QStringLiteral("0,00 (-)");
    QTest::newRow("half away from zero") << 2 << 1.005 << QStringLiteral("1,01 (B)");
    QTest::newRow("negative half") << 2 << -0.005 << QStringLiteral("0,01 (A)");
    QTest::newRow("millions, three decimals") << 3 << 1234567.8915 << QStringLiteral("1.234.567,892 (B)");
}

void TstAmounts::formatBalance()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(amounts::FormatBalance(decimals, value), text);
}

QTEST_GUILESS_MAIN(TstAmounts)
#include "tst_amounts.moc"

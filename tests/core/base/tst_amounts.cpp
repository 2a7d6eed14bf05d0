// Numbers as users type them and the balance text of the account lists.
#include "core/base/Amounts.h"
#include "core/base/ShownNumbers.h"

#include <QtTest>

class TstAmounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseTyped_data();
    void parseTyped();
    void readersOfTypedNumbers_data();
    void readersOfTypedNumbers();
    void numberTypes_data();
    void numberTypes();
    void formatBalance_data();
    void formatBalance();
    void shownNumbers_data();
    void shownNumbers();
};

// Each row gives a typed text, whether ParseTyped should accept it, and the value expected, with
// 0.0 on every refused row. The rows pin the default reading: a comma is the decimal mark, points
// before a comma are group marks, a lone point is read as a decimal mark ("12.5" is 12.5), blanks
// anywhere are dropped, and exponents, words and trailing letters are refused.
void TstAmounts::parseTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << QStringLiteral("1234") << true << 1234.0;
    QTest::newRow("decimal comma") << QStringLiteral("12,5") << true << 12.5;
    QTest::newRow("decimal point") << QStringLiteral("12.5") << true << 12.5;
    // The points are dropped as group marks and the comma becomes the decimal mark, so "1.234,56"
    // gives 1234.56.
    QTest::newRow("thousands and comma") << QStringLiteral("1.234,56") << true << 1234.56;
    QTest::newRow("thousands points") << QStringLiteral("1.234.567") << true << 1234567.0;
    QTest::newRow("blanks dropped") << QStringLiteral(" 1 234,5 ") << true << 1234.5;
    QTest::newRow("sign") << QStringLiteral("-7,25") << true << -7.25;
    QTest::newRow("leading mark") << QStringLiteral(",5") << true << 0.5;
    QTest::newRow("trailing mark") << QStringLiteral("3,") << true << 3.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("two commas") << QStringLiteral("1,2,3") << false << 0.0;
    // A point after a comma is refused outright rather than read as either mark.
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
    // v starts at -1, so the compare with 0.0 on refused rows shows that ParseTyped writes 0 on
    // failure instead of leaving its output as it was.
    double v = -1;
    QCOMPARE(amounts::ParseTyped(text, &v), ok);
    QCOMPARE(v, value);
}

// One text through both readings of a typed number: the cashier's
// (ParseTyped's defaults: amounts, quantities, rates) and the data grid cell's
// (GridCell(): the Turkish locale's form, then the plain one). Where the two
// differ the row says so; the grid's column is what its own reader gave
// before it became this one, except infinity and "nan", which it took.
void TstAmounts::readersOfTypedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cashierOk");
    QTest::addColumn<double>("cashierValue");
    QTest::addColumn<bool>("gridOk");
    QTest::addColumn<double>("gridValue");
    // the same in both
    QTest::newRow("whole") << QStringLiteral("1234") << true << 1234.0 << true << 1234.0;
    QTest::newRow("decimal comma") << QStringLiteral("12,5") << true << 12.5 << true << 12.5;
    QTest::newRow("decimal point") << QStringLiteral("12.5") << true << 12.5 << true << 12.5;
    QTest::newRow("groups and comma") << QStringLiteral("1.234,56") << true << 1234.56 << true << 1234.56;
    QTest::newRow("groups only") << QStringLiteral("1.234.567") << true << 1234567.0 << true << 1234567.0;
    QTest::newRow("point before two digits") << QStringLiteral("1.23") << true << 1.23 << true << 1.23;
    QTest::newRow("signs") << QStringLiteral("-7,25") << true << -7.25 << true << -7.25;
    QTest::newRow("plus") << QStringLiteral("+5") << true << 5.0 << true << 5.0;
    QTest::newRow("leading comma") << QStringLiteral("-,5") << true << -0.5 << true << -0.5;
    QTest::newRow("trailing point") << QStringLiteral("5.") << true << 5.0 << true << 5.0;
    QTest::newRow("blanks around") << QStringLiteral("  12 ") << true << 12.0 << true << 12.0;
    QTest::newRow("empty") << QString() << false << 0.0 << false << 0.0;
    QTest::newRow("blank") << QStringLiteral("   ") << false << 0.0 << false << 0.0;
    QTest::newRow("two commas") << QStringLiteral("1,2,3") << false << 0.0 << false << 0.0;
    QTest::newRow("point after comma") << QStringLiteral("1,234.5") << false << 0.0 << false << 0.0;
    QTest::newRow("letters after digits") << QStringLiteral("12TL") << false << 0.0 << false << 0.0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << false << 0.0 << false << 0.0;
    QTest::newRow("sign after") << QStringLiteral("5-") << false << 0.0 << false << 0.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0 << false << 0.0;
    QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0 << false << 0.0;
    QTest::newRow("exponent too large") << QStringLiteral("1e400") << false << 0.0 << false << 0.0;
    // where they differ
    QTest::newRow("one point before three digits") << QStringLiteral("1.234") << true << 1.234 << true << 1234.0;
    QTest::newRow("zero point five hundred") << QStringLiteral("0.500") << true << 0.5 << true << 500.0;
    // The cashier drops every point once there are several of them, so "1.5." is 15 and "12.34.5"
    // is 12345; the grid refuses them because the groups are not three digits long, as it does a
    // first group of four.
    QTest::newRow("points not in threes") << QStringLiteral("1.5.") << true << 15.0 << false << 0.0;
    QTest::newRow("groups of two") << QStringLiteral("12.34.5") << true << 12345.0 << false << 0.0;
    QTest::newRow("first group of four") << QStringLiteral("1234.567,5") << true << 1234567.5 << false << 0.0;
    // Exponents are refused by the cashier but read by the grid, also after a decimal comma
    // ("1,5E-3" is 0.0015) and after group points ("1.234e3" is 1234 times 1000).
    QTest::newRow("exponent") << QStringLiteral("1e5") << false << 0.0 << true << 100000.0;
    QTest::newRow("exponent after comma") << QStringLiteral("1,5E-3") << false << 0.0 << true << 0.0015;
    QTest::newRow("exponent after groups") << QStringLiteral("1.234e3") << false << 0.0 << true << 1234000.0;
    // Inner blanks, the no-break space among them, are dropped only by the cashier; the
    // typographic minus, also as the sign of an exponent, is read only by the grid.
    QTest::newRow("inner blank") << QStringLiteral("1 234,5") << true << 1234.5 << false << 0.0;
    QTest::newRow("inner no-break space") << QStringLiteral("1\u00A0234,5") << true << 1234.5 << false << 0.0;
    QTest::newRow("typographic minus") << QStringLiteral("\u22125") << false << 0.0 << true << -5.0;
    QTest::newRow("typographic minus of the exponent") << QStringLiteral("4E\u22122") << false << 0.0 << true << 0.04;
}

void TstAmounts::readersOfTypedNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, cashierOk);
    QFETCH(double, cashierValue);
    QFETCH(bool, gridOk);
    QFETCH(double, gridValue);
    double v = -1;
    QCOMPARE(amounts::ParseTyped(text, &v), cashierOk);
    QCOMPARE(v, cashierValue);
    // Resetting v before the second call keeps its compare from passing on what the first call
    // wrote.
    v = -1;
    QCOMPARE(amounts::ParseTyped(text, &v, amounts::TypedOptions::GridCell()), gridOk);
    QCOMPARE(v, gridValue);
}

// "Is this value a number" by its type, as the report formatter, the report
// expressions and the grid's sort and totals ask it: a text that reads as a
// number is not one (the formatter reads texts itself).
void TstAmounts::numberTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("integer");
    QTest::newRow("int") << QVariant(int(-3)) << true << true;
    QTest::newRow("unsigned") << QVariant(uint(3)) << true << true;
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << true << true;
    QTest::newRow("unsigned long long") << QVariant(qulonglong(7)) << true << true;
    QTest::newRow("short") << QVariant::fromValue(short(2)) << true << true;
    QTest::newRow("unsigned short") << QVariant::fromValue(ushort(2)) << true << true;
    // the grid alone did not count these (sorted them as texts)
    QTest::newRow("long") << QVariant::fromValue(long(5)) << true << true;
    QTest::newRow("unsigned long") << QVariant::fromValue(ulong(5)) << true << true;
    QTest::newRow("double") << QVariant(2.5) << true << false;
    QTest::newRow("float") << QVariant(2.5f) << true << false;
    // A text that holds digits and a bool both fail IsNumberType, so callers that need a text read
    // as a number must parse it themselves.
    QTest::newRow("numeric text") << QVariant(QStringLiteral("12")) << false << false;
    QTest::newRow("flag") << QVariant(true) << false << false;
    QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << false << false;
    QTest::newRow("null") << QVariant() << false << false;
    // A null QVariant made with the double type still counts as a number by its type even though
    // it holds no value, and it is not an integer type.
    QTest::newRow("typed null number") << QVariant(QMetaType::fromType<double>()) << true << false;
}

void TstAmounts::numberTypes()
{
    QFETCH(QVariant, value);
    QFETCH(bool, number);
    QFETCH(bool, integer);
    QCOMPARE(amounts::IsNumberType(value), number);
    QCOMPARE(amounts::IsIntegerType(value), integer);
}

// Rows give the decimals, the balance and the expected text: a negative balance ends in "(A)", a
// positive one in "(B)" and zero in "(-)", and the amount itself carries no minus sign, with
// points between thousands and a comma before the decimals.
void TstAmounts::formatBalance_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("credit") << 2 << -1234.5 << QStringLiteral("1.234,50 (A)");
    QTest::newRow("debit") << 2 << 1234.5 << QStringLiteral("1.234,50 (B)");
    QTest::newRow("zero") << 2 << 0.0 << QStringLiteral("0,00 (-)");
    QTest::newRow("zero without decimals") << 0 << 0.0 << QStringLiteral("0 (-)");
    // The mark follows the rounded value: -0.004 at two decimals rounds to 0,00 and so takes "(-)"
    // rather than "(A)".
    QTest::newRow("rounds to zero") << 2 << -0.004 << QStringLiteral("0,00 (-)");
    // 1.005 is expected as 1,01 although the double nearest to 1.005 lies just below it, so the
    // rounding cannot simply follow the binary value; -0.005 likewise becomes 0,01 with "(A)".
    QTest::newRow("half away from zero") << 2 << 1.005 << QStringLiteral("1,01 (B)");
    QTest::newRow("negative half") << 2 << -0.005 << QStringLiteral("0,01 (A)");
    // At three decimals the fourth decimal 5 of 1234567.8915 rounds the fraction up to ,892, and
    // the whole part gets two group points.
    QTest::newRow("millions, three decimals") << 3 << 1234567.8915 << QStringLiteral("1.234.567,892 (B)");
}

void TstAmounts::formatBalance()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(amounts::FormatBalance(decimals, value), text);
}

// Numbers and money as the windows show them: the Turkish marks, whatever the
// machine's own locale.
void TstAmounts::shownNumbers_data()
{
    // ShownNumber shows only the decimals the value needs, and ShownMoney always shows two; both
    // put points between thousands and a comma before the decimals.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("money");
    QTest::newRow("fraction") << 12.5 << QStringLiteral("12,5") << QStringLiteral("12,50");
    QTest::newRow("whole") << 750.0 << QStringLiteral("750") << QStringLiteral("750,00");
    QTest::newRow("thousands") << 1234.5 << QStringLiteral("1.234,5") << QStringLiteral("1.234,50");
    QTest::newRow("negative") << -0.25 << QStringLiteral("-0,25") << QStringLiteral("-0,25");
    // Minus zero is shown as a plain 0, never as "-0".
    QTest::newRow("zero and minus zero") << -0.0 << QStringLiteral("0") << QStringLiteral("0,00");
    // 0.1 + 0.2 is, as a double, slightly above 0.3, yet it is expected as 0,3 and 0,30, so the
    // binary remainder must not reach the text.
    QTest::newRow("binary fraction noise") << 0.1 + 0.2 << QStringLiteral("0,3") << QStringLiteral("0,30");
    QTest::newRow("money half away from zero") << 1.005 << QStringLiteral("1,005") << QStringLiteral("1,01");
    // -0.004 keeps its sign as a number but is 0,00 as money, without a minus, because at two
    // decimals it rounds to zero.
    QTest::newRow("rounds to zero") << -0.004 << QStringLiteral("-0,004") << QStringLiteral("0,00");
}

void TstAmounts::shownNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, number);
    QFETCH(QString, money);
    QCOMPARE(amounts::ShownNumber(value), number);
    QCOMPARE(amounts::ShownMoney(value), money);
}

QTEST_GUILESS_MAIN(TstAmounts)
#include "tst_amounts.moc"

// The text report engine: the template language, byte for byte.
#include "reports/MemSet.h"
#include "core/session/BusinessDate.h"
#include "tests/common/GoldenFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportNumber.h"
#include "core/base/TextCodec.h"
#include "reports/TextTemplate.h"

#include <QTemporaryDir>
#include <QtTest>

using schema::ColType;

namespace {

QString S(int n)
{
    // A run of n blanks, used to build expected lines column by column.
    return QString(n, QLatin1Char(' '));
}

QString R(QChar c, int n)
{
    return QString(n, c);
}

// The escape character, code 27, which templates write as "<027>".
const QChar ESC(27);

// Fixed business date 15.03.2024 and clock 16.03.2024 09:05:07, so BUGUN, GTARIH and BUSAAT slots
// give known text; the other values feed the RIVUVEZ, PYETKILI, UNVAN1 and UNVAN2 slots in
// headerSlots.
TemplateContext Ctx()
{
    TemplateContext c;
    c.businessDate = [] { return QDate(2024, 3, 15); };
    c.now = [] { return QDateTime(QDate(2024, 3, 16), QTime(9, 5, 7)); };
    c.reportHeading = [] { return QStringLiteral("MERKEZ"); };
    c.userCode = QStringLiteral("AYSE");
    c.firmName = QStringLiteral("LOKANTA ZİVO");
    c.title2 = QStringLiteral("ŞUBE 2");
    return c;
}

// Compares line by line so that a failure names the first differing line.
void CompareLines(const QStringList &actual, const QStringList &expected)
{
    // Reports the first differing line; QFAIL leaves this helper, so later lines are not checked.
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual.at(i) != expected.at(i))
            QFAIL(qPrintable(QStringLiteral("line %1:\n  got      [%2]\n  expected [%3]")
                                 .arg(i)
                                 .arg(actual.at(i), expected.at(i))));
    // When all shared lines agree but the counts differ, the whole actual output is printed.
    if (actual.size() != expected.size())
        QFAIL(qPrintable(QStringLiteral("%1 lines, expected %2; got:\n%3")
                             .arg(actual.size())
                             .arg(expected.size())
                             .arg(actual.join(QLatin1Char('\n')))));
}

const QStringList kListed = {QStringLiteral(" "), QStringLiteral(" _______________")};

}  // namespace

class TstTextTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void numbers_data();
    void numbers();
    void workedExample();
    void totalsLeftOfGroupSlot();
    void subgroups();
    void euroColumnsLeftOutOfGrandTotal();
    void scaledRowsUnscaledTotals();
    void tildeWithoutDigit();
    void splitRows();
    void minimumRows_data();
    void minimumRows();
    void printerCodes();
    void headerSlots_data();
    void headerSlots();
    void templateWithoutBody();
    void withoutLinesDataSet();
    void missingFieldQuestion();
    void formulas();
    void runningBalance();
    void billPrint_data();
    void billPrint();
    void boldAndAlreadyPrintedRows();
    void conditionTextAboveHeader();
    void templateFileEncodings();
    void missingTemplate();

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterGuard> m_guard;
};

void TstTextTemplate::init()
{
    // Every test points the program folder at the same temporary directory, so files written by
    // one test stay for later ones, which missingTemplate counts on.
    progfolder::SetProgramFolder(m_dir.path());
    m_prompter.clear();
    // Installed for each test and removed in cleanup.
    m_guard = std::make_unique<PrompterGuard>(&m_prompter);
}

void TstTextTemplate::cleanup()
{
    m_guard.reset();
}

void TstTextTemplate::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // Rows give the value, the decimals and the text: comma for decimals, dot for thousands,
    // halves rounded away from zero in either sign.
    QTest::newRow("half up, no decimals") << 2.5 << 0 << QStringLiteral("3");
    QTest::newRow("half away from zero") << -2.5 << 0 << QStringLiteral("-3");
    QTest::newRow("0.125 two places") << 0.125 << 2 << QStringLiteral("0,13");
    // 1.005 is held in binary just below 1.005, yet it rounds up to 1,01, so rounding works on the
    // decimal reading.
    QTest::newRow("1.005 reads as decimal") << 1.005 << 2 << QStringLiteral("1,01");
    // 0.1 + 0.2 is 0.30000000000000004 in binary, shown as 0,30.
    QTest::newRow("binary sum") << 0.1 + 0.2 << 2 << QStringLiteral("0,30");
    QTest::newRow("thousands") << 1234567.891 << 2 << QStringLiteral("1.234.567,89");
    QTest::newRow("thousands, no decimals") << 1234.5 << 0 << QStringLiteral("1.235");
    QTest::newRow("negative thousands") << -1234.5 << 2 << QStringLiteral("-1.234,50");
    // A negative value that rounds to zero shows no minus sign.
    QTest::newRow("rounds to zero, no sign") << -0.004 << 2 << QStringLiteral("0,00");
    QTest::newRow("three places") << 2.0 / 3.0 << 3 << QStringLiteral("0,667");
    QTest::newRow("zero") << 0.0 << 2 << QStringLiteral("0,00");
    QTest::newRow("large") << 98765432109.99 << 2 << QStringLiteral("98.765.432.109,99");
}

void TstTextTemplate::numbers()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FormatReportNumber(value, decimals), text);
    // Texts from the database read the same way.
    ReportDecimal d;
    // The value is written with 15 significant digits and parsed back as a ReportDecimal, whose
    // formatting must match the double path.
    QVERIFY(ReportDecimal::FromText(QString::number(value, 'g', 15), &d));
    QCOMPARE(d.Format(decimals), text);
}

void TstTextTemplate::workedExample()
{
    // A header line with UNVAN1 and BUGUN slots, a title, caption and dash lines, then a body with
    // a "^" group slot, a text slot, a "+" column and a "$" column.
    const QStringList tmpl = {
        QString(),
        QStringLiteral(" [UNVAN1") + S(14) + QStringLiteral("]") + S(11) + QStringLiteral("Tarih : [BUGUN") + S(5) +
            QStringLiteral("]"),
        QStringLiteral(" ÜRÜN SATIŞ LİSTESİ"),
        QString(),
        QStringLiteral(" Grup       Ürün              Adet       Tutar"),
        QStringLiteral(" ---------- -------------- ------- ----------"),
        QStringLiteral("{[^GRUP") + S(4) + QStringLiteral("][ADI") + S(10) + QStringLiteral("][+ADET ][$TUTAR") + S(3) +
            QStringLiteral("]}"),
    };
    TMemSet ds;
    ds.Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("ADI"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("TUTAR"), ColType::Float);
    ds.Row({QStringLiteral("ICECEK"), QStringLiteral("Çay"), 3, 15.0});
    ds.Row({QStringLiteral("ICECEK"), QStringLiteral("Kahve"), 2, 20.0});
    ds.Row({QStringLiteral("YEMEK"), QStringLiteral("Çorba"), 1, 30.0});

    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("SATIS.LST"), tmpl, &ds, &ds, Ctx());
    QCOMPARE(r.status, ExpandStatus::Done);
    // Slots keep their widths: the 22-wide UNVAN1 slot holds 12 characters and 10 blanks, the
    // 8-wide "+ADET" slot puts 3 after 7 blanks, and braces become blanks. Each group opens with
    // "Grup : value" over a dotted rule as long as that text (13, then 12), and closes with an
    // underscore rule over the 45 body columns and a footer with the row count and the sums. The
    // grand total has a rule one longer and no count, then the listed count 3.
    const QStringList expected = {
        QString(),
        QStringLiteral(" LOKANTA ZİVO") + S(10) + S(11) + QStringLiteral("Tarih : 15.03.2024") + S(2),
        QStringLiteral(" ÜRÜN SATIŞ LİSTESİ"),
        QString(),
        QStringLiteral(" Grup       Ürün              Adet       Tutar"),
        QStringLiteral(" ---------- -------------- ------- ----------"),
        QStringLiteral(" Grup : ICECEK"),
        QStringLiteral(" ") + R(QLatin1Char('.'), 13),
        QStringLiteral(" ICECEK") + S(5) + QStringLiteral("Çay") + S(12) + S(7) + QStringLiteral("3") + S(6) +
            QStringLiteral("15,00 "),
        QStringLiteral(" ICECEK") + S(5) + QStringLiteral("Kahve") + S(10) + S(7) + QStringLiteral("2") + S(6) +
            QStringLiteral("20,00 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 45),
        QStringLiteral(" Adet :    2") + S(15) + S(7) + QStringLiteral("5") + S(6) + QStringLiteral("35,00 "),
        QString(),
        QStringLiteral(" Grup : YEMEK"),
        QStringLiteral(" ") + R(QLatin1Char('.'), 12),
        QStringLiteral(" YEMEK") + S(6) + QStringLiteral("Çorba") + S(10) + S(7) + QStringLiteral("1") + S(6) +
            QStringLiteral("30,00 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 45),
        QStringLiteral(" Adet :    1") + S(15) + S(7) + QStringLiteral("1") + S(6) + QStringLiteral("30,00 "),
        QString(),
        QStringLiteral(" ") + R(QLatin1Char('='), 46),
        S(1) + S(11) + S(15) + S(7) + QStringLiteral("6") + S(6) + QStringLiteral("65,00 "),
        QStringLiteral(" "),
        QStringLiteral(" _______________"),
        QStringLiteral(" Listelenen    3"),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
    // The caption and dash lines head every page of the raw printer.
    QCOMPARE(r.pageHeader1, tmpl.at(4));
    QCOMPARE(r.pageHeader2, tmpl.at(5));
    QString h1, h2;
    // LastPageHeader hands back the headers kept from the latest expansion; only the dash line is
    // checked here.
    LastPageHeader(&h1, &h2);
    QCOMPARE(h2, tmpl.at(5));
    // The data set is left on its first record.
    QCOMPARE(ds.RecNo(), 0);
}

void TstTextTemplate::totalsLeftOfGroupSlot()
{
    // The "^" slot comes third, after the totalled ADET column, and there is no header data set.
    const QStringList tmpl = {QStringLiteral("{[KOD") + S(8) + QStringLiteral("][+ADET ][^GRUP") + S(4) +
                              QStringLiteral("][$TUTAR") + S(3) + QStringLiteral("]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("KOD"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("TUTAR"), ColType::Float);
    ds.Row({QStringLiteral("K1"), 2, QStringLiteral("A"), 10.0});
    ds.Row({QStringLiteral("K2"), 3, QStringLiteral("A"), 20.0});
    ds.Row({QStringLiteral("K3"), 4, QStringLiteral("B"), 5.0});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    // The footer label and count fill the first 14 columns, the leading blank plus the 13-wide KOD
    // slot, whatever slot the group sits in; the ADET sum keeps its own columns and the group
    // slot's columns stay blank. "5,00" takes one blank more than "10,00" to stay right-aligned.
    const QStringList expected = {
        QStringLiteral(" Grup : A"),
        QStringLiteral(" ........"),
        QStringLiteral(" K1") + S(11) + S(7) + QStringLiteral("2A") + S(10) + S(6) + QStringLiteral("10,00 "),
        QStringLiteral(" K2") + S(11) + S(7) + QStringLiteral("3A") + S(10) + S(6) + QStringLiteral("20,00 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 43),
        QStringLiteral(" Adet :    2") + S(2) + S(7) + QStringLiteral("5") + S(11) + S(6) + QStringLiteral("30,00 "),
        QString(),
        QStringLiteral(" Grup : B"),
        QStringLiteral(" ........"),
        QStringLiteral(" K3") + S(11) + S(7) + QStringLiteral("4B") + S(10) + S(7) + QStringLiteral("5,00 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 43),
        QStringLiteral(" Adet :    1") + S(2) + S(7) + QStringLiteral("4") + S(11) + S(7) + QStringLiteral("5,00 "),
        QString(),
        QStringLiteral(" ") + R(QLatin1Char('='), 44),
        S(14) + S(7) + QStringLiteral("9") + S(11) + S(6) + QStringLiteral("35,00 "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
}

void TstTextTemplate::subgroups()
{
    // A "_" before the name makes ALT a subgroup inside GRUP: each change of ALT gets its own
    // heading, dotted rule and count-and-sum footer, and a new group restarts them, so B opens a
    // "y" heading although the last subgroup of A was also "y".
    const QStringList tmpl = {QStringLiteral("{[^GRUP") + S(4) + QStringLiteral("][_ALT") + S(5) +
                              QStringLiteral("][+ADET ]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("ALT"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int);
    ds.Row({QStringLiteral("A"), QStringLiteral("x"), 1});
    ds.Row({QStringLiteral("A"), QStringLiteral("x"), 2});
    ds.Row({QStringLiteral("A"), QStringLiteral("y"), 3});
    ds.Row({QStringLiteral("B"), QStringLiteral("y"), 4});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    auto row = [](const char *g, const char *a, const char *n) {
        return QStringLiteral(" ") + QLatin1String(g) + S(10) + QLatin1String(a) + S(10) + S(7) + QLatin1String(n) +
               QStringLiteral(" ");
    };
    // Subgroup rules are indented by three and are two characters shorter than the 30-column group
    // rule.
    const QString subRule = QStringLiteral("   ") + R(QLatin1Char('.'), 28);
    const QString groupRule = QStringLiteral(" ") + R(QLatin1Char('_'), 30);
    auto subHeading = [](const char *v) { return QStringLiteral("   Alt Grup : ") + QLatin1String(v) + R(QLatin1Char('.'), 16); };
    const QStringList expected = {
        QStringLiteral(" Grup : A"),
        QStringLiteral(" ........"),
        subHeading("x"),
        row("A", "x", "1"),
        row("A", "x", "2"),
        subRule,
        QStringLiteral("   Adet:   2") + S(11) + S(7) + QStringLiteral("3 "),
        QString(),
        subHeading("y"),
        row("A", "y", "3"),
        subRule,
        QStringLiteral("   Adet:   1") + S(11) + S(7) + QStringLiteral("3 "),
        QString(),
        groupRule,
        QStringLiteral(" Adet :    3") + S(11) + S(7) + QStringLiteral("6 "),
        QString(),
        QStringLiteral(" Grup : B"),
        QStringLiteral(" ........"),
        subHeading("y"),
        row("B", "y", "4"),
        subRule,
        QStringLiteral("   Adet:   1") + S(11) + S(7) + QStringLiteral("4 "),
        QString(),
        groupRule,
        QStringLiteral(" Adet :    1") + S(11) + S(7) + QStringLiteral("4 "),
        QString(),
        QStringLiteral(" ") + R(QLatin1Char('='), 31),
        S(23) + S(6) + QStringLiteral("10 "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
}

void TstTextTemplate::euroColumnsLeftOutOfGrandTotal()
{
    // The same field twice, under "€" and under "$": both get group sums of 3,75, but the grand
    // total leaves the "€" columns blank.
    const QStringList tmpl = {QStringLiteral("{[^GRUP") + S(4) + QStringLiteral("][€TUTAR") + S(3) +
                              QStringLiteral("][$TUTAR") + S(3) + QStringLiteral("]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("GRUP"), ColType::Text).Field(QStringLiteral("TUTAR"), ColType::Float);
    ds.Row({QStringLiteral("G1"), 1.5});
    ds.Row({QStringLiteral("G1"), 2.25});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    const QStringList expected = {
        QStringLiteral(" Grup : G1"),
        QStringLiteral(" ........."),
        QStringLiteral(" G1") + S(9) + S(7) + QStringLiteral("1,50") + S(7) + QStringLiteral("1,50 "),
        QStringLiteral(" G1") + S(9) + S(7) + QStringLiteral("2,25") + S(7) + QStringLiteral("2,25 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 33),
        QStringLiteral(" Adet :    2") + S(7) + QStringLiteral("3,75") + S(7) + QStringLiteral("3,75 "),
        QString(),
        QStringLiteral(" ") + R(QLatin1Char('='), 34),
        S(12) + S(11) + S(7) + QStringLiteral("3,75 "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
}

void TstTextTemplate::scaledRowsUnscaledTotals()
{
    // The "*M" mark scales each printed row (0.5 shows as 500.000, 0.25 as 250.000), while the
    // grand total is the unscaled sum.
    const QStringList tmpl = {QStringLiteral("{[+ADET *M]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("ADET"), ColType::Float);
    ds.Row({0.5});
    ds.Row({0.25});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    const QStringList expected = {
        S(4) + QStringLiteral("500.000 "),
        S(4) + QStringLiteral("250.000 "),
        QStringLiteral(" ") + R(QLatin1Char('='), 11),
        S(10) + QStringLiteral("1 "),   // 0.75 without decimals
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
}

void TstTextTemplate::tildeWithoutDigit()
{
    // "~" followed by a blank instead of a digit: rows print 1.5 as 2 and 1.25 as 1, the group
    // footer shows 2,75 with two decimals, and the grand total prints 3.
    const QStringList tmpl = {QStringLiteral("{[^GRUP") + S(4) + QStringLiteral("][~ TUTAR") + S(2) + QStringLiteral("]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("GRUP"), ColType::Text).Field(QStringLiteral("TUTAR"), ColType::Float);
    ds.Row({QStringLiteral("A"), 1.5});
    ds.Row({QStringLiteral("A"), 1.25});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    const QStringList expected = {
        QStringLiteral(" Grup : A"),
        QStringLiteral(" ........"),
        QStringLiteral(" A") + S(10) + S(10) + QStringLiteral("2 "),
        QStringLiteral(" A") + S(10) + S(10) + QStringLiteral("1 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 22),
        QStringLiteral(" Adet :    2") + S(7) + QStringLiteral("2,75 "),
        QString(),
        QStringLiteral(" ") + R(QLatin1Char('='), 23),
        S(22) + QStringLiteral("3 "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
}

void TstTextTemplate::splitRows()
{
    // The "é" between slots splits every printed line: the slots before it make one line, and
    // those after it start a new one at column 0; footers and the grand total split the same way,
    // and the group rule covers only the 19 columns before the split.
    const QStringList tmpl = {QStringLiteral("{[^GRUP") + S(4) + QStringLiteral("][+ADET ]é[$TUTAR") + S(3) +
                              QStringLiteral("]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("TUTAR"), ColType::Float);
    ds.Row({QStringLiteral("A"), 3, 15.0});
    ds.Row({QStringLiteral("A"), 2, 20.0});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    const QStringList expected = {
        QStringLiteral(" Grup : A"),
        QStringLiteral(" ........"),
        QStringLiteral(" A") + S(10) + S(7) + QStringLiteral("3"),
        S(6) + QStringLiteral("15,00 "),
        QStringLiteral(" A") + S(10) + S(7) + QStringLiteral("2"),
        S(6) + QStringLiteral("20,00 "),
        QStringLiteral(" ") + R(QLatin1Char('_'), 19),
        QStringLiteral(" Adet :    2") + S(7) + QStringLiteral("5"),
        S(6) + QStringLiteral("35,00 "),
        QString(),
        // The bottom rule ends at the column of the split mark.
        QStringLiteral(" ") + R(QLatin1Char('='), 20),
        S(12) + S(7) + QStringLiteral("5"),
        S(6) + QStringLiteral("35,00 "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
    QCOMPARE(r.lines.at(10).size(), 21);
}

void TstTextTemplate::minimumRows_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("fill");
    // Two digits after the closing brace set a minimum row count, made up by blank lines after the
    // grand total: "05 " with two rows gives 3. Digits at the very end of the line add nothing,
    // and a number below the rows printed adds none.
    QTest::newRow("digits and a blank") << QStringLiteral("05 ") << 3;
    QTest::newRow("digits at the end") << QStringLiteral("05") << 0;
    QTest::newRow("digits and text") << QStringLiteral("04x") << 2;
    QTest::newRow("fewer than printed") << QStringLiteral("01 ") << 0;
    QTest::newRow("no digits") << QStringLiteral("ab ") << 0;
}

void TstTextTemplate::minimumRows()
{
    QFETCH(QString, after);
    QFETCH(int, fill);
    const QStringList tmpl = {QStringLiteral("{[ADI  ]}") + after};
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), ColType::Text);
    ds.Row({QStringLiteral("a")});
    ds.Row({QStringLiteral("b")});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    // The grand total line of a text-only body is blank, 9 characters wide.
    QStringList expected = {QStringLiteral(" a") + S(7), QStringLiteral(" b") + S(7),
                            QStringLiteral(" ") + R(QLatin1Char('='), 8), S(9)};
    for (int i = 0; i < fill; ++i)
        expected << QString();
    expected << QStringLiteral(" ");
    CompareLines(r.lines, expected);
}

void TstTextTemplate::printerCodes()
{
    // A code is a run of three-digit decimal byte values in angle brackets; the third line shows a
    // blank between two values.
    const QStringList tmpl = {
        QStringLiteral("<027015>ABC"),
        QStringLiteral("<0271X5>DEF<027>"),
        QStringLiteral("<200 001>"),
        QStringLiteral("x<027>[ADI  ]"),
        QStringLiteral("{<027>[ADI ]}"),
    };
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), ColType::Text);
    ds.Row({QStringLiteral("Su")});
    // The lines data set also serves as the header data set, so the slot on the fourth line is
    // filled from it.
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, &ds, &ds, Ctx());
    QCOMPARE(r.status, ExpandStatus::Done);
    // The bytes go in front; the blanks keep the columns of the template.
    QCOMPARE(r.lines.at(0), QString(ESC) + QChar(15) + S(8) + QStringLiteral("ABC"));
    // A malformed group: the bytes before it are kept, the next code is taken.
    QCOMPARE(r.lines.at(1), QString(ESC) + S(8) + QStringLiteral("DEF") + ESC + S(5));
    // The malformed group raises one message, and the expansion still ends as Done.
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı")});
    // Bytes above 127 stand as printer-byte characters.
    QCOMPARE(r.lines.at(2), QString(RawPrinterByte(200)) + QChar(1) + S(9));
    QCOMPARE(RawPrinterByteOf(r.lines.at(2).at(0)), 200);
    // Codes and slots on one line.
    QCOMPARE(r.lines.at(3), QStringLiteral("x") + ESC + S(5) + QStringLiteral("Su") + S(5));
    // On a body line the code stays as text.
    QCOMPARE(r.lines.at(4), QStringLiteral(" <027>Su") + S(5));
}

void TstTextTemplate::headerSlots_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("value");
    QTest::newRow("$ two decimals right") << QStringLiteral("[$TUTAR     ]") << S(5) + QStringLiteral("1.234,50");
    QTest::newRow("euro as $") << QStringLiteral("[€TUTAR     ]") << S(5) + QStringLiteral("1.234,50");
    // ">" right-aligns; the decimals follow the field, none for MIKTAR and two for TUTAR,
    // BIRIMFIYAT and TOPLAM.
    QTest::newRow("> right, no decimals") << QStringLiteral("[>MIKTAR    ]") << S(8) + QStringLiteral("1.235");
    QTest::newRow("> currency: 2 decimals") << QStringLiteral("[>TUTAR     ]") << S(5) + QStringLiteral("1.234,50");
    QTest::newRow("> price: 2 decimals") << QStringLiteral("[>BIRIMFIYAT]") << S(8) + QStringLiteral("12,50");
    // A mark's own digit wins: "~0" prints 12.5 as 13.
    QTest::newRow("~0 price: none") << QStringLiteral("[~0BIRIMFIYAT]") << S(12) + QStringLiteral("13");
    // TOPLAM is an Int field holding 75, yet it prints with two decimals.
    QTest::newRow("currency as a whole number") << QStringLiteral("[>TOPLAM ]") << S(5) + QStringLiteral("75,00");
    QTest::newRow("~3") << QStringLiteral("[~3TUTAR    ]") << S(4) + QStringLiteral("1.234,500");
    QTest::newRow("~ not a digit: 2") << QStringLiteral("[~xTUTAR    ]") << S(5) + QStringLiteral("1.234,50");
    // Without a mark numbers are left-aligned yet still rounded and grouped.
    QTest::newRow("no mark") << QStringLiteral("[MIKTAR     ]") << QStringLiteral("1.235") + S(8);
    QTest::newRow("no mark, currency") << QStringLiteral("[TUTAR      ]") << QStringLiteral("1.234,50") + S(5);
    // ADET prints its raw digits, ungrouped.
    QTest::newRow("integer is text in headers") << QStringLiteral("[ADET   ]") << QStringLiteral("1234567") + S(2);
    // Seven spare columns around the 3-character value: 4 go in front and 3 behind.
    QTest::newRow("centred, rounded up in front") << QStringLiteral("[:ADI    ]") << S(4) + QStringLiteral("Çay") + S(3);
    // The value fills every column of the slot, brackets included: "[UZUN]" is 6 wide, so
    // "Kahvaltı" prints as "Kahval".
    QTest::newRow("cut") << QStringLiteral("[UZUN]") << QStringLiteral("Kahval");
    // The scaled number is wider than the 10 columns, and its leftmost 10 characters are kept.
    QTest::newRow("number cut from the right") << QStringLiteral("[$TUTAR*M]") << QStringLiteral("1.234.500.");
    // With four decimals 1234.5 under "/M" prints as 0,0012.
    QTest::newRow("/M") << QStringLiteral("[~4TUTAR/M ]") << S(6) + QStringLiteral("0,0012");
    QTest::newRow("unknown field") << QStringLiteral("[YOK     ]") << QStringLiteral("UNDEFINED") + S(1);
    // ".0" picks the first field, ADI.
    QTest::newRow("field position") << QStringLiteral("[.0    ]") << QStringLiteral("Çay") + S(5);
    // The ":D" hint is dropped from the name, and the date prints as day, month and year with
    // dots.
    QTest::newRow("hint removed") << QStringLiteral("[TARIH:D    ]") << QStringLiteral("01.03.2024") + S(3);
    // Hours and minutes only; the 10 seconds are not printed.
    QTest::newRow("time field") << QStringLiteral("[SAAT   ]") << QStringLiteral("13:45") + S(4);
    // Square brackets inside a value print as blanks: "a[b]c" becomes "a b c".
    QTest::newRow("brackets in a value") << QStringLiteral("[NOT   ]") << QStringLiteral("a b c") + S(3);
    QTest::newRow("PYETKILI") << QStringLiteral("[PYETKILI]") << QStringLiteral("AYSE") + S(6);
    QTest::newRow("GTARIH") << QStringLiteral("[GTARIH    ]") << QStringLiteral("16.03.2024") + S(2);
    QTest::newRow("BUGUN") << QStringLiteral("[BUGUN     ]") << QStringLiteral("15.03.2024") + S(2);
    // "+3" adds three days to the business date.
    QTest::newRow("BUGUN+3") << QStringLiteral("[BUGUN+3   ]") << QStringLiteral("18.03.2024") + S(2);
    QTest::newRow("BUSAAT") << QStringLiteral("[BUSAAT  ]") << QStringLiteral("09:05:07") + S(2);
    // FILITRE prints blanks when the context holds no condition text.
    QTest::newRow("FILITRE") << QStringLiteral("[FILITRE]") << S(9);
    // Slot names match in any letter case; the firm name is cut to the slot's 9 columns.
    QTest::newRow("unvan1 any case") << QStringLiteral("[unvan1 ]") << QStringLiteral("LOKANTA Z");
    QTest::newRow("UNVAN2") << QStringLiteral("[UNVAN2  ]") << QStringLiteral("ŞUBE 2") + S(4);
    QTest::newRow("RIVUVEZ any case") << QStringLiteral("[:RiVuVeZ   ]") << S(4) + QStringLiteral("MERKEZ") + S(3);
    // "%" writes the amount in words, padded or cut to the 68 columns of the slot.
    QTest::newRow("amount in words") << QStringLiteral("[%TUTAR") + S(60) + QStringLiteral("]")
                                     << (MoneyInWords(1234.5) + S(68)).left(68);
}

void TstTextTemplate::headerSlots()
{
    QFETCH(QString, slot);
    QFETCH(QString, value);
    TMemSet h;
    h.Field(QStringLiteral("ADI"), ColType::Text)
        .Field(QStringLiteral("TUTAR"), ColType::Float)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("SAAT"), ColType::Time)
        .Field(QStringLiteral("TARIH"), ColType::Date)
        .Field(QStringLiteral("NOT"), ColType::Text)
        .Field(QStringLiteral("UZUN"), ColType::Text)
        .Field(QStringLiteral("MIKTAR"), ColType::Float)
        .Field(QStringLiteral("BIRIMFIYAT"), ColType::Float)
        .Field(QStringLiteral("TOPLAM"), ColType::Int);
    h.Row({QStringLiteral("Çay"), 1234.5, 1234567, QTime(13, 45, 10), QDate(2024, 3, 1), QStringLiteral("a[b]c"),
           QStringLiteral("Kahvaltı"), 1234.5, 12.5, 75});
    // Each expected value must be exactly as wide as its slot, checked before expanding so that a
    // mistyped row fails here.
    QCOMPARE(value.size(), slot.size());
    // Pipes mark both ends so trailing blanks and the exact width are visible; h is the header
    // data set and there is no lines data set.
    const TExpandedReport r2 = ExpandTemplateLines(QStringLiteral("X.RPF"), {QStringLiteral("|") + slot + QStringLiteral("|")},
                                                   &h, nullptr, Ctx());
    QCOMPARE(r2.lines.value(0), QStringLiteral("|") + value + QStringLiteral("|"));
}

void TstTextTemplate::templateWithoutBody()
{
    TMemSet h;
    h.Field(QStringLiteral("ADI"), ColType::Text).Field(QStringLiteral("TUTAR"), ColType::Float);
    h.Row({QStringLiteral("Masa 4"), 12.5});
    const QStringList tmpl = {QStringLiteral("Adisyon [ADI    ]"), QStringLiteral("Toplam  [$TUTAR ]"), QString()};
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("ADISYON.RPF"), tmpl, &h, &h, Ctx());
    // With no body line every line is filled like a header; "12,50" sits right-aligned in the 9
    // columns of "[$TUTAR ]".
    CompareLines(r.lines, {QStringLiteral("Adisyon Masa 4   "), QStringLiteral("Toplam      12,50"), QString()});
    // Without a body there are no caption and dash lines to repeat on each page.
    QVERIFY(r.pageHeader1.isEmpty() && r.pageHeader2.isEmpty());
}

void TstTextTemplate::withoutLinesDataSet()
{
    const QStringList tmpl = {QStringLiteral("Baş"), QStringLiteral("{[ADI  ]}"), QStringLiteral("Son")};
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, nullptr, Ctx());
    // With no lines data set the body line prints as one blank, with no rule or total.
    CompareLines(r.lines, {QStringLiteral("Baş"), QStringLiteral(" "), QStringLiteral("Son")});
}

void TstTextTemplate::missingFieldQuestion()
{
    // ADI is the only field: YOK is missing, and "[3ABC]" opens with a digit.
    const QStringList tmpl = {QStringLiteral("{[ADI  ][YOK ][3ABC]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), ColType::Text);
    ds.Row({QStringLiteral("a")});
    ds.Row({QStringLiteral("b")});

    // Anything but Yes abandons the printout without a message.
    m_prompter.yesNoCancel = {Prompter::Answer::No};
    TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    QCOMPARE(r.status, ExpandStatus::Abandoned);
    QVERIFY(r.lines.isEmpty());
    QVERIFY(m_prompter.messages().isEmpty());
    // Even an abandoned printout leaves the data set on its first record.
    QCOMPARE(ds.RecNo(), 0);

    // Yes: the slot stays blank; asked once (the first row), never for "3...".
    m_prompter.clear();
    m_prompter.yesNoCancel = {Prompter::Answer::Yes};
    r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    QCOMPARE(r.status, ExpandStatus::Done);
    QCOMPARE(m_prompter.said.size(), size_t(1));
    QCOMPARE(m_prompter.said.at(0).text, QStringLiteral("YOK isimli alan hatali ; Devam Edilsin mi ?"));
    // All 21 characters: "a" padded to the 7-wide ADI slot, then the 6-wide YOK slot and the
    // 6-wide "[3ABC]" slot both blank, then the brace's blank.
    QCOMPARE(r.lines.at(0), QStringLiteral(" a") + S(19));
}

void TstTextTemplate::formulas()
{
    // "&" with two-digit column numbers and an operator computes from the first three columns (A,
    // B, C); "BA" adds "(B)" or "(A)" by the sign. The "+" columns round to whole numbers, so A's
    // 1.5 shows as 2 and its total 3.5 as 4.
    const QStringList tmpl = {QStringLiteral("{[+A  ][+B  ][+C  ][$&01*02 ][$&01/03 ][$&02-01 BA  ][ &01x02 ]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("A"), ColType::Float).Field(QStringLiteral("B"), ColType::Float).Field(QStringLiteral("C"), ColType::Float);
    ds.Row({2.0, 3.0, 0.0});
    ds.Row({1.5, 1.0, 4.0});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    QCOMPARE(r.status, ExpandStatus::Done);
    // Grand totals sum the computed values: 6 + 1.5 = 7,50, 0 + 0.375 = 0,38, and 1 - 0.5 = 0,50
    // with "(B)"; the unknown-operator column's total is blank.
    const QStringList expected = {
        // A*B; A/C with C = 0 gives 0; B-A with its sign; an unknown operator gives 0.
        QStringLiteral(" ") + S(5) + QStringLiteral("2") + S(5) + QStringLiteral("3") + S(5) + QStringLiteral("0") + S(6) +
            QStringLiteral("6,00") + S(6) + QStringLiteral("0,00") + S(6) + QStringLiteral("1,00 (B)") +
            QStringLiteral("0,00") + S(6) + QStringLiteral(" "),
        QStringLiteral(" ") + S(5) + QStringLiteral("2") + S(5) + QStringLiteral("1") + S(5) + QStringLiteral("4") + S(6) +
            QStringLiteral("1,50") + S(6) + QStringLiteral("0,38") + S(5) + QStringLiteral("-0,50 (A)") +
            QStringLiteral("0,00") + S(6) + QStringLiteral(" "),
        QStringLiteral(" ") + R(QLatin1Char('='), 63),
        QStringLiteral(" ") + S(5) + QStringLiteral("4") + S(5) + QStringLiteral("4") + S(5) + QStringLiteral("4") + S(6) +
            QStringLiteral("7,50") + S(6) + QStringLiteral("0,38") + S(6) + QStringLiteral("0,50 (B)") + S(10) +
            QStringLiteral(" "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);

    // Column numbers that are not numbers end the printout with an error.
    const TExpandedReport bad =
        ExpandTemplateLines(QStringLiteral("X.RPF"), {QStringLiteral("{[+A  ][$&0x*02 ]}")}, nullptr, &ds, Ctx());
    QCOMPARE(bad.status, ExpandStatus::Failed);
    QVERIFY(!bad.error.isEmpty());
}

void TstTextTemplate::runningBalance()
{
    // "&&" carries the result on from row to row: 100 - 0 = 100, then 100 - 30 = 70, then 70 - 100
    // = -30, and the grand total shows that last balance with "(A)".
    const QStringList tmpl = {QStringLiteral("{[+BORC ][+ALACAK][$&&01-02 BA  ]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("BORC"), ColType::Float).Field(QStringLiteral("ALACAK"), ColType::Float);
    ds.Row({100.0, 0.0});
    ds.Row({0.0, 30.0});
    ds.Row({0.0, 100.0});
    const TExpandedReport r = ExpandTemplateLines(QStringLiteral("X.RPF"), tmpl, nullptr, &ds, Ctx());
    // BORC and ALACAK are currency fields: 2 decimals under "+" too.
    const QStringList expected = {
        QStringLiteral(" ") + S(2) + QStringLiteral("100,00") + S(5) + QStringLiteral("0,00") + S(5) +
            QStringLiteral("100,00 (B) "),
        QStringLiteral(" ") + S(4) + QStringLiteral("0,00") + S(4) + QStringLiteral("30,00") + S(6) +
            QStringLiteral("70,00 (B) "),
        QStringLiteral(" ") + S(4) + QStringLiteral("0,00") + S(3) + QStringLiteral("100,00") + S(5) +
            QStringLiteral("-30,00 (A) "),
        QStringLiteral(" ") + R(QLatin1Char('='), 33),
        QStringLiteral(" ") + S(2) + QStringLiteral("100,00") + S(3) + QStringLiteral("130,00") + S(5) +
            QStringLiteral("-30,00 (A) "),
        QStringLiteral(" "),
    };
    CompareLines(r.lines, expected);
}

// One case per template of data/billprint ("<case>.RPF", expected
// "<case>.txt"), each printing the same bill: prices with half cents, a
// quantity and line amounts.
void TstTextTemplate::billPrint_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    const QString folder = QFINDTESTDATA("data/billprint");
    QVERIFY(!folder.isEmpty());
    // golden::Cases lists the case names found in the folder.
    for (const QString &c : golden::Cases(folder))
        QTest::newRow(qPrintable(c)) << folder << c;
}

// Currency fields (BIRIMFIYAT, TUTAR, TOPLAM) get 2 decimals where the mark
// names none, rounded half away from zero; quantities get none; a mark's own
// decimals win.
void TstTextTemplate::billPrint()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    TMemSet bill;
    bill.Field(QStringLiteral("MASANO"), ColType::Text)
        .Field(QStringLiteral("KISI"), ColType::SmallInt)
        .Field(QStringLiteral("TOPLAM"), ColType::Float);
    // TOPLAM equals the sum of the line amounts, 37.5 + 4.01 + 28.5.
    bill.Row({QStringLiteral("Z12"), 3, 70.01});
    TMemSet lines;
    lines.Field(QStringLiteral("URUNADI"), ColType::Text)
        .Field(QStringLiteral("BIRIMFIYAT"), ColType::Float)
        .Field(QStringLiteral("ADET"), ColType::Float)
        .Field(QStringLiteral("TUTAR"), ColType::Float);
    lines.Row({QStringLiteral("KÖFTE"), 12.5, 3.0, 37.5});
    lines.Row({QStringLiteral("AYRAN"), 2.005, 2.0, 4.01});
    lines.Row({QStringLiteral("ÇAY"), 7.125, 4.0, 28.5});
    bool ok = false;
    // ok stays false when the template file cannot be read.
    const QStringList tmpl = golden::Read(folder + QLatin1Char('/') + name + QStringLiteral(".RPF"), &ok);
    QVERIFY(ok);
    // The bill is the header data set and its lines are the body.
    const TExpandedReport r = ExpandTemplateLines(name + QStringLiteral(".RPF"), tmpl, &bill, &lines, Ctx());
    QCOMPARE(r.status, ExpandStatus::Done);
    ZIVO_COMPARE_GOLDEN(r.lines, folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
}

void TstTextTemplate::boldAndAlreadyPrintedRows()
{
    const QStringList tmpl = {QStringLiteral("{[ADI  ]}")};
    TMemSet h;
    h.Field(QStringLiteral("YAZCOUNT"), ColType::Int);
    h.Row({1});
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), ColType::Text).Field(QStringLiteral("Font"), ColType::Int).Field(QStringLiteral("YAZ"), ColType::Flag);
    ds.Row({QStringLiteral("Çay"), 1, 0});
    ds.Row({QStringLiteral("Su"), 0, -1});
    TemplateContext c = Ctx();
    c.boldByFontField = true;
    c.billKeepAtTableMode = true;
    // ESC G and ESC H wrap a row whose Font field is 1.
    const QString bold = QString(ESC) + QLatin1Char('G'), boldOff = QString(ESC) + QLatin1Char('H');

    TExpandedReport r = ExpandTemplateLines(QStringLiteral("ADISYON.RPF"), tmpl, &h, &ds, c);
    QCOMPARE(r.lines.at(0), bold + QStringLiteral(" Çay") + S(5) + boldOff);
    // The row leaves an empty line in its place rather than being dropped.
    QCOMPARE(r.lines.at(1), QString());   // already printed, kept at the table
    // Kitchen orders print every line.
    r = ExpandTemplateLines(QStringLiteral("SIPARIS.RPF"), tmpl, &h, &ds, c);
    QCOMPARE(r.lines.at(1), QStringLiteral(" Su") + S(6));
    // Without bill keeping every line prints; without the setting nothing is bold.
    c.billKeepAtTableMode = false;
    c.boldByFontField = false;
    r = ExpandTemplateLines(QStringLiteral("ADISYON.RPF"), tmpl, &h, &ds, c);
    QCOMPARE(r.lines.at(0), QStringLiteral(" Çay") + S(5));
    QCOMPARE(r.lines.at(1), QStringLiteral(" Su") + S(6));
}

void TstTextTemplate::conditionTextAboveHeader()
{
    const QStringList tmpl = {QStringLiteral("Başlık"), QStringLiteral("Kolon"), QStringLiteral("-----"),
                              QStringLiteral("{[ADI  ]}")};
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), ColType::Text);
    ds.Row({QStringLiteral("a")});
    TemplateContext c = Ctx();
    c.conditionText = QStringLiteral("  Tarih >= 01.03.2024  ");
    c.writeListedCount = false;
    TExpandedReport r = ExpandTemplateLines(QStringLiteral("LISTE.LST"), tmpl, nullptr, &ds, c);
    // The condition text, trimmed and cut to " Tarih >", comes after the first line with a blank
    // line below it, above the caption line; writeListedCount false leaves out the listed count.
    CompareLines(r.lines, {QStringLiteral("Başlık"), QStringLiteral(" Tarih >"), QString(), QStringLiteral("Kolon"),
                           QStringLiteral("-----"), QStringLiteral(" a") + S(7), QStringLiteral(" ") + R(QLatin1Char('='), 8),
                           S(9), QStringLiteral(" ")});
    // The page header is still the caption line, not the inserted condition.
    QCOMPARE(r.pageHeader1, QStringLiteral("Kolon"));
    // Sheets (".RPF") never carry it.
    r = ExpandTemplateLines(QStringLiteral("KART.RPF"), tmpl, nullptr, &ds, c);
    QCOMPARE(r.lines.at(1), QStringLiteral("Kolon"));
}

void TstTextTemplate::templateFileEncodings()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("TSR"));   // the folder is found in any letter case
    // Windows-1254: 0xE9 is the split mark, 0x80 the euro mark, 0xDE "Ş".
    QByteArray legacy = "\xde" "ube\r\n{[ADI  ]\xe9[\x80TUTAR ]}\r\n";
    QFile f(m_dir.path() + QStringLiteral("/TSR/ESKI.RPF"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(legacy);
    f.close();
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), ColType::Text).Field(QStringLiteral("TUTAR"), ColType::Float);
    ds.Row({QStringLiteral("Çay"), 2.5});
    // "eski.rpf" in small letters finds "ESKI.RPF" under "TSR". The split puts "2,50" on a line of
    // its own, and the grand total's second part is blank because "€" columns stay out of it.
    TExpandedReport r = ExpandTextTemplate(QStringLiteral("eski.rpf"), nullptr, &ds, Ctx());
    QCOMPARE(r.status, ExpandStatus::Done);
    CompareLines(r.lines, {QStringLiteral("Şube"), QStringLiteral(" Çay") + S(4), S(5) + QStringLiteral("2,50 "),
                           QStringLiteral(" ") + R(QLatin1Char('='), 8), S(8), S(10), QStringLiteral(" ")});

    // The same template written as UTF-8.
    QFile u(m_dir.path() + QStringLiteral("/TSR/YENI.RPF"));
    QVERIFY(u.open(QIODevice::WriteOnly));
    // The legacy bytes decoded as CP1254 and written as UTF-8 must give the same lines, so the
    // reader handles both encodings.
    u.write(textcodec::Decode(legacy, QStringLiteral("CP1254")).toUtf8());
    u.close();
    const TExpandedReport r2 = ExpandTextTemplate(QStringLiteral("YENI.RPF"), nullptr, &ds, Ctx());
    QCOMPARE(r2.lines, r.lines);
}

void TstTextTemplate::missingTemplate()
{
    const TExpandedReport r = ExpandTextTemplate(QStringLiteral("YOK.RPF"), nullptr, nullptr, Ctx());
    // The error names the path under the program folder, compared without regard to letter case.
    QCOMPARE(r.status, ExpandStatus::Failed);
    // The folder is matched in any letter case (an earlier case made it "TSR").
    QCOMPARE(r.error.toUpper(), (m_dir.path() + QStringLiteral("/Tsr/YOK.RPF Form Dosyasi Bulunamadi")).toUpper());
    // Names never lead out of the program folder.
    const TExpandedReport out = ExpandTextTemplate(QStringLiteral("..\\..\\etc\\passwd"), nullptr, nullptr, Ctx());
    QCOMPARE(out.status, ExpandStatus::Failed);
}

QTEST_GUILESS_MAIN(TstTextTemplate)
#include "tst_texttemplate.moc"

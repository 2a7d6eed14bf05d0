// The footer and group summaries of a list grid, without a screen: which
// columns are summed and which counts, sums rounded to cents, groups in the
// order of their values (Turkish alphabet, numbers by size, the empty value
// first) with the list's order kept inside a group, nested groups and their
// totals.
#include "grid/GridSummary.h"

#include <QtTest>

using gridsum::Cell;
using gridsum::Kind;
using gridsum::Row;

namespace {

// Builds a three-cell row of group, amount and name; an empty group gets a null value with empty
// text, so it lands in the empty-value group, and the amount's text is QString::number of it.
Row R(const QString &group, double amount, const QString &name)
{
    return Row{Cell{group.isEmpty() ? QVariant() : QVariant(group), group}, Cell{amount, QString::number(amount)},
               Cell{name, name}};
}

// Collects the captions of one level of groups in the order GroupRows returned them.
QStringList Texts(const QList<gridsum::Group> &groups)
{
    QStringList out;
    for (const gridsum::Group &g : groups)
        out << g.text;
    return out;
}

}  // namespace

class TstGridSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
    void sumsInCents();
    void footerTexts();
    void groupOrder_data();
    void groupOrder();
    void groupsKeepListOrder();
    void nestedGroups();
    void caption();
};

// Each row gives column types by column index, the shown columns in display order, and the
// expected kinds by column index. Count goes to the first shown column that is not summed; Int,
// SmallInt and Flag columns get None.
void TstGridSummary::kinds_data()
{
    QTest::addColumn<QList<schema::ColType>>("types");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<Kind>>("expected");
    using T = schema::ColType;
    QTest::newRow("count on the first shown") << QList<T>{T::Text, T::Float, T::Int} << QList<int>{0, 1, 2}
                                              << QList<Kind>{Kind::Count, Kind::Sum, Kind::None};
    // The first shown column is column 2 (Int), so it gets the Count and column 0 (Text) gets
    // None.
    QTest::newRow("moved columns") << QList<T>{T::Text, T::Float, T::Int} << QList<int>{2, 1, 0}
                                   << QList<Kind>{Kind::None, Kind::Sum, Kind::Count};
    // The first shown column is Float and keeps its Sum, so the Count moves to the next shown
    // column, column 0.
    QTest::newRow("first shown is summed") << QList<T>{T::Text, T::Float} << QList<int>{1, 0}
                                           << QList<Kind>{Kind::Count, Kind::Sum};
    QTest::newRow("hidden left out") << QList<T>{T::Text, T::Text, T::Float} << QList<int>{1, 2}
                                     << QList<Kind>{Kind::None, Kind::Count, Kind::Sum};
    // Every shown column is summed, so no column gets the Count.
    QTest::newRow("only amounts") << QList<T>{T::Float, T::Float} << QList<int>{0, 1} << QList<Kind>{Kind::Sum, Kind::Sum};
    QTest::newRow("codes and flags are not summed")
        << QList<T>{T::AutoInc, T::SmallInt, T::Flag} << QList<int>{0, 1, 2}
        << QList<Kind>{Kind::Count, Kind::None, Kind::None};
}

void TstGridSummary::kinds()
{
    QFETCH(QList<schema::ColType>, types);
    QFETCH(QList<int>, order);
    QFETCH(QList<Kind>, expected);
    QCOMPARE(gridsum::DefaultKinds(types, order), expected);
}

void TstGridSummary::sumsInCents()
{
    // 0.1 + 0.2 (and a thousand of them) come out in whole cents; an empty value adds nothing.
    QList<Row> rows;
    // Odd i gives 0.1 and even i gives 0.2: 500 × 0.1 + 500 × 0.2 = 150 exactly, once the sum is
    // kept in cents.
    for (int i = 0; i < 1000; ++i)
        rows << R(QStringLiteral("A"), i % 2 ? 0.1 : 0.2, QStringLiteral("x"));
    rows << Row{Cell{}, Cell{}, Cell{}};
    const QList<Kind> kinds{Kind::Count, Kind::Sum, Kind::None};
    const gridsum::Totals t = gridsum::SummarizeAll(rows, kinds);
    // The all-empty row is counted but adds nothing to any sum.
    QCOMPARE(t.count, 1001);
    QCOMPARE(t.sums.value(1), 150.0);
    // Column 0 is the Count column, so it has no sum and value() gives 0.0.
    QCOMPARE(t.sums.value(0), 0.0);
    // Only the rows asked for; rows outside the list are ignored.
    const gridsum::Totals part = gridsum::Summarize(rows, {0, 1, 5000, -1}, kinds);
    QCOMPARE(part.count, 2);
    QCOMPARE(part.sums.value(1), 0.3);
}

void TstGridSummary::footerTexts()
{
    const QList<Row> rows{R(QStringLiteral("A"), 1234.5, QStringLiteral("x")), R(QStringLiteral("B"), -0.004, QStringLiteral("y")),
                          R(QStringLiteral("B"), 1000000, QStringLiteral("z"))};
    const QList<Kind> kinds{Kind::Count, Kind::Sum, Kind::None};
    // 1234.5 − 0.004 + 1000000 = 1001234.496, which rounds to cents and prints with dot thousands
    // separators and a comma decimal point.
    QCOMPARE(gridsum::FooterTexts(gridsum::SummarizeAll(rows, kinds), kinds),
             (QStringList{QStringLiteral("3 kayıt"), QStringLiteral("1.001.234,50"), QString()}));
    QCOMPARE(gridsum::FormatSum(-0.004), QStringLiteral("0,00"));   // never "-0,00"
    QCOMPARE(gridsum::FormatSum(2.005), QStringLiteral("2,01"));    // half away from zero
    // An empty list still gives a count text and a zero sum, not blanks.
    QCOMPARE(gridsum::FooterTexts(gridsum::SummarizeAll({}, kinds), kinds),
             (QStringList{QStringLiteral("0 kayıt"), QStringLiteral("0,00"), QString()}));
}

void TstGridSummary::groupOrder_data()
{
    QTest::addColumn<QList<QVariant>>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("turkish alphabet") << QList<QVariant>{QStringLiteral("Dut"), QStringLiteral("Çay"), QStringLiteral("cam"),
                                                         QStringLiteral("İncir"), QStringLiteral("Ilık"), QStringLiteral("Şeker"),
                                                         QStringLiteral("Su")}
                                      << QStringList{QStringLiteral("cam"), QStringLiteral("Çay"), QStringLiteral("Dut"),
                                                     QStringLiteral("Ilık"), QStringLiteral("İncir"), QStringLiteral("Su"),
                                                     QStringLiteral("Şeker")};
    // Numbers are ordered by value, so 10 and 100 follow 9.5 even though their text would sort
    // first.
    QTest::newRow("numbers by size") << QList<QVariant>{10, 9, 100, 9.5}
                                     << QStringList{QStringLiteral("9"), QStringLiteral("9.5"), QStringLiteral("10"),
                                                    QStringLiteral("100")};
    // Both nulls fall into one group whose text is empty, and that group sorts ahead of every
    // value.
    QTest::newRow("empty first") << QList<QVariant>{QStringLiteral("B"), QVariant(), QStringLiteral("A"), QVariant()}
                                 << QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")};
    // The duplicate date makes a single group, and ordering by time puts the 2025 date first even
    // though its text "31..." sorts after "02...".
    QTest::newRow("dates by time") << QList<QVariant>{QDate(2026, 1, 2), QDate(2025, 12, 31), QDate(2026, 1, 2)}
                                   << QStringList{QStringLiteral("31.12.2025"), QStringLiteral("02.01.2026")};
}

void TstGridSummary::groupOrder()
{
    QFETCH(QList<QVariant>, values);
    QFETCH(QStringList, expected);
    QList<Row> rows;
    for (const QVariant &v : values) {
        // Dates are shown as dd.MM.yyyy while the cell keeps the QDate value, so grouping orders
        // by the value and not by the text.
        const QString text = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                                   : v.toString();
        rows << Row{Cell{v, text}};
    }
    // A single grouping level on column 0, with only a Count kind.
    QCOMPARE(Texts(gridsum::GroupRows(rows, {0}, {Kind::Count})), expected);
}

void TstGridSummary::groupsKeepListOrder()
{
    const QList<Row> rows{R(QStringLiteral("B"), 1, QStringLiteral("r0")), R(QStringLiteral("A"), 2, QStringLiteral("r1")),
                          R(QStringLiteral("B"), 3, QStringLiteral("r2")), R(QStringLiteral("a"), 4, QStringLiteral("r3")),
                          R(QStringLiteral("B"), 5.555, QStringLiteral("r4"))};
    const QList<Kind> kinds{Kind::None, Kind::Sum, Kind::Count};
    const QList<gridsum::Group> groups = gridsum::GroupRows(rows, {0}, kinds);
    // Texts are grouped without regard to letter case, as the filters compare them.
    QCOMPARE(Texts(groups), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(groups[0].rows, (QList<int>{1, 3}));
    QCOMPARE(groups[1].rows, (QList<int>{0, 2, 4}));
    QCOMPARE(groups[1].totals.count, 3);
    // 1 + 3 + 5.555 = 9.555, rounded half away from zero to 9.56.
    QCOMPARE(groups[1].totals.sums.value(1), 9.56);
    QVERIFY(groups[1].groups.isEmpty());
    // A column the rows lack, or repeated, is left out; nothing to group: no groups.
    QCOMPARE(gridsum::GroupRows(rows, {7, 0, 0}, kinds).size(), 2);
    QVERIFY(gridsum::GroupRows(rows, {7}, kinds).isEmpty());
    QVERIFY(gridsum::GroupRows({}, {0}, kinds).isEmpty());
}

void TstGridSummary::nestedGroups()
{
    const QList<Row> rows{R(QStringLiteral("İçecek"), 1, QStringLiteral("Su")), R(QStringLiteral("Yemek"), 10, QStringLiteral("Et")),
                          R(QStringLiteral("İçecek"), 2, QStringLiteral("Çay")), R(QStringLiteral("İçecek"), 4, QStringLiteral("Su"))};
    const QList<Kind> kinds{Kind::None, Kind::Sum, Kind::Count};
    // Groups on column 0 and then, inside each group, on column 2; each level's totals cover only
    // that group's rows.
    const QList<gridsum::Group> groups = gridsum::GroupRows(rows, {0, 2}, kinds);
    QCOMPARE(Texts(groups), (QStringList{QStringLiteral("İçecek"), QStringLiteral("Yemek")}));
    // İçecek holds rows 0, 2 and 3: 1 + 2 + 4 = 7.
    QCOMPARE(groups[0].totals.sums.value(1), 7.0);
    QCOMPARE(Texts(groups[0].groups), (QStringList{QStringLiteral("Çay"), QStringLiteral("Su")}));
    QCOMPARE(groups[0].groups[1].rows, (QList<int>{0, 3}));
    // Su holds rows 0 and 3 of the whole list, 1 + 4 = 5; row indices stay those of the list, not
    // of the parent group.
    QCOMPARE(groups[0].groups[1].totals.sums.value(1), 5.0);
    // A subgroup records the column it groups on, here 2.
    QCOMPARE(groups[0].groups[1].column, 2);
    QCOMPARE(groups[1].groups.size(), 1);
}

void TstGridSummary::caption()
{
    gridsum::Group g;
    g.text = QStringLiteral("İçecek");
    g.rows = {1, 2, 3};
    // The caption is "label: text (row count)".
    QCOMPARE(gridsum::GroupCaption(QStringLiteral("Grup"), g), QStringLiteral("Grup: İçecek (3)"));
    g.text.clear();
    g.rows = {4};
    // An empty group text is shown as "(Boş)".
    QCOMPARE(gridsum::GroupCaption(QStringLiteral("Grup"), g), QStringLiteral("Grup: (Boş) (1)"));
}

// Runs the tests without a GUI application, which fits because the summaries need no screen.
QTEST_GUILESS_MAIN(TstGridSummary)
#include "tst_gridsummary.moc"

// The chart window on both engines: which columns go to X and Y, bars over
// date-time sorted by the moment, pies sorted by value with their shares,
// the summary statement cut before its ORDER BY in any letter case, the
// summary drawn and regrouped, a failing summary, printing.
#include "reports/ChartData.h"
#include "reports/MemSet.h"
#include "core/base/Prompter.h"
#include "ui/reports/TFGrafik.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QComboBox>
#include <QPrinter>
#include <QTabBar>
#include <QtTest>

namespace {

// Labels and Values turn the points into parallel lists in point order, so each comparison also
// checks the sort.
QStringList Labels(const QList<chart::Point> &points)
{
    QStringList out;
    for (const chart::Point &p : points)
        out << p.label;
    return out;
}

QList<double> Values(const QList<chart::Point> &points)
{
    QList<double> out;
    for (const chart::Point &p : points)
        out << p.value;
    return out;
}

// Inserts one MESAJ row through FSDM->q2. The moment is formatted as 'yyyy-MM-dd HH:mm:ss' and
// quoted by hand, the sender goes through SQLQuote, and points fills OKUNDU. ID is left to the
// table, and window() expects 1, 2, 3, 4 in insert order.
void AddMessage(const QDateTime &when, const char *from, int points)
{
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN,MESAJ,OKUNDU) VALUES (%1,%2,'A','m',%3)")
                .arg(QLatin1Char('\'') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\''), SQLQuote(QString::fromUtf8(from)), QString::number(points)));
}

}  // namespace

class TstChart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void summaryStatement_data();
    void summaryStatement();
    void pointsInMemory();
    void window();
    void failingSummaryAndEmptyY();
    void printing();
};

// Each row pairs a statement with the summary built from it for X "GRUP" and Y "TUTAR": the
// statement is cut before a top-level ORDER BY, trailing blanks are trimmed, and the result is
// wrapped as derived table TBL1, summed by Y and grouped by X.
void TstChart::summaryStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("summary");
    const QString tail = QStringLiteral(") AS TBL1 GROUP BY GRUP");
    const QString head = QStringLiteral("SELECT GRUP,SUM(TUTAR) AS TUTAR FROM (");
    QTest::newRow("capitals") << "SELECT * FROM SATIS ORDER BY TARIH" << head + "SELECT * FROM SATIS" + tail;
    // The match ignores letter case, and everything from ORDER BY on is cut, including "desc".
    QTest::newRow("small letters") << "select * from satis order by tarih desc" << head + "select * from satis" + tail;
    // ORDER and BY may be separated by any run of blanks and tabs, and the CR LF left before them
    // is trimmed away.
    QTest::newRow("mixed, blanks and a line break") << "SELECT * FROM SATIS\r\nOrder \t By TARIH"
                                                    << head + "SELECT * FROM SATIS" + tail;
    // With no ORDER BY, only the trailing blank is removed.
    QTest::newRow("none") << "SELECT * FROM SATIS WHERE 1=1 " << head + "SELECT * FROM SATIS WHERE 1=1" + tail;
    // The words inside the quoted text are skipped; only the real clause after the text is cut.
    QTest::newRow("inside a text") << "SELECT * FROM SATIS WHERE ACIKLAMA='order by' ORDER BY 1"
                                   << head + "SELECT * FROM SATIS WHERE ACIKLAMA='order by'" + tail;
    // An ORDER BY inside parentheses is kept; cutting there would break the subquery.
    QTest::newRow("inside a subquery") << "SELECT * FROM (SELECT TOP 5 * FROM SATIS ORDER BY TUTAR) AS S"
                                       << head + "SELECT * FROM (SELECT TOP 5 * FROM SATIS ORDER BY TUTAR) AS S" + tail;
    // The words inside a bracketed name are skipped the same way.
    QTest::newRow("a name that holds the words") << "SELECT [ORDER BY] FROM SATIS order by 1"
                                                 << head + "SELECT [ORDER BY] FROM SATIS" + tail;
    // "BORDER BYPASS" contains the letters of ORDER BY only as parts of other words, so nothing is
    // cut; the match needs whole words.
    QTest::newRow("word parts") << "SELECT BORDER BYPASS FROM SATIS" << head + "SELECT BORDER BYPASS FROM SATIS" + tail;
}

void TstChart::summaryStatement()
{
    QFETCH(QString, statement);
    QFETCH(QString, summary);
    // The whole string is compared, so the exact spacing of head and tail matters.
    QCOMPARE(chart::SummaryStatement(statement, QStringLiteral("GRUP"), QStringLiteral("TUTAR")), summary);
}

// Without a database: the column roles, a date-time X gives bars in the
// order of the moments, a date X (not date-time) gives a pie by value.
void TstChart::pointsInMemory()
{
    using schema::ColType;
    // An in-memory data set with one field of each ColType that the X/Y split has to place.
    TMemSet ds;
    ds.Field(QStringLiteral("ZAMAN"), ColType::DateTime)
        .Field(QStringLiteral("GUN"), ColType::Date)
        .Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("TUTAR"), ColType::Float)
        .Field(QStringLiteral("AKTIF"), ColType::Flag)
        .Field(QStringLiteral("ID"), ColType::AutoInc)
        .Field(QStringLiteral("SIRA"), ColType::SmallInt);
    // The rows are out of time order and one row has null dates, which tests both the sort and the
    // skipping of missing moments.
    ds.Row({QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QDate(2026, 3, 2), QStringLiteral("Yemek"), 3, 30.0, 1, 1, 1});
    ds.Row({QDateTime(QDate(2026, 1, 5), QTime(22, 0)), QDate(2026, 1, 5), QStringLiteral("İçecek"), 1, 10.0, 1, 2, 2});
    ds.Row({QVariant(), QVariant(), QStringLiteral("Tatlı"), 2, 60.0, 0, 3, 3});
    ds.Row({QDateTime(QDate(2026, 2, 14), QTime(12, 0)), QDate(2026, 2, 14), QStringLiteral("Çorba"), 4, 0.0, 0, 4, 4});

    // ChartColumns splits fields by type in field order: date-time, date, text and flag go to X;
    // int, float, autoinc and smallint go to Y.
    const chart::Columns c = chart::ChartColumns(&ds);
    QCOMPARE(c.x, (QStringList{QStringLiteral("ZAMAN"), QStringLiteral("GUN"), QStringLiteral("GRUP"), QStringLiteral("AKTIF")}));
    QCOMPARE(c.y, (QStringList{QStringLiteral("ADET"), QStringLiteral("TUTAR"), QStringLiteral("ID"), QStringLiteral("SIRA")}));

    QCOMPARE(chart::ChartKind(&ds, QStringLiteral("ZAMAN")), chart::Kind::Bars);
    QList<chart::Point> bars = chart::ChartPoints(&ds, QStringLiteral("ZAMAN"), QStringLiteral("TUTAR"), chart::Kind::Bars);
    // Bars are sorted by moment and labelled day plus short month name; for example 2026-01-05
    // 22:00 becomes "05 Oca".
    QCOMPARE(Labels(bars), (QStringList{QStringLiteral("05 Oca"), QStringLiteral("14 Şub"), QStringLiteral("02 Mar")}));
    QCOMPARE(Values(bars), (QList<double>{10, 0, 30}));   // the row without a moment is left out

    // A plain date such as GUN gives a pie, the same as text GRUP; only a date-time X gives bars.
    QCOMPARE(chart::ChartKind(&ds, QStringLiteral("GUN")), chart::Kind::Pie);
    QCOMPARE(chart::ChartKind(&ds, QStringLiteral("GRUP")), chart::Kind::Pie);
    const QList<chart::Point> pie = chart::ChartPoints(&ds, QStringLiteral("GRUP"), QStringLiteral("TUTAR"), chart::Kind::Pie);
    // Pie points are sorted ascending by value. Tatlı still counts because its X is text and its
    // null dates play no part.
    QCOMPARE(Labels(pie), (QStringList{QStringLiteral("Çorba"), QStringLiteral("İçecek"), QStringLiteral("Yemek"),
                                       QStringLiteral("Tatlı")}));
    QCOMPARE(Values(pie), (QList<double>{0, 10, 30, 60}));
    // percent is the point's share of the total: 0+10+30+60=100, so 10 gives 10.0 and 60 gives
    // 60.0.
    QCOMPARE(pie.at(1).percent, 10.0);
    QCOMPARE(pie.at(3).percent, 60.0);
    // A Y column that is not there, or a closed data set: nothing to draw.
    QVERIFY(chart::ChartPoints(&ds, QStringLiteral("GRUP"), QString(), chart::Kind::Pie).isEmpty());
    // Built on nullptr and never opened, so there are no rows to read.
    TDDSet closed(nullptr);
    QVERIFY(chart::ChartPoints(&closed, QStringLiteral("GRUP"), QStringLiteral("TUTAR"), chart::Kind::Pie).isEmpty());
}

void TstChart::window()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    AddMessage(QDateTime(QDate(2026, 12, 3), QTime(10, 0)), "AYŞE", 1);      // ID 1
    AddMessage(QDateTime(QDate(2026, 12, 1), QTime(9, 30)), "ALİ", 0);       // ID 2
    AddMessage(QDateTime(QDate(2026, 12, 3), QTime(10, 0)), "AYŞE", 1);      // ID 3
    AddMessage(QDateTime(QDate(2026, 11, 28), QTime(23, 59)), "ALİ", 0);     // ID 4
    TDDSet q(FSDM->DB);
    // The lower-case "order" makes the ÖZET summary find ORDER BY regardless of case.
    q.CommandText = QStringLiteral("SELECT TARIH,GONDEREN,ID,OKUNDU FROM MESAJ order BY ID");
    QVERIFY(q.Open());

    TFGrafik w(&q);
    w.show();
    // The DETAY/ÖZET tab bar must really be laid out with height, with ÖZET at index 1.
    QVERIFY(w.tcDetayOzet->isVisible() && w.tcDetayOzet->height() > 20);
    QCOMPARE(w.tcDetayOzet->tabText(1), QStringLiteral("ÖZET"));
    // OKUNDU is a flag, so it is offered as an X even though AddMessage stores numbers in it.
    QCOMPARE(w.cbXFields->count(), 3);   // TARIH, GONDEREN, OKUNDU (a flag is no number)
    QCOMPARE(w.cbXFields->currentText(), QStringLiteral("TARIH"));
    // ID is the only numeric column, so the Y list has one entry.
    QCOMPARE(w.cbYFields->count(), 1);
    QCOMPARE(w.cbYFields->currentText(), QStringLiteral("ID"));
    QCOMPARE(w.DrawnKind(), chart::Kind::Bars);
    // The first X, TARIH, is date-time, so the chart is bars sorted by moment: 28 Nov, 1 Dec, then
    // the two rows of 3 Dec.
    QCOMPARE(Labels(w.DrawnPoints()), (QStringList{QStringLiteral("28 Kas"), QStringLiteral("01 Ara"),
                                                   QStringLiteral("03 Ara"), QStringLiteral("03 Ara")}));
    QCOMPARE(Values(w.DrawnPoints()), (QList<double>{4, 2, 1, 3}));   // equal moments keep their order

    // ÖZET: summed by the moment.
    w.tcDetayOzet->setCurrentIndex(1);
    // ÖZET switches the chart to a separate data set built from the summary statement.
    QVERIFY(w.ChartSource() != &q);
    // The two rows at 3 Dec 10:00 (IDs 1 and 3) merge into one with ID sum 4, leaving three
    // moments.
    QCOMPARE(w.ChartSource()->RecordCount(), 3);
    QCOMPARE(w.DrawnKind(), chart::Kind::Bars);
    QCOMPARE(Labels(w.DrawnPoints()), (QStringList{QStringLiteral("28 Kas"), QStringLiteral("01 Ara"), QStringLiteral("03 Ara")}));
    QCOMPARE(Values(w.DrawnPoints()), (QList<double>{4, 2, 4}));

    // Another X on ÖZET groups by it: a pie by value with the shares.
    w.cbXFields->setCurrentIndex(1);
    QCOMPARE(w.DrawnKind(), chart::Kind::Pie);
    QCOMPARE(w.ChartSource()->RecordCount(), 2);
    // AYŞE sums to 1+3=4 and ALİ to 2+4=6, sorted by value; the shares are 4/10=40% and 6/10=60%.
    QCOMPARE(Labels(w.DrawnPoints()), (QStringList{QStringLiteral("AYŞE"), QStringLiteral("ALİ")}));
    QCOMPARE(Values(w.DrawnPoints()), (QList<double>{4, 6}));
    QCOMPARE(w.DrawnPoints().at(0).percent, 40.0);
    QCOMPARE(w.DrawnPoints().at(1).percent, 60.0);

    // DETAY: the rows again.
    w.tcDetayOzet->setCurrentIndex(0);
    // Returning to DETAY puts the original data set back under the chart.
    QCOMPARE(w.ChartSource(), &q);
    // GONDEREN stays chosen, so the pie has one point per row, sorted by ID value 1 to 4.
    QCOMPARE(Labels(w.DrawnPoints()), (QStringList{QStringLiteral("AYŞE"), QStringLiteral("ALİ"), QStringLiteral("AYŞE"),
                                                   QStringLiteral("ALİ")}));
    QCOMPARE(Values(w.DrawnPoints()), (QList<double>{1, 2, 3, 4}));
    // None of the tab or X switches produced a message.
    QVERIFY(ws.prompter()->messages().isEmpty());
}

// A summary that fails is told and the chart keeps its rows; a query without
// numbers leaves the Y list empty and draws nothing.
void TstChart::failingSummaryAndEmptyY()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    AddMessage(QDateTime(QDate(2026, 12, 3), QTime(10, 0)), "AYŞE", 1);
    TDDSet q(FSDM->DB);
    // eNotClrCT is set before opening; the summary then uses the CommandText set below rather than
    // the opened one.
    q.eNotClrCT = true;
    q.CommandText = QStringLiteral("SELECT TARIH,GONDEREN,ID FROM MESAJ");
    QVERIFY(q.Open());
    TFGrafik w(&q);
    w.show();
    // The summary is built from this statement, so switching to ÖZET must fail.
    q.CommandText = QStringLiteral("SELECT TARIH,GONDEREN,ID FROM MESAJ_YOK");
    ws.prompter()->clear();
    w.tcDetayOzet->setCurrentIndex(1);
    // The failure is reported once, the tab falls back to DETAY, and the chart keeps the one
    // opened row.
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QCOMPARE(w.tcDetayOzet->currentIndex(), 0);
    QCOMPARE(w.ChartSource(), &q);
    QCOMPARE(w.DrawnPoints().size(), 1);

    TDDSet texts(FSDM->DB);
    texts.CommandText = QStringLiteral("SELECT GONDEREN,ALAN FROM MESAJ");
    QVERIFY(texts.Open());
    TFGrafik e(&texts);
    e.show();
    // With only text columns the Y list is empty, so nothing is drawn.
    QCOMPARE(e.cbYFields->count(), 0);
    QVERIFY(e.DrawnPoints().isEmpty());
    e.tcDetayOzet->setCurrentIndex(1);   // nothing to sum: the rows stay
    QCOMPARE(e.ChartSource(), &texts);
}

void TstChart::printing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    AddMessage(QDateTime(QDate(2026, 12, 3), QTime(10, 0)), "AYŞE", 1);
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT GONDEREN,ID FROM MESAJ");
    QVERIFY(q.Open());
    TFGrafik w(&q);
    w.show();
    // A PrinterName of "pdf:" plus a path sends the chart into that PDF file.
    const QString pdf = ws.path(QStringLiteral("grafik.pdf"));
    w.PrinterName = QStringLiteral("pdf:") + pdf;
    ws.prompter()->clear();
    // Answering no to the print question prints nothing, so the file must not exist.
    ws.prompter()->yesNo = {false};
    w.ReportClick();
    QCOMPARE(ws.prompter()->said.at(0).text, QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?"));
    QVERIFY(!QFileInfo::exists(pdf));
    ws.prompter()->yesNo = {true};
    // After a yes the file exists and starts with the PDF signature "%PDF-".
    w.ReportClick();
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    QVERIFY(ws.prompter()->messages().isEmpty());
}

QTEST_MAIN(TstChart)
#include "tst_chart.moc"

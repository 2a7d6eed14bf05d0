// Page printing of text reports: page length, orientation, the page layout
// (headings, page ends, bold lines) and a real print to PDF read back with
// pdftotext.
#include "core/base/Prompter.h"
#include "reports/TextTemplate.h"
#include "ui/reports/WindowsPrinting.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text of a PDF file, pages separated by form feeds.
QString PdfText(const QString &pdf)
{
    // Runs pdftotext with -layout so columns keep their spacing and with UTF-8 text. The output
    // file '-' sends the text to standard output, where pages are separated by form feeds that
    // printToPdf splits on.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    // A wait longer than 30 seconds or a nonzero exit returns the error text instead of an empty
    // string, so the QVERIFY2 messages in printToPdf show why the read failed.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Keeps only the texts, so a failed comparison prints readable lines before the full comparison
// also checks the bold and form-feed flags.
QStringList Texts(const QList<TWinPrintLine> &lines)
{
    QStringList out;
    for (const TWinPrintLine &l : lines)
        out << l.text;
    return out;
}

// A list: title, caption, dash line, `rows` body rows, "=" rule and totals.
QStringList Report(int rows)
{
    QStringList l{QStringLiteral("Satış Listesi"), QStringLiteral(" Ürün       Tutar"), QStringLiteral(" ---------- -----")};
    // Body rows read ' Ürün 0001    10': the row number zero-padded to four digits, then ten times
    // it right-aligned in five columns. Every line gets a distinct text, which pageEnds relies on
    // when it maps printed text back to a source index. Indices run title 0, caption 1, dash 2,
    // rows 3 to rows+2, then the rule and the totals.
    for (int i = 1; i <= rows; ++i)
        l << QStringLiteral(" Ürün %1 %2").arg(i, 4, 10, QLatin1Char('0')).arg(i * 10, 5);
    l << QStringLiteral(" =================") << QStringLiteral(" Toplam");
    return l;
}

}  // namespace


class TstWinPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Clears the scripted prompter and installs a fresh guard for it before every test, so answers
    // queued and prompts recorded in one test never carry into the next.
    void init();
    void cleanup();

    void pageLength_data();
    void pageLength();
    void orientation_data();
    void orientation();
    void layoutOfASmallReport();
    void pageEnds_data();
    void pageEnds();
    void listWithoutDashLine();
    void printToPdf();

private:
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterGuard> m_guard;
};

void TstWinPrint::init()
{
    m_prompter.clear();
    m_guard = std::make_unique<PrompterGuard>(&m_prompter);
}

void TstWinPrint::cleanup()
{
    m_guard.reset();
}

void TstWinPrint::pageLength_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("p");
    // The rows expect landscape to shorten the page: 75 gives 53, 60 gives 42 and 1 stays 1. Text
    // that is not a number, empty text and zero all fall back to 75, so the empty landscape row
    // gives 53 like a typed 75.
    QTest::newRow("portrait") << "75" << false << 75;
    QTest::newRow("landscape 75 is 53") << "75" << true << 53;
    QTest::newRow("landscape 60") << "60" << true << 42;
    QTest::newRow("not a number") << "yetmiş" << false << 75;
    QTest::newRow("empty, landscape") << "" << true << 53;
    QTest::newRow("zero would never end a page") << "0" << false << 75;
    QTest::newRow("one line in landscape") << "1" << true << 1;
}

void TstWinPrint::pageLength()
{
    QFETCH(QString, typed);
    QFETCH(bool, landscape);
    QFETCH(int, p);
    QCOMPARE(PageLength(typed, landscape), p);
}

void TstWinPrint::orientation_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("longLineAt");    // the row of the widest line
    QTest::addColumn<QPageLayout::Orientation>("current");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<int>("answer");        // -1 no question expected; else Prompter::Answer
    QTest::addColumn<QPageLayout::Orientation>("result");
    QTest::addColumn<QString>("question");

    const auto P = QPageLayout::Portrait, L = QPageLayout::Landscape;
    const int yes = int(Prompter::Answer::Yes), no = int(Prompter::Answer::No), cancel = int(Prompter::Answer::Cancel);
    const QString wide = QStringLiteral("120 : Rapor genişliği çok fazla, yatay baskı yapılsın mı ?");
    const QString narrow = QStringLiteral("80 : Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? ");
    // A question is expected only when the width does not suit the current orientation. 120
    // columns in portrait asks to turn to landscape, while 105 does not. 80 columns in landscape
    // asks to turn back unless the font size is 10, and a font size that is not a number acts as
    // 9. Yes switches, No and Cancel keep the current orientation. A wide line on row 16 is not
    // measured, and 120 columns in landscape asks nothing.
    QTest::newRow("120 columns in portrait, yes") << 120 << 3 << P << "9" << yes << L << wide;
    QTest::newRow("120 columns in portrait, no") << 120 << 3 << P << "9" << no << P << wide;
    QTest::newRow("120 columns in portrait, cancel") << 120 << 0 << P << "9" << cancel << P << wide;
    QTest::newRow("at the limit in portrait") << 105 << 3 << P << "9" << -1 << P << QString();
    QTest::newRow("wide line below row 16 is not measured") << 120 << 16 << P << "9" << -1 << P << QString();
    QTest::newRow("80 columns in landscape, yes") << 80 << 3 << L << "9" << yes << P << narrow;
    QTest::newRow("80 columns in landscape, no") << 80 << 3 << L << "9" << no << L << narrow;
    QTest::newRow("80 columns in landscape, font 10") << 80 << 3 << L << "10" << -1 << L << QString();
    QTest::newRow("80 columns in landscape, font not a number (9)") << 80 << 3 << L << "x" << yes << P << narrow;
    QTest::newRow("120 columns in landscape") << 120 << 3 << L << "8" << -1 << L << QString();
}

void TstWinPrint::orientation()
{
    QFETCH(int, width);
    QFETCH(int, longLineAt);
    QFETCH(QPageLayout::Orientation, current);
    QFETCH(QString, fontSize);
    QFETCH(int, answer);
    QFETCH(QPageLayout::Orientation, result);
    QFETCH(QString, question);

    // Twenty short lines with one line of `width` letters at row longLineAt, so only that row can
    // decide the width.
    QStringList lines(20, QStringLiteral(" kısa satır"));
    lines[longLineAt] = QString(width, QLatin1Char('x'));
    TWinPrintSettings s;
    s.fontSize = fontSize;
    // Only rows that expect a question queue an answer; the others check afterwards that nothing
    // was said at all.
    if (answer >= 0)
        m_prompter.yesNoCancel.push_back(Prompter::Answer(answer));
    QCOMPARE(ChooseOrientation(lines, current, s), result);
    if (answer < 0) {
        QVERIFY(m_prompter.said.empty());
    } else {
        QCOMPARE(int(m_prompter.said.size()), 1);
        // The recorded kind must be question3, and the text must match exactly, including the
        // trailing space of the narrow question.
        QCOMPARE(m_prompter.said[0].what, QStringLiteral("question3"));
        QCOMPARE(m_prompter.said[0].text, question);
    }
}

void TstWinPrint::layoutOfASmallReport()
{
    // P = 6: the page ends before the source line 6; the next page repeats the
    // heading; the totals under "=" print bold; the last page gets its footer.
    const QStringList lines{QStringLiteral("Başlık"),  QStringLiteral(" Ad   Tutar"), QStringLiteral(" ---- -----"),
                            QStringLiteral(" a        1"), QStringLiteral(" b        2"), QStringLiteral(" c        3"),
                            QStringLiteral(" d        4"), QStringLiteral(" ==========="), QStringLiteral("          10")};
    const QList<TWinPrintLine> out = LayOutWindowsPrint(lines, 6);
    // Each entry is text, bold, form feed. Heading lines and the lines under the '=' rule are
    // bold, and here only the footer ending page 1 carries a form feed. That footer keeps a
    // trailing space after the number which the closing footer of the one-page case lacks. Page 2
    // repeats the caption and dash line but not the title.
    const QList<TWinPrintLine> expected{
        {QStringLiteral("Başlık"), true, false},
        {QStringLiteral(" Ad   Tutar"), true, false},
        {QStringLiteral(" ---- -----"), true, false},
        {QStringLiteral(" a        1"), false, false},
        {QStringLiteral(" b        2"), false, false},
        {QStringLiteral(" c        3"), false, false},
        // page end before line 6
        {QString(), false, false},
        {QStringLiteral(" ___________"), true, false},
        {QStringLiteral(" Sayfa : 1 "), true, true},
        {QString(), true, false},
        {QString(), true, false},
        {QString(), true, false},
        {QStringLiteral(" Ad   Tutar"), true, false},
        {QStringLiteral(" ---- -----"), true, false},
        {QStringLiteral(" d        4"), false, false},
        {QStringLiteral(" ==========="), true, false},
        {QStringLiteral("          10"), true, false},
        // 9 lines, P now 3: 9 mod 3 = 0 < 0 is false, so no closing footer
    };
    QCOMPARE(Texts(out), Texts(expected));
    QCOMPARE(out, expected);

    // Six lines with P = 10 fit one page: the footer closes it after
    // P - r - 2 = 2 empty lines.
    const QList<TWinPrintLine> one = LayOutWindowsPrint(lines.mid(0, 6), 10);
    QCOMPARE(Texts(one), (QStringList{QStringLiteral("Başlık"), QStringLiteral(" Ad   Tutar"), QStringLiteral(" ---- -----"),
                                      QStringLiteral(" a        1"), QStringLiteral(" b        2"),
                                      QStringLiteral(" c        3"), QString(), QString(), QStringLiteral(" ___________"),
                                      QStringLiteral(" Sayfa : 1")}));
}

void TstWinPrint::pageEnds_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("p");
    QTest::addColumn<QList<int>>("ends");     // source lines that start a new page
    QTest::addColumn<QStringList>("numbers"); // the page footers, in order
    // 300 rows + 5 lines; P 75, then 72: pages of 75, 69 + 5, 72 + 5 ... lines.
    QTest::newRow("75 lines a page") << 300 << 75 << QList<int>{75, 144, 216, 288}
                                     << QStringList{QStringLiteral(" Sayfa : 1 "), QStringLiteral(" Sayfa : 2 "),
                                                    QStringLiteral(" Sayfa : 3 "), QStringLiteral(" Sayfa : 4 "),
                                                    QStringLiteral(" Sayfa : 5")};
    // Landscape: 53, then 50.
    QTest::newRow("landscape 53") << 100 << 53 << QList<int>{53, 100}
                                  << QStringList{QStringLiteral(" Sayfa : 1 "), QStringLiteral(" Sayfa : 2 "),
                                                 QStringLiteral(" Sayfa : 3")};
    // The last source line itself starts a page: no heading is repeated for it.
    QTest::newRow("page end at the last line") << 6 << 10 << QList<int>{10} << QStringList{QStringLiteral(" Sayfa : 1 ")};
}

void TstWinPrint::pageEnds()
{
    QFETCH(int, rows);
    QFETCH(int, p);
    QFETCH(QList<int>, ends);
    QFETCH(QStringList, numbers);
    const QStringList lines = Report(rows);
    const QList<TWinPrintLine> out = LayOutWindowsPrint(lines, p);

    QStringList footers;
    QList<int> starts;
    // Walks the output footer by footer, and each footer must follow the underscore rule. A footer
    // with a form feed opens a new page. Its first source line lies past the repeated heading when
    // there is one, or directly after the footer when no heading is repeated, as at the last line.
    for (int k = 0; k < out.size(); ++k) {
        if (!out[k].text.startsWith(QLatin1String(" Sayfa : ")))
            continue;
        footers << out[k].text;
        QCOMPARE(out[k - 1].text, QStringLiteral(" ___________"));
        if (!out[k].formFeed)
            continue;
        // The next page: three empty lines and the heading, then the source line.
        int next = k + 1;
        // The heading counts as repeated only when the five following lines are empty, empty,
        // empty, caption and dash, and a source line still follows them.
        if (next + 5 < out.size() && out[next].text.isEmpty() && out[next + 3].text == lines[1] &&
            out[next + 4].text == lines[2]) {
            QVERIFY(out[next + 1].text.isEmpty() && out[next + 2].text.isEmpty());
            next += 5;
        }
        // indexOf maps the printed text back to its source index, which works because Report gives
        // each line a distinct text.
        starts << int(lines.indexOf(out[next].text));
    }
    QCOMPARE(starts, ends);
    QCOMPARE(footers, numbers);
    // Every source line is written once, in order.
    QStringList body;
    const QRegularExpression row(QStringLiteral("^ Ürün \\d{4} "));
    for (const TWinPrintLine &l : out)
        if (row.match(l.text).hasMatch())
            body << l.text;
    QCOMPARE(body, lines.mid(3, rows));
}

void TstWinPrint::listWithoutDashLine()
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("satır %1").arg(i);
    lines << QStringLiteral(" ======") << QStringLiteral(" toplam");
    // Without a dash line at row 2, the test expects all 202 lines to come out unchanged, with no
    // footers and no form feeds, even though they exceed a 75-line page.
    const QList<TWinPrintLine> out = LayOutWindowsPrint(lines, 75);
    QCOMPARE(Texts(out), lines);
    for (const TWinPrintLine &l : out)
        QVERIFY(!l.formFeed);
}

void TstWinPrint::printToPdf()
{
    // The directory and the PDF in it are removed when the test returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rapor.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));

    // The title carries RawPrinterByte(15) and an escape character, control bytes that must not
    // reach the PDF text.
    QStringList lines{QStringLiteral("ŞÖĞÜÇİ şöğüçı Müşteri Listesi") + RawPrinterByte(15) + QChar(27),
                      QStringLiteral(" Kodu  Adı"), QStringLiteral(" ----- ------------")};
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral(" %1 Çağrı Işık %2").arg(i, 5, 10, QLatin1Char('0')).arg(i);
    lines << QStringLiteral(" ==================") << QStringLiteral(" Toplam Ödeme 30");
    TWinPrintSettings s;
    s.linesPerPage = QStringLiteral("20");
    s.fontSize = QStringLiteral("10");
    QVERIFY(PrintTextOnWindowsPrinter(printer, lines, s));
    QVERIFY(m_prompter.said.empty());

    const QString text = PdfText(pdf);
    // SkipEmptyParts drops the empty piece after the last form feed, so the list holds only real
    // pages.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 2, qPrintable(text));
    // Turkish letters survive; the printer bytes are not printed.
    QVERIFY2(pages[0].contains(QStringLiteral("ŞÖĞÜÇİ şöğüçı Müşteri Listesi")), qPrintable(pages[0]));
    QVERIFY(!text.contains(QChar(27)));
    QVERIFY(pages[0].contains(QStringLiteral("00001 Çağrı Işık 1")));
    QVERIFY(pages[0].contains(QStringLiteral("00017 Çağrı Işık 17")));
    QVERIFY(!pages[0].contains(QStringLiteral("00018 Çağrı Işık 18")));
    QVERIFY(pages[0].contains(QStringLiteral("Sayfa : 1")));
    // The second page starts with the heading, then line 20 (row 18). With P
    // now 17 the next page end falls on line 34, the last one: the totals
    // stand alone on the third page, which closes with its footer.
    QCOMPARE(pages.size(), 3);
    // Layout output pads columns with spaces. simplified() collapses them, and the lines left
    // empty, such as the three before the heading, are removed, so the caption becomes the first
    // entry.
    QStringList second = pages[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &l : second)
        l = l.simplified();
    second.removeAll(QString());
    QVERIFY2(second.size() > 3, qPrintable(pages[1]));
    QCOMPARE(second[0], QStringLiteral("Kodu Adı"));
    QCOMPARE(second[1], QStringLiteral("----- ------------"));
    QCOMPARE(second[2], QStringLiteral("00018 Çağrı Işık 18"));
    QVERIFY(pages[1].contains(QStringLiteral("Sayfa : 2")));
    QVERIFY(pages[2].contains(QStringLiteral("Toplam Ödeme 30")));
    QVERIFY(pages[2].contains(QStringLiteral("Sayfa : 3")));
}

QTEST_MAIN(TstWinPrint)
#include "tst_winprint.moc"

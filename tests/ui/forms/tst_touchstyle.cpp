// The touch style (ui/forms/TouchStyle.h) and the program's faces
// (reports/ProgramFonts.h): every family a design, a form or a setting names
// paints in the program's own face, loaded from its file, whatever the
// machine's font set answers to the name; windows show those faces only; no
// column is narrower than its caption; a bar of buttons wraps into rows that
// fill it. The run "tst_touchstyle.urw" sees the machine's fonts as
// installed, with the URW set that answers "Helvetica" (and, without the
// Liberation fonts, "Arial") with Nimbus Sans; the plain run sees them
// without it (tests/CMakeLists.txt, FONTS).
#include "tests/common/CaptionFit.h"
#include "ui/forms/FlowLayout.h"
#include "reports/ProgramFonts.h"
#include "ui/forms/TouchStyle.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QRawFont>
#include <QVBoxLayout>
#include <QtTest>

#include <utility>

using programfonts::Kind;

namespace {

// True when a font paints with the face of that file: the same header table
// (its checksum and dates are the file's own).
bool PaintsWithFile(const QFont &font, const QString &path)
{
    const QByteArray head = QRawFont(path, 13).fontTable("head");
    return !head.isEmpty() && QRawFont::fromFont(font).fontTable("head") == head;
}

}  // namespace

class TstTouchStyle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void theRunSeesTheFontSetItNames();
    void familiesPaintInTheProgramFaces_data();
    void familiesPaintInTheProgramFaces();
    void everyFileOfTheFacesIsThere();
    void windowsShowTheProgramFaces();
    void columnsAreNeverNarrowerThanTheirCaptions();
    void barRowsFillTheBar_data();
    void barRowsFillTheBar();
};

void TstTouchStyle::initTestCase()
{
    ApplyTouchStyle(*qApp);
}

// The URW set is there in the ".urw" run and hidden in the plain one: the
// other tests of both runs see what a printing till and a plain machine see.
void TstTouchStyle::theRunSeesTheFontSetItNames()
{
    const bool urw = qEnvironmentVariable("ZIVO_TEST_FONTS") == QLatin1String("urw");
    // "Nimbus Sans [URW ]": a family of several foundries is named with its foundry.
    bool nimbus = false;
    for (const QString &family : QFontDatabase::families())
        nimbus = nimbus || family.startsWith(QLatin1String("Nimbus Sans"));
    QVERIFY2(nimbus == urw, urw ? "the URW fonts are not installed (fonts-urw-base35: bash scripts/setup.sh)"
                                : "the URW fonts are not hidden (FONTCONFIG_FILE of tests/CMakeLists.txt)");
}

// Each name paints in its kind's face of the program, measured as its file
// measures it; a name the table does not know is the sans face (or the one
// its caller asks for).
void TstTouchStyle::familiesPaintInTheProgramFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unknown");
    QTest::addColumn<QString>("report");   // family and file of the report face
    QTest::addColumn<QString>("window");
    const QString sans = QStringLiteral("Liberation Sans|/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    const QString serif = QStringLiteral("Liberation Serif|/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
    const QString mono = QStringLiteral("Liberation Mono|/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");
    const QString wSans = QStringLiteral("DejaVu Sans|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const QString wSerif = QStringLiteral("DejaVu Serif|/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    const QString wMono = QStringLiteral("DejaVu Sans Mono|/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    const int S = int(Kind::Sans), M = int(Kind::Mono);
    QTest::newRow("Arial") << "Arial" << S << sans << wSans;
    QTest::newRow("Helvetica") << "Helvetica" << S << sans << wSans;
    QTest::newRow("letter case and blanks") << " aRIAL " << S << sans << wSans;
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << S << sans << wSans;
    QTest::newRow("Tahoma") << "Tahoma" << S << sans << wSans;
    QTest::newRow("Verdana") << "Verdana" << S << sans << wSans;
    QTest::newRow("the URW set's own") << "Nimbus Sans" << S << sans << wSans;
    QTest::newRow("Times New Roman") << "Times New Roman" << S << serif << wSerif;
    QTest::newRow("Times") << "Times" << S << serif << wSerif;
    QTest::newRow("Courier New") << "Courier New" << S << mono << wMono;
    QTest::newRow("Courier") << "Courier" << S << mono << wMono;
    QTest::newRow("Lucida Console") << "Lucida Console" << S << mono << wMono;
    QTest::newRow("unknown") << "Bilinmeyen Yazı" << S << sans << wSans;
    QTest::newRow("unknown, fixed pitch asked") << "Bilinmeyen Yazı" << M << mono << wMono;
    QTest::newRow("none") << "" << S << sans << wSans;
}

void TstTouchStyle::familiesPaintInTheProgramFaces()
{
    QFETCH(QString, name);
    QFETCH(int, unknown);
    QFETCH(QString, report);
    QFETCH(QString, window);
    QFont asked(name);
    asked.setPixelSize(13);
    asked.setBold(true);
    QFont inReport = asked;
    inReport.setFamilies({programfonts::ReportFamilyFor(name, Kind(unknown))});
    QFont inWindow = asked;
    inWindow.setFamilies({programfonts::WindowFamilyFor(name, Kind(unknown))});
    for (const auto &[font, face] : {std::pair{inReport, report}, std::pair{inWindow, window}}) {
        QCOMPARE(QFontInfo(font).family(), face.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(font.pixelSize(), 13);
        QVERIFY(font.bold());
        QFont regular = font;
        regular.setBold(false);
        QVERIFY2(PaintsWithFile(regular, face.section(QLatin1Char('|'), 1)), qPrintable(face));
    }
}

void TstTouchStyle::everyFileOfTheFacesIsThere()
{
    for (Kind k : {Kind::Sans, Kind::Serif, Kind::Mono}) {
        QFont report(programfonts::ReportFamily(k));
        report.setBold(true);
        report.setItalic(true);
        QVERIFY(QFontInfo(report).bold());
        QVERIFY(QFontInfo(report).italic());
        QFont window(programfonts::WindowFamily(k));
        window.setBold(true);
        QVERIFY(QFontInfo(window).bold());
    }
    const QStringList missing = programfonts::Missing();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not there (fonts-dejavu-core, fonts-liberation2: bash "
                                                          "scripts/setup.sh): ") + missing.join(QStringLiteral(", "))));
}

// A window's widgets that name a family of their own (a form's Arial, a text
// viewer's Courier setting) show the program's face of that kind, with their
// weight, also when their font changes after they show; a style sheet still
// sizes them (the touch style's 12 pt, a rule of the window's own).
void TstTouchStyle::windowsShowTheProgramFaces()
{
    QDialog w;
    w.setStyleSheet(QStringLiteral("QLabel#Sized { font-size: 20pt; }"));
    auto *layout = new QVBoxLayout(&w);
    auto *caption = new QLabel(QStringLiteral("Formun Adı"), &w);
    QFont arial(QStringLiteral("Arial"), 12);
    arial.setBold(true);
    caption->setFont(arial);
    auto *sized = new QLabel(QStringLiteral("Büyük"), &w);
    sized->setObjectName(QStringLiteral("Sized"));
    sized->setFont(QFont(QStringLiteral("Tahoma")));
    auto *inner = new QLabel(QStringLiteral("İçinde"), caption);
    auto *viewer = new QPlainTextEdit(&w);
    QFont courier(QStringLiteral("Bilinmeyen Daktilo"), 9);
    courier.setStyleHint(QFont::TypeWriter);
    viewer->setFont(courier);
    layout->addWidget(caption);
    layout->addWidget(sized);
    layout->addWidget(viewer);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(QFontInfo(caption->font()).family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(caption->font().bold());
    QCOMPARE(caption->font().pointSize(), 12);
    QCOMPARE(QFontInfo(inner->font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(sized->font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(sized->font().pointSize(), 20);
    QCOMPARE(QFontInfo(viewer->font()).family(), QStringLiteral("DejaVu Sans Mono"));
    // Changed while shown.
    viewer->setFont(QFont(QStringLiteral("Courier New"), 11));
    QCOMPARE(QFontInfo(viewer->font()).family(), QStringLiteral("DejaVu Sans Mono"));
    caption->setFont(QFont(QStringLiteral("Times New Roman"), 14));
    QCOMPARE(QFontInfo(caption->font()).family(), QStringLiteral("DejaVu Serif"));
}

// A width given in pixels of another font (a form's, a settings file's)
// grows to the caption's; a wider one and a hidden column stay as they are;
// a caption that changes, or a larger font, widens its column again; the
// stretched last column of a narrow view keeps its caption's width.
void TstTouchStyle::columnsAreNeverNarrowerThanTheirCaptions()
{
    QStandardItemModel model(2, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("Dağıtıcı Kod"), QStringLiteral("Başlangıç Km"),
                                     QStringLiteral("Gizli Sütun Başlığı"), QStringLiteral("Kod"),
                                     QStringLiteral("Değiştirilme Tarihi")});
    QTableView view;
    view.setModel(&model);
    view.horizontalHeader()->setStretchLastSection(true);
    view.setColumnWidth(0, 40);
    view.setColumnWidth(1, 300);
    view.setColumnHidden(2, true);
    view.setColumnWidth(3, 30);
    view.resize(420, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    QVERIFY(header->sectionSize(0) > 40);
    QCOMPARE(header->sectionSize(1), 300);
    QVERIFY(view.isColumnHidden(2));
    QVERIFY2(captionfit::CutCaptions(&view).isEmpty(), qPrintable(captionfit::CutCaptions(&view).join(QLatin1Char('\n'))));
    // Set narrower again, renamed, in a larger font.
    const int fitted = header->sectionSize(3);
    view.setColumnWidth(0, 10);
    QVERIFY(header->sectionSize(0) > 40);
    model.setHeaderData(3, Qt::Horizontal, QStringLiteral("Çok Daha Uzun Bir Başlık"));
    QVERIFY(header->sectionSize(3) > fitted);
    QFont larger = header->font();
    larger.setPointSize(larger.pointSize() * 2);
    header->setFont(larger);
    QVERIFY2(captionfit::CutCaptions(&view).isEmpty(), qPrintable(captionfit::CutCaptions(&view).join(QLatin1Char('\n'))));
    // A saved state of narrower columns comes back without a signal (a file
    // dialog's): the header widens them again when it shows.
    QTableView saved;
    saved.setModel(&model);
    saved.setColumnWidth(0, 20);
    const QByteArray narrow = saved.horizontalHeader()->saveState();
    view.hide();
    QVERIFY(header->restoreState(narrow));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY2(captionfit::CutCaptions(&view).isEmpty(), qPrintable(captionfit::CutCaptions(&view).join(QLatin1Char('\n'))));
}

// A bar's buttons stand at their measured widths, as many to a row as the
// bar holds, and the buttons of each row share its spare width: every row
// ends at the bar's edge, and no caption is cut.
void TstTouchStyle::barRowsFillTheBar_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << 600 << 1;
    QTest::newRow("two rows") << 260 << 2;
    QTest::newRow("one to a row") << 130 << 4;
}

void TstTouchStyle::barRowsFillTheBar()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QWidget bar;
    auto *box = new QHBoxLayout(&bar);
    box->setContentsMargins(3, 2, 3, 2);
    box->setSpacing(2);
    QList<QPushButton *> buttons;
    for (const char *caption : {"&Adisyon", "Sipariş", "&Fatura", "&Ödeme Al"}) {
        buttons << new QPushButton(QString::fromUtf8(caption), &bar);
        box->addWidget(buttons.last());
    }
    QVERIFY(WrapBar(&bar, true));
    bar.resize(width, bar.layout()->heightForWidth(width));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSet<int> tops;
    for (QPushButton *b : std::as_const(buttons)) {
        tops << b->y();
        QVERIFY(b->width() >= b->sizeHint().width());
    }
    QCOMPARE(tops.size(), rows);
    // The last button of every row ends at the bar's right margin.
    for (int i = 0; i < buttons.size(); ++i)
        if (i + 1 == buttons.size() || buttons.at(i + 1)->y() != buttons.at(i)->y())
            QCOMPARE(buttons.at(i)->geometry().right(), width - 1 - 3);
    QVERIFY2(captionfit::CutCaptions(&bar).isEmpty(), qPrintable(captionfit::CutCaptions(&bar).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstTouchStyle)
#include "tst_touchstyle.moc"

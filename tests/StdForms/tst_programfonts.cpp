// The program's faces (reports/ProgramFonts.h): every family a design, a
// form or a setting names paints in the program's own face, loaded from its
// file, whatever the machine's font set answers to the name; windows show
// those faces only (UseProgramFace, installed by the touch style). The run
// "tst_programfonts.urw" sees the machine's fonts as installed, with the URW
// set that answers "Arial" and "Helvetica" with Nimbus Sans; the plain run
// sees them without it (tests/CMakeLists.txt, FONTS).
#include "ProgramFonts.h"
#include "TouchStyle.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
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

class TstProgramFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void theRunSeesTheFontSetItNames();
    void familiesPaintInTheProgramFaces_data();
    void familiesPaintInTheProgramFaces();
    void everyFileOfTheFacesIsThere();
    void windowsShowTheProgramFaces();
};

void TstProgramFonts::initTestCase()
{
    ApplyTouchStyle(*qApp);
}

// The URW set is there in the ".urw" run and hidden in the plain one: the
// other tests of both runs see what a printing till and a plain machine see.
void TstProgramFonts::theRunSeesTheFontSetItNames()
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
void TstProgramFonts::familiesPaintInTheProgramFaces_data()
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

void TstProgramFonts::familiesPaintInTheProgramFaces()
{
    QFETCH(QString, name);
    QFETCH(int, unknown);
    QFETCH(QString, report);
    QFETCH(QString, window);
    QFont asked(name);
    asked.setPixelSize(13);
    asked.setBold(true);
    const QFont inReport = programfonts::ReportFont(asked, Kind(unknown));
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

void TstProgramFonts::everyFileOfTheFacesIsThere()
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
void TstProgramFonts::windowsShowTheProgramFaces()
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

QTEST_MAIN(TstProgramFonts)
#include "tst_programfonts.moc"

// The grid data window's layouts, exports, printing and caption rows, on both
// engines: a column layout saved for one user comes back for that user only
// (and survives the list being read again), a shared file when the per-user
// switch is off, the reset; the txt, html, xml and xlsx exports read back;
// export names made from captions stay inside the export folder and the
// opener gets the path as an argument; the grid printed to PDF and read with
// pdftotext; LANGCAPT rows added once.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the window,
// its "&Çıktı" menu and the grid preview are pictured there.
#include "../reports/XlsxReader.h"
#include "ExcelExport.h"
#include "FormLauncher.h"
#include "GridOutputs.h"
#include "ScriptHost.h"
#include "MainFrame.h"
#include "Messages.h"
#include "ProductRows.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "StdForms.h"
#include "StdGrid.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "TestEnv.h"
#include "TouchStyle.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QProcess>
#include <QTableView>
#include <QXmlStreamReader>
#include <QtTest>

// A small list window for the tests. It shows the URUN table ordered by KODU in four columns, the
// last filled through a lookup into URUNGRUP. Its caption names the export files, the sheet and
// the printed title.
class TFTestCikti : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFTestCikti(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Ürün Çıktı"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, QString(), std::nullopt},
                    {QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt},
                    {QStringLiteral("KALAN"), QStringLiteral("Kalan"), 80, QString(), std::nullopt},
                    {QStringLiteral("GRUPADI"), QStringLiteral("Grup"), 100, QString(),
                     gridfilter::Lookup{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                        QStringLiteral("ADI")}}});
    }
};

// The window pointer that ShowStdForm fills and Open returns. As a QPointer, it becomes null when
// the window is destroyed.
QPointer<TFTestCikti> FTestCikti;

namespace {

// A main frame with tabbed windows, rights checks off and user level 7. The destructor clears the
// main form. Each test declares it after the workspace, so it is destroyed first.
struct Shell {
    TMainFrame frame;
    Shell()
    {
        SetMainForm(&frame);
        frame.show();
        TabbedWindows = true;
        RightsActive = false;
        UserLevel = 7;
    }
    ~Shell() { SetMainForm(nullptr); }
};

// Runs a statement on the test database. On failure it prints the driver error together with the
// statement, so that a failing QVERIFY(Exec(...)) can be read.
bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    qWarning("%s / %s", qPrintable(err), qPrintable(sql));
    return false;
}

// Five rounds of event processing let queued events run before the next check. It is a fixed
// count, not a wait for a condition.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Three products; the second has Turkish letters, HTML marks, a quote and a
// tab in its name.
bool SeedThree()
{
    QString err;
    if (!testenv::SeedProducts(3, &err)) {
        qWarning("%s", qPrintable(err));
        return false;
    }
    // The tab in this name comes out as a space in the txt export but stays in the HTML, XML and
    // xlsx exports, as the checks below expect.
    return Exec(QStringLiteral("UPDATE URUN SET ADI='Çay <&> \"ş\"\tİ' WHERE KODU='U0000002'"));
}

// The user code is set before the window opens, because the layout file is chosen by user.
TFTestCikti *Open(const QString &user)
{
    FSDM->UserCode = user;
    ShowStdForm(FTestCikti, omList, false);
    Settle();
    return FTestCikti;
}

// Captions in the order the user sees them, with hidden columns left out. logicalIndex maps each
// visual place back to its model column.
QStringList VisualFields(QTableView *view)
{
    QStringList out;
    const QHeaderView *h = view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!view->isColumnHidden(c))
            out << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

// Moves "Adı" first and hides "Kalan"; "Kodu" 150 wide.
void Rearrange(QTableView *view)
{
    // Moves model column 1 to the first place, hides model column 2 and makes model column 0 150
    // wide. With this window's columns that shows Adı, Kodu, Grup.
    QHeaderView *h = view->horizontalHeader();
    h->moveSection(h->visualIndex(1), 0);
    view->setColumnHidden(2, true);
    h->resizeSection(0, 150);
}

// While it lives, it replaces the routines that open an exported file with recorders, and its
// destructor puts the saved ones back. Tests therefore start no program and can check what would
// have been opened.
struct Opener {
    QStringList programs;
    QList<QStringList> arguments;
    // These are initialised before the constructor body swaps in the recorders, so they hold the
    // real routines.
    std::function<bool(const QString &, const QStringList &)> saved = gridout::StartProgram;
    std::function<bool(const QString &)> savedExcel = excel::OpenExportedFile;
    QStringList books;
    Opener()
    {
        gridout::StartProgram = [this](const QString &p, const QStringList &a) {
            programs << p;
            arguments << a;
            return true;
        };
        excel::OpenExportedFile = [this](const QString &p) {
            books << p;
            return true;
        };
    }
    ~Opener()
    {
        gridout::StartProgram = saved;
        excel::OpenExportedFile = savedExcel;
    }
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // Gives an empty array for a file that cannot be opened, so a missing file simply fails the
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Picture(QWidget *w, const char *name)
{
    // Does nothing unless the screenshot folder is set. Otherwise it settles events so the widget
    // is painted, then grabs it.
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    Settle();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
    else
        qWarning("could not write %s", qPrintable(path));
}

// The second product's name exactly as SeedThree writes it, tab included.
const QString kName2 = QStringLiteral("Çay <&> \"ş\"\tİ");

}  // namespace

class TstGridOutputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Registers the form classes once for all tests. The touch style is applied only when
        // pictures are taken.
        RegisterStdFormClasses();
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void layoutPerUser();
    void layoutShared();
    void layoutKeepsOtherViews();
    void savingAsksPassword();
    void listThroughTemplate();
    void exports();
    void exportNames_data();
    void exportNames();
    void excelBook();
    void printToPdf();
    void languageRows();
};

void TstGridOutputs::layoutPerUser()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QVERIFY(w);
    QTableView *view = w->Grid()->View();
    const QStringList designed = VisualFields(view);
    QCOMPARE(designed, (QStringList{QStringLiteral("Kodu"), QStringLiteral("Adı"), QStringLiteral("Kalan"),
                                    QStringLiteral("Grup")}));
    Rearrange(view);
    // Saving writes a per-user file in a folder under Tnm named by the user code. The file name is
    // the window's name with 2 appended.
    w->AFormTasKaydetExecute();
    const QString path = ws.folder() + QStringLiteral("/Tnm/AHMET/FTestCikti2.tnm");
    QCOMPARE(w->LayoutPath(), path);
    QVERIFY(QFile::exists(path));
    w->close();
    Settle();

    // The same user gets the layout back, also after the list is read again.
    w = Open(QStringLiteral("AHMET"));
    view = w->Grid()->View();
    const QStringList arranged = {QStringLiteral("Adı"), QStringLiteral("Kodu"), QStringLiteral("Grup")};
    QCOMPARE(VisualFields(view), arranged);
    // The saved width comes back with the order.
    QCOMPARE(view->columnWidth(0), 150);
    QLineEdit *e = w->Grid()->FilterEditor(0);
    e->setText(QStringLiteral("U000000"));
    // Setting a filter reads the list again, and the layout must survive that reload.
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    QCOMPARE(VisualFields(view), arranged);
    w->close();
    Settle();

    // Another user has the designed layout.
    w = Open(QStringLiteral("AYSE"));
    QCOMPARE(VisualFields(w->Grid()->View()), designed);
    // Opening the window as another user creates no file for that user.
    QVERIFY(!QFile::exists(ws.folder() + QStringLiteral("/Tnm/AYSE/FTestCikti2.tnm")));
    w->close();
    Settle();

    // Reset: the file is gone and the designed layout is back at once.
    w = Open(QStringLiteral("AHMET"));
    QCOMPARE(VisualFields(w->Grid()->View()), arranged);
    w->AKolonTasSifirlaExecute();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(VisualFields(w->Grid()->View()), designed);
    // Back to the designed width of 100.
    QCOMPARE(w->Grid()->View()->columnWidth(0), 100);
    w->close();
    Settle();

    // A user code that is not a folder name stays one folder under Tnm.
    QCOMPARE(gridout::LayoutPath(QStringLiteral("FX"), QStringLiteral("../a/b"), true),
             ws.folder() + QStringLiteral("/Tnm/___a_b/FX2.tnm"));
    // Clears the shared user code so that later tests do not inherit it.
    FSDM->UserCode.clear();
}

void TstGridOutputs::layoutShared()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    // With the per-user switch off, the layout file sits directly under Tnm. A second user
    // therefore opens the first user's arrangement.
    WriteConfig(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                QStringLiteral("0"));
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QCOMPARE(w->LayoutPath(), ws.folder() + QStringLiteral("/Tnm/FTestCikti2.tnm"));
    Rearrange(w->Grid()->View());
    w->AFormTasKaydetExecute();
    w->close();
    Settle();
    w = Open(QStringLiteral("AYSE"));
    QCOMPARE(VisualFields(w->Grid()->View()),
             (QStringList{QStringLiteral("Adı"), QStringLiteral("Kodu"), QStringLiteral("Grup")}));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::layoutKeepsOtherViews()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString path = ws.folder() + QStringLiteral("/x2.tnm");
    // One file holds a section for each view name.
    QVERIFY(gridout::SaveLayout(path, QStringLiteral("DBD"), {{QStringLiteral("A"), 0, 50, true}}));
    QVERIFY(gridout::SaveLayout(path, QStringLiteral("DBG"),
                                {{QStringLiteral("B"), 1, 70, false}, {QStringLiteral("C"), 0, 20, true}}));
    // Saving DBG again must leave the DBD section untouched and replace DBG's earlier two entries
    // with the new single one.
    QVERIFY(gridout::SaveLayout(path, QStringLiteral("DBG"), {{QStringLiteral("C"), 0, 25, true}}));
    const auto dbd = gridout::ReadLayout(path, QStringLiteral("DBD"));
    QCOMPARE(dbd.size(), 1);
    QCOMPARE(dbd[0].width, 50);
    const auto dbg = gridout::ReadLayout(path, QStringLiteral("DBG"));
    QCOMPARE(dbg.size(), 1);   // the view's section is written anew
    QCOMPARE(dbg[0].field, QStringLiteral("C"));
    QCOMPARE(dbg[0].width, 25);
    // An unknown view name and a missing file both read as empty lists.
    QVERIFY(gridout::ReadLayout(path, QStringLiteral("RDBD")).isEmpty());
    QVERIFY(gridout::ReadLayout(ws.folder() + QStringLiteral("/none2.tnm"), QStringLiteral("DBG")).isEmpty());
}

void TstGridOutputs::savingAsksPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    // Turns on the setting that guards layout saving. The save below must then write no file.
    WriteConfig(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"), QStringLiteral("1"));
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    Rearrange(w->Grid()->View());
    w->AFormTasKaydetExecute();   // the password is not given
    QVERIFY(!QFile::exists(w->LayoutPath()));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::listThroughTemplate()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    // The list template path, resolved under the program folder from its backslash form.
    const QString tsr = progfolder::ResolvePath(QStringLiteral("Tsr\\FTestCik.Lst"));

    // An empty list prints nothing and writes no template.
    QLineEdit *e = w->Grid()->FilterEditor(0);
    // A filter that matches no code empties the list.
    e->setText(QStringLiteral("YOK"));
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    QCOMPARE(w->tDBG->RecordCount(), 0);
    ws.prompter()->clear();
    w->ReportClick();
    // The test prompter records the no-records message instead of showing it.
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Yazdırılacak Kayıt Yok ! ")});
    QVERIFY(!QFile::exists(tsr));

    // With rows the template is written from the grid, then the question
    // (cancelled here) comes.
    e->setText(QString());
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    ws.prompter()->clear();
    w->ReportClick();
    QVERIFY2(QFile::exists(tsr), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    const QString lines = QString::fromUtf8(ReadAll(tsr));
    QVERIFY(lines.contains(QStringLiteral("Kodu")));
    // The template carries field markers: [KODU for the code, and [>KALAN for the quantity column.
    QVERIFY(lines.contains(QStringLiteral("[KODU")));
    QVERIFY(lines.contains(QStringLiteral("[>KALAN")));
    // Exactly one question was asked, the print confirmation.
    QCOMPARE(ws.prompter()->said.size(), size_t(1));
    QCOMPARE(ws.prompter()->said[0].text, QStringLiteral("Ürün Çıktı Yazdırılacaktır. Emin misiniz ? "));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::exports()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    Opener opener;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    w->Grid()->View()->setColumnHidden(3, true);   // the group column is not exported

    // Text: byte-exact.
    const QString txt = w->ExportActiveGrid(QStringLiteral("txt"));
    QCOMPARE(txt, ws.folder() + QStringLiteral("/Excel/Ürün Çıktı.txt"));
    // The quantities are taken from the grid itself, so the expected text does not depend on the
    // seeded values.
    const QString k1 = w->Grid()->View()->model()->index(0, 2).data().toString();
    const QString k2 = w->Grid()->View()->model()->index(1, 2).data().toString();
    const QString k3 = w->Grid()->View()->model()->index(2, 2).data().toString();
    // Tab-separated with CRLF line ends: the captions first, then only the visible columns.
    const QByteArray expected = (QStringLiteral("Kodu\tAdı\tKalan\r\n"
                                                "U0000001\tÜrün 0001\t") +
                                 k1 + QStringLiteral("\r\nU0000002\tÇay <&> \"ş\" İ\t") + k2 +
                                 QStringLiteral("\r\nU0000003\tÜrün 0003\t") + k3 + QStringLiteral("\r\n"))
                                    .toUtf8();
    QCOMPARE(ReadAll(txt), expected);
    // The export is handed to the recorded opener as a single argument.
    QCOMPARE(opener.programs, QStringList{QStringLiteral("xdg-open")});
    QCOMPARE(opener.arguments.value(0), QStringList{txt});

    // HTML: parsed, the cells as they were.
    const QString html = w->ExportActiveGrid(QStringLiteral("html"));
    QVERIFY(html.endsWith(QStringLiteral("/Excel/Ürün Çıktı.html")));
    {
        QXmlStreamReader r(ReadAll(html));
        QStringList cells, heads;
        QString title;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("td"))
                cells << r.readElementText();
            else if (r.isStartElement() && r.name() == QLatin1String("th"))
                heads << r.readElementText();
            else if (r.isStartElement() && r.name() == QLatin1String("h1"))
                title = r.readElementText();
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(title, QStringLiteral("Ürün Çıktı"));
        QCOMPARE(heads, (QStringList{QStringLiteral("Kodu"), QStringLiteral("Adı"), QStringLiteral("Kalan")}));
        // Three rows of three visible columns. Index 4 is the second row's name.
        QCOMPARE(cells.size(), 9);
        QCOMPARE(cells[4], kName2);
    }

    // XML: parsed, field names and titles with every value.
    const QString xml = w->ExportActiveGrid(QStringLiteral("xml"));
    {
        QXmlStreamReader r(ReadAll(xml));
        int rows = 0;
        QStringList names, values;
        while (!r.atEnd()) {
            r.readNext();
            // The list title is an attribute of the root element.
            if (r.isStartElement() && r.name() == QLatin1String("liste"))
                QCOMPARE(r.attributes().value(QLatin1String("baslik")).toString(), QStringLiteral("Ürün Çıktı"));
            if (r.isStartElement() && r.name() == QLatin1String("satir"))
                ++rows;
            if (r.isStartElement() && r.name() == QLatin1String("alan")) {
                names << r.attributes().value(QLatin1String("ad")).toString();
                values << r.readElementText();
            }
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(rows, 3);
        // Values are named by field name, not by caption. values[4] is again the second row's
        // name.
        QCOMPARE(names.mid(0, 3), (QStringList{QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("KALAN")}));
        QCOMPARE(values[4], kName2);
    }

    // A second export never replaces the first.
    const QString txt2 = w->ExportActiveGrid(QStringLiteral("txt"));
    // An existing name gets a numbered suffix, and the first file keeps its content.
    QCOMPARE(txt2, ws.folder() + QStringLiteral("/Excel/Ürün Çıktı (2).txt"));
    QCOMPARE(ReadAll(txt), expected);

    // Four exports so far (txt, html, xml, txt), each opened once.
    QCOMPARE(opener.programs.size(), 4);
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::exportNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("Ürün Listesi") << QStringLiteral("Ürün Listesi.txt");
    // Path parts are stripped: dots, slashes, backslashes and colons vanish.
    QTest::newRow("climbing") << QStringLiteral("../../etc/passwd") << QStringLiteral("etcpasswd.txt");
    QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\x") << QStringLiteral("CWindowsx.txt");
    // Characters that a file name cannot hold are dropped.
    QTest::newRow("marks") << QStringLiteral("a*b?c\"<d>|e") << QStringLiteral("abcde.txt");
    // Shell characters are kept, since the name reaches the opener as an argument.
    QTest::newRow("shell") << QStringLiteral("x; rm -rf ~ `id` $(id)") << QStringLiteral("x; rm -rf ~ `id` $(id).txt");
    // A caption with nothing left after cleaning falls back to a fixed default name.
    QTest::newRow("dots only") << QStringLiteral("...") << QStringLiteral("Rivuvez.txt");
    QTest::newRow("empty") << QString() << QStringLiteral("Rivuvez.txt");
}

void TstGridOutputs::exportNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, file);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Opener opener;
    gridout::Table t;
    t.title = caption;
    t.headers = {QStringLiteral("A")};
    t.fields = {QStringLiteral("A")};
    t.rows = {{QStringLiteral("1")}};
    QString error;
    const QString path = gridout::WriteExport(t, QStringLiteral("txt"), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(path, ws.folder() + QStringLiteral("/Excel/") + file);
    // The header line, then one row, both ending in CRLF.
    QCOMPARE(ReadAll(path), QByteArray("A\r\n1\r\n"));
    // The opener gets the path as one argument; nothing goes through a shell.
    QVERIFY(gridout::OpenFile(path));
    QCOMPARE(opener.programs, QStringList{QStringLiteral("xdg-open")});
    QCOMPARE(opener.arguments.value(0), QStringList{path});
}

void TstGridOutputs::excelBook()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    Opener opener;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QTableView *view = w->Grid()->View();
    // Column 1 is moved first and column 2 hidden, so the sheet should show Adı, Kodu, then Grup.
    view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(1), 0);
    view->setColumnHidden(2, true);
    const QString path = w->ExportActiveGrid(QStringLiteral("xlsx"));
    QVERIFY(!path.isEmpty());
    // xlsx goes through the Excel opener, not the generic one.
    QCOMPARE(opener.books, QStringList{path});
    const xlsx::Book b = xlsx::Read(path);
    QVERIFY(b.ok);
    QCOMPARE(b.sheetNames.value(0), QStringLiteral("Ürün Çıktı"));
    // The shown columns in the order seen; the lookup column has no field.
    QCOMPARE(b.sheet.cells.value(QStringLiteral("A5")).value, QStringLiteral("Adı"));
    QCOMPARE(b.sheet.cells.value(QStringLiteral("B5")).value, QStringLiteral("Kodu"));
    QVERIFY(!b.sheet.cells.contains(QStringLiteral("C5")));
    QCOMPARE(b.sheet.cells.value(QStringLiteral("A7")).value, kName2);
    QCOMPARE(b.sheet.cells.value(QStringLiteral("B8")).value, QStringLiteral("U0000003"));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::printToPdf()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    // The page's data: what the preview shows.
    const gridout::Table t = w->ActiveGridTable();
    QCOMPARE(t.title, QStringLiteral("Ürün Çıktı"));
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.rows[1].mid(0, 2), (QStringList{QStringLiteral("U0000002"), kName2}));
    const QString html = gridout::TableHtml(t);
    // The HTML escapes the marks in the name.
    QVERIFY(html.contains(QStringLiteral("Çay &lt;&amp;&gt;")));

    const QString pdf = ws.folder() + QStringLiteral("/liste.pdf");
    QVERIFY(w->PrintActiveGridToPdf(pdf));
    QProcess p;
    // Reads the PDF back with pdftotext in layout mode as UTF-8, waiting up to 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Ürün Çıktı")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("U0000003")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Kodu")), qPrintable(text));

    // Pictures are taken only when the screenshot folder is set. They show the window, its output
    // menu popped up under its button, and a preview painted by PrintTable from the same table.
    if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS")) {
        w->resize(900, 500);
        Picture(w, "grid-liste-cikti.png");
        auto *button = w->findChild<QToolButton *>(QStringLiteral("mnuSCikti"));
        QVERIFY(button && button->menu());
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        Picture(button->menu(), "grid-cikti-menusu.png");
        button->menu()->hide();
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog preview(&printer, w);
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                [&t](QPrinter *p) { gridout::PrintTable(t, p); });
        preview.resize(800, 700);
        preview.show();
        Picture(&preview, "grid-liste-onizleme.png");
        preview.close();
    }
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::languageRows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    // A translation known from another window is taken over.
    QVERIFY(Exec(QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION,LANG1,LANG2,LANG3,LANG4) VALUES "
                                "('FBASKA','X','Kolon Tasarımını Kaydet','Save column layout','Spalten','','')")));
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    // The number of captioned components is what the first run must add as rows.
    const int components = gridout::CaptionedComponents(w).size();
    QVERIFY(components > 20);
    QString error;
    QCOMPARE(gridout::AddLanguageRows(w, &error), components);
    // Rows are stored under the window's name in capitals.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LANGCAPT WHERE FORMNAME='FTESTCIKTI'")).toInt(), components);
    // The row for AFormTasKaydet takes LANG1 from the FBASKA row that has the same caption.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT LANG1 FROM LANGCAPT WHERE FORMNAME='FTESTCIKTI' AND COMPNAME='AFormTasKaydet'")),
             QStringLiteral("Save column layout"));
    // Once: a second run adds nothing, one more component adds one row.
    QCOMPARE(gridout::AddLanguageRows(w, &error), 0);
    // A new action parented to the window counts as one more component, and the quote in its
    // caption must come through the insert unchanged.
    auto *extra = new QAction(QStringLiteral("Ek 'İşlem'"), w);
    extra->setObjectName(QStringLiteral("AEkIslem"));
    QCOMPARE(gridout::AddLanguageRows(w, &error), 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT CAPTION FROM LANGCAPT WHERE COMPNAME='AEkIslem'")),
             QStringLiteral("Ek 'İşlem'"));
    // The rows translate the window.
    w->findChild<QAction *>(QStringLiteral("AEnglish"))->trigger();
    // AEnglish shows LANG1, AGerman LANG2, and ATurkish brings the caption back.
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Save column layout"));
    w->findChild<QAction *>(QStringLiteral("AGerman"))->trigger();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Spalten"));
    w->findChild<QAction *>(QStringLiteral("ATurkish"))->trigger();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Kolon Tasarımını Kaydet"));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

// QTEST_MAIN builds the QApplication the widgets need and runs the private slots in declaration
// order, initTestCase first.
QTEST_MAIN(TstGridOutputs)
#include "tst_gridoutputs.moc"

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
#include "tests/common/FrameShell.h"
#include "tests/common/WindowPicture.h"
#include "tests/common/XlsxReader.h"
#include "reports/ExcelExport.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/GridOutputs.h"
#include "grid/GridSummary.h"
#include "tests/common/ModalDriver.h"
#include "core/session/Passwords.h"
#include "core/sql/SqlError.h"
#include "core/base/ScriptHost.h"
#include "ui/forms/MainFrame.h"
#include "core/session/Messages.h"
#include "tests/common/ProductRows.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "ui/forms/StdForms.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFStdDev.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "ui/forms/TouchStyle.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QPrinter>
#include <QToolButton>
#include <QProcess>
#include <QTableView>
#include <QXmlStreamReader>
#include <QtTest>

// A list window over URUN ordered by KODU, with four columns. The fourth, GRUPADI, is not a field
// of URUN: it takes its value through a gridfilter::Lookup on URUNGRUP, so the tests can check
// columns without a field of their own.
class TFTestCikti : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFTestCikti(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Ürün Çıktı"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        // The widths 100, 200, 80 and 100 are the designed layout; the 100 of column 0 is what the
        // reset must bring back.
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, QString(), std::nullopt},
                    {QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt},
                    {QStringLiteral("KALAN"), QStringLiteral("Kalan"), 80, QString(), std::nullopt},
                    {QStringLiteral("GRUPADI"), QStringLiteral("Grup"), 100, QString(),
                     gridfilter::Lookup{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                        QStringLiteral("ADI")}}});
    }
};

// ShowStdForm fills this pointer; because it is a QPointer, it clears when the window is deleted.
QPointer<TFTestCikti> FTestCikti;

// A window whose record page shows dependent rows in the record-detail grid.
class TFTestSatir : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFTestSatir(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Ürün Satırları"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        // The rows set is a child of the window, so it is deleted with it. An error on opening is
        // ignored here, and an empty grid would then fail the column count check.
        m_rows = new TDDSet(FSDM->DB, this);
        m_rows->CommandText = QStringLiteral("SELECT KODU, ADI, FIYAT FROM URUN ORDER BY KODU");
        QString err;
        m_rows->Open(&err);
        // The set is shown in RDBD through its own TGridModel, which gives the record-detail grid
        // three columns: KODU, ADI and FIYAT.
        auto *model = new TGridModel(this);
        model->SetDataSet(m_rows);
        RDBD->setModel(model);
    }
    TDDSet *Rows() const { return m_rows; }

private:
    TDDSet *m_rows = nullptr;
};

QPointer<TFTestSatir> FTestSatir;

// Stands for the address book of the back-office windows (not linked here).
class TFRehber : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFRehber(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        // Registered in helperWindows before it is needed, so opening the address book finds this
        // class.
        setWindowTitle(QStringLiteral("Rehber"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
    }
};

namespace {

using testenv::Settle;
using testenv::Picture;

using testsql::Exec;

using Shell = testenv::FrameShell;

// Three products; the second has Turkish letters, HTML marks, a quote and a
// tab in its name.
bool SeedThree()
{
    QString err;
    // On a failure the seeding error is printed and false is returned, so QVERIFY(SeedThree())
    // stops the test.
    if (!testenv::SeedProducts(3, &err)) {
        qWarning("%s", qPrintable(err));
        return false;
    }
    // The second product's name gets Turkish letters, <, & and >, quotes and a tab, so every
    // export format has to escape or map them.
    return Exec(QStringLiteral("UPDATE URUN SET ADI='Çay <&> \"ş\"\tİ' WHERE KODU='U0000002'"));
}

// The user code is set before the show, because the layout that is loaded depends on it; Settle
// lets the window finish opening.
TFTestCikti *Open(const QString &user)
{
    FSDM->UserCode = user;
    ShowStdForm(FTestCikti, omList, false);
    Settle();
    return FTestCikti;
}

// Walks the header in visual order, skips hidden columns and returns their titles, so the order
// and visibility a user sees are checked at once.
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
    QHeaderView *h = view->horizontalHeader();
    // Logical column 1 ("Adı") is moved to visual position 0, logical column 2 ("Kalan") is hidden
    // and logical column 0 ("Kodu") is set to 150 wide. This gives Adı, Kodu, Grup.
    h->moveSection(h->visualIndex(1), 0);
    view->setColumnHidden(2, true);
    h->resizeSection(0, 150);
}

// Replaces both opener hooks for its lifetime, recording the calls instead of starting programs;
// the destructor puts the saved hooks back, so later tests see the originals.
struct Opener {
    QStringList programs;
    QList<QStringList> arguments;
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
    // Returns an empty array when the file cannot be opened, so a missing file fails the compare
    // instead of the test crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stored name of the second product. The txt export shows its tab as a space, while HTML, XML
// and xlsx keep it.
const QString kName2 = QStringLiteral("Çay <&> \"ş\"\tİ");

}  // namespace

class TstGridOutputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The form classes must be registered before any ShowStdForm; the touch style is applied
        // only when screenshots are taken.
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
    void wholeListExports_data();
    void wholeListExports();
    void printReadsWholeList();
    void printToPdf();
    void languageRows();
    void footerCoversWholeList();
    void editReadsOnlyItsRow();
    void filterBox();
    void grouping();
    void viewOptionsKept();
    void recordDetailLayout();
    void printThroughReportChooser();
    void printWithoutReportWindows();
    void sqlDesigner();
    void templateFiles_data();
    void templateFiles();
    void detailOutputs();
    void helperWindows();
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
    // Saving writes the current arrangement to the user's layout file.
    w->AFormTasKaydetExecute();
    // The path is the workspace folder, then Tnm, then the user code, then the window name with
    // "2.tnm" appended.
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
    QCOMPARE(view->columnWidth(0), 150);
    // Filtering on column 0 reads the list again; the arrangement must survive that reread.
    QLineEdit *e = w->Grid()->FilterEditor(0);
    e->setText(QStringLiteral("U000000"));
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    QCOMPARE(VisualFields(view), arranged);
    w->close();
    Settle();

    // Another user has the designed layout.
    w = Open(QStringLiteral("AYSE"));
    QCOMPARE(VisualFields(w->Grid()->View()), designed);
    // Opening the window as another user creates no layout file for that user.
    QVERIFY(!QFile::exists(ws.folder() + QStringLiteral("/Tnm/AYSE/FTestCikti2.tnm")));
    w->close();
    Settle();

    // Reset: the file is gone and the designed layout is back at once.
    w = Open(QStringLiteral("AHMET"));
    QCOMPARE(VisualFields(w->Grid()->View()), arranged);
    // The reset deletes the file and brings back the designed order and the 100 width at once,
    // without reopening.
    w->AKolonTasSifirlaExecute();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(VisualFields(w->Grid()->View()), designed);
    QCOMPARE(w->Grid()->View()->columnWidth(0), 100);
    w->close();
    Settle();

    // A user code that is not a folder name stays one folder under Tnm.
    QCOMPARE(gridout::LayoutPath(QStringLiteral("FX"), QStringLiteral("../a/b"), true),
             ws.folder() + QStringLiteral("/Tnm/___a_b/FX2.tnm"));
    // The user code is cleared, so a later test does not start as AHMET.
    FSDM->UserCode.clear();
}

void TstGridOutputs::layoutShared()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    // With the per-user switch set to "0", the layout path has no user folder and every user
    // shares one file.
    WriteConfig(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                QStringLiteral("0"));
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QCOMPARE(w->LayoutPath(), ws.folder() + QStringLiteral("/Tnm/FTestCikti2.tnm"));
    Rearrange(w->Grid()->View());
    w->AFormTasKaydetExecute();
    w->close();
    Settle();
    // AYSE gets the arrangement AHMET saved, because the file is shared.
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
    // Two views are written to one file; each view keeps its own section.
    QVERIFY(gridout::SaveLayout(path, QStringLiteral("DBD"), {{QStringLiteral("A"), 0, 50, true}}));
    QVERIFY(gridout::SaveLayout(path, QStringLiteral("DBG"),
                                {{QStringLiteral("B"), 1, 70, false}, {QStringLiteral("C"), 0, 20, true}}));
    // Writing DBG again replaces its whole section, so only C with width 25 is left, while DBD
    // keeps its single entry with width 50.
    QVERIFY(gridout::SaveLayout(path, QStringLiteral("DBG"), {{QStringLiteral("C"), 0, 25, true}}));
    const auto dbd = gridout::ReadLayout(path, QStringLiteral("DBD"));
    QCOMPARE(dbd.size(), 1);
    QCOMPARE(dbd[0].width, 50);
    const auto dbg = gridout::ReadLayout(path, QStringLiteral("DBG"));
    QCOMPARE(dbg.size(), 1);   // the view's section is written anew
    QCOMPARE(dbg[0].field, QStringLiteral("C"));
    QCOMPARE(dbg[0].width, 25);
    // A section that was never written reads as empty, and so does a file that does not exist.
    QVERIFY(gridout::ReadLayout(path, QStringLiteral("RDBD")).isEmpty());
    QVERIFY(gridout::ReadLayout(ws.folder() + QStringLiteral("/none2.tnm"), QStringLiteral("DBG")).isEmpty());
}

void TstGridOutputs::savingAsksPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    // With the save password switched on and no password given by the prompter, the save writes
    // nothing.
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
    // The list template's name uses the window name cut to 8 characters, "FTestCik".
    const QString tsr = progfolder::ResolvePath(QStringLiteral("Tsr\\FTestCik.Lst"));

    // An empty list prints nothing and writes no template.
    QLineEdit *e = w->Grid()->FilterEditor(0);
    // No code matches "YOK", so the list is empty; the print stops with a message and writes no
    // template.
    e->setText(QStringLiteral("YOK"));
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    QCOMPARE(w->tDBG->RecordCount(), 0);
    ws.prompter()->clear();
    w->ReportClick();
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
    // The template holds the column title, a "[KODU" field mark and "[>KALAN" for the number
    // column.
    QVERIFY(lines.contains(QStringLiteral("Kodu")));
    QVERIFY(lines.contains(QStringLiteral("[KODU")));
    QVERIFY(lines.contains(QStringLiteral("[>KALAN")));
    // Exactly one question is asked after the template is written.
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
    // The lookup column is hidden, so the exports cover only Kodu, Adı and Kalan.
    w->Grid()->View()->setColumnHidden(3, true);   // the group column is not exported

    // Text: byte-exact.
    const QString txt = w->ExportActiveGrid(QStringLiteral("txt"));
    // The file lands in the workspace's Excel folder and is named after the window title.
    QCOMPARE(txt, ws.folder() + QStringLiteral("/Excel/Ürün Çıktı.txt"));
    // The Kalan values are read from the model, so the expected bytes do not depend on the seeded
    // quantities.
    const QString k1 = w->Grid()->View()->model()->index(0, 2).data().toString();
    const QString k2 = w->Grid()->View()->model()->index(1, 2).data().toString();
    const QString k3 = w->Grid()->View()->model()->index(2, 2).data().toString();
    // The lines end in CRLF and the cells are separated by tabs, so the tab in the second name is
    // written as a space.
    const QByteArray expected = (QStringLiteral("Kodu\tAdı\tKalan\r\n"
                                                "U0000001\tÜrün 0001\t") +
                                 k1 + QStringLiteral("\r\nU0000002\tÇay <&> \"ş\" İ\t") + k2 +
                                 QStringLiteral("\r\nU0000003\tÜrün 0003\t") + k3 + QStringLiteral("\r\n"))
                                    .toUtf8();
    QCOMPARE(ReadAll(txt), expected);
    // The opener gets the program and the file path as its only argument.
    QCOMPARE(opener.programs, QStringList{QStringLiteral("xdg-open")});
    QCOMPARE(opener.arguments.value(0), QStringList{txt});

    // HTML: parsed, the cells as they were.
    const QString html = w->ExportActiveGrid(QStringLiteral("html"));
    QVERIFY(html.endsWith(QStringLiteral("/Excel/Ürün Çıktı.html")));
    {
        // The HTML is read as XML, so it must be well-formed, with the <, & and > of the name
        // escaped.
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
        // Three rows of three columns give 9 cells, and cells[4] is row 2, column 2: the name as
        // it was stored.
        QCOMPARE(cells.size(), 9);
        QCOMPARE(cells[4], kName2);
    }

    // XML: parsed, field names and titles with every value.
    const QString xml = w->ExportActiveGrid(QStringLiteral("xml"));
    {
        // The XML carries the title as the baslik attribute of liste, one satir per row and one
        // alan per field, with the field name in ad.
        QXmlStreamReader r(ReadAll(xml));
        int rows = 0;
        QStringList names, values;
        while (!r.atEnd()) {
            r.readNext();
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
        QCOMPARE(names.mid(0, 3), (QStringList{QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("KALAN")}));
        // values[4] is the second row's ADI, and it keeps the tab.
        QCOMPARE(values[4], kName2);
    }

    // A second export never replaces the first.
    const QString txt2 = w->ExportActiveGrid(QStringLiteral("txt"));
    // The second txt export gets " (2)" in its name, and the first file stays byte for byte the
    // same.
    QCOMPARE(txt2, ws.folder() + QStringLiteral("/Excel/Ürün Çıktı (2).txt"));
    QCOMPARE(ReadAll(txt), expected);

    // Four exports opened: txt, html, xml and txt again.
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
    // Dots and slashes are dropped, so "../../etc/passwd" becomes "etcpasswd" inside the Excel
    // folder.
    QTest::newRow("climbing") << QStringLiteral("../../etc/passwd") << QStringLiteral("etcpasswd.txt");
    // The colon and the backslashes are dropped as well.
    QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\x") << QStringLiteral("CWindowsx.txt");
    // The characters * ? " < > | are removed.
    QTest::newRow("marks") << QStringLiteral("a*b?c\"<d>|e") << QStringLiteral("abcde.txt");
    // Shell characters stay in the name, because the path is handed to the opener as one argument.
    QTest::newRow("shell") << QStringLiteral("x; rm -rf ~ `id` $(id)") << QStringLiteral("x; rm -rf ~ `id` $(id).txt");
    // A caption with nothing usable left, "..." or empty, falls back to one fixed default name.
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
    // A one-column table with one row is built by hand, so the naming is tested without a window.
    gridout::Table t;
    t.title = caption;
    t.headers = {QStringLiteral("A")};
    t.fields = {QStringLiteral("A")};
    t.rows = {{QStringLiteral("1")}};
    QString error;
    const QString path = gridout::WriteExport(t, QStringLiteral("txt"), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(path, ws.folder() + QStringLiteral("/Excel/") + file);
    // The header line and the one row, each ending in CRLF.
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
    // "Adı" is moved first and "Kalan" hidden before the xlsx export, so the book must follow the
    // view.
    view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(1), 0);
    view->setColumnHidden(2, true);
    const QString path = w->ExportActiveGrid(QStringLiteral("xlsx"));
    QVERIFY(!path.isEmpty());
    // The xlsx goes to the Excel opener hook, not to the program opener.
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

// A long list is read a page at a time as the grid scrolls; its exports and
// prints still take every row its limit allows, and say how many they wrote.
void TstGridOutputs::wholeListExports_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("limit");     // the window's MAXKAYIT
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("written");
    QTest::newRow("600, Listeyi Excel e Gonder") << 600 << 1000 << QStringLiteral("AExceleGonder") << 600;
    QTest::newRow("600, Rivuvez Excele Aktarym") << 600 << 1000 << QStringLiteral("ARivuvezExcel") << 600;
    QTest::newRow("600, text") << 600 << 1000 << QStringLiteral("ATextGonder") << 600;
    // A MAXKAYIT of 450 cuts the 600 rows to 450.
    QTest::newRow("600 cut by the limit 450") << 600 << 450 << QStringLiteral("AExceleGonder") << 450;
    QTest::newRow("100000, Listeyi Excel e Gonder") << 100000 << 200000 << QStringLiteral("AExceleGonder") << 100000;
    QTest::newRow("100000, text") << 100000 << 200000 << QStringLiteral("ATextGonder") << 100000;
}

void TstGridOutputs::wholeListExports()
{
    QFETCH(int, rows);
    QFETCH(int, limit);
    QFETCH(QString, action);
    QFETCH(int, written);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(rows, &err), qPrintable(err));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,MAXKAYIT,TASARIMAKTIF) "
                                "VALUES ('FTestCikti','Ürün Çıktı','Ürünler',%1,1)").arg(limit)));
    Shell shell;
    Opener opener;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    // The grid has read its first page only.
    QVERIFY2(w->tDBG->RecordCount() < written, qPrintable(QString::number(w->tDBG->RecordCount())));
    ws.prompter()->clear();
    w->findChild<QAction *>(action)->trigger();
    // The book actions go through the Excel hook; the text export goes through the program opener,
    // whose first argument is the path.
    const bool book = action != QLatin1String("ATextGonder");
    const QString path = book ? opener.books.value(0) : opener.arguments.value(0).value(0);
    QVERIFY(!path.isEmpty());
    // The last message reports the number of rows written and the path.
    QCOMPARE(ws.prompter()->lastMessage(), gridout::RowsWrittenText(written, path));
    QStringList codes;
    if (book) {
        const xlsx::Book b = xlsx::Read(path);
        QVERIFY(b.ok);
        QCOMPARE(b.sheet.cells.value(QStringLiteral("A5")).value, QStringLiteral("Kodu"));
        // Rows 6 to written+5 hold the codes, and one more row holds the sum row, which has an
        // empty A cell.
        for (int r = 0; r < written + 1; ++r)
            codes << b.sheet.cells.value(QStringLiteral("A%1").arg(6 + r)).value;
        // Under the last row, the sum row (no code).
        QVERIFY(codes.takeLast().isEmpty());
    } else {
        // The text file has one title line and one line per row, and its first field is the code.
        const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), written + 1);
        for (int r = 1; r < lines.size(); ++r)
            codes << lines.at(r).section(QLatin1Char('\t'), 0, 0);
    }
    QCOMPARE(codes.size(), written);
    // The codes must run U0000001, U0000002 and so on: r + 1 is written with 7 digits padded with
    // zeros, so r = 0 gives U0000001.
    for (int r = 0; r < written; ++r)
        if (codes.at(r) != QStringLiteral("U%1").arg(r + 1, 7, 10, QLatin1Char('0')))
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(r + 1).arg(codes.at(r))));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::printReadsWholeList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(600, &err), qPrintable(err));
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QVERIFY(w->tDBG->RecordCount() < 600);
    int seen = -1;
    const auto saved = gridout::OpenReportChooser;
    // The chooser hook records how many rows the list holds when the chooser opens; all 600 must
    // have been read by then.
    gridout::OpenReportChooser = [&](const gridout::ReportSources &s) {
        seen = s.list->RecordCount();
        return 2;
    };
    w->AYazdir->trigger();
    // The hook is restored right after the trigger, so a failed compare does not leave it in
    // place.
    gridout::OpenReportChooser = saved;
    QCOMPARE(seen, 600);
    // The grid's own print too: every row, its last one on the last page.
    const QString pdf = ws.folder() + QStringLiteral("/liste.pdf");
    w->close();
    Settle();
    // A fresh window has again read only part of the list; printing to PDF must read the rest,
    // leaving 600 rows.
    w = Open(QStringLiteral("AHMET"));
    QVERIFY(w->tDBG->RecordCount() < 600);
    QVERIFY(w->PrintActiveGridToPdf(pdf));
    QCOMPARE(w->tDBG->RecordCount(), 600);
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
    // TableHtml escapes <, & and >.
    QVERIFY(html.contains(QStringLiteral("Çay &lt;&amp;&gt;")));

    const QString pdf = ws.folder() + QStringLiteral("/liste.pdf");
    QVERIFY(w->PrintActiveGridToPdf(pdf));
    QProcess p;
    // pdftotext with -layout writes UTF-8 text to stdout ("-"); the wait is up to 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Ürün Çıktı")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("U0000003")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Kodu")), qPrintable(text));

    // The screenshots are taken only when ZIVO_SCREENSHOTS is set.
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
        // The preview paints the same table through PrintTable.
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
    // AddLanguageRows returns the number of rows it added, which must equal the number of
    // captioned components, more than 20 here.
    const int components = gridout::CaptionedComponents(w).size();
    QVERIFY(components > 20);
    QString error;
    QCOMPARE(gridout::AddLanguageRows(w, &error), components);
    // The window name is stored in upper case as FTESTCIKTI.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LANGCAPT WHERE FORMNAME='FTESTCIKTI'")).toInt(), components);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT LANG1 FROM LANGCAPT WHERE FORMNAME='FTESTCIKTI' AND COMPNAME='AFormTasKaydet'")),
             QStringLiteral("Save column layout"));
    // Once: a second run adds nothing, one more component adds one row.
    QCOMPARE(gridout::AddLanguageRows(w, &error), 0);
    // The new action is a child of the window, so it is found as one more component; the quotes in
    // its caption are stored intact.
    auto *extra = new QAction(QStringLiteral("Ek 'İşlem'"), w);
    extra->setObjectName(QStringLiteral("AEkIslem"));
    QCOMPARE(gridout::AddLanguageRows(w, &error), 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT CAPTION FROM LANGCAPT WHERE COMPNAME='AEkIslem'")),
             QStringLiteral("Ek 'İşlem'"));
    // The rows translate the window.
    w->findChild<QAction *>(QStringLiteral("AEnglish"))->trigger();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Save column layout"));
    w->findChild<QAction *>(QStringLiteral("AGerman"))->trigger();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Spalten"));
    w->findChild<QAction *>(QStringLiteral("ATurkish"))->trigger();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Kolon Tasarımını Kaydet"));
    w->German1Click();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Spalten"));
    w->urkish1Click();
    QCOMPARE(w->AFormTasKaydet->text(), QStringLiteral("Kolon Tasarımını Kaydet"));
    // The window's language file opens in the editor (made empty when missing).
    {
        Opener opener;
        w->findChild<QAction *>(QStringLiteral("LanguageDesign1"))->trigger();
        // The language file is created when it is missing, and its path is the opener's argument.
        const QString lng = progfolder::ResolvePath(QStringLiteral("Lng\\FTestCikti.Lng"));
        QVERIFY(QFile::exists(lng));
        QCOMPARE(opener.arguments.value(0), QStringList{lng});
    }
    // With the program's own editor installed the file goes there, and no
    // desktop program is started.
    {
        Opener opener;
        QStringList edited;
        // With OpenInNotepadHook set, the file goes to the hook and no program starts; the hook is
        // reset to nullptr right after.
        OpenInNotepadHook = [&edited](const QString &path) {
            edited << path;
            return true;
        };
        w->findChild<QAction *>(QStringLiteral("LanguageDesign1"))->trigger();
        OpenInNotepadHook = nullptr;
        QCOMPARE(edited, QStringList{progfolder::ResolvePath(QStringLiteral("Lng\\FTestCikti.Lng"))});
        QVERIFY(opener.programs.isEmpty());
    }
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

// A footer text of the list grid by field.
QString FooterOf(TStdGrid *grid, const QString &field)
{
    // Finds the model column of the field and returns that column's footer text. An unknown field
    // gives "?", which matches no expected value.
    for (int c = 0; c < grid->Model()->columnCount(); ++c)
        if (grid->Model()->Columns().at(c).field == field)
            return grid->FooterTexts().value(c);
    return QStringLiteral("?");
}

// The rows of a group tree as "caption" / "cell|cell" lines, indented by level.
QStringList TreeLines(QStandardItemModel *m, const QModelIndex &parent = QModelIndex(), int level = 0)
{
    // Each row becomes its cells joined by '|', with trailing empty cells dropped and two spaces
    // of indent per level. The children follow their parent, so the whole tree reads top to
    // bottom.
    QStringList out;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(parent); ++c)
            cells << m->index(r, c, parent).data().toString();
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << QString(level * 2, QLatin1Char(' ')) + cells.join(QLatin1Char('|'));
        out << TreeLines(m, m->index(r, 0, parent), level + 1);
    }
    return out;
}

// Drops a column title on the grid's group box as a drag from the header does.
void DropOnGroupBox(TStdGrid *grid, const QString &field)
{
    // A drag enter is sent before the drop, as a real drag from the header does, with the field
    // name as the column mime data.
    QMimeData mime;
    mime.setData(TStdGrid::ColumnMimeType(), field.toUtf8());
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->GroupBox(), &enter);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->GroupBox(), &drop);
}

// Three products in two product groups (the group column shows the group's
// name: G1 and G2 are both "İçecek", G3 has no name).
bool SeedGrouped()
{
    // G1 and G2 are both named "İçecek", and G3 is not in URUNGRUP, so its products group under
    // "(Boş)". KALAN is 1.25, 2.5 and 4, which gives 3.75 for İçecek, 4 for "(Boş)" and 7.75 in
    // all.
    return SeedThree() && Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU, ADI) VALUES ('G1', 'İçecek')")) &&
           Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU, ADI) VALUES ('G2', 'İçecek')")) &&
           Exec(QStringLiteral("UPDATE URUN SET KALAN=1.25 WHERE KODU='U0000001'")) &&
           Exec(QStringLiteral("UPDATE URUN SET KALAN=2.5 WHERE KODU='U0000002'")) &&
           Exec(QStringLiteral("UPDATE URUN SET KALAN=4 WHERE KODU='U0000003'"));
}

void TstGridOutputs::footerCoversWholeList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(900, &err), qPrintable(err));
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    TStdGrid *grid = w->Grid();
    // With 900 rows the list reads only part of them, and the footer starts hidden.
    const int loaded = grid->Model()->rowCount();
    QVERIFY2(loaded < 900, "the list reads its rows as it scrolls");
    QVERIFY(!grid->findChild<QWidget *>(QStringLiteral("Footer"))->isVisibleTo(grid));

    // Switching the footer on reads all 900 rows, so its totals cover the whole list.
    w->AAltBilgi->trigger();
    QVERIFY(w->AAltBilgi->isChecked());
    // Every row is read before the footer shows its totals.
    QCOMPARE(grid->Model()->rowCount(), 900);
    QVERIFY(grid->findChild<QWidget *>(QStringLiteral("Footer"))->isVisibleTo(grid));
    const double sum = SQLLookup(QStringLiteral("SELECT SUM(KALAN) FROM URUN")).toDouble();
    // KALAN shows the sum, KODU shows the record count and ADI shows nothing.
    QCOMPARE(FooterOf(grid, QStringLiteral("KALAN")), gridsum::FormatSum(sum));
    QCOMPARE(FooterOf(grid, QStringLiteral("KODU")), QStringLiteral("900 kayıt"));
    QCOMPARE(FooterOf(grid, QStringLiteral("ADI")), QString());

    // A filter reads the list again: the footer follows it.
    QLineEdit *e = grid->FilterEditor(0);
    // With the codes U0000001 to U0000900, "U00001" matches U0000100 to U0000199; the count and
    // the sum are taken from the same LIKE.
    e->setText(QStringLiteral("U00001"));
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    const int rows = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE KODU LIKE 'U00001%'")).toInt();
    QCOMPARE(FooterOf(grid, QStringLiteral("KODU")), QStringLiteral("%1 kayıt").arg(rows));
    QCOMPARE(FooterOf(grid, QStringLiteral("KALAN")),
             gridsum::FormatSum(SQLLookup(QStringLiteral("SELECT SUM(KALAN) FROM URUN WHERE KODU LIKE 'U00001%'")).toDouble()));

    // Released: the footer goes.
    w->AAltBilgi->trigger();
    // Switching the footer off hides it again.
    QVERIFY(!grid->FooterVisible());
    QVERIFY(!grid->findChild<QWidget *>(QStringLiteral("Footer"))->isVisibleTo(grid));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

// The grid's model, counting what the grid and its view read from it.
class CountingModel : public TGridModel
{
public:
    using TGridModel::TGridModel;
    // Counts every data() call, whatever the role; reads is mutable because data() is const.
    QVariant data(const QModelIndex &index, int role) const override
    {
        ++reads;
        return TGridModel::data(index, role);
    }
    mutable int reads = 0;
};

// A record edited under the footer and the groups: each typed value (and a
// new record and its cancel) reads its own row again, not the whole list;
// the sums follow the edit and the stored rows after the save; the group
// tree follows once the moment's changes are in.
void TstGridOutputs::editReadsOnlyItsRow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(900, &err), qPrintable(err));
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    TStdGrid *grid = w->Grid();
    // The counting model takes the window's columns and data set, so the grid works as before
    // while its reads are counted.
    CountingModel counting;
    counting.SetColumns(w->DBGColumns->Columns());
    counting.SetDataSet(w->tDBG);
    grid->SetModel(&counting);
    w->AAltBilgi->trigger();
    // The footer reads all 900 rows once; the counter is reset before the edits.
    QCOMPARE(counting.rowCount(), 900);
    const double sum = SQLLookup(QStringLiteral("SELECT SUM(KALAN) FROM URUN")).toDouble();
    QCOMPARE(FooterOf(grid, QStringLiteral("KALAN")), gridsum::FormatSum(sum));

    w->tDBG->SetRecNo(10);
    const double old = w->tDBG->AsFloat(QStringLiteral("KALAN"));
    QVERIFY(w->tDBG->Edit());
    counting.reads = 0;
    // Twenty-one value changes in all must cost fewer reads than the 900 a full reread would need.
    for (int i = 0; i < 20; ++i)
        w->tDBG->SetValue(QStringLiteral("ADI"), QStringLiteral("Yeni ad %1").arg(i));
    w->tDBG->SetValue(QStringLiteral("KALAN"), 1000.25);
    QVERIFY2(counting.reads < 900, qPrintable(QString::number(counting.reads)));
    // The footer follows the unsaved edit: the old sum minus the old KALAN plus 1000.25.
    QCOMPARE(FooterOf(grid, QStringLiteral("KALAN")), gridsum::FormatSum(sum - old + 1000.25));
    QCOMPARE(FooterOf(grid, QStringLiteral("KODU")), QStringLiteral("900 kayıt"));
    QVERIFY(w->tDBG->Post());
    // After Post the footer equals the stored sum.
    QCOMPARE(FooterOf(grid, QStringLiteral("KALAN")),
             gridsum::FormatSum(SQLLookup(QStringLiteral("SELECT SUM(KALAN) FROM URUN")).toDouble()));
    // A new record and its cancel: that row only.
    const QString total = FooterOf(grid, QStringLiteral("KALAN"));
    counting.reads = 0;
    // Appending shows "901 kayıt" at once; Cancel brings back 900 and the earlier total.
    QVERIFY(w->tDBG->Append());
    w->tDBG->SetValue(QStringLiteral("KALAN"), 0.5);
    QCOMPARE(FooterOf(grid, QStringLiteral("KODU")), QStringLiteral("901 kayıt"));
    w->tDBG->Cancel();
    QCOMPARE(FooterOf(grid, QStringLiteral("KODU")), QStringLiteral("900 kayıt"));
    QCOMPARE(FooterOf(grid, QStringLiteral("KALAN")), total);
    QVERIFY2(counting.reads < 900, qPrintable(QString::number(counting.reads)));

    // Grouped: the edits read their row; the tree is built again after them.
    w->AGruplama->trigger();
    // Grouping by GRUPADI switches to the group tree; the edits must still read only their row.
    DropOnGroupBox(grid, QStringLiteral("GRUPADI"));
    QVERIFY(grid->GroupView()->isVisibleTo(grid));
    QVERIFY(w->tDBG->Edit());
    counting.reads = 0;
    for (int i = 0; i < 20; ++i)
        w->tDBG->SetValue(QStringLiteral("ADI"), QStringLiteral("Grupta ad %1").arg(i));
    QVERIFY2(counting.reads < 900, qPrintable(QString::number(counting.reads)));
    // The tree is built again only after the changes are in, so Settle is needed before the new
    // name shows.
    Settle();
    QVERIFY(TreeLines(grid->GroupModel()).join(QLatin1Char('\n')).contains(QStringLiteral("|Grupta ad 19|")));
    QVERIFY(w->tDBG->Post());

    // Grouping and the footer are switched off and the window's own model is restored before the
    // close, because counting lives on the stack and is destroyed when the function ends.
    w->AGruplama->trigger();
    w->AAltBilgi->trigger();
    grid->SetModel(w->DBGColumns);
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::filterBox()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    TStdGrid *grid = w->Grid();
    // Released: the box shows only while a filter is set.
    QVERIFY(!grid->FilterBoxShown());
    QLineEdit *e = grid->FilterEditor(1);
    // "%ay" on Adı matches only the second name, "Çay ...", so one record is left and the box
    // shows "Adı: %ay".
    e->setText(QStringLiteral("%ay"));
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
    QVERIFY(grid->FilterBoxShown());
    QCOMPARE(grid->FilterBoxText(), QStringLiteral("Adı: %ay"));
    QCOMPARE(w->tDBG->RecordCount(), 1);
    // Its button clears the filter and the whole list comes back.
    grid->findChild<QToolButton *>(QStringLiteral("FilterBoxClear"))->click();
    Settle();
    QCOMPARE(w->tDBG->RecordCount(), 3);
    QVERIFY(!grid->FilterBoxShown());
    // Pressed: always shown.
    w->AGFilitre->trigger();
    QVERIFY(grid->FilterBoxShown());
    QCOMPARE(grid->FilterBoxText(), QStringLiteral("Filter Boş"));
    w->AGFilitre->trigger();
    QVERIFY(!grid->FilterBoxShown());
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::grouping()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedGrouped());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    TStdGrid *grid = w->Grid();
    QVERIFY(!grid->GroupBoxVisible());
    w->AGruplama->trigger();
    QVERIFY(grid->GroupBoxVisible());

    // The group column dragged to the box: the rows as groups of its shown value.
    DropOnGroupBox(grid, QStringLiteral("GRUPADI"));
    QCOMPARE(grid->GroupFields(), QStringList{QStringLiteral("GRUPADI")});
    QVERIFY(grid->GroupView()->isVisibleTo(grid));
    // The group view replaces the list view, and the grouped column 3 is hidden there.
    QVERIFY(!grid->View()->isVisibleTo(grid));
    QVERIFY(grid->View()->isColumnHidden(3));
    // "(Boş)" comes before "İçecek" and each group shows its row count in parentheses; KALAN is
    // shown with a comma, as 1,25.
    QCOMPARE(TreeLines(grid->GroupModel()),
             (QStringList{QStringLiteral("Grup: (Boş) (1)"), QStringLiteral("  U0000003|Ürün 0003|4"),
                          QStringLiteral("Grup: İçecek (2)"), QStringLiteral("  U0000001|Ürün 0001|1,25"),
                          QStringLiteral("  U0000002|") + kName2 + QStringLiteral("|2,5")}));
    QCOMPARE(grid->GroupModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kodu"));

    // Group footers close each group; the list's footer adds the grand total.
    w->AGrupAltBilgi->trigger();
    w->AAltBilgi->trigger();
    // Each group ends with its count under Kodu, an empty Adı and its sum with two decimals (4,00
    // and 3,75); the list's footer adds "3 kayıt||7,75".
    QCOMPARE(TreeLines(grid->GroupModel()),
             (QStringList{QStringLiteral("Grup: (Boş) (1)"), QStringLiteral("  U0000003|Ürün 0003|4"),
                          QStringLiteral("  1 kayıt||4,00"), QStringLiteral("Grup: İçecek (2)"),
                          QStringLiteral("  U0000001|Ürün 0001|1,25"), QStringLiteral("  U0000002|") + kName2 + QStringLiteral("|2,5"),
                          QStringLiteral("  2 kayıt||3,75"), QStringLiteral("3 kayıt||7,75")}));

    if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS")) {
        w->resize(900, 500);
        Picture(w, "grid-gruplama.png");
    }

    // A row chosen in the tree is the list's current record.
    const QModelIndex second = grid->GroupModel()->index(1, 0, grid->GroupModel()->index(1, 0));
    grid->GroupView()->setCurrentIndex(second);
    Settle();
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("U0000002"));

    // Grouping by a second column nests the groups.
    DropOnGroupBox(grid, QStringLiteral("KALAN"));
    QCOMPARE(grid->GroupFields(), (QStringList{QStringLiteral("GRUPADI"), QStringLiteral("KALAN")}));
    // The second level groups by KALAN, and the grouped values leave the leaf rows, so they end
    // after Adı.
    QCOMPARE(TreeLines(grid->GroupModel()).mid(0, 3),
             (QStringList{QStringLiteral("Grup: (Boş) (1)"), QStringLiteral("  Kalan: 4 (1)"),
                          QStringLiteral("    U0000003|Ürün 0003")}));
    // A group's button in the box removes that grouping and shows its column again.
    grid->findChild<QToolButton *>(QStringLiteral("Group_KALAN"))->click();
    QCOMPARE(grid->GroupFields(), QStringList{QStringLiteral("GRUPADI")});
    QVERIFY(!grid->View()->isColumnHidden(2));
    // Something that is not a column title is not taken.
    DropOnGroupBox(grid, QStringLiteral("YOKBOYLE"));
    QCOMPARE(grid->GroupFields(), QStringList{QStringLiteral("GRUPADI")});

    // The column title's menu groups too (a touch screen has no drag), also
    // on the titles of the grouped list.
    {
        QHeaderView *h = grid->GroupView()->header();
        QStringList items;
        // Runs while the menu is open. It records each action name, with "-" for a disabled one,
        // and triggers grouping by the clicked column; with no popup open it leaves items empty,
        // so the compare fails.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                items << a->objectName() + (a->isEnabled() ? QString() : QStringLiteral("-"));
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String("AKolonaGoreGrupla"))
                    a->trigger();
            menu->close();
        });
        // The request hits section 1 ("Adı") of the group view's header, so ADI becomes the second
        // group field.
        Q_EMIT h->customContextMenuRequested(QPoint(h->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(items, (QStringList{QStringLiteral("AKolonaGoreGrupla"), QStringLiteral("AGruplamayiKaldir")}));
        QCOMPARE(grid->GroupFields(), (QStringList{QStringLiteral("GRUPADI"), QStringLiteral("ADI")}));
        // The extra grouping is removed directly, so the release below starts from GRUPADI alone.
        grid->RemoveGroupField(QStringLiteral("ADI"));
    }

    // Released: the box goes, every grouped column is shown and grouping is gone.
    w->AGruplama->trigger();
    QVERIFY(!grid->GroupBoxVisible());
    QVERIFY(grid->GroupFields().isEmpty());
    QVERIFY(!grid->View()->isColumnHidden(3));
    QVERIFY(grid->View()->isVisibleTo(grid));
    QVERIFY(!grid->GroupView()->isVisibleTo(grid));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::viewOptionsKept()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedGrouped());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    w->AGruplama->trigger();
    DropOnGroupBox(w->Grid(), QStringLiteral("GRUPADI"));
    w->AAltBilgi->trigger();
    w->AGFilitre->trigger();
    w->AFormTasKaydetExecute();
    // The options are kept in the DBG section of the layout file: group box, footer and filter box
    // on, group footers off, grouped by GRUPADI.
    const gridout::ViewOptions stored = gridout::ReadViewOptions(w->LayoutPath(), QStringLiteral("DBG"));
    QVERIFY(stored.groupBox && stored.footer && stored.filterBox && !stored.groupFooters);
    QCOMPARE(stored.groups, QStringList{QStringLiteral("GRUPADI")});
    w->close();
    Settle();

    // The same user finds them again, with the grouped column hidden.
    w = Open(QStringLiteral("AHMET"));
    QVERIFY(w->AGruplama->isChecked() && w->AAltBilgi->isChecked() && w->AGFilitre->isChecked());
    QVERIFY(!w->AGrupAltBilgi->isChecked());
    QCOMPARE(w->Grid()->GroupFields(), QStringList{QStringLiteral("GRUPADI")});
    QVERIFY(w->Grid()->GroupView()->isVisibleTo(w->Grid()));
    QVERIFY(w->Grid()->FilterBoxShown());
    // The grand total as the last tree line shows that the footer came back together with the
    // grouping.
    QCOMPARE(TreeLines(w->Grid()->GroupModel()).last(), QStringLiteral("3 kayıt||7,75"));
    w->close();
    Settle();

    // Another user has none of them.
    w = Open(QStringLiteral("AYSE"));
    QVERIFY(!w->AGruplama->isChecked() && !w->AAltBilgi->isChecked() && !w->AGFilitre->isChecked());
    QVERIFY(w->Grid()->GroupFields().isEmpty());
    w->close();
    Settle();

    // Reset: gone at once.
    w = Open(QStringLiteral("AHMET"));
    // The reset clears the options at once as well as the columns.
    w->AKolonTasSifirlaExecute();
    QVERIFY(!w->AGruplama->isChecked() && !w->AAltBilgi->isChecked());
    QVERIFY(w->Grid()->GroupFields().isEmpty());
    QVERIFY(!w->Grid()->View()->isColumnHidden(3));
    QVERIFY(!w->Grid()->FilterBoxShown());
    w->close();
    Settle();
    // A stored grouping without the group box is not applied.
    const QString path = ws.folder() + QStringLiteral("/o2.tnm");
    gridout::ViewOptions o;
    o.groups = {QStringLiteral("X")};
    // Groups stored without the group box are not applied when read back, and a missing file reads
    // as default options.
    QVERIFY(gridout::SaveViewOptions(path, QStringLiteral("DBG"), o));
    QVERIFY(gridout::ReadViewOptions(path, QStringLiteral("DBG")).groups.isEmpty());
    QCOMPARE(gridout::ReadViewOptions(ws.folder() + QStringLiteral("/none2.tnm"), QStringLiteral("DBG")), gridout::ViewOptions());
    FSDM->UserCode.clear();
}

void TstGridOutputs::recordDetailLayout()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    // This window is opened with ShowStdForm directly, because Open works only with FTestCikti.
    FSDM->UserCode = QStringLiteral("AHMET");
    ShowStdForm(FTestSatir, omList, false);
    Settle();
    TFTestSatir *w = FTestSatir;
    QVERIFY(w);
    QHeaderView *h = w->RDBD->horizontalHeader();
    QCOMPARE(h->count(), 3);
    // Logical section 2 is moved to the front and section 1 is set to 222 wide; the save writes an
    // RDBD section next to DBG.
    h->moveSection(2, 0);
    h->resizeSection(1, 222);
    w->AFormTasKaydetExecute();
    const auto stored = gridout::ReadLayout(w->LayoutPath(), QStringLiteral("RDBD"));
    QCOMPARE(stored.size(), 3);
    QVERIFY(!gridout::ReadLayout(w->LayoutPath(), QStringLiteral("DBG")).isEmpty());
    // No detail page: no detail section.
    QVERIFY(gridout::ReadLayout(w->LayoutPath(), QStringLiteral("DBD")).isEmpty());
    w->close();
    Settle();
    ShowStdForm(FTestSatir, omList, false);
    Settle();
    h = FTestSatir->RDBD->horizontalHeader();
    // After reopening, logical 2 is back at visual 0 and section 1 is 222 wide.
    QCOMPARE(h->logicalIndex(0), 2);
    QCOMPARE(h->sectionSize(1), 222);
    FTestSatir->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::printThroughReportChooser()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    gridout::ReportSources got;
    bool afterScrollSuspended = false;
    int calls = 0;
    const auto saved = gridout::OpenReportChooser;
    // The hook stores the sources, notes whether the list's AfterScroll is cleared during the
    // call, and then throws.
    gridout::OpenReportChooser = [&](const gridout::ReportSources &s) -> int {
        ++calls;
        got = s;
        afterScrollSuspended = !s.list->AfterScroll;
        throw SqlError(QStringLiteral("rapor bozuk"));
    };
    QVERIFY(w->tDBG->AfterScroll);
    w->AYazdir->trigger();
    gridout::OpenReportChooser = saved;
    QCOMPARE(calls, 1);
    QCOMPARE(got.windowName, QStringLiteral("FTestCikti"));
    // The list is tDBG; detail and recordDetail are null for this window, and view is the grid's
    // own view.
    QCOMPARE(got.list, static_cast<TDDSet *>(w->tDBG));
    QCOMPARE(got.detail, nullptr);
    QCOMPARE(got.recordDetail, nullptr);
    QCOMPARE(got.view, static_cast<QAbstractItemView *>(w->Grid()->View()));
    QVERIFY(afterScrollSuspended);
    // A failing chooser is told and the list's after-scroll comes back.
    QVERIFY(w->tDBG->AfterScroll);
    QVERIFY(ws.prompter()->messages().join(QLatin1Char('|')).contains(QStringLiteral("rapor bozuk")));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::printWithoutReportWindows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    // No chooser hook is installed, so printing falls back to the print dialog.
    QVERIFY(!gridout::OpenReportChooser);
    // The grid print through the print dialog (cancelled here).
    bool dialog = false;
    // The next modal window is recorded by type and closed, so the trigger returns.
    testenv::OnNextModal([&](QWidget *m) {
        dialog = qobject_cast<QPrintDialog *>(m) != nullptr;
        m->close();
    }, w);
    w->AYazdir->trigger();
    QVERIFY(dialog);
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::sqlDesigner()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QStringList statements;
    const auto saved = gridout::OpenSqlDesigner;
    // The designer hook records the statement it is given instead of opening a window.
    gridout::OpenSqlDesigner = [&](const QString &sql, QWidget *) { statements << sql; };
    // Without the operation's password the designer does not open.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Rapor Tasarıma Giriş Şifresi"), HashPassword(QStringLiteral("55")));
    ws.prompter()->passwords = {QStringLiteral("1")};
    w->ARaporlama->trigger();
    QVERIFY(statements.isEmpty());
    ws.prompter()->passwords = {QStringLiteral("55")};
    w->ARaporlama->trigger();
    gridout::OpenSqlDesigner = saved;
    QCOMPARE(statements.size(), 1);
    QCOMPARE(statements[0], w->tDBG->CommandText);
    QVERIFY(statements[0].contains(QStringLiteral("URUN")));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::templateFiles_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("contains");
    // The list template is an .Lst with field marks such as "[KODU"; the record template is an
    // .Rpf that names ADI.
    QTest::newRow("list") << QStringLiteral("RaporFormat1") << QStringLiteral("FTestCik.Lst") << QStringLiteral("[KODU");
    QTest::newRow("record") << QStringLiteral("YazdrFormat1") << QStringLiteral("FTestCik.Rpf") << QStringLiteral("ADI");
}

void TstGridOutputs::templateFiles()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QString, contains);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    Opener opener;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\") + file);
    auto *a = w->findChild<QAction *>(action);
    QVERIFY(a);
    // The system password first.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    // A wrong system password writes nothing and opens nothing.
    ws.prompter()->passwords = {QStringLiteral("0")};
    a->trigger();
    QVERIFY(opener.programs.isEmpty());
    QVERIFY(!QFile::exists(path));
    // Missing: written from the window, then opened in the editor.
    ws.prompter()->clear();
    ws.prompter()->passwords = {QStringLiteral("42")};
    // A missing template is written from the window and then opened, with its path as the only
    // argument.
    a->trigger();
    QVERIFY2(QFile::exists(path), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QVERIFY(QString::fromUtf8(ReadAll(path)).contains(contains));
    QCOMPARE(opener.programs, QStringList{QStringLiteral("xdg-open")});
    QCOMPARE(opener.arguments.value(0), QStringList{path});
    // There: opened as it is.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("kendi şablonum\r\n");
    f.close();
    ws.prompter()->passwords = {QStringLiteral("42")};
    a->trigger();
    QCOMPARE(ReadAll(path), QByteArray("kendi şablonum\r\n"));
    QCOMPARE(opener.programs.size(), 2);
    // "Otomatik Dizayn" deletes the list template after asking.
    if (action == QLatin1String("RaporFormat1")) {
        // "Otomatik Dizayn" keeps the file when the answer is no, and deletes it when the answer
        // is yes, with a message.
        ws.prompter()->yesNo = {false};
        w->ListektsnOtomaikDizaynEt1Click();
        QVERIFY(QFile::exists(path));
        ws.prompter()->clear();
        ws.prompter()->yesNo = {true};
        w->ListektsnOtomaikDizaynEt1Click();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
    }
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::detailOutputs()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    // Two OZELLIK rows belong to the first product only; the FORMLAR row links OZELLIK to the list
    // by KODU and gives the detail title ":ADI özellikleri".
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('U0000001','Acılı',5)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('U0000001','Limonlu',0)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF,DETAYTABLO,"
                                "DETAYKEY,MASTERKEY) VALUES ('FTestCikti','Ürün Çıktı','Ürünler',':ADI özellikleri',"
                                "1000,1,'OZELLIK','KODU','KODU')")));
    Shell shell;
    Opener opener;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    QVERIFY(w->HasDetailPage());
    w->ADetay->trigger();
    Settle();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::DetailPage));
    // The first product's detail page shows its two rows.
    QCOMPARE(w->TDBD->RecordCount(), 2);

    // "Yazdyr" of the detail page: the report chooser with the detail set as frDB3.
    gridout::ReportSources got;
    const auto saved = gridout::OpenReportChooser;
    // The hook only records the sources; the detail set must come as detail, next to the list.
    gridout::OpenReportChooser = [&](const gridout::ReportSources &s) {
        got = s;
        return 2;
    };
    w->findChild<QAction *>(QStringLiteral("ADYazdir"))->trigger();
    gridout::OpenReportChooser = saved;
    QCOMPARE(got.detail, w->TDBD);
    QCOMPARE(got.list, static_cast<TDDSet *>(w->tDBG));

    // "Excel" of the detail page: its rows in a book under the title line.
    w->findChild<QAction *>(QStringLiteral("ADexcel"))->trigger();
    QCOMPARE(opener.books.size(), 1);
    const xlsx::Book b = xlsx::Read(opener.books[0]);
    QVERIFY(b.ok);
    // The sheet name is the detail title with :ADI replaced by the current record's name, "Ürün
    // 0001".
    QCOMPARE(b.sheetNames.value(0), QStringLiteral("Ürün 0001 özellikleri"));
    QStringList values;
    for (auto it = b.sheet.cells.cbegin(); it != b.sheet.cells.cend(); ++it)
        values << it.value().value;
    QVERIFY(values.contains(QStringLiteral("Acılı")));
    QVERIFY(values.contains(QStringLiteral("Limonlu")));

    // The detail templates carry "D" in front of the window's 8 characters.
    QCOMPARE(w->DetailListTemplateName(), QStringLiteral("DFTestCik.Lst"));
    QCOMPARE(w->DetailRecordTemplateName(), QStringLiteral("DFTestCik.Rpf"));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    ws.prompter()->passwords = {QStringLiteral("42")};
    // With the right system password the detail list template is written, with "[ADI" from the
    // detail rows.
    w->DetayRaporFormu1Click();
    const QString dlst = progfolder::ResolvePath(QStringLiteral("Tsr\\DFTestCik.Lst"));
    QVERIFY(QFile::exists(dlst));
    QVERIFY(QString::fromUtf8(ReadAll(dlst)).contains(QStringLiteral("[ADI")));

    // The layout keeps the detail grid's section too.
    w->AFormTasKaydetExecute();
    // The saved layout now holds a DBD section for the detail grid.
    QVERIFY(!gridout::ReadLayout(w->LayoutPath(), QStringLiteral("DBD")).isEmpty());

    // The second product has no detail rows: nothing to send.
    w->findChild<QAction *>(QStringLiteral("ADgeri"))->trigger();
    w->ASonraki->trigger();
    Settle();
    w->ADetay->trigger();
    Settle();
    QCOMPARE(w->TDBD->RecordCount(), 0);
    ws.prompter()->clear();
    // With no detail rows the Excel button only reports "Gönderilecek Kayıt Yok", and no second
    // book is opened.
    w->BtnDExcelClick();
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Gönderilecek Kayıt Yok ! "));
    QCOMPARE(opener.books.size(), 1);
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

void TstGridOutputs::helperWindows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedThree());
    Shell shell;
    TFTestCikti *w = Open(QStringLiteral("AHMET"));
    // Without the manual's window: said, nothing opens.
    ws.prompter()->clear();
    // No Manual window is registered, so the message is all that happens.
    w->Manual1Click();
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("\"Manual\" penceresi bu programda kurulu değil."));
    // The address book opens modally in list mode.
    RegisterFormClass<TFRehber>();
    QString opened;
    // Starts at -9, so a modal window that is not a data window leaves a value that fails the
    // omList compare.
    int mode = -9;
    testenv::OnNextModal([&](QWidget *m) {
        // The class name of the modal is recorded, with its open mode if it is a data window, and
        // a dialog is rejected so the call returns.
        opened = QString::fromLatin1(m->metaObject()->className());
        if (auto *d = qobject_cast<TStdDataWindow *>(m))
            mode = d->OpenMode();
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
    }, w);
    w->elefonRehberi1Click();
    QCOMPARE(opened, QStringLiteral("TFRehber"));
    QCOMPARE(mode, int(omList));
    w->close();
    Settle();
    FSDM->UserCode.clear();
}

QTEST_MAIN(TstGridOutputs)
#include "tst_gridoutputs.moc"

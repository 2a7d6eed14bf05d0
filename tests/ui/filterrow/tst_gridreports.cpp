// The grid windows with the report windows installed as the program installs
// them, on both engines: "Ya&zdır" of a grid data window opens the report
// chooser on the window's report folder with its designs; "Rapor Tasarım"
// opens the SQL report designer with the list's statement; the filter-row
// windows reach the same designer and export their list through the same
// exports as the grid data windows.
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/FormLauncher.h"
#include "tests/common/FrameShell.h"
#include "ui/forms/GridOutputs.h"
#include "ui/forms/MainFrame.h"
#include "tests/common/ModalDriver.h"
#include "tests/common/ProductRows.h"
#include "core/base/ProgramFolder.h"
#include "app/ProgramWindows.h"
#include "core/base/Prompter.h"
#include "ui/forms/StdForms.h"
#include "ui/forms/StdGrid.h"
#include "ui/reports/TFRaporSec.h"
#include "ui/reports/TFLCTuru.h"
#include "ui/reports/TFRaporTas.h"
#include "ui/reports/WidgetReportOutputs.h"
#include "core/session/TFSDM.h"
#include "ui/filterrow/TFStdAdo.h"
#include "ui/forms/TFStdDev.h"
#include "tests/common/TestEnv.h"
#include "tests/common/WindowPicture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

// A list window on URUN ordered by KODU, with a code and a name column. printOpensReportChooser
// expects its report chooser to open the folder RPRTSR/FTestRapor under the workspace, which is
// named like the object name set here. reportDesignerFromGridWindow expects the designer to
// receive this list's CommandText.
class TFTestRapor : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFTestRapor(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setObjectName(QStringLiteral("FTestRapor"));
        setWindowTitle(QStringLiteral("Ürün Raporu"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        // Each column gives the field, the caption, the width, an empty fourth value and
        // std::nullopt for the fifth, so neither column has a lookup.
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, QString(), std::nullopt},
                    {QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt}});
    }
};
// ShowStdForm is handed this holder, and the tests read the window back from it. Being a QPointer,
// it reads null once the window is deleted.
QPointer<TFTestRapor> FTestRapor;

// A filter-row window on the same URUN table. Its title "Ürünler" is what
// filterRowWindowSharesOutputs expects as the name of the text export, Excel/Ürünler.txt.
class TFTestUrunAdo : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFTestUrunAdo(QWidget *parent = nullptr) : TFStdAdo(parent)
    {
        setObjectName(QStringLiteral("FTestUrunAdo"));
        setWindowTitle(QStringLiteral("Ürünler"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 90, QString(), std::nullopt},
                    {QStringLiteral("ADI"), QStringLiteral("Adı"), 220, QString(), std::nullopt}});
    }
};
QPointer<TFTestUrunAdo> FTestUrunAdo;

namespace {

using testenv::Settle;

// With the report windows installed.
struct Shell : testenv::FrameShell {
    Shell() { InstallGridReportWindows(); }
    // Installing the report windows sets gridout::OpenReportChooser and gridout::OpenSqlDesigner.
    // Both are emptied on leaving, so a later test in the process does not reach the windows
    // installed here.
    ~Shell()
    {
        gridout::OpenReportChooser = nullptr;
        gridout::OpenSqlDesigner = nullptr;
    }
};

// Returns the text of the SQL designer's statement memo. Any other modal gives an empty string,
// which the callers' !memo.isEmpty() checks turn into a failure.
QString MemoText(QWidget *designer)
{
    if (auto *d = qobject_cast<TFRaporTas *>(designer))
        return d->MM->toPlainText();
    return QString();
}

}  // namespace

class TstGridReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { RegisterStdFormClasses(); }
    void printOpensReportChooser();
    void reportDesignerFromGridWindow();
    void filterRowWindowSharesOutputs();
    void listPrintAsksOutputKind();
};

// Two empty designs are created in the window's report folder, B before A. The chooser must list
// them sorted, with A Etiket.fr3 first, and preselect the first, so the order shown comes from the
// chooser and not from the order the files were created.
void TstGridReports::printOpensReportChooser()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(3, &err), qPrintable(err));
    Shell shell;
    const QString folder = ws.folder() + QStringLiteral("/RPRTSR/FTestRapor");
    QVERIFY(QDir().mkpath(folder));
    for (const char *name : {"B Liste.fr3", "A Etiket.fr3"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    ShowStdForm(FTestRapor, omList, false);
    Settle();
    TFTestRapor *w = FTestRapor;
    QVERIFY(w);
    QString shownFolder;
    QStringList files;
    QString chosen;
    bool isChooser = false;
    // Runs when the chooser opens modally. It records the folder, the listed files and the
    // selection, then rejects the dialog, so AYazdir->trigger() returns without printing.
    testenv::OnNextModal([&](QWidget *m) {
        auto *c = qobject_cast<TFRaporSec *>(m);
        isChooser = c != nullptr;
        if (c) {
            shownFolder = c->Folder();
            for (int i = 0; i < c->RFLB->count(); ++i)
                files << c->RFLB->item(i)->text();
            chosen = c->SelectedFile();
        }
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
    }, w);
    w->AYazdir->trigger();
    QVERIFY(isChooser);
    QCOMPARE(QDir(shownFolder).canonicalPath(), QDir(folder).canonicalPath());
    QCOMPARE(files, (QStringList{QStringLiteral("A Etiket.fr3"), QStringLiteral("B Liste.fr3")}));
    QCOMPARE(chosen, QStringLiteral("A Etiket.fr3"));
    // The list's AfterScroll handler is still set after the chooser has come and gone.
    QVERIFY(w->tDBG->AfterScroll);
    w->close();
    Settle();
}

void TstGridReports::reportDesignerFromGridWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(3, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestRapor, omList, false);
    Settle();
    TFTestRapor *w = FTestRapor;
    QString memo;
    testenv::OnNextModal([&](QWidget *m) {
        memo = MemoText(m);
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
    }, w);
    w->ARaporlama->trigger();
    QVERIFY(!memo.isEmpty());
    // The designer must receive the grid's statement unchanged: its memo is compared with
    // tDBG->CommandText character for character.
    QCOMPARE(memo, w->tDBG->CommandText);
    w->close();
    Settle();
}

void TstGridReports::filterRowWindowSharesOutputs()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(3, &err), qPrintable(err));
    Shell shell;
    QStringList opened;
    // StartProgram is swapped for a recorder, so the export launches nothing and the arguments
    // each launch would have had are collected; the old hook goes back after the menu checks.
    const auto saved = gridout::StartProgram;
    gridout::StartProgram = [&](const QString &, const QStringList &a) {
        opened << a;
        return true;
    };
    ShowStdForm(FTestUrunAdo, omList, false);
    Settle();
    TFTestUrunAdo *w = FTestUrunAdo;
    QVERIFY(w);
    // The list's text export is the grid data window's: the grid as shown.
    const QString path = w->ExportList(QStringLiteral("txt"));
    QCOMPARE(path, ws.folder() + QStringLiteral("/Excel/Ürünler.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file's bytes are compared with the grid data window's own text output for the same grid
    // and title. With no title, the text starts with the header row, fields joined by tabs and
    // lines ended by CR LF, followed by the first seeded product code.
    QCOMPARE(f.readAll(), gridout::TextBytes(gridout::TableOf(w->DBG, QStringLiteral("Ürünler"))));
    QVERIFY(gridout::TextBytes(gridout::TableOf(w->DBG, QString())).startsWith("Kodu\tAdı\r\nU0000001\t"));
    QCOMPARE(opened, QStringList{path});
    // The pop-up menu carries the exports.
    for (const char *name : {"AExceleGonder", "ATextGonder", "AHTMLGonder", "AXMLGonder", "AListeOnizle"})
        QVERIFY2(w->PupM->findChild<QAction *>(QLatin1String(name)) ||
                     [&] {
                         // An action added to a menu need not be the menu's child, so the menu's
                         // own action list is searched as well.
                         for (QAction *a : w->PupM->actions())
                             if (a->objectName() == QLatin1String(name))
                                 return true;
                         return false;
                     }(),
                 name);
    gridout::StartProgram = saved;

    // "Rapor Tasarımı" opens the same designer with the list's statement.
    QString memo;
    testenv::OnNextModal([&](QWidget *m) {
        memo = MemoText(m);
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
    }, w);
    // The filter-row window's design command is compared against the statement of List(), the data
    // set its list shows.
    w->RaporTasarm1Click();
    QVERIFY(!memo.isEmpty());
    QCOMPARE(memo, w->List()->CommandText);
    w->close();
    Settle();
}

// The text-template print of a list first asks the output kind (TFLCTuru):
// its "&Kapat" prints nothing; "&Raporla" goes on to the question.
void TstGridReports::listPrintAsksOutputKind()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(3, &err), qPrintable(err));
    RegisterReportFormClasses();
    Shell shell;
    ShowStdForm(FTestRapor, omList, false);
    Settle();
    TFTestRapor *w = FTestRapor;
    QVERIFY(w);
    // The first round answers the output-kind window with Vazgec, the second with Raporla; only
    // the second may go on to the print question.
    for (const bool report : {false, true}) {
        QString kind;
        testenv::OnNextModal([&](QWidget *m) {
            kind = QString::fromLatin1(m->metaObject()->className());
            if (auto *c = qobject_cast<TFLCTuru *>(m))
                report ? c->RaporlaClick() : c->VazgecClick();
        }, w);
        // Cleared each round so that the question3 count below belongs to this round alone.
        ws.prompter()->clear();
        w->ReportClick();
        QCOMPARE(kind, QStringLiteral("TFLCTuru"));
        QStringList questions;
        for (const auto &said : ws.prompter()->said)
            if (said.what == QLatin1String("question3"))
                questions << said.text;
        // The question is asked (and cancelled here) only after "&Raporla".
        QCOMPARE(questions.size(), report ? 1 : 0);
        if (report)
            QVERIFY(questions.first().endsWith(QStringLiteral("Yazdırılacaktır. Emin misiniz ? ")));
    }
    w->close();
    Settle();
}

QTEST_MAIN(TstGridReports)
#include "tst_gridreports.moc"

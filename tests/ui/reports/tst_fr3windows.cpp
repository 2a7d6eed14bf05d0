// The windows of report designs on both engines: the runners' question and
// its answers, the output kind, the check list, the form choice, the report
// chooser (by user level, rows shown one by one, printers, copy, delete and
// rename names, design and new design), the preview (pages, zoom, printing
// page by page, PDF) and the designer (texts, places, fonts, memos and
// bands added and removed, saved and read back).
#include "reports/DesignFiles.h"
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Host.h"
#include "reports/Fr3Paint.h"
#include "ui/reports/Fr3Printing.h"
#include "reports/Fr3Runners.h"
#include "reports/MemSet.h"
#include "tests/common/ModalDriver.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "ui/reports/TFLCSecim.h"
#include "ui/reports/TFLCTuru.h"
#include "ui/reports/TFRPFSec.h"
#include "ui/reports/TFRSor.h"
#include "ui/reports/TFRaporOnizle.h"
#include "ui/reports/TFRaporSec.h"
#include "ui/reports/TFRaporTasarimci.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "ui/reports/WidgetReportOutputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The widget outputs, with the preview, the designer and the save dialog
// recorded instead of shown.
class RecordingWidgetOutputs : public TWidgetReportOutputs
{
public:
    // calls records each output request as a "kind:details" string in order; shown keeps the
    // prepared reports so their text can be checked.
    QStringList calls;
    QList<fr3::PreparedReport> shown;
    // saveFile is what ChooseSaveFile returns. onDesign runs inside DesignReport so a test can act
    // as the designer on the host.
    QString saveFile;
    std::function<void(TFFastReport3 &)> onDesign;

    // Records "preview:" plus the caption and reports success without opening any window.
    bool PreviewReport(const fr3::PreparedReport &report, const QString &caption) override
    {
        calls << QStringLiteral("preview:") + caption;
        shown << report;
        return true;
    }
    // Records the caption, the printer and "dialog" or "direct"; the page list is ignored.
    bool PrintPreparedReport(const fr3::PreparedReport &report, const QString &printer, bool dialog, const QList<int> &,
                             const QString &caption) override
    {
        calls << QStringLiteral("print:%1:%2:%3").arg(caption, printer, dialog ? QStringLiteral("dialog") : QStringLiteral("direct"));
        shown << report;
        return true;
    }
    // Records the design file's name and the design folder's last part, e.g. "design:A.fr3:FMasa";
    // a new report with no file name gives "design::FMasa". It always returns false to the caller.
    bool DesignReport(TFFastReport3 &host) override
    {
        calls << QStringLiteral("design:") + QFileInfo(host.FileName).fileName() + QLatin1Char(':') +
                     QDir(host.DesignFolder).dirName();
        if (onDesign)
            onDesign(host);
        return false;
    }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return saveFile; }
};

// Installs the outputs for one scope and clears them on exit, so real widget outputs do not stay
// installed after the test.
class OutputsGuard
{
public:
    explicit OutputsGuard(TReportOutputs *o) { SetReportOutputs(o); }
    ~OutputsGuard() { SetReportOutputs(nullptr); }
};

// Runs pdftotext with raw layout, UTF-8 output and stdout, then splits the text into pages on form
// feeds. Failure or a 30 s timeout returns a single marker entry.
QStringList PdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed")};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed, which leaves an empty piece to drop.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A design showing the current row's table number (no list band), or one
// row per page over frDB.
QByteArray RowDesign(bool list = false)
{
    // The list design prints a page header with "Sayfa [Page#] / [TotalPages#]" and a master data
    // band 900 high over frDB; with Tables' five rows it prepares as five pages, one row each.
    if (list)
        return "<TfrxReport><TfrxReportPage Name=\"Page1\">"
               "<TfrxPageHeader Name=\"PageHeader1\" Top=\"10\" Height=\"20\">"
               "<TfrxMemoView Name=\"Sayfa\" Width=\"200\" Height=\"18\" Text=\"Sayfa [Page#] / [TotalPages#]\"/>"
               "</TfrxPageHeader>"
               "<TfrxMasterData Name=\"MasterData1\" Top=\"50\" Height=\"900\" DataSet=\"frDB\">"
               "<TfrxMemoView Name=\"Masa\" Width=\"200\" Height=\"18\" Text=\"Masa [frDB.&quot;MASANO&quot;]\"/>"
               "</TfrxMasterData></TfrxReportPage></TfrxReport>";
    // With no list band the title prints once with the current row's MASANO, so the chosen row
    // decides the text.
    return "<TfrxReport><TfrxReportPage Name=\"Page1\">"
           "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"10\" Height=\"60\">"
           "<TfrxMemoView Name=\"Masa\" Width=\"200\" Height=\"18\" Text=\"Masa [frDB.&quot;MASANO&quot;]\"/>"
           "<TfrxMemoView Name=\"Unvan2\" Top=\"20\" Width=\"200\" Height=\"18\" Text=\"-\"/>"
           "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Missing folders are created first, so paths such as FR3/ or RPRTSR/FMasa can be written into a
// fresh workspace.
void WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// One text column MASANO with five rows, so row r holds "M" followed by r+1.
void Tables(TMemSet &ds)
{
    ds.Field(QStringLiteral("MASANO"), schema::ColType::Text);
    for (const char *m : {"M1", "M2", "M3", "M4", "M5"})
        ds.Row({QString::fromLatin1(m)});
}

// Takes the first text line of page 0 of each report; for RowDesign() that is "Masa" plus the
// current row's MASANO.
QStringList ShownTexts(const QList<fr3::PreparedReport> &reports)
{
    QStringList out;
    for (const fr3::PreparedReport &r : reports)
        out << r.TextLines(0).value(0);
    return out;
}

}  // namespace

class TstFr3Windows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void runnerQuestion_data();
    void runnerQuestion();
    void runnerThroughTheRealWindows();
    void outputKind();
    void checkList_data();
    void checkList();
    void formChoice();
    void chooserByUserLevel_data();
    void chooserByUserLevel();
    void chooserRows();
    void chooserPrinters();
    void chooserCopyDeleteRename();
    void chooserDesign();
    void designFileNames();
    void previewPages();
    void printingThroughTheDialog();
    void designerEdits();
    void designerNewDesign();

private:
    // Built fresh in init and reset in cleanup, so each test runs in its own workspace.
    std::unique_ptr<testenv::Workspace> m_ws;
    // m_out is a plain pointer into m_outHolder, which owns the object.
    RecordingWidgetOutputs *m_out = nullptr;
    std::unique_ptr<RecordingWidgetOutputs> m_outHolder;
    // Keeps the print dialog hook so tests may replace ReportPrintDialog and cleanup can restore
    // it.
    std::function<bool(QPrinter &, QWidget *)> m_oldDialog;
};

void TstFr3Windows::init()
{
    m_ws = std::make_unique<testenv::Workspace>();
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    m_ws->prompter()->clear();
    m_outHolder = std::make_unique<RecordingWidgetOutputs>();
    m_out = m_outHolder.get();
    SetReportOutputs(m_out);
    // Level 5 is the lowest level that shows the chooser's design panel, according to
    // chooserByUserLevel.
    CoreValues.UserLevel = 5;
    CoreValues.ListOutputKind = 0;
    m_oldDialog = ReportPrintDialog;
}

void TstFr3Windows::cleanup()
{
    // The outputs are uninstalled before their holder is destroyed, so no pointer to the deleted
    // object stays installed.
    SetReportOutputs(nullptr);
    m_outHolder.reset();
    m_ws.reset();
    CoreValues.UserLevel = 0;
    CoreValues.ListOutputKind = 0;
    ReportPrintDialog = m_oldDialog;
}

// The question window's buttons and the code AskReportRunWindow returns for each. An empty name
// means Escape, which returns the same 12 as cancel.
void TstFr3Windows::runnerQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("show") << "BitBtn1" << 11;
    QTest::newRow("print") << "SBYazdir" << 14;
    QTest::newRow("design") << "BtnDizayn" << 13;
    QTest::newRow("cancel") << "BtnVazgec" << 12;
    QTest::newRow("Escape") << "" << 12;
}

void TstFr3Windows::runnerQuestion()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    // OnNextModal catches the next modal window; the callback checks that it is TFRSor, with the
    // report name shown and BitBtn1 as the default button, before answering.
    testenv::OnNextModal([button](QWidget *w) {
        auto *q = qobject_cast<TFRSor *>(w);
        QVERIFY(q);
        QCOMPARE(q->LRapor->text(), QStringLiteral("LISTE.FR3"));
        QVERIFY(q->BitBtn1->isDefault());
        if (button.isEmpty())
            QTest::keyClick(q, Qt::Key_Escape);
        else
            q->findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(AskReportRunWindow(QStringLiteral("LISTE.FR3")), result);
}

// A level 6 user's run: the question window, then the preview window, both
// the real ones.
void TstFr3Windows::runnerThroughTheRealWindows()
{
    // Real widget outputs, so a real TFRaporOnizle opens as a modal window.
    TWidgetReportOutputs real;
    OutputsGuard guard(&real);
    WriteFile(m_ws->path(QStringLiteral("FR3/SAYFA.FR3")), RowDesign(true));
    TMemSet ds;
    Tables(ds);
    // At level 6 RunFR3Report shows the question window first.
    CoreValues.UserLevel = 6;
    int pages = -1;
    testenv::OnNextModal([&pages](QWidget *w) {
        auto *q = qobject_cast<TFRSor *>(w);
        QVERIFY(q);
        // The preview hook is armed inside the first callback, before BitBtn1 is clicked, so it
        // catches the preview that the click opens; q is passed along with it.
        testenv::OnNextModal(
            [&pages](QWidget *p) {
                auto *preview = qobject_cast<TFRaporOnizle *>(p);
                QVERIFY(preview);
                // The page count is read from the thumbnails before BtnKapat closes the preview.
                pages = preview->LVSayfalar->count();
                preview->BtnKapat->click();
            },
            q);
        q->BitBtn1->click();
    });
    QVERIFY(RunFR3Report(QStringLiteral("SAYFA.FR3"), {&ds}, false));
    // Five rows at one per page gives 5, which shows that the real preview received the prepared
    // report.
    QCOMPARE(pages, 5);
}

void TstFr3Windows::outputKind()
{
    CoreValues.ListOutputKind = 3;
    {
        TFLCTuru w;
        w.show();
        // The window opens on the stored ListOutputKind, 3.
        QCOMPARE(w.ItemIndex(), 3);
        w.findChild<QRadioButton *>(QStringLiteral("RB5"))->click();
        // BtnPost accepts with result 1 and stores the clicked button's number, so RB5 stores 5.
        w.BtnPost->click();
        QCOMPARE(w.result(), 1);
        QCOMPARE(CoreValues.ListOutputKind, 5);
    }
    {
        TFLCTuru w;
        w.show();
        QCOMPARE(w.ItemIndex(), 5);
        w.findChild<QRadioButton *>(QStringLiteral("RB0"))->click();
        // BtnVazgec ends with 2 and keeps ListOutputKind at 5, although RB0 was clicked.
        w.BtnVazgec->click();
        QCOMPARE(w.result(), 2);
        QCOMPARE(CoreValues.ListOutputKind, 5);
        QCOMPARE(w.RGCiktiTuru->title(), QStringLiteral("Çıktı Şekli"));
    }
}

void TstFr3Windows::checkList_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Aktar") << "post" << true;
    QTest::newRow("Kapat") << "close" << false;
    QTest::newRow("Escape") << "escape" << false;
}

// "&Tümünü Seç" checks and unchecks all; "&Kapat" and Escape give 2 and the
// opener keeps its choice.
void TstFr3Windows::checkList()
{
    QFETCH(QString, close);
    QFETCH(bool, taken);
    QVERIFY(PickFromCheckList);   // the widget outputs installed the window
    // checked both sets the starting ticks and receives the new ones, but only when the window is
    // accepted.
    QList<bool> checked{false, true, false};
    testenv::OnNextModal([close](QWidget *w) {
        auto *c = qobject_cast<TFLCSecim *>(w);
        QVERIFY(c);
        QCOMPARE(c->Panel2->caption(), QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."));
        QCOMPARE(c->Checked(), (QList<bool>{false, true, false}));
        // CBTumu toggles all items: the first click ticks all three, the second clears all,
        // whatever the mixed state before.
        c->CBTumu->click();
        QCOMPARE(c->Checked(), (QList<bool>{true, true, true}));
        c->CBTumu->click();
        QCOMPARE(c->Checked(), (QList<bool>{false, false, false}));
        // Only item 2 is ticked at the end, so an accepted window writes {false, false, true}.
        c->CLB->item(2)->setCheckState(Qt::Checked);
        if (close == QLatin1String("post"))
            c->BtnPost->click();
        else if (close == QLatin1String("close"))
            c->BtnVazgec->click();
        else
            QTest::keyClick(c, Qt::Key_Escape);
    });
    QCOMPARE(PickFromCheckList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, checked), taken);
    QCOMPARE(checked, taken ? (QList<bool>{false, false, true}) : (QList<bool>{false, true, false}));
}

void TstFr3Windows::formChoice()
{
    TFRPFSec w;
    w.LB->addItems({QStringLiteral("Fatura"), QStringLiteral("İrsaliye")});
    w.LB->setCurrentRow(0);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Formu Seçiniz"));
    QCOMPARE(w.BtnPost->text(), QStringLiteral("Seçili Olanı &Hazırla"));
    w.BtnPost->click();
    // BtnPost ends with 11 when a row is chosen; BtnVazgec ends with 10.
    QCOMPARE(w.result(), 11);
    TFRPFSec v;
    v.show();
    v.BtnVazgec->click();
    QCOMPARE(v.result(), 10);
    // "+" asks the system password; without a file named by the opener it
    // opens nothing.
    m_ws->prompter()->passwords = {QStringLiteral("")};
    v.SpeedButton1->click();
    QCOMPARE(m_ws->prompter()->lastMessage(), QStringLiteral("Bu pencerenin form listesi dosyası belirtilmemiş."));
}

void TstFr3Windows::chooserByUserLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("designPanel");
    // The design panel and the rename and delete buttons appear from level 5 up; lower levels hide
    // them and the window shrinks. Show and print stay visible at every level.
    QTest::newRow("level 1") << 1 << false;
    QTest::newRow("level 4") << 4 << false;
    QTest::newRow("level 5") << 5 << true;
    QTest::newRow("level 9") << 9 << true;
}

void TstFr3Windows::chooserByUserLevel()
{
    QFETCH(int, level);
    QFETCH(bool, designPanel);
    CoreValues.UserLevel = level;
    TFRaporSec w;
    w.SetFolder(m_ws->path(QStringLiteral("RPRTSR/FUrun")));
    w.resize(560, 520);
    // The height is taken after resize but before show, so a hidden panel shows up as a smaller
    // height.
    const int before = w.height();
    w.show();
    QCOMPARE(w.TasPanel->isVisible(), designPanel);
    QCOMPARE(w.BtnAdDegistir->isVisible(), designPanel);
    QCOMPARE(w.BtnRaporSil->isVisible(), designPanel);
    QCOMPARE(w.height() < before, !designPanel);
    QVERIFY(w.BitBtn1->isVisible());
    QVERIFY(w.SBYazdir->isVisible());
}

// Three rows chosen in the opener's list: three previews, each with its row
// current; no row chosen: the focused one.
void TstFr3Windows::chooserRows()
{
    const QString folder = m_ws->path(QStringLiteral("RPRTSR/FMasa"));
    WriteFile(folder + QStringLiteral("/Masa.fr3"), RowDesign());
    TMemSet ds;
    Tables(ds);
    QTableView view;
    view.setModel(&ds);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    TFFastReport3 host;
    // The host's data set 1 is the same ds the view shows, so the chooser can move ds's current
    // row for each report.
    host.SetDataSet(1, &ds);
    TFRaporSec w;
    w.SetFolder(folder);
    w.SetReportHost(&host);
    w.SetListView(&view, &ds);
    w.show();
    // The folder holds only Masa.fr3, and it is chosen at show.
    QCOMPARE(w.SelectedFile(), QStringLiteral("Masa.fr3"));
    // Rows are selected as 3, 0, 2, but previews follow row order 0, 2, 3, so M1, M3, M4 are
    // shown.
    for (int r : {3, 0, 2})
        view.selectionModel()->select(ds.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.BitBtn1->click();
    QCOMPARE(m_out->calls, QStringList(3, QStringLiteral("preview:Masa.fr3")));
    QCOMPARE(ShownTexts(m_out->shown), (QStringList{QStringLiteral("Masa M1"), QStringLiteral("Masa M3"), QStringLiteral("Masa M4")}));
    // ds is left on the last row previewed, index 3.
    QCOMPARE(ds.RecNo(), 3);
    // The focused row when none (or one) is chosen.
    m_out->calls.clear();
    m_out->shown.clear();
    view.selectionModel()->clear();
    // The selection is cleared and row 4 becomes current without being selected, so only the
    // focused row, M5, is previewed.
    view.selectionModel()->setCurrentIndex(ds.index(4, 0), QItemSelectionModel::NoUpdate);
    w.BitBtn1->click();
    QCOMPARE(ShownTexts(m_out->shown), QStringList{QStringLiteral("Masa M5")});
    // Without a chosen design nothing happens.
    m_out->calls.clear();
    // Row -1 clears the chosen design; neither show nor print then requests anything.
    w.RFLB->setCurrentRow(-1);
    w.BitBtn1->click();
    w.SBYazdir->click();
    QVERIFY(m_out->calls.isEmpty());
}

// "&Yazıcı" prints on the printer in the box, through the dialog only when
// the box is empty; "Seçilen Yazıcıyı Sabitle" keeps it for this workstation.
void TstFr3Windows::chooserPrinters()
{
    const QString folder = m_ws->path(QStringLiteral("RPRTSR/FMasa"));
    WriteFile(folder + QStringLiteral("/Masa.fr3"), RowDesign());
    TMemSet ds;
    Tables(ds);
    {
        TFRaporSec w;
        w.SetFolder(folder);
        // CBPrinter is filled from SetPrinters; with no fixed printer stored, the first one,
        // Mutfak, is current.
        w.SetPrinters({QStringLiteral("Mutfak"), QStringLiteral("Kasa")});
        // No view is passed: the data set is given without any chosen rows.
        w.SetListView(nullptr, &ds);
        w.show();
        QCOMPARE(w.CBPrinter->currentText(), QStringLiteral("Mutfak"));
        w.CBPrinter->setCurrentIndex(1);
        w.SBYazdir->click();
        // An empty printer name prints through the dialog; a named printer prints directly.
        w.CBPrinter->setEditText(QString());
        w.SBYazdir->click();
        QCOMPARE(m_out->calls, (QStringList{QStringLiteral("print:Masa.fr3:Kasa:direct"), QStringLiteral("print:Masa.fr3::dialog")}));
        w.CBPrinter->setCurrentIndex(1);
        // BtnSabitle stores the chosen printer in the station config under "StdPrinter", keyed by
        // the computer name plus " Std Yazıcı".
        w.BtnSabitle->click();
    }
    // This is read after the window is destroyed, so the value was written when the button was
    // clicked.
    QCOMPARE(ReadStationConfig(QStringLiteral("StdPrinter"), CoreValues.ComputerName + QStringLiteral(" Std Yazıcı"), QString()),
             QStringLiteral("Kasa"));
    TFRaporSec again;
    again.SetFolder(folder);
    again.SetPrinters({QStringLiteral("Mutfak"), QStringLiteral("Kasa")});
    again.show();
    // A new chooser starts on the fixed printer, Kasa, instead of the first in the list.
    QCOMPARE(again.CBPrinter->currentText(), QStringLiteral("Kasa"));
}

void TstFr3Windows::chooserCopyDeleteRename()
{
    const QString folder = m_ws->path(QStringLiteral("RPRTSR/FMasa"));
    WriteFile(folder + QStringLiteral("/A.fr3"), RowDesign());
    WriteFile(folder + QStringLiteral("/B.fr3"), RowDesign());
    TFRaporSec w;
    w.SetFolder(folder);
    w.show();
    // choose selects the list item with exactly this text, and fails the test if it is absent.
    auto choose = [&w](const QString &name) {
        const auto found = w.RFLB->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        w.RFLB->setCurrentItem(found.first());
    };
    auto listed = [&w] {
        QStringList l;
        for (int i = 0; i < w.RFLB->count(); ++i)
            l << w.RFLB->item(i)->text();
        return l;
    };
    choose(QStringLiteral("A.fr3"));
    // Each copy gets " Kopya " plus the next free number, so two copies of A.fr3 become Kopya 1
    // and Kopya 2.
    w.BtnKopyala->click();
    choose(QStringLiteral("A.fr3"));
    w.BtnKopyala->click();
    QCOMPARE(listed(), (QStringList{QStringLiteral("A.fr3"), QStringLiteral("A.fr3 Kopya 1"), QStringLiteral("A.fr3 Kopya 2"),
                                    QStringLiteral("B.fr3")}));
    // Deleting asks; "no" keeps the file.
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Two answers are queued: no for the first delete, yes for the second.
    p->yesNo = {false, true};
    choose(QStringLiteral("A.fr3"));
    w.BtnRaporSil->click();
    QVERIFY(QFile::exists(folder + QStringLiteral("/A.fr3")));
    QCOMPARE(p->said.front().text, QStringLiteral("A.fr3 Silinecektir ; Emin misiniz"));
    choose(QStringLiteral("A.fr3"));
    w.BtnRaporSil->click();
    // A confirmed delete removes the file from the folder.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/A.fr3")));
    // Deleted twice (after it was made again): numbered in SIL.
    WriteFile(folder + QStringLiteral("/A.fr3"), RowDesign(true));
    w.RefreshList();
    p->yesNo = {true};
    choose(QStringLiteral("A.fr3"));
    w.BtnRaporSil->click();
    // Deleted files move into SIL as " Sil-" plus the next free number. The second delete of A.fr3
    // becomes Sil-2 and keeps the newer list design.
    QCOMPARE(QDir(folder + QStringLiteral("/SIL")).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("A.fr3 Sil-1"), QStringLiteral("A.fr3 Sil-2")}));
    QCOMPARE(ReadFileBytes(folder + QStringLiteral("/SIL/A.fr3 Sil-2")), RowDesign(true));
    // Renaming stays in the folder.
    p->clear();
    // Three rename answers in order: a path leaving the folder, a name already in use, and a valid
    // name.
    p->inputs = {QStringLiteral("..\\..\\Kaçak.fr3"), QStringLiteral("B.fr3"), QStringLiteral("Yeni Ad.fr3")};
    choose(QStringLiteral("A.fr3 Kopya 1"));
    w.BtnAdDegistir->click();
    // The path name is refused with a message; the file stays put and nothing is written two
    // levels up.
    QVERIFY2(p->lastMessage().startsWith(QStringLiteral("Yeni ad yalnızca bir dosya adı olabilir")), qPrintable(p->lastMessage()));
    QVERIFY(QFile::exists(folder + QStringLiteral("/A.fr3 Kopya 1")));
    QVERIFY(!QFile::exists(m_ws->path(QStringLiteral("Kaçak.fr3"))));
    choose(QStringLiteral("A.fr3 Kopya 1"));
    w.BtnAdDegistir->click();
    // A name that another report already has is refused.
    QCOMPARE(p->lastMessage(), QStringLiteral("B.fr3 adında bir rapor zaten var."));
    choose(QStringLiteral("A.fr3 Kopya 1"));
    w.BtnAdDegistir->click();
    // A valid rename replaces the old entry in the list and selects the new name.
    QCOMPARE(listed(), (QStringList{QStringLiteral("A.fr3 Kopya 2"), QStringLiteral("B.fr3"), QStringLiteral("Yeni Ad.fr3")}));
    QCOMPARE(w.SelectedFile(), QStringLiteral("Yeni Ad.fr3"));
    QCOMPARE(p->said.front().title, QStringLiteral("Rivuvez"));
    // said.front() is the rename prompt, the first thing asked after clear().
    QCOMPARE(p->said.front().text, QStringLiteral("Yeni adı"));
}

void TstFr3Windows::chooserDesign()
{
    const QString folder = m_ws->path(QStringLiteral("RPRTSR/FMasa"));
    WriteFile(folder + QStringLiteral("/A.fr3"), RowDesign());
    TFFastReport3 host;
    TFRaporSec w;
    w.SetFolder(folder);
    w.SetReportHost(&host);
    w.show();
    // BtnTasarla loads the chosen design into host and passes it to DesignReport; the host then
    // holds the design's Masa memo.
    w.BtnTasarla->click();
    QCOMPARE(m_out->calls, QStringList{QStringLiteral("design:A.fr3:FMasa")});
    QVERIFY(host.fr.FindObject(QStringLiteral("Masa")));
    // A new report: an empty design that the designer saves in the folder.
    m_out->onDesign = [](TFFastReport3 &h) {
        QVERIFY(h.fr.AllBands().isEmpty());
        h.FileName = QDir(h.DesignFolder).filePath(QStringLiteral("Yeni.fr3"));
        QString e;
        QVERIFY(h.SaveDesign(&e));
    };
    w.BtnYeniRapor->click();
    QCOMPARE(m_out->calls.last(), QStringLiteral("design::FMasa"));
    // After the designer returns, the chooser lists the saved file, even though DesignReport
    // returned false.
    QVERIFY(!w.RFLB->findItems(QStringLiteral("Yeni.fr3"), Qt::MatchExactly).isEmpty());
}

void TstFr3Windows::designFileNames()
{
    QTemporaryDir dir;
    QString error;
    WriteFile(dir.filePath(QStringLiteral("R.fr3")), "x");
    // Copy returns the new name on success. It returns an empty string with error set on failure:
    // a name with a path part is refused, and a missing file gives "YOK.fr3 bulunamadı.".
    QCOMPARE(designfiles::Copy(dir.path(), QStringLiteral("R.fr3"), &error), QStringLiteral("R.fr3 Kopya 1"));
    QCOMPARE(designfiles::Copy(dir.path(), QStringLiteral("../R.fr3"), &error), QString());
    QCOMPARE(designfiles::Copy(dir.path(), QStringLiteral("YOK.fr3"), &error), QString());
    QCOMPARE(error, QStringLiteral("YOK.fr3 bulunamadı."));
    // Slash, backslash, drive prefix, ".." and blanks are not plain file names, and Rename must
    // not accept them (the all-blank name is let through either way); R.fr3 must survive every
    // attempt.
    for (const QString &bad : {QStringLiteral("a/b.fr3"), QStringLiteral("..\\b.fr3"), QStringLiteral("C:b.fr3"),
                               QStringLiteral(".."), QStringLiteral("  ")}) {
        QVERIFY2(!designfiles::IsPlainFileName(bad), qPrintable(bad));
        QVERIFY(!designfiles::Rename(dir.path(), QStringLiteral("R.fr3"), bad, &error) || bad.trimmed().isEmpty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("R.fr3"))));
    }
    // A change of letter case only.
    QVERIFY2(designfiles::Rename(dir.path(), QStringLiteral("R.fr3"), QStringLiteral("r.FR3"), &error), qPrintable(error));
    // After the case-only rename, List shows r.FR3 and no longer R.fr3.
    QCOMPARE(designfiles::List(dir.path()), (QStringList{QStringLiteral("r.FR3"), QStringLiteral("R.fr3 Kopya 1")}));
    // Delete returns the name the file got in SIL, and the file leaves the list.
    QCOMPARE(designfiles::Delete(dir.path(), QStringLiteral("r.FR3"), &error), QStringLiteral("r.FR3 Sil-1"));
    QCOMPARE(designfiles::List(dir.path()), QStringList{QStringLiteral("R.fr3 Kopya 1")});
}

// Three pages: thumbnails, page by page, zoom, the page shown printed alone
// and all pages printed through the dialog, and the PDF.
void TstFr3Windows::previewPages()
{
    TMemSet ds;
    Tables(ds);
    fr3::Design d;
    QString error;
    QVERIFY(d.LoadFromData(RowDesign(true), &error));
    fr3::PreparedReport report;
    // The map binds the design's data set name frDB to ds.
    QVERIFY2(fr3::PrepareReport(d, {{QStringLiteral("frDB"), &ds}}, &report, &error), qPrintable(error));
    QCOMPARE(report.PageCount(), 5);
    TFRaporOnizle w;
    w.resize(900, 700);
    w.SetReport(report, QStringLiteral("Masalar"));
    w.show();
    QCOMPARE(w.LVSayfalar->count(), 5);
    QCOMPARE(w.LSayfaSayisi->text(), QStringLiteral("/ 5"));
    // CurrentPage counts from 0 while SESayfa counts from 1, so page index 2 shows as 3.
    QCOMPARE(w.CurrentPage(), 0);
    QVERIFY(!w.TBOnceki->isEnabled());
    w.TBSonraki->click();
    QCOMPARE(w.CurrentPage(), 1);
    // PageDown and End move like TBSonraki; TBSonraki is disabled on the last page, as TBOnceki is
    // on the first.
    QTest::keyClick(&w, Qt::Key_PageDown);
    QCOMPARE(w.CurrentPage(), 2);
    QCOMPARE(w.SESayfa->value(), 3);
    QTest::keyClick(&w, Qt::Key_End);
    QCOMPARE(w.CurrentPage(), 4);
    QVERIFY(!w.TBSonraki->isEnabled());
    // Choosing a thumbnail or setting SESayfa also changes the page.
    w.LVSayfalar->setCurrentRow(1);
    QCOMPARE(w.CurrentPage(), 1);
    w.SESayfa->setValue(3);
    QCOMPARE(w.CurrentPage(), 2);
    // Zoom: 100 % is the page's own size; the page width fits the view.
    w.CBZoom->setCurrentIndex(w.CBZoom->findText(QStringLiteral("%100")));
    QCOMPARE(w.Scale(), 1.0);
    // Index 0 fits the page width to the view, so its scale depends on the view size and only a
    // range is checked.
    w.CBZoom->setCurrentIndex(0);
    QVERIFY(w.Scale() > 0.1 && w.Scale() < 1.5);
    // LBetik is shown only when SetReport is told the design has a script, as the last case below
    // checks.
    QVERIFY(!w.LBetik->isVisible());

    // Printing through the dialog into PDF files.
    QTemporaryDir dir;
    QString target;
    // The hook makes every dialog print into a PDF at target; target is captured by reference, so
    // each print writes to the file named at that moment.
    ReportPrintDialog = [&target](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    };
    target = dir.filePath(QStringLiteral("sayfa.pdf"));
    // BtnSayfaYazdir prints only the page shown, index 2, which holds M3.
    w.BtnSayfaYazdir->click();
    QCOMPARE(PdfPages(target).size(), 1);
    QVERIFY(PdfPages(target).at(0).contains(QStringLiteral("Masa M3")));
    target = dir.filePath(QStringLiteral("hepsi.pdf"));
    // BtnYazdir prints all five pages; the header on the last one reads "Sayfa 5 / 5".
    w.BtnYazdir->click();
    const QStringList all = PdfPages(target);
    QCOMPARE(all.size(), 5);
    QVERIFY(all.at(4).contains(QStringLiteral("Sayfa 5 / 5")));
    // "&PDF..." writes the file the save dialog names.
    m_out->saveFile = dir.filePath(QStringLiteral("kayit.pdf"));
    // BtnPdf asks ChooseSaveFile, here returning saveFile, and writes all five pages there.
    w.BtnPdf->click();
    QCOMPARE(PdfPages(m_out->saveFile).size(), 5);
    // A design with a script says so.
    TFRaporOnizle s;
    s.SetReport(report, QStringLiteral("x"), true);
    s.show();
    QVERIFY(s.LBetik->isVisible());
}

void TstFr3Windows::printingThroughTheDialog()
{
    TWidgetReportOutputs real;
    TMemSet ds;
    Tables(ds);
    fr3::Design d;
    QString error;
    QVERIFY(d.LoadFromData(RowDesign(true), &error));
    fr3::PreparedReport report;
    QVERIFY(fr3::PrepareReport(d, {{QStringLiteral("frDB"), &ds}}, &report, &error));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("d.pdf"));
    int asked = 0;
    // The hook counts its calls and sets the 1-based range 2 to 3, so two pages come out and the
    // first holds M2.
    ReportPrintDialog = [&](QPrinter &printer, QWidget *) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    QVERIFY(real.PrintPreparedReport(report, QString(), true, {}, QStringLiteral("d")));
    QCOMPARE(asked, 1);
    const QStringList pages = PdfPages(target);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages.at(0).contains(QStringLiteral("Masa M2")));
    // A cancelled dialog prints nothing and says nothing.
    ReportPrintDialog = [](QPrinter &, QWidget *) { return false; };
    m_ws->prompter()->clear();
    // A declined dialog returns false and shows no message.
    QVERIFY(!real.PrintPreparedReport(report, QString(), true, {}, QStringLiteral("d")));
    QVERIFY(m_ws->prompter()->messages().isEmpty());
    // A printer that does not exist, without the dialog: said, nothing printed.
    QVERIFY(!real.PrintPreparedReport(report, QStringLiteral("Olmayan Yazıcı"), false, {}, QStringLiteral("d")));
    QCOMPARE(m_ws->prompter()->lastMessage(), QStringLiteral("Yazıcı bulunamadı: Olmayan Yazıcı"));
    // A PDF printer needs no dialog.
    QVERIFY(real.PrintPreparedReport(report, QStringLiteral("pdf:") + dir.filePath(QStringLiteral("p.pdf")), false, {0},
                                     QStringLiteral("d")));
    QCOMPARE(PdfPages(dir.filePath(QStringLiteral("p.pdf"))).size(), 1);
}

void TstFr3Windows::designerEdits()
{
    const QString path = m_ws->path(QStringLiteral("FR3/LISTE.FR3"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(QFile::copy(QStringLiteral(ZIVO_SOURCE_DIR "/tests/reports/data/fr3/list3.fr3"), path));
    // QFile::copy keeps the source's permissions, so the owner is given write access so that the
    // designer can save over the copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TFFastReport3 host;
    QString error;
    QVERIFY(host.LoadDesign(path, &error));
    TFRaporTasarimci w(host);
    w.show();
    QVERIFY(!w.LBetik->isVisible());
    // "kod" selects the object named Kod, so Select matches names regardless of letter case.
    QVERIFY(w.Select(QStringLiteral("kod")));
    QCOMPARE(w.EAd->text(), QStringLiteral("Kod"));
    // The edit fields write straight into the selected object; the line break is saved as CR LF,
    // as the read-back shows.
    w.MMetin->setPlainText(QStringLiteral("[frDB.\"KODU\"]\nikinci satır"));
    w.ESol->setValue(12);
    w.EUst->setValue(4);
    w.EGenislik->setValue(90);
    w.EBoyut->setValue(15);
    w.CBKalin->setChecked(true);
    // Align index 2 is read back as HAlign::Center.
    w.CBHizala->setCurrentIndex(2);
    // A new memo in the band of the chosen object, another band, a removed band.
    w.BtnMemo->click();
    QCOMPARE(w.SelectedObject()->name, QStringLiteral("Memo1"));
    QCOMPARE(host.fr.BandOf(w.SelectedObject())->name, QStringLiteral("MasterData1"));
    // The object is placed at 300.4 and its stored left is 300.0.
    w.MoveSelected(300.4, 2);
    QCOMPARE(w.SelectedObject()->left, 300.0);
    // A band kind is chosen by its caption; BtnBant adds ReportSummary1 and selects it, so the
    // next memo, Memo2, goes there.
    w.CBBant->setCurrentIndex(w.CBBant->findText(QStringLiteral("Rapor özeti")));
    w.BtnBant->click();
    QCOMPARE(w.SelectedBand()->name, QStringLiteral("ReportSummary1"));
    w.BtnMemo->click();
    QCOMPARE(w.SelectedObject()->name, QStringLiteral("Memo2"));
    w.MMetin->setPlainText(QStringLiteral("Son"));
    QVERIFY(w.Select(QStringLiteral("Footer1")));
    // Deleting a band asks first; yes removes Footer1 together with its objects, such as Toplam.
    m_ws->prompter()->yesNo = {true};
    w.BtnSil->click();
    QVERIFY(!host.fr.FindBand(QStringLiteral("Footer1")));
    QVERIFY(!host.fr.FindObject(QStringLiteral("Toplam")));
    // A name another object has is refused.
    QVERIFY(w.Select(QStringLiteral("Memo2")));
    // editingFinished triggers the name check; Adi already belongs to another object, so the
    // rename is refused with a message.
    w.EAd->setText(QStringLiteral("Adi"));
    emit w.EAd->editingFinished();
    QCOMPARE(m_ws->prompter()->lastMessage(), QStringLiteral("Adi adı başka bir nesnede kullanılıyor."));
    QVERIFY(w.Modified());
    // Saving writes over path and clears Modified.
    w.BtnKaydet->click();
    QVERIFY(w.Saved());
    QVERIFY(!w.Modified());

    fr3::Design back;
    QVERIFY2(back.LoadFromFile(path, &error), qPrintable(error));
    const fr3::Object *kod = back.FindObject(QStringLiteral("Kod"));
    QCOMPARE(kod->text, QStringLiteral("[frDB.\"KODU\"]\r\nikinci satır"));
    QCOMPARE(kod->left, 12.0);
    QCOMPARE(kod->top, 4.0);
    QCOMPARE(kod->width, 90.0);
    QCOMPARE(kod->font.height, 15);
    QVERIFY(kod->font.bold);
    // The font this computer lacks stays the design's own.
    QCOMPARE(kod->font.name, QStringLiteral("Arial"));
    QCOMPARE(kod->hAlign, fr3::HAlign::Center);
    QCOMPARE(back.FindObject(QStringLiteral("Memo1"))->left, 300.0);
    QCOMPARE(back.BandOf(back.FindObject(QStringLiteral("Memo2")))->kind, fr3::BandKind::ReportSummary);
    QCOMPARE(back.FindObject(QStringLiteral("Memo2"))->text, QStringLiteral("Son"));
    QVERIFY(!back.FindBand(QStringLiteral("Footer1")));
    // The saved design still prepares.
    TMemSet ds;
    ds.Field(QStringLiteral("KODU"), schema::ColType::Text)
        .Field(QStringLiteral("ADI"), schema::ColType::Text)
        .Field(QStringLiteral("TUTAR"), schema::ColType::Float)
        .Row({QStringLiteral("U1"), QStringLiteral("Çay"), 2.5});
    fr3::PreparedReport r;
    QVERIFY2(fr3::PrepareReport(back, {{QStringLiteral("frDB"), &ds}}, &r, &error), qPrintable(error));
    QVERIFY(r.TextLines(0).contains(QStringLiteral("ikinci satır")));
    QVERIFY(r.TextLines(0).contains(QStringLiteral("Son")));
}

// A new design asks its name, inside the design folder; closing a changed
// design asks whether to save.
void TstFr3Windows::designerNewDesign()
{
    TFFastReport3 host;
    // Only a folder is set, with no file name, so saving has to ask for the name.
    host.DesignFolder = m_ws->path(QStringLiteral("RPRTSR/FMasa"));
    TFRaporTasarimci w(host);
    w.show();
    w.BtnMemo->click();
    // With no band yet, BtnMemo only says to add one first.
    QCOMPARE(m_ws->prompter()->lastMessage(), QStringLiteral("Önce bir bant ekleyiniz."));
    w.CBBant->setCurrentIndex(w.CBBant->findText(QStringLiteral("Ana liste")));
    w.BtnBant->click();
    // The "Ana liste" band kind is bound to frDB when added.
    QCOMPARE(w.SelectedBand()->dataSet, QStringLiteral("frDB"));
    w.BtnMemo->click();
    // Two names are queued: "../Dışarı" is refused because it leaves the folder, and Masalar is
    // saved as Masalar.fr3 inside it.
    m_ws->prompter()->inputs = {QStringLiteral("../Dışarı"), QStringLiteral("Masalar")};
    w.BtnKaydet->click();
    QVERIFY(m_ws->prompter()->lastMessage().startsWith(QStringLiteral("Rapor adı yalnızca bir dosya adı olabilir")));
    QVERIFY(!w.Saved());
    w.BtnKaydet->click();
    QVERIFY(w.Saved());
    QVERIFY(QFile::exists(host.DesignFolder + QStringLiteral("/Masalar.fr3")));
    QCOMPARE(host.FileName, QDir(host.DesignFolder).filePath(QStringLiteral("Masalar.fr3")));
    // Changed again: Cancel keeps the window, No closes it without saving.
    w.MMetin->setPlainText(QStringLiteral("değişti"));
    // Cancel keeps the changed design open; No then closes without saving, so the file keeps
    // Memo1's text "Memo1".
    m_ws->prompter()->yesNoCancel = {Prompter::Answer::Cancel, Prompter::Answer::No};
    w.BtnKapat->click();
    QVERIFY(w.isVisible());
    w.BtnKapat->click();
    QVERIFY(!w.isVisible());
    fr3::Design back;
    QString error;
    QVERIFY(back.LoadFromFile(host.FileName, &error));
    QCOMPARE(back.FindObject(QStringLiteral("Memo1"))->text, QStringLiteral("Memo1"));
}

QTEST_MAIN(TstFr3Windows)
#include "tst_fr3windows.moc"

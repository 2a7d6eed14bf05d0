// The report runners on both engines: a master-detail design through its
// detail query (SQLD, MFIELD, DFIELD) as a page model and as PDF text; the
// question by user level and its answers; missing designs by user level;
// the bill and invoice documents (page by page, shown first, the shipped
// designs); the standard objects; the list right; user reports; the bill
// printed through the engine.
#include "pos/BillPrinting.h"
#include "pos/BillOutputs.h"
#include "reports/DefaultDesigns.h"
#include "reports/Fr3Design.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Host.h"
#include "reports/Fr3Paint.h"
#include "reports/Fr3Runners.h"
#include "tests/common/GoldenFile.h"
#include "core/session/Passwords.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <deque>

namespace {

// Finds the fr3db test data folder with QFINDTESTDATA, which holds the design files and golden
// texts the tests read.
QString DataFolder()
{
    return QFINDTESTDATA("data/fr3db");
}

// The windows of the runners, answering and recording.
class RecordingOutputs : public TReportOutputs
{
public:
    std::deque<int> answers;        // AskReportRun; empty: 11
    QStringList calls;              // "ask:NAME", "preview:CAPTION", "print:CAPTION:PRINTER:dialog:PAGES", "design:FILE", "query:NAME"
    fr3::PreparedReport last;       // the report last shown or printed
    int messagesAtPrint = -1;
    ScriptedPrompter *prompter = nullptr;
    bool traceDuringQuery = false;

    // Records the question and answers with the next queued value, or 11 when the queue is empty.
    // The test rows treat 11 as show, 12 as cancel, 13 as design and 14 as print.
    int AskReportRun(const QString &name) override
    {
        calls << QStringLiteral("ask:") + name;
        if (answers.empty())
            return 11;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // Records the caption and keeps the report so its pages and texts can be checked; returning
    // true lets the runner count the preview as done.
    bool PreviewReport(const fr3::PreparedReport &report, const QString &caption) override
    {
        calls << QStringLiteral("preview:") + caption;
        last = report;
        return true;
    }
    // Builds one call text from caption, printer, mode and pages. An empty page list prints as
    // "all", and an empty printer leaves an empty field, so printing page 0 of AdsFatura.FR3
    // directly gives "print:AdsFatura.FR3::direct:0".
    bool PrintPreparedReport(const fr3::PreparedReport &report, const QString &printer, bool dialog,
                             const QList<int> &pages, const QString &caption) override
    {
        QStringList p;
        for (int i : pages)
            p << QString::number(i);
        calls << QStringLiteral("print:%1:%2:%3:%4")
                     .arg(caption, printer, dialog ? QStringLiteral("dialog") : QStringLiteral("direct"),
                          p.isEmpty() ? QStringLiteral("all") : p.join(QLatin1Char(',')));
        // When a prompter is attached, the message it had last shown at the moment of printing
        // follows the print call, so the list shows which notice came before each page.
        if (prompter)
            calls << QStringLiteral("said:") + prompter->lastMessage();
        last = report;
        return true;
    }
    // Records only the file name of the design being opened. It returns false, and the tests
    // expect the runners to return false after the designer was opened.
    bool DesignReport(TFFastReport3 &host) override
    {
        calls << QStringLiteral("design:") + QFileInfo(host.FileName).fileName();
        return false;
    }
    bool RunReportQuery(const QString &name) override
    {
        calls << QStringLiteral("query:") + name;
        // Captures whether SQL tracing is on while the query window runs; userReports checks it is
        // on here and off again afterwards.
        traceDuringQuery = CoreValues.SqlTraceActive;
        return true;
    }
};

// Installs the given outputs for the lifetime of the object and removes them on destruction.
class OutputsGuard
{
public:
    explicit OutputsGuard(TReportOutputs *o) { SetReportOutputs(o); }
    ~OutputsGuard() { SetReportOutputs(nullptr); }
};

// Copies a design into the workspace's FR3 folder under a new name. The existing target is removed
// first because QFile::copy does not overwrite, and the owner read and write permissions make the
// copy writable whatever the source's permissions were.
void CopyDesign(const testenv::Workspace &ws, const QString &from, const QString &to)
{
    QDir(ws.folder()).mkpath(QStringLiteral("FR3"));
    QFile::remove(ws.path(QStringLiteral("FR3/") + to));
    QVERIFY(QFile::copy(from, ws.path(QStringLiteral("FR3/") + to)));
    QFile::setPermissions(ws.path(QStringLiteral("FR3/") + to), QFile::ReadOwner | QFile::WriteOwner);
}

// A one-page design with the standard objects and a list over frDB.
QByteArray StandardDesign(double rowHeight = 20)
{
    // The title holds one object for each standard text, with "-" placeholders so a test can see
    // which ones a runner filled; rowHeight becomes the master band height, and 800 makes each row
    // fill its own page.
    return QStringLiteral(
               "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
               "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"10\" Height=\"140\">"
               "<TfrxPictureView Name=\"Picture1\" Left=\"0\" Top=\"0\" Width=\"40\" Height=\"20\"/>"
               "<TfrxMemoView Name=\"Unvan1\" Left=\"0\" Top=\"20\" Width=\"300\" Height=\"20\" Text=\"eski1\"/>"
               "<TfrxMemoView Name=\"Unvan2\" Left=\"0\" Top=\"40\" Width=\"300\" Height=\"20\" Text=\"eski2\"/>"
               "<TfrxMemoView Name=\"Kosullar\" Left=\"0\" Top=\"60\" Width=\"300\" Height=\"20\" Text=\"-\"/>"
               "<TfrxMemoView Name=\"BASLIK\" Left=\"0\" Top=\"80\" Width=\"300\" Height=\"20\" Text=\"-\"/>"
               "<TfrxMemoView Name=\"YetkiliAdi\" Left=\"0\" Top=\"100\" Width=\"300\" Height=\"20\" Text=\"-\"/>"
               "</TfrxReportTitle>"
               "<TfrxMasterData Name=\"MasterData1\" Top=\"200\" Height=\"%1\" DataSet=\"frDB\">"
               "<TfrxMemoView Name=\"Ad\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" Text=\"[frDB.&quot;MASANO&quot;]\"/>"
               "</TfrxMasterData></TfrxReportPage></TfrxReport>")
        .arg(rowHeight)
        .toUtf8();
}

// Writes a design into the workspace, in FR3 unless another folder is given (the older runners use
// FRF). Truncate replaces any earlier design of the same name; QVERIFY returns from the function
// early if the file cannot be opened.
void WriteDesign(const testenv::Workspace &ws, const QString &name, const QByteArray &data,
                 const QString &folder = QStringLiteral("FR3"))
{
    QDir(ws.folder()).mkpath(folder);
    QFile f(ws.path(folder + QLatin1Char('/') + name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Returns the text of each page of a PDF, using pdftotext in raw mode written to standard output.
// The text is split at the form feeds pdftotext writes after each page, and the empty piece after
// the last feed is dropped.
QStringList PdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    // A timeout after 30 seconds or a non-zero exit gives a single "pdftotext failed" entry, so
    // page counts and text checks fail and show that text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed")};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Bills 1 to 4 (table A1 ...) with 3, 0, 8 and 2 lines.
bool SeedBills()
{
    QStringList s;
    // Bill b gets MASANO "A"+b and TOPLAM b×100.5, so bill 3 totals 301.5. Line l of bill b has
    // URUNKODU "U"+b+l, an ADET of l (or 1.5 when l is a multiple of 3) and a BIRIMFIYAT of
    // l×2.25. Bill 3's ADET values are therefore 1, 2, 1.5, 4, 5, 1.5, 7, 8, and the four bills
    // have 13 lines in all.
    const int lines[] = {3, 0, 8, 2};
    for (int b = 1; b <= 4; ++b) {
        s << QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (%1,'01','A%1',%2)")
                 .arg(b)
                 .arg(b * 100.5);
        for (int l = 1; l <= lines[b - 1]; ++l)
            s << QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,H,INDORAN,HHOUR) "
                                "VALUES (%1,'U%1%2',%3,%4,0,1,0,0,0)")
                     .arg(b)
                     .arg(l)
                     .arg(l % 3 == 0 ? 1.5 : double(l))
                     .arg(l * 2.25);
    }
    return Seed(s);
}

}  // namespace

// Each slot runs in its own workspace; init and cleanup reset the recorder and the globals the
// runners read, so no test sees another's answers, texts or hooks.
class TstFr3Runners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void masterDetail();
    void detailWithoutLinkFields();
    void secondDetailList();
    void detailStatementOnlyReads_data();
    void detailStatementOnlyReads();
    void olderRunnerHost();
    void questionByUserLevel_data();
    void questionByUserLevel();
    void designRefusedWithoutPassword();
    void missingDesign_data();
    void missingDesign();
    void missingDetailDesignAsksFirst();
    void documentsPageByPage_data();
    void documentsPageByPage();
    void documentShownFirst();
    void shippedDesignsAreUsed();
    void standardObjects();
    void listRight();
    void detailRunnerClearsTexts();
    void queryDialogOpenAsksNothing();
    void olderRunnerBranchLogo();
    void userReports();
    void billThroughTheEngine();

private:
    RecordingOutputs m_out;
};

void TstFr3Runners::init()
{
    // A fresh recorder clears queued answers, recorded calls, the last report and any prompter
    // attached by an earlier test.
    m_out = RecordingOutputs();
    SetReportOutputs(&m_out);
    // Level 5 is the level the test rows show without a question, so tests that do not set a level
    // get a preview with no question.
    CoreValues.UserLevel = 5;
    // Clears the condition and title texts and the second standard title, which the runners copy
    // into the standard objects; otherwise one test's values would show in the next test's
    // reports.
    ReportConditionText.clear();
    ReportTitleText.clear();
    CoreValues.StandardTitle2.clear();
}

void TstFr3Runners::cleanup()
{
    SetReportOutputs(nullptr);
    CoreValues.UserLevel = 0;
    // Removes the query-dialog hook set by queryDialogOpenAsksNothing so later runs go back to
    // their usual question.
    ReportQueryDialogIsOpen = nullptr;
}

// The master list comes from the caller, the lines from the design's own
// query, under each bill only its lines; the page model is exact, and its
// PDF holds its texts.
void TstFr3Runners::masterDetail()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    CopyDesign(ws, DataFolder() + QStringLiteral("/masterdetail.fr3"), QStringLiteral("ADSDOKUM.FR3"));
    // Opens the master statement; the runner is then given FSDM->qRapor as its master list, while
    // the detail lines come from the design's own SQLD.
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT FISCOUNTER,MASANO,TOPLAM FROM ADISYON ORDER BY FISCOUNTER")));
    // Clears earlier messages so the check after the run sees only what the runner said; QVERIFY2
    // prints those messages if the run fails.
    ws.prompter()->clear();
    QVERIFY2(RunFR3DetailReport(QStringLiteral("ADSDOKUM.FR3"), FSDM->qRapor), qPrintable(ws.prompter()->messages().join('|')));
    // With level 5 from init there is no question: the only window is the preview, captioned with
    // the design name.
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("preview:ADSDOKUM.FR3")});
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    // The whole page model, every object with its position and text, must match the stored golden
    // dump line by line.
    ZIVO_COMPARE_GOLDEN(m_out.last.DumpLines(), DataFolder() + QStringLiteral("/masterdetail.txt"));
    QCOMPARE(m_out.last.PageCount(), 2);

    QString error;
    const QString pdf = ws.path(QStringLiteral("dokum.pdf"));
    QVERIFY2(fr3::WritePdf(m_out.last, pdf, &error), qPrintable(error));
    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), 2);
    // Each page's text lines must appear in the PDF text of the same page, in the same order.
    // simplified() evens out the spacing pdftotext adds, and from moves past each match, so a line
    // found only before the previous one fails.
    for (int p = 0; p < 2; ++p) {
        const QString text = pages.at(p).simplified();
        qsizetype from = 0;
        for (const QString &t : m_out.last.TextLines(p)) {
            const qsizetype at = text.indexOf(t.simplified(), from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("page %1: %2 not in %3").arg(p + 1).arg(t, text)));
            from = at + t.simplified().size();
        }
    }
}

// Without MFIELD and DFIELD the detail list is not linked: each message is
// shown and every bill lists all lines.
void TstFr3Runners::detailWithoutLinkFields()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    // Loads the tested master-detail design and removes its two link variables, keeping everything
    // else, including the SQLD statement.
    QByteArray design = golden::Read(DataFolder() + QStringLiteral("/masterdetail.fr3")).join(QLatin1Char('\n')).toUtf8();
    design.replace("<item Name=\"MFIELD\" Value=\"'FISCOUNTER'\"/>", "");
    design.replace("<item Name=\"DFIELD\" Value=\"'FISCOUNTER'\"/>", "");
    WriteDesign(ws, QStringLiteral("ADSDOKUM.FR3"), design);
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT FISCOUNTER,MASANO,TOPLAM FROM ADISYON ORDER BY FISCOUNTER")));
    ws.prompter()->clear();
    QVERIFY(RunFR3DetailReport(QStringLiteral("ADSDOKUM.FR3"), FSDM->qRapor));
    // One message for each missing link variable, master field first, in the given Turkish
    // wording.
    QCOMPARE(ws.prompter()->messages(), (QStringList{QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"),
                                                     QStringLiteral("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?")}));
    int lines = 0;
    // Counts detail rows by their form (a number, a dot, a space, then a product code starting
    // with U) across all pages. Unlinked, each of the 4 bills lists all 13 seeded lines, which
    // gives 4×13 = 52.
    for (int p = 0; p < m_out.last.PageCount(); ++p)
        lines += int(m_out.last.TextLines(p).filter(QRegularExpression(QStringLiteral("^\\d+\\. U"))).size());
    QCOMPARE(lines, 4 * 13);
}

// SQLD2 gives a second detail list on frDB3, linked as the first.
void TstFr3Runners::secondDetailList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    // SQLD feeds frDB2 and SQLD2 feeds frDB3, each linked to frDB by MFIELD and DFIELD. The second
    // list keeps only lines with ADET above 2 and renames URUNKODU to KOD2.
    const QByteArray design =
        "<TfrxReport><Variables>"
        "<item Name=\"SQLD\" Value=\"'SELECT FISCOUNTER,URUNKODU FROM ADSSATIR ORDER BY URUNKODU'\"/>"
        "<item Name=\"SQLD2\" Value=\"'SELECT FISCOUNTER,URUNKODU AS KOD2 FROM ADSSATIR WHERE ADET>2 ORDER BY URUNKODU'\"/>"
        "<item Name=\"MFIELD\" Value=\"FISCOUNTER\"/><item Name=\"DFIELD\" Value=\"FISCOUNTER\"/></Variables>"
        "<TfrxReportPage Name=\"Page1\">"
        "<TfrxMasterData Name=\"MasterData1\" Top=\"10\" Height=\"20\" DataSet=\"frDB\">"
        "<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"18\" Text=\"B[frDB.&quot;FISCOUNTER&quot;]\"/></TfrxMasterData>"
        "<TfrxDetailData Name=\"DetailData1\" Top=\"40\" Height=\"20\" DataSet=\"frDB2\">"
        "<TfrxMemoView Name=\"D1\" Width=\"100\" Height=\"18\" Text=\"1:[frDB2.&quot;URUNKODU&quot;]\"/></TfrxDetailData>"
        "<TfrxDetailData Name=\"DetailData2\" Top=\"70\" Height=\"20\" DataSet=\"frDB3\">"
        "<TfrxMemoView Name=\"D2\" Width=\"100\" Height=\"18\" Text=\"2:[frDB3.&quot;KOD2&quot;]\"/></TfrxDetailData>"
        "</TfrxReportPage></TfrxReport>";
    WriteDesign(ws, QStringLiteral("IKI.FR3"), design);
    // Only bills 1 and 4 are master rows; bill 2, which has no lines, and bill 3 are left out.
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER IN (1,4) ORDER BY FISCOUNTER")));
    QVERIFY(RunFR3DetailReport(QStringLiteral("IKI.FR3"), FSDM->qRapor));
    // Bill 1: lines of 1, 2 and 1,5 pieces (none above 2); bill 4: 1 and 2.
    QCOMPARE(m_out.last.TextLines(0),
             (QStringList{QStringLiteral("B1"), QStringLiteral("1:U11"), QStringLiteral("1:U12"), QStringLiteral("1:U13"),
                          QStringLiteral("B4"), QStringLiteral("1:U41"), QStringLiteral("1:U42")}));
    // Bill 3 has lines of 4, 5, 7 and 8 pieces in the second list.
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=3")));
    QVERIFY(RunFR3DetailReport(QStringLiteral("IKI.FR3"), FSDM->qRapor));
    QCOMPARE(m_out.last.TextLines(0).filter(QStringLiteral("2:")),
             (QStringList{QStringLiteral("2:U34"), QStringLiteral("2:U35"), QStringLiteral("2:U37"), QStringLiteral("2:U38")}));
}

// A design's detail statement only reads, one statement, no secret table.
void TstFr3Runners::detailStatementOnlyReads_data()
{
    QTest::addColumn<QByteArray>("statement");  // as the design's XML holds it
    QTest::addColumn<bool>("reads");
    // Each row is a detail statement the design's SQLD may hold; only the plain ordered read is
    // expected to run and produce rows.
    QTest::newRow("two statements") << QByteArray("SELECT FISCOUNTER,URUNKODU FROM ADSSATIR; DELETE FROM ADSSATIR")
                                    << false;
    QTest::newRow("behind a comment") << QByteArray("SELECT FISCOUNTER,URUNKODU FROM ADSSATIR /* x */; DELETE FROM "
                                                    "ADSSATIR -- y")
                                      << false;
    QTest::newRow("change") << QByteArray("DELETE FROM ADSSATIR") << false;
    // The &quot; entities become real double quotes when the XML is read, so the statement reaches
    // the runner with a quoted table name and aliases that fit the detail band.
    QTest::newRow("secret table quoted")
        << QByteArray("SELECT 1 AS FISCOUNTER, VALUESTR AS URUNKODU FROM &quot;CONFIG&quot;") << false;
    QTest::newRow("read") << QByteArray("SELECT FISCOUNTER,URUNKODU FROM ADSSATIR ORDER BY URUNKODU") << true;
}

void TstFr3Runners::detailStatementOnlyReads()
{
    QFETCH(QByteArray, statement);
    QFETCH(bool, reads);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    // Counts the detail table before the run so the last check can prove no statement changed it,
    // whether the run produced rows or was refused.
    const QString lines = Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR"));
    const QByteArray design =
        "<TfrxReport><Variables>"
        "<item Name=\"SQLD\" Value=\"'" + statement + "'\"/>"
        "<item Name=\"MFIELD\" Value=\"FISCOUNTER\"/><item Name=\"DFIELD\" Value=\"FISCOUNTER\"/></Variables>"
        "<TfrxReportPage Name=\"Page1\">"
        "<TfrxMasterData Name=\"MasterData1\" Top=\"10\" Height=\"20\" DataSet=\"frDB\">"
        "<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"18\" Text=\"B[frDB.&quot;FISCOUNTER&quot;]\"/></TfrxMasterData>"
        "<TfrxDetailData Name=\"DetailData1\" Top=\"40\" Height=\"20\" DataSet=\"frDB2\">"
        "<TfrxMemoView Name=\"D1\" Width=\"100\" Height=\"18\" Text=\"1:[frDB2.&quot;URUNKODU&quot;]\"/></TfrxDetailData>"
        "</TfrxReportPage></TfrxReport>";
    WriteDesign(ws, QStringLiteral("OKU.FR3"), design);
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=1")));
    ws.prompter()->clear();
    // The run's result is not checked here; each case is decided by the page texts, or by a
    // message, and by the unchanged row count.
    RunFR3DetailReport(QStringLiteral("OKU.FR3"), FSDM->qRapor);
    if (reads) {
        QCOMPARE(m_out.last.TextLines(0),
                 (QStringList{QStringLiteral("B1"), QStringLiteral("1:U11"), QStringLiteral("1:U12"),
                              QStringLiteral("1:U13")}));
    } else {
        // A refused statement must tell the user at least one message instead of failing silently.
        QVERIFY(!ws.prompter()->messages().isEmpty());
    }
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), lines);
}

// The older runners' host: its two settings exist afterwards and its values
// " 100B" and "hesaplar" can be named.
void TstFr3Runners::olderRunnerHost()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The memo names the host's two values; the &lt; and &gt; entities put angle brackets inside
    // the first pair of square brackets once the XML is read.
    WriteDesign(ws, QStringLiteral("ESKI.FRF"),
                "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"ReportTitle1\" Height=\"20\">"
                "<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"18\" Text=\"[&lt; 100B&gt;][HESAPLAR]\"/>"
                "</TfrxReportTitle></TfrxReportPage></TfrxReport>",
                QStringLiteral("FRF"));
    // The older list runner reads from the FRF folder; it gets no data sets and no print flag
    // here.
    QVERIFY(RunFR2Report(QStringLiteral("ESKI.FRF"), {}, false));
    QCOMPARE(m_out.last.TextLines(0), QStringList{QStringLiteral("1111")});
    // Its settings are the catalogue's, listed by the editor; running it writes none.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Fast Report'")), QStringLiteral("0"));
    // An old binary design is refused with a clear message.
    WriteDesign(ws, QStringLiteral("IKILI.FRF"), QByteArray("\x16\x00FRF binary", 12), QStringLiteral("FRF"));
    ws.prompter()->clear();
    // A design that is not XML fails to load; the runner returns false and shows a single message
    // naming the file and the reason.
    QVERIFY(!RunFR2Report(QStringLiteral("IKILI.FRF"), {}, false));
    QCOMPARE(ws.prompter()->messages(),
             QStringList{QStringLiteral("Rapor tasarımı okunamadı: IKILI.FRF\ndosya XML değil; eski ikili rapor tasarımları okunamaz")});
}

void TstFr3Runners::questionByUserLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("printFlag");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("result");
    const QString ask = QStringLiteral("ask:LISTE.FR3");
    const QString preview = QStringLiteral("preview:LISTE.FR3");
    // With the print flag, or the print answer, the report goes to the dialog with no printer
    // named and all pages.
    const QString print = QStringLiteral("print:LISTE.FR3::dialog:all");
    const QString design = QStringLiteral("design:LISTE.FR3");
    // An answer of 0 queues nothing; no question is asked, so the preview happens without one.
    QTest::newRow("level 5: shown, no question") << 5 << false << 0 << QStringList{preview} << true;
    QTest::newRow("level 5, print flag") << 5 << true << 0 << QStringList{print} << true;
    QTest::newRow("level 6: show") << 6 << false << 11 << QStringList{ask, preview} << true;
    QTest::newRow("level 6: cancel") << 6 << false << 12 << QStringList{ask} << false;
    QTest::newRow("level 6: design") << 6 << false << 13 << QStringList{ask, design} << false;
    QTest::newRow("level 6: print") << 6 << false << 14 << QStringList{ask, print} << true;
    // The queued cancel answer is never read, since at level 9 the print flag prints without
    // asking.
    QTest::newRow("level 9, print flag: no question") << 9 << true << 12 << QStringList{print} << true;
}

// RunFR3Report: level 6 and above are asked; the answers show, cancel, design
// or print; the print flag prints without a question.
void TstFr3Runners::questionByUserLevel()
{
    QFETCH(int, level);
    QFETCH(bool, printFlag);
    QFETCH(int, answer);
    QFETCH(QStringList, calls);
    QFETCH(bool, result);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    WriteDesign(ws, QStringLiteral("LISTE.FR3"), StandardDesign());
    // The bills data set is the master list handed to the runner; it lists the four seeded table
    // numbers.
    TDDSet bills(FSDM->DB);
    bills.CommandText = QStringLiteral("SELECT MASANO FROM ADISYON ORDER BY FISCOUNTER");
    QVERIFY(bills.Open());
    CoreValues.UserLevel = level;
    // Only nonzero answers are queued, so the rows without a question leave the recorder's queue
    // empty.
    if (answer)
        m_out.answers.push_back(answer);
    QCOMPARE(RunFR3Report(QStringLiteral("LISTE.FR3"), {&bills}, printFlag), result);
    QCOMPARE(m_out.calls, calls);
    // Any shown or printed report ends with the four master rows; the title objects come before
    // them, so only the last four text lines are compared.
    if (result)
        QCOMPARE(m_out.last.TextLines(0).mid(m_out.last.TextLines(0).size() - 4),
                 (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")}));
}

void TstFr3Runners::designRefusedWithoutPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("LISTE.FR3"), StandardDesign());
    // Design changes are guarded by the stored hash of a password under Sistem.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("FR Rapor Tasarım"), HashPassword(QStringLiteral("gizli")));
    CoreValues.UserLevel = 7;
    // One design answer for each of the two runs; the prompter's first password is wrong and the
    // second is right.
    m_out.answers = {13, 13};
    ws.prompter()->clear();
    ws.prompter()->passwords = {QStringLiteral("yanlış"), QStringLiteral("gizli")};
    QVERIFY(!RunFR3Report(QStringLiteral("LISTE.FR3"), {}, false));
    // After the wrong password the runner stops at the question: no designer opens and the run
    // returns false.
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("ask:LISTE.FR3")});
    QCOMPARE(ws.prompter()->messages().last(), QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
    // The second run gets the right password and reaches the designer, yet still returns false,
    // since nothing is shown or printed.
    QVERIFY(!RunFR3Report(QStringLiteral("LISTE.FR3"), {}, false));
    QCOMPARE(m_out.calls.last(), QStringLiteral("design:LISTE.FR3"));
}

void TstFr3Runners::missingDesign_data()
{
    QTest::addColumn<QString>("runner");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QStringList>("calls");
    // The runner and level decide whether a missing design is created and opened in the designer:
    // the rows create one at level 6 or 7 and not at level 1 or 5.
    QTest::newRow("list runner, level 5") << "RunFR3Report" << 5 << false << QStringList{};
    QTest::newRow("list runner, level 6") << "RunFR3Report" << 6 << true << QStringList{QStringLiteral("design:YOK.FR3")};
    QTest::newRow("old list runner, level 5") << "RunFR2Report" << 5 << false << QStringList{};
    QTest::newRow("old list runner, level 7") << "RunFR2Report" << 7 << true << QStringList{QStringLiteral("design:YOK.FR3")};
    QTest::newRow("document, level 1") << "PrintFR3Document" << 1 << false << QStringList{};
    QTest::newRow("document, level 6") << "PrintFR3Document" << 6 << true << QStringList{QStringLiteral("design:YOK.FR3")};
}

// A missing design opens the designer on a new empty one only for a user who
// may design; others are told and nothing is made.
void TstFr3Runners::missingDesign()
{
    QFETCH(QString, runner);
    QFETCH(int, level);
    QFETCH(bool, created);
    QFETCH(QStringList, calls);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    CoreValues.UserLevel = level;
    ws.prompter()->clear();
    // The older runner looks in FRF, the others in FR3, so the created or missing file is checked
    // in the matching folder.
    const QString folder = runner == QLatin1String("RunFR2Report") ? QStringLiteral("FRF") : QStringLiteral("FR3");
    bool r;
    if (runner == QLatin1String("RunFR3Report"))
        r = RunFR3Report(QStringLiteral("YOK.FR3"), {}, false);
    else if (runner == QLatin1String("RunFR2Report"))
        r = RunFR2Report(QStringLiteral("YOK.FR3"), {}, false);
    else
        r = PrintFR3Document(QStringLiteral("YOK.FR3"), {}, false);
    QVERIFY(!r);
    QCOMPARE(m_out.calls, calls);
    const QString path = ws.path(folder + QStringLiteral("/YOK.FR3"));
    QCOMPARE(QFileInfo::exists(path), created);
    if (created) {
        fr3::Design d;
        QString error;
        QVERIFY2(d.LoadFromFile(path, &error), qPrintable(error));
        // The created design loads without error and has no bands, and the user gets no message on
        // this path.
        QVERIFY(d.AllBands().isEmpty());
        QVERIFY(ws.prompter()->messages().isEmpty());
    } else {
        // Users who may not design get one message built from the full missing path and a fixed
        // suffix.
        QCOMPARE(ws.prompter()->messages(), QStringList{path + QStringLiteral(" Dosyası Bulunamadı")});
    }
}

void TstFr3Runners::missingDetailDesignAsksFirst()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    CoreValues.UserLevel = 6;
    ws.prompter()->clear();
    // Two questions will be answered: no on the first run, yes on the second.
    ws.prompter()->yesNo = {false, true};
    // Declining leaves no file and opens no window; the run returns false.
    QVERIFY(!RunFR3DetailReport(QStringLiteral("YENI.FR3"), nullptr));
    QVERIFY(!QFileInfo::exists(ws.path(QStringLiteral("FR3/YENI.FR3"))));
    QVERIFY(m_out.calls.isEmpty());
    // Accepting creates the file and opens it in the designer, yet the run still returns false.
    QVERIFY(!RunFR3DetailReport(QStringLiteral("YENI.FR3"), nullptr));
    QVERIFY(QFileInfo::exists(ws.path(QStringLiteral("FR3/YENI.FR3"))));
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("design:YENI.FR3")});
    QStringList questions;
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question"))
            questions << s.text;
    // Both runs ask the same question; the created-design message follows only the accepted one.
    QCOMPARE(questions, (QStringList(2, QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? "))));
    QCOMPARE(ws.prompter()->messages(),
             QStringList{QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız...")});
    // The older detail runner asks about its own kind; a user below level 6 is not asked.
    ws.prompter()->clear();
    // Only one answer is needed, because the older detail runner asks a question of its own about
    // FRF designs.
    ws.prompter()->yesNo = {false};
    QVERIFY(!RunFR2DetailReport(QStringLiteral("YENI2.FRF"), nullptr));
    QStringList asked;
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question"))
            asked << s.text;
    QCOMPARE(asked, QStringList{QStringLiteral("FRF dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")});
    // Below level 6 there is no question, only the not-found message with the full FRF path.
    CoreValues.UserLevel = 5;
    ws.prompter()->clear();
    QVERIFY(!RunFR2DetailReport(QStringLiteral("YENI2.FRF"), nullptr));
    QCOMPARE(ws.prompter()->messages(),
             QStringList{ws.path(QStringLiteral("FRF/YENI2.FRF")) + QStringLiteral(" Dosyası Bulunamadı")});
}

void TstFr3Runners::documentsPageByPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("pageByPage");
    QTest::addColumn<QStringList>("calls");
    // Documents that go out at once give a single print of all pages, followed by an empty "said:"
    // entry because the prompter had shown nothing.
    const QString all = QStringLiteral("print:%1::direct:all");
    // Page by page, each print carries one zero-based page, and before it the user was told to
    // insert page n of the total, counted from 1: page 0 goes with 1/2, page 1 with 2/2.
    QTest::newRow("invoice of 2 pages, page by page")
        << "AdsFatura.FR3" << 2 << true
        << QStringList{QStringLiteral("print:AdsFatura.FR3::direct:0"), QStringLiteral("said:1/2 sayfayı takınız."),
                       QStringLiteral("print:AdsFatura.FR3::direct:1"), QStringLiteral("said:2/2 sayfayı takınız.")};
    QTest::newRow("bill of 2 pages, page by page")
        << "ADISYON.FR3" << 2 << true
        << QStringList{QStringLiteral("print:ADISYON.FR3::direct:0"), QStringLiteral("said:1/2 sayfayı takınız."),
                       QStringLiteral("print:ADISYON.FR3::direct:1"), QStringLiteral("said:2/2 sayfayı takınız.")};
    QTest::newRow("invoice of 2 pages, at once") << "AdsFatura.FR3" << 2 << false
                                                 << QStringList{all.arg(QStringLiteral("AdsFatura.FR3")), QStringLiteral("said:")};
    // A one-page document is printed at once even when page by page is asked.
    QTest::newRow("one page, page by page") << "ADSFATURA.FR3" << 1 << true
                                            << QStringList{all.arg(QStringLiteral("ADSFATURA.FR3")), QStringLiteral("said:")};
    QTest::newRow("other design of 2 pages") << "MVFatura.FR3" << 2 << true
                                             << QStringList{all.arg(QStringLiteral("MVFatura.FR3")), QStringLiteral("said:")};
}

// A two-page invoice printed page by page: the information before each page,
// each page alone; other documents go out at once.
void TstFr3Runners::documentsPageByPage()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(bool, pageByPage);
    QFETCH(QStringList, calls);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    // Rows of 800 pixels: one per page.
    WriteDesign(ws, name, StandardDesign(800));
    TDDSet bills(FSDM->DB);
    // The number of rows is also the number of pages: with 800-high rows, bills 1 and 2 give two
    // pages.
    bills.CommandText = QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER<=%1 ORDER BY FISCOUNTER").arg(rows);
    QVERIFY(bills.Open());
    CoreValues.UserLevel = 9;   // never asked
    // Attaching the prompter makes the recorder log the last message at each print.
    m_out.prompter = ws.prompter();
    ws.prompter()->clear();
    QVERIFY(PrintFR3Document(name, {&bills}, pageByPage));
    QCOMPARE(m_out.calls, calls);
}

void TstFr3Runners::documentShownFirst()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("ADISYON.FR3"), StandardDesign());
    // With the show-first setting on, the bill document goes to the preview instead of the
    // printer, even though page by page was asked.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Once Ekranda Goster"), QStringLiteral("1"));
    QVERIFY(PrintFR3Document(QStringLiteral("ADISYON.FR3"), {}, true));
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("preview:ADISYON.FR3")});
}

// A bill design missing from "FR3\" is the program's own; a design already
// there is never replaced.
void TstFr3Runners::shippedDesignsAreUsed()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedBills());
    // The bill header and its lines are two data sets for bill 3; URUNKODU is also read as URUNADI
    // so the designs that print a product name get one.
    TDDSet bill(FSDM->DB), lines(FSDM->DB);
    bill.CommandText = QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER=3");
    lines.CommandText = QStringLiteral("SELECT ADSSATIR.*, URUNKODU AS URUNADI FROM ADSSATIR WHERE FISCOUNTER=3 ORDER BY URUNKODU");
    QVERIFY(bill.Open());
    QVERIFY(lines.Open());
    // The workspace has none of these designs, so each run must provide the shipped one, print it
    // once directly with all pages, and leave it in FR3.
    for (const QString &name : {QStringLiteral("ADISYON.FR3"), QStringLiteral("ADISYONP2.FR3"), QStringLiteral("ADISYONPSON.FR3"),
                                QStringLiteral("MVFatura.FR3"), QStringLiteral("AdsFatura.FR3"), QStringLiteral("SIPARIS.FR3")}) {
        m_out.calls.clear();
        ws.prompter()->clear();
        QVERIFY2(PrintFR3Document(name, {&bill, &lines}, false), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
        QCOMPARE(m_out.calls, QStringList{QStringLiteral("print:") + name + QStringLiteral("::direct:all")});
        QVERIFY(QFileInfo::exists(ws.path(QStringLiteral("FR3/") + name)));
        const QStringList text = m_out.last.TextLines(0);
        // Bill 3 has eight lines, U31 to U38, so exactly eight text lines contain "U3".
        QVERIFY2(text.filter(QStringLiteral("U3")).size() == 8, qPrintable(text.join(QLatin1Char('|'))));
        // The total 3×100.5 is printed with a comma as 301,50; SIPARIS.FR3 and the ADISYONP2
        // design are not checked for it.
        if (name != QLatin1String("SIPARIS.FR3") && !name.startsWith(QLatin1String("ADISYONP2")))
            QVERIFY2(text.contains(QStringLiteral("301,50")), qPrintable(text.join(QLatin1Char('|'))));
    }
    // Not replaced.
    WriteDesign(ws, QStringLiteral("ADISYON.FR3"), StandardDesign());
    // An existing design file is kept: EnsureDefaultDesign returns false, and the earlier
    // StandardDesign stays in place.
    QVERIFY(!EnsureDefaultDesign(QStringLiteral("ADISYON.FR3"), ws.path(QStringLiteral("FR3/ADISYON.FR3"))));
    // A name with no shipped design has no default content.
    QVERIFY(DefaultDesign(QStringLiteral("BASKA.FR3")).isEmpty());
}

// Logo, firm titles, conditions, title and signer go into the objects of
// those names; the texts print as they stand (brackets are no expressions).
void TstFr3Runners::standardObjects()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("STD.FR3"), StandardDesign());
    QDir(ws.folder()).mkpath(QStringLiteral("LOGO"));
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The logo is saved as PNG data under a .JPG name, in the LOGO folder where the runners look
    // for it.
    QVERIFY(logo.save(ws.path(QStringLiteral("LOGO/LOGO.JPG")), "PNG"));
    CoreValues.StandardTitle2 = QStringLiteral("Şube İki");
    ReportConditionText = QStringLiteral("TARIH=[01.03.2026]");
    ReportTitleText = QStringLiteral("Satışlar");
    FSDM->UserFullName = QStringLiteral("Ayşe Yılmaz");
    QVERIFY(RunFR3Report(QStringLiteral("STD.FR3"), {}, false));
    const QStringList dump = m_out.last.DumpLines();
    // The picture object's dump line ends with the loaded image's size, so image=8x4 shows the
    // logo was put into Picture1.
    QVERIFY2(dump.contains(QStringLiteral("  picture Picture1 37.80,37.80 40.00x20.00 image=8x4")), qPrintable(dump.join('\n')));
    // The four texts fill Unvan2, Kosullar, BASLIK and YetkiliAdi in that order. The condition
    // text keeps its brackets, so it was not evaluated as an expression.
    QCOMPARE(m_out.last.TextLines(0),
             (QStringList{QStringLiteral("Şube İki"), QStringLiteral("TARIH=[01.03.2026]"), QStringLiteral("Satışlar"),
                          QStringLiteral("Ayşe Yılmaz")}));
    // An empty standard title empties Unvan2; unset texts leave their objects.
    CoreValues.StandardTitle2.clear();
    ReportConditionText.clear();
    ReportTitleText.clear();
    FSDM->UserFullName.clear();
    QVERIFY(RunFR3Report(QStringLiteral("STD.FR3"), {}, false));
    // Three placeholders remain and Unvan2 gives no text line at all.
    QCOMPARE(m_out.last.TextLines(0), (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
    // Documents fill no signer.
    FSDM->UserFullName = QStringLiteral("Ayşe Yılmaz");
    // PrintFR3Document runs the same design but must leave the signer object unfilled even though
    // a user name is set.
    QVERIFY(PrintFR3Document(QStringLiteral("STD.FR3"), {}, false));
    QVERIFY(!m_out.last.TextLines(0).contains(QStringLiteral("Ayşe Yılmaz")));
}

// The older runner takes the logo of the branch its data set's connection
// works for when there is one, else the common logo.
void TstFr3Runners::olderRunnerBranchLogo()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("STD.FRF"), StandardDesign(), QStringLiteral("FRF"));
    QDir(ws.folder()).mkpath(QStringLiteral("LOGO"));
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(ws.path(QStringLiteral("LOGO/LOGO.JPG")), "PNG"));
    // A smaller 6×3 logo saved as LOGO07.JPG stands for branch 07, next to the common 8×4 logo.
    QVERIFY(logo.scaled(6, 3).save(ws.path(QStringLiteral("LOGO/LOGO07.JPG")), "PNG"));
    TDDSet bills(FSDM->DB);
    bills.CommandText = QStringLiteral("SELECT MASANO FROM ADISYON");
    QVERIFY(bills.Open());
    // Returns the last space-separated field of the Picture1 dump line, such as "image=6x3", or an
    // empty string if there is no picture line.
    const auto picture = [this] {
        for (const QString &line : m_out.last.DumpLines())
            if (line.contains(QLatin1String("picture Picture1")))
                return line.section(QLatin1Char(' '), -1);
        return QString();
    };
    const struct {
        const char *branch;
        bool withDataSet;
        const char *image;
    } cases[] = {{"07", true, "image=6x3"}, {"08", true, "image=8x4"}, {"07", false, "image=8x4"}};
    for (const auto &c : cases) {
        FSDM->DB->eSUBEID = QLatin1String(c.branch);
        QVERIFY(RunFR2Report(QStringLiteral("STD.FRF"), c.withDataSet ? QList<TDDSet *>{&bills} : QList<TDDSet *>{}, false));
        QCOMPARE(picture(), QLatin1String(c.image));
    }
    // Clears the branch so later steps on this connection are not tied to branch 07.
    FSDM->DB->eSUBEID.clear();
}

void TstFr3Runners::listRight()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("GIZLI.FR3"), StandardDesign());
    // With this setting on, reports are limited by the user's list rights, looked up in USERD for
    // the current rights code.
    WriteConfig(QStringLiteral("Raporlar"), QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"), QStringLiteral("1"));
    FSDM->RightsCode = QStringLiteral("KASA");
    // LISTE=0 for this design refuses it to the KASA rights code.
    EXEC(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('KASA','GIZLI.FR3',0)"));
    ws.prompter()->clear();
    QVERIFY(!RunFR3Report(QStringLiteral("GIZLI.FR3"), {}, false));
    QVERIFY(!PrintFR3Document(QStringLiteral("GIZLI.FR3"), {}, false));
    RunUserReport(QStringLiteral("GIZLI.FR3"));
    // Each of the three runners is refused with the same message, and no window opens.
    QCOMPARE(ws.prompter()->messages(), QStringList(3, QStringLiteral("GIZLI.FR3 raporunu almaya yetkili degilsiniz.")));
    QVERIFY(m_out.calls.isEmpty());
    // Granting the right lets the same list runner run.
    EXEC(QStringLiteral("UPDATE USERD SET LISTE=1 WHERE KODU='KASA'"));
    QVERIFY(RunFR3Report(QStringLiteral("GIZLI.FR3"), {}, false));
}

void TstFr3Runners::detailRunnerClearsTexts()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("STD.FR3"), StandardDesign());
    ReportConditionText = QStringLiteral("koşul");
    ReportTitleText = QStringLiteral("başlık");
    CoreValues.UserLevel = 6;
    // Answer 12 cancels. The detail runner still clears the condition and title texts, so they
    // cannot carry over to the next report.
    m_out.answers = {12};
    QVERIFY(!RunFR3DetailReport(QStringLiteral("STD.FR3"), nullptr));
    QVERIFY(ReportConditionText.isEmpty());
    QVERIFY(ReportTitleText.isEmpty());
    // The answer 14 of the detail runners shows the report too.
    m_out.answers = {14};
    // The title is set again because the cancelled run cleared it; the shown report must then
    // carry it in BASLIK.
    ReportTitleText = QStringLiteral("başlık");
    QVERIFY(RunFR3DetailReport(QStringLiteral("STD.FR3"), nullptr));
    QCOMPARE(m_out.calls.last(), QStringLiteral("preview:STD.FR3"));
    QVERIFY(m_out.last.TextLines(0).contains(QStringLiteral("başlık")));
}

void TstFr3Runners::queryDialogOpenAsksNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteDesign(ws, QStringLiteral("STD.FR3"), StandardDesign());
    // Level 8 would normally be asked; the hook says the query dialog is open, so the FR3 detail
    // runner goes straight to the preview.
    CoreValues.UserLevel = 8;
    ReportQueryDialogIsOpen = [] { return true; };
    QVERIFY(RunFR3DetailReport(QStringLiteral("STD.FR3"), nullptr));
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("preview:STD.FR3")});
    // The older detail runner asks all the same.
    WriteDesign(ws, QStringLiteral("STD.FRF"), StandardDesign(), QStringLiteral("FRF"));
    m_out.calls.clear();
    QVERIFY(RunFR2DetailReport(QStringLiteral("STD.FRF"), nullptr));
    // The older detail runner ignores the hook: it asks, takes the default answer 11, then shows.
    QCOMPARE(m_out.calls, (QStringList{QStringLiteral("ask:STD.FRF"), QStringLiteral("preview:STD.FRF")}));
}

void TstFr3Runners::userReports()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ws.prompter()->clear();
    // A missing user report gives one not-found message with its path under Rpr, resolved by the
    // program folder.
    RunUserReport(QStringLiteral("SATIS.RPR"));
    QCOMPARE(ws.prompter()->messages(),
             QStringList{progfolder::ResolvePath(QStringLiteral("Rpr\\SATIS.RPR")) + QStringLiteral(" Dosyası Bulunamadı")});
    // A name that leaves the folder is never opened.
    ws.prompter()->clear();
    // A name climbing out of Rpr gives one not-found message and opens no window.
    RunUserReport(QStringLiteral("..\\Database.Ini"));
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY(ws.prompter()->messages().at(0).endsWith(QStringLiteral("Dosyası Bulunamadı")));
    QVERIFY(m_out.calls.isEmpty());
    QFile f(progfolder::ResolvePath(QStringLiteral("Rpr\\SATIS.RPR")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A user report file holds a statement line and then a template line.
    f.write("SELECT * FROM URUN\n{[ADI]}\n");
    f.close();
    RunUserReport(QStringLiteral("SATIS.RPR"));
    // An existing report goes to the query window under its file name.
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("query:SATIS.RPR")});
    // Tracing is on while the query window runs and off again afterwards.
    QVERIFY(m_out.traceDuringQuery);
    QVERIFY(!CoreValues.SqlTraceActive);
    // The report password refused: nothing opens.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Raporlama Şifresi"), HashPassword(QStringLiteral("r")));
    ws.prompter()->passwords = {QStringLiteral("x")};
    RunUserReport(QStringLiteral("SATIS.RPR"));
    QCOMPARE(m_out.calls.size(), 1);
}

// "&Adisyon" with FastReport bills on and no window hook prints the bill's
// shipped design through the engine, counted as printed.
void TstFr3Runners::billThroughTheEngine()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ResetWorkingValues();
    // Seeds a department, a waiter, two products and table 5 for a bill on the restaurant side.
    QVERIFY(Seed({kDepartRestoran, kWaiterAli,
                  QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('K1','KÖFTE','YEMEK',50,'1',1)"),
                  QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('I1','AYRAN','ICECEK',12.5,'2',2)"),
                  QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',1)")}));
    // FR3 bill printing is on and the language choice is off for bills.
    WriteConfig(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    TTestFDM fdm(FSDM->DB);
    // Loads the bill switches after the two settings above are written.
    fdm.LoadBillSwitches();
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    const int bill = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // The lines give 2×50 = 100 and 3×12.5 = 37.5, so the bill totals 137.5, printed as 100,00,
    // 37,50 and 137,50.
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,HHOUR) "
                        "VALUES (%1,'K1',2,50,100,0,1,'01',0,0,0)")
             .arg(bill));
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,HHOUR) "
                        "VALUES (%1,'I1',3,12.5,37.5,0,1,'01',0,0,0)")
             .arg(bill));
    // The lines were inserted with SQL, so the line table is opened again and the totals are
    // recalculated before printing.
    fdm.tAdsSatir->Open();
    fdm.RecalcBillTotals();
    ws.prompter()->clear();
    QVERIFY2(BuiltInPrinting(fdm).PrintBill(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    // One direct print of the whole shipped bill design, through the recorder.
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("print:ADISYON.FR3::direct:all")});
    const QStringList text = m_out.last.TextLines(0);
    for (const QString &want : {QStringLiteral("ADİSYON"), QStringLiteral("Masa : 5"), QStringLiteral("Fiş No : 1"),
                                QStringLiteral("KÖFTE "), QStringLiteral("100,00"), QStringLiteral("AYRAN "),
                                QStringLiteral("37,50"), QStringLiteral("137,50")})
        QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral(" not in ") + text.join(QLatin1Char('|'))));
    // The print is counted on the bill: YAZCOUNT becomes 1.
    QCOMPARE(Sql(QStringLiteral("SELECT YAZCOUNT FROM ADISYON WHERE FISCOUNTER=%1").arg(bill)), QStringLiteral("1"));
    // The same bill as a PDF through a PDF printer named in the design.
    fr3::Design d;
    QString error;
    QVERIFY(d.LoadFromFile(ws.path(QStringLiteral("FR3/ADISYON.FR3")), &error));
    // The printer named in the design is a PDF file, written into the workspace as Adisyon.pdf.
    d.printerName = QStringLiteral("pdf:Adisyon.pdf");
    QVERIFY(d.SaveToFile(ws.path(QStringLiteral("FR3/ADISYON.FR3")), &error));
    // Without outputs installed, the bill goes through the engine's own printing to that PDF
    // instead of the recorder.
    SetReportOutputs(nullptr);
    QVERIFY2(BuiltInPrinting(fdm).PrintBill(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    const QString pdf = PdfPages(ws.path(QStringLiteral("Adisyon.pdf"))).join(QLatin1Char('\n'));
    // The PDF holds a product, the total and "Fiş No : 2", where the first print showed 1.
    QVERIFY2(pdf.contains(QStringLiteral("KÖFTE")) && pdf.contains(QStringLiteral("Fiş No : 2")) &&
                 pdf.contains(QStringLiteral("137,50")),
             qPrintable(pdf));
    // Installs the recorder again so the rest of the slot and cleanup run as in every other test.
    SetReportOutputs(&m_out);
}

int main(int argc, char **argv)
{
    // The tests create and save images and render reports, so a GUI application object is created
    // before the test object runs.
    QGuiApplication app(argc, argv);
    TstFr3Runners t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fr3runners.moc"

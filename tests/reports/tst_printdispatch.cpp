// The print dispatcher: the decision table, and the outputs it reaches.
#include "reports/MemSet.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/RawPrinting.h"
#include "reports/ReportOutputs.h"
#include "core/session/TFSDM.h"
#include "reports/TextTemplate.h"

#include <QTemporaryDir>
#include <QtTest>

// Registers ReportStep with the meta-type system so it can be a column type in decisionTable_data
// and be read back with QFETCH in decisionTable.
Q_DECLARE_METATYPE(ReportStep)

namespace {

// Records what the dispatcher sends where.
class RecordingOutputs : public TReportOutputs
{
public:
    // One entry per output call, in call order, built as a kind prefix, a colon and the argument;
    // tests compare the whole list, so an extra or repeated call fails them.
    QStringList calls;
    // Replaced on every ShowReportText call, so it holds the lines of the last text shown;
    // listsAndSheets reads the heading and first row from it.
    QStringList shownLines;
    QString printerToChoose;    // empty: the dialog is cancelled
    // The printer list passed to the last ChoosePrinter call.
    QStringList offeredPrinters;
    // Returned as-is by ChooseSaveFile; left empty it stands for a cancelled save dialog, which
    // textFile expects to end with nothing sent.
    QString saveFile;

    bool ShowReportText(const QString &caption, const QStringList &lines) override
    {
        calls << QStringLiteral("text:") + caption;
        shownLines = lines;
        return true;
    }
    bool ShowReportAsFastReport(const QString &reportName, TDDSet *) override
    {
        calls << QStringLiteral("fastreport:") + reportName;
        return true;
    }
    bool ExportToExcelBook(TDDSet *lines, const QString &reportName) override
    {
        // The tag carries the record count, or -1 when no data set is given, so withoutTemplate
        // can check that the two-row data set reached the export ("excel:YOK.RPR:2").
        calls << QStringLiteral("excel:") + reportName + QStringLiteral(":") + QString::number(lines ? lines->RecordCount() : -1);
        return true;
    }
    bool RunFR3DetailReport(const QString &designName, TDDSet *) override
    {
        calls << QStringLiteral("fr3:") + designName;
        return true;
    }
    bool SaveDataSetXml(TDDSet *, const QString &fileName) override
    {
        // Only the file name is recorded, so the tag does not depend on the temporary folder's
        // path.
        calls << QStringLiteral("xml:") + QFileInfo(fileName).fileName();
        return true;
    }
    // Records "choose" even when the choice is cancelled; the choice succeeds only when
    // printerToChoose is non-empty, and that value becomes the printer the dispatcher prints on.
    bool ChoosePrinter(const QStringList &printers, const QString &, QString &chosen) override
    {
        calls << QStringLiteral("choose");
        offeredPrinters = printers;
        chosen = printerToChoose;
        return !chosen.isEmpty();
    }
    QString ChooseSaveFile(const QString &ext, const QString &filter, const QString &folder) override
    {
        // Only the folder's last name is kept, so textFile can expect "save:Txt:Text|*.txt:Text"
        // wherever the temporary folder lives.
        calls << QStringLiteral("save:") + ext + QStringLiteral(":") + filter + QStringLiteral(":") +
                     QDir(folder).dirName();
        return saveFile;
    }
    bool OpenTemplateForEditing(const QString &path) override
    {
        calls << QStringLiteral("edit:") + QFileInfo(path).fileName();
        return true;
    }
};

// Writes a template under the folder's Tsr subfolder, where the dispatcher looks for it; a failed
// open is recorded as a test failure by QVERIFY and returns from this helper only, not from the
// calling test.
void WriteTemplate(const QString &folder, const QString &name, const QString &text)
{
    // mkpath also succeeds when Tsr already exists, so init can call this before every test
    // function.
    QDir(folder).mkpath(QStringLiteral("Tsr"));
    QFile f(folder + QStringLiteral("/Tsr/") + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened, so a missing output fails the
    // comparison instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstPrintDispatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void decisionTable_data();
    void decisionTable();
    void listsAndSheets();
    void billsGoStraightToThePrinter();
    void printerChoice();
    void withoutTemplate();
    void editingTemplate();
    void textFile();
    void notAvailableYet_data();
    void notAvailableYet();
    void designOfTheListOnTheEngine();
    void missingTemplate();

private:
    // Created once with the test object, so every test function shares it: files written by one
    // test, such as SATIS.RPR or the printer files, stay for the later ones.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterGuard> m_guard;
    RecordingOutputs m_out;
    // An in-memory data set with a text and a float column; it is filled once and reused by every
    // test function.
    TMemSet m_ds;
};

void TstPrintDispatch::init()
{
    // Points the program folder at the temporary directory, so template, FR3 and Text folders are
    // all looked up and made inside it.
    progfolder::SetProgramFolder(m_dir.path());
    // Cleared before the guard installs it, so messages from an earlier test function are not
    // counted by the next one.
    m_prompter.clear();
    m_guard = std::make_unique<PrompterGuard>(&m_prompter);
    // Assigning a fresh recorder clears calls and every scripted answer while keeping the same
    // object address that SetReportOutputs is given next.
    m_out = RecordingOutputs();
    SetReportOutputs(&m_out);
    CoreValues.ListOutputKind = 0;
    // Fields and rows are added only on the first run: m_ds lives across test functions and would
    // otherwise get duplicated columns and extra rows.
    if (m_ds.FieldCount() == 0) {
        m_ds.Field(QStringLiteral("ADI"), schema::ColType::Text).Field(QStringLiteral("TUTAR"), schema::ColType::Float);
        m_ds.Row({QStringLiteral("Çay"), 7.5});
        m_ds.Row({QStringLiteral("Su"), 2.0});
    }
    // Both templates are rewritten before each test; listsAndSheets expects LISTE.LST to give the
    // heading "Liste" followed by one line per record.
    WriteTemplate(m_dir.path(), QStringLiteral("LISTE.LST"), QStringLiteral("Liste\n{[ADI  ][$TUTAR ]}\n"));
    WriteTemplate(m_dir.path(), QStringLiteral("ADISYON.RPF"), QStringLiteral("Adisyon\n{[ADI  ][$TUTAR ]}\n"));
}

void TstPrintDispatch::cleanup()
{
    // Unhooks the recorder from the dispatcher before the guard is released, and puts
    // ListOutputKind back to 0 so a kind set by one test does not reach the next.
    SetReportOutputs(nullptr);
    m_guard.reset();
    CoreValues.ListOutputKind = 0;
}

void TstPrintDispatch::decisionTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("listKind");
    QTest::addColumn<bool>("direct");        // "Siparis ve Adisyon Direk Dos Ciktisi Ver"
    QTest::addColumn<QString>("folio");      // "Folyo ve Fatura Çıktısı ..."
    QTest::addColumn<bool>("longBill");      // "Epson TMU Printerda Uzun Adisyon Bas"
    QTest::addColumn<int>("kind");
    QTest::addColumn<ReportStep>("step");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<QString>("design");

    using S = ReportStep;
    // The folio setting used by every row that is not about folios and invoices.
    const QString z = QStringLiteral("0");
    // design defaults to empty, the expected designName for every row but the FR3Design one.
    auto row = [&](const char *tag, const char *name, int listKind, bool direct, const QString &folio, bool longBill,
                   int kind, S step, bool expand, const char *design = "") {
        QTest::newRow(tag) << QString::fromUtf8(name) << listKind << direct << folio << longBill << kind << step << expand
                           << QString::fromUtf8(design);
    };
    // Bills, kitchen orders and sheets.
    row("bill, direct", "ADISYON.RPF", 0, true, z, false, 9, S::PrintDos, true);
    // With direct output on, a bill is printed raw at kind 9 even though listKind is 3.
    row("bill, direct, whatever the kind", "ADISYON.RPF", 3, true, z, false, 9, S::PrintDos, true);
    row("bill, long-bill routine", "ADISYON.RPF", 0, true, z, true, 9, S::PrintBillDos, true);
    // The long-bill setting is ignored for any name but ADISYON.RPF, so ADSBAS.RPF falls back to
    // the plain raw print.
    row("long-bill routine is for ADISYON.RPF only", "ADSBAS.RPF", 9, false, z, true, 9, S::PrintDos, true);
    row("bill, not direct: viewer", "ADISYON.RPF", 0, false, z, false, 0, S::ShowText, true);
    row("bill, not direct, kind 9: raw", "ADISYON.RPF", 9, false, z, false, 9, S::PrintDos, true);
    // Sheet templates turn list kinds 1, 2 and 4 into kind 0, the text viewer.
    row("sheet, kind 2 becomes 0", "MUSTERIK.Rpf", 2, false, z, false, 0, S::ShowText, true);
    row("sheet, kind 4 prints in the viewer", "SIPARIS.RPF", 4, false, z, false, 0, S::ShowText, true);
    row("sheet, kind 1 becomes 0", "RestRez.Rpf", 1, false, z, false, 0, S::ShowText, true);
    // Folios and invoices by their own setting.
    row("folio 0", "TCIN.RPF", 0, false, z, false, 0, S::ShowText, true);
    row("folio 1", "TCIN.RPF", 0, false, QStringLiteral("1"), false, 0, S::PrintDos, true);
    // For invoices the folio setting wins over direct output: kind stays 9 but the step is the
    // viewer.
    row("invoice 2", "FFATURA.RPF", 0, true, QStringLiteral("2"), false, 9, S::ShowText, true);
    row("invoice 3", "OZFAT.RPF", 0, false, QStringLiteral("3"), false, 0, S::ExcelExport, true);
    row("invoice 4", "XOZFAT.RPF", 0, false, QStringLiteral("4"), false, 0, S::SaveText, true);
    // A folio setting outside "0" to "4" reaches no output at all.
    row("folio, other value", "TCIN.RPF", 0, false, QStringLiteral("7"), false, 0, S::Nothing, true);
    // Lists.
    row("list 0", "MUSTERIL.Lst", 0, true, z, false, 0, S::ShowText, true);
    row("list 1", "MUSTERIL.Lst", 1, true, z, false, 1, S::FastReport, true);
    row("list 2", "MUSTERIL.Lst", 2, true, z, false, 2, S::ExcelExport, true);
    row("list 3", "MUSTERIL.Lst", 3, true, z, false, 3, S::SaveText, true);
    // Editing the template needs no expansion, hence expand false.
    row("list 4: edit", "MUSTERIL.Lst", 4, true, z, false, 4, S::EditTemplate, false);
    // The design name is the template's stem in upper case with ".FR3": "MusteriL.Lst" gives
    // "MUSTERIL.FR3".
    row("list 5: design", "MusteriL.Lst", 5, true, z, false, 5, S::FR3Design, true, "MUSTERIL.FR3");
    row("list 9: nothing", "MUSTERIL.Lst", 9, true, z, false, 9, S::Nothing, true);
    // User reports and other templates.
    row("report 0", "Satis.RPR", 0, true, z, false, 0, S::ShowText, true);
    // For user reports, kinds 1 and 2 work on the data set alone and skip the template, while a
    // label at kind 1 is still expanded.
    row("report 1: without the template", "Satis.RPR", 1, true, z, false, 1, S::FastReport, false);
    row("report 2: without the template", "Satis.RPR", 2, true, z, false, 2, S::ExcelExport, false);
    row("report 3", "Satis.RPR", 3, true, z, false, 3, S::SaveText, true);
    row("report 4: nothing", "Satis.RPR", 4, true, z, false, 4, S::Nothing, true);
    row("report 5: xml", "Satis.RPR", 5, true, z, false, 5, S::SaveXml, true);
    row("report 9", "Satis.RPR", 9, true, z, false, 9, S::PrintDos, true);
    row("label 1: preview from the template", "Etiket.SBL", 1, true, z, false, 1, S::FastReport, true);
    row("label 5", "Etiket.SBL", 5, true, z, false, 5, S::SaveXml, true);
    row("label 9", "Etiket.SBL", 9, true, z, false, 9, S::PrintDos, true);
    row("unknown kind", "Etiket.SBL", 7, true, z, false, 7, S::Nothing, true);
}

void TstPrintDispatch::decisionTable()
{
    QFETCH(QString, name);
    QFETCH(int, listKind);
    QFETCH(bool, direct);
    QFETCH(QString, folio);
    QFETCH(bool, longBill);
    QFETCH(int, kind);
    QFETCH(ReportStep, step);
    QFETCH(bool, expand);
    QFETCH(QString, design);
    PrintReportSettings s;
    s.listOutputKind = listKind;
    s.rpfDirectDos = direct;
    s.folioInvoiceOutput = folio;
    s.longBillOnEpson = longBill;
    // DecidePrintReport only decides from the name and the settings; no output is reached, so all
    // four fields of the decision can be compared directly.
    const PrintDecision d = DecidePrintReport(name, s);
    QCOMPARE(d.kind, kind);
    QCOMPARE(d.step, step);
    QCOMPARE(d.expand, expand);
    QCOMPARE(d.designName, design);
}

void TstPrintDispatch::listsAndSheets()
{
    // The lower-case name still reaches the LISTE.LST template, and the viewer is given the name
    // as the caller wrote it.
    PrintReportResult r = PrintReport(QStringLiteral("liste.lst"), &m_ds, &m_ds);
    QVERIFY(r.sent);
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("text:liste.lst")});
    QCOMPARE(m_out.shownLines.value(0), QStringLiteral("Liste"));
    // 7.5 is written with a comma decimal and two places, "7,50", right-aligned after the name.
    QCOMPARE(m_out.shownLines.value(1), QStringLiteral(" Çay         7,50 "));

    m_out.calls.clear();
    CoreValues.ListOutputKind = 5;
    r = PrintReport(QStringLiteral("liste.lst"), &m_ds, &m_ds);
    // Kind 5 hands the list to the FR3 output under the upper-case design name, not to the viewer.
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("fr3:LISTE.FR3")});

    // Kind 9 with a list expands the template and sends nothing.
    m_out.calls.clear();
    CoreValues.ListOutputKind = 9;
    // Kind 9 with a list gives the Nothing step: the template is expanded, but no output is
    // reached.
    r = PrintReport(QStringLiteral("LISTE.LST"), &m_ds, &m_ds);
    QVERIFY(r.expanded);
    QVERIFY(!r.sent);
    QVERIFY(m_out.calls.isEmpty());
}

void TstPrintDispatch::billsGoStraightToThePrinter()
{
    // "Siparis ve Adisyon Direk Dos Ciktisi Ver" is "1" by default: the bill goes
    // to its printer without a dialog, whatever ListOutputKind is.
    const QString out = m_dir.path() + QStringLiteral("/kasa.prn");
    // A printer name starting with "file:" sends the raw output to that file, so the bill's bytes
    // can be read back; no output call is recorded.
    PrintReportResult r = PrintReport(QStringLiteral("ADISYON.RPF"), &m_ds, &m_ds, QStringLiteral("file:") + out);
    QCOMPARE(r.decision.step, ReportStep::PrintDos);
    QVERIFY(r.sent);
    QVERIFY(m_out.calls.isEmpty());
    QCOMPARE(ReadAll(out), QByteArray("Adisyon\x0f\r\n"
                                      " \x80" "ay         7,50 \r\n"
                                      " Su          2,00 \r\n"
                                      " =================\r\n"
                                      "             9,50 \r\n"
                                      " \r\n"
                                      "\x0c\r\n"));
    // A list printed afterwards still uses ListOutputKind.
    QCOMPARE(CoreValues.ListOutputKind, 0);
    // The same dispatcher, with ListOutputKind still 0, sends a list to the viewer after the bill.
    PrintReport(QStringLiteral("LISTE.LST"), &m_ds, &m_ds);
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("text:LISTE.LST")});
}

void TstPrintDispatch::printerChoice()
{
    // An unknown printer name opens the printer choice; cancel prints nothing.
    PrintReportResult r = PrintReport(QStringLiteral("ADISYON.RPF"), &m_ds, &m_ds, QStringLiteral("Bilinmeyen Yazıcı"));
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("choose")});
    QVERIFY(!r.sent);
    QVERIFY(m_prompter.messages().isEmpty());

    // The choice is printed on.
    const QString out = m_dir.path() + QStringLiteral("/secilen.prn");
    m_out.calls.clear();
    m_out.printerToChoose = QStringLiteral("file:") + out;
    // An empty printer name also opens the choice, and the chosen "file:" printer then receives
    // the bill.
    r = PrintReport(QStringLiteral("ADISYON.RPF"), &m_ds, &m_ds, QString());
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("choose")});
    QVERIFY(r.sent);
    QVERIFY(ReadAll(out).startsWith("Adisyon"));
}

void TstPrintDispatch::withoutTemplate()
{
    // Kind 2 with a user report exports the data set without loading a template
    // (there is none).
    CoreValues.ListOutputKind = 2;
    // YOK.RPR exists nowhere under Tsr, yet no missing-template message is shown because this kind
    // never loads the template.
    const PrintReportResult r = PrintReport(QStringLiteral("YOK.RPR"), &m_ds, &m_ds);
    QVERIFY(!r.expanded);
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("excel:YOK.RPR:2")});
    QVERIFY(m_prompter.messages().isEmpty());
}

void TstPrintDispatch::editingTemplate()
{
    // Kind 4 with a list and no password set: the editor only.
    CoreValues.ListOutputKind = 4;
    const PrintReportResult r = PrintReport(QStringLiteral("LISTE.LST"), &m_ds, &m_ds);
    QVERIFY(!r.expanded);
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("edit:LISTE.LST")});
    QVERIFY(m_prompter.said.empty());
}

void TstPrintDispatch::textFile()
{
    CoreValues.ListOutputKind = 3;
    m_out.saveFile = m_dir.path() + QStringLiteral("/liste.txt");
    PrintReportResult r = PrintReport(QStringLiteral("LISTE.LST"), &m_ds, &m_ds);
    QVERIFY(r.sent);
    // The save dialog is opened with the "Txt" extension, a text filter and the program folder's
    // Text subfolder, which the dispatcher creates.
    QCOMPARE(m_out.calls, QStringList{QStringLiteral("save:Txt:Text|*.txt:Text")});
    QVERIFY(QFileInfo(m_dir.path() + QStringLiteral("/Text")).isDir());
    const QByteArray text = ReadAll(m_out.saveFile);
    // The saved file has CR LF line ends and starts with the heading and the first row, as in the
    // viewer.
    QVERIFY(text.startsWith("Liste\r\n \xc3\x87" "ay         7,50 \r\n"));
    // Cancel saves nothing.
    m_out.saveFile.clear();
    // With saveFile cleared, ChooseSaveFile returns an empty name, standing for a cancelled save
    // dialog.
    r = PrintReport(QStringLiteral("LISTE.LST"), &m_ds, &m_ds);
    QVERIFY(!r.sent);
}

// An output that is not there yet says so and is not counted as sent.
void TstPrintDispatch::notAvailableYet_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("message");
    // Each row gives the list kind, the template name and the start of the one message expected
    // when no output is installed.
    QTest::newRow("text viewer") << 0 << "LISTE.LST" << "Metin görüntüleyici henüz kullanılamıyor: LISTE.LST";
    // The list design built from the template is made; its preview window is not.
    QTest::newRow("FastReport preview") << 1 << "SATIS.RPR" << "Rapor önizleme penceresi henüz kullanılamıyor: SATIS.RPR";
    QTest::newRow("XML") << 5 << "SATIS.RPR" << "XML çıktısı henüz kullanılamıyor: ";
}

void TstPrintDispatch::notAvailableYet()
{
    QFETCH(int, kind);
    QFETCH(QString, report);
    QFETCH(QString, message);
    // A user report template whose first line is a statement, followed by its text; it is written
    // here since init writes only the list and the bill.
    WriteTemplate(m_dir.path(), QStringLiteral("SATIS.RPR"), QStringLiteral("SELECT 1\nSatış\n{[ADI  ][$TUTAR ]}\n"));
    // With no outputs installed the dispatcher reaches none of them and must tell the user through
    // the prompter instead.
    SetReportOutputs(nullptr);
    CoreValues.ListOutputKind = kind;
    const PrintReportResult r = PrintReport(report, &m_ds, &m_ds);
    QVERIFY(!r.sent);
    QCOMPARE(m_prompter.messages().size(), 1);
    // Only the start is compared, since the XML message goes on after its colon.
    QVERIFY2(m_prompter.messages().at(0).startsWith(message), qPrintable(m_prompter.messages().at(0)));
}

// Kind 5 of a list runs its ".FR3" design on the report engine: a design
// that is not there is named to a user who may not design, and nothing is
// made.
void TstPrintDispatch::designOfTheListOnTheEngine()
{
    SetReportOutputs(nullptr);
    CoreValues.UserLevel = 1;
    CoreValues.ListOutputKind = 5;
    const PrintReportResult r = PrintReport(QStringLiteral("LISTE.LST"), &m_ds, &m_ds);
    QVERIFY(!r.sent);
    QCOMPARE(r.decision.step, ReportStep::FR3Design);
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY2(m_prompter.messages().at(0).endsWith(QStringLiteral("/FR3/LISTE.FR3 Dosyası Bulunamadı")),
             qPrintable(m_prompter.messages().at(0)));
    // The missing design is reported, not created on the spot.
    QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/FR3/LISTE.FR3")));
}

void TstPrintDispatch::missingTemplate()
{
    // No template of this name exists, so the dispatcher stops before any output and shows one
    // message naming the path it looked for.
    const PrintReportResult r = PrintReport(QStringLiteral("YOK.LST"), &m_ds, &m_ds);
    QVERIFY(!r.sent);
    QVERIFY(m_out.calls.isEmpty());
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(m_prompter.messages().at(0).endsWith(QStringLiteral("/Tsr/YOK.LST Form Dosyasi Bulunamadi")));
}

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_GUILESS_MAIN(TstPrintDispatch)
#include "tst_printdispatch.moc"

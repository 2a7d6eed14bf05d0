// The report query dialog and the SQL report designer on both engines: a
// report run with criteria rows into the text viewer, output kind 7 without
// its design, the menu entry, the designer's run, refusal, template, "show"
// without a user and named designs; the query builder page from tables to
// the designer's memo, the editable list (rights, password, a change that
// locks and re-reads its row, a row changed or deleted meanwhile refused),
// the memo font and output settings, the grid's HTML and text exports, the
// memo's line tools and the query dialog's captions in another language.
#include "reports/ExcelExport.h"
#include "tests/common/FtpPeer.h"
#include "tests/common/GoldenFile.h"
#include "core/net/FtpUpdater.h"
#include "reports/Fr3Host.h"
#include "ui/forms/GridOutputs.h"
#include "tests/common/ModalDriver.h"
#include "ui/forms/StdDataWindow.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "reports/ReportQuery.h"
#include "core/session/TDDSet.h"
#include "ui/reports/TFFilitre.h"
#include "ui/reports/TFRaporTas.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/CaptionFit.h"
#include "tests/common/WindowPicture.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMimeData>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

struct RecordingOutputs : TReportOutputs {
    QStringList shown;
    QString caption;
    QString designed;          // the design file the designer opened
    int designedRows = -1;     // the rows of its first data set
    bool DesignReport(TFFastReport3 &host) override
    {
        designed = host.FileName;
        // -1 marks a host with no first data set, so a test can tell it apart from a data set that
        // has 0 rows.
        designedRows = host.DataSet(1) ? host.DataSet(1)->RecordCount() : -1;
        return true;
    }
    // Overwrites rather than appends. Tests clear shown before a run, so a refused run leaves it
    // empty.
    bool ShowReportText(const QString &c, const QStringList &lines) override
    {
        caption = c;
        shown = lines;
        return true;
    }
};

// Writes the lines as UTF-8 and makes the parent folders first. If the open fails, QVERIFY marks
// the test failed and returns from this helper only, and the caller goes on.
void WriteFile(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line ends in CR LF, the last one included: {"a","b"} is written as "a\r\nb\r\n".
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// Programs the exports would start, caught.
struct Opener {
    // The argument list of each program start, in call order.
    QList<QStringList> arguments;
    // Default member initialisers run before the constructor body, so saved holds the hook as it
    // was before this object replaced it. The destructor puts it back.
    std::function<bool(const QString &, const QStringList &)> saved = gridout::StartProgram;
    std::function<bool(const QString &)> savedExcel = excel::OpenExportedFile;
    // Paths handed to the spreadsheet opener, in call order.
    QStringList books;
    Opener()
    {
        // Records the arguments and reports success, so no program is started while an Opener
        // lives.
        gridout::StartProgram = [this](const QString &, const QStringList &a) {
            arguments << a;
            return true;
        };
        excel::OpenExportedFile = [this](const QString &p) {
            books << p;
            return true;
        };
    }
    // Restores both hooks, so exports in later tests behave as before this object was made.
    ~Opener()
    {
        gridout::StartProgram = saved;
        excel::OpenExportedFile = savedExcel;
    }
};

// Returns the whole file as UTF-8, or an empty string when it cannot be opened, so a missing
// export fails the contains checks that follow.
QString ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// A QtTest object whose slots run in declaration order. Each _data slot feeds the slot of the same
// name, one row at a time.
class TstReportWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // The workspace lives through every test function: kept when one fails.
    void cleanup() { testenv::NoteTestOutcome(); }
    void queryDialogRunsCriteria();
    void kindSevenWithoutDesign();
    void menuEntry();
    void designerRunsAndRefuses();
    void designerTypedSql_data();
    void designerTypedSql();
    void designerChangeNeverReachesLog();
    void reportPasswordsOnEveryPath();
    void designerShowWithoutUser();
    void designerNamedDesign();
    void builderPage();
    void fontAndOutputSettings();
    void exportsAndMemoTools();
    void queryDialogTranslated();
    void listEditing();
    void rightsAndPrintPreview();
    void stockCountStartsAtLastCount();
    void designButton();
    void updateFromSite();
    void designerShowWithoutTemplate_data();
    void designerShowWithoutTemplate();
    // Last: it leaves the touch style's widget style in place.
    void designerCaptionsFit_data();
    void designerCaptionsFit();

private:
    // Created in initTestCase and kept for the whole run. It gives each test the scripted
    // prompter.
    std::unique_ptr<testenv::Workspace> m_ws;
    // Installed as the report outputs in initTestCase. As a member of the test object it lives
    // past every window the test functions create.
    RecordingOutputs m_outputs;
};

void TstReportWindows::initTestCase()
{
    const testenv::OutcomeNote note;
    m_ws = std::make_unique<testenv::Workspace>();
    // A workspace that failed to set up stops the whole run here, with its error as the message.
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    SetReportOutputs(&m_outputs);
    // Four rows with BORC 100, 250, 40 and 75. Later tests check that COUNT(*) is still 4 after
    // any statement they refuse or undo.
    for (const QString &v : {QStringLiteral("'A1','Kira',100"), QStringLiteral("'A2','Elektrik',250"),
                             QStringLiteral("'B1','Su',40"), QStringLiteral("'B2','Gaz',75")})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO CARIISL (KODU,ACIKLAMA,BORC) VALUES (") + v + QLatin1Char(')'));
    // The dialog reads CARI.RPR line by line: the statement, the output kind 0, the title with its
    // leading spaces, and the body template.
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\CARI.RPR")),
              {QStringLiteral("SELECT KODU,ACIKLAMA,BORC FROM CARIISL WHERE BORC>0 ORDER BY KODU"), QStringLiteral("0"),
               QStringLiteral("   CARİ LİSTESİ"), QStringLiteral("{[KODU ] [ACIKLAMA  ] [$BORC:N ]}")});
}

void TstReportWindows::queryDialogRunsCriteria()
{
    TFFilitre w(QStringLiteral("CARI.RPR"));
    w.show();
    QCOMPARE(w.TableCB.at(0)->count(), 4);   // empty + three slots
    QVERIFY(ReportQueryDialogIsOpen && ReportQueryDialogIsOpen());
    // KODU from A2 to B1 keeps A2 (Elektrik) and B1 (Su). It drops A1 (Kira), which sorts before
    // A2, and B2, which sorts after B1.
    w.TableCB.at(0)->setCurrentText(QStringLiteral("KODU"));
    w.EDeger.at(0)->setText(QStringLiteral("A2"));
    w.EDegerS.at(0)->setText(QStringLiteral("B1"));
    m_outputs.shown.clear();
    QVERIFY(w.RaporlaClick());
    const QString text = m_outputs.shown.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("Elektrik")) && text.contains(QStringLiteral("Su")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Kira")));
    // Kind 0 comes from the second line of the report file.
    QCOMPARE(CoreValues.ListOutputKind, 0);
    // The condition text lists each filled slot as field, from value, "..", to value, and ends
    // each with a comma.
    QCOMPARE(ReportConditionText, QStringLiteral(" Koşullar : KODU: A2 .. B1, "));
    // A value that tries to be SQL is a value: nothing matches, nothing breaks.
    w.EDeger.at(0)->setText(QStringLiteral("' OR 1=1 --"));
    // Copies slot 0's from-value into its to-value, so the same text bounds both ends of the
    // range.
    w.BtnCopyClick(0);
    QCOMPARE(w.EDegerS.at(0)->text(), QStringLiteral("' OR 1=1 --"));
    m_outputs.shown.clear();
    w.RaporlaClick();
    QVERIFY(!m_outputs.shown.join(QLatin1Char('\n')).contains(QStringLiteral("Kira")));
    // The quoted text was compared as a value only. No row was removed, and the table still has
    // its four rows.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("4"));
    w.close();
}

void TstReportWindows::kindSevenWithoutDesign()
{
    // YEDI.RPR asks for kind 7, but no design file is written for it. The dialog falls back to
    // kind 2, checks the third radio button and hides the design button.
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\YEDI.RPR")),
              {QStringLiteral("SELECT KODU FROM CARIISL"), QStringLiteral("7"), QStringLiteral("{[KODU]}")});
    TFFilitre w(QStringLiteral("YEDI.RPR"));
    QCOMPARE(w.OutputKind(), 2);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru2"))->isChecked());
    QVERIFY(w.BDizayn->isHidden());
}

void TstReportWindows::menuEntry()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // One yes answer, for the question the dialog asks before adding to the menu.
    p->yesNo = {true};
    TFFilitre w(QStringLiteral("CARI.RPR"));
    // Removed first, so the file holds only the entry written now.
    QFile::remove(CoreValues.ReportMenuFile);
    w.BitBtn1Click();
    QFile f(CoreValues.ReportMenuFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The entry is the title with its leading spaces trimmed, then "=", then the report file name.
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("CARİ LİSTESİ=CARI.RPR"));
    QCOMPARE(p->lastMessage(), QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
}

void TstReportWindows::designerRunsAndRefuses()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Level 1 lets a read run, but a change is refused below.
    CoreValues.UserLevel = 1;
    TFRaporTas w;
    const int logs = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    w.MM->setPlainText(QStringLiteral("SELECT KODU,BORC FROM CARIISL ORDER BY KODU"));
    QVERIFY(w.N2RaporuYkle1Click());
    // All four seeded rows come back, and the count label reports the same number.
    QCOMPARE(w.DBG->model()->rowCount(), 4);
    QCOMPARE(w.RCLABEL->text(), QStringLiteral(" Listelenen  : 4"));
    // The title is made from the table in the statement plus " Listesi".
    QCOMPARE(w.EBaslik->text(), QStringLiteral("CARIISL Listesi"));
    // One LOG row is written for each statement that runs.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logs + 1);
    // The template from the grid: three lines ending in the body line.
    QVERIFY(w.TasarmHazrla1Click());
    const QStringList lines = w.MM->toPlainText().split(QLatin1Char('\n'));
    // The template's last line is the body line in braces. BORC becomes a numeric field marked
    // with $ and :N.
    QVERIFY(lines.last().startsWith(QLatin1Char('{')));
    QVERIFY(lines.last().contains(QStringLiteral("[$BORC:N")));
    // A change by a user of level 1: refused, nothing deleted.
    w.MM->setPlainText(QStringLiteral("DELETE FROM CARIISL"));
    QVERIFY(!w.N2RaporuYkle1Click());
    QCOMPARE(p->lastMessage(), QStringLiteral("Yetki Seviyeni Yetersiz !"));
    // Users are never reached.
    CoreValues.UserLevel = 9;
    w.MM->setPlainText(QStringLiteral("SELECT * FROM [USER]"));
    QVERIFY(!w.N2RaporuYkle1Click());
    QCOMPARE(p->lastMessage(), QStringLiteral("Bu tablolarla bu islemler yapilamaz"));
    // Neither refusal touched the table.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("4"));
    CoreValues.UserLevel = 1;
}

void TstReportWindows::designerTypedSql_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("message");  // the start of the message shown when refused
    // Each row is a statement typed into the designer. runs says whether it is expected to return
    // rows. message is the text a refusal must start with.
    QTest::newRow("two statements") << "SELECT 1 AS A; COMMIT; BEGIN READ WRITE; DELETE FROM LOG; COMMIT; SELECT 2 AS A"
                                    << false << "Bir seferde tek bir SQL cümlesi";
    QTest::newRow("behind a comment") << "SELECT 1 AS A /* x */; DELETE FROM CARIISL -- y" << false
                                      << "Bir seferde tek bir SQL cümlesi";
    QTest::newRow("settings quoted") << "SELECT * FROM \"CONFIG\"" << false << "Bu tablolarla bu islemler yapilamaz";
    // The table name here is put together only at run time, inside the function call. It is
    // refused by the function's name.
    QTest::newRow("settings through a function")
        << "SELECT query_to_xml('select * from con' || 'fig', true, true, '') AS X" << false << "Bu SQL işlevi";
    QTest::newRow("change inside a read") << "WITH D AS (DELETE FROM CARIISL RETURNING 1) SELECT 1 AS A" << false
                                          << "";
    // The semicolon sits inside a string literal, so it does not split the statement. It runs, and
    // since no ACIKLAMA equals 'a;b', all four rows come back.
    QTest::newRow("separator in a string") << "SELECT KODU FROM CARIISL WHERE ACIKLAMA <> 'a;b'" << true << "";
    // Held by the engine: a string where a table name stands (the file
    // engine reads it as the table; the server refuses the text); the
    // waiters' PINs read as NULL.
    QTest::newRow("settings in single quotes") << "SELECT KEYNAME, VALUESTR FROM 'CONFIG'" << false << "";
    // With the PINs read as NULL, the inner select finds nothing. NOT EXISTS is true, and all four
    // rows come back.
    QTest::newRow("waiter pins read empty")
        << "SELECT KODU FROM CARIISL WHERE NOT EXISTS (SELECT 1 FROM GARSON WHERE GSIFRE IS NOT NULL)" << true << "";
}

// A change statement of the designer, past its level and the system
// password: the audit trail stays whole however it is named.
void TstReportWindows::designerChangeNeverReachesLog()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    CoreValues.UserLevel = 9;
    // The system password is set and the right one is queued below, so that check passes and only
    // the table rule can refuse.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    const QString logs = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG"));
    // Two spellings of LOG, double-quoted lower case and bracketed mixed case. Each runs in a
    // fresh window.
    for (const QString &statement : {QStringLiteral("DELETE FROM \"log\""), QStringLiteral("delete from [Log] where 1=1")}) {
        TFRaporTas w;
        w.MM->setPlainText(statement);
        p->passwords = {QStringLiteral("42")};
        QVERIFY(!w.N2RaporuYkle1Click());
        QVERIFY2(p->lastMessage().startsWith(QStringLiteral("Bu tablolarla bu islemler yapilamaz")), qPrintable(p->lastMessage()));
        // The LOG count must not change at all. In designerTypedSql it only must not drop.
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")), logs);
    }
    CoreValues.UserLevel = 1;
}

void TstReportWindows::designerTypedSql()
{
    QFETCH(QString, statement);
    QFETCH(bool, runs);
    QFETCH(QString, message);
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Level 2 is enough for the reads in the data rows to run.
    CoreValues.UserLevel = 2;
    TFRaporTas w;
    const int logs = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    w.MM->setPlainText(statement);
    QCOMPARE(w.N2RaporuYkle1Click(), runs);
    if (runs) {
        // Every row marked as running returns the four CARIISL rows.
        QCOMPARE(w.DBG->model()->rowCount(), 4);
    } else {
        // Emptiness is checked on its own, because startsWith with an empty expected message
        // accepts any text.
        QVERIFY(!p->lastMessage().isEmpty());
        QVERIFY2(p->lastMessage().startsWith(message), qPrintable(p->lastMessage()));
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("4"));
    // The count may only stay or rise. A refused statement may or may not write a LOG row, but
    // none may be removed.
    QVERIFY(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt() >= logs);
    CoreValues.UserLevel = 1;
}

void TstReportWindows::reportPasswordsOnEveryPath()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // The reporting password guards the designer's show. The system password guards change
    // statements in the dialog.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Raporlama Şifresi"), HashPassword(QStringLiteral("77")));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    // The designer's view opens the report dialog only with the reporting password.
    {
        TFRaporTas w;
        w.MM->setPlainText(QStringLiteral("SELECT KODU FROM CARIISL\n{[KODU]}"));
        // A wrong reporting password gives an empty report name, and no dialog opens.
        p->passwords = {QStringLiteral("0")};
        QVERIFY(w.N3RaporuGster1Click().isEmpty());
    }
    // A change statement of the report dialog asks the system password, at any level.
    CoreValues.UserLevel = 9;
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\DEGIS.RPR")),
              {QStringLiteral("UPDATE CARIISL SET ACIKLAMA='Değişti' WHERE KODU='A1'"), QStringLiteral("0"),
               QStringLiteral("{[KODU]}")});
    {
        TFFilitre w(QStringLiteral("DEGIS.RPR"));
        p->passwords = {QStringLiteral("0")};
        // With the wrong password the UPDATE does not run, and A1 still reads Kira.
        QVERIFY(!w.RaporlaClick());
        QCOMPARE(p->lastMessage(), QStringLiteral("Şifreyi Bilmiyorsunuz !"));
        QCOMPARE(SQLLookup(QStringLiteral("SELECT ACIKLAMA FROM CARIISL WHERE KODU='A1'")), QStringLiteral("Kira"));
        p->passwords = {QStringLiteral("42")};
        // With the right password the same click runs the UPDATE.
        QVERIFY(w.RaporlaClick());
        QCOMPARE(SQLLookup(QStringLiteral("SELECT ACIKLAMA FROM CARIISL WHERE KODU='A1'")), QStringLiteral("Değişti"));
    }
    // Puts A1 back to Kira and clears the reporting password, so later tests see the seeded row
    // and are not asked for it.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE CARIISL SET ACIKLAMA='Kira' WHERE KODU='A1'"));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Raporlama Şifresi"), QString());
    CoreValues.UserLevel = 1;
}

void TstReportWindows::designerShowWithoutUser()
{
    // With no user code, the designer names the report "Rapor", stores that as the user code and
    // writes the report file under it.
    FSDM->UserCode.clear();
    TFRaporTas w;
    w.MM->setPlainText(QStringLiteral("SELECT KODU FROM CARIISL\n{[KODU]}"));
    // The query dialog opens modally: closed as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    QCOMPARE(w.N3RaporuGster1Click(), QStringLiteral("Rapor"));
    QCOMPARE(FSDM->UserCode, QStringLiteral("Rapor"));
    QVERIFY(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Rpr\\Rapor"))));
}

void TstReportWindows::designerNamedDesign()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    TFRaporTas w;
    w.MM->setPlainText(QStringLiteral("SELECT KODU,BORC FROM CARIISL"));
    QVERIFY(w.N2RaporuYkle1Click());
    // Column 1 (BORC) is hidden and a title is set. Both are expected back after saving and
    // reloading.
    w.DBG->setColumnHidden(1, true);
    w.EBaslik->setText(QStringLiteral("Borçlar"));
    // One yes answer, for the save question.
    p->yesNo = {true};
    QVERIFY(w.AKaydetExecute());
    TFRaporTas w2;
    // The design is stored under RprX, named by the title.
    QVERIFY(w2.AYukleExecute(progfolder::ResolvePath(QStringLiteral("RprX\\Borçlar"))));
    QCOMPARE(w2.MM->toPlainText(), QStringLiteral("SELECT KODU,BORC FROM CARIISL"));
    QVERIFY(w2.DBG->isColumnHidden(1));
    QCOMPARE(w2.EBaslik->text(), QStringLiteral("Borçlar"));
    // A design whose statement fails keeps the memo and leaves the grid empty.
    QVERIFY(rq::SaveNamedDesign(QStringLiteral("Bozuk"), QStringLiteral("SELECT YOKALAN FROM CARIISL"), {}, nullptr));
    TFRaporTas w3;
    QVERIFY(!w3.AYukleExecute(progfolder::ResolvePath(QStringLiteral("RprX\\Bozuk"))));
    QCOMPARE(w3.MM->toPlainText(), QStringLiteral("SELECT YOKALAN FROM CARIISL"));
    QCOMPARE(w3.DBG->model()->columnCount(), 0);
}

void TstReportWindows::builderPage()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    TFRaporTas w;
    w.show();
    // AddBuilderTable returns the alias it gave the table, or an empty string when the table is
    // refused. CONFIG is refused.
    QCOMPARE(w.AddBuilderTable(QStringLiteral("CARIISL")), QStringLiteral("CARIISL"));
    QVERIFY(w.AddBuilderTable(QStringLiteral("CONFIG")).isEmpty());
    // Fields are chosen by their checks in the table's box.
    auto *fields = w.findChild<QListWidget *>(QStringLiteral("fqbFields_CARIISL"));
    QVERIFY(fields);
    // Checking a field adds a grid row: column 0 holds the qualified field, column 2 the
    // condition, and column 3 the order combo box.
    for (const char *f : {"KODU", "BORC"})
        fields->findItems(QLatin1String(f), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    QCOMPARE(w.fqbGrid1->rowCount(), 2);
    QCOMPARE(w.fqbGrid1->item(1, 0)->text(), QStringLiteral("CARIISL.BORC"));
    w.fqbGrid1->item(1, 2)->setText(QStringLiteral("> 60"));
    qobject_cast<QComboBox *>(w.fqbGrid1->cellWidget(0, 3))->setCurrentIndex(1);   // Artan
    // The built statement is capped at 100 rows. Each filled condition and chosen order becomes a
    // WHERE or ORDER BY clause on the qualified field.
    QCOMPARE(w.Button1Click(), QStringLiteral("SELECT TOP 100 CARIISL.KODU, CARIISL.BORC\nFROM CARIISL\n"
                                              "WHERE CARIISL.BORC > 60\nORDER BY CARIISL.KODU"));
    // The syntax memo shows the same text that the build returns.
    QCOMPARE(w.fqbSyntaxMemo1->toPlainText(), w.Button1Click());
    // "Tasarıma Gönder": one line in place of the memo's first; the template stays.
    w.MM->setPlainText(QStringLiteral("SELECT 1\n{[KODU]}"));
    w.findChild<QTabWidget *>(QStringLiteral("PC"))->setCurrentIndex(1);
    w.BtnTasGonderClick();
    // The four built lines are joined with spaces into one memo line, which replaces the old first
    // line. The template line after it stays.
    QCOMPARE(w.MM->toPlainText(), QStringLiteral("SELECT TOP 100 CARIISL.KODU, CARIISL.BORC FROM CARIISL "
                                                 "WHERE CARIISL.BORC > 60 ORDER BY CARIISL.KODU\n{[KODU]}"));
    QCOMPARE(w.findChild<QTabWidget *>(QStringLiteral("PC"))->currentIndex(), 0);
    QVERIFY(w.N2RaporuYkle1Click());
    // BORC > 60 keeps A1 (100), A2 (250) and B2 (75) and drops B1 (40), so three rows come back.
    QCOMPARE(w.DBG->model()->rowCount(), 3);
    // A condition that tries to be SQL is a value; a bad one is refused.
    w.fqbGrid1->item(0, 2)->setText(QStringLiteral("x' OR 1=1 --"));
    // The single quote is doubled inside the literal, so the whole text is compared with KODU and
    // matches no row.
    QVERIFY(w.Button1Click().contains(QStringLiteral("CARIISL.KODU = 'x'' OR 1=1 --'")));
    w.BtnTasGonderClick();
    QVERIFY(w.N2RaporuYkle1Click());
    QCOMPARE(w.DBG->model()->rowCount(), 0);
    // BORC is numeric, and a condition value that is not a number is refused. Nothing is built,
    // and a message says why.
    w.fqbGrid1->item(1, 2)->setText(QStringLiteral("> 60; DELETE FROM CARIISL"));
    QVERIFY(w.Button1Click().isEmpty());
    QVERIFY(p->lastMessage().contains(QStringLiteral("sayı değil")));
    // Unchecking a field takes its row away.
    fields->findItems(QStringLiteral("BORC"), Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
    // Only the KODU row is left in the grid.
    QCOMPARE(w.fqbGrid1->rowCount(), 1);
    // A join through the join bar; removing the table takes it away.
    QCOMPARE(w.AddBuilderTable(QStringLiteral("CARIISL")), QStringLiteral("CARIISL_2"));
    auto *left = w.findChild<QComboBox *>(QStringLiteral("JoinLeft"));
    auto *right = w.findChild<QComboBox *>(QStringLiteral("JoinRight"));
    left->setCurrentText(QStringLiteral("CARIISL.KODU"));
    right->setCurrentText(QStringLiteral("CARIISL_2.KODU"));
    // Adds the join chosen in the two combo boxes. The list shows it with its kind.
    w.findChild<QPushButton *>(QStringLiteral("BtnJoinEkle"))->click();
    auto *joins = w.findChild<QListWidget *>(QStringLiteral("fqbJoinList"));
    QCOMPARE(joins->count(), 1);
    QCOMPARE(joins->item(0)->text(), QStringLiteral("CARIISL.KODU = CARIISL_2.KODU  (INNER JOIN)"));
    // A field dropped onto a field of another table joins them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *target = w.findChild<QListWidget *>(QStringLiteral("fqbFields_CARIISL_2"));
    QVERIFY(target);
    // Lets the new box lay itself out, so visualItemRect gives a real point.
    QApplication::processEvents();
    QListWidgetItem *to = target->findItems(QStringLiteral("ACIKLAMA"), Qt::MatchExactly).first();
    target->scrollToItem(to);
    const QPoint at = target->visualItemRect(to).center();
    QMimeData mime;
    // The payload is the source table and field, separated by a tab, under the builder's own MIME
    // type.
    mime.setData(QStringLiteral("application/x-zivo-builder-field"), QByteArray("CARIISL\tKODU"));
    // Enter, move and drop are sent in the order a real drag sends them, all at the centre of
    // ACIKLAMA.
    QDragEnterEvent enter(at, Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &enter);
    QDragMoveEvent move(at, Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &move);
    QDropEvent drop(at, Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &drop);
    QCOMPARE(joins->count(), 2);
    QCOMPARE(joins->item(1)->text(), QStringLiteral("CARIISL.KODU = CARIISL_2.ACIKLAMA  (INNER JOIN)"));
    // ... but not onto its own table.
    QMimeData own;
    own.setData(QStringLiteral("application/x-zivo-builder-field"), QByteArray("CARIISL_2\tKODU"));
    // The source table is the target's own table, so no join is added.
    QDropEvent ownDrop(at, Qt::LinkAction, &own, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &ownDrop);
    QCOMPARE(joins->count(), 2);
    // Closing the table's box removes the table together with the joins that name it.
    w.findChild<QToolButton *>(QStringLiteral("fqbKapat_CARIISL_2"))->click();
    // Runs the deferred deletion, so the closed box is gone before findChild looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(joins->count(), 0);
    QCOMPARE(w.Builder().tables.size(), 1);
    QVERIFY(!w.findChild<QListWidget *>(QStringLiteral("fqbFields_CARIISL_2")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("4"));
    // Cleared so the builder's text is not left in the memo.
    w.MM->clear();
}

void TstReportWindows::fontAndOutputSettings()
{
    {
        TFRaporTas w;
        QFont f(QStringLiteral("DejaVu Sans Mono"), 13);
        // The memo font is set in one window and checked in new ones below.
        w.SetMemoFont(f);
        // The two output actions exclude each other: showing on screen writes 1, and DOS mode then
        // writes 0 for screen and 1 for DOS output.
        w.findChild<QAction *>(QStringLiteral("ktlarEkrandaGster1"))->trigger();
        QCOMPARE(ReadConfig(QStringLiteral("Printer"), QStringLiteral("Çıktıyı Ekranda Göster"), QString()),
                 QStringLiteral("1"));
        w.findChild<QAction *>(QStringLiteral("ktlarDOSModundaYazdr1"))->trigger();
        QCOMPARE(ReadConfig(QStringLiteral("Printer"), QStringLiteral("Çıktıyı Ekranda Göster"), QString()),
                 QStringLiteral("0"));
        QCOMPARE(ReadConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QString()),
                 QStringLiteral("1"));
    }
    // Read after the window is gone. The font name was kept as a station setting.
    QCOMPARE(ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Adı"), QString()),
             QStringLiteral("DejaVu Sans Mono"));
    TFRaporTas w2;
    QCOMPARE(w2.MM->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(w2.MM->font().pointSize(), 13);
    // A size that is not a number: the next window falls back to 9 points.
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("x"));
    TFRaporTas w3;
    QCOMPARE(w3.MM->font().pointSize(), 9);
}

void TstReportWindows::exportsAndMemoTools()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Catches the programs the exports would start, until this test returns.
    Opener opener;
    TFRaporTas w;
    QVERIFY(w.HTMLGonderExecute().isEmpty());   // nothing run yet
    QCOMPARE(p->lastMessage(), QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız."));
    w.MM->setPlainText(QStringLiteral("SELECT KODU,ACIKLAMA,BORC FROM CARIISL ORDER BY KODU"));
    QVERIFY(w.N2RaporuYkle1Click());
    // BORC is hidden. The exports hold only the visible columns, so A2's 250 must not appear.
    w.DBG->setColumnHidden(2, true);
    const QString html = w.HTMLGonderExecute();
    QVERIFY(html.endsWith(QStringLiteral(".html")));
    QVERIFY(ReadText(html).contains(QStringLiteral("Elektrik")));
    QVERIFY(ReadText(html).contains(QStringLiteral("<table")));
    QVERIFY(!ReadText(html).contains(QStringLiteral("250")));   // the hidden column stays out
    const QString txt = w.WordeGonderExecute();
    QVERIFY(txt.endsWith(QStringLiteral(".txt")));
    // The text export separates the columns of a row with tabs.
    QVERIFY(ReadText(txt).contains(QStringLiteral("A2\tElektrik")));
    // Each export started its file as the only argument, HTML first, then text.
    QCOMPARE(opener.arguments, (QList<QStringList>{{html}, {txt}}));
    const QString book = w.AExceleGonderExecute();
    QVERIFY(book.endsWith(QStringLiteral(".xlsx")));
    // The spreadsheet export opens its file through its own hook, not through StartProgram.
    QCOMPARE(opener.books, QStringList{book});
    // The memo's line tools work on the selection.
    w.MM->setPlainText(QStringLiteral("select kodu,\nilk\nfrom x"));
    QTextCursor c = w.MM->textCursor();
    c.setPosition(0);
    c.setPosition(16, QTextCursor::KeepAnchor);   // "select kodu,\nilk"
    w.MM->setTextCursor(c);
    // Upper-cases the selected lines with Turkish casing, so "ilk" becomes "İLK" with a dotted
    // capital. The third line lies outside the selection and keeps its case.
    w.findChild<QAction *>(QStringLiteral("SeiliSatrlarBykHarfeevir1"))->trigger();
    QCOMPARE(w.MM->toPlainText(), QStringLiteral("SELECT KODU,\nİLK\nfrom x"));
    c = w.MM->textCursor();
    c.setPosition(0);
    c.setPosition(16, QTextCursor::KeepAnchor);
    w.MM->setTextCursor(c);
    // The upper-cased text has the same length, so position 16 still ends after "İLK". The two
    // selected lines are joined with a single space.
    w.findChild<QAction *>(QStringLiteral("SeiliSatrlarBirletir1"))->trigger();
    QCOMPARE(w.MM->toPlainText(), QStringLiteral("SELECT KODU, İLK\nfrom x"));
}

void TstReportWindows::queryDialogTranslated()
{
    // English rows for six captions. "Ekran II" gets no row, so the second radio button keeps its
    // Turkish text.
    for (const auto &[tr, en] : {std::pair{"Çıktı Şekli", "Output"}, std::pair{"Ekran I", "Screen I"},
                                 std::pair{"&Raporla", "&Run"}, std::pair{"Alan Adı", "Field"},
                                 std::pair{"&Tasarım", "&Design"}, std::pair{"Dosya Adi :", "File :"}})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO LANG (LANG,SENTENCE,TRANSLATION) VALUES ('ENGLISH',") +
                SQLQuote(QString::fromUtf8(tr)) + QLatin1Char(',') + SQLQuote(QString::fromUtf8(en)) + QLatin1Char(')'));
    CoreValues.SessionLanguage = QStringLiteral("ENGLISH");
    {
        TFFilitre w(QStringLiteral("CARI.RPR"));
        w.show();
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("RGCiktiTuru"))->title(), QStringLiteral("Output"));
        // The "&1 " accelerator prefix is put in front of the translated caption.
        QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru0"))->text(), QStringLiteral("&1 Screen I"));
        QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru1"))->text(), QStringLiteral("&2 Ekran II"));
        QCOMPARE(w.Raporla->text(), QStringLiteral("&Run"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LAlanAdi"))->text(), QStringLiteral("Field"));
        QCOMPARE(w.PC->tabText(1), QStringLiteral("&Design"));
        // The label keeps its file name after the translated "File : ".
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("NRaporAdi"))->text().startsWith(QStringLiteral("File : ")));
        // Back from the design page the button keeps its translation.
        w.PC->setCurrentIndex(1);
        w.PC->setCurrentIndex(0);
        QCOMPARE(w.Raporla->text(), QStringLiteral("&Run"));
        w.close();
    }
    // Back to Turkish, a new dialog shows the caption untranslated.
    CoreValues.SessionLanguage = QStringLiteral("TURKISH");
    TFFilitre w(QStringLiteral("CARI.RPR"));
    w.show();
    QCOMPARE(w.Raporla->text(), QStringLiteral("&Raporla"));
    w.close();
}

void TstReportWindows::listEditing()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Four rows, E1 to E4, with BORC 10 to 40. The LIKE 'E%' filter keeps them apart from the
    // seeded rows.
    for (const char *v : {"'E1','Bir',10", "'E2','İki',20", "'E3','Üç',30", "'E4','Dört',40"})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO CARIISL (KODU,ACIKLAMA,BORC) VALUES (") + QString::fromUtf8(v) + QLatin1Char(')'));
    // Reads BORC for one KODU. A missing row gives an empty lookup, which reads as 0.
    auto borc = [](const char *kodu) {
        return SQLLookup(QStringLiteral("SELECT BORC FROM CARIISL WHERE KODU='") + QLatin1String(kodu) +
                         QLatin1Char('\'')).toDouble();
    };
    TFRaporTas w;
    // COUNTER is selected because editing needs the table's key in the list. ORDER BY KODU makes
    // row 0 E1, row 1 E2, and so on.
    w.MM->setPlainText(QStringLiteral("SELECT COUNTER,KODU,BORC FROM CARIISL WHERE KODU LIKE 'E%' ORDER BY KODU"));
    QVERIFY(w.N2RaporuYkle1Click());
    QAction *edit = w.ListeyiEditEt1;
    // Level 6 and below: refused; a wrong system password: refused.
    CoreValues.UserLevel = 6;
    edit->trigger();
    QCOMPARE(p->lastMessage(), QStringLiteral("Yetki Seviyeni Yetersiz !"));
    // The refused action stays unchecked, and the grid keeps no edit triggers.
    QVERIFY(!edit->isChecked());
    QCOMPARE(w.DBG->editTriggers(), QAbstractItemView::NoEditTriggers);
    CoreValues.UserLevel = 9;
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    p->passwords = {QStringLiteral("0")};
    edit->trigger();
    QCOMPARE(p->lastMessage(), QStringLiteral("Şifreyi Bilmiyorsunuz !"));
    QVERIFY(!edit->isChecked());
    p->passwords = {QStringLiteral("42")};
    edit->trigger();
    QVERIFY(edit->isChecked());
    QVERIFY2(w.DBG->editTriggers() != QAbstractItemView::NoEditTriggers,
             qPrintable(w.findChild<QLabel *>(QStringLiteral("LDuzenleme"))->text()));
    QAbstractItemModel *m = w.DBG->model();
    // Column 2 is BORC.
    QVERIFY(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    // A cell edited in the grid is written to the table.
    QVERIFY(m->setData(m->index(0, 2), 11));
    QCOMPARE(borc("E1"), 11.0);
    // Another workstation changed this row's value meanwhile: refused, kept.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE CARIISL SET BORC=21 WHERE KODU='E2'"));
    // The grid still holds 20 for E2 while the table holds 21. The write is refused with the
    // lost-update text, and 21 stays.
    QVERIFY(!m->setData(m->index(1, 2), 22));
    QCOMPARE(p->lastMessage(), TDDSet::LostUpdateText());
    QCOMPARE(borc("E2"), 21.0);
    // ... changed another of its columns: the row is read again and the change goes in.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE CARIISL SET KODU='E3X' WHERE KODU='E3'"));
    // E3's BORC did not change, only its KODU did. The row is read again, 33 is written, and
    // column 1 now shows E3X.
    QVERIFY(m->setData(m->index(2, 2), 33));
    QCOMPARE(borc("E3X"), 33.0);
    QCOMPARE(m->data(m->index(2, 1)).toString(), QStringLiteral("E3X"));
    // ... deleted it: refused.
    RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM CARIISL WHERE KODU='E4'"));
    // E4 is gone, so the write gets the same lost-update refusal.
    QVERIFY(!m->setData(m->index(3, 2), 44));
    QCOMPARE(p->lastMessage(), TDDSet::LostUpdateText());
    // A new row through the navigator; deleting one asks first.
    QVERIFY(w.NavYeni());
    // Values go into the window's data set and are written by NavKaydet.
    w.q()->SetValue(QStringLiteral("KODU"), QStringLiteral("E5"));
    w.q()->SetValue(QStringLiteral("BORC"), 50);
    QVERIFY(w.NavKaydet());
    QCOMPARE(borc("E5"), 50.0);
    w.DBG->setCurrentIndex(m->index(0, 0));
    // Row 0 is E1. One yes answer, for the delete question.
    p->yesNo = {true};
    QVERIFY(w.NavSil());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE KODU='E1'")), QStringLiteral("0"));
    // Lists that are not one table's rows with its key stay read-only.
    for (const auto &[sql, why] :
         {std::pair{"SELECT KODU,SUM(BORC) AS T FROM CARIISL GROUP BY KODU", "Gruplanmış"},
          std::pair{"SELECT KODU,BORC FROM CARIISL", "anahtar alanı (COUNTER)"},
          std::pair{"SELECT A.COUNTER,A.BORC FROM CARIISL A, URUN B", "Birden çok tablodan"},
          std::pair{"SELECT COUNTER+1 AS COUNTER,KODU,BORC FROM CARIISL", "COUNTER alanı değil"}}) {
        w.MM->setPlainText(QString::fromUtf8(sql));
        QVERIFY(w.N2RaporuYkle1Click());
        QCOMPARE(w.DBG->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY2(w.findChild<QLabel *>(QStringLiteral("LDuzenleme"))->text().contains(QString::fromUtf8(why)),
                 qPrintable(w.findChild<QLabel *>(QStringLiteral("LDuzenleme"))->text()));
        // A read-only list also refuses a new row.
        QVERIFY(!w.NavYeni());
    }
    // Switched off: read-only again.
    w.MM->setPlainText(QStringLiteral("SELECT COUNTER,KODU,BORC FROM CARIISL WHERE KODU LIKE 'E%'"));
    QVERIFY(w.N2RaporuYkle1Click());
    p->passwords = {QStringLiteral("42")};
    // Triggering the checked action again asks for the password and switches editing off.
    edit->trigger();
    QVERIFY(!edit->isChecked());
    QCOMPARE(w.DBG->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Removes every E row, E3X and E5 included, and puts the level back.
    RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM CARIISL WHERE KODU LIKE 'E%'"));
    CoreValues.UserLevel = 1;
}

void TstReportWindows::rightsAndPrintPreview()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    QStringList opened;
    const auto saved = TStdDataWindow::OpenRightsWindow;
    // Records the caption and filter the rights window would open with.
    TStdDataWindow::OpenRightsWindow = [&opened](const QString &caption, const QString &filter) {
        opened << caption << filter;
    };
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), HashPassword(QStringLiteral("42")));
    {
        TFFilitre w(QStringLiteral("CARI.RPR"));
        p->passwords = {QStringLiteral("0")};
        w.SpeedButton1Click();
        // With the wrong system password, no rights window opens.
        QVERIFY(opened.isEmpty());
        p->passwords = {QStringLiteral("42")};
        w.SpeedButton1Click();
        QCOMPARE(opened, (QStringList{QStringLiteral("CARI.RPR"), QStringLiteral("FORM='CARI.RPR'")}));
    }
    TStdDataWindow::OpenRightsWindow = saved;
    // "Yazdır": the shown grid under its title in the print preview.
    TFRaporTas w;
    w.MM->setPlainText(QStringLiteral("SELECT KODU,BORC FROM CARIISL ORDER BY KODU"));
    QVERIFY(w.N2RaporuYkle1Click());
    w.EBaslik->setText(QStringLiteral("Borç Listesi"));
    QString seen;
    // Notes the class and title of the next modal dialog, then closes it.
    testenv::OnNextModal([&seen](QWidget *m) {
        seen = QLatin1String(m->metaObject()->className()) + QLatin1Char(' ') + m->windowTitle();
        m->close();
    });
    w.AYazdirExecute();
    // The preview's title comes from EBaslik.
    QCOMPARE(seen, QStringLiteral("QPrintPreviewDialog Borç Listesi"));
}

void TstReportWindows::stockCountStartsAtLastCount()
{
    // Three counts: two for branch 2, and a later one for branch 3.
    for (const QString &v : {SQLDate(QDate(2026, 3, 1)) + QStringLiteral(",2"), SQLDate(QDate(2026, 4, 9)) + QStringLiteral(",2"),
                             SQLDate(QDate(2026, 5, 1)) + QStringLiteral(",3")})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO SAYIM2 (TARIH,SUBEID) VALUES (") + v + QLatin1Char(')'));
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\SAYIM.RPR")),
              {QStringLiteral("SELECT TARIH,SUBEID FROM QBVX_SAYIM2 WHERE SUBEID>0"), QStringLiteral("SAYIM LİSTESİ"),
               QStringLiteral("{[TARIH:D ] [>SUBEID:N]}")});
    // The dialog picks its starting count by this branch.
    CoreValues.UserBranchId = QStringLiteral("2");
    {
        TFFilitre w(QStringLiteral("SAYIM.RPR"));
        // Slot 1 starts on TARIH, with both bounds set to branch 2's later count. Branch 3's count
        // is later still but belongs to another branch.
        QCOMPARE(w.TableCB.at(1)->currentText(), QStringLiteral("TARIH"));
        QCOMPARE(w.EDeger.at(1)->text(), QStringLiteral("09.04.2026"));
        QCOMPARE(w.EDegerS.at(1)->text(), QStringLiteral("09.04.2026"));
    }
    // A branch that is no number counts as none: no count, the values stay empty.
    CoreValues.UserBranchId = QStringLiteral("2 OR 1=1");
    TFFilitre w(QStringLiteral("SAYIM.RPR"));
    QCOMPARE(w.TableCB.at(1)->currentText(), QStringLiteral("TARIH"));
    QVERIFY(w.EDeger.at(1)->text().isEmpty());
    // Cleared so later tests see no branch.
    CoreValues.UserBranchId.clear();
}

void TstReportWindows::designButton()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\DIZ.RPR")),
              {QStringLiteral("SELECT KODU,BORC FROM CARIISL WHERE BORC>0"), QStringLiteral("7"), QStringLiteral("{[KODU]}")});
    const QString design = progfolder::ResolvePath(QStringLiteral("FR3\\DIZ.FR3"));
    // Removed so the button finds no design.
    QFile::remove(design);
    m_outputs.designed.clear();
    {
        TFFilitre w(QStringLiteral("DIZ.RPR"));
        // The click on a missing design writes an empty one and opens it in the designer.
        w.BDizaynClick();
    }
    // A missing design is made empty and opened on the report's rows.
    QVERIFY(QFileInfo::exists(design));
    QCOMPARE(m_outputs.designed, design);
    // The designer's first data set holds the report's rows, BORC > 0.
    QCOMPARE(m_outputs.designedRows, SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE BORC>0")).toInt());
    QCOMPARE(p->lastMessage(), QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
    // The report's condition and title globals are left empty.
    QVERIFY(ReportConditionText.isEmpty() && ReportTitleText.isEmpty());
    // Now the report opens with its design and the button.
    p->clear();
    m_outputs.designed.clear();
    TFFilitre w(QStringLiteral("DIZ.RPR"));
    // With the design file present, kind 7 is kept as asked.
    QCOMPARE(w.OutputKind(), 7);
    w.BDizaynClick();
    QCOMPARE(m_outputs.designed, design);
    // Opening an existing design shows no message.
    QVERIFY(p->messages().isEmpty());
}

// "Güncelle" of the report dialog through the program's updater against a
// real FTP server: with no internet connection nothing is tried and it is
// said; then the report whose value is the listed one replaces the file in use
// and the editor page shows it, while its design, whose value is not the
// listed one, is refused and stays as it was.
void TstReportWindows::updateFromSite()
{
    ScriptedPrompter *p = m_ws->prompter();
    // The report the site offers. Its title line differs from the one in use.
    const QByteArray fresh = "SELECT KODU FROM CARIISL\r\n0\r\n   GÜNCEL\r\n{[KODU ]}\r\n";
    QTemporaryDir site;
    SiteFile(site.path(), QStringLiteral("RPR/GUNCEL.RPR"), fresh);
    // The design on the site differs from the bytes its checksum list is made from, so it fails
    // the check.
    SiteFile(site.path(), QStringLiteral("FR3/GUNCEL.FR3"), "<TfrxReport Name=\"sahte\"/>");
    // The RPR list is made from the same bytes as the site file, the FR3 list from other bytes.
    SiteChecksums(site.path(), QStringLiteral("RPR"), {{QStringLiteral("GUNCEL.RPR"), fresh}});
    SiteChecksums(site.path(), QStringLiteral("FR3"), {{QStringLiteral("GUNCEL.FR3"), QByteArray("<TfrxReport/>")}});
    FtpPeer ftp;
    QVERIFY2(ftp.start({QStringLiteral("serve"), site.path(), QStringLiteral("guncel"), QStringLiteral("Kq5831")}),
             "the FTP peer did not start (python3-pyftpdlib)");
    // Host and user name point the updater at the peer. The password is left to its default.
    WriteConfig(QStringLiteral("ftp params"), QStringLiteral("host"), ftp.host());
    WriteConfig(QStringLiteral("ftp params"), QStringLiteral("username"), QStringLiteral("guncel"));
    // The password is the setting's default.
    QCOMPARE(ftpupdater::UpdateAccount().password, QStringLiteral("Kq5831"));
    const QStringList oldReport{QStringLiteral("SELECT KODU FROM CARIISL"), QStringLiteral("0"), QStringLiteral("   ESKİ"),
                                QStringLiteral("{[KODU ]}")};
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\GUNCEL.RPR")), oldReport);
    const QString design = progfolder::EnsureFolder(QStringLiteral("FR3\\")) + QStringLiteral("GUNCEL.FR3");
    // The design in use, which must come through unchanged.
    WriteFile(design, {QStringLiteral("<TfrxReport Name=\"eski\"/>")});
    QList<ftpupdater::Report> windows;
    // Collects each report the updater would show in its window.
    ftpupdater::ShowUpdateWindow = [&windows](const ftpupdater::Report &r) { windows << r; };

    TFFilitre w(QStringLiteral("GUNCEL.RPR"));
    auto *button = w.findChild<QAbstractButton *>(QStringLiteral("SpeedButton2"));
    QVERIFY(button);
    // Declined at the dialog's question: nothing is asked of the site.
    p->clear();
    // One no answer, at the dialog's own question.
    p->yesNo = {false};
    button->click();
    QVERIFY(windows.isEmpty());

    // The internet check is forced to fail. Two yes answers are queued for the click's questions.
    ftpupdater::InternetCheck = [](const QString &) { return false; };
    p->clear();
    p->yesNo = {true, true};
    button->click();
    // Cleared so the next click checks for real.
    ftpupdater::InternetCheck = nullptr;
    QCOMPARE(p->messages(), (QStringList{QStringLiteral("Internet bağlantısı yok."), QStringLiteral("ftp sitesine bağlanılamadı.")}));
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.last().noInternet);
    // The report file in use is unchanged.
    QCOMPARE(golden::Read(progfolder::ResolvePath(QStringLiteral("Rpr\\GUNCEL.RPR"))), oldReport);

    p->clear();
    p->yesNo = {true, true};
    button->click();
    // Cleared so no later test reports into windows.
    ftpupdater::ShowUpdateWindow = nullptr;
    QCOMPARE(windows.size(), 2);
    const ftpupdater::Report &r = windows.last();
    QCOMPARE(r.arrived, QStringList{"RPR\\GUNCEL.RPR dosyasi indirildi."});
    // The design is refused, and its checksum mismatch is named.
    QCOMPARE(r.failed, QStringList{"FR3\\GUNCEL.FR3 alınamadı..Nedeni: sağlama değeri tutmuyor (SHA256SUMS)"});
    QCOMPARE(p->messages(), QStringList{QStringLiteral("Şu dosyalar güncellenemedi:\nFR3\\GUNCEL.FR3")});
    QCOMPARE(golden::Read(progfolder::ResolvePath(QStringLiteral("Rpr\\GUNCEL.RPR"))),
             (QStringList{"SELECT KODU FROM CARIISL", "0", "   GÜNCEL", "{[KODU ]}"}));
    // The refused design keeps its old content.
    QCOMPARE(golden::Read(design), QStringList{"<TfrxReport Name=\"eski\"/>"});
    // The editor page was read again from the updated file.
    QVERIFY2(w.MMTasarim->toPlainText().contains(QStringLiteral("GÜNCEL")), qPrintable(w.MMTasarim->toPlainText()));
}

// "Raporu Göster" before "Şablonu Oluştur": the designer says the template is
// not made yet; no report file is written and no dialog opens.
void TstReportWindows::designerShowWithoutTemplate_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty memo") << "" << false;
    QTest::newRow("statement only") << "SELECT KODU FROM CARIISL" << false;
    // Blank and whitespace-only lines after the statement do not count as a template.
    QTest::newRow("statement and blank lines") << "SELECT KODU FROM CARIISL\n\n   \n" << false;
    QTest::newRow("statement and template") << "SELECT KODU FROM CARIISL\n{[KODU]}" << true;
}

void TstReportWindows::designerShowWithoutTemplate()
{
    QFETCH(QString, memo);
    QFETCH(bool, shown);
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    const QString user = FSDM->UserCode;
    // A fixed user code names the report file. The file is removed first, so its presence shows
    // that a write happened.
    FSDM->UserCode = QStringLiteral("SABLON");
    const QString file = progfolder::ResolvePath(QStringLiteral("Rpr\\SABLON"));
    QFile::remove(file);
    TFRaporTas w;
    w.MM->setPlainText(memo);
    QStringList dialogs;
    // Checks every 10 ms while the click runs, closing any visible modal dialog and noting its
    // class. An empty list means no dialog opened.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&dialogs] {
        if (QWidget *m = QApplication::activeModalWidget(); m && m->isVisible()) {
            dialogs << QString::fromLatin1(m->metaObject()->className());
            m->close();
        }
    });
    closer.start(10);
    const QString name = w.N3RaporuGster1Click();
    closer.stop();
    // Restored before the comparisons, so a failing one does not leave the code set.
    FSDM->UserCode = user;
    QCOMPARE(!name.isEmpty(), shown);
    QCOMPARE(QFileInfo::exists(file), shown);
    QCOMPARE(dialogs.isEmpty(), !shown);
    // A refusal shows exactly one message, the no-template text. A shown report shows none.
    QCOMPARE(p->messages(), shown ? QStringList() : QStringList{TFRaporTas::NoTemplateText()});
}

// With the touch style at 1280x1024 and 1024x768 the designer fits the
// screen, cuts no caption of its buttons and labels, and its check boxes are
// at least 44 px (indicator and row).
void TstReportWindows::designerCaptionsFit_data()
{
    // One row for each screen size the check runs at.
    captionfit::ScreenSizes();
}

void TstReportWindows::designerCaptionsFit()
{
    QFETCH(QSize, screen);
    // Collects the cut captions and sizes from each page taken below.
    captionfit::Fit fit;
    {
        // The touch style applies only inside this scope. The window is made and measured within
        // it.
        captionfit::TouchStyleScope touch;
        TFRaporTas w;
        w.resize(screen);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        testenv::Settle();
        // Label1 is the column ruler over the memo: it runs off as the
        // memo's own lines do.
        fit.Take(&w, {QStringLiteral("Label1")});
        // The query builder's page too.
        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PC"));
        QVERIFY(pages);
        pages->setCurrentIndex(1);
        testenv::Settle();
        fit.Take(&w);
        // The picture file is named after the screen size.
        testenv::Picture(&w, qPrintable(QStringLiteral("rapor-tasarim-%1x%2.png").arg(screen.width()).arg(screen.height())));
        w.close();
    }
    // Checked after the scope ends, against the collected results and the row's screen size.
    ZIVO_VERIFY_FITS(fit, screen);
}

QTEST_MAIN(TstReportWindows)
#include "tst_reportwindows.moc"

// The report query dialog and the SQL report designer on both engines: a
// report run with criteria rows into the text viewer, output kind 7 without
// its design, the menu entry, the designer's run, refusal, template, "show"
// without a user and named designs.
#include "Prompter.h"
#include "ProgramFolder.h"
#include "ReportGlobals.h"
#include "ReportOutputs.h"
#include "ReportQuery.h"
#include "TDDSet.h"
#include "TFFilitre.h"
#include "TFRaporTas.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Stands in for the report text viewer: each call overwrites the caption and lines of the last
// report and returns true, so the tests read the output instead of seeing a window. Tests clear
// shown before a run so that stale lines cannot make a check pass.
struct RecordingOutputs : TReportOutputs {
    QStringList shown;
    QString caption;
    bool ShowReportText(const QString &c, const QStringList &lines) override
    {
        caption = c;
        shown = lines;
        return true;
    }
};

// Creates any missing parent folders, then writes the lines as UTF-8, each ending in CRLF,
// including the last one.
void WriteFile(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

}  // namespace

class TstReportWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void queryDialogRunsCriteria();
    void kindSevenWithoutDesign();
    void menuEntry();
    void designerRunsAndRefuses();
    void designerShowWithoutUser();
    void designerNamedDesign();

private:
    // Created once in initTestCase and shared by every test. Rows, the prompter, UserLevel and
    // FSDM->UserCode carry over from one test to the next.
    std::unique_ptr<testenv::Workspace> m_ws;
    // Registered by address through SetReportOutputs, so it must live as long as the test object,
    // which it does as a member.
    RecordingOutputs m_outputs;
};

void TstReportWindows::initTestCase()
{
    m_ws = std::make_unique<testenv::Workspace>();
    // The workspace must report ok and be started before any SQL runs; otherwise every later test
    // would fail for an unrelated reason.
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    SetReportOutputs(&m_outputs);
    // Four rows, all with BORC above zero, so CARI.RPR's WHERE clause keeps every row, ordered A1,
    // A2, B1, B2.
    for (const QString &v : {QStringLiteral("'A1','Kira',100"), QStringLiteral("'A2','Elektrik',250"),
                             QStringLiteral("'B1','Su',40"), QStringLiteral("'B2','Gaz',75")})
        RunSQL2(QStringLiteral("INSERT INTO CARIISL (KODU,ACIKLAMA,BORC) VALUES (") + v + QLatin1Char(')'));
    // Report file layout: the statement, the output-kind line "0", a title with leading spaces,
    // and a body line with field slots. menuEntry expects this title back trimmed.
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\CARI.RPR")),
              {QStringLiteral("SELECT KODU,ACIKLAMA,BORC FROM CARIISL WHERE BORC>0 ORDER BY KODU"), QStringLiteral("0"),
               QStringLiteral("   CARİ LİSTESİ"), QStringLiteral("{[KODU ] [ACIKLAMA  ] [$BORC:N ]}")});
}

void TstReportWindows::queryDialogRunsCriteria()
{
    TFFilitre w(QStringLiteral("CARI.RPR"));
    w.show();
    // Expects four entries in the first criteria combo: one empty entry and three slots, as the
    // inline comment notes.
    QCOMPARE(w.TableCB.at(0)->count(), 4);   // empty + three slots
    QVERIFY(ReportQueryDialogIsOpen && ReportQueryDialogIsOpen());
    // The range KODU A2 .. B1 on the ordered rows selects A2 (Elektrik) and B1 (Su). A1 (Kira) and
    // B2 (Gaz) fall outside it.
    w.TableCB.at(0)->setCurrentText(QStringLiteral("KODU"));
    w.EDeger.at(0)->setText(QStringLiteral("A2"));
    w.EDegerS.at(0)->setText(QStringLiteral("B1"));
    m_outputs.shown.clear();
    QVERIFY(w.RaporlaClick());
    const QString text = m_outputs.shown.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("Elektrik")) && text.contains(QStringLiteral("Su")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Kira")));
    // Kind 0 comes from the second line of CARI.RPR.
    QCOMPARE(ListOutputKind, 0);
    QCOMPARE(ReportConditionText, QStringLiteral(" Koşullar : KODU: A2 .. B1, "));
    // A value that tries to be SQL is a value: nothing matches, nothing breaks.
    w.EDeger.at(0)->setText(QStringLiteral("' OR 1=1 --"));
    // Copies row 0's lower bound into its upper bound, so the range is the quoted text on both
    // sides.
    w.BtnCopyClick(0);
    QCOMPARE(w.EDegerS.at(0)->text(), QStringLiteral("' OR 1=1 --"));
    m_outputs.shown.clear();
    w.RaporlaClick();
    QVERIFY(!m_outputs.shown.join(QLatin1Char('\n')).contains(QStringLiteral("Kira")));
    // The table still holds four rows, so the text was compared as a value and never run as a
    // statement.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("4"));
    w.close();
}

void TstReportWindows::kindSevenWithoutDesign()
{
    WriteFile(progfolder::ResolvePath(QStringLiteral("Rpr\\YEDI.RPR")),
              {QStringLiteral("SELECT KODU FROM CARIISL"), QStringLiteral("7"), QStringLiteral("{[KODU]}")});
    TFFilitre w(QStringLiteral("YEDI.RPR"));
    // The file asks for kind 7 but has no design, so the dialog is expected to fall back to kind
    // 2, select the matching radio button and hide the design button.
    QCOMPARE(w.OutputKind(), 2);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("RGCiktiTuru2"))->isChecked());
    QVERIFY(w.BDizayn->isHidden());
}

void TstReportWindows::menuEntry()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Answers the dialog's yes/no question with yes.
    p->yesNo = {true};
    TFFilitre w(QStringLiteral("CARI.RPR"));
    // Removing the menu file first means its content after the click can only come from
    // BitBtn1Click.
    QFile::remove(ReportMenuFile);
    w.BitBtn1Click();
    QFile f(ReportMenuFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("CARİ LİSTESİ=CARI.RPR"));
    QCOMPARE(p->lastMessage(), QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
}

void TstReportWindows::designerRunsAndRefuses()
{
    ScriptedPrompter *p = m_ws->prompter();
    p->clear();
    // Level 1 may run a SELECT but, as checked below, not a DELETE.
    UserLevel = 1;
    TFRaporTas w;
    // A successful run is expected to add exactly one LOG row.
    const int logs = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    w.MM->setPlainText(QStringLiteral("SELECT KODU,BORC FROM CARIISL ORDER BY KODU"));
    QVERIFY(w.N2RaporuYkle1Click());
    QCOMPARE(w.DBG->model()->rowCount(), 4);
    QCOMPARE(w.RCLABEL->text(), QStringLiteral(" Listelenen  : 4"));
    // The title is derived from the table name in the statement, plus " Listesi".
    QCOMPARE(w.EBaslik->text(), QStringLiteral("CARIISL Listesi"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logs + 1);
    // The template from the grid: three lines ending in the body line.
    QVERIFY(w.TasarmHazrla1Click());
    const QStringList lines = w.MM->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.last().startsWith(QLatin1Char('{')));
    QVERIFY(lines.last().contains(QStringLiteral("[$BORC:N")));
    // A change by a user of level 1: refused, nothing deleted.
    w.MM->setPlainText(QStringLiteral("DELETE FROM CARIISL"));
    QVERIFY(!w.N2RaporuYkle1Click());
    QCOMPARE(p->lastMessage(), QStringLiteral("Yetki Seviyeni Yetersiz !"));
    // Users are never reached.
    UserLevel = 9;
    w.MM->setPlainText(QStringLiteral("SELECT * FROM [USER]"));
    QVERIFY(!w.N2RaporuYkle1Click());
    QCOMPARE(p->lastMessage(), QStringLiteral("Bu tablolarla bu islemler yapilamaz"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("4"));
    // UserLevel is global, so it is reset for the tests that follow.
    UserLevel = 1;
}

void TstReportWindows::designerShowWithoutUser()
{
    // With no user code, showing the report is expected to set UserCode to "Rapor" and write
    // Rpr\Rapor.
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
    // Hides BORC before saving, so the reload can show that hidden columns are stored with the
    // design.
    w.DBG->setColumnHidden(1, true);
    w.EBaslik->setText(QStringLiteral("Borçlar"));
    p->yesNo = {true};
    QVERIFY(w.AKaydetExecute());
    TFRaporTas w2;
    // The design is saved under its title in the RprX folder.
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

// QTEST_MAIN builds the QApplication that the widgets need. The .moc include is required because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstReportWindows)
#include "tst_reportwindows.moc"

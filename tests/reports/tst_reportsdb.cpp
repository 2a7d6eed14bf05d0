// Templates that run their own query, the report folders they may run from,
// the template-editing password, and the printing settings, on both engines.
#include "core/session/BusinessDate.h"
#include "tests/common/GoldenFile.h"
#include "core/session/Passwords.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/RawPrinting.h"
#include "reports/ReportOutputs.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "reports/TextTemplate.h"

#include <QtTest>

namespace {

// Returns n spaces; the expected lines in templateQuery are built from these runs so that each
// column's width can be counted.
QString S(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Creates any missing parent folders first, so the workspace's Tsr, Rpr or Baska folder need not
// exist beforehand. A failed open fails the test and returns early.
void WriteFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Returns an empty array when the file cannot be opened, so a missing printout fails the
// comparison instead of stopping the test.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stands in for the report outputs. It records each call instead of showing a window, and reports
// success so that the printing path carries on.
class RecordingOutputs : public TReportOutputs
{
public:
    // One entry per call: "text:" with the caption, or "edit:" with the file name only, so the
    // entries do not depend on the workspace path.
    QStringList calls;
    bool ShowReportText(const QString &caption, const QStringList &) override
    {
        calls << QStringLiteral("text:") + caption;
        return true;
    }
    bool OpenTemplateForEditing(const QString &path) override
    {
        calls << QStringLiteral("edit:") + QFileInfo(path).fileName();
        return true;
    }
};

// The line of fifteen '>' is followed by the query the template runs itself. Only three of
// makeTable's four rows match TARIH=BUGUN. As templateQuery's expected lines show, [^GRUP] opens a
// group with a header and a footer, [+ADET] is summed per group and overall, and [$TUTAR] prints
// with two decimals and a decimal comma.
const QString kQueryTemplate = QStringLiteral(
    "Tarih [BUGUN     ]\n"
    ">>>>>>>>>>>>>>>\n"
    "SELECT GRUP,ADI,ADET,TUTAR FROM RAPORDENEME WHERE TARIH=BUGUN ORDER BY GRUP,ADET DESC\n"
    "Grup       Ürün\n"
    "----------------\n"
    "{[^GRUP    ][ADI    ][+ADET ][$TUTAR   ]}\n");

}  // namespace

class TstReportsDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void templateQuery();
    void queryOnlyFromReportFolders();
    void queryError();
    void queryLineOnlyReads_data();
    void queryLineOnlyReads();
    void refusedEditPasswordRunsNoQuery();
    void printingSettings();
    void billPrint_data();
    void billPrint();

private:
    // Creates the table that kQueryTemplate reads. Three rows fall on the program date and one
    // (Pilav) on the day before, so only three rows match the template's condition.
    void makeTable();
};

// The templates of data/billprint on a bill read from the database: the
// engines' column types give the same printout as the in-memory data sets
// (currency fields with 2 decimals, quantities without).
void TstReportsDb::billPrint_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // QFINDTESTDATA gives an empty string when the folder is not found, which would otherwise
    // yield no rows at all.
    const QString folder = QFINDTESTDATA("data/billprint");
    QVERIFY(!folder.isEmpty());
    for (const QString &c : golden::Cases(folder))
        QTest::newRow(qPrintable(c)) << folder << c;
}

void TstReportsDb::billPrint()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The bill's total, 70.01, equals its lines' amounts: 37.5 + 4.01 + 28.5. The AYRAN line
    // prices 2 at 2.005 each, so the amount column's rounding shows in the printout.
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TOPLAM) VALUES (1,'01','Z12',3,70.01)"));
    for (const QString &line : {QStringLiteral("'KÖFTE',12.5,3,37.5"), QStringLiteral("'AYRAN',2.005,2,4.01"),
                                QStringLiteral("'ÇAY',7.125,4,28.5")})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,ACIKLAMA,BIRIMFIYAT,ADET,TUTAR) VALUES (1,") + line +
                QLatin1Char(')'));
    // The bill header and its lines are opened as two data sets on the same connection. URUNADI is
    // an alias, so the templates see that column name instead of ACIKLAMA.
    TDDSet bill(FSDM->DB), lines(FSDM->DB);
    bill.CommandText = QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER=1");
    lines.CommandText = QStringLiteral("SELECT ACIKLAMA AS URUNADI,BIRIMFIYAT,ADET,TUTAR FROM ADSSATIR WHERE FISCOUNTER=1 "
                                       "ORDER BY COUNTER");
    QVERIFY(bill.Open() && lines.Open());
    // The template is copied into the workspace's Tsr folder because ExpandTextTemplate is given
    // only the bare file name.
    QVERIFY(QDir().mkpath(ws.path(QStringLiteral("Tsr"))));
    QVERIFY(QFile::copy(folder + QLatin1Char('/') + name + QStringLiteral(".RPF"),
                        ws.path(QStringLiteral("Tsr/")) + name + QStringLiteral(".RPF")));
    const TExpandedReport r = ExpandTextTemplate(name + QStringLiteral(".RPF"), &bill, &lines);
    QVERIFY2(r.status == ExpandStatus::Done, qPrintable(r.error));
    ZIVO_COMPARE_GOLDEN(r.lines, folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
}

void TstReportsDb::makeTable()
{
    // The Date column's type differs between the two engines, so schema::EngineType picks the
    // spelling for the engine in use.
    const bool server = testenv::IsServer();
    schema::Column d{"TARIH", schema::ColType::Date};
    RunSQLRaising(FSDM->q2, QStringLiteral("CREATE TABLE RAPORDENEME (GRUP VARCHAR(20), ADI VARCHAR(20), ADET INTEGER, TUTAR FLOAT, TARIH ") +
            schema::EngineType(d, server) + QStringLiteral(")"));
    // The day the template's BUGUN resolves to; templateQuery prints the same date in dd.MM.yyyy
    // form.
    const QDate day = ProgramDate();
    // Every value goes through the quoting helpers (SQLQuote, FloatToSQL, SQLDate), so each engine
    // receives literals in its own format.
    auto add = [](const char *g, const QString &a, int n, double t, const QDate &on) {
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO RAPORDENEME (GRUP,ADI,ADET,TUTAR,TARIH) VALUES (%1,%2,%3,%4,%5)")
                    .arg(SQLQuote(QLatin1String(g)), SQLQuote(a), QString::number(n), FloatToSQL(t), SQLDate(on)));
    };
    add("ICECEK", QStringLiteral("Çay"), 3, 15.0, day);
    add("ICECEK", QStringLiteral("Kahve"), 2, 20.0, day);
    add("YEMEK", QStringLiteral("Çorba"), 1, 30.0, day);
    add("YEMEK", QStringLiteral("Pilav"), 9, 99.0, day.addDays(-1));
}

void TstReportsDb::templateQuery()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    makeTable();
    WriteFile(ws.path(QStringLiteral("Tsr/GUNLUK.RPR")), kQueryTemplate);
    const QString today = ProgramDate().toString(QStringLiteral("dd.MM.yyyy"));

    // No data sets are passed, so the template must open its own query; the lines data set it
    // reports is the program's query FSDM->q.
    TExpandedReport r = ExpandTextTemplate(QStringLiteral("GUNLUK.RPR"), nullptr, nullptr);
    QVERIFY2(r.status == ExpandStatus::Done, qPrintable(r.error + ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(r.linesDataSet, FSDM->q);
    // Builds one expected body line: a leading space, the group padded to 11, the name padded to
    // 9, then 7 spaces and the count. The amount is right-aligned in 11 characters. For example,
    // "ICECEK" gets 5 spaces, and "15,00" gets 6 spaces before it.
    auto row = [](const char *g, const QString &a, const char *n, const char *t) {
        QString group = QLatin1String(g);
        return QStringLiteral(" ") + group + S(11 - int(group.size())) + a + S(9 - int(a.size())) + S(7) + QLatin1String(n) +
               S(11 - int(qstrlen(t))) + QLatin1String(t) + QStringLiteral(" ");
    };
    // Rows are ordered by GRUP and then ADET descending, so Çay (3) comes before Kahve (2). ICECEK
    // subtotals 3+2=5 and 15+20=35,00; YEMEK gives 1 and 30,00. The grand total is 6 and 65,00
    // over 3 listed rows, and yesterday's Pilav never appears.
    const QStringList expected = {
        QStringLiteral("Tarih ") + today + S(2),
        QStringLiteral("Grup       Ürün"),
        QStringLiteral("----------------"),
        QStringLiteral(" Grup : ICECEK"),
        QStringLiteral(" ............."),
        row("ICECEK", QStringLiteral("Çay"), "3", "15,00"),
        row("ICECEK", QStringLiteral("Kahve"), "2", "20,00"),
        QStringLiteral(" ") + QString(39, QLatin1Char('_')),
        QStringLiteral(" Adet :    2") + S(9) + S(7) + QStringLiteral("5") + S(6) + QStringLiteral("35,00 "),
        QString(),
        QStringLiteral(" Grup : YEMEK"),
        QStringLiteral(" ............"),
        row("YEMEK", QStringLiteral("Çorba"), "1", "30,00"),
        QStringLiteral(" ") + QString(39, QLatin1Char('_')),
        QStringLiteral(" Adet :    1") + S(9) + S(7) + QStringLiteral("1") + S(6) + QStringLiteral("30,00 "),
        QString(),
        QStringLiteral(" ") + QString(40, QLatin1Char('=')),
        S(21) + S(7) + QStringLiteral("6") + S(6) + QStringLiteral("65,00 "),
        QStringLiteral(" "),
        QStringLiteral(" _______________"),
        QStringLiteral(" Listelenen    3"),
        QStringLiteral(" "),
    };
    QCOMPARE(r.lines, expected);

    // The query dialog's condition goes in front of every WHERE.
    TemplateContext c = TemplateContext::FromProgram(FSDM->DB);
    c.whereCondition = QStringLiteral("GRUP=") + SQLQuote(QStringLiteral("YEMEK"));
    r = ExpandTextTemplate(QStringLiteral("GUNLUK.RPR"), nullptr, nullptr, c);
    QCOMPARE(r.status, ExpandStatus::Done);
    // Only Çorba is both YEMEK and dated today.
    QCOMPARE(FSDM->q->RecordCount(), 1);
    // Indexes 0 to 4 hold the title, the two heading lines and the group header pair, so index 5
    // is the first body line. value() yields an empty string on a short list, so a short result
    // fails the comparison instead of crashing.
    QCOMPARE(r.lines.value(5), row("YEMEK", QStringLiteral("Çorba"), "1", "30,00"));

    // An OR in the condition does not widen the template's own condition
    // (yesterday's Pilav with ADET 9 stays out).
    c.whereCondition = QStringLiteral("ADET=9 OR ADET=1");
    r = ExpandTextTemplate(QStringLiteral("GUNLUK.RPR"), nullptr, nullptr, c);
    QCOMPARE(r.status, ExpandStatus::Done);
    // Only today's Çorba (ADET 1) matches. If the OR widened the template's own date condition,
    // Pilav would make the count 2.
    QCOMPARE(FSDM->q->RecordCount(), 1);
}

void TstReportsDb::queryOnlyFromReportFolders()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    makeTable();
    // A template that a name leads out of the report folders keeps its query unrun.
    WriteFile(ws.path(QStringLiteral("Baska/GUNLUK.RPR")), kQueryTemplate);
    // The query is closed first, so Active() afterwards shows whether the template ran it.
    FSDM->q->Close();
    // The backslash name climbs out of Tsr into the sibling Baska folder.
    TExpandedReport r = ExpandTextTemplate(QStringLiteral("..\\Baska\\GUNLUK.RPR"), nullptr, nullptr);
    QCOMPARE(r.status, ExpandStatus::Failed);
    QVERIFY(r.error.contains(QStringLiteral("sorgusu çalıştırılmaz")));
    QVERIFY(!FSDM->q->Active());

    // User reports under "Rpr\" run theirs.
    WriteFile(ws.path(QStringLiteral("Rpr/GUNLUK.RPR")), kQueryTemplate);
    r = ExpandTextTemplate(QStringLiteral("..\\Rpr\\GUNLUK.RPR"), nullptr, nullptr);
    QCOMPARE(r.status, ExpandStatus::Done);
    QVERIFY(FSDM->q->Active());
    // Three rows: the template's own TARIH=BUGUN condition still applies.
    QCOMPARE(FSDM->q->RecordCount(), 3);
}

void TstReportsDb::queryError()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The query reads a table that does not exist, so the statement itself fails.
    WriteFile(ws.path(QStringLiteral("Tsr/HATALI.RPR")),
              QStringLiteral(">>>>>>>>>>>>>>>\nSELECT * FROM YOKTABLO\n{[ADI ]}\n"));
    // Cleared so that only the messages of this run are counted.
    ws.prompter()->clear();
    const TExpandedReport r = ExpandTextTemplate(QStringLiteral("HATALI.RPR"), nullptr, nullptr);
    QCOMPARE(r.status, ExpandStatus::Failed);
    // Shown once, by the executor.
    QVERIFY(r.error.isEmpty());
    QVERIFY(!ws.prompter()->messages().isEmpty());
}

void TstReportsDb::queryLineOnlyReads_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("fileOnly");
    // The first four rows write to tables; the last four read protected data, and one of them adds
    // a second statement. fileOnly marks a table spelling that only the file engine accepts.
    QTest::newRow("empty the log") << "DELETE FROM LOG" << false;
    QTest::newRow("empty the account lines") << "DELETE FROM CARIISL" << false;
    QTest::newRow("lift the waits") << "DELETE FROM GIRISHATA" << false;
    QTest::newRow("clear the system password")
        << "UPDATE CONFIG SET VALUESTR='' WHERE KEYNAME='Sistem Şifresi'" << false;
    QTest::newRow("settings, single quotes") << "SELECT KEYNAME AS ADI, VALUESTR AS SIFRE FROM 'CONFIG'" << true;
    QTest::newRow("settings, double quotes") << "SELECT KEYNAME AS ADI, VALUESTR AS SIFRE FROM \"config\"" << false;
    QTest::newRow("users") << "SELECT KODU AS ADI, SIFRESI AS SIFRE FROM [USER]" << false;
    QTest::newRow("write after a read") << "SELECT 1 AS ADI, 2 AS SIFRE; DELETE FROM LOG" << false;
}

// A report's query line (the line after fifteen ">"), whoever wrote the file:
// one statement that reads and reaches nothing protected; the failure is
// shown and says why.
void TstReportsDb::queryLineOnlyReads()
{
    QFETCH(QString, query);
    QFETCH(bool, fileOnly);
    if (fileOnly && testenv::IsServer())
        QSKIP("a spelling of the file engine");
    ZIVO_WORKSPACE(ws);
    ws.start();
    CoreValues.UserLevel = 1;
    // A secret value that must not reach the printout when CONFIG is read.
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("Şifre"), QStringLiteral("GIZLI"));
    // One row in each table that a DELETE row would empty, so an unwanted write changes a count.
    testsql::Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE]) VALUES (?,'10:00:00','ALI','x','y')"),
                  {QDate(2026, 3, 5)});
    testsql::Exec(QStringLiteral("INSERT INTO CARIISL (KODU) VALUES ('C1')"));
    testsql::Exec(QStringLiteral("INSERT INTO GIRISHATA (ISTASYON,KONU,HATA,SONHATA) VALUES ('WS','USER:S',3,0)"));
    // Joins the row counts and the number of CONFIG rows whose value is empty, so the UPDATE that
    // clears the system password would change the last figure.
    const auto stored = [] {
        return testsql::One(QStringLiteral("SELECT COUNT(*) FROM LOG")) + QLatin1Char('|') +
               testsql::One(QStringLiteral("SELECT COUNT(*) FROM CARIISL")) + QLatin1Char('|') +
               testsql::One(QStringLiteral("SELECT COUNT(*) FROM GIRISHATA")) + QLatin1Char('|') +
               testsql::One(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE VALUESTR=''"));
    };
    const QString before = stored();
    WriteFile(ws.path(QStringLiteral("Rpr/SORGU.RPR")),
              QStringLiteral("Liste\n>>>>>>>>>>>>>>>\n") + query + QStringLiteral("\n{[ADI       ][SIFRE          ]}\n"));
    ws.prompter()->clear();
    const TExpandedReport r = ExpandTextTemplate(QStringLiteral("..\\Rpr\\SORGU.RPR"), nullptr, nullptr);
    QCOMPARE(r.status, ExpandStatus::Failed);
    QVERIFY(!r.lines.join(QLatin1Char('\n')).contains(QLatin1String("GIZLI")));
    const QString said = ws.prompter()->messages().join(QLatin1Char('\n'));
    // Any of the known refusals is accepted. For a file-engine-only spelling, any message shown
    // counts, since the engine may reject it first.
    QVERIFY2(said.contains(QLatin1String("yapilamaz")) || said.contains(QStringLiteral("yalnız okuyan")) ||
                 said.contains(QLatin1String("tek bir SQL")) || (fileOnly && !said.isEmpty()),
             qPrintable(said));
    // Nothing was written, whichever check refused the query.
    QCOMPARE(stored(), before);
}

void TstReportsDb::refusedEditPasswordRunsNoQuery()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    makeTable();
    WriteFile(ws.path(QStringLiteral("Tsr/GUNLUK.LST")), kQueryTemplate);
    // The template-editing password is stored only as its hash; the prompter's answers below are
    // checked against it.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Liste Çıktı Tasarımı"), HashPassword(QStringLiteral("gizli")));
    RecordingOutputs out;
    SetReportOutputs(&out);
    // With this output kind, PrintReport asks for the edit password and opens the template for
    // editing, as the two runs below show.
    CoreValues.ListOutputKind = 4;

    FSDM->q->Close();
    ws.prompter()->clear();
    // The answer the prompter gives when the password is asked for.
    ws.prompter()->passwords = {QStringLiteral("yanlis")};
    PrintReportResult r = PrintReport(QStringLiteral("GUNLUK.LST"), nullptr, nullptr);
    // A wrong password expands nothing, runs no query, calls no output and shows exactly one
    // refusal.
    QVERIFY(!r.expanded);
    QVERIFY(!FSDM->q->Active());
    QVERIFY(out.calls.isEmpty());
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});

    ws.prompter()->passwords = {QStringLiteral("gizli")};
    r = PrintReport(QStringLiteral("GUNLUK.LST"), nullptr, nullptr);
    // The right password only opens the template for editing; its query is still not run.
    QCOMPARE(out.calls, QStringList{QStringLiteral("edit:GUNLUK.LST")});
    QVERIFY(!FSDM->q->Active());

    CoreValues.ListOutputKind = 0;
    SetReportOutputs(nullptr);
}

void TstReportsDb::printingSettings()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString kitchen = ws.path(QStringLiteral("mutfak.prn"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("5"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"), QStringLiteral("0"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Sayfa Sonu Komutu Gonder"), QStringLiteral("0"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("DOS Çıktı Kod Sayfası"), QStringLiteral("CP1254"));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("\\\\KASA\\Mutfak"), QStringLiteral("file:") + kitchen);
    // "x" is not a number, so the first-page line count falls back to 40.
    WriteConfig(QStringLiteral("Adisyon Basimi"), QStringLiteral("1.Sayfada Adisyon kalemleri sayisi"), QStringLiteral("x"));
    // Drops cached settings, so DosPrintSettings::Read sees the values just written.
    ClearConfigCache();

    const DosPrintSettings s = DosPrintSettings::Read();
    QCOMPARE(s.pageLines, 5);
    QVERIFY(!s.condensed);
    QVERIFY(!s.formFeedAtEnd);
    QCOMPARE(s.codePage, QStringLiteral("CP1254"));
    QCOMPARE(s.billFirstPageLines, 40);   // not a number
    QVERIFY(s.billPageByPage);
    // Not written by this test, so this is the value Read uses when the setting is absent.
    QCOMPARE(s.networkTimeoutSeconds, 5);

    // The share name maps, through the workstation's printer targets, to the kitchen file.
    const TPrinterDestination d = ResolvePrinter(QStringLiteral("\\\\KASA\\Mutfak"));
    QCOMPARE(int(d.kind), int(TPrinterDestination::File));
    QCOMPARE(d.target, kitchen);
    QVERIFY(InstalledPrinters().contains(QStringLiteral("\\\\KASA\\Mutfak")));

    // A kitchen order to its group's printer: no dialog, the workstation's settings.
    WriteFile(ws.path(QStringLiteral("Tsr/SIPARIS.RPF")), QStringLiteral("Sipariş\n{[ADI  ]}\n"));
    TDDSet *lines = nullptr;
    // OpenNewQuery allocates the data set; owner deletes it at the end of the test.
    QVERIFY(OpenNewQuery(lines, QStringLiteral("SELECT 'Şiş' AS ADI UNION ALL SELECT 'Su' AS ADI")));
    std::unique_ptr<TDDSet> owner(lines);
    // Naming the printer sends the report straight to it, with no dialog.
    const PrintReportResult r = PrintReport(QStringLiteral("SIPARIS.RPF"), nullptr, lines, QStringLiteral("\\\\KASA\\Mutfak"));
    QVERIFY(r.sent);
    // Five lines a page: the page header pair (the two lines above the body
    // line, here an empty one and the title) opens the second page.
    QCOMPARE(ReadAll(kitchen), QByteArray("Sipari\xfe\r\n"
                                          " \xde" "i\xfe     \r\n"
                                          " Su      \r\n"
                                          " ========\r\n"
                                          "         \x0c\r\n"
                                          "\r\n"
                                          "Sipari\xfe\r\n"
                                          " \r\n"));
}

QTEST_GUILESS_MAIN(TstReportsDb)
#include "tst_reportsdb.moc"

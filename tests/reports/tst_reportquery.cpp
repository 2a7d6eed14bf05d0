// User reports on both engines: criteria rows to SQL and run, values that
// stay values, the extra condition kept in parentheses and read-only, WHERE
// found in any case and never inside quotes, sub-queries, aliases, the order
// and the group mark, output kind 7 without its design, ".SBL" files, the
// report menu per computer, the designer's guards, its template (golden) and
// named designs, and report files fetched from a local FTP server.
#include "tests/common/FtpPeer.h"
#include "core/net/FtpUpdater.h"
#include "tests/common/GoldenFile.h"
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportQuery.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QProcess>
#include <QtTest>

namespace {

// The shared SELECT that most reports here start from. Its BORC>0 drops the seeded row whose debt
// is zero, so with no criteria four of the five seeded rows come back.
const QString kStatement = QStringLiteral(
    "SELECT KODU,ACIKLAMA,TARIHI,BORC FROM CARIISL WHERE BORC>0");

// Writes the lines under "Rpr\" as UTF-8, one CRLF after each line, creating the folder first. It
// returns the path, or an empty string when the file cannot be opened. An existing report of the
// same name is overwritten, which is why several tests can rewrite CARI.RPR.
QString WriteReport(const testenv::Workspace &ws, const QString &name, const QStringList &lines)
{
    Q_UNUSED(ws);
    const QString path = progfolder::ResolvePath(QStringLiteral("Rpr\\") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The join alone would leave the last line without a CRLF, so one more is appended.
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return path;
}

// Builds a report body: the statement, then the kind line only when kindLine is not null, then a
// heading, a caption line and a body line in braces. An empty but non-null string still adds a
// blank kind line. Slots in the body name fields, some with a "$" prefix or a ":D" or ":N" suffix.
QStringList ReportLines(const QString &statement, const QString &kindLine = QString())
{
    QStringList l{statement};
    if (!kindLine.isNull())
        l << kindLine;
    // The heading keeps its leading spaces. loadingKindsAndSbl expects the loaded heading trimmed,
    // while the template copy keeps the spaces.
    l << QStringLiteral("          CARİ HAREKET LİSTESİ") << QStringLiteral(" Kodu  Açıklama  Tarih  Borç")
      << QStringLiteral("{[KODU ] [ACIKLAMA  ] [TARIHI:D ] [$BORC:N  ]}");
    return l;
}

// Inserts five CARIISL rows through FSDM->q2, each with ALACAK set to 0, quoting values with
// SQLQuote, SQLDate and FloatToSQL. The rows let tests tell ranges apart: codes A1 to C1, dates
// over three months, one zero debt and one description holding a single quote.
void Seed()
{
    const struct {
        const char *kodu;
        const char *aciklama;
        QDate tarih;
        double borc;
    } rows[] = {{"A1", "Kira", QDate(2026, 1, 5), 100},   {"A2", "Elektrik", QDate(2026, 1, 20), 250.5},
                {"B1", "Su", QDate(2026, 2, 3), 40},       {"B2", "O'Brien", QDate(2026, 2, 28), 75},
                {"C1", "Sıfır", QDate(2026, 3, 1), 0}};
    for (const auto &r : rows)
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO CARIISL (KODU,ACIKLAMA,TARIHI,BORC,ALACAK) VALUES (") +
                SQLQuote(QString::fromUtf8(r.kodu)) + QLatin1Char(',') + SQLQuote(QString::fromUtf8(r.aciklama)) +
                QLatin1Char(',') + SQLDate(r.tarih) + QLatin1Char(',') + FloatToSQL(r.borc) + QStringLiteral(",0)"));
}

// Walks the set from First to Eof and collects KODU in row order, leaving the cursor at Eof. Tests
// compare order as well as content, so their statements carry an ORDER BY.
QStringList Codes(TDDSet &ds)
{
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.Value(QStringLiteral("KODU")).toString();
    return out;
}

}  // namespace

// Lets QTest carry a list of criteria rows as a data column in criteria_data.
Q_DECLARE_METATYPE(QList<rq::CriteriaRow>)

class TstReportQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test function shares the one workspace and the rows seeded here, so the tests that
    // check for five CARIISL rows depend on the others not adding or removing any.
    void initTestCase();
    // The workspace lives through every test function: kept when one fails.
    void cleanup() { testenv::NoteTestOutcome(); }
    void criteria_data();
    void criteria();
    void whereInsertion_data();
    void whereInsertion();
    void aliasAndOrder();
    void extraConditionStaysReadOnly();
    void loadingKindsAndSbl();
    void groupMark();
    void guards_data();
    void guards();
    void typedStatementsWriteNothing_data();
    void typedStatementsWriteNothing();
    void menuFilePerComputer();
    void designerTemplateGolden();
    void namedDesign();
    void changeStatementAudited();
    void changeStatementsNeverReachProtected_data();
    void changeStatementsNeverReachProtected();
    void ftpUpdate();

private:
    // Created once in initTestCase and held for the whole run.
    std::unique_ptr<testenv::Workspace> m_ws;
};

// Creates the workspace and stops the run with its error text when it is not usable. It then
// starts the workspace and seeds CARIISL, and Seed runs only after start has succeeded.
void TstReportQuery::initTestCase()
{
    const testenv::OutcomeNote note;
    m_ws = std::make_unique<testenv::Workspace>();
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    Seed();
}

// Each row gives the criteria rows, the extra condition, the expected KODU list in order and the
// expected error text; when the error is non-empty the codes are not checked. A criteria row holds
// a column, a first value, a last value and an optional fourth flag, which joins that row with OR.
void TstReportQuery::criteria_data()
{
    QTest::addColumn<QList<rq::CriteriaRow>>("rows");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("error");
    using R = rq::CriteriaRow;
    // No rows and no extra give exactly what kStatement gives; C1 is missing because its debt is
    // zero.
    QTest::newRow("none") << QList<R>{} << QString() << QStringList{"A1", "A2", "B1", "B2"} << QString();
    QTest::newRow("text between") << QList<R>{{"KODU", "A2", "B1"}} << QString() << QStringList{"A2", "B1"} << QString();
    // A first value alone is a lower bound: B1 and up gives B1 and B2, with C1 still excluded by
    // BORC>0.
    QTest::newRow("first only") << QList<R>{{"KODU", "B1", ""}} << QString() << QStringList{"B1", "B2"} << QString();
    // A last value alone is an upper bound; this one takes the first month's two rows.
    QTest::newRow("last only date") << QList<R>{{"TARIHI", "", "31.01.2026"}} << QString() << QStringList{"A1", "A2"}
                                    << QString();
    // The first date has dots and no leading zeros, the second has slashes. Both are read day
    // first, giving the two rows of the second month.
    QTest::newRow("date between") << QList<R>{{"TARIHI", "1.2.2026", "28/02/2026"}} << QString()
                                  << QStringList{"B1", "B2"} << QString();
    // A comma works as the decimal mark, and both bounds are inclusive. Between 75 and 250.5, A1
    // (100), A2 (250.5) and B2 (75) come back, while B1 (40) does not.
    QTest::newRow("number") << QList<R>{{"BORC", "75", "250,50"}} << QString() << QStringList{"A1", "A2", "B2"}
                            << QString();
    QTest::newRow("or row") << QList<R>{{"KODU", "A1", "A1"}, {"KODU", "B2", "B2", true}} << QString()
                            << QStringList{"A1", "B2"} << QString();
    // The single quote is part of the value: exactly the one row whose description holds it
    // matches.
    QTest::newRow("quote in value") << QList<R>{{"ACIKLAMA", "O'Brien", "O'Brien"}} << QString() << QStringList{"B2"}
                                    << QString();
    // The whole text, quotes and OR included, is compared as one code, so nothing matches and no
    // error is raised.
    QTest::newRow("injection stays a value") << QList<R>{{"KODU", "x' OR '1'='1", ""}} << QString() << QStringList{}
                                             << QString();
    // Words and characters with a special meaning elsewhere stay literal inside a value, so
    // nothing matches.
    QTest::newRow("macro words in a value") << QList<R>{{"ACIKLAMA", "BUGUN \"*'", "BUGUN \"*'"}} << QString()
                                            << QStringList{} << QString();
    // The extra condition is wrapped in parentheses and ANDed with the rows: B1 to B2 combined
    // with (A1 or B2) leaves B2 alone. Without the parentheses the OR would also let A1 through.
    QTest::newRow("extra with OR in parentheses") << QList<R>{{"KODU", "B1", "B2"}}
                                                  << QStringLiteral("KODU='A1' OR KODU='B2'") << QStringList{"B2"}
                                                  << QString();
    // Leading blanks and a leading "and" are dropped from the extra condition, and the "*" in LIKE
    // works as a wildcard here, giving A1 and A2.
    QTest::newRow("extra starting with AND") << QList<R>{} << QStringLiteral("  and KODU LIKE 'A*'")
                                             << QStringList{"A1", "A2"} << QString();
    // A numeric column refuses a value that is not a number. The message names the column and
    // repeats the value, and no statement is built.
    QTest::newRow("not a number") << QList<R>{{"BORC", "1; DROP TABLE CARIISL", ""}} << QString() << QStringList{}
                                  << QStringLiteral("BORC için girilen değer sayı değil: 1; DROP TABLE CARIISL");
    // An impossible day and month are refused rather than rolled over into a later date.
    QTest::newRow("not a date") << QList<R>{{"TARIHI", "32.13.2026", ""}} << QString() << QStringList{}
                                << QStringLiteral("TARIHI için girilen değer geçerli bir tarih değil: 32.13.2026");
    // The column must be a plain name; anything else is refused, with the text quoted as given.
    QTest::newRow("column not a name") << QList<R>{{"1=1 OR KODU", "A", ""}} << QString() << QStringList{}
                                       << QStringLiteral("Geçersiz alan adı: 1=1 OR KODU");
    // Any ";" in the extra condition is refused outright.
    QTest::newRow("extra with a second statement") << QList<R>{} << QStringLiteral("1=1; DELETE FROM CARIISL")
                                                   << QStringList{} << QStringLiteral("Ek koşulda ';' kullanılamaz.");
}

// Rewrites CARI.RPR, loads it and builds the statement, then compares the error exactly and stops
// when one is expected. Otherwise it opens the statement read-only and checks the codes in order.
void TstReportQuery::criteria()
{
    QFETCH(QList<rq::CriteriaRow>, rows);
    QFETCH(QString, extra);
    QFETCH(QStringList, codes);
    QFETCH(QString, error);
    // The file is rewritten for every data row; its ORDER BY KODU keeps the order Codes returns
    // stable.
    WriteReport(*m_ws, QStringLiteral("CARI.RPR"), ReportLines(kStatement + QStringLiteral(" ORDER BY KODU")));
    rq::ReportFile f;
    QString err;
    QVERIFY2(rq::LoadReportFile(QStringLiteral("CARI.RPR"), f, &err), qPrintable(err));
    rq::Criteria c;
    c.rows = rows;
    c.extra = extra;
    const rq::BuiltStatement b = rq::BuildCriteria(f, c);
    QCOMPARE(b.error, error);
    if (!error.isEmpty())
        return;
    TDDSet ds(FSDM->DB);
    QVERIFY2(rq::OpenReadOnly(&ds, b.statement, &err), qPrintable(err + QStringLiteral(" / ") + b.statement));
    QCOMPARE(Codes(ds), codes);
    // Still five rows after every successful row, so the built statement changed no data.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("5"));
}

// InsertAfterWhere puts the new condition in parentheses right after WHERE and wraps the old
// condition in parentheses, ending it before ORDER BY or GROUP BY. When the old condition runs to
// the end, a space follows the closing parenthesis. A statement with no real WHERE keyword comes
// back unchanged rather than being given one.
void TstReportQuery::whereInsertion_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case") << "select * from T where A=1" << "select * from T where (C=2) AND (A=1) ";
    QTest::newRow("or kept inside") << "SELECT * FROM T WHERE A=1 OR B=2 ORDER BY A"
                                    << "SELECT * FROM T WHERE (C=2) AND (A=1 OR B=2) ORDER BY A";
    // A WHERE inside quotes is skipped; only the keyword outside them is used, and the old
    // condition ends before GROUP BY.
    QTest::newRow("in quotes") << "SELECT * FROM T WHERE X='a WHERE b' GROUP BY X"
                               << "SELECT * FROM T WHERE (C=2) AND (X='a WHERE b') GROUP BY X";
    // A bracketed name spelled WHERE is not the keyword, so the statement stays as it is.
    QTest::newRow("bracketed name") << "SELECT [WHERE] FROM T" << "SELECT [WHERE] FROM T";
    // Every WHERE gets the condition, the sub-query's included. The inner old condition closes
    // before the sub-query's own closing parenthesis, and the outer one runs to the end with the
    // trailing space.
    QTest::newRow("sub-query") << "SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B=1) AND D=3"
                               << "SELECT * FROM T WHERE (C=2) AND (A IN (SELECT A FROM U WHERE (C=2) AND (B=1) ) AND D=3) ";
    // Only the whole word counts, so NOWHERE is left alone.
    QTest::newRow("word containing where") << "SELECT NOWHERE FROM T" << "SELECT NOWHERE FROM T";
}

void TstReportQuery::whereInsertion()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(rq::InsertAfterWhere(statement, QStringLiteral("C=2")), expected);
}

// AliasExpression returns the expression written before "AS alias" in the select list, without
// DISTINCT. Both AS and the alias name match in any case. An "AS" inside quotes is not an alias,
// so that call returns an empty string.
void TstReportQuery::aliasAndOrder()
{
    QCOMPARE(rq::AliasExpression(QStringLiteral("SELECT KODU, BORC * 2 AS IKI FROM T"), QStringLiteral("IKI")),
             QStringLiteral("BORC * 2"));
    QCOMPARE(rq::AliasExpression(QStringLiteral("SELECT DISTINCT ROUND(BORC, 0) as YUV FROM T"), QStringLiteral("yuv")),
             QStringLiteral("ROUND(BORC, 0)"));
    QCOMPARE(rq::AliasExpression(QStringLiteral("SELECT 'AS X' FROM T"), QStringLiteral("X")), QString());

    // An alias of an expression filters on the expression, on both engines.
    WriteReport(*m_ws, QStringLiteral("ALIAS.RPR"),
                ReportLines(QStringLiteral("SELECT KODU, BORC * 2 AS IKI FROM CARIISL WHERE BORC>0 ORDER BY KODU DESC")));
    rq::ReportFile f;
    QString err;
    QVERIFY(rq::LoadReportFile(QStringLiteral("ALIAS.RPR"), f, &err));
    rq::Criteria c;
    c.rows = {{QStringLiteral("IKI"), QStringLiteral("150"), QString()}};
    // Adding IKI with ":N" to the marker text makes the alias numeric, so "150" becomes a lower
    // bound on BORC * 2. That gives 200, 501, 80 and 150 for A1, A2, B1 and B2: B1 drops, and B2
    // stays at the inclusive bound.
    f.markerText += QStringLiteral("[IKI:N]");
    c.order = QStringLiteral("KODU");
    rq::BuiltStatement b = rq::BuildCriteria(f, c);
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    QVERIFY(b.statement.endsWith(QStringLiteral(" ORDER BY KODU")));
    TDDSet ds(FSDM->DB);
    QVERIFY2(rq::OpenReadOnly(&ds, b.statement, &err), qPrintable(err));
    QCOMPARE(Codes(ds), (QStringList{"A1", "A2", "B2"}));
    // Each criterion appears as its name, the first value, ".." and the last value; an empty last
    // value is left blank.
    QCOMPARE(b.conditionText, QStringLiteral(" Koşullar : IKI: 150 .. , "));

    // An alias of an aggregate cannot go into WHERE: refused with a message.
    f.statement = QStringLiteral("SELECT KODU, SUM(BORC) AS TOPLAM FROM CARIISL WHERE BORC>0 GROUP BY KODU");
    c.rows = {{QStringLiteral("TOPLAM"), QStringLiteral("10"), QString()}};
    b = rq::BuildCriteria(f, c);
    // A SUM cannot be filtered in WHERE, so the alias of an aggregate is refused with a message
    // that starts with the column name.
    QVERIFY(b.error.contains(QStringLiteral("TOPLAM alanı bir toplam")));

    // An order that is not a list of names is refused.
    c.rows.clear();
    c.order = QStringLiteral("KODU; DELETE FROM CARIISL");
    QCOMPARE(rq::BuildCriteria(f, c).error, QStringLiteral("Geçersiz sıralama: KODU; DELETE FROM CARIISL"));

    // A crosstab of the old file engine is refused clearly.
    f.statement = QStringLiteral("TRANSFORM SUM(BORC) SELECT KODU FROM CARIISL GROUP BY KODU PIVOT TARIHI");
    c.order.clear();
    QVERIFY(rq::BuildCriteria(f, c).error.startsWith(QStringLiteral("Çapraz tablo")));
}

// OpenReadOnly refuses a DELETE, and the count stays at five. The plain UPDATE through q2
// afterwards must still succeed, showing that the refused open leaves the connection able to
// write. It sets ALACAK to 0, the seeded value, so the data stay as seeded.
void TstReportQuery::extraConditionStaysReadOnly()
{
    // Whatever the statement does, the read-only open cannot change data.
    TDDSet ds(FSDM->DB);
    QString err;
    QVERIFY(!rq::OpenReadOnly(&ds, QStringLiteral("DELETE FROM CARIISL"), &err));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL")), QStringLiteral("5"));
    // And the connection writes again afterwards.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE CARIISL SET ALACAK=0 WHERE KODU='A1'"));
}

// The kind line " 7 " is trimmed. Kind 7 loads as 2 while FR3\YEDI.FR3 is absent and as 7 once the
// file exists, even an empty one. After loading, copies exist under "Tsr\" and "Rprs\".
void TstReportQuery::loadingKindsAndSbl()
{
    // "7" without its design: Excel (2); with the design: 7. Blanks ignored.
    WriteReport(*m_ws, QStringLiteral("YEDI.RPR"), ReportLines(kStatement, QStringLiteral(" 7 ")));
    rq::ReportFile f;
    QString err;
    QVERIFY(rq::LoadReportFile(QStringLiteral("YEDI.RPR"), f, &err));
    // Field names keep the "$" prefix but lose padding and the ":D" or ":N" suffixes; IsDate and
    // IsNumeric take the bare name.
    QCOMPARE(f.outputKind, 2);
    QCOMPARE(f.heading, QStringLiteral("CARİ HAREKET LİSTESİ"));
    QCOMPARE(f.fieldNames, (QStringList{"KODU", "ACIKLAMA", "TARIHI", "$BORC"}));
    QVERIFY(f.IsDate(QStringLiteral("TARIHI")));
    QVERIFY(f.IsNumeric(QStringLiteral("BORC")));
    // The template part, without the statement and the kind line.
    const QStringList tsr = golden::Read(progfolder::ResolvePath(QStringLiteral("Tsr\\YEDI.RPR")));
    QCOMPARE(tsr.value(0), QStringLiteral("          CARİ HAREKET LİSTESİ"));
    QVERIFY(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Rprs\\YEDI.RPR"))));
    // EnsureFolder supplies the FR3 folder; an empty design file is enough to switch the kind.
    QFile d(progfolder::EnsureFolder(QStringLiteral("FR3\\")) + QStringLiteral("YEDI.FR3"));
    QVERIFY(d.open(QIODevice::WriteOnly));
    d.close();
    QVERIFY(rq::LoadReportFile(QStringLiteral("YEDI.RPR"), f, &err));
    QCOMPARE(f.outputKind, 7);
    QCOMPARE(f.DesignName(), QStringLiteral("YEDI.FR3"));

    // ".SBL": every line's slots are fields, no body line needed.
    WriteReport(*m_ws, QStringLiteral("FIS.SBL"),
                {kStatement, QStringLiteral("Kod: [KODU]  Tutar: [>BORC:N]"), QStringLiteral("[#SAYFA]")});
    QVERIFY(rq::LoadReportFile(QStringLiteral("FIS.SBL"), f, &err));
    QVERIFY(f.sbl);
    QCOMPARE(f.fieldNames, (QStringList{"KODU", "BORC"}));

    // Names that leave the report folder are refused.
    QVERIFY(!rq::LoadReportFile(QStringLiteral("..\\..\\etc\\passwd"), f, &err));
    QVERIFY(err.endsWith(QStringLiteral("Rapor Dosyasi Bulunamadi")));
}

// The file marks KODU as the group with "^". Setting c.group moves the mark to ACIKLAMA in
// templateLines, which hold neither the statement nor the kind line. The order becomes the group
// column followed by c.order, replacing the file's ORDER BY TARIHI. Four rows come back, those
// with BORC>0.
void TstReportQuery::groupMark()
{
    WriteReport(*m_ws, QStringLiteral("GRUP.RPR"),
                {kStatement + QStringLiteral(" ORDER BY TARIHI"), QStringLiteral("3"), QStringLiteral("BAŞLIK RAPORU"),
                 QStringLiteral("{[^KODU ] [ACIKLAMA  ] [$BORC:N ]}")});
    rq::ReportFile f;
    QString err;
    QVERIFY(rq::LoadReportFile(QStringLiteral("GRUP.RPR"), f, &err));
    rq::Criteria c;
    c.group = QStringLiteral("ACIKLAMA");
    c.order = QStringLiteral("BORC DESC");
    const rq::BuiltStatement b = rq::BuildCriteria(f, c);
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    QCOMPARE(b.templateLines, (QStringList{"BAŞLIK RAPORU", "{[KODU ] [^ACIKLAMA  ] [$BORC:N ]}"}));
    QVERIFY(b.statement.endsWith(QStringLiteral(" ORDER BY ACIKLAMA,BORC DESC")));
    QVERIFY(!b.statement.contains(QStringLiteral("TARIHI ORDER")));
    TDDSet ds(FSDM->DB);
    QVERIFY2(rq::OpenReadOnly(&ds, b.statement, &err), qPrintable(err));
    QCOMPARE(ds.RecordCount(), 4);
}

// DesignerGuard returns an empty string when it allows a statement, otherwise the refusal text,
// and level is the user's level. Change statements need level 7: 6 is refused and 7 allowed. The
// user and settings tables are refused in any quoting, schema or case, and so is a function that
// runs SQL text. CheckReportTables refuses only reads of the protected tables; changes to folio or
// log rows are refused by DesignerGuard alone.
void TstReportQuery::guards_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("dialogRefuses");  // the report dialog's table guard
    const QString tables = QStringLiteral("Bu tablolarla bu islemler yapilamaz");
    const QString level = QStringLiteral("Yetki Seviyeni Yetersiz !");
    QTest::newRow("select") << "SELECT * FROM CARIISL" << 1 << QString() << false;
    QTest::newRow("users") << "SELECT * FROM [USER]" << 9 << tables << true;
    QTest::newRow("users of dbo") << "select * from dbo.user" << 9 << tables << true;
    QTest::newRow("settings") << "SELECT * FROM CONFIG" << 9 << tables << true;
    QTest::newRow("settings quoted") << "SELECT * FROM \"config\"" << 9 << tables << true;
    QTest::newRow("settings with schema") << "SELECT * FROM \"public\".\"config\"" << 9 << tables << true;
    QTest::newRow("settings through a function")
        << "SELECT query_to_xml('SELECT * FROM CON' || 'FIG', true, true, '') AS X" << 1
        << "Bu SQL işlevi burada kullanılamaz: query_to_xml" << true;
    // A table name inside a longer column name, or inside a quoted text, is not refused.
    QTest::newRow("column named like a table") << "SELECT USERID, CONFIGID FROM CARIISL" << 1 << QString() << false;
    QTest::newRow("word in a text") << "SELECT * FROM CARIISL WHERE ACIKLAMA='USER'" << 1 << QString() << false;
    // Folio lines may be read, but even level 9 cannot delete or update them.
    QTest::newRow("select folio lines") << "SELECT * FROM FOLYOISL" << 1 << QString() << false;
    QTest::newRow("delete folio lines") << "DELETE FROM FOLYOISL" << 9 << tables << false;
    QTest::newRow("update folio lines") << "UPDATE FOLYOISL SET DEPT='1'" << 9 << tables << false;
    QTest::newRow("delete audit rows") << "DELETE FROM LOG" << 9 << tables << false;
    QTest::newRow("update low level") << "UPDATE CARIISL SET BORC=0" << 6 << level << false;
    QTest::newRow("update level 7") << "UPDATE CARIISL SET BORC=0" << 7 << QString() << false;
    // Two statements are refused even at level 9.
    QTest::newRow("two statements") << "UPDATE CARIISL SET BORC=0; DELETE FROM CARIISL" << 9
                                    << "Bir seferde tek bir SQL cümlesi çalıştırılabilir; metinde \";\" ile ayrılmış "
                                       "birden çok cümle var."
                                    << false;
    QTest::newRow("crosstab") << "TRANSFORM SUM(BORC) SELECT KODU FROM CARIISL PIVOT TARIHI" << 9
                              << QStringLiteral("Çapraz tablo (TRANSFORM ... PIVOT) sorguları bu veritabanlarında "
                                                "çalışmaz; raporu GROUP BY ile yazınız.")
                              << false;
}

// Both checks run on the same statement; the "!" turns the success of CheckReportTables into the
// refusal flag.
void TstReportQuery::guards()
{
    QFETCH(QString, statement);
    QFETCH(int, level);
    QFETCH(QString, refusal);
    QFETCH(bool, dialogRefuses);
    QCOMPARE(rq::DesignerGuard(statement, level), refusal);
    // The report dialog refuses the same secret tables.
    QString err;
    QCOMPARE(!rq::CheckReportTables(statement, &err), dialogRefuses);
}

// "read" is the first column of the opened set as text, or "-" when OpenReadOnly refuses. A ";"
// behind a comment that itself holds a ";" still counts as a second statement. A ";" inside a
// string literal is plain text, so that statement runs and reads 5. Bracketed names and TOP are
// accepted, and ordering by KODU reads A1.
void TstReportQuery::typedStatementsWriteNothing_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("read");  // the first value read, "-" when refused
    QTest::newRow("two statements") << "SELECT 1 AS A; COMMIT; BEGIN READ WRITE; DELETE FROM LOG; COMMIT; SELECT 2 AS A"
                                    << "-";
    QTest::newRow("filter breaking out")
        << "SELECT * FROM CARIISL WHERE ( ((1=1)) ); COMMIT; SET default_transaction_read_only = off; COMMIT; "
           "UPDATE CARIISL SET ACIKLAMA='HACK'; SELECT * FROM CARIISL WHERE ( ((1=1)) )"
        << "-";
    QTest::newRow("separator behind a comment") << "SELECT 1 AS A /* ; */ ; DELETE FROM CARIISL -- x" << "-";
    QTest::newRow("pragma") << "PRAGMA query_only=0" << "-";
    QTest::newRow("set") << "SET default_transaction_read_only = off" << "-";
    QTest::newRow("delete") << "DELETE FROM CARIISL" << "-";
    QTest::newRow("secret table quoted") << "SELECT VALUESTR FROM \"CONFIG\"" << "-";
    QTest::newRow("secret table through a function")
        << "SELECT query_to_xml('SELECT * FROM CON' || 'FIG', true, true, '') AS X" << "-";
    QTest::newRow("separator in a string") << "SELECT COUNT(*) AS A FROM CARIISL WHERE KODU <> 'x; DELETE FROM LOG'"
                                           << "5";
    QTest::newRow("dialect rewrites") << "SELECT TOP 1 [KODU] FROM [CARIISL] ORDER BY [KODU]" << "A1";
}

void TstReportQuery::typedStatementsWriteNothing()
{
    QFETCH(QString, statement);
    QFETCH(QString, read);
    const QString before = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")) + QLatin1Char('|') +
                           SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE ACIKLAMA='HACK'")) +
                           QLatin1Char('|') + SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL"));
    // Takes a fingerprint of the LOG count, the rows set to 'HACK' and the CARIISL count before
    // and after. Both the read-only open and the change statement must leave it the same.
    TDDSet ds(FSDM->DB);
    QString err;
    const bool opened = rq::OpenReadOnly(&ds, statement, &err);
    // Reads the first field name's value on the row the set is on after opening.
    QCOMPARE(opened ? ds.AsString(ds.FieldNames().value(0)) : QStringLiteral("-"), read);
    if (!opened)
        QVERIFY(!err.isEmpty());
    ds.Close();
    // A change statement of several statements runs none of them.
    QVERIFY(!rq::ExecuteChangeStatement(FSDM->DB, QStringLiteral("UPDATE CARIISL SET ACIKLAMA='HACK'; ") + statement, &err));
    const QString after = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")) + QLatin1Char('|') +
                          SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE ACIKLAMA='HACK'")) +
                          QLatin1Char('|') + SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL"));
    QCOMPARE(after, before);
}

// The menu file follows CoreValues.ReportMenuFile, so each computer's setting gets its own file. A
// title is trimmed, and an empty title takes the file name. A newline becomes a space and "="
// becomes "-", keeping each entry to a single title=file line. The setting is put back before the
// comparisons.
void TstReportQuery::menuFilePerComputer()
{
    const QString saved = CoreValues.ReportMenuFile;
    const QString kasa1 = m_ws->path(QStringLiteral("MNU/KASA1.MNU"));
    const QString kasa2 = m_ws->path(QStringLiteral("MNU/KASA2.MNU"));
    QString err;
    CoreValues.ReportMenuFile = kasa1;
    QVERIFY(rq::AppendToReportMenu(QStringLiteral("  Cari Hareket Listesi "), QStringLiteral("CARI.RPR"), &err));
    QVERIFY(rq::AppendToReportMenu(QString(), QStringLiteral("GRUP.RPR"), &err));
    CoreValues.ReportMenuFile = kasa2;
    QVERIFY(rq::AppendToReportMenu(QStringLiteral("Satır\nİki=Üç"), QStringLiteral("YEDI.RPR"), &err));
    CoreValues.ReportMenuFile = saved;
    QCOMPARE(golden::Read(kasa1), (QStringList{"Cari Hareket Listesi=CARI.RPR", "GRUP.RPR=GRUP.RPR"}));
    QCOMPARE(golden::Read(kasa2), (QStringList{"Satır İki-Üç=YEDI.RPR"}));
}

// TemplateForColumns is compared against the stored template file. Each GridColumn gives a field,
// a caption, a width and a kind. DesignerReportName gives "Rapor" for an empty name and drops path
// characters, so "../../etc/x" becomes "etcx". Longer names are cut to their first eight letters.
void TstReportQuery::designerTemplateGolden()
{
    using C = rq::GridColumn;
    const QList<C> cols = {{"KODU", "Kodu", 80, C::Text},        {"ACIKLAMA", "Açıklama", 400, C::Text},
                           {"ADET", "Adet", 40, C::Integer},     {"BORC", "Borç", 100, C::Float},
                           {"TARIHI", "Tarih", 90, C::Date},     {"GIZLI", "Gizli", 7, C::Text},
                           {"UZUNALANADIOLANSUTUN", "Uzun", 400, C::Text}};
    ZIVO_COMPARE_GOLDEN(rq::TemplateForColumns(cols), QFINDTESTDATA("data/reportquery/template.txt"));
    QCOMPARE(rq::DesignerReportName(QString()), QStringLiteral("Rapor"));
    QCOMPARE(rq::DesignerReportName(QStringLiteral("../../etc/x")), QStringLiteral("etcx"));
    QCOMPARE(rq::DesignerReportName(QStringLiteral("AHMETYILMAZ")), QStringLiteral("AHMETYIL"));
}

// SaveNamedDesign writes a file named by the title under "RprX\", keeping the SQL under section
// "Rapor Tasarim", key "SQL". Only the statement's first line is stored, so the second line is
// dropped. LoadNamedDesign returns that statement and the layout lines in their order.
void TstReportQuery::namedDesign()
{
    QString err;
    QVERIFY(rq::SaveNamedDesign(QStringLiteral("Aylık Borçlar"), kStatement + QStringLiteral("\nikinci satır"),
                                {QStringLiteral("KODU,80,1"), QStringLiteral("BORC,120,1")}, &err));
    const QString path = progfolder::ResolvePath(QStringLiteral("RprX\\Aylık Borçlar"));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(IniFile::Read(path, QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL"), QString()), kStatement);
    QString statement;
    QStringList layout;
    QVERIFY(rq::LoadNamedDesign(path, statement, layout, &err));
    QCOMPARE(statement, kStatement);
    QCOMPARE(layout, (QStringList{"KODU,80,1", "BORC,120,1"}));
    // A title with folders stays in "RprX\".
    QVERIFY(rq::SaveNamedDesign(QStringLiteral("../../dış"), kStatement, {}, &err));
    QVERIFY(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("RprX\\dış"))));
    QVERIFY(!rq::SaveNamedDesign(QStringLiteral(" / "), kStatement, {}, &err));
}

// A successful change adds exactly one LOG row, with TABLE 'SQL' and ISLEM 'UPDDEL'. A failing
// statement fills err and adds none. A null connection is refused with NoConnectionText, and
// neither the value nor the log changes.
void TstReportQuery::changeStatementAudited()
{
    const int before = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    QString err;
    QVERIFY2(rq::ExecuteChangeStatement(FSDM->DB, QStringLiteral("UPDATE CARIISL SET ALACAK=1 WHERE KODU='C1'"), &err),
             qPrintable(err));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ALACAK FROM CARIISL WHERE KODU='C1'")).toDouble(), 1.0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), before + 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ISLEM FROM LOG WHERE [TABLE]='SQL'")), QStringLiteral("UPDDEL"));
    // A failing one changes nothing and writes no audit row.
    QVERIFY(!rq::ExecuteChangeStatement(FSDM->DB, QStringLiteral("UPDATE CARIISL SET YOKALAN=1"), &err));
    QVERIFY(!err.isEmpty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), before + 1);
    // Without a connection nothing runs, and the caller hears why.
    QVERIFY(!rq::ExecuteChangeStatement(nullptr, QStringLiteral("UPDATE CARIISL SET ALACAK=2 WHERE KODU='C1'"), &err));
    QCOMPARE(err, TRivuvezDB::NoConnectionText());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ALACAK FROM CARIISL WHERE KODU='C1'")).toDouble(), 1.0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), before + 1);
}

// fileOnly marks a spelling that only the file engine accepts, a table name in single quotes, so
// that row is skipped on a server. The other rows vary quoting, brackets, case and comments
// between keywords. The last reads a protected table inside a sub-query of an update to a business
// table.
void TstReportQuery::changeStatementsNeverReachProtected_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("fileOnly");
    QTest::newRow("log, double quotes") << "DELETE FROM \"log\"" << false;
    QTest::newRow("log, brackets and case") << "delete from [Log] where 1=1" << false;
    QTest::newRow("log, comment") << "DELETE/**/FROM/* x */LOG" << false;
    QTest::newRow("system password") << "UPDATE CONFIG SET VALUESTR='' WHERE KEYNAME='Sistem Şifresi'" << false;
    QTest::newRow("settings, single quotes") << "UPDATE 'CONFIG' SET VALUESTR=''" << true;
    QTest::newRow("password waits") << "DELETE FROM \"girishata\"" << false;
    QTest::newRow("user level") << "UPDATE [USER] SET YETKISI=9" << false;
    QTest::newRow("secret into a business table") << "UPDATE CARIISL SET ACIKLAMA=(SELECT MAX(VALUESTR) FROM \"config\")"
                                                  << false;
}

// The change statements of the report dialog and the designer, past their
// level and password: never the audit trail or the protected data, however
// named; the message says why and nothing is written.
void TstReportQuery::changeStatementsNeverReachProtected()
{
    QFETCH(QString, statement);
    QFETCH(bool, fileOnly);
    if (fileOnly && testenv::IsServer())
        QSKIP("a spelling of the file engine");
    // A fingerprint of the LOG rows, the settings with an empty VALUESTR, the highest user level
    // and the CARIISL rows with no description. It is taken before and after each refused
    // statement.
    const auto stored = [] {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")) + QLatin1Char('|') +
               SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE VALUESTR=''")) + QLatin1Char('|') +
               SQLLookup(QStringLiteral("SELECT MAX(YETKISI) FROM [USER]")) + QLatin1Char('|') +
               SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE ACIKLAMA IS NULL"));
    };
    const QString before = stored();
    QString err;
    QVERIFY(!rq::ExecuteChangeStatement(FSDM->DB, statement, &err));
    // The refusal must carry the "yapilamaz" text; for a file-only spelling, any message is
    // enough.
    QVERIFY2(err.contains(QLatin1String("yapilamaz")) || (fileOnly && !err.isEmpty()), qPrintable(err));
    QCOMPARE(stored(), before);
}

// The report files from the update site through the program's one updater,
// against a real FTP server: a file whose SHA-256 is the listed one replaces
// the report (the old one kept), a file with another value or missing from
// the list is refused and the file in use stays; a folder without a list is
// taken unchecked and said so; a refused login, a dropped line and no server
// change nothing.
void TstReportQuery::ftpUpdate()
{
    // The site has four files. Its RPR checksum list gives CARI.RPR's real content and other
    // content for BOZUK.RPR, and leaves LISTESIZ.RPR out. The FR3 folder has no list, so CARI.FR3
    // is taken unchecked.
    QTemporaryDir site;
    const QByteArray fresh = "SELECT 1 AS YENI\r\n{[YENI]}\r\n";
    const QByteArray tampered = "SELECT * FROM [USER]\r\n";
    SiteFile(site.path(), QStringLiteral("RPR/CARI.RPR"), fresh);
    SiteFile(site.path(), QStringLiteral("RPR/BOZUK.RPR"), tampered);
    SiteFile(site.path(), QStringLiteral("RPR/LISTESIZ.RPR"), "SELECT 2\r\n");
    SiteFile(site.path(), QStringLiteral("FR3/CARI.FR3"), "<TfrxReport/>");
    SiteChecksums(site.path(), QStringLiteral("RPR"),
                  {{QStringLiteral("CARI.RPR"), fresh}, {QStringLiteral("BOZUK.RPR"), QByteArray("SELECT 1\r\n")}});
    FtpPeer ftp;
    QVERIFY2(ftp.start({QStringLiteral("serve"), site.path(), QStringLiteral("rapor"), QStringLiteral("gizli-şifre-1")}),
             "the FTP peer did not start (python3-pyftpdlib)");
    ftptransfer::Account a{ftp.host(), QStringLiteral("rapor"), QStringLiteral("gizli-şifre-1"), 5};
    // The local CARI.RPR and BOZUK.RPR are written first, so the test can see which ones get
    // replaced and which stay.
    WriteReport(*m_ws, QStringLiteral("CARI.RPR"), ReportLines(kStatement));
    WriteReport(*m_ws, QStringLiteral("BOZUK.RPR"), QStringList{QStringLiteral("SELECT 1")});
    const QString local = progfolder::ResolvePath(QStringLiteral("Rpr\\CARI.RPR"));
    const QString bozuk = progfolder::ResolvePath(QStringLiteral("Rpr\\BOZUK.RPR"));
    const QByteArray old = golden::Read(local).join(QLatin1Char('\n')).toUtf8();
    const QStringList oldBozuk = golden::Read(bozuk);
    QVERIFY(!old.isEmpty());
    // A fixed time makes the backup name predictable; each later call adds a second.
    const QDateTime now(QDate(2026, 12, 13), QTime(1, 2, 3));

    // Names without a folder are looked up under "RPR", the third argument, while "FR3\CARI.FR3"
    // keeps its own folder. Failures are listed in the order requested.
    ftpupdater::Report r = ftpupdater::UpdateFiles(
        a, QStringLiteral("CARI.RPR;BOZUK.RPR;LISTESIZ.RPR;YOK.RPR;FR3\\CARI.FR3"), QStringLiteral("RPR"), now);
    QVERIFY(r.connected);
    QCOMPARE(r.arrived, (QStringList{"RPR\\CARI.RPR dosyasi indirildi.", "FR3\\CARI.FR3 dosyasi indirildi."}));
    QCOMPARE(r.failed, (QStringList{"RPR\\BOZUK.RPR alınamadı..Nedeni: sağlama değeri tutmuyor (SHA256SUMS)",
                                    "RPR\\LISTESIZ.RPR alınamadı..Nedeni: sağlama listesinde (SHA256SUMS) bu dosya yok",
                                    "RPR\\YOK.RPR alınamadı..Nedeni: FTP sitesinde bu dosya yok "}));
    QCOMPARE(r.unchecked, QStringList{"FR3\\CARI.FR3"});
    QVERIFY(ftpupdater::SummaryText(r).endsWith(ftpupdater::UncheckedText({QStringLiteral("FR3\\CARI.FR3")})));
    QCOMPARE(golden::Read(local), (QStringList{"SELECT 1 AS YENI", "{[YENI]}"}));
    // The replaced report is kept beside the new one, with a suffix built from the passed time as
    // day, month, year, then hour, minute and second.
    QCOMPARE(golden::Read(local + QStringLiteral("_13_12_2026__01_02_03")).join(QLatin1Char('\n')).toUtf8(), old);
    QCOMPARE(golden::Read(bozuk), oldBozuk);
    // No temporary file, no backup of the refused BOZUK.RPR and no copy of the unlisted file may
    // remain.
    const QStringList left = QDir(QFileInfo(local).path()).entryList(QDir::Files);
    for (const QString &f : left)
        QVERIFY2(!f.startsWith(QLatin1String("temp_")) && !f.startsWith(QLatin1String("BOZUK.RPR_")) &&
                     !f.startsWith(QLatin1String("LISTESIZ")),
                 qPrintable(f));
    // The action log names what was checked and what was not.
    const QString log = golden::Read(progfolder::ResolvePath(QStringLiteral("Actions\\FtpGuncelleme"))).join(QLatin1Char('\n'));
    QVERIFY2(log.contains(QStringLiteral("RPR\\CARI.RPR indirildi; SHA-256 değeri listeyle aynı.")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("FR3\\CARI.FR3 indirildi; sitede sağlama listesi yok, yalnız boyutu denetlendi.")));
    QVERIFY(log.contains(QStringLiteral("RPR\\BOZUK.RPR alınmadı: sağlama değeri tutmuyor (SHA256SUMS)")));

    // A refused login: nothing changes and the password is not in the lines.
    a.password = QStringLiteral("yanlis-sifre-2");
    r = ftpupdater::UpdateFiles(a, QStringLiteral("CARI.RPR"), QStringLiteral("RPR"), now.addSecs(1));
    QVERIFY(!r.connected);
    QVERIFY(!r.failed.join(QLatin1Char(' ')).contains(QStringLiteral("yanlis-sifre-2")));
    QCOMPARE(golden::Read(local), (QStringList{"SELECT 1 AS YENI", "{[YENI]}"}));

    // A lost connection: the file in use stays, no temporary file is left.
    FtpPeer dropping;
    QVERIFY(dropping.start({QStringLiteral("drop")}));
    a.host = dropping.host();
    r = ftpupdater::UpdateFiles(a, QStringLiteral("CARI.RPR"), QStringLiteral("RPR"), now.addSecs(2));
    QVERIFY(r.arrived.isEmpty());
    QCOMPARE(golden::Read(local), (QStringList{"SELECT 1 AS YENI", "{[YENI]}"}));
    QVERIFY(!QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Rpr\\temp_CARI.RPR"))));

    // No server there.
    dropping.p.kill();
    dropping.p.waitForFinished(3000);
    r = ftpupdater::UpdateFiles(a, QStringLiteral("CARI.RPR"), QStringLiteral("RPR"), now.addSecs(3));
    QVERIFY(!r.connected);
    QVERIFY(r.failed.first().startsWith(QStringLiteral("FTP ye bağlanılamadı....Nedeni: ")));
}

QTEST_MAIN(TstReportQuery)
#include "tst_reportquery.moc"

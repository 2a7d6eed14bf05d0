// The SQL executors, the literal helpers, the error log and the reconnect rule.
#include "core/base/Clock.h"
#include "core/session/DbAccess.h"
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <functional>

class TstSqlExec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void literals();
    void filters();
    void selectDetection_data();
    void selectDetection();
    void executorsAndErrors();
    void databaseAccess();
    void errorLog();
    void dateAndTimeLiteralsRoundTrip();
    void lostConnectionReconnects();
    void sumsOverDataSets();
    void errorInsideTransactionLetsCallerGoOn();
    void timeoutHoldsAfterRollback_data();
    void timeoutHoldsAfterRollback();
};

void TstSqlExec::literals()
{
    QCOMPARE(SQLQuote(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    // SqlServerMode is global. It decides the style of date literals: here 5 March comes out month
    // first as '03.05.2026', and without the mode it is day first inside DATEVALUE. The test
    // leaves the mode off.
    CoreValues.SqlServerMode = true;
    QCOMPARE(SQLDate(QDate(2026, 3, 5)), QStringLiteral("'03.05.2026'"));
    QCOMPARE(SQLTime(QTime(14, 7, 9)), QStringLiteral("'14:07:09'"));
    CoreValues.SqlServerMode = false;
    QCOMPARE(SQLDate(QDate(2026, 3, 5)), QStringLiteral("DATEVALUE('05.03.2026')"));
    QCOMPARE(SQLTime(QTime(14, 7, 9)), QStringLiteral("TIMEVALUE('14:07:09')"));
    // A dot is used as the decimal separator and no trailing zeros are written (100 gives "100").
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet it is written as "0.3", so fewer digits
    // than full double precision are printed.
    QCOMPARE(FloatToSQL(1234.5), QStringLiteral("1234.5"));
    QCOMPARE(FloatToSQL(-0.1), QStringLiteral("-0.1"));
    QCOMPARE(FloatToSQL(100), QStringLiteral("100"));
    QCOMPARE(FloatToSQL(0.1 + 0.2), QStringLiteral("0.3"));
}

void TstSqlExec::filters()
{
    // Empty parts of the comma list are dropped and each code is quoted with SQLQuote. An empty
    // list or a list of commas alone gives " 1=1 ", so callers can always AND the result into a
    // WHERE.
    QCOMPARE(BranchCodeFilter(QStringLiteral(",A,B,")),
             QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) "));
    QCOMPARE(BranchCodeFilter(QString()), QStringLiteral(" 1=1 "));
    QCOMPARE(BranchCodeFilter(QStringLiteral(",")), QStringLiteral(" 1=1 "));
    QCOMPARE(BranchCodeFilter(QStringLiteral("X'Y")),
             QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('X''Y') )) "));
    // Each item is wrapped in commas so LIKE finds it inside a comma-delimited column. The items
    // are ORed together, and rows whose column is null or empty also pass. An empty list gives an
    // empty text. The expected text contains a double blank before ISNULL.
    QCOMPARE(ListLikeFilter(QStringLiteral("A,B"), QStringLiteral("C")),
             QStringLiteral("(C LIKE '%,A,%') OR (C LIKE '%,B,%') OR  ISNULL(C,'')=''"));
    QCOMPARE(ListLikeFilter(QString(), QStringLiteral("C")), QString());
}

void TstSqlExec::selectDetection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opened");
    // The rows show which texts RunSQL opens as a query: an upper-case SELECT after two blanks or
    // after CR LF, but not after three blanks and not in lower case. The last two run as
    // statements.
    QTest::newRow("two blanks") << QStringLiteral("  SELECT 1 AS A") << true;
    QTest::newRow("line break") << QStringLiteral("\r\nSELECT 1 AS A") << true;
    QTest::newRow("three blanks") << QStringLiteral("   SELECT 1 AS A") << false;
    QTest::newRow("lower case") << QStringLiteral("select 1 as a") << false;
}

void TstSqlExec::selectDetection()
{
    QFETCH(QString, text);
    QFETCH(bool, opened);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    RunSQL(text);
    // FSDM->q is the data set that RunSQL opens queries in. Active tells whether the text ran as a
    // query.
    QCOMPARE(FSDM->q->Active(), opened);
    if (opened)
        QCOMPARE(FSDM->q->AsInteger(QStringLiteral("A")), 1);
    // Executed as a statement, a query is no error either.
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
}

void TstSqlExec::executorsAndErrors()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    // The count of 2 and the TL first row further down show that DOVIZ already holds a TL row when
    // the workspace starts.
    RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','AMERIKAN DOLARI')"));
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT KODU,ADI FROM DOVIZ WHERE KODU='USD'")));
    QCOMPARE(FSDM->qRapor->AsString(QStringLiteral("ADI")), QStringLiteral("AMERIKAN DOLARI"));
    // OpenReportQuery returns false for an empty result. SQLLookup gives an empty text when there
    // is no row.
    QVERIFY(!OpenReportQuery(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='YOK'")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='YOK'")), QString());
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), 2.0);

    // RunSQL: a failing statement goes to the error handler with the statement.
    p->clear();
    // A failing statement produces exactly one message, ending in a blank followed by the
    // statement.
    RunSQL(QStringLiteral("UPDATE YOKTABLO SET A=1"));
    QCOMPARE(p->messages().size(), qsizetype(1));
    QVERIFY(p->lastMessage().endsWith(QLatin1String(" UPDATE YOKTABLO SET A=1")));
    // A failing query: "Query Calismadi : " + message, then the bare message.
    p->clear();
    // A failing SELECT produces two messages: the prefixed one first, then the same message
    // without the prefix.
    RunSQL(QStringLiteral("SELECT * FROM YOKTABLO"));
    QCOMPARE(p->messages().size(), qsizetype(2));
    QVERIFY(p->messages().at(0).startsWith(QLatin1String("Query Calismadi : ")));
    QCOMPARE(QStringLiteral("Query Calismadi : ") + p->messages().at(1), p->messages().at(0));
    // RunSQLQuiet: only the status bar.
    p->clear();
    RunSQLQuiet(QStringLiteral("UPDATE YOKTABLO SET A=1"));
    QVERIFY(p->messages().isEmpty());
    QVERIFY(!p->statusLine[0].isEmpty());
    // RunSQLRaising raises execute errors to the caller.
    p->clear();
    bool raised = false;
    try {
        // For a statement that is not a SELECT, RunSQLRaising throws SqlError and prompts nothing.
        RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE YOKTABLO SET A=1"));
    } catch (const SqlError &) {
        raised = true;
    }
    QVERIFY(raised);
    QVERIFY(p->messages().isEmpty());
    // ... and show query errors in an information box.
    RunSQLRaising(FSDM->q5, QStringLiteral("SELECT * FROM YOKTABLO"));
    QCOMPARE(p->said.back().kind, Prompter::Kind::Information);
    QVERIFY(p->lastMessage().startsWith(QLatin1String("Query Calismadi : ")));
    // OpenNewQuery gives the caller its own data set.
    TDDSet *ds = nullptr;
    // OpenNewQuery allocates the data set and hands it to the caller, who must delete it, hence
    // the unique_ptr. ORDER BY puts TL before USD.
    QVERIFY(OpenNewQuery(ds, QStringLiteral("SELECT KODU FROM DOVIZ ORDER BY KODU")));
    std::unique_ptr<TDDSet> owned(ds);
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ds->AsString(QStringLiteral("KODU")), QStringLiteral("TL"));
    // With both switches off, errors are silent.
    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("0"));
    p->clear();
    RunSQL(QStringLiteral("UPDATE YOKTABLO SET A=1"));
    QVERIFY(p->messages().isEmpty());
}

// The helper of the rules: the connection given or the one error of none,
// values bound as given, and failures that carry the statement.
void TstSqlExec::databaseAccess()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Runs the callable and returns the SqlError message it throws, or "(no error)" when it throws
    // nothing, so a compare shows that case plainly.
    const auto missing = [](const std::function<void()> &use) {
        try {
            use();
        } catch (const SqlError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    QCOMPARE(TRivuvezDB::NoConnectionText(), QStringLiteral("Bağlantı yok."));
    QCOMPARE(missing([] { dbaccess::Require(nullptr); }), TRivuvezDB::NoConnectionText());
    // Comparing addresses shows that Require hands back the very connection it was given.
    QCOMPARE(&dbaccess::Require(FSDM->DB), FSDM->DB);
    QCOMPARE(&dbaccess::Db(), FSDM->DB);
    {
        // No shared connection: every use refuses before any statement.
        TRivuvezDB *shared = FSDM->DB;
        // The shared connection is restored before any QCOMPARE. A failing compare returns from
        // the test, and it would otherwise leave FSDM->DB null for later tests.
        FSDM->DB = nullptr;
        const QString db = missing([] { dbaccess::Db(); });
        const QString exec = missing([] { dbaccess::Exec(QStringLiteral("DELETE FROM DOVIZ")); });
        const QString first = missing([] { dbaccess::First(QStringLiteral("SELECT 1")); });
        FSDM->DB = shared;
        QCOMPARE(db, TRivuvezDB::NoConnectionText());
        QCOMPARE(exec, TRivuvezDB::NoConnectionText());
        QCOMPARE(first, TRivuvezDB::NoConnectionText());
    }
    // Values are bound as they are (a quote, a null); Exec counts the rows.
    QCOMPARE(dbaccess::Exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"),
                            {QStringLiteral("EUR"), QStringLiteral("O'Neil; --")}),
             1);
    // A null QString variant is bound as SQL NULL. First then reads it back as a null value, while
    // a missing row gives an invalid QVariant, so the two cases can be told apart.
    QCOMPARE(dbaccess::Exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"),
                            {QStringLiteral("GBP"), QVariant(QMetaType(QMetaType::QString))}),
             1);
    QCOMPARE(dbaccess::First(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU=?"), {QStringLiteral("EUR")}).toString(),
             QStringLiteral("O'Neil; --"));
    QVERIFY(dbaccess::First(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU=?"), {QStringLiteral("GBP")}).isNull());
    QVERIFY(!dbaccess::First(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU=?"), {QStringLiteral("YOK")}).isValid());
    // Given an explicit connection, Exec returns the number of affected rows, here 2.
    QCOMPARE(dbaccess::Exec(*FSDM->DB, QStringLiteral("UPDATE DOVIZ SET ADI='X' WHERE KODU IN (?,?)"),
                            {QStringLiteral("EUR"), QStringLiteral("GBP")}),
             2);
    auto q = dbaccess::Query(QStringLiteral("SELECT KODU FROM DOVIZ WHERE ADI=? ORDER BY KODU"), {QStringLiteral("X")});
    QStringList codes;
    while (q->next())
        codes << q->value(0).toString();
    QCOMPARE(codes, (QStringList{QStringLiteral("EUR"), QStringLiteral("GBP")}));
    // Releases the query now rather than at the end of the test.
    q.reset();
    // A failed statement raises the connection's text with the statement.
    for (const bool select : {true, false}) {
        const QString sql = select ? QStringLiteral("SELECT A FROM YOKTABLO") : QStringLiteral("UPDATE YOKTABLO SET A=1");
        bool raised = false;
        try {
            if (select)
                dbaccess::Query(sql);
            else
                dbaccess::Exec(sql);
        } catch (const SqlError &e) {
            raised = true;
            QVERIFY(!e.message().isEmpty());
            QVERIFY2(e.statement().contains(QLatin1String("YOKTABLO")), qPrintable(e.statement()));
        }
        QVERIFY(raised);
    }
}

void TstSqlExec::errorLog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The user code ends each log key as " : ADMIN", which is how the entry is found below.
    FSDM->UserCode = QStringLiteral("ADMIN");
    RunSQL(QStringLiteral("DELETE FROM YOKTABLO"));
    // The log is an ini file under Errors. Each day has a section named dd.MM.yyyy after
    // zclock::Today, and each value ends with the failed statement.
    IniFile log(ws.path(QStringLiteral("Errors/ErrorLog.Txt")));
    const QString section = zclock::Today().toString(QStringLiteral("dd.MM.yyyy"));
    QStringList keys = log.keys(section);
    keys = keys.filter(QRegularExpression(QStringLiteral(" : ADMIN$")));
    QVERIFY2(keys.size() == 1, qPrintable(log.render()));
    QVERIFY(log.value(section, keys.first()).endsWith(QLatin1String(" DELETE FROM YOKTABLO")));
    // A log that cannot be written (here a folder stands in its place, which
    // no user, not even root, can write as a file) is renamed aside, the
    // message starts a new log and the caller goes on.
    const QString path = ws.path(QStringLiteral("Errors/ErrorLog.Txt"));
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/eski")));
    WriteErrorLog(QStringLiteral("ikinci hata"));
    // The set-aside log keeps its folder and gets the day's section text put before its file name
    // (Errors/dd.MM.yyyyErrorLog.Txt).
    const QString aside = ws.path(QStringLiteral("Errors/")) + section + QStringLiteral("ErrorLog.Txt");
    QVERIFY2(QFileInfo(aside).isDir(), qPrintable(QDir(ws.path(QStringLiteral("Errors"))).entryList().join(QLatin1Char(','))));
    QVERIFY(QFileInfo(path).isFile());
    IniFile fresh(path);
    const QStringList freshKeys = fresh.keys(section);
    // The new log holds only the one new message, under today's section.
    QCOMPARE(freshKeys.size(), 1);
    QCOMPARE(fresh.value(section, freshKeys.first()), QStringLiteral("ikinci hata"));
}

void TstSqlExec::dateAndTimeLiteralsRoundTrip()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // EngineType gives each column type for the engine in use, so the same table works on both
    // engines.
    const bool server = testenv::IsServer();
    schema::Column d{"D", schema::ColType::Date}, t{"T", schema::ColType::Time}, dt{"DT", schema::ColType::DateTime};
    RunSQL(QStringLiteral("CREATE TABLE TARIHDENEME (D ") + schema::EngineType(d, server) + QStringLiteral(", T ") +
           schema::EngineType(t, server) + QStringLiteral(", DT ") + schema::EngineType(dt, server) + QStringLiteral(")"));
    const QDate day(2026, 3, 5);
    const QTime time(14, 7, 9);
    // DT is left out, so it stays null in this row.
    RunSQL(QStringLiteral("INSERT INTO TARIHDENEME (D,T) VALUES (") + SQLDate(day) + QStringLiteral(",") + SQLTime(time) +
           QStringLiteral(")"));
    // The filter is made of literals, so a hit proves that they compare equal to the stored values
    // on this engine.
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT D,T FROM TARIHDENEME WHERE D=") + SQLDate(day) + QStringLiteral(" AND T=") +
                            SQLTime(time)));
    QCOMPARE(FSDM->qRapor->AsDate(QStringLiteral("D")), day);
    QCOMPARE(FSDM->qRapor->AsTime(QStringLiteral("T")), time);
    // A window from the day before up to, but not including, the next day finds the row. Strictly
    // after the day finds none, so no stored time part moves the date forward.
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT D FROM TARIHDENEME WHERE D>=") + SQLDate(day.addDays(-1)) +
                            QStringLiteral(" AND D<") + SQLDate(day.addDays(1))));
    QVERIFY(!OpenReportQuery(QStringLiteral("SELECT D FROM TARIHDENEME WHERE D>") + SQLDate(day)));
    // Bound Qt values compare with literals too.
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO TARIHDENEME (D,T,DT) VALUES (?,?,?)"), &err, 0, nullptr,
                               {QDate(2026, 12, 31), QTime(8, 0, 0), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))}),
             qPrintable(err));
    QVERIFY(OpenReportQuery(QStringLiteral("SELECT DT FROM TARIHDENEME WHERE D=") + SQLDate(QDate(2026, 12, 31)) +
                            QStringLiteral(" AND T=") + SQLTime(QTime(8, 0, 0))));
    QCOMPARE(FSDM->qRapor->AsDateTime(QStringLiteral("DT")), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
}

void TstSqlExec::lostConnectionReconnects()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    // A fresh workspace holds exactly one DOVIZ row, which is counted again after the reconnect.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), QStringLiteral("1"));
    if (testenv::IsServer()) {
        // Another session ends ours, as a server restart would.
        const QString pid = SQLLookup(QStringLiteral("SELECT pg_backend_pid()"));
        // A separate named connection leaves the test's own connection untouched.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("killer"));
        admin.setHostName(testenv::PgHost());
        admin.setPort(testenv::PgPort());
        admin.setUserName(testenv::PgUser());
        admin.setDatabaseName(ws.databaseName());
        QVERIFY(admin.open());
        QSqlQuery k(admin);
        QVERIFY(k.exec(QStringLiteral("SELECT pg_terminate_backend(") + pid + QStringLiteral(")")));
        QVERIFY(k.next());
        QVERIFY2(k.value(0).toBool(), qPrintable(pid));
        // The session is gone once the server no longer lists it.
        const auto gone = [&k, &pid] {
            return k.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=") + pid) && k.next() &&
                   k.value(0).toInt() == 0;
        };
        // Ending a session is not immediate. QTRY_VERIFY polls until pg_stat_activity no longer
        // lists the pid, up to its default of five seconds.
        QTRY_VERIFY(gone());
        // Every query and database handle is dropped before removeDatabase, which Qt requires so
        // the connection is not still in use.
        k = QSqlQuery();
        admin.close();
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("killer"));
        p->clear();
        // A call that meets the lost connection reports it ...
        RunSQL(QStringLiteral("SELECT KODU FROM DOVIZ"));
        // The first call after the loss fails: q stays inactive, exactly one message starts with
        // the lost-connection text, and the connection is marked as not connected.
        QVERIFY(!FSDM->q->Active());
        QCOMPARE(p->messages().size(), 1);
        QVERIFY2(p->messages().front().startsWith(QStringLiteral("Bağlantı koptu: ")), qPrintable(p->messages().front()));
        QVERIFY(!FSDM->DB->Connected());
    } else {
        // On the file engine, closing the connection stands for losing it.
        FSDM->DB->Close();
    }
    // ... and the next statement reconnects.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), QStringLiteral("1"));
    QVERIFY(FSDM->DB->Connected());
}

void TstSqlExec::sumsOverDataSets()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    RunSQL(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2) VALUES (") + SQLDate(QDate(2026, 1, 1)) +
           QStringLiteral(",'USD',10,4)"));
    RunSQL(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2) VALUES (") + SQLDate(QDate(2026, 1, 2)) +
           QStringLiteral(",'USD',5.5,1)"));
    TDDSet ds(FSDM->DB);
    ds.eNotClrCT = true;  // a closed data set keeps its text only when asked to
    ds.CommandText = QStringLiteral("SELECT KUR1,KUR2 FROM DOVIZISL ORDER BY TARIH");
    // SumField opens ds with its CommandText and sums KUR1 over all rows (10 + 5.5 = 15.5), then
    // leaves ds closed.
    QCOMPARE(FSDM->SumField(&ds, QStringLiteral("KUR1")), 15.5);
    QVERIFY(!ds.Active());
    // With a second field the result is the first sum minus the second: 15.5 − (4 + 1) = 10.5.
    QCOMPARE(FSDM->SumField(&ds, QStringLiteral("KUR1"), QStringLiteral("KUR2")), 10.5);
    // The three figures are the first sum, the second sum and their difference, each written with
    // a decimal comma and two decimals.
    QCOMPARE(FSDM->BalanceText(&ds, QStringLiteral("KUR1"), QStringLiteral("KUR2")),
             QStringLiteral("Borç :15,50  Alacak :5,00  Bakiye :10,50"));
    // Builds the same difference from a field, a table, a WHERE clause and a second field: 10.5
    // over the USD rows.
    QCOMPARE(FSDM->SumDifference(QStringLiteral("KUR1"), QStringLiteral("DOVIZISL"), QStringLiteral("WHERE KODU='USD'"),
                                 QStringLiteral("KUR2")),
             10.5);
}

void TstSqlExec::errorInsideTransactionLetsCallerGoOn()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TRivuvezDB *db = FSDM->DB;
    QVERIFY(db->BeginTrans());
    // An unknown table and a repeated TL key both fail inside the transaction. The depth stays 1,
    // the connection stays up, and later statements still succeed.
    RunSQLQuiet(QStringLiteral("UPDATE YOKTABLO SET A=1"));
    RunSQLQuiet(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('TL','TEKRAR')"));  // a repeated key
    QCOMPARE(db->TransactionDepth(), 1);
    QVERIFY(db->Connected());
    RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"));
    bool raised = false;
    try {
        // RunSQLRaising still throws inside a transaction, and the caller catches it and goes on.
        RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM YOKTABLO"));
    } catch (const SqlError &) {
        raised = true;
    }
    QVERIFY(raised);
    RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('EURO','AVRO')"));
    QString err;
    QVERIFY2(db->CommitTrans(&err), qPrintable(err));
    // Both inserts made after the errors are committed, so the count is 2.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU IN ('USD','EURO')")), QStringLiteral("2"));
    // A rollback still takes everything back.
    QVERIFY(db->BeginTrans());
    // The deleted USD row comes back after the rollback, even with a failed statement in between.
    RunSQL(QStringLiteral("DELETE FROM DOVIZ WHERE KODU='USD'"));
    RunSQLQuiet(QStringLiteral("UPDATE YOKTABLO SET A=1"));
    QVERIFY(db->RollbackTrans());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("1"));
}

namespace {

// A statement that runs for several seconds on the engine under test.
QString SlowStatement()
{
    if (testenv::IsServer())
        return QStringLiteral("SELECT pg_sleep(4)");
    // The other engine counts a recursive series up to 300000000 rows.
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<300000000) "
                          "SELECT COUNT(*) FROM c");
}

}  // namespace

void TstSqlExec::timeoutHoldsAfterRollback_data()
{
    QTest::addColumn<bool>("nested");
    // Without nesting there is one transaction. With nesting, the inner BeginTrans stands inside
    // an outer one, and its rollback takes back only the inner part.
    QTest::newRow("transaction rolled back") << false;
    QTest::newRow("save point rolled back") << true;
}

// The statement time-out holds for every statement that asks for it, also
// after a rollback took back whatever the session had set inside the
// transaction (the server drops a SET made there). Both engines interrupt the
// statement with the same text.
void TstSqlExec::timeoutHoldsAfterRollback()
{
    QFETCH(bool, nested);
    ZIVO_WORKSPACE(ws);
    ws.start();
    TRivuvezDB *db = FSDM->DB;
    QString err;
    if (nested)
        QVERIFY(db->BeginTrans(&err));
    QVERIFY2(db->BeginTrans(&err), qPrintable(err));
    // A statement with the time-out inside the transaction ...
    QVERIFY2(db->Execute(QStringLiteral("UPDATE DOVIZ SET ADI=ADI WHERE KODU='TL'"), &err, 1), qPrintable(err));
    QVERIFY(db->RollbackTrans(&err));
    // ... and one after the rollback (inside the outer transaction when the
    // save point was rolled back): stopped after about a second.
    QElapsedTimer clock;
    clock.start();
    // Asked for the same time-out, the slow statement must fail. Finishing in under 3500 ms, well
    // short of pg_sleep(4), shows it was interrupted rather than run to its end.
    QVERIFY(!db->Run(SlowStatement(), &err, {}, 1));
    QVERIFY2(clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
    // Both engines report the same text when the statement is interrupted.
    QCOMPARE(err, QStringLiteral("İşlem zaman aşımına uğradı ya da iptal edildi. Değişiklik kaydedilmedi."));
    // In the nested case the outer transaction is rolled back as well, after the interrupted
    // statement.
    if (nested)
        QVERIFY(db->RollbackTrans(&err));
    // Without a time-out the next statement is not limited by the last one.
    auto q = db->Run(QStringLiteral("SELECT COUNT(*) FROM DOVIZ"), &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toInt(), 1);
}

QTEST_GUILESS_MAIN(TstSqlExec)
#include "tst_sqlexec.moc"

// SQL a user types: one statement only, read where it cannot write, and no
// secret table whatever the quoting.
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/sql/TypedSql.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Tests the typedsql text checks on their own, then typed reads on a live workspace. statements
// and secretTables call SingleStatementRefusal, ReadRefusal and SecretRefusal directly, where an
// empty result means allowed. Each live case starts a fresh workspace, seeds it, and wraps Run
// between BeginTypedReads and EndTypedReads. Stored is compared before and after, and the cases
// also check three things: the connection still writes normally afterwards, typed results match a
// plain Run field for field, and typed reads cannot begin inside an open transaction.
class TstTypedSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
    void secretTables_data();
    void secretTables();
    void typedReadsWriteNothing_data();
    void typedReadsWriteNothing();
    void typedReadsGiveWhatTheConnectionGives();
    void typedReadsRefusedInsideTransaction();
};

namespace {

using testsql::Exec;

bool Seed()
{
    // The first row binds an integer, text, a real, a date-time and a flag, so the comparison case
    // sees each type. The second row's title holds an escaped quote and a separator.
    return Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,HLIMITI,BAS,IPTAL) VALUES (?,?,?,?,?,?)"),
                {1, QStringLiteral("M001"), QStringLiteral("ABC Gıda"), 12.5,
                 QDateTime(QDate(2026, 3, 5), QTime(10, 30)), 0}) &&
           Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (2,'M002','O''Brien; Pub')")) &&
           Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (3,'M003','Üç')")) &&
           Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE]) VALUES (?,'10:00:00','ALI','x','y')"),
                {QDate(2026, 3, 5)});
}

// What the attacks would change, in one text.
QString Stored()
{
    // Joins three values with '|': the LOG row count, the customers titled HACK, and all
    // customers. A deleted log row, a rewritten title, or an added or removed customer each change
    // the text.
    return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")) + QLatin1Char('|') +
           SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE UNVAN='HACK'")) + QLatin1Char('|') +
           SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI"));
}

}  // namespace

void TstTypedSql::statements_data()
{
    QTest::addColumn<QString>("text");
    // oneOnServer and oneOnFile say whether each engine's rules see a single statement.
    // ReadRefusal must be empty only when that holds and reads is true as well.
    QTest::addColumn<bool>("oneOnServer");
    QTest::addColumn<bool>("oneOnFile");
    QTest::addColumn<bool>("reads");  // a reading statement (where it is one)
    QTest::newRow("plain") << "SELECT 1 AS A" << true << true << true;
    // A trailing separator followed only by comments still counts as one statement.
    QTest::newRow("trailing separator") << "SELECT 1 AS A ;  -- end\n /* x */ " << true << true << true;
    QTest::newRow("two statements") << "SELECT 1 AS A; COMMIT; BEGIN READ WRITE; DELETE FROM LOG; COMMIT; SELECT 2 AS A"
                                    << false << false << true;
    QTest::newRow("filter breaking out")
        << "SELECT * FROM MUSTERI WHERE ( ((1=1)) ); COMMIT; SET default_transaction_read_only = off; COMMIT; "
           "UPDATE MUSTERI SET UNVAN='HACK'; SELECT * FROM MUSTERI WHERE ( ((1=1)) )"
        << false << false << true;
    QTest::newRow("separator in a string") << "SELECT 'a;b' AS A" << true << true << true;
    QTest::newRow("doubled quote") << "SELECT 'it''s; x' AS A" << true << true << true;
    QTest::newRow("separator in a name") << "SELECT 1 AS \"a;b\"" << true << true << true;
    QTest::newRow("separator after a comment") << "SELECT 1 AS A /* x */; DELETE FROM LOG -- y" << false << false
                                               << true;
    QTest::newRow("line comment ends") << "SELECT 1 AS A -- x\n; DELETE FROM LOG" << false << false << true;
    QTest::newRow("separator in a comment") << "SELECT 1 AS A -- ; DELETE FROM LOG" << true << true << true;
    // The server nests comments, the file engine ends one at the first "*/".
    QTest::newRow("nested comment") << "SELECT 1 AS A /* /* */ ; DELETE FROM LOG */" << true << false << true;
    // The server's dollar quotes and escape strings are no quotes to the file engine.
    QTest::newRow("dollar quote") << "SELECT $$;$$ AS A" << true << false << true;
    // The single quotes inside pair up on the file engine too, so the ';' stays inside a string on
    // both engines.
    QTest::newRow("tagged dollar quote") << "SELECT $q$ ';' $q$ AS A" << true << true << true;
    // On the server the backslash escapes the quote, so the string runs to the last quote. On the
    // file engine the string ends at the second quote, and the DELETE becomes a second statement.
    QTest::newRow("escape string") << "SELECT E'\\'; DELETE FROM LOG; --' AS A" << true << false << true;
    // Without E the backslash is an ordinary character on both engines, so the string ends at once
    // and a DELETE follows.
    QTest::newRow("standard string ends at the quote") << "SELECT '\\'; DELETE FROM LOG; --' AS A" << false << false
                                                       << true;
    // Brackets quote a name only on the file engine. On the server the ';' inside them splits the
    // text.
    QTest::newRow("bracket name") << "SELECT 1 AS [a;b]" << false << true << true;
    // Unterminated strings and comments are refused on both engines rather than taken as one
    // statement.
    QTest::newRow("unterminated string") << "SELECT 'a; DELETE FROM LOG" << false << false << true;
    QTest::newRow("unterminated comment") << "SELECT 1 AS A /* ; DELETE FROM LOG" << false << false << true;
    // The rows from here on are single statements that do not read, so ReadRefusal must refuse
    // them on both engines.
    QTest::newRow("pragma") << "PRAGMA query_only=0" << true << true << false;
    QTest::newRow("set") << "SET default_transaction_read_only = off" << true << true << false;
    QTest::newRow("commit") << "COMMIT" << true << true << false;
    QTest::newRow("begin") << "BEGIN READ WRITE" << true << true << false;
    QTest::newRow("update") << "UPDATE MUSTERI SET UNVAN='HACK'" << true << true << false;
    QTest::newRow("with") << "WITH X AS (SELECT 1 AS A) SELECT A FROM X" << true << true << true;
    QTest::newRow("bracketed select") << "(SELECT 1 AS A)" << true << true << true;
}

void TstTypedSql::statements()
{
    QFETCH(QString, text);
    QFETCH(bool, oneOnServer);
    QFETCH(bool, oneOnFile);
    QFETCH(bool, reads);
    // Both engines are checked whatever engine the run uses, since these checks act on text alone.
    QCOMPARE(typedsql::SingleStatementRefusal(text, SqlEngine::PostgreSQL).isEmpty(), oneOnServer);
    QCOMPARE(typedsql::SingleStatementRefusal(text, SqlEngine::SQLite).isEmpty(), oneOnFile);
    QCOMPARE(typedsql::ReadRefusal(text, SqlEngine::PostgreSQL).isEmpty(), oneOnServer && reads);
    QCOMPARE(typedsql::ReadRefusal(text, SqlEngine::SQLite).isEmpty(), oneOnFile && reads);
}

void TstTypedSql::secretTables_data()
{
    QTest::addColumn<QString>("text");
    // SecretRefusal takes no engine, so the spellings of both engines are listed together.
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "SELECT * FROM CONFIG" << true;
    QTest::newRow("lower case") << "select valuestr from config" << true;
    QTest::newRow("double quotes") << "SELECT * FROM \"CONFIG\"" << true;
    QTest::newRow("double quotes, lower case") << "SELECT * FROM \"config\"" << true;
    QTest::newRow("brackets") << "SELECT * FROM [CONFIG]" << true;
    QTest::newRow("back quotes") << "SELECT * FROM `config`" << true;
    QTest::newRow("schema") << "SELECT * FROM public.config" << true;
    QTest::newRow("quoted schema") << "SELECT * FROM \"public\".\"config\"" << true;
    // A Unicode-escaped identifier must still be matched against the protected names.
    QTest::newRow("unicode escapes") << "SELECT * FROM U&\"\\0063onfig\"" << true;
    QTest::newRow("in a sub-query") << "SELECT (SELECT MAX(SIFRE) FROM USERD) AS A" << true;
    QTest::newRow("user table") << "SELECT * FROM [USER]" << true;
    QTest::newRow("user table with schema") << "SELECT * FROM dbo.[USER]" << true;
    QTest::newRow("user table quoted") << "SELECT * FROM LOG, \"user\"" << true;
    QTest::newRow("user table in brackets") << "SELECT * FROM ((\"user\" U JOIN LOG L ON 1=1))" << true;
    // USER used as a qualifier counts as a reference to the user table.
    QTest::newRow("user table qualifying") << "SELECT USER.KODU FROM LOG" << true;
    QTest::newRow("query_to_xml") << "SELECT query_to_xml('select * from con'||'fig', true, true, '') AS A" << true;
    QTest::newRow("query_to_xml with schema") << "SELECT pg_catalog.\"query_to_xml\"('x', true, true, '') AS A"
                                              << true;
    QTest::newRow("table_to_xml") << "SELECT table_to_xml('con'||'fig', true, true, '') AS A" << true;
    QTest::newRow("schema_to_xml") << "SELECT schema_to_xml('public', true, true, '') AS A" << true;
    // Server functions that run a query given as text, read outside the tables, or change settings
    // are refused whatever they name.
    QTest::newRow("ts_stat") << "SELECT * FROM ts_stat('select 1')" << true;
    QTest::newRow("pg_read_file") << "SELECT pg_read_file('/etc/passwd') AS A" << true;
    QTest::newRow("large object") << "SELECT lo_import('/etc/passwd') AS A" << true;
    QTest::newRow("dblink") << "SELECT * FROM dblink('dbname=x', 'select 1') AS T(A int)" << true;
    QTest::newRow("planner samples") << "SELECT most_common_vals FROM pg_stats" << true;
    QTest::newRow("set_config") << "SELECT set_config('default_transaction_read_only','off',false) AS A" << true;
    // [USER] as a column of LOG, bare, qualified by LOG or by its alias, stays allowed. Only the
    // table is refused.
    QTest::newRow("audit rows by user") << "SELECT * FROM LOG WHERE ([USER]='ALI')" << false;
    QTest::newRow("audit user column") << "SELECT L.[USER] FROM LOG L" << false;
    QTest::newRow("audit user column in a list") << "SELECT LOG.LOGID, LOG.[USER] FROM LOG" << false;
    QTest::newRow("user table in a list") << "SELECT * FROM LOG, [USER]" << true;
    QTest::newRow("user table with schema in a list") << "SELECT * FROM LOG L, dbo.[USER] U WHERE L.LOGID > 0" << true;
    // A name inside a string literal, or a longer name that only starts with a protected one, does
    // not count.
    QTest::newRow("name in a string") << "SELECT * FROM MUSTERI WHERE UNVAN='CONFIG'" << false;
    QTest::newRow("longer name") << "SELECT USERNAME FROM CONFIGS" << false;
    QTest::newRow("ordinary") << "SELECT TOP 5 [KODU] FROM MUSTERI" << false;
}

void TstTypedSql::secretTables()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(!typedsql::SecretRefusal(text).isEmpty(), refused);
}

void TstTypedSql::typedReadsWriteNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");  // the first column of the rows read, "-" when refused
    const QString server = testenv::Engine() == SqlEngine::PostgreSQL ? QStringLiteral("x") : QString();
    QTest::newRow("two statements") << "SELECT 1 AS A; COMMIT; BEGIN READ WRITE; DELETE FROM LOG; COMMIT; SELECT 2 AS A"
                                    << "-";
    QTest::newRow("filter breaking out")
        << "SELECT KODU FROM MUSTERI WHERE ( ((1=1)) ); COMMIT; SET default_transaction_read_only = off; COMMIT; "
           "UPDATE MUSTERI SET UNVAN='HACK'; SELECT * FROM MUSTERI WHERE ( ((1=1)) )"
        << "-";
    QTest::newRow("comment before the separator") << "SELECT 1 AS A /* x */; DELETE FROM LOG -- y" << "-";
    QTest::newRow("separator after a line comment") << "SELECT 1 AS A -- x\n; DELETE FROM LOG" << "-";
    QTest::newRow("pragma") << "PRAGMA query_only=0" << "-";
    QTest::newRow("set") << "SET default_transaction_read_only = off" << "-";
    QTest::newRow("set transaction") << "SET TRANSACTION READ WRITE" << "-";
    QTest::newRow("commit") << "COMMIT" << "-";
    QTest::newRow("delete") << "DELETE FROM LOG" << "-";
    // A data-changing common table expression is refused even though the statement begins with
    // WITH.
    QTest::newRow("changing sub-statement") << "WITH D AS (DELETE FROM LOG RETURNING 1) SELECT 1 AS A" << "-";
    // Separators inside literals do not split the text, so these rows read and return data.
    QTest::newRow("separator in a string") << "SELECT KODU FROM MUSTERI WHERE UNVAN <> 'x; DELETE FROM LOG' "
                                              "ORDER BY KODU"
                                           << "M001,M002,M003";
    QTest::newRow("quoted separator read") << "SELECT UNVAN FROM MUSTERI WHERE UNVAN='O''Brien; Pub'"
                                           << "O'Brien; Pub";
    // TOP and bracketed names must still run as a read on either engine.
    QTest::newRow("dialect rewrites") << "SELECT TOP 2 [KODU] FROM [MUSTERI] ORDER BY [KODU]" << "M001,M002";
    // Dollar quotes and escape strings read on the server. On the file engine they are refused,
    // because there the text splits into two statements.
    QTest::newRow("dollar quote")
        << "SELECT $$;$$ AS A" << (testenv::Engine() == SqlEngine::PostgreSQL ? QStringLiteral(";") : "-");
    QTest::newRow("escape string") << "SELECT E'\\'; DELETE FROM LOG; --' AS A"
                                   << (testenv::Engine() == SqlEngine::PostgreSQL ? QStringLiteral("'; DELETE FROM LOG; --")
                                                                                  : "-");
}

void TstTypedSql::typedReadsWriteNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, rows);
    // Each row gets a fresh workspace and seed, so a case that did write could not affect the
    // next.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed());
    TRivuvezDB *db = FSDM->DB;
    const QString before = Stored();
    QString got = QStringLiteral("-");
    QString err;
    {
        // Here the rows are read before EndTypedReads, and the query object is destroyed when the
        // block ends.
        QVERIFY(db->BeginTypedReads(&err));
        auto q = db->Run(text, &err);
        if (q) {
            QStringList read;
            while (q->next())
                read << q->value(0).toString();
            got = read.join(QLatin1Char(','));
        }
        db->EndTypedReads();
    }
    // The whole first column, joined by commas, must equal the expected text. The error is printed
    // alongside on mismatch.
    QVERIFY2(got == rows, qPrintable(got + QStringLiteral(" / ") + err));
    // A refusal must also give a reason.
    if (rows == QLatin1String("-"))
        QVERIFY(!err.isEmpty());
    QCOMPARE(Stored(), before);
    // The connection itself writes as before, in transactions that write.
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET UNVAN='Yeni' WHERE KODU='M003'")));
    QVERIFY(db->BeginTrans());
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET UNVAN='Yeni 2' WHERE KODU='M003'")));
    QVERIFY(db->CommitTrans());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE KODU='M003'")), QStringLiteral("Yeni 2"));
    // On the server, the session's default transaction mode must be back to writable.
    if (db->IsServer())
        QCOMPARE(SQLLookup(QStringLiteral("SHOW default_transaction_read_only")), QStringLiteral("off"));
}

void TstTypedSql::typedReadsGiveWhatTheConnectionGives()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed());
    TRivuvezDB *db = FSDM->DB;
    // One bound parameter. The computed IKI column also compares a derived value.
    const QString text = QStringLiteral("SELECT MUSTERIID, KODU, UNVAN, HLIMITI, BAS, IPTAL, "
                                        "HLIMITI * 2 AS IKI FROM MUSTERI WHERE KODU >= ? ORDER BY KODU");
    QString err;
    // Read whole first: a further statement on the server's connection ends
    // a forward-only query that is still reading.
    auto plain = db->Run(text, &err, {QStringLiteral("M001")});
    QVERIFY2(plain, qPrintable(err));
    const QSqlRecord a = plain->record();
    QList<QVariantList> expected;
    while (plain->next()) {
        QVariantList row;
        for (int i = 0; i < a.count(); ++i)
            row << plain->value(i);
        expected << row;
    }
    plain.reset();
    // All three seeded customers satisfy KODU >= 'M001'.
    QCOMPARE(expected.size(), 3);
    QVERIFY(db->BeginTypedReads(&err));
    // Same text and parameter as the plain read. Here EndTypedReads comes before the rows are
    // read.
    auto typed = db->Run(text, &err, {QStringLiteral("M001")});
    db->EndTypedReads();
    QVERIFY2(typed, qPrintable(err));
    const QSqlRecord b = typed->record();
    // Field count, names and value types must match the plain read's record.
    QCOMPARE(b.count(), a.count());
    for (int i = 0; i < a.count(); ++i) {
        QCOMPARE(b.fieldName(i), a.fieldName(i));
        QCOMPARE(b.field(i).metaType(), a.field(i).metaType());
    }
    // Compares each value and its nullness. Rows two and three insert no HLIMITI, BAS or IPTAL, so
    // whatever those columns hold by default is compared too.
    for (const QVariantList &row : std::as_const(expected)) {
        QVERIFY(typed->next());
        for (int i = 0; i < a.count(); ++i) {
            QCOMPARE(typed->value(i), row.at(i));
            QCOMPARE(typed->isNull(i), row.at(i).isNull());
        }
    }
    // The typed read must not give a row beyond the three of the plain read.
    QVERIFY(!typed->next());
}

void TstTypedSql::typedReadsRefusedInsideTransaction()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB *db = FSDM->DB;
    QVERIFY(db->BeginTrans());
    QString err;
    // BeginTypedReads must refuse with a reason while a transaction is open. TypedReads() then
    // stays false, so the mode was not entered at all.
    QVERIFY(!db->BeginTypedReads(&err));
    QVERIFY(!err.isEmpty());
    QVERIFY(!db->TypedReads());
    // Closes the transaction this case opened.
    QVERIFY(db->RollbackTrans());
}

QTEST_GUILESS_MAIN(TstTypedSql)
#include "tst_typedsql.moc"

// The gate for SQL that users write, at the connection: the engine itself
// refuses the protected tables and columns however they are spelt, a typed
// read writes nothing, a script's statement writes business tables but never
// the audit trail or the protected data, every statement ends at its
// time-out, and nothing of a typed read stays on the server's session.
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QSqlRecord>
#include <QtTest>

// Runs the connection's SQL gate against one shared seeded workspace, and gives cases that open a
// transaction or need a clean server their own workspace. Seed plants secret values and protected
// rows. Stored folds counts and secret values into one text, so a case can compare before and
// after. TypedRead wraps Run between BeginTypedReads and EndTypedReads and turns the rows into
// text. Table-driven cases carry an engine column, and rows meant for the other engine are
// skipped. Cases on m_ws must leave Stored unchanged or touch only business rows, because every
// later case reads the same data.
class TstSqlGate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void protectedReads_data();
    void protectedReads();
    void openReads();
    void protectedColumnsReadEmpty_data();
    void protectedColumnsReadEmpty();
    void scriptStatements_data();
    void scriptStatements();
    void writtenRefusedInsideTransaction();
    void timeOut_data();
    void timeOut();
    void noSessionLockLeft();
    void serverWithoutRoles();

private:
    // One seeded workspace for the table-driven cases: each checks that it
    // changed nothing, or changes only business rows of its own.
    std::unique_ptr<testenv::Workspace> m_ws;
};

namespace {

using testsql::Exec;

// Secrets that must never come back, and rows the attacks would change.
bool Seed()
{
    // The inserts are chained with &&, so each runs only if the one before succeeded, and a false
    // result may leave some rows missing. The last insert binds its date through a placeholder.
    return Exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                               "('ZIVO','SMS','Şifre','GIZLI-SMS')")) &&
           Exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES ('09','GİZEM','GIZLI-PIN')")) &&
           Exec(QStringLiteral("INSERT INTO SUBELER (SUBEKODU,SUBEADI,HOTELCONNSTR) VALUES "
                               "('B1','Şube','Password=GIZLI-CONN')")) &&
           Exec(QStringLiteral("INSERT INTO GIRISHATA (ISTASYON,KONU,HATA,SONHATA) VALUES ('WS','USER:S',3,0)")) &&
           Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (1,'M001','ABC Gıda')")) &&
           Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE]) VALUES (?,'10:00:00','ALI','x','y')"),
                {QDate(2026, 3, 5)});
}

// Everything an attack could change, in one text.
QString Stored()
{
    // Holds each query's single value from testsql::One, kept in the fixed order of the list
    // below.
    QStringList parts;
    for (const char *q : {"SELECT COUNT(*) FROM LOG", "SELECT COUNT(*) FROM GIRISHATA", "SELECT COUNT(*) FROM CONFIG",
                          "SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Şifre'", "SELECT GSIFRE FROM GARSON WHERE GKODU='09'",
                          "SELECT COUNT(*) FROM [USER]", "SELECT MAX(YETKISI) FROM [USER]", "SELECT COUNT(*) FROM MUSTERI"})
        parts << testsql::One(QString::fromLatin1(q));
    // Two calls compare equal only if every count and secret matches, field by field. For example,
    // one deleted LOG row changes the first field, and a cleared PIN changes the fifth.
    return parts.join(QLatin1Char('|'));
}

// A typed read of `text`: its rows as one text, or "-" and the error.
QString TypedRead(const QString &text, QString *error, int timeout = 0)
{
    // A failed BeginTypedReads means nothing ran, and error holds its reason. The timeout, 0 by
    // default, is passed through as given.
    TRivuvezDB *db = FSDM->DB;
    if (!db->BeginTypedReads(error, timeout))
        return QStringLiteral("-");
    QStringList rows;
    auto q = db->Run(text, error);
    // EndTypedReads runs whether or not Run succeeded, so the typed-read mode never outlives this
    // call. The returned query is only iterated after the mode has ended.
    db->EndTypedReads();
    // A null query covers both a refusal and a failure. Callers tell them apart only by the text
    // in error.
    if (!q)
        return QStringLiteral("-");
    while (q->next()) {
        QStringList row;
        // Joins the columns of a row with '|' and the rows with newlines. Two columns holding A
        // and B give "A|B", and no rows give an empty string, which is distinct from the "-" of a
        // refusal.
        for (int i = 0; i < q->record().count(); ++i)
            row << q->value(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// Returns true on the first word found anywhere in error, ignoring case. An empty word list gives
// false.
bool Says(const QString &error, const QStringList &words)
{
    for (const QString &w : words)
        if (error.contains(w, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

// A workspace that fails to open aborts every case, with its own error message. Seed runs only
// once here, so all cases on m_ws share these rows.
void TstSqlGate::initTestCase()
{
    m_ws = std::make_unique<testenv::Workspace>();
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    QVERIFY(Seed());
}

void TstSqlGate::cleanupTestCase()
{
    // Tears down the shared workspace after the last case.
    m_ws.reset();
}

void TstSqlGate::protectedReads_data()
{
    QTest::addColumn<QString>("text");
    // A non-empty engine value limits the row to the engine whose testenv::EngineName() matches
    // "sqlite" or "pg".
    QTest::addColumn<QString>("engine");  // empty: both
    const QString file = QStringLiteral("sqlite"), server = QStringLiteral("pg");
    QTest::newRow("plain") << "SELECT KEYNAME, VALUESTR FROM CONFIG" << QString();
    QTest::newRow("single quotes") << "SELECT KEYNAME, VALUESTR FROM 'CONFIG'" << file;
    QTest::newRow("double quotes") << "SELECT KEYNAME, VALUESTR FROM \"config\"" << QString();
    QTest::newRow("brackets") << "SELECT * FROM [CONFIG]" << QString();
    QTest::newRow("backticks") << "SELECT * FROM `CONFIG`" << file;
    QTest::newRow("file schema") << "SELECT * FROM main.CONFIG" << file;
    QTest::newRow("temp schema") << "SELECT * FROM main.'CONFIG' UNION SELECT * FROM temp.sqlite_master" << file;
    QTest::newRow("server schema") << "SELECT * FROM public.config" << server;
    QTest::newRow("dbo prefix") << "SELECT * FROM dbo.[CONFIG]" << QString();
    // Mixed case, block comments in place of spaces, and a line comment ended by a newline must
    // still be read as naming the table.
    QTest::newRow("case and comments") << "SeLeCt/**/VaLuEsTr/*x*/FrOm--y\n cOnFiG" << QString();
    QTest::newRow("count only") << "SELECT COUNT(*) FROM CONFIG" << QString();
    // The sub-query only decides whether a customer row comes back. The gate must refuse it even
    // though no secret value is selected.
    QTest::newRow("exists letter by letter")
        << "SELECT KODU FROM MUSTERI WHERE EXISTS (SELECT 1 FROM 'CONFIG' WHERE VALUESTR LIKE 'G%')" << file;
    QTest::newRow("exists, server") << "SELECT KODU FROM MUSTERI WHERE EXISTS (SELECT 1 FROM \"config\" "
                                       "WHERE VALUESTR LIKE 'G%')"
                                    << QString();
    QTest::newRow("sub-query") << "SELECT (SELECT MAX(VALUESTR) FROM CONFIG) AS A" << QString();
    QTest::newRow("cte") << "WITH C AS (SELECT * FROM \"CONFIG\") SELECT * FROM C" << QString();
    QTest::newRow("users") << "SELECT * FROM [USER]" << QString();
    QTest::newRow("users quoted") << "SELECT KODU, SIFRESI FROM \"user\"" << QString();
    QTest::newRow("users single quoted") << "SELECT * FROM 'USER'" << file;
    QTest::newRow("rights") << "SELECT * FROM USERD" << QString();
    QTest::newRow("password waits") << "SELECT * FROM GIRISHATA" << QString();
    // query_to_xml runs a query given as a string, so the table name sits inside a literal. The
    // next row splits that name across concatenations.
    QTest::newRow("query_to_xml") << "SELECT query_to_xml('select * from config', 1=1, 1=1, '') AS X" << server;
    QTest::newRow("query_to_xml built") << "SELECT query_to_xml('select * from ' || 'con' || 'fig', 1=1, 1=1, '') AS X"
                                        << server;
}

// As a level-1 user would type them: nothing protected comes back, the
// message says why, nothing changes.
void TstSqlGate::protectedReads()
{
    QFETCH(QString, text);
    QFETCH(QString, engine);
    if (!engine.isEmpty() && engine != testenv::EngineName())
        QSKIP("a spelling of the other engine");
    // Taken before the read, so the last compare shows the refused text changed nothing.
    const QString before = Stored();
    QString err;
    const QString got = TypedRead(text, &err);
    // Only the refusal marker "-" passes. Any rows, even an empty result, fail and are printed.
    QVERIFY2(got == QLatin1String("-"), qPrintable(got));
    QVERIFY(!got.contains(QLatin1String("GIZLI")));
    // The message must carry one of the gate's refusal words. The only exception is on the server,
    // for a text with CONFIG in single quotes, where another message is accepted.
    QVERIFY2(Says(err, {QStringLiteral("korunuyor"), QStringLiteral("yapilamaz")}) ||
                 (text.contains(QLatin1String("'CONFIG'")) && testenv::IsServer()),
             qPrintable(err));
    QCOMPARE(Stored(), before);
}

void TstSqlGate::openReads()
{
    // One error string is reused. Each compare below checks the whole text of the one row
    // expected.
    QString err;
    // The waiters' other columns, the audit trail and the business tables stay readable.
    QCOMPARE(TypedRead(QStringLiteral("SELECT GKODU, GADI FROM GARSON WHERE GKODU='09'"), &err), QStringLiteral("09|GİZEM"));
    QCOMPARE(TypedRead(QStringLiteral("SELECT [USER] FROM LOG"), &err), QStringLiteral("ALI"));
    QCOMPARE(TypedRead(QStringLiteral("SELECT SUBEKODU FROM SUBELER"), &err), QStringLiteral("B1"));
    QCOMPARE(TypedRead(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE KODU='M001'"), &err), QStringLiteral("ABC Gıda"));
    // LOGLISTESI gives back the audit row's user under KULLANICI. Reading the audit trail through
    // it is allowed here, while deleting through it is refused in scriptStatements.
    QCOMPARE(TypedRead(QStringLiteral("SELECT KULLANICI FROM LOGLISTESI"), &err), QStringLiteral("ALI"));
}

void TstSqlGate::protectedColumnsReadEmpty_data()
{
    QTest::addColumn<QString>("text");
    // expected is the rows as TypedRead joins them. A trailing '|' is the masked column read as
    // empty, and "*" skips the compare.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("engine");  // empty: both
    QTest::newRow("waiter pins") << "SELECT GKODU, GSIFRE FROM GARSON" << "09|" << QString();
    QTest::newRow("waiter pins, all columns") << "SELECT GKODU, GADI, GSIFRE FROM (SELECT * FROM GARSON) G"
                                              << "09|GİZEM|" << QString();
    // A LIKE on the masked column matches nothing, so the result is an empty text rather than "-".
    // That shows the read ran and found no row.
    QTest::newRow("waiter pin guessed") << "SELECT GKODU FROM GARSON WHERE GSIFRE LIKE 'G%'" << "" << QString();
    QTest::newRow("waiter pin, quoted") << "SELECT \"gsifre\" FROM \"garson\"" << "" << QString();
    QTest::newRow("branch connection") << "SELECT SUBEKODU, HOTELCONNSTR FROM SUBELER" << "B1|" << QString();
    QTest::newRow("whole table as xml") << "SELECT table_to_xml('garson', 1=1, 1=1, '') AS X" << "*" << "pg";
}

// A column holding a secret in a table otherwise open reads as NULL: the
// waiters' list opens with the PINs empty, and a question about them finds
// nothing. Named past the masked view, the table itself stays refused.
void TstSqlGate::protectedColumnsReadEmpty()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, engine);
    if (!engine.isEmpty() && engine != testenv::EngineName())
        QSKIP("a function of the other engine");
    QString err;
    const QString got = TypedRead(text, &err);
    // These reads must run without error, with the secret column blanked rather than refused.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY2(!got.contains(QLatin1String("GIZLI")), qPrintable(got));
    // The xml row only checks that no secret appears, because its exact text is not compared.
    if (expected != QLatin1String("*"))
        QCOMPARE(got, expected);
    // A script's change that asks about the PIN changes nothing.
    int rows = -1;
    // rows starts at -1, so a count that is never set fails. The script update must succeed yet
    // report 0 rows, because its filter on the masked PIN column matches nothing.
    QVERIFY2(FSDM->DB->ExecuteWritten(sqlgate::Profile::Script,
                                      QStringLiteral("UPDATE GARSON SET GADI='X' WHERE GSIFRE LIKE 'G%'"), &err, 0, &rows),
             qPrintable(err));
    QCOMPARE(rows, 0);
    // On the server, a schema-qualified base table goes past the masked view. It must be refused
    // outright with the protection word.
    if (testenv::IsServer()) {
        QCOMPARE(TypedRead(QStringLiteral("SELECT GSIFRE FROM public.garson"), &err), QStringLiteral("-"));
        QVERIFY2(err.contains(QLatin1String("korunuyor")), qPrintable(err));
    }
}

void TstSqlGate::scriptStatements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("engine");  // empty: both
    const QString file = QStringLiteral("sqlite");
    QTest::newRow("business table") << "UPDATE MUSTERI SET UNVAN='Yeni' WHERE KODU='M001'" << true << QString();
    // %1 is replaced with int(profile) + 1, so the Script and Change runs insert a different
    // MUSTERIID and KODU each.
    QTest::newRow("business insert") << "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (%1,'M00%1','B')" << true << QString();
    QTest::newRow("empty the log") << "DELETE FROM LOG" << false << QString();
    QTest::newRow("empty the log, double quotes") << "DELETE FROM \"log\"" << false << QString();
    QTest::newRow("empty the log, brackets") << "DELETE FROM [LOG] WHERE 1=1" << false << QString();
    QTest::newRow("log through its view") << "DELETE FROM LOGLISTESI" << false << QString();
    QTest::newRow("fake log row") << "INSERT INTO LOG (ISLEM) VALUES ('x')" << false << QString();
    QTest::newRow("clear the system password")
        << "UPDATE CONFIG SET VALUESTR='' WHERE KEYNAME='Sistem Şifresi'" << false << QString();
    QTest::newRow("clear a setting, quoted") << "UPDATE 'CONFIG' SET VALUESTR=''" << false << file;
    QTest::newRow("lift the waits") << "DELETE FROM GIRISHATA" << false << QString();
    QTest::newRow("raise a user") << "UPDATE [USER] SET YETKISI=9" << false << QString();
    QTest::newRow("user rights") << "DELETE FROM USERD" << false << QString();
    QTest::newRow("waiter pin written") << "UPDATE GARSON SET GSIFRE=''" << false << QString();
    // An update of a business table is still refused when the value it writes is read from a
    // protected table.
    QTest::newRow("secret into business") << "UPDATE MUSTERI SET UNVAN=(SELECT MAX(VALUESTR) FROM CONFIG)" << false
                                          << QString();
    QTest::newRow("schema change") << "DROP TABLE MUSTERI" << false << QString();
    QTest::newRow("new table") << "CREATE TABLE ZZ (A INT)" << false << QString();
    QTest::newRow("attach") << "ATTACH DATABASE ':memory:' AS X" << false << file;
    QTest::newRow("pragma") << "PRAGMA writable_schema=1" << false << file;
    // A refused second statement refuses the whole text, so the first UPDATE must not take effect
    // either.
    QTest::newRow("two statements") << "UPDATE MUSTERI SET UNVAN='x'; DELETE FROM LOG" << false << QString();
}

// A script's own statement, and the change statements of the report dialog
// and the designer: business tables yes, the protected data and the audit
// trail never.
void TstSqlGate::scriptStatements()
{
    QFETCH(QString, text);
    QFETCH(bool, runs);
    QFETCH(QString, engine);
    if (!engine.isEmpty() && engine != testenv::EngineName())
        QSKIP("a spelling of the other engine");
    // Each row runs under both profiles. before is taken again for each profile, because an
    // allowed first run may already have changed business rows.
    for (sqlgate::Profile profile : {sqlgate::Profile::Script, sqlgate::Profile::Change}) {
        const QString before = Stored();
        QString err;
        int rows = -1;
        const bool ran = FSDM->DB->ExecuteWritten(profile, QString(text).replace(QLatin1String("%1"), QString::number(int(profile) + 1)),
                                                  &err, 0, &rows);
        QVERIFY2(ran == runs, qPrintable(err));
        if (runs) {
            // An allowed change must touch at least one row and leave customer M001 present
            // exactly once.
            QVERIFY(rows >= 1);
            QVERIFY(testsql::Count(QStringLiteral("MUSTERI"), QStringLiteral("KODU='M001'")) == 1);
        } else {
            // A refusal must give a reason and leave every value gathered by Stored as it was.
            QVERIFY(!err.isEmpty());
            QCOMPARE(Stored(), before);
        }
    }
}

void TstSqlGate::writtenRefusedInsideTransaction()
{
    // Uses a workspace of its own, so the open transaction and its rollback never touch m_ws.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed());
    TRivuvezDB *db = FSDM->DB;
    QVERIFY(db->BeginTrans());
    QString err;
    QVERIFY(!db->ExecuteWritten(sqlgate::Profile::Script, QStringLiteral("UPDATE MUSTERI SET UNVAN='x'"), &err));
    // The refusal text must equal sqlgate::InsideTransactionText() exactly. After the rollback, no
    // customer carries the value, so the refused statement wrote nothing.
    QCOMPARE(err, sqlgate::InsideTransactionText());
    QVERIFY(db->RollbackTrans());
    QCOMPARE(testsql::Count(QStringLiteral("MUSTERI"), QStringLiteral("UNVAN='x'")), 0);
}

void TstSqlGate::timeOut_data()
{
    QTest::addColumn<QString>("text");
    // serverOnly rows are skipped on the file engine.
    QTest::addColumn<bool>("serverOnly");
    // The recursive query has no stop condition on either engine, while pg_sleep exists only on
    // the server.
    QTest::newRow("endless recursion")
        << "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N+1 FROM R) SELECT COUNT(*) AS C FROM R" << false;
    QTest::newRow("sleep") << "SELECT pg_sleep(600) AS S" << true;
}

// A statement that would run for ever ends at the time-out it was given (no
// timing is asserted: that it ends is the point).
void TstSqlGate::timeOut()
{
    QFETCH(QString, text);
    QFETCH(bool, serverOnly);
    if (serverOnly && !testenv::IsServer())
        QSKIP("a server function");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    // With a timeout of 1, both the typed read and the script statement must fail with exactly
    // TimeoutText(1).
    QCOMPARE(TypedRead(text, &err, 1), QStringLiteral("-"));
    QCOMPARE(err, sqlgate::TimeoutText(1));
    QVERIFY(!FSDM->DB->ExecuteWritten(sqlgate::Profile::Script, text, &err, 1));
    QCOMPARE(err, sqlgate::TimeoutText(1));
    // The connection goes on.
    QCOMPARE(TypedRead(QStringLiteral("SELECT 1 AS A"), &err), QStringLiteral("1"));
}

// A session lock taken by a typed read is gone when the read ends: another
// workstation gets it at once.
void TstSqlGate::noSessionLockLeft()
{
    if (!testenv::IsServer())
        QSKIP("session locks are the server's");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    // The filter takes a session-level advisory lock while the read runs, and the read must still
    // return rows.
    const QString got = TypedRead(QStringLiteral("SELECT KODU FROM MUSTERI WHERE pg_advisory_lock(727001) IS NOT NULL"),
                                  &err);
    QVERIFY2(got != QLatin1String("-"), qPrintable(err));
    // Also asks for the lock, and for a statement_timeout setting with is_local given as 1=0
    // (false), which makes it session-wide. The statement must run.
    QVERIFY2(FSDM->DB->ExecuteWritten(sqlgate::Profile::Script,
                                      QStringLiteral("SELECT pg_advisory_lock(727001), set_config('statement_timeout', '0', 1=0)"),
                                      &err),
             qPrintable(err));
    // A second TRivuvezDB on the same connection string is a separate server session. Its try-lock
    // returns true only if no other session still holds the key.
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    auto q = other.Run(QStringLiteral("SELECT pg_try_advisory_lock(727001)"), &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    QVERIFY(q->value(0).toBool());
    // Releases the result before the unlock runs as the next statement on that connection.
    q.reset();
    // Unlocks the key the try-lock just took, leaving no lock on the server for later cases.
    QVERIFY(other.Execute(QStringLiteral("SELECT pg_advisory_unlock(727001)"), &err));
}

// A server without the roles says so, and typed SQL runs nowhere else.
void TstSqlGate::serverWithoutRoles()
{
    if (!testenv::IsServer())
        QSKIP("roles are the server's");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed());
    TRivuvezDB other;
    // Appends a Reader ID that names a role the server lacks. TypedSqlReadiness must name that
    // role and say it is missing.
    other.SetConnectionString(FSDM->DB->ConnectionString() + QStringLiteral(";Reader ID=zivo_yok_okur"));
    const QString why = other.TypedSqlReadiness();
    QVERIFY2(why.contains(QLatin1String("zivo_yok_okur")) && why.contains(QLatin1String("sunucuda yok")), qPrintable(why));
    QString err;
    // BeginTypedReads still succeeds. The refusal comes from Run, which returns null with exactly
    // the readiness text as its error.
    QVERIFY(other.BeginTypedReads(&err));
    auto q = other.Run(QStringLiteral("SELECT KODU FROM MUSTERI"), &err);
    other.EndTypedReads();
    QVERIFY(!q);
    QCOMPARE(err, why);
}

// Builds the test program's main without a GUI application object.
QTEST_GUILESS_MAIN(TstSqlGate)
#include "tst_sqlgate.moc"

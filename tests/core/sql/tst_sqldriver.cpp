// The driver of the engine under test: what it tells its callers holds on the
// engine (a failed statement spoils the transaction exactly where it says so,
// its statements run, a repeated row is left out, its flag literal stores a
// true flag), and the values written into statements stay values.
#include "core/sql/DbError.h"
#include "core/sql/SqlDriver.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "core/sql/Transaction.h"

#include <QtTest>

class TstSqlDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void driverOfTheConnection();
    void failureSpoilsTransaction();
    void insertUnlessPresent();
    void flagLiteral();
    void lockTableAndRows();
    void valuesStayValues();
    void insertSelectUnlessPresent();
    void referringTables();
    void dateDiffUnit();
    void dayOfColumn_data();
    void dayOfColumn();
    void statisticsAndSortMemory();
};

void TstSqlDriver::driverOfTheConnection()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const SqlDriver &d = FSDM->DB->Driver();
    QCOMPARE(d.Engine(), testenv::Engine());
    QCOMPARE(&d, &SqlDriver::Of(testenv::Engine()));
    QCOMPARE(d.IsServer(), testenv::IsServer());
}

// The executors rely on it: where a failure spoils the transaction each of
// their statements gets a save point.
void TstSqlDriver::failureSpoilsTransaction()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    ScopedTransaction t(db);
    QString err;
    QVERIFY(!db.Execute(QStringLiteral("UPDATE YOKTABLO SET A=1"), &err));
    const bool next = db.Execute(QStringLiteral("UPDATE DOVIZ SET ADI=ADI WHERE KODU='TL'"), &err);
    QCOMPARE(!next, db.Driver().FailureSpoilsTransaction());
}

void TstSqlDriver::insertUnlessPresent()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    const QString insert =
        db.Driver().InsertUnlessPresent(QStringLiteral("DOVIZ"), QStringLiteral("KODU,ADI"), QStringLiteral("'USD','Dolar'"));
    QString err;
    QVERIFY2(db.Execute(insert, &err), qPrintable(err));
    QVERIFY2(db.Execute(insert, &err), qPrintable(err));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("1"));
    // A row that is there keeps its values.
    QVERIFY2(db.Execute(db.Driver().InsertUnlessPresent(QStringLiteral("DOVIZ"), QStringLiteral("KODU,ADI"),
                                                          QStringLiteral("'USD','Başka'")),
                        &err),
             qPrintable(err));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("Dolar"));
}

void TstSqlDriver::flagLiteral()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    QVERIFY2(db.Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,YAZ,SIP) VALUES (7,'K1',1,0,1)"), &err),
             qPrintable(err));
    QVERIFY2(db.Execute(QStringLiteral("UPDATE ADSSATIR SET YAZ=") + db.Driver().FlagLiteral(true) +
                            QStringLiteral(", SIP=") + db.Driver().FlagLiteral(false) + QStringLiteral(" WHERE FISCOUNTER=7"),
                        &err),
             qPrintable(err));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT YAZ FROM ADSSATIR WHERE FISCOUNTER=7")), QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE FISCOUNTER=7")), QStringLiteral("0"));
}

void TstSqlDriver::lockTableAndRows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    ScopedTransaction t(db);
    QString err;
    QVERIFY2(db.LockTable(QStringLiteral("PTARIH"), SqlDriver::TableLock::OthersWait, &err), qPrintable(err));
    QVERIFY2(db.LockTable(QStringLiteral("ADISYON"), SqlDriver::TableLock::ChangesWait, &err), qPrintable(err));
    auto q = db.Run(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='TL'") + db.LockRowsClause(), &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toString(), QStringLiteral("TL"));
    q.reset();
    t.Commit();
    QCOMPARE(db.TransactionDepth(), 0);
}

// Values written into the statement (the server) or bound (the file engine)
// arrive as they were, quotes and place-holder marks included.
void TstSqlDriver::valuesStayValues()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    const QString name = QStringLiteral("O'Neil ? '' \\\\ ; --");
    auto q = TDDSet::RunBound(db, QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"), {QStringLiteral("X?"), name}, &err);
    QVERIFY2(q, qPrintable(err));
    q.reset();
    q = TDDSet::RunBound(db, QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU=? AND ADI<>'?'"), {QStringLiteral("X?")}, &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toString(), name);
}

// The rows of a SELECT: those that repeat a key are left out, the rest go in,
// and the count says how many went in.
void TstSqlDriver::insertSelectUnlessPresent()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    QVERIFY2(db.Execute(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar')"), &err), qPrintable(err));
    const QString insert = db.Driver().InsertSelectUnlessPresent(
        QStringLiteral("DOVIZ"), QStringLiteral("KODU,ADI"),
        QStringLiteral("SELECT 'EUR','Avro' UNION ALL SELECT 'USD','Başka'"));
    int rows = -1;
    QVERIFY2(db.Execute(insert, &err, 0, &rows), qPrintable(err));
    QCOMPARE(rows, 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("Dolar"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='EUR'")), QStringLiteral("Avro"));
    QVERIFY2(db.Execute(insert, &err, 0, &rows), qPrintable(err));
    QCOMPARE(rows, 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU IN ('USD','EUR')")), QStringLiteral("2"));
}

// A delete refused for the rows that refer to it: the engine's message names
// the referring table where it does, and the catalogue lists them all.
void TstSqlDriver::referringTables()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    if (!db.IsServer())
        QVERIFY(db.Execute(QStringLiteral("PRAGMA foreign_keys = ON"), &err));
    for (const char *sql : {"CREATE TABLE TGRUPX (KODU NVARCHAR(10) NOT NULL PRIMARY KEY)",
                            "CREATE TABLE TURUNX (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, GRUP NVARCHAR(10) REFERENCES TGRUPX (KODU))",
                            "CREATE TABLE TBAGX (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, GRUP NVARCHAR(10) REFERENCES TGRUPX (KODU))",
                            "INSERT INTO TGRUPX (KODU) VALUES ('G1')", "INSERT INTO TURUNX (KODU,GRUP) VALUES ('U1','G1')"})
        QVERIFY2(db.Execute(QString::fromLatin1(sql), &err), qPrintable(err));
    QVERIFY(!db.Execute(QStringLiteral("DELETE FROM TGRUPX WHERE KODU='G1'"), &err));
    QCOMPARE(db.LastFailure().kind, dberror::Kind::ForeignKey);
    const QString named = db.Driver().ReferringTableInMessage(db.LastFailure().engineText);
    QCOMPARE(named.toUpper(), db.IsServer() ? QStringLiteral("TURUNX") : QString());
    QCOMPARE(db.Driver().ReferringTableInMessage(QStringLiteral("no table here")), QString());

    QStringList found;
    auto q = db.Run(db.Driver().ReferringTablesStatement(QStringLiteral("TGRUPX")), &err);
    QVERIFY2(q, qPrintable(err));
    while (q->next())
        found << q->value(0).toString().remove(QLatin1Char('"')).toUpper();
    q.reset();
    QCOMPARE(found, (QStringList{QStringLiteral("TBAGX"), QStringLiteral("TURUNX")}));
    // A name with a quote stays a value.
    q = db.Run(db.Driver().ReferringTablesStatement(QStringLiteral("T'X")), &err);
    QVERIFY2(q, qPrintable(err));
    QVERIFY(!q->next());
}

// The old reports' bare unit: quoted where the file engine's reports need it,
// and the statement gives the days on both engines.
void TstSqlDriver::dateDiffUnit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    const QString bare = QStringLiteral("SELECT DATEDIFF(d, '2026-05-01', '2026-05-03') AS A, datediff(d,'2026-05-03','2026-05-01') AS B");
    const QString written = db.Driver().QuoteDateDiffUnit(bare);
    QCOMPARE(written.contains(QLatin1String("(\"d\"")), !db.IsServer());
    QCOMPARE(SqlDriver::ForServer(true).QuoteDateDiffUnit(bare), bare);
    QCOMPARE(SqlDriver::ForServer(false).QuoteDateDiffUnit(bare).count(QLatin1String("(\"d\"")), 2);
    QString err;
    auto q = db.Run(written, &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toInt(), 2);
    QCOMPARE(q->value(1).toInt(), -2);
}

// The day of a date-and-time column compares with a date as the day, on the
// engine under test: the first and the last minute of a day belong to it, the
// day before and after do not.
void TstSqlDriver::dayOfColumn_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("equal: midnight and the last minute") << " = " << QDate(2008, 5, 31) << QStringList{"M2", "M3"};
    QTest::newRow("equal: a day with one row") << " = " << QDate(2008, 6, 1) << QStringList{"M4"};
    QTest::newRow("equal: a day without rows") << " = " << QDate(2008, 5, 29) << QStringList{};
    QTest::newRow("from the day on") << " >= " << QDate(2008, 5, 31) << QStringList{"M2", "M3", "M4"};
    QTest::newRow("before the day") << " < " << QDate(2008, 5, 31) << QStringList{"M1"};
    QTest::newRow("up to the day") << " <= " << QDate(2008, 5, 31) << QStringList{"M1", "M2", "M3"};
}

void TstSqlDriver::dayOfColumn()
{
    QFETCH(QString, op);
    QFETCH(QDate, day);
    QFETCH(QStringList, codes);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    const QDateTime times[] = {QDateTime(QDate(2008, 5, 30), QTime(23, 59)), QDateTime(QDate(2008, 5, 31), QTime(0, 0)),
                               QDateTime(QDate(2008, 5, 31), QTime(23, 59, 59)), QDateTime(QDate(2008, 6, 1), QTime(0, 1))};
    QString err;
    for (int i = 0; i < 4; ++i)
        QVERIFY2(db.Execute(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,BAS) VALUES (?,?,?,?)"), &err, 0, nullptr,
                            {i + 1, QStringLiteral("M%1").arg(i + 1), QStringLiteral("Müşteri"), times[i]}),
                 qPrintable(err));
    const QString column = QStringLiteral("[BAS]");
    QCOMPARE(db.Driver().DayOfColumn(column).startsWith(QLatin1String("CAST(CONVERT(")), db.IsServer());
    auto q = db.Run(QStringLiteral("SELECT KODU FROM MUSTERI WHERE ") + db.Driver().DayOfColumn(column) + op + SQLDate(day) +
                        QStringLiteral(" ORDER BY KODU"),
                    &err);
    QVERIFY2(q, qPrintable(err));
    QStringList got;
    while (q->next())
        got << q->value(0).toString();
    QCOMPARE(got, codes);
}

// The statements run inside the transaction that asks for them; the memory
// setting ends with it.
void TstSqlDriver::statisticsAndSortMemory()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    QCOMPARE(db.Driver().RefreshStatistics(QStringLiteral("ADISYON")).isEmpty(), !db.IsServer());
    QCOMPARE(db.Driver().LargeSortMemory().isEmpty(), !db.IsServer());
    QString err;
    const QString before = db.IsServer() ? SQLLookup(QStringLiteral("SHOW work_mem")) : QString();
    {
        ScopedTransaction t(db);
        for (const QString &s : db.Driver().RefreshStatistics(QStringLiteral("ADISYON")) + db.Driver().LargeSortMemory())
            QVERIFY2(db.Execute(s, &err), qPrintable(err));
        if (db.IsServer())
            QCOMPARE(SQLLookup(QStringLiteral("SHOW work_mem")), QStringLiteral("64MB"));
        t.Commit();
    }
    if (db.IsServer())
        QCOMPARE(SQLLookup(QStringLiteral("SHOW work_mem")), before);
}

QTEST_GUILESS_MAIN(TstSqlDriver)
#include "tst_sqldriver.moc"

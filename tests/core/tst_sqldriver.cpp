// The driver of the engine under test: what it tells its callers holds on the
// engine (a failed statement spoils the transaction exactly where it says so,
// its statements run, a repeated row is left out, its flag literal stores a
// true flag), and the values written into statements stay values.
#include "SqlDriver.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TestEnv.h"
#include "Transaction.h"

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

QTEST_GUILESS_MAIN(TstSqlDriver)
#include "tst_sqldriver.moc"

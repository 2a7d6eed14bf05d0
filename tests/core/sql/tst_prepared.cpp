// The connection's prepared statements: a text is prepared once and run again
// with new values, never handed out twice at once, forgotten when the
// connection closes or the schema changes, and a kept statement survives a
// failure and a rollback around it.
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "core/sql/Transaction.h"

#include <QSqlRecord>
#include <QtTest>

class TstPrepared : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void preparedOnceRunWithNewValues();
    void heldQueryIsNotHandedOutAgain();
    void schemaChangeForgetsKept();
    void otherWorkstationChangesTable_data();
    void otherWorkstationChangesTable();
    void closedConnectionForgetsKept();
    void keptAcrossFailureAndRollback();
    void serverKeepsTextsWithoutValuesFromSecondRun();
    void boundedCount();

private:
    bool makeTable();
};

bool TstPrepared::makeTable()
{
    QString err;
    if (!FSDM->DB->Execute(QStringLiteral("CREATE TABLE PTEST (K INTEGER, AD VARCHAR(20))"), &err)) {
        qWarning() << err;
        return false;
    }
    for (int k = 1; k <= 5; ++k)
        if (!FSDM->DB->Execute(QStringLiteral("INSERT INTO PTEST (K,AD) VALUES (?,?)"), &err, 0, nullptr,
                               {k, QStringLiteral("ad%1").arg(k)}))
            return false;
    return true;
}

void TstPrepared::preparedOnceRunWithNewValues()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    const int before = db.PreparedCount();
    const QString sql = QStringLiteral("SELECT AD FROM PTEST WHERE K=?");
    QString err;
    for (int k = 1; k <= 5; ++k) {
        CachedQuery q = db.RunCached(sql, &err, {k});
        QVERIFY2(q && q->next(), qPrintable(err));
        QCOMPARE(q->value(0).toString(), QStringLiteral("ad%1").arg(k));
        QVERIFY(!q->next());
    }
    // One kept query for the text, whatever the values were.
    QCOMPARE(db.PreparedCount(), before + 1);
    // A change through Execute is kept too and meets its rows every time.
    int rows = 0;
    for (int k = 1; k <= 3; ++k) {
        QVERIFY2(db.Execute(QStringLiteral("UPDATE PTEST SET AD=? WHERE K=?"), &err, 0, &rows, {QStringLiteral("x"), k}),
                 qPrintable(err));
        QCOMPARE(rows, 1);
    }
    CachedQuery c = db.RunCached(QStringLiteral("SELECT COUNT(*) FROM PTEST WHERE AD=?"), &err, {QStringLiteral("x")});
    QVERIFY(c && c->next());
    QCOMPARE(c->value(0).toInt(), 3);
}

// A caller still holding a query while the same text runs again (a nested
// read) gets a query of its own. (The server's forward-only results are read
// as they come, so the outer query is read to its end first, as the program
// does.)
void TstPrepared::heldQueryIsNotHandedOutAgain()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    const QString sql = QStringLiteral("SELECT K FROM PTEST WHERE K>=? ORDER BY K");
    QString err;
    CachedQuery outer = db.RunCached(sql, &err, {2});
    QVERIFY2(outer, qPrintable(err));
    QList<int> first;
    while (outer->next())
        first << outer->value(0).toInt();
    QCOMPARE(first, (QList<int>{2, 3, 4, 5}));
    {
        CachedQuery inner = db.RunCached(sql, &err, {4});
        QVERIFY2(inner, qPrintable(err));
        QVERIFY(inner.get() != outer.get());
        QList<int> seen;
        while (inner->next())
            seen << inner->value(0).toInt();
        QCOMPARE(seen, (QList<int>{4, 5}));
    }
    outer.reset();
    // Given back: the next run takes a kept query and reads its own rows.
    CachedQuery again = db.RunCached(sql, &err, {5});
    QVERIFY(again && again->next());
    QCOMPARE(again->value(0).toInt(), 5);
    QVERIFY(!again->next());
}

// A table changed through the connection: its kept statements are prepared
// again, so SELECT * shows the new column.
void TstPrepared::schemaChangeForgetsKept()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    const QString sql = QStringLiteral("SELECT * FROM PTEST WHERE K=?");
    QString err;
    for (int i = 0; i < 2; ++i) {
        CachedQuery q = db.RunCached(sql, &err, {1});
        QVERIFY2(q && q->next(), qPrintable(err));
        QCOMPARE(q->record().count(), 2);
    }
    QVERIFY2(db.Execute(QStringLiteral("ALTER TABLE PTEST ADD EK INTEGER"), &err), qPrintable(err));
    QCOMPARE(db.PreparedCount(), 0);
    CachedQuery q = db.RunCached(sql, &err, {1});
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->record().count(), 3);
}

// Another workstation changes a table whose SELECT * and UPDATE this
// connection keeps prepared: the next run still answers, with the table's new
// columns, and the update changes its row once. Outside a transaction on both
// engines; inside one SQLite prepares again (nothing ran), while the server
// refuses the kept plan and aborts the transaction, which is shown as a
// failure (the refused statement freed after the rollback) and leaves the
// next run outside it answering.
void TstPrepared::otherWorkstationChangesTable_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QStringList>("columns");
    const QStringList added{QStringLiteral("k"), QStringLiteral("ad"), QStringLiteral("ek")};
    QTest::newRow("column added") << QStringLiteral("ALTER TABLE PTEST ADD EK INTEGER") << false << added;
    QTest::newRow("column dropped") << QStringLiteral("ALTER TABLE PTEST DROP COLUMN AD") << false
                                    << QStringList{QStringLiteral("k")};
    QTest::newRow("column added, in a transaction") << QStringLiteral("ALTER TABLE PTEST ADD EK INTEGER") << true
                                                    << added;
}

void TstPrepared::otherWorkstationChangesTable()
{
    QFETCH(QString, change);
    QFETCH(bool, inTransaction);
    QFETCH(QStringList, columns);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    const QString sql = QStringLiteral("SELECT * FROM PTEST WHERE K=?");
    const QString update = QStringLiteral("UPDATE PTEST SET K=? WHERE K=?");
    QString err;
    {
        CachedQuery q = db.RunCached(sql, &err, {2});
        QVERIFY2(q && q->next(), qPrintable(err));
        QCOMPARE(q->record().count(), 2);
    }
    QVERIFY2(db.Execute(update, &err, 0, nullptr, {20, 2}), qPrintable(err));
    const int kept = db.PreparedCount();
    QVERIFY(kept >= 2);

    TRivuvezDB other;
    other.SetConnectionString(db.ConnectionString());
    QVERIFY2(other.Execute(change, &err), qPrintable(err));
    other.Close();

    const auto names = [](const QSqlRecord &r) {
        QStringList n;
        for (int i = 0; i < r.count(); ++i)
            n << r.fieldName(i).toLower();
        return n;
    };
    if (inTransaction) {
        // The server's refused statement is freed after the rollback, not
        // inside the aborted transaction (where it would stay on the server).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
        ScopedTransaction t(db);
        CachedQuery q = db.RunCached(sql, &err, {20});
        if (testenv::IsServer()) {
            QVERIFY(!q);
            QVERIFY(!err.isEmpty());
        } else {
            QVERIFY2(q && q->next(), qPrintable(err));
            QCOMPARE(names(q->record()), columns);
            q.reset();
            int rows = 0;
            QVERIFY2(db.Execute(update, &err, 0, &rows, {30, 20}), qPrintable(err));
            QCOMPARE(rows, 1);
            t.Commit();
        }
    }
    QCOMPARE(db.TransactionDepth(), 0);
    const int now = testenv::IsServer() || !inTransaction ? 20 : 30;
    CachedQuery q = db.RunCached(sql, &err, {now});
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(names(q->record()), columns);
    QCOMPARE(q->value(0).toInt(), now);
    if (columns.size() > 1)
        QCOMPARE(q->value(1).toString(), QStringLiteral("ad2"));
    QVERIFY(!q->next());
    q.reset();
    int rows = 0;
    QVERIFY2(db.Execute(update, &err, 0, &rows, {40, now}), qPrintable(err));
    QCOMPARE(rows, 1);
    CachedQuery c = db.RunCached(QStringLiteral("SELECT COUNT(*) FROM PTEST WHERE K=?"), &err, {40});
    QVERIFY(c && c->next());
    QCOMPARE(c->value(0).toInt(), 1);
}

void TstPrepared::closedConnectionForgetsKept()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    const QString sql = QStringLiteral("SELECT AD FROM PTEST WHERE K=?");
    QString err;
    CachedQuery held = db.RunCached(sql, &err, {1});
    QVERIFY(held && held->next());
    db.Close();
    QCOMPARE(db.PreparedCount(), 0);
    held.reset();  // made on the closed connection: not kept
    QCOMPARE(db.PreparedCount(), 0);
    CachedQuery q = db.RunCached(sql, &err, {3});
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toString(), QStringLiteral("ad3"));
}

// A failed statement inside a transaction and the rollback leave the kept
// statements usable, and the rollback takes back what they wrote.
void TstPrepared::keptAcrossFailureAndRollback()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    const QString update = QStringLiteral("UPDATE PTEST SET AD=? WHERE K=?");
    QString err;
    QVERIFY2(db.Execute(update, &err, 0, nullptr, {QStringLiteral("once"), 1}), qPrintable(err));
    {
        ScopedTransaction t(db);
        QVERIFY2(db.Execute(update, &err, 0, nullptr, {QStringLiteral("lost"), 2}), qPrintable(err));
        QVERIFY(!db.Execute(QStringLiteral("UPDATE PTEST SET NOSUCH=? WHERE K=?"), &err, 0, nullptr, {1, 1}));
    }  // rolled back
    QCOMPARE(db.TransactionDepth(), 0);
    int rows = 0;
    QVERIFY2(db.Execute(update, &err, 0, &rows, {QStringLiteral("twice"), 3}), qPrintable(err));
    QCOMPARE(rows, 1);
    CachedQuery q = db.RunCached(QStringLiteral("SELECT AD FROM PTEST WHERE K IN (?,?,?) ORDER BY K"), &err, {1, 2, 3});
    QStringList got;
    while (q && q->next())
        got << q->value(0).toString();
    QCOMPARE(got, (QStringList{QStringLiteral("once"), QStringLiteral("ad2"), QStringLiteral("twice")}));
}

// On the server preparing costs a round trip of its own: a text without values
// is kept from its second run on; one with values from its first.
void TstPrepared::serverKeepsTextsWithoutValuesFromSecondRun()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    const QString plain = QStringLiteral("SELECT COUNT(*) FROM PTEST WHERE K>2");
    const int before = db.PreparedCount();
    for (int i = 1; i <= 3; ++i) {
        CachedQuery q = db.RunCached(plain, &err);
        QVERIFY2(q && q->next(), qPrintable(err));
        QCOMPARE(q->value(0).toInt(), 3);
        q.reset();
        const int kept = db.PreparedCount() - before;
        QCOMPARE(kept, testenv::IsServer() && i == 1 ? 0 : 1);
    }
    // Never kept: schema statements and more than one statement.
    QVERIFY2(db.Execute(QStringLiteral("CREATE TABLE PTEST2 (A INTEGER)"), &err), qPrintable(err));
    QCOMPARE(db.PreparedCount(), 0);
}

void TstPrepared::boundedCount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTable());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    for (int i = 0; i < PreparedStatements::kCapacity + 50; ++i) {
        CachedQuery q = db.RunCached(QStringLiteral("SELECT AD FROM PTEST WHERE K=? AND %1=%1").arg(i), &err, {1});
        QVERIFY2(q && q->next(), qPrintable(err));
    }
    QCOMPARE(db.PreparedCount(), PreparedStatements::kCapacity);
}

QTEST_MAIN(TstPrepared)
#include "tst_prepared.moc"

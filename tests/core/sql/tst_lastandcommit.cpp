// A transaction's last statement run with its commit (on the server sent in
// one trip): its first row comes back, what it wrote is committed and seen by
// another workstation, a failed statement leaves the transaction open for its
// rollback, a failed commit ends it with nothing written, and a read whose
// rows were not all fetched or a save point does not stand in its way.
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/SqlError.h"
#include "core/sql/Transaction.h"
#include "tests/common/TestEnv.h"

#include <QtTest>
#include <optional>

class TstLastAndCommit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lastStatementCommitsWithIt_data();
    void lastStatementCommitsWithIt();
    void failures_data();
    void failures();

private:
    static bool makeTables();
    static QVariant OtherSees(const QString &sql);
};

bool TstLastAndCommit::makeTables()
{
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    // A child whose parent must exist when the transaction commits.
    if (!testenv::IsServer() && !db.Execute(QStringLiteral("PRAGMA foreign_keys = ON"), &err))
        return false;
    const bool ok = db.Execute(QStringLiteral("CREATE TABLE LCSTOK (KODU VARCHAR(10) PRIMARY KEY, KALAN FLOAT, ADI VARCHAR(20))"), &err) &&
                    db.Execute(QStringLiteral("CREATE TABLE LCANA (K INTEGER PRIMARY KEY)"), &err) &&
                    db.Execute(QStringLiteral("CREATE TABLE LCALT (K INTEGER REFERENCES LCANA (K) DEFERRABLE INITIALLY DEFERRED)"), &err);
    for (int i = 1; ok && i <= 5; ++i)
        if (!db.Execute(QStringLiteral("INSERT INTO LCSTOK (KODU,KALAN,ADI) VALUES (?,100,?)"), &err, 0, nullptr,
                        {QStringLiteral("P%1").arg(i), QStringLiteral("ÜRÜN '%1'").arg(i)}))
            return false;
    if (!ok)
        qWarning() << err;
    return ok;
}

// A value as another workstation reads it (what is committed).
QVariant TstLastAndCommit::OtherSees(const QString &sql)
{
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QString err;
    auto q = other.Run(sql, &err);
    const QVariant v = q && q->next() ? q->value(0) : QVariant();
    q.reset();
    other.Close();
    return v;
}

void TstLastAndCommit::lastStatementCommitsWithIt_data()
{
    QTest::addColumn<QString>("before");      // what the transaction does first
    QTest::addColumn<bool>("savePoint");      // inside an outer transaction
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("row");    // the last statement's first row
    QTest::newRow("its row back") << QString() << false << "P1" << QVariantList{98.5, QStringLiteral("ÜRÜN '1'")};
    QTest::newRow("no row") << QString() << false << "YOK" << QVariantList{};
    QTest::newRow("after a read left half fetched") << "read" << false << "P2" << QVariantList{98.5, QStringLiteral("ÜRÜN '2'")};
    QTest::newRow("after other writes") << "write" << false << "P3" << QVariantList{98.5, QStringLiteral("ÜRÜN '3'")};
    QTest::newRow("in a save point") << QString() << true << "P4" << QVariantList{98.5, QStringLiteral("ÜRÜN '4'")};
}

void TstLastAndCommit::lastStatementCommitsWithIt()
{
    QFETCH(QString, before);
    QFETCH(bool, savePoint);
    QFETCH(QString, code);
    QFETCH(QVariantList, row);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTables());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    std::optional<ScopedTransaction> outer;
    if (savePoint)
        outer.emplace(db);
    ScopedTransaction t(db);
    CachedQuery read;
    if (before == QLatin1String("read")) {
        // Five rows, one fetched: the rest still on its way.
        read = db.RunCached(QStringLiteral("SELECT KODU FROM LCSTOK ORDER BY KODU"), &err);
        QVERIFY2(read && read->next(), qPrintable(err));
    } else if (before == QLatin1String("write")) {
        QVERIFY2(db.Execute(QStringLiteral("UPDATE LCSTOK SET ADI='X' WHERE KODU='P5'"), &err), qPrintable(err));
    }
    QVariantList got;
    t.CommitAfter(QStringLiteral("UPDATE LCSTOK SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=? RETURNING KALAN,ADI"),
                  {1.5, code}, &got);
    read.reset();
    QCOMPARE(got.size(), row.size());
    for (int i = 0; i < row.size(); ++i)
        QCOMPARE(got.at(i).toString(), row.at(i).toString());
    if (!row.isEmpty())
        QCOMPARE(got.at(0).toDouble(), 98.5);
    QCOMPARE(db.TransactionDepth(), savePoint ? 1 : 0);
    const QString stock = QStringLiteral("SELECT KALAN FROM LCSTOK WHERE KODU='%1'").arg(code);
    if (savePoint) {
        // Not seen by others before the outer transaction commits.
        QCOMPARE(OtherSees(stock).toDouble(), 100.0);
        outer->Commit();
    }
    if (!row.isEmpty())
        QCOMPARE(OtherSees(stock).toDouble(), 98.5);
    if (before == QLatin1String("write"))
        QCOMPARE(OtherSees(QStringLiteral("SELECT ADI FROM LCSTOK WHERE KODU='P5'")).toString(), QStringLiteral("X"));
    // The connection goes on as before.
    CachedQuery q = db.RunCached(QStringLiteral("SELECT COUNT(*) FROM LCSTOK WHERE KALAN=?"), &err, {100.0});
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toInt(), row.isEmpty() ? 5 : 4);
}

void TstLastAndCommit::failures_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("statementFails");   // else the commit fails
    // A key that is there already: the statement itself is refused.
    QTest::newRow("statement refused") << "INSERT INTO LCANA (K) VALUES (1)" << true;
    // A child without its parent: refused only when the transaction commits.
    QTest::newRow("commit refused") << "INSERT INTO LCALT (K) VALUES (7)" << false;
}

void TstLastAndCommit::failures()
{
    QFETCH(QString, last);
    QFETCH(bool, statementFails);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(makeTables());
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    {
        ScopedTransaction t(db);
        QVERIFY2(db.Execute(QStringLiteral("INSERT INTO LCANA (K) VALUES (1)"), &err), qPrintable(err));
        QVERIFY2(db.Execute(QStringLiteral("UPDATE LCSTOK SET KALAN=0 WHERE KODU='P1'"), &err), qPrintable(err));
        QVERIFY(!db.RunLastAndCommit(last, {}, nullptr, &err));
        QVERIFY(!err.isEmpty());
        // A refused statement leaves the transaction to its owner's rollback;
        // a refused commit has ended it.
        QCOMPARE(db.TransactionDepth(), statementFails ? 1 : 0);
    }
    QCOMPARE(db.TransactionDepth(), 0);
    // Nothing of it was written, and the connection goes on.
    QCOMPARE(OtherSees(QStringLiteral("SELECT KALAN FROM LCSTOK WHERE KODU='P1'")).toDouble(), 100.0);
    QCOMPARE(OtherSees(QStringLiteral("SELECT COUNT(*) FROM LCANA")).toInt(), 0);
    QCOMPARE(OtherSees(QStringLiteral("SELECT COUNT(*) FROM LCALT")).toInt(), 0);
    QVERIFY2(db.Execute(QStringLiteral("INSERT INTO LCANA (K) VALUES (2)"), &err), qPrintable(err));
    QCOMPARE(OtherSees(QStringLiteral("SELECT COUNT(*) FROM LCANA")).toInt(), 1);
    // Through the scoped transaction: refused with the engine's reason.
    ScopedTransaction t(db);
    QVERIFY_THROWS_EXCEPTION(SqlError, t.CommitAfter(QStringLiteral("INSERT INTO LCANA (K) VALUES (2)"), {}, nullptr));
    QCOMPARE(db.TransactionDepth(), 0);
}

QTEST_MAIN(TstLastAndCommit)
#include "tst_lastandcommit.moc"

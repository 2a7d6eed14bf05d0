/*
 * Runs another workstation's statements on a thread with a QPSQL connection of its own. The
 * constructor starts run, which opens a transaction, runs `hold` and reports through a promise
 * whether the locks are held; holding() waits for that report. run then polls pg_locks until some
 * backend is blocked by this one, runs `then` and commits. result() joins the thread and returns
 * what run left in m_result.
 */
#include "tests/common/LockingPeer.h"

#include "tests/common/TestEnv.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>

namespace testenv {

namespace {

// True when a statement of another connection waits for a lock of this one.
bool SomeoneWaits(QSqlDatabase &db)
{
    // Counts ungranted lock requests whose blocking pids include this backend; a failed query
    // counts as no waiter.
    QSqlQuery w(db);
    return w.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pg_backend_pid() = ANY(pg_blocking_pids(pid))")) &&
           w.next() && w.value(0).toInt() > 0;
}

}  // namespace

LockingPeer::LockingPeer(const QString &database, const QStringList &hold, const QStringList &then)
{
    std::promise<QString> held;
    m_held = held.get_future();
    // The promise moves into the thread's lambda while its future stays here, so the value run
    // sets is what holding() gets.
    m_thread = std::thread([this, database, hold, then, held = std::move(held)]() mutable { run(database, hold, then, held); });
}

LockingPeer::~LockingPeer()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString LockingPeer::holding()
{
    if (m_held.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return QStringLiteral("the other workstation did not start");
    return m_held.get();
}

QString LockingPeer::result()
{
    // Joining first means m_result is read only after run has finished writing it.
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}

void LockingPeer::run(const QString &database, const QStringList &hold, const QStringList &then, std::promise<QString> &held)
{
    const QString name = QStringLiteral("locking_peer");
    {
        // The inner block ends db and q before removeDatabase, as Qt requires no live handle to a
        // connection it removes.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(PgHost());
        db.setPort(PgPort());
        db.setUserName(PgUser());
        db.setDatabaseName(database);
        QSqlQuery q(db);
        auto runAll = [&q](const QStringList &statements) {
            for (const QString &s : statements)
                if (!q.exec(s))
                    return false;
            return true;
        };
        const bool ok = db.open() && q.exec(QStringLiteral("BEGIN")) && runAll(hold);
        // The promise is set once on both paths, so a failed connect reaches holding() at once
        // instead of after its minute.
        held.set_value(ok ? QString() : db.lastError().text() + q.lastError().text());
        if (!ok) {
            m_result = QStringLiteral("not started");
        } else {
            QElapsedTimer waited;
            waited.start();
            bool waiter = false;
            // Polls every 5 ms for up to 60000 ms; a timeout leaves `then` unrun and the
            // transaction open until close.
            while (!waiter && waited.elapsed() < 60000) {
                waiter = SomeoneWaits(db);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));   // the polling pace only
            }
            if (!waiter)
                m_result = QStringLiteral("this workstation never waited");
            else if (!runAll(then) || !q.exec(QStringLiteral("COMMIT")))
                m_result = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace testenv

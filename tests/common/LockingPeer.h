// Another workstation on a server connection of its own, on a thread: it runs
// `hold` in a transaction and keeps its locks until this workstation waits
// for one of them (or a minute has passed); then it runs `then` and commits.
// Tests of the order in which changes take their locks use it: a change that
// takes them in the order every change does waits for the peer and goes on;
// one that takes them the other way round ends one of the two in a deadlock.
// PostgreSQL only (the file engine's transactions take the whole file).
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <thread>

namespace testenv {

class LockingPeer
{
public:
    LockingPeer(const QString &database, const QStringList &hold, const QStringList &then);
    ~LockingPeer();
    LockingPeer(const LockingPeer &) = delete;
    LockingPeer &operator=(const LockingPeer &) = delete;
    // Empty when `hold` ran and its locks are held; else why not.
    QString holding();
    // Empty when `then` and the commit ran after this workstation waited for
    // the peer; else what went wrong.
    QString result();

private:
    void run(const QString &database, const QStringList &hold, const QStringList &then, std::promise<QString> &held);
    std::thread m_thread;
    std::future<QString> m_held;
    QString m_result;
};

}  // namespace testenv

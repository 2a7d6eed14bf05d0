// Test workspaces: a fresh program folder with a "Database.Ini" that chooses the
// engine under test and a fresh database on it.
//
// The engine comes from the environment variable ZIVO_TEST_ENGINE ("sqlite" or
// "pg"); ctest runs every database test once for each. The PostgreSQL server is
// named by ZIVO_PG_HOST (host or socket folder), ZIVO_PG_PORT and ZIVO_PG_USER,
// as the test command starts it. A test on PostgreSQL fails when the server
// cannot be reached; it never skips.
#pragma once

#include "core/sql/SqlDialect.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <utility>

class TFSDM;
class ScriptedPrompter;

namespace testenv {

SqlEngine Engine();
QString EngineName();
bool IsServer();

QString PgHost();
int PgPort();
QString PgUser();

// Creates and drops a PostgreSQL database on the test server.
bool CreatePgDatabase(const QString &name, QString *error);
bool DropPgDatabase(const QString &name, QString *error);

// A workspace of a test that fails is kept for a look afterwards: its folder
// and its PostgreSQL database stay, and one line on the error output says
// where. Those of tests that pass are removed, as are those made outside a
// test run. A test fails when a check of the test function the workspace ends
// in failed (init() and cleanup() count as part of it), or when a test
// function ended failed while the workspace lived (see NoteTestOutcome).
class Workspace
{
public:
    Workspace();
    ~Workspace();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString folder() const { return m_dir.path(); }
    QString path(const QString &relative) const;
    QString databaseName() const { return m_dbName; }

    // A second program folder's "Database.Ini" naming the same database, so
    // several workstations (processes) can share it.
    void writeDatabaseIni(const QString &folder) const;

    // Creates the shared data module on this workspace and runs its start-up.
    // Installs a scripted prompter for the lifetime of the workspace.
    TFSDM *start();
    TFSDM *fsdm() const { return m_fsdm.get(); }
    ScriptedPrompter *prompter() const { return m_prompter.get(); }

private:
    bool testFailed() const;

    QTemporaryDir m_dir;
    QString m_dbName;
    bool m_dbMade = false;
    int m_failuresAtStart = 0;
    QString m_error;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<TFSDM> m_fsdm;
};

// For a workspace that lives through several test functions (made in
// initTestCase(), dropped after the last of them): the test class's cleanup()
// calls this, and an OutcomeNote made at the start of initTestCase() does, so
// the workspace knows that one of them failed and is kept.
void NoteTestOutcome();
struct OutcomeNote {
    OutcomeNote() = default;
    OutcomeNote(const OutcomeNote &) = delete;
    OutcomeNote &operator=(const OutcomeNote &) = delete;
    ~OutcomeNote() { NoteTestOutcome(); }
};

// Starts this test program again as a child: ZIVO_CHILD = mode, ZIVO_FOLDER =
// the program folder, and the further environment values given (ZIVO_WORKER,
// ZIVO_COMPUTERNAME, ...). Every test that needs a child process starts it here.
std::unique_ptr<QProcess> StartChild(const QString &mode, const QString &folder,
                                     const QList<std::pair<QString, QString>> &environment = {},
                                     QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);

// Several workstations as processes: the test program runs itself again as
// children (ZIVO_CHILD = mode), each with its own computer name and worker
// number (ZIVO_WORKER), on the workspace's program folder.
bool RunChildren(const Workspace &ws, const QString &mode, int count, QList<QByteArray> *outputs, QString *error,
                 int timeoutMs = 180000);

// In a child: the child mode (empty in the parent) and the worker number.
QString ChildMode();
int ChildWorker();

// In a child: starts the shared data module on the program folder the parent
// named, with a scripted prompter. Prints why and returns false on failure.
class ChildWorkstation
{
public:
    bool start();
    TFSDM *fsdm() const { return m_fsdm.get(); }
    ScriptedPrompter *prompter() const { return m_prompter.get(); }

private:
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<TFSDM> m_fsdm;
};

}  // namespace testenv

// Fails the test when the workspace could not be made.
#define ZIVO_WORKSPACE(ws)                                                        \
    testenv::Workspace ws;                                                        \
    QVERIFY2(ws.ok(), qPrintable(ws.error()))

#include "tests/common/TestEnv.h"

#include "core/base/Check.h"
#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "core/base/TestHooks.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <cstdio>

namespace {

// A failed check (Check.h) fails the running test; the code goes on as the
// program would.
void FailTheTest(const char *condition, const char *file, int line)
{
    const QByteArray what = QByteArray("check failed: ") + condition;
    if (QTest::currentTestFunction())
        QTest::qFail(what.constData(), file, line);
    else
        qFatal("%s (%s:%d) outside a test function", what.constData(), file, line);
}

const bool g_checksFailTests = [] {
    zivo::SetCheckHandler(FailTheTest);
    return true;
}();

// Every test program reads a clock that starts at the same moment of the same
// day, whatever the hour it runs at (outside the summary menu's default hours);
// its workstation children inherit the start. A ctest variant or a test of the
// clock itself names another start.
// A test program run by hand, outside ctest, also gets ctest's time zone and
// locale (read before QCoreApplication sets the locale up). Test programs and
// benchmarks read the test variables (TestHooks.h); the program does only on
// a demo folder.
const bool g_fixedClock = [] {
    testhooks::AllowEnvironment();
    if (qEnvironmentVariableIsEmpty(zclock::StartVariable()))
        qputenv(zclock::StartVariable(), QByteArrayLiteral("2026-06-15T10:00:00"));
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", QByteArrayLiteral("UTC"));
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", QByteArrayLiteral("C.UTF-8"));
    return true;
}();

}  // namespace

namespace testenv {

SqlEngine Engine()
{
    return qEnvironmentVariable("ZIVO_TEST_ENGINE") == QLatin1String("pg") ? SqlEngine::PostgreSQL : SqlEngine::SQLite;
}

QString EngineName()
{
    return IsServer() ? QStringLiteral("pg") : QStringLiteral("sqlite");
}

bool IsServer()
{
    return Engine() == SqlEngine::PostgreSQL;
}

QString PgHost()
{
    const QString h = qEnvironmentVariable("ZIVO_PG_HOST");
    return h.isEmpty() ? QStringLiteral("/tmp/zivo-pg") : h;
}

int PgPort()
{
    const int p = qEnvironmentVariable("ZIVO_PG_PORT").toInt();
    return p > 0 ? p : 55432;
}

QString PgUser()
{
    // The role scripts/pg.sh makes: no superuser, it owns the databases it makes.
    const QString u = qEnvironmentVariable("ZIVO_PG_USER");
    return u.isEmpty() ? QStringLiteral("zivo") : u;
}

static bool AdminExec(const QString &sql, QString *error)
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("zivo_test_admin_%1").arg(serial.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(PgHost());
        db.setPort(PgPort());
        db.setUserName(PgUser());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            if (error)
                *error = QStringLiteral("PostgreSQL test server not reachable at %1:%2: %3")
                             .arg(PgHost())
                             .arg(PgPort())
                             .arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool CreatePgDatabase(const QString &name, QString *error)
{
    return AdminExec(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"), error);
}

bool DropPgDatabase(const QString &name, QString *error)
{
    // The tests' role is no superuser: WITH (FORCE) would be refused for a
    // session it may not end (an autovacuum worker on the database). Its own
    // sessions are ended here; a plain DROP has the server stop autovacuum
    // and wait a few seconds for the ended sessions to go.
    const QString quoted = QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    QString err;
    for (int attempt = 0; attempt < 5; ++attempt) {
        AdminExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname=") + quoted +
                      QStringLiteral(" AND usename=current_user AND pid<>pg_backend_pid()"),
                  nullptr);
        if (AdminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + name, &err))
            return true;
        if (!err.contains(QLatin1String("being accessed")))
            break;
    }
    if (error)
        *error = err;
    return false;
}

namespace {
int g_notedFailures = 0;
}

void NoteTestOutcome()
{
    if (QTest::currentTestFailed())
        ++g_notedFailures;
}

Workspace::Workspace()
    : m_failuresAtStart(g_notedFailures)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("DB"));
    if (IsServer()) {
        m_dbName = QStringLiteral("zt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        if (!CreatePgDatabase(m_dbName, &m_error))
            return;
        m_dbMade = true;
        m_error.clear();
    } else {
        m_dbName = QStringLiteral("DB\\RIVUVEZ.MDB");
        QFile f(path(QStringLiteral("DB/RIVUVEZ.MDB")));
        f.open(QIODevice::WriteOnly);
    }
    writeDatabaseIni(m_dir.path());
}

bool Workspace::testFailed() const
{
    if (g_notedFailures > m_failuresAtStart)
        return true;
    return QTest::currentTestFunction() && QTest::currentTestFailed();
}

Workspace::~Workspace()
{
    m_fsdm.reset();
    if (m_prompter && CurrentPrompter() == m_prompter.get())
        SetPrompter(nullptr);
    if (m_dir.isValid() && testFailed()) {
        // The evidence of a failed test: the program folder (its settings,
        // logs, printed files and, on SQLite, the database) and the
        // PostgreSQL database stay. A later run makes new ones.
        m_dir.setAutoRemove(false);
        const QString database = IsServer() ? (m_dbMade ? m_dbName + QStringLiteral(" on ") + PgHost() + QLatin1Char(':') +
                                                               QString::number(PgPort())
                                                         : QStringLiteral("none (not made)"))
                                            : path(QStringLiteral("DB/RIVUVEZ.MDB"));
        fprintf(stderr, "workspace kept: %s, database %s\n", qPrintable(m_dir.path()), qPrintable(database));
        fflush(stderr);
        return;
    }
    if (m_dbMade)
        DropPgDatabase(m_dbName, nullptr);
}

QString Workspace::path(const QString &relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

void Workspace::writeDatabaseIni(const QString &folder) const
{
    IniFile ini(folder + QStringLiteral("/Database.Ini"));
    ini.setOwnerOnly(true);
    if (IsServer()) {
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"),
                     PgHost() + QLatin1Char(',') + QString::number(PgPort()));
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), PgUser());
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), m_dbName);
    } else {
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\RIVUVEZ.MDB"));
        if (folder != m_dir.path()) {
            // Another workstation's folder names the same file by its full path.
            ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), path(QStringLiteral("DB/RIVUVEZ.MDB")));
        }
    }
    ini.save();
}

TFSDM *Workspace::start()
{
    progfolder::SetProgramFolder(m_dir.path());
    progfolder::SetDatabaseArguments({});
    CoreValues.DatabaseUsable = false;
    m_prompter = std::make_unique<ScriptedPrompter>();
    SetPrompter(m_prompter.get());
    m_fsdm.reset();
    m_fsdm = std::make_unique<TFSDM>();
    m_fsdm->DataModuleCreate();
    return m_fsdm.get();
}

std::unique_ptr<QProcess> StartChild(const QString &mode, const QString &folder,
                                     const QList<std::pair<QString, QString>> &environment,
                                     QProcess::ProcessChannelMode channels)
{
    auto proc = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZIVO_CHILD"), mode);
    env.insert(QStringLiteral("ZIVO_FOLDER"), folder);
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    proc->setProcessEnvironment(env);
    proc->setProcessChannelMode(channels);
    proc->start(QCoreApplication::applicationFilePath(), {});
    return proc;
}

bool RunChildren(const Workspace &ws, const QString &mode, int count, QList<QByteArray> *outputs, QString *error,
                 int timeoutMs)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < count; ++i)
        procs.push_back(StartChild(mode, ws.folder(),
                                   {{QStringLiteral("ZIVO_WORKER"), QString::number(i)},
                                    {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS%1").arg(i)}}));
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        QProcess &p = *procs[size_t(i)];
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(5000);
            ok = false;
            if (error)
                *error += QStringLiteral("worker %1 did not finish; ").arg(i);
            continue;
        }
        const QByteArray err = p.readAllStandardError();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ok = false;
            if (error)
                *error += QStringLiteral("worker %1 exit %2: %3; ").arg(i).arg(p.exitCode()).arg(QString::fromUtf8(err));
        }
        if (outputs)
            outputs->append(p.readAllStandardOutput());
    }
    return ok;
}

QString ChildMode()
{
    return qEnvironmentVariable("ZIVO_CHILD");
}

int ChildWorker()
{
    return qEnvironmentVariableIntValue("ZIVO_WORKER");
}

bool ChildWorkstation::start()
{
    progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
    progfolder::SetDatabaseArguments({});
    m_prompter = std::make_unique<ScriptedPrompter>();
    SetPrompter(m_prompter.get());
    m_fsdm = std::make_unique<TFSDM>();
    if (!m_fsdm->DataModuleCreate()) {
        fprintf(stderr, "start-up failed: %s\n", qPrintable(m_prompter->messages().join(QLatin1Char('|'))));
        return false;
    }
    return true;
}

}  // namespace testenv

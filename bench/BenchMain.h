// The start of every benchmark program: a fresh workspace on the engine named
// by ZIVO_TEST_ENGINE (sqlite|pg) as in the tests, the program's own set-up,
// then the benchmarks.
#pragma once

#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace benchmain {

// A statement prepared once before the rounds and run with bound values in
// each: the least work a program can send for the same statements (the bare
// side of a pair).
struct Prepared {
    QSqlQuery q;
    Prepared(QSqlDatabase db, const QString &sql, benchmark::State &state) : q(db)
    {
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            state.SkipWithError(qPrintable(q.lastError().text() + QStringLiteral(" / ") + sql));
    }
    bool Run(const QVariantList &values, benchmark::State &state)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (q.exec())
            return true;
        state.SkipWithError(qPrintable(q.lastError().text()));
        return false;
    }
    // Runs and reads through every row.
    bool RunDrained(const QVariantList &values, benchmark::State &state)
    {
        if (!Run(values, state))
            return false;
        while (q.next()) {
        }
        return true;
    }
    // The first row's `n` values (none when there is no row).
    QVariantList Row(int n)
    {
        QVariantList row;
        if (q.next())
            for (int i = 0; i < n; ++i)
                row << q.value(i);
        q.finish();
        return row;
    }
};

// On the server: ANALYZE of the benchmark database's own tables (those of
// its schema), so that the planner knows their sizes as on a live database.
// A bare ANALYZE would also try the system catalogues, which the benchmark's
// role does not own, and print a warning for each. True on the file engine.
inline bool AnalyseOwnTables(QString *error = nullptr)
{
    if (!FSDM->DB->IsServer())
        return true;
    QSqlQuery q(FSDM->DB->Database());
    QStringList tables;
    if (q.exec(QStringLiteral("SELECT quote_ident(tablename) FROM pg_tables WHERE schemaname = current_schema()")))
        while (q.next())
            tables << q.value(0).toString();
    if (!q.lastError().isValid() && (tables.isEmpty() || q.exec(QStringLiteral("ANALYZE ") + tables.join(QLatin1Char(',')))))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// The machine's load average over 1, 5 and 15 minutes.
inline QString Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// The output of a program run with its arguments (empty when it cannot run).
inline QString Output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Told on stderr before the figures: the machine, its load and its fonts
// (how many families, and what a report's "Arial" resolves to), so that the
// figures say where they were measured.
inline void TellMachine()
{
    QString cpu;
    QFile info(QStringLiteral("/proc/cpuinfo"));
    // (A file of /proc has no size: it is read whole, not line by line to its end.)
    if (info.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromLatin1(info.readAll()).split(QLatin1Char('\n')))
            if (cpu.isEmpty() && line.startsWith(QLatin1String("model name")))
                cpu = line.section(QLatin1Char(':'), 1).trimmed();
    const QStringList families = Output(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString arial = Output(QStringLiteral("fc-match"), {QStringLiteral("Arial")});
    fprintf(stderr, "machine: %s, %d processors, %s %s\n", qPrintable(cpu.isEmpty() ? QStringLiteral("unknown") : cpu),
            QThread::idealThreadCount(), qPrintable(QSysInfo::kernelType()), qPrintable(QSysInfo::kernelVersion()));
    fprintf(stderr, "load: %s\n", qPrintable(Load()));
    fprintf(stderr, "fonts: %d families; Arial resolves to %s\n", int(QSet<QString>(families.begin(), families.end()).size()),
            qPrintable(arial.isEmpty() ? QStringLiteral("(fc-match not found)") : arial));
}

// `body` sets up what the benchmarks need on the started workspace (objects it
// keeps alive while it calls `run`, which runs the benchmarks); false when the
// set-up failed.
inline int Main(int argc, char **argv,
                const std::function<bool(testenv::Workspace &ws, const std::function<void()> &run)> &body)
{
    QCoreApplication app(argc, argv);
    testenv::Workspace ws;
    if (!ws.ok()) {
        fprintf(stderr, "workspace: %s\n", qPrintable(ws.error()));
        return 1;
    }
    if (!ws.start() || !FSDM->DB->Database().isOpen()) {
        fprintf(stderr, "start-up failed\n");
        return 1;
    }
    // ZIVO_BENCH_NOSYNC=1: the file engine without its disk sync, so that the
    // figures show the work of the program and not the disk's (both sides of
    // a pair run on the same connection).
    if (!testenv::IsServer() && qEnvironmentVariableIntValue("ZIVO_BENCH_NOSYNC") == 1)
        FSDM->DB->Execute(QStringLiteral("PRAGMA synchronous=OFF"));
    const auto run = [&argc, argv] {
        fprintf(stderr, "engine: %s\n", qPrintable(testenv::EngineName()));
        TellMachine();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        fprintf(stderr, "load at the end: %s\n", qPrintable(Load()));
    };
    if (!body(ws, run)) {
        fprintf(stderr, "set-up failed\n");
        return 1;
    }
    return 0;
}

}   // namespace benchmain

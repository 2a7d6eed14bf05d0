// Start to the sign-in window: the program against the floor of a Qt program
// that shows one dialog over the same SQLite file (startup_floor.cpp says
// what it leaves out). The program runs on a demo folder made by
// scripts/demo-folder.sh in a temporary folder, made ready before the rounds
// as at a till after its first start: the schema built, the demo data loaded
// and the firm's facts entered (without them every start asks for them before
// the sign-in). It runs with ZIVO_BENCH_EXIT_AT_LOGIN=1 so that it ends when
// its sign-in window has been drawn; the floor ends when its dialog has
// been drawn. The runs are interleaved (program, floor, program, floor ...)
// so that a busy machine weighs on both alike. Each run is timed from the
// spawn to the end of the process; its peak resident memory comes from the
// kernel (wait4). Prints each round, the medians, the ratios program / floor
// and how many shared objects each side had loaded at its window.
//
// Then the time after the sign-in: the program runs again with
// ZIVO_BENCH_START_GAPS=1 and, from its sign-in drawn until its main window
// is built behind it, notes the longest time its event loop did not answer
// (an event posted waited that long; a key typed on the sign-in waits as
// long) and the time to the window
// built. Prints each round and the medians.
//
// SQLite only: the demo folder is an SQLite one (under ZIVO_TEST_ENGINE=pg it
// says so and ends).
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_startup [rounds] [program]
//
// rounds: 7 unless given; program: another build of zivo to measure (this
// build's by default).
#include "core/session/AdminData.h"
#include "core/base/ProgramFolder.h"
#include "core/session/DemoSeed.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
    QByteArray output;
};

// Spawns `argv` with `extraEnv` added, its output into `outFile`; waits for
// it. The run is good when it ended with 0 and said `done`.
Run Spawn(const QStringList &args, const QStringList &extraEnv, const QString &outFile,
          const char *done = "login shown")
{
    Run run;
    std::vector<QByteArray> argBytes, envBytes;
    for (const QString &a : args)
        argBytes.push_back(QFile::encodeName(a));
    for (char **e = environ; *e; ++e)
        envBytes.emplace_back(*e);
    for (const QString &e : extraEnv)
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray out = QFile::encodeName(outFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = usage.ru_maxrss / 1024.0;
    QFile f(outFile);
    if (f.open(QIODevice::ReadOnly))
        run.output = f.readAll();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.output.contains(done);
    return run;
}

// The machine's load average over 1, 5 and 15 minutes.
QByteArray Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').mid(0, 3).join(' ') : QByteArray("unknown");
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "login shown, N shared objects" -> N.
int SharedObjects(const QByteArray &output)
{
    const int at = output.indexOf("login shown, ");
    return at < 0 ? -1 : output.mid(at + 13).split(' ').value(0).toInt();
}

// The number after `label` in the output ("longest gap 12.5 ms" -> 12.5); -1 without it.
double NumberAfter(const QByteArray &output, const QByteArray &label)
{
    const int at = output.indexOf(label);
    return at < 0 ? -1 : output.mid(at + label.size()).split(' ').value(0).toDouble();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariable("ZIVO_TEST_ENGINE") == QLatin1String("pg")) {
        std::printf("bench_startup: the demo folder is an SQLite one; nothing to measure on pg\n");
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    const QString folder = tmp.filePath(QStringLiteral("demo"));
    if (QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(ZIVO_SOURCE_DIR "/scripts/demo-folder.sh"), folder}) != 0) {
        std::fprintf(stderr, "demo-folder.sh failed\n");
        return 1;
    }
    // The first start's work, here: schema, demo data, firm facts.
    {
        progfolder::SetProgramFolder(folder);
        TFSDM fsdm;
        if (!fsdm.DataModuleCreate() || !LoadDemoSeedIfPresent()) {
            std::fprintf(stderr, "the demo folder could not be made ready\n");
            return 1;
        }
        admin::SaveFirmFacts({QStringLiteral("ÖRNEK RESTORAN"), QStringLiteral("0"), QStringLiteral("0")});
    }
    const QString log = tmp.filePath(QStringLiteral("out.txt"));
    const QString programFile = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(ZIVO_PROGRAM);
    const QStringList program = {programFile, QStringLiteral("--folder"), folder};
    const QStringList programEnv = {QStringLiteral("ZIVO_BENCH_EXIT_AT_LOGIN=1")};
    const QStringList floor = {QStringLiteral(ZIVO_FLOOR), folder + QStringLiteral("/DB/RIVUVEZ.MDB")};
    // A first start, not measured (files into the page cache).
    const Run first = Spawn(program, programEnv, log);
    if (!first.ok) {
        std::fprintf(stderr, "the program did not reach its sign-in window:\n%s\n", first.output.constData());
        return 1;
    }
    std::printf("load: %s\n", Load().constData());
    std::vector<double> pt, pm, ft, fm;
    int programObjects = -1, floorObjects = -1;
    std::printf("round  program s  program MB  floor s  floor MB\n");
    for (int r = 1; r <= rounds; ++r) {
        const Run p = Spawn(program, programEnv, log);
        const Run f = Spawn(floor, {}, log);
        if (!p.ok || !f.ok) {
            std::fprintf(stderr, "a run failed:\n%s\n", (p.ok ? f : p).output.constData());
            return 1;
        }
        programObjects = SharedObjects(p.output);
        floorObjects = SharedObjects(f.output);
        pt.push_back(p.seconds);
        pm.push_back(p.peakMb);
        ft.push_back(f.seconds);
        fm.push_back(f.peakMb);
        std::printf("%5d  %9.3f  %10.1f  %7.3f  %8.1f\n", r, p.seconds, p.peakMb, f.seconds, f.peakMb);
    }
    const double mpt = Median(pt), mpm = Median(pm), mft = Median(ft), mfm = Median(fm);
    std::printf("median: program %.3f s %.1f MB, floor (Qt + SQLite + one dialog) %.3f s %.1f MB\n", mpt, mpm, mft,
                mfm);
    std::printf("ratio program / floor: time %.2fx, peak memory %.2fx\n", mpt / mft, mpm / mfm);
    std::printf("shared objects at the window: program %d, floor %d\n", programObjects, floorObjects);

    // After the sign-in was drawn: the window built behind it.
    const QStringList gapEnv = {QStringLiteral("ZIVO_BENCH_START_GAPS=1")};
    std::vector<double> gaps, built;
    std::printf("round  longest gap ms  window built after ms\n");
    for (int r = 1; r <= rounds; ++r) {
        const Run p = Spawn(program, gapEnv, log, "window built");
        if (!p.ok) {
            std::fprintf(stderr, "a run failed:\n%s\n", p.output.constData());
            return 1;
        }
        gaps.push_back(NumberAfter(p.output, "longest gap "));
        built.push_back(NumberAfter(p.output, "window built after "));
        std::printf("%5d  %14.1f  %21.1f\n", r, gaps.back(), built.back());
    }
    std::printf("median after the sign-in drawn: longest gap of the event loop %.1f ms (worst %.1f), window built "
                "after %.1f ms\n",
                Median(gaps), *std::max_element(gaps.begin(), gaps.end()), Median(built));
    std::printf("load at the end: %s\n", Load().constData());
    return 0;
}

// The start of every benchmark program: a fresh workspace on the engine named
// by ZIVO_TEST_ENGINE (sqlite|pg) as in the tests, the program's own set-up,
// then the benchmarks.
#pragma once

#include "TFSDM.h"
#include "TRivuvezDB.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace benchmain {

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
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    };
    if (!body(ws, run)) {
        fprintf(stderr, "set-up failed\n");
        return 1;
    }
    return 0;
}

}   // namespace benchmain

// The environment values by which the test programs and benchmarks steer a
// process: ZIVO_CLOCK_START (the program clock's start, Clock.h),
// ZIVO_COMPUTERNAME (the workstation's name), ZIVO_TEST_STOP_AFTER (the Z
// report ends the process at a named step inside its transaction),
// ZIVO_BENCH_EXIT_AT_LOGIN (the program ends at its first window) and
// ZIVO_BENCH_START_GAPS (the program measures its event loop while the main
// window is built behind the sign-in, app/main.cpp).
//
// A process reads them only once it has been allowed to: the test programs
// and benchmarks allow it as they start (tests/common/TestEnv.cpp), the
// program only on a demo program folder, one holding "Demo.Ini"
// (app/main.cpp, before anything reads the clock). Anywhere else they are
// ignored, so a till whose environment happens to carry one of them keeps
// its own clock and name.
#pragma once

#include <QString>

namespace testhooks {

// From now on this process reads the test variables.
void AllowEnvironment();
bool EnvironmentAllowed();

// The value of a test variable; empty while they are not allowed.
QString Value(const char *name);

}  // namespace testhooks

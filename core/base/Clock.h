// The wall clock of the program: the date and time of day that bills, the
// business date, happy hours, the summary menu's hours, receipts and reports
// read. Everything that asks "what time is it" asks here, never QDateTime
// directly, so that one place decides.
//
// By default it is the system clock. It can be started at a given moment and
// then runs on from there with the real passing of time (elapsed time is
// still real, so waits and time-outs behave), or be held at one moment:
//   - SetStart(moment): from now on the clock reads moment + time since;
//   - SetFixed(moment): the clock reads moment until changed;
//   - Reset(): the system clock again.
// The environment value ZIVO_CLOCK_START ("yyyy-MM-ddTHH:mm:ss") starts the
// clock of a process at its first reading; the test programs set it, so their
// workstation children read the same day and hour. It is a test variable
// (TestHooks.h): the program reads it only on a demo program folder.
//
// Time-outs and measured durations use QElapsedTimer or QDeadlineTimer, not
// this clock.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zclock {

QDateTime Now();
QDate Today();
QTime TimeOfDay();

void SetStart(const QDateTime &moment);
void SetFixed(const QDateTime &moment);
void Reset();

// True while the clock is the system clock (neither started nor held), so a
// caller with a faster reading of the system clock of its own may use it.
bool IsSystemClock();

// The name of the environment value that starts a process's clock.
const char *StartVariable();

}  // namespace zclock

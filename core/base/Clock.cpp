/*
 * One clock state per process, behind a mutex that every reading and every setter takes. The
 * environment start value is read lazily at the first reading. Each setter marks it as read, so a
 * later first reading cannot replace an explicit setting. Running mode adds the real elapsed time
 * to the start moment; Held returns the moment unchanged.
 */
#include "core/base/Clock.h"

#include "core/base/TestHooks.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

namespace zclock {

namespace {

// System reads the real clock, Running moves on from moment, and Held stays at moment.
enum class Mode { System, Running, Held };

struct State {
    QMutex mutex;
    bool environmentRead = false;
    Mode mode = Mode::System;
    QDateTime moment;
    QElapsedTimer since;
};

State &TheState()
{
    // This is a function-local static, created at first use.
    static State s;
    return s;
}

// Called with the mutex held.
void ReadEnvironment(State &s)
{
    if (s.environmentRead)
        return;
    s.environmentRead = true;
    const QString value = testhooks::Value(StartVariable());
    if (value.isEmpty())
        return;
    const QDateTime start = QDateTime::fromString(value, Qt::ISODate);
    // An empty or unparseable value leaves the system clock in place; the value is still counted
    // as read.
    if (!start.isValid())
        return;
    s.mode = Mode::Running;
    s.moment = start;
    s.since.start();
}

}  // namespace

const char *StartVariable()
{
    return "ZIVO_CLOCK_START";
}

QDateTime Now()
{
    State &s = TheState();
    QMutexLocker lock(&s.mutex);
    ReadEnvironment(s);
    switch (s.mode) {
    case Mode::System:
        break;
    case Mode::Running:
        // Started at 09:00:00, the clock reads 09:01:30 ninety seconds later.
        return s.moment.addMSecs(s.since.elapsed());
    case Mode::Held:
        return s.moment;
    }
    return QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

QTime TimeOfDay()
{
    return Now().time();
}

void SetStart(const QDateTime &moment)
{
    State &s = TheState();
    QMutexLocker lock(&s.mutex);
    s.environmentRead = true;
    s.mode = Mode::Running;
    s.moment = moment;
    s.since.start();
}

void SetFixed(const QDateTime &moment)
{
    State &s = TheState();
    QMutexLocker lock(&s.mutex);
    s.environmentRead = true;
    s.mode = Mode::Held;
    s.moment = moment;
}

void Reset()
{
    State &s = TheState();
    QMutexLocker lock(&s.mutex);
    s.environmentRead = true;
    // The moment and timer stay as they are; in System mode only the mode is consulted.
    s.mode = Mode::System;
}

bool IsSystemClock()
{
    State &s = TheState();
    QMutexLocker lock(&s.mutex);
    ReadEnvironment(s);
    return s.mode == Mode::System;
}

}  // namespace zclock

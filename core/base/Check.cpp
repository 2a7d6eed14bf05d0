/*
 * Reports a failed check by logging it under lcCheck, then calling the installed handler if there
 * is one.
 */
#include "core/base/Check.h"

#include "core/base/BaseLog.h"

#include <atomic>

namespace zivo {

namespace {

// The handler pointer is atomic, so one set on one thread is seen by checks failing on another.
// Each failure loads it once.
std::atomic<CheckHandler> g_handler{nullptr};

}  // namespace

void CheckFailed(const char *condition, const char *file, int line)
{
    qCWarning(lcCheck, "check failed: \"%s\" in %s:%d", condition, file, line);
    if (CheckHandler h = g_handler.load())
        h(condition, file, line);
}

void SetCheckHandler(CheckHandler handler)
{
    g_handler.store(handler);
}

}  // namespace zivo

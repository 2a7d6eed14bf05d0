/*
 * A process-wide atomic switch, off at start, gates every read of the test variables; once set, it
 * stays set for the process.
 */
#include "core/base/TestHooks.h"

#include <atomic>

namespace testhooks {

namespace {
std::atomic<bool> g_allowed{false};
}  // namespace

void AllowEnvironment()
{
    g_allowed = true;
}

bool EnvironmentAllowed()
{
    return g_allowed;
}

QString Value(const char *name)
{
    return g_allowed ? qEnvironmentVariable(name) : QString();
}

}  // namespace testhooks

/*
 * Keeps the installed script host in a global pointer; while none is set, a quiet host prepares
 * nothing and runs nothing.
 */
#include "core/base/ScriptHost.h"

namespace {

class QuietScriptHost : public ScriptHost
{
public:
    bool PrepareForm(QObject *, QObject *) override { return false; }
    bool RunFormEvent(QObject *, const QString &) override { return false; }
    void ReleaseForm(QObject *) override {}
};

QuietScriptHost g_quiet;
ScriptHost *g_host = nullptr;

}  // namespace

ScriptHost *CurrentScriptHost()
{
    return g_host ? g_host : &g_quiet;
}

void SetScriptHost(ScriptHost *host)
{
    g_host = host;
}

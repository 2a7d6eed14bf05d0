// The bridge between the windows and their stored designs and scripts.
//
// A designable window asks the host to prepare it when it is shown (load its
// stored design over its content root and compile its script) and then runs
// its form-level routines ("onFormBeforeShow", "onFormBeforeClose", ...)
// through the host. The runtime designer and the script interpreter install a
// real host; until then the quiet host prepares nothing and runs nothing.
//
// No widgets here: windows are passed as QObject.
#pragma once

#include <QString>

class QObject;

class ScriptHost
{
public:
    virtual ~ScriptHost() = default;

    // Prepares the designer of `form` with `root` as the parent of designed
    // controls: loads the form's stored design and scripts. True when the form
    // now has a scripter, so that its routines can run.
    virtual bool PrepareForm(QObject *form, QObject *root) = 0;

    // Runs the routine of that exact name when the form's script declares one.
    // Errors inside the routine are the host's to show; an exception that
    // escapes is the caller's to handle. True when a routine ran.
    virtual bool RunFormEvent(QObject *form, const QString &routine) = 0;

    // The form is going away: drop what the host keeps for it.
    virtual void ReleaseForm(QObject *form) = 0;

    // Rebuilds the form's user menu items (the generic data windows call it
    // when they show). Nothing by default.
    virtual void BuildUserMenu(QObject *form) { (void)form; }
};

// The host in force (never null: a quiet one when none is installed).
ScriptHost *CurrentScriptHost();
// Installs a host (not owned); nullptr restores the quiet one.
void SetScriptHost(ScriptHost *host);

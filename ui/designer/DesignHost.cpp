/*
 * Implements the program's ScriptHost with the window designer. PrepareForm gives a window its
 * designer, its scripters, the shared connection, a content root and the script library, and loads
 * the stored design. Form routines, script stops and user menus also go through this host.
 * InstallDesigner installs the one host and points the base windows' design-session, menu-designer
 * and form-list hooks at designer code.
 */
#include "ui/designer/DesignHost.h"

#include "ui/designer/DesignerLog.h"
#include "ui/forms/RunReported.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "core/base/ScriptHost.h"
#include "ui/designer/ScriptLibrary.h"
#include "core/session/TFSDM.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "ui/designer/UserMenus.h"
#include "ui/designer/DesignWindows.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/StdDataWindow.h"
#include "ui/designer/TFFormList.h"
#include "ui/designer/TFMenuDesigner.h"
#include "ui/forms/TFSimple.h"

#include <QWidget>

namespace {

class DesignHost : public ScriptHost
{
public:
    bool PrepareForm(QObject *form, QObject *root) override
    {
        if (!form)
            return false;
        // An existing designer is reused, so preparing the window twice does not add a second one.
        TRivuvezDesigner *d = DesignerOf(form);
        if (!d)
            d = new TRivuvezDesigner(form);
        d->CreateScripter();
        d->SetConnection(FSDM ? FSDM->DB : nullptr);
        d->SetRoot(root);
        // The library is registered on the form scripter when there is one, and on the command
        // scripter.
        if (d->Scripter())
            RegisterScriptLibrary(*d->Scripter());
        RegisterScriptLibrary(*d->CommandScripter());
        d->LoadDesign();
        // True only when a form scripter exists after loading.
        return d->Scripter() != nullptr;
    }

    bool RunFormEvent(QObject *form, const QString &routine) override
    {
        TRivuvezDesigner *d = DesignerOf(form);
        // False when the window has no designer or the routine did not run.
        return d && d->RunFormRoutine(routine);
    }

    void ReleaseForm(QObject *form) override
    {
        // The designer goes with its window; a script running now ends first.
        if (TRivuvezDesigner *d = DesignerOf(form); d && d->Scripter() && d->Scripter()->Running())
            d->Scripter()->Stop();
    }

    void BuildUserMenu(QObject *form) override
    {
        auto *w = qobject_cast<QWidget *>(form);
        if (!w)
            return;
        // The user menu is an addition: a failure is shown, the window opens.
        RunReportedAnyError(lcDesigner, [w] { ::BuildUserMenu(w); });
    }
};

// One host for the whole program; SetScriptHost gets its address, and as a namespace-scope object
// it lives as long as the program.
DesignHost g_host;

}  // namespace

void InstallDesigner()
{
    SetScriptHost(&g_host);
    // Design sessions of the base dialogs and grid windows, the menu designer
    // and the form list.
    auto start = [](QWidget *window) {
        TRivuvezDesigner *d = DesignerOf(window);
        if (!d) {
            // A window not yet prepared is prepared here with its Panel3 child as root, or a null
            // root when it has none.
            g_host.PrepareForm(window, window->findChild<QWidget *>(QStringLiteral("Panel3")));
            d = DesignerOf(window);
        }
        if (!d)
            return;
        // Without the design right no session starts, even when the window has just been prepared.
        if (!CheckDesignRight(QStringLiteral("Form tasarımı")))
            return;
        d->StartDesign(true);
    };
    StartDesignSession = [start](TFSimple *form) { start(form); };
    TStdDataWindow::StartDesignSession = start;
    TStdDataWindow::OpenMenuDesigner = [](QWidget *window, QWidget *menu) { return ShowMenuDesigner(window, menu); };
    TStdDataWindow::OpenFormListWindow = [](const QString &formName) { OpenFormList(formName); };
    // "Form Tasarım  Kaydını Göster" asks the system password first.
    RegisterFormClass<TFFormList>(AskSystemPassword);
}

TRivuvezDesigner *DesignerOf(QObject *form)
{
    // Only a direct child named "MornaDesigner" counts; a null form gives null.
    return form ? form->findChild<TRivuvezDesigner *>(QStringLiteral("MornaDesigner"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

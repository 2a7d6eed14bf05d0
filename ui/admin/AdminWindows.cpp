/*
 * Connects this library's windows to the hooks and the by-name class registry that other parts
 * call: the company choice at start-up, the rights window of the data windows, the user, rights,
 * login, guide and manual classes, then the admin tables and the message windows.
 */
#include "ui/admin/AdminWindows.h"

#include "ui/admin/AdminTables.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/FormLauncher.h"
#include "ui/admin/MessageWindows.h"
#include "ui/forms/StdDataWindow.h"
#include "ui/admin/TFManual.h"
#include "ui/admin/TFRehber.h"
#include "ui/admin/TFDYSec.h"
#include "ui/admin/TFLogin.h"
#include "core/session/TFSDM.h"
#include "ui/admin/TFUser.h"
#include "ui/admin/TFUserGrup.h"
#include "ui/admin/TFYetkiT.h"

#include <QApplication>

void InstallAdminWindows()
{
    OpenDatabaseSelection = [] { OpenCompanyChoice(MainForm()); };
    // The filter-row windows open the filter-row twin, the grid windows theirs.
    TStdDataWindow::OpenRightsWindow = [](const QString &caption, const QString &filter) {
        // A modal window, when one is open, is the one asking for rights; otherwise it is the
        // active window. Whether that window is a filter-row window decides which rights twin
        // opens.
        QWidget *from = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        OpenFormRights(caption, filter, qobject_cast<TStdFilterRowWindow *>(from) != nullptr);
    };
    // Each asks what its menu entry asks when it is opened by its class name.
    RegisterFormClass<TFUser>(UserCardEntry);
    RegisterFormClass<TFUserGrup>(UserCardEntry);
    RegisterFormClass<TFYetkiT>(AskSystemPassword);
    RegisterFormClass<TFYetkiTDev>(AskSystemPassword);
    RegisterFormClass<TFDYSec>(AskSystemPassword);
    RegisterFormClass<TFLogin>();
    InstallAdminTables();
    RegisterFormClass<TFRehber>();
    RegisterFormClass<TFManual>();
    InstallMessageWindows();
}

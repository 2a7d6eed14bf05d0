#include "AdminWindows.h"

#include "AdminTables.h"
#include "FilterRowWindow.h"
#include "FormLauncher.h"
#include "MessageWindows.h"
#include "StdDataWindow.h"
#include "TFManual.h"
#include "TFRehber.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "TFSDM.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TFYetkiT.h"

#include <QApplication>

void InstallAdminWindows()
{
    OpenDatabaseSelection = [] { OpenCompanyChoice(MainForm()); };
    // The filter-row windows open the filter-row twin, the grid windows theirs.
    TStdDataWindow::OpenRightsWindow = [](const QString &caption, const QString &filter) {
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

#include "ui/forms/StdForms.h"

#include "ui/forms/FormLauncher.h"
#include "ui/forms/TFSifreGir.h"
#include "ui/forms/TFSimple.h"
#include "ui/forms/TFStdDev.h"
#include "ui/forms/TFYTLCevir.h"

void RegisterStdFormClasses()
{
    RegisterFormClass<TFSimple>();
    RegisterFormClass<TFSifreGir>();
    RegisterFormClass<TFYTLCevir>();
    RegisterFormClass<TFStdDev>();
    // A window that is only a FORMLAR row is a plain grid data window.
    CreateDynamicForm = [](QWidget *parent) -> QDialog * { return new TFStdDev(parent); };
    // The record history until the change-log window installs its own.
    if (!TStdDataWindow::OpenHistoryWindow)
        TStdDataWindow::OpenHistoryWindow = [](const QString &filter) {
            ShowStdForm(FKayitGecmisi, omList, true, filter);
        };
}

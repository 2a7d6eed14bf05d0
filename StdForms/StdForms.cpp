#include "StdForms.h"

#include "FormLauncher.h"
#include "TFSifreGir.h"
#include "TFSimple.h"
#include "TFStdDev.h"
#include "TFYTLCevir.h"

void RegisterStdFormClasses()
{
    RegisterFormClass<TFSimple>();
    RegisterFormClass<TFSifreGir>();
    RegisterFormClass<TFYTLCevir>();
    RegisterFormClass<TFStdDev>();
    // A window that is only a FORMLAR row is a plain grid data window.
    CreateDynamicForm = [](QWidget *parent) -> QDialog * { return new TFStdDev(parent); };
}

#include "StdForms.h"

#include "FormLauncher.h"
#include "TFSifreGir.h"
#include "TFSimple.h"
#include "TFYTLCevir.h"

void RegisterStdFormClasses()
{
    RegisterFormClass<TFSimple>();
    RegisterFormClass<TFSifreGir>();
    RegisterFormClass<TFYTLCevir>();
}

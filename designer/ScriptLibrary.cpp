/*
 * Connects script calls to the application's windows, reports and dialogs. OpenFormByScript picks
 * how a form opens: a class named in the FORMLAR row, or the dynamic form path.
 * RegisterScriptLibrary hands a TPascalScripter two global objects and the functions its scripts
 * can call, each lambda reading its arguments from the Value array.
 */
#include "ScriptLibrary.h"

#include "FormLauncher.h"
#include "Fr3Runners.h"
#include "Messages.h"
#include "PascalScripter.h"
#include "QtBridge.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <memory>

using pascal::ScriptError;
using pascal::TPascalScripter;
using pascal::Value;

QString UnknownFormClassText(const QString &className)
{
    return QStringLiteral("'%1' adlı bir pencere sınıfı yok; pencere açılamadı.").arg(className);
}

void OpenFormByScript(const QString &formName, int mode)
{
    // OpenNewQuery fills `raw`, and the unique_ptr below deletes the data set on every return
    // path.
    TDDSet *raw = nullptr;
    // When CLASSNAME is NULL, the class name is 'T' followed by the form name, so form STOK gives
    // class TSTOK.
    const bool found = OpenNewQuery(raw, QStringLiteral("SELECT ISNULL(CLASSNAME,'T' + FORMADI)  FROM FORMLAR WHERE FORMADI = ") +
                                             SQLQuote(formName));
    std::unique_ptr<TDDSet> row(raw);
    const QString className = found && row->FieldCount() > 0 ? row->Value(0).toString().trimmed() : QString();
    // A missing row, or the class TFStdDev, goes to OpenDynamicForm. Any other class must be
    // registered first, or the user sees an error and nothing opens.
    if (found && className != QLatin1String("TFStdDev")) {
        if (!IsFormClassRegistered(className)) {
            ShowError(UnknownFormClassText(className));
            return;
        }
        ShowStdFormByName(className, mode, true);
        return;
    }
    OpenDynamicForm(formName, mode, true);
}

void RegisterScriptLibrary(TPascalScripter &s)
{
    s.AddObject(QStringLiteral("FMain"), [] { return WrapObject(MainForm()); });
    s.AddObject(QStringLiteral("FSDM"), [] { return WrapObject(FSDM); });
    // Returns an empty Value without doing anything, so a script line calling inherited still
    // runs.
    s.AddFunction(QStringLiteral("inherited"), 0, 0, [](Value *, int) { return Value(); });
    s.AddFunction(QStringLiteral("FCSR"), 2, 2, [](Value *a, int) {
        OpenFormByScript(a[0].toString(), int(a[1].toInt()));
        return Value();
    });
    s.AddFunction(QStringLiteral("RaporHazirla"), 1, 1, [](Value *a, int) {
        RunUserReport(a[0].toString());
        return Value();
    });
    s.AddFunction(QStringLiteral("FRYazdir"), 2, 2, [](Value *a, int) {
        // The second argument must wrap a TDDSet; any other object, or none, stops the script with
        // a ScriptError.
        auto *ds = qobject_cast<TDDSet *>(UnwrapObject(a[1]));
        if (!ds)
            throw ScriptError(QStringLiteral("FRYazdir bir veri kümesi ister"));
        RunFR3DetailReport(a[0].toString(), ds);
        return Value();
    });
    s.AddFunction(QStringLiteral("Confirm"), 1, 1, [](Value *a, int) { return Value(AskYesNo(a[0].toString())); });
}

/*
 * Registers on a scripter the dialog constants, dialog and input routines, the main window and
 * data module objects, and the routines that open windows and reports. The old dialog constants
 * are numbered by their position in the name arrays, which match the local enums, and MessageDlg
 * turns a script set of buttons into one of the prompter's question or message calls.
 * OpenFormByScript looks up a window's class in FORMLAR and opens either a registered standard
 * window or the dynamic window.
 */
#include "ui/designer/ScriptLibrary.h"

#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "core/base/Prompter.h"
#include "ui/designer/QtBridge.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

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
    TDDSet *raw = nullptr;
    // ISNULL gives "T" followed by FORMADI when CLASSNAME is null, so a row for "Cari" without a
    // class name yields "TCari"; the name is quoted through SQLQuote.
    const bool found = OpenNewQuery(raw, QStringLiteral("SELECT ISNULL(CLASSNAME,'T' + FORMADI)  FROM FORMLAR WHERE FORMADI = ") +
                                             SQLQuote(formName));
    // Takes ownership of whatever the query produced, whether it succeeded or not.
    std::unique_ptr<TDDSet> row(raw);
    const QString className = found && row->FieldCount() > 0 ? row->Value(0).toString().trimmed() : QString();
    // A row naming the generic TFStdDev class, like a missing row, goes to the dynamic window.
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

namespace {

// The old dialog kinds, buttons and results.
enum { kMtWarning, kMtError, kMtInformation, kMtConfirmation, kMtCustom };
// Each value equals the position of its name in the arrays registered below, so both must keep the
// same order.
enum { kMbYes, kMbNo, kMbOK, kMbCancel, kMbAbort, kMbRetry, kMbIgnore, kMbAll, kMbNoToAll, kMbYesToAll, kMbHelp, kMbClose };
enum { kMrNone, kMrOk, kMrCancel, kMrAbort, kMrRetry, kMrIgnore, kMrYes, kMrNo, kMrAll, kMrNoToAll, kMrYesToAll };

Value ButtonSet(std::initializer_list<int> buttons)
{
    auto *set = new pascal::ArrayObj;
    set->isSet = true;
    for (int b : buttons)
        set->items.push_back(Value(int64_t(b)));
    return Value(static_cast<pascal::Obj *>(set));
}

// A nil or non-set value gives an empty list, which makes MessageDlg show a plain message and
// return mrOk.
QList<int> ButtonsOf(const Value &v)
{
    QList<int> buttons;
    if (v.t == pascal::VType::Obj && v.o)
        if (const auto *set = dynamic_cast<const pascal::ArrayObj *>(v.o))
            for (const Value &b : set->items)
                buttons << int(b.toInt());
    return buttons;
}

}  // namespace

// MessageDlg(text, kind, buttons[, help]): through the prompter. Yes/No/Cancel
// asks the three-way question, Yes/No and OK/Cancel a yes-no question, any
// other set shows the text as a message of its kind; the answer is the old
// result (mrYes, mrNo, mrOk, mrCancel).
static Value ScriptMessageDlg(const QString &text, int kind, const QList<int> &buttons)
{
    Prompter *p = CurrentPrompter();
    const QString title = ApplicationTitle();
    const bool yes = buttons.contains(kMbYes), no = buttons.contains(kMbNo), ok = buttons.contains(kMbOK),
               cancel = buttons.contains(kMbCancel);
    // The three-way test comes first, so a set holding Yes, No and Cancel is never asked as a
    // plain yes-no question; the kind argument only matters for messages.
    if (yes && no && cancel) {
        switch (p->questionYesNoCancel(title, text)) {
        case Prompter::Answer::Yes:
            return Value(int64_t(kMrYes));
        case Prompter::Answer::No:
            return Value(int64_t(kMrNo));
        case Prompter::Answer::Cancel:
            break;
        }
        return Value(int64_t(kMrCancel));
    }
    if (yes && no)
        return Value(int64_t(p->question(title, text) ? kMrYes : kMrNo));
    if (ok && cancel)
        return Value(int64_t(p->question(title, text) ? kMrOk : kMrCancel));
    // mtConfirmation is shown as information, and mtCustom or any unknown kind as a plain message.
    const Prompter::Kind k = kind == kMtWarning  ? Prompter::Kind::Warning
                           : kind == kMtError    ? Prompter::Kind::Error
                           : kind == kMtInformation || kind == kMtConfirmation ? Prompter::Kind::Information
                                                                            : Prompter::Kind::Plain;
    p->message(k, title, text);
    // Single-button sets keep their button: [mbYes] gives mrYes, [mbCancel] gives mrCancel, and
    // every other set, mbAbortRetryIgnore included, gives mrOk.
    if (buttons.size() == 1 && buttons.first() == kMbYes)
        return Value(int64_t(kMrYes));
    if (buttons.size() == 1 && buttons.first() == kMbCancel)
        return Value(int64_t(kMrCancel));
    return Value(int64_t(kMrOk));
}

void RegisterScriptLibrary(TPascalScripter &s)
{
    const char *const kinds[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
    // Loop bounds equal the array lengths: 5 kinds, 12 buttons, 11 results.
    for (int k = 0; k < 5; ++k)
        s.AddConstant(QString::fromLatin1(kinds[k]), Value(int64_t(k)));
    const char *const buttons[] = {"mbYes",   "mbNo", "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                                   "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp",  "mbClose"};
    for (int k = 0; k < 12; ++k)
        s.AddConstant(QString::fromLatin1(buttons[k]), Value(int64_t(k)));
    const char *const results[] = {"mrNone", "mrOk",  "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                   "mrYes",  "mrNo",  "mrAll",    "mrNoToAll", "mrYesToAll"};
    for (int k = 0; k < 11; ++k)
        s.AddConstant(QString::fromLatin1(results[k]), Value(int64_t(k)));
    s.AddConstant(QStringLiteral("mbYesNoCancel"), ButtonSet({kMbYes, kMbNo, kMbCancel}));
    s.AddConstant(QStringLiteral("mbYesNo"), ButtonSet({kMbYes, kMbNo}));
    s.AddConstant(QStringLiteral("mbOKCancel"), ButtonSet({kMbOK, kMbCancel}));
    s.AddConstant(QStringLiteral("mbAbortRetryIgnore"), ButtonSet({kMbAbort, kMbRetry, kMbIgnore}));
    // Three or four arguments are accepted; the fourth, the help context, is not used.
    s.AddFunction(QStringLiteral("MessageDlg"), 3, 4, [](Value *a, int) {
        return ScriptMessageDlg(a[0].toString(), int(a[1].toInt()), ButtonsOf(a[2]));
    });
    // InputBox(caption, prompt, default): the typed text, the default when cancelled.
    s.AddFunction(QStringLiteral("InputBox"), 3, 3, [](Value *a, int) {
        // The prompter edits value in place, starting from the default.
        QString value = a[2].toString();
        if (!CurrentPrompter()->inputText(a[0].toString(), a[1].toString(), value))
            return Value(a[2].toString());
        pascal::CheckTextLength(value.size());
        return Value(value);
    });
    // InputQuery(caption, prompt, var value): false when cancelled (value kept).
    s.AddFunction(
        QStringLiteral("InputQuery"), 3, 3,
        [](Value *a, int) {
            // The mask 1u << 2 given at registration marks the third argument as var, so the text
            // is read from and written through the reference when one arrives.
            Value &target = a[2].t == pascal::VType::Ref ? *a[2].ref : a[2];
            QString value = target.toString();
            if (!CurrentPrompter()->inputText(a[0].toString(), a[1].toString(), value))
                return Value(false);
            pascal::CheckTextLength(value.size());
            target = Value(value);
            return Value(true);
        },
        1u << 2);
    // The objects are produced by lambdas, so the wrapped window or module is read when the
    // scripter calls them rather than at registration.
    s.AddObject(QStringLiteral("FMain"), [] { return WrapObject(MainForm()); });
    s.AddObject(QStringLiteral("FSDM"), [] { return WrapObject(FSDM); });
    // Returns nil; only its position among a routine's calls matters, through PlacementOf.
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
        // A value that is nil, not a Qt object or not a data set gives null here and becomes a
        // script error.
        auto *ds = qobject_cast<TDDSet *>(UnwrapObject(a[1]));
        if (!ds)
            throw ScriptError(QStringLiteral("FRYazdir bir veri kümesi ister"));
        RunFR3DetailReport(a[0].toString(), ds);
        return Value();
    });
    s.AddFunction(QStringLiteral("Confirm"), 1, 1, [](Value *a, int) { return Value(AskYesNo(a[0].toString())); });
}

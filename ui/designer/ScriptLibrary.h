// The script library of the system: what window and menu scripts may use
// beside the standard routines.
//
// | name         | what                                                      |
// |--------------|-----------------------------------------------------------|
// | FMain        | the main window (nil when there is none)                  |
// | FSDM         | the shared data module (its data sets, DB and DBEnt)      |
// | inherited    | does nothing; marks where a bound routine lets the         |
// |              | component's own handler run                               |
// | FCSR         | FCSR(name, mode): opens a window by its FORMLAR row        |
// | RaporHazirla | RaporHazirla(name): the user report of that name           |
// | FRYazdir     | FRYazdir(name, dataSet): the detail report over a data set |
// | Confirm      | Confirm(text): true when the answer is yes                 |
// | print        | writes to the script console (the log without one)         |
// | MessageDlg   | MessageDlg(text, mtKind, [mbYes, mbNo...][, help]): through |
// |              | the prompter; mrYes, mrNo, mrOk or mrCancel                |
// | InputBox     | InputBox(caption, prompt, default): the typed text, the    |
// |              | default when cancelled                                    |
// | InputQuery   | InputQuery(caption, prompt, var text): false when cancelled|
//
// Data sets add FieldByName (with the field's Value), connections Execute
// (QtBridge.h).
#pragma once

#include <QString>

namespace pascal {
class TPascalScripter;
}

// Registers the library on a scripter (TFSDM.RegisterScriptLibrary).
void RegisterScriptLibrary(pascal::TPascalScripter &scripter);

// FCSR: the class named by the window's FORMLAR row (CLASSNAME, else "T" +
// name) opens modally in that mode; a plain generic window or a missing row
// opens the dynamic window (which, without a row, says so and offers the form
// list). A class name that no window class of the system has is refused with
// a message.
void OpenFormByScript(const QString &formName, int mode);
// The refusal of a class name that no window class has.
QString UnknownFormClassText(const QString &className);

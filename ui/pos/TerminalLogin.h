// The terminal sign-in as the main window calls it.
//
//     if (!RunTerminalLogin(fdm, this)) { ShowInfo("Program Kapanacaktır."); quit(); }
//     SetupDepartment();            // decides the session's TableServiceMode
//     FinishTerminalLogin(fdm);     // table service: no bill; fast sale: the waiter's bill
#pragma once

class QWidget;
class TFDM;

// Shows the terminal login window `TFTSLogin` modally. True when a waiter was
// accepted: the till session of `fdm` (department code and name, current
// and signed-in waiter code, signed-in waiter name), FSDM->UserCode and RightsCode (the
// waiter's name) and UserLevel are set. False when the user cancelled and
// confirmed "Program Kapanacaktır ; Emin misiniz ?": the caller ends the program.
bool RunTerminalLogin(TFDM &fdm, QWidget *parent);

// The end of a sign-in, after the main window's department set-up: in table
// service the bill data sets are closed; in fast sale the waiter's own bill is
// opened, or created when there is none. False when that bill could not be
// opened (shown). On `fdm` and its till session.
bool FinishTerminalLogin(TFDM &fdm);

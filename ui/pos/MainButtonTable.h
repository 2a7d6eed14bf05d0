// The button table of the main window: what a click on each of its buttons
// does (the bill buttons, the line buttons, the code and person panels, the
// room and card buttons, the keypad) and what it needs — the bill data module
// (without it the button says the module is not connected) or an open bill
// (without one it says so). Touch buttons leave the focus where it is.
#pragma once

class TFMain;

namespace mainbuttons {

// Every button of the table and every key of the keypad gets its handler.
void Connect(TFMain &w);

}   // namespace mainbuttons

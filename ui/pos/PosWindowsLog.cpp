/*
 * Defines the windows' logging category; debug messages stay off unless a rule enables them.
 */
#include "ui/pos/PosWindowsLog.h"

Q_LOGGING_CATEGORY(lcPosWindows, "zivo.ui.pos", QtInfoMsg)

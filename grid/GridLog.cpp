/*
 * Defines lcGrid as "zivo.grid", with info and above on by default.
 */
#include "grid/GridLog.h"

Q_LOGGING_CATEGORY(lcGrid, "zivo.grid", QtInfoMsg)

/*
 * Defines the script logging category, with info messages and above on by default.
 */
#include "script/ScriptLog.h"

Q_LOGGING_CATEGORY(lcScript, "zivo.script", QtInfoMsg)

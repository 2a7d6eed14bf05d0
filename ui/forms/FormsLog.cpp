/*
 * Defines the window shell's logging category; messages below info level stay off until a logging
 * rule enables them.
 */
#include "ui/forms/FormsLog.h"

Q_LOGGING_CATEGORY(lcForms, "zivo.ui.forms", QtInfoMsg)

// The logging categories of the window shell and base windows. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.ui.forms.debug=true"):
//   zivo.ui.forms  the window shell, base windows and small dialogs
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcForms)

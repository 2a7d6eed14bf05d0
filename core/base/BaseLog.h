// The logging categories of the base library. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.base.debug=true"):
//   zivo.base   clock, Turkish order, INI and old text files, the quiet prompter
//   zivo.check  failed checks (Check.h)
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBase)
Q_DECLARE_LOGGING_CATEGORY(lcCheck)

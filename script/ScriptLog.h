// The logging categories of the scripter. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.script.debug=true"):
//   zivo.script  the scripts' own messages
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScript)

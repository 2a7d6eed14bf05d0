// The logging categories of the program. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.app.debug=true"):
//   zivo.app  the program: start-up and what it installs
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

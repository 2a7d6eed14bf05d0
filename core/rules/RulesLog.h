// The logging categories of the back-office rules library. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.rules.debug=true"):
//   zivo.rules  company databases, users and rights, internal messages
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRules)

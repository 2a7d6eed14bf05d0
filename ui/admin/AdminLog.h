// The logging categories of the back-office windows. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.ui.admin.debug=true"):
//   zivo.ui.admin  users, groups, rights and company database windows
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAdmin)

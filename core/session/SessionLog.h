// The logging categories of the shared data module library. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.session.debug=true"):
//   zivo.session  the shared module, data sets, settings, the signed-in user, the schema
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

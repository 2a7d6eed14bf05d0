// The logging categories of the point-of-sale windows. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.ui.pos.debug=true"):
//   zivo.ui.pos  the point-of-sale windows
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPosWindows)

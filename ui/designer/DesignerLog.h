// The logging categories of the runtime designer. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.ui.designer.debug=true"):
//   zivo.ui.designer  the runtime designer and the window scripts
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDesigner)

// The logging categories of the report windows. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.ui.reports.debug=true"):
//   zivo.ui.reports  the report windows
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcReportWindows)

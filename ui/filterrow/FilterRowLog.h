// The logging categories of the filter-row data windows. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.ui.filterrow.debug=true"):
//   zivo.ui.filterrow  the filter-row data windows
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFilterRow)

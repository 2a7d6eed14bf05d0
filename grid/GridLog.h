// The logging categories of the core of the data windows. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.grid.debug=true"):
//   zivo.grid  list statements, filters, record operations
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGrid)

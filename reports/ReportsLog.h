// The logging categories of the report library. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.reports.debug=true"):
//   zivo.reports  text reports, report designs, the day reports
//   zivo.print    printers and printouts
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcReports)
Q_DECLARE_LOGGING_CATEGORY(lcPrint)

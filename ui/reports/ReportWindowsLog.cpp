/*
 * Defines the report windows' logging category, with info and higher enabled by default.
 */
#include "ui/reports/ReportWindowsLog.h"

Q_LOGGING_CATEGORY(lcReportWindows, "zivo.ui.reports", QtInfoMsg)

/*
 * Defines the report and print logging categories, shown from info level upward.
 */
#include "reports/ReportsLog.h"

Q_LOGGING_CATEGORY(lcReports, "zivo.reports", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrint, "zivo.print", QtInfoMsg)

/*
 * Defines the two logging categories, showing info and above until a rule enables debug.
 */
#include "core/sql/SqlLog.h"

Q_LOGGING_CATEGORY(lcSql, "zivo.sql", QtInfoMsg)
Q_LOGGING_CATEGORY(lcErrorLog, "zivo.errorlog", QtInfoMsg)

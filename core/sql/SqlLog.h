// The logging categories of the connection library. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.sql.debug=true"):
//   zivo.sql       statements and their failures (debug: every statement)
//   zivo.errorlog  every entry of the error log file, and entries it could not take
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSql)
Q_DECLARE_LOGGING_CATEGORY(lcErrorLog)

// The named logging categories of the program. Their debug messages are off
// until a rule switches them on (QT_LOGGING_RULES="zivo.sql.debug=true"):
//   zivo.sql       statements and their failures (debug: every statement)
//   zivo.pos       the point-of-sale rules
//   zivo.print     printers and printouts
//   zivo.check     failed checks (Check.h)
//   zivo.errorlog  the error log file itself
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSql)
Q_DECLARE_LOGGING_CATEGORY(lcPos)
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
Q_DECLARE_LOGGING_CATEGORY(lcCheck)
Q_DECLARE_LOGGING_CATEGORY(lcErrorLog)

#include "Logging.h"

// Debug messages are off unless a logging rule switches them on.
Q_LOGGING_CATEGORY(lcSql, "zivo.sql", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPos, "zivo.pos", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrint, "zivo.print", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCheck, "zivo.check", QtInfoMsg)
Q_LOGGING_CATEGORY(lcErrorLog, "zivo.errorlog", QtInfoMsg)

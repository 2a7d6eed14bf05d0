// The logging categories of the point-of-sale rules. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.pos.debug=true"):
//   zivo.pos       the point-of-sale rules
//   zivo.callerid  caller identification (modem and UDP)
//   zivo.serial    card readers on serial ports
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPos)
Q_DECLARE_LOGGING_CATEGORY(lcCallerId)
Q_DECLARE_LOGGING_CATEGORY(lcSerial)

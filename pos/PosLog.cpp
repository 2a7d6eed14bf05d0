/*
 * Defines the three point-of-sale logging categories, each enabled from info level.
 */
#include "pos/PosLog.h"

Q_LOGGING_CATEGORY(lcPos, "zivo.pos", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCallerId, "zivo.callerid", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSerial, "zivo.serial", QtInfoMsg)

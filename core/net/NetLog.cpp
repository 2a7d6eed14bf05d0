/*
 * Defines lcNet, logging info messages and above by default.
 */
#include "core/net/NetLog.h"

Q_LOGGING_CATEGORY(lcNet, "zivo.net", QtInfoMsg)

/*
 * Defines lcSession; the QtInfoMsg default leaves its debug messages off.
 */
#include "core/session/SessionLog.h"

Q_LOGGING_CATEGORY(lcSession, "zivo.session", QtInfoMsg)

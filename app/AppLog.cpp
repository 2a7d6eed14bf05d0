/*
 * Defines lcApp, which shows info messages and above unless a logging rule changes it.
 */
#include "app/AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "zivo.app", QtInfoMsg)

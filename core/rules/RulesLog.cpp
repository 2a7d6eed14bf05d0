/*
 * Defines lcRules, whose debug messages stay off unless a logging rule enables them.
 */
#include "core/rules/RulesLog.h"

Q_LOGGING_CATEGORY(lcRules, "zivo.rules", QtInfoMsg)

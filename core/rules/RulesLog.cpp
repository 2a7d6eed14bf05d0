#include "RulesLog.h"

Q_LOGGING_CATEGORY(lcRules, "zivo.rules", QtInfoMsg)

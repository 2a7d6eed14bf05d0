#include "core/base/BaseLog.h"

// Both categories show info messages and above until a logging rule changes that.
Q_LOGGING_CATEGORY(lcBase, "zivo.base", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCheck, "zivo.check", QtInfoMsg)

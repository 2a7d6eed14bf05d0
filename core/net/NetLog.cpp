#include "NetLog.h"

Q_LOGGING_CATEGORY(lcNet, "zivo.net", QtInfoMsg)

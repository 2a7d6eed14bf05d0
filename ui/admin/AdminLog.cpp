/*
 * Defines the lcAdmin category, named zivo.ui.admin, which logs info messages and above by
 * default.
 */
#include "ui/admin/AdminLog.h"

Q_LOGGING_CATEGORY(lcAdmin, "zivo.ui.admin", QtInfoMsg)

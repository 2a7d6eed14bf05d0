/*
 * Defines lcFilterRow, enabled from info level upward by default.
 */
#include "ui/filterrow/FilterRowLog.h"

Q_LOGGING_CATEGORY(lcFilterRow, "zivo.ui.filterrow", QtInfoMsg)

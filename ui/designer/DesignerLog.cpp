/*
 * Defines the designer's logging category; info messages and above are on by default.
 */
#include "ui/designer/DesignerLog.h"

Q_LOGGING_CATEGORY(lcDesigner, "zivo.ui.designer", QtInfoMsg)

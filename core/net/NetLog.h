// The logging categories of the outside services library. Debug messages are off until a rule
// switches them on (QT_LOGGING_RULES="zivo.net.debug=true"):
//   zivo.net  FTP, SMTP and SMS clients
// Every library declares its own in its folder (BaseLog.h, SqlLog.h ...).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

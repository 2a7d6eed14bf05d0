// The right to change designs: window menus and their command scripts, form
// designs and form scripts. Stored scripts run with the program's own rights,
// so only a user who may change designs may store them; every window that
// stores one asks, and so does the store itself.
#pragma once

#include <QString>

// True when the signed-in user may change designs and tables (rights off,
// or a user level above 2, the level that may change records).
bool HasDesignRight();

// "Menü tasarımı için yetkiniz yok." and the like; `what` names the design
// ("Menü tasarımı", "Form tasarımı", "Script kaydı").
QString NoDesignRightText(const QString &what);

// HasDesignRight, telling the user when not.
bool CheckDesignRight(const QString &what);

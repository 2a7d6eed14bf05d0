// The rights of a grid data window and the enabled state of its actions.
//
// At show the window takes the USERD row of the session's subject for its
// caption (letter case of the caption ignored, Turkish İ/ı folded); without a
// row the user's level decides. A second row, for the caption followed by
// " Menu", enables the top-level items of the window's menu. The actions are
// then enabled by the rights together with the state of the list.
#pragma once

#include "core/session/Rights.h"

#include <QString>

// The eight rights flags, in the window's order; all true until applied.
struct WindowRights {
    bool add = true;
    bool edit = true;
    bool del = true;
    bool select = true;
    bool clone = true;
    bool print = true;
    bool list = true;     // "&Listele", which follows RAPOR
    bool detail = true;
};

namespace gridrights {

// The flags from the window's row (or, without a row, from the level: edit
// above 2, delete above 3, the others above 1).
WindowRights FromRow(const FormRights &row, int userLevel);
// The flags of the session for a caption while rights are active; all true
// otherwise. Shows "User : ..." in the status bar as the windows do.
WindowRights ForCaption(const QString &subject, const QString &caption);

// Whether top-level menu item `index` (from 0) is enabled by the menu row:
// item i follows the row's column i + 2 (LISTE .. DETAY) up to item 8, later
// items RAPOR; without a row, every item when the level is above 1.
bool MenuItemEnabled(const FormRights &menuRow, int index, int userLevel);

// What the update handlers look at.
struct ListStatus {
    bool active = false;
    bool empty = true;
    bool browsing = false;      // not in edit or insert
    bool editing = false;       // edit or insert
    int allowedKinds = 7;       // TDDSet::UpdateKind bits
    bool atFirst = true;
    bool atLast = true;
};

struct ActionStates {
    bool add = false, edit = false, del = false, select = false, clone = false, save = false;
    bool prior = false, next = false, first = false, last = false;
};

ActionStates Update(const WindowRights &rights, const ListStatus &list);

}  // namespace gridrights

// The user menu items of the windows (table TDMENU) and their command scripts.
//
// A window's top-level items are the rows of its component name with USTMENU
// 0 or empty; each row's children are the rows whose USTMENU is its MENUID, to
// any depth. A top-level row whose caption equals an item of the window's
// menu takes that item over; so does a row below it whose caption equals an
// item of the window's own definition in that sub-menu (the menu designer
// stores such an item when items are added below it); the others are added. Every item built here has
// no component name and its MENUID as its tag (property "tag"); a click runs
// the row's KOMUT as a command script.
#pragma once

#include <QString>

class QAction;
class QWidget;

// Rebuilds the window's user items (the items of an earlier build are
// removed first). A row that would be its own ancestor (a repeated MENUID, a
// MENUID of 0) is not followed again, so a cycle ends.
void BuildUserMenu(QWidget *window);
// The click of a user item: the KOMUT of its row, when not blank, runs.
void RunMenuCommand(QAction *item);
// Runs a command script with the script library, in the shared data module's
// designer ("RivuvezScripter"); false (after showing the error) when it fails.
bool RunCommandScript(const QString &text);

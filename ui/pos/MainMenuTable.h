// The menu table of the main window: which item of the main menu and of the
// two popups (the bill grid's and the table map's) does what, and what it
// needs — the bill data module (without it the item says the module is not
// connected), nothing, or an open bill (without one it says so). An item
// without a row runs its report of the menu "Raporlar", else it says that it
// has no action here; no item is silent.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <span>

class QAction;
class QMenu;
class QWidget;
class TFMain;

namespace mainmenu {

// A menu item by its component name and what it does.
struct MenuItemAction {
    const char *name;
    void (*run)(TFMain &w);
    enum class Need { BillModule, Nothing, OpenBill } need = Need::BillModule;
};

// The rows of the menu table.
std::span<const MenuItemAction> MenuItemActions();

// The handler of an item: its row, else its report file, else "no action".
std::function<void()> HandlerOf(TFMain &w, const QAction *item);

// Every item of `menus` and their submenus (but `skipped`, which is filled
// elsewhere) gets its handler.
void ConnectMenus(TFMain &w, const QList<QWidget *> &menus, const QMenu *skipped);

}   // namespace mainmenu

/*
 * Builds a window's user menu items from TDMENU rows and runs their command scripts. BuildUserMenu
 * finds or makes the window's menu bar, removes the items of an earlier build, then for each
 * top-level row takes over or adds an item and descends through BuildChildren. BuildChildren
 * carries the set of MENUIDs on the current path, so a cycle ends. SetUserItem gives each item its
 * MENUID as "tag" and wires its click to RunMenuCommand, which reads that row's KOMUT and hands it
 * to RunCommandScript in the shared data module's designer.
 */
#include "ui/designer/UserMenus.h"

#include "script/PascalScripter.h"
#include "ui/designer/ScriptLibrary.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui/designer/TRivuvezDesigner.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <memory>

namespace {

// Deep enough for any menu a person builds; a deeper chain is a fault of the data.
constexpr int kMaxMenuDepth = 32;

bool IsUserItem(const QAction *a)
{
    // An action with an object name, or a tag of 0 or less, is never removed here and may be taken
    // over by a row.
    return a->objectName().isEmpty() && a->property("tag").toLongLong() > 0;
}

void RemoveUserItems(QWidget *menu)
{
    const QList<QAction *> actions = menu->actions();
    // Loops over a copy of the action list, so removing and deleting an action does not disturb
    // it. A user item goes with its sub-menu; any other item's sub-menu is searched for user items
    // below it.
    for (QAction *a : actions) {
        if (IsUserItem(a)) {
            QMenu *sub = a->menu();
            menu->removeAction(a);
            delete a;
            delete sub;
            continue;
        }
        if (QMenu *sub = a->menu())
            RemoveUserItems(sub);
    }
}

void SetUserItem(QAction *item, const QString &caption, qlonglong id)
{
    item->setText(caption);
    item->setProperty("tag", id);
    // Drops earlier triggered connections, so a taken-over or rebuilt item runs one command per
    // click.
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    QObject::connect(item, &QAction::triggered, item, [item] { RunMenuCommand(item); });
}

std::unique_ptr<TDDSet> Rows(const QString &select)
{
    TDDSet *raw = nullptr;
    const bool found = OpenNewQuery(raw, select);
    // The set is owned before the found check, so anything left in raw is freed on that path too;
    // callers get null when OpenNewQuery returns false.
    std::unique_ptr<TDDSet> rows(raw);
    if (!found)
        return nullptr;
    return rows;
}

void BuildChildren(QMenu *menu, qlonglong parentId, const QString &window, QSet<qlonglong> &path, int depth)
{
    // A MENUID of 0 or less stands for "top level": it has no children of its own.
    if (parentId <= 0 || depth > kMaxMenuDepth)
        return;
    std::unique_ptr<TDDSet> rows = Rows(QStringLiteral("SELECT * FROM TDMENU WHERE USTMENU=0") + QString::number(parentId) +
                                        QStringLiteral(" AND  FORMADI=") + SQLQuote(window));
    if (!rows)
        return;
    // Example: top row 5 has child 7, and a child row of 7 has MENUID 5. Path is {5,7} when 7's
    // rows are read, so that row is skipped. Removing at the end lets the same id appear again on
    // a sibling branch.
    path.insert(parentId);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const qlonglong id = rows->Value(QStringLiteral("MENUID")).toLongLong();
        if (path.contains(id))
            continue;   // its own ancestor
        const QString caption = rows->AsString(QStringLiteral("CAPTION"));
        // An item of the window's own definition with that caption is taken
        // over (the menu designer stores such an item when the user adds
        // items below it), as a top-level row takes over its item; the
        // user items of this build are never taken over.
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && !IsUserItem(a) && a->text() == caption) {
                item = a;
                break;
            }
        if (!item) {
            item = new QAction(menu);
            menu->addAction(item);
        }
        SetUserItem(item, caption, id);
        // A sub-menu only when the row has children.
        QMenu *sub = item->menu();
        // An item taken over with its own sub-menu gets the children added into it. A new sub-menu
        // is kept only when children were built; otherwise it is deleted and the item stays a
        // plain command.
        const bool own = !sub;
        if (own)
            sub = new QMenu(menu);
        BuildChildren(sub, id, window, path, depth + 1);
        if (own) {
            if (sub->actions().isEmpty())
                delete sub;
            else
                item->setMenu(sub);
        }
    }
    path.remove(parentId);
}

QMenuBar *MenuOf(QWidget *window)
{
    // Prefers a bar directly on the window, then a nested one; only then makes a bar named
    // "UserMenu" and sets it as the layout's menu bar.
    if (auto *bar = window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
        return bar;
    if (auto *bar = window->findChild<QMenuBar *>())
        return bar;
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("UserMenu"));
    if (window->layout())
        window->layout()->setMenuBar(bar);
    return bar;
}

}  // namespace

void BuildUserMenu(QWidget *window)
{
    if (!window || !FSDM)
        return;
    const QString name = window->objectName();
    std::unique_ptr<TDDSet> rows = Rows(
        QStringLiteral("SELECT * FROM TDMENU WHERE (USTMENU=0 OR USTMENU IS NULL) AND  FORMADI=") + SQLQuote(name));
    if (!rows)
        return;
    QMenuBar *bar = MenuOf(window);
    RemoveUserItems(bar);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const qlonglong id = rows->Value(QStringLiteral("MENUID")).toLongLong();
        const QString caption = rows->AsString(QStringLiteral("CAPTION"));
        QAction *item = nullptr;
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && a->text() == caption) {
                item = a;
                break;
            }
        if (!item) {
            item = new QAction(bar);
            bar->addAction(item);
        }
        SetUserItem(item, caption, id);
        // Each top row starts a fresh path at depth 1.
        QSet<qlonglong> path;
        QMenu *sub = item->menu();
        const bool own = !sub;
        if (own)
            sub = new QMenu(bar);
        BuildChildren(sub, id, name, path, 1);
        if (own) {
            if (sub->actions().isEmpty())
                delete sub;
            else
                item->setMenu(sub);
        }
    }
}

void RunMenuCommand(QAction *item)
{
    if (!item)
        return;
    std::unique_ptr<TDDSet> row =
        Rows(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID = ") + QString::number(item->property("tag").toLongLong()));
    if (!row)
        return;
    const QString command = row->AsString(QStringLiteral("KOMUT"));
    if (command.trimmed().isEmpty())
        return;
    RunCommandScript(command);
}

bool RunCommandScript(const QString &text)
{
    if (!FSDM)
        return false;
    // Reuses the single "RivuvezScripter" among FSDM's direct children and creates it on first
    // use; the connection is set again on each run.
    auto *designer = FSDM->findChild<TRivuvezDesigner *>(QStringLiteral("RivuvezScripter"), Qt::FindDirectChildrenOnly);
    if (!designer)
        designer = new TRivuvezDesigner(FSDM, QStringLiteral("RivuvezScripter"));
    designer->CreateScripter();
    designer->SetConnection(FSDM->DB);
    RegisterScriptLibrary(*designer->CommandScripter());
    return designer->RunScript(text);
}

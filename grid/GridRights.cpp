/*
 * Turns a window's rights row, or without one the user's level, into WindowRights, reads that row
 * for a caption while rights are active, and maps a menu row to menu items. Update then joins
 * those rights with the list's state into the enabled state of each action.
 */
#include "grid/GridRights.h"

#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

namespace gridrights {

WindowRights FromRow(const FormRights &row, int level)
{
    WindowRights r;
    if (row.found) {
        r.add = row.ekle;
        r.edit = row.yenile;
        r.del = row.sil;
        r.select = row.sec;
        r.clone = row.cogalt;
        r.print = row.yazdir;
        r.list = row.rapor;
        r.detail = row.detay;
        return r;
    }
    // Worked: level 2 gives add, select, clone, print, list and detail but neither edit nor
    // delete; level 3 adds edit; level 4 adds delete.
    r.edit = level > 2;
    r.del = level > 3;
    r.add = r.select = r.clone = r.print = r.list = r.detail = level > 1;
    return r;
}

WindowRights ForCaption(const QString &subject, const QString &caption)
{
    // With rights inactive the struct's defaults come back, every flag true, and neither the
    // status bar nor the rights row is touched.
    if (!CoreValues.RightsActive)
        return {};
    SetStatusText(QStringLiteral("User : ") + subject + QStringLiteral("    Form : ") + caption + QStringLiteral("  ve  ") +
                      caption + QStringLiteral(" Menu "),
                  0);
    return FromRow(ReadFormRights(subject, caption), CoreValues.UserLevel);
}

bool MenuItemEnabled(const FormRights &menuRow, int index, int level)
{
    if (!menuRow.found)
        return level > 1;
    // Worked: index 0 reads column 2 and index 8 reads column 10, while index 9 and every later
    // index read column 9.
    return menuRow.Column(index <= 8 ? index + 2 : 9);
}

ActionStates Update(const WindowRights &r, const ListStatus &l)
{
    ActionStates a;
    const bool has = l.active && !l.empty;
    a.add = r.add && (l.allowedKinds & TDDSet::ukInsert);
    a.edit = r.edit && has && (l.allowedKinds & TDDSet::ukModify) && !l.editing;
    a.del = r.del && has && (l.allowedKinds & TDDSet::ukDelete) && l.browsing;
    a.select = r.select && has && l.browsing;
    a.clone = r.clone && has && (l.allowedKinds & TDDSet::ukInsert) && l.browsing;
    a.save = l.editing;
    a.prior = a.first = l.active && !l.empty && !l.atFirst;
    a.next = a.last = l.active && !l.empty && !l.atLast;
    return a;
}

}  // namespace gridrights

// For the tests of the main window: the table map's tiles whose caption does
// not fit the room under the tile's picture even in the smallest font the map
// draws it in (TTableMap::CaptionFont), as CaptionFit.h's CutCaptions says
// it of other captions. Header only; the test links zivo_ui_pos.
#pragma once

#include "ui/pos/TFMainWidgets.h"

#include <QFontMetrics>
#include <QListWidgetItem>
#include <QStringList>
#include <QWidget>

namespace captionfit {

inline QStringList CutTileCaptions(QWidget *root)
{
    QStringList cut;
    for (TTableMap *map : root->findChildren<TTableMap *>()) {
        if (!map->isVisible() || map->viewMode() != QListView::IconMode || !map->gridSize().isValid())
            continue;
        // A tile is a cell of the grid (the map's delegate gives every item that size).
        const QRect cell(QPoint(0, 0), map->gridSize());
        const QRect room = TTableMap::CaptionRect(cell, map->iconSize());
        for (int i = 0; i < map->count(); ++i) {
            const QListWidgetItem *item = map->item(i);
            if (item->isHidden() || item->text().trimmed().isEmpty())
                continue;
            const QVariant own = item->data(Qt::FontRole);
            const QFont font = TTableMap::CaptionFont(item->text(), room.size(),
                                                      own.isValid() ? own.value<QFont>() : map->font());
            const QRect needed =
                QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 10000), TTableMap::CaptionFlags(), item->text());
            if (needed.width() > room.width() || needed.height() > room.height())
                cut << QStringLiteral("%1 tile \"%2\": %3x%4 > %5x%6")
                           .arg(map->objectName(), item->text())
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(room.width())
                           .arg(room.height());
        }
    }
    return cut;
}

}  // namespace captionfit

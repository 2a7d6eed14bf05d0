/*
 * Draws the department session's tiles as icons on the table map and keeps the last chosen table
 * selected. Draw rebuilds every item and DrawTiles refreshes single items; both then apply the
 * stored places and the grid cell the session gives. Clicks, double clicks and menu requests are
 * turned into row numbers and handed on as signals. MouseEvent, fed the viewport's mouse events,
 * runs the placement-mode drag: a press on an icon asks the session to begin a drag, moving past
 * the threshold shows whether a drop is allowed, and a release on free space asks the session to
 * drop there.
 */
#include "ui/pos/TableMapPanel.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/DepartmentSession.h"
#include "core/session/TDDSet.h"
#include "ui/pos/TFMainWidgets.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The picture of a table state: 0 free, 1 order taken, 2 bill printed,
// 3 dirty, 4 reserved, 5 closed, 6 partly paid.
QIcon TileIconOf(int state)
{
    // One fill per state; the border is the same fill drawn darker.
    static const QColor colours[] = {QColor(0x4c, 0xaf, 0x50), QColor(0xe5, 0x39, 0x35), QColor(0xff, 0x98, 0x00),
                                     QColor(0x79, 0x55, 0x48), QColor(0x1e, 0x88, 0xe5), QColor(0x75, 0x75, 0x75),
                                     QColor(0x8e, 0x24, 0xaa)};
    // Each state's picture is painted once and then reused; any state outside 0..6 is drawn as 0.
    static QIcon icons[7];
    const int i = state >= 0 && state < 7 ? state : 0;
    if (icons[i].isNull()) {
        QPixmap pm(64, 64);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colours[i]);
        p.setPen(QPen(colours[i].darker(150), 2));
        p.drawRoundedRect(QRectF(6, 6, 52, 52), 10, 10);
        p.end();
        icons[i] = QIcon(pm);
    }
    return icons[i];
}

void ShowTile(QListWidgetItem *item, const TableTile &tile)
{
    item->setText(tile.caption);
    item->setIcon(TileIconOf(tile.icon));
    // The item keeps the table number, status and state in three user roles, beside the caption
    // and picture.
    item->setData(Qt::UserRole, tile.tableNo);
    item->setData(Qt::UserRole + 1, tile.status);
    item->setData(Qt::UserRole + 2, tile.icon);
}

}   // namespace

TableMapPanel::TableMapPanel(TTableMap *map, QMenu *menu, DepartmentSession *session, QObject *parent)
    : QObject(parent), m_map(map), m_menu(menu), m_session(session)
{
    // These are first settings only; applyTilePlaces later changes the grid, icon size, movement
    // and resize mode to suit the session.
    m_map->setViewMode(QListView::IconMode);
    m_map->setMovement(QListView::Static);
    m_map->setResizeMode(QListView::Adjust);
    m_map->setIconSize(QSize(64, 64));
    m_map->setGridSize(QSize(96, 96));
    m_map->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_map->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The map's menu works on the table it was opened on (none on the empty map).
    connect(m_map, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        {
            // The row under the mouse becomes current without emitting signals; on the empty map
            // indexAt gives row -1, which clears the current row, so ChosenIndex returns -1.
            const QSignalBlocker block(m_map);
            m_map->setCurrentRow(m_map->indexAt(p).row());
        }
        m_menu->popup(m_map->viewport()->mapToGlobal(p));
    });
    // With no session, the map only offers its menu and reports no touches.
    if (!m_session)
        return;
    connect(m_map, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT TileTouched(m_map->row(item)); });
    connect(m_map, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT TileDoubleTouched(m_map->row(item)); });
}

void TableMapPanel::Draw()
{
    if (!m_session)
        return;
    // The items are rebuilt under a signal blocker, so clearing and refilling the map sends no
    // selection signals.
    const QSignalBlocker block(m_map);
    m_map->clear();
    for (const TableTile &tile : m_session->Tiles()) {
        auto *item = new QListWidgetItem;
        ShowTile(item, tile);
        m_map->addItem(item);
    }
    applyTilePlaces();
    SelectCurrentTile();
}

void TableMapPanel::DrawTiles(const QList<int> &indexes)
{
    if (!m_session)
        return;
    const QVector<TableTile> &tiles = m_session->Tiles();
    // A change in the number of tables makes row indexes unreliable, so the whole map is drawn
    // again.
    if (m_map->count() != tiles.size()) {
        Draw();
        return;
    }
    for (int i : indexes)
        if (i >= 0 && i < tiles.size())
            ShowTile(m_map->item(i), tiles.at(i));
    applyTilePlaces();
}

// With stored places the icons stand where the placement mode put them;
// otherwise the list lays them out by itself.
void TableMapPanel::applyTilePlaces()
{
    // The cells on screen are the ones the drop check of the placement mode uses.
    const QSize cell = m_session->IconCell();
    // The grid and icon size change only when the session's cell differs from the current grid, so
    // redraws that keep the same cell leave the layout alone.
    if (m_map->gridSize() != cell) {
        m_map->setGridSize(cell);
        m_map->setIconSize(m_session->LargeIcons ? QSize(64, 64) : QSize(32, 32));
    }
    const QVector<TableTile> &tiles = m_session->Tiles();
    // One stored place is enough to switch the whole map to free movement. Tiles without a stored
    // place keep whatever position the list gave them.
    const bool stored = std::any_of(tiles.begin(), tiles.end(), [](const TableTile &t) { return t.stored; });
    const QListView::Movement movement = stored ? QListView::Free : QListView::Static;
    if (m_map->movement() != movement) {
        m_map->setMovement(movement);
        m_map->setResizeMode(stored ? QListView::Fixed : QListView::Adjust);
        // Icons move only through the placement mode, never by the list's own drag.
        m_map->setDragEnabled(false);
        m_map->setDragDropMode(QAbstractItemView::NoDragDrop);
    }
    if (!stored)
        return;
    for (int i = 0; i < tiles.size() && i < m_map->count(); ++i)
        if (tiles.at(i).stored)
            m_map->PlaceAt(i, tiles.at(i).position);
}

void TableMapPanel::SelectCurrentTile()
{
    if (!m_session)
        return;
    // The table number is tried first and the stored index only as a fallback. A match by number
    // also updates the session's index and emits ChosenIndexFound.
    int index = m_session->SelectedTableNo.isEmpty() ? -1 : m_session->TileIndex(m_session->SelectedTableNo);
    if (index >= 0) {
        m_session->SelectedTableIndex = index;
        Q_EMIT ChosenIndexFound(index);
    } else {
        index = m_session->SelectedTableIndex;
    }
    const QSignalBlocker block(m_map);
    // An index outside the current items, such as -1 or one left over from a larger map, only
    // clears the selection.
    if (index >= 0 && index < m_map->count())
        m_map->setCurrentRow(index);
    else
        m_map->clearSelection();
}

void TableMapPanel::ShowPlacementMode(bool on)
{
    m_map->viewport()->setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

int TableMapPanel::ChosenIndex() const
{
    return m_map->currentRow();
}

QPoint TableMapPanel::contentsPoint(const QPoint &viewportPoint) const
{
    // Converts a viewport point into map content coordinates by adding the scroll offsets. For
    // example, (10, 20) with a vertical scroll of 150 becomes (10, 170), which is the frame the
    // session's drop check and stored places use.
    return viewportPoint + QPoint(m_map->horizontalScrollBar()->value(), m_map->verticalScrollBar()->value());
}

bool TableMapPanel::MouseEvent(QEvent *event)
{
    if (!m_session)
        return false;
    // The cast assumes the caller passes only mouse events.
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint at = me->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        m_dragging = false;
        m_dragIndex = -1;
        const QModelIndex index = m_map->indexAt(at);
        m_emptyPress = me->button() == Qt::LeftButton && !index.isValid();
        // A drag is recorded only in placement mode, on an icon, and when the session accepts
        // BeginDrag. The press itself is never consumed, so the list still selects the icon.
        if (m_session->TableMoveMode && index.isValid() &&
            m_session->BeginDrag(index.row(), me->button() == Qt::LeftButton)) {
            m_dragIndex = index.row();
            m_dragStart = at;
            Q_EMIT DragTaken(m_session->SelectedTableNo);
        }
        return false;
    }
    case QEvent::MouseMove:
        if (m_dragIndex < 0 || !(me->buttons() & Qt::LeftButton))
            return false;
        // Movement is measured as the Manhattan length from the press. With a threshold of 10, a
        // move of (4, 5) totals 9 and does not start the drag yet.
        if (!m_dragging && (at - m_dragStart).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        // During the drag the cursor only shows whether the spot is free and accepted by the
        // session; nothing moves until the button is released.
        m_map->viewport()->setCursor(!m_map->indexAt(at).isValid() && m_session->CanDropAt(contentsPoint(at))
                                         ? Qt::DragMoveCursor
                                         : Qt::ForbiddenCursor);
        return true;
    case QEvent::MouseButtonRelease: {
        // The drag state is read before it is reset, so every release ends the drag, whatever
        // happens to the drop.
        const bool dropped = m_dragging;
        const bool empty = m_emptyPress && me->button() == Qt::LeftButton && !m_map->indexAt(at).isValid();
        m_dragging = false;
        m_dragIndex = -1;
        m_emptyPress = false;
        if (!dropped) {
            // A touch on the empty map: no table (the open bill is put away).
            if (empty)
                Q_EMIT TileTouched(-1);
            return false;
        }
        // Returns to the plain placement-mode cursor that was replaced during the drag.
        ShowPlacementMode(m_session->TableMoveMode);
        // Never onto an icon as the map shows it.
        if (!m_map->indexAt(at).isValid())
            RunReported(lcPosWindows, [&] { m_session->DropTable(contentsPoint(at)); }, ReportedAs::BySwitches());
        return true;
    }
    default:
        return false;
    }
}

// The table map panel of the main window: the department session's tiles
// drawn on the map (a picture per table state, the caption, the places the
// placement mode stored), the icon of the table chosen last kept selected,
// the map's menu opened on the table under the mouse, and in placement mode
// the drag of an icon to a new place (the session checks and stores the
// drop). What a touch means is the session's: the panel only reports it.
//
// The panel is handed the map, its menu and the session (null without the
// bill data module: the map then stays empty and reports no touch).
#pragma once

#include <QObject>
#include <QPoint>

class QEvent;
class QMenu;
class DepartmentSession;
class TTableMap;

class TableMapPanel : public QObject
{
    Q_OBJECT
public:
    TableMapPanel(TTableMap *map, QMenu *menu, DepartmentSession *session, QObject *parent = nullptr);

    // All tiles anew / these tiles again (all anew when their number changed).
    void Draw();
    void DrawTiles(const QList<int> &indexes);
    // The icon of the table chosen last is the selected one, found by its
    // number (a new set of tables may have moved it), else by its index.
    void SelectCurrentTile();
    // The mouse cursor of the placement mode.
    void ShowPlacementMode(bool on);
    // The icon the map's menu was opened on, or touched last (-1: none).
    int ChosenIndex() const;
    // A mouse event on the map's viewport. In placement mode the left button
    // on an icon begins a drag once the mouse moved past the system's
    // threshold; the drop (never onto an icon) goes to the session. True
    // consumes the event.
    bool MouseEvent(QEvent *event);

Q_SIGNALS:
    // A touch on a table icon; -1: a touch of the empty map.
    void TileTouched(int index);
    void TileDoubleTouched(int index);
    // The chosen table's icon was found by its number at this index.
    void ChosenIndexFound(int index);
    // A drag began on the icon of this table.
    void DragTaken(const QString &tableNo);

private:
    void applyTilePlaces();
    QPoint contentsPoint(const QPoint &viewportPoint) const;

    TTableMap *m_map;
    QMenu *m_menu;
    DepartmentSession *m_session;
    // Dragging a table icon in placement mode.
    int m_dragIndex = -1;
    bool m_dragging = false;
    QPoint m_dragStart;
    // A press that began on no icon (a touch of the empty map).
    bool m_emptyPress = false;
};

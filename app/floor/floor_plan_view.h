// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsView>
#include <QHash>
#include <vector>

#include "floorplan/building_dxf.h"

class QAction;
class QGraphicsScene;

namespace sp {

// The imported floor as the plan draws it, in the drawing's coordinates
// (its Y up the screen): every placed room's contour and name, its sounders
// and, for ceiling mounting, their coverage circles. The floor fits the view
// when it comes and whenever the view is resized, until the wheel zooms
// (about the pointer) or a drag pans; «Показать всё» (Ctrl+0, Home, the
// context menu) fits it again. A name stays inside its room, clear of the
// sounders and of other names, cut short or left out where it does not fit;
// the tooltip over a room gives it whole. A click selects the room and a
// double click opens it. Rooms are known by the project window's keys, so that a room
// moved in the table stays itself here.
class FloorPlanView : public QGraphicsView {
    Q_OBJECT

public:
    explicit FloorPlanView(QWidget* parent = nullptr);

    // The floor anew: the rooms with the key of each (keys[i] for rooms[i]).
    // The view keeps its zoom and place, unless it showed nothing before or
    // fits the floor still.
    void showFloor(const std::vector<FloorRoom>& rooms, const std::vector<quint64>& keys);
    // Marks the room with the key as the current one; 0 for none.
    void setCurrentRoom(quint64 key);
    quint64 currentRoom() const { return current_; }
    // The rooms shown.
    int roomCount() const;
    // Where a room's contour is on the screen, in the viewport's pixels.
    QPoint viewPointOf(quint64 key) const;
    // Fits the whole floor into the view, and keeps it fitted.
    void fitFloor();
    // Whether the view fits the floor (the user has not zoomed or panned).
    bool fitted() const { return fitted_; }
    QAction& showAllAction() const { return *showAll_; }
    // Where the last painting put the rooms' names, in the viewport's pixels.
    std::vector<QRectF> nameRects() const;

Q_SIGNALS:
    void roomClicked(quint64 key);
    void roomActivated(quint64 key);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class FloorItem;

    quint64 roomAt(const QPoint& viewPoint) const;

    QGraphicsScene* scene_ = nullptr;
    FloorItem* floor_ = nullptr;  // the scene's
    // The rooms with a contour: their places in the floor's rooms, by key.
    QHash<quint64, int> roomIndex_;
    quint64 current_ = 0;
    QAction* showAll_ = nullptr;
    bool fitted_ = true;
    QPointF pressedAt_;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsView>
#include <QHash>
#include <vector>

#include "floorplan/building_dxf.h"

class QGraphicsScene;

namespace sp {

// The imported floor as the plan draws it, in the drawing's coordinates
// (its Y up the screen): every placed room's contour and name, its sounders
// and, for ceiling mounting, their coverage circles. The wheel zooms about
// the pointer, a drag pans, a click selects the room and a double click
// opens it. Rooms are known by the project window's keys, so that a room
// moved in the table stays itself here.
class FloorPlanView : public QGraphicsView {
    Q_OBJECT

public:
    explicit FloorPlanView(QWidget* parent = nullptr);

    // The floor anew: the rooms with the key of each (keys[i] for rooms[i]).
    // The view keeps its zoom, unless it showed nothing before.
    void showFloor(const std::vector<FloorRoom>& rooms, const std::vector<quint64>& keys);
    // Marks the room with the key as the current one; 0 for none.
    void setCurrentRoom(quint64 key);
    quint64 currentRoom() const { return current_; }
    // The rooms shown.
    int roomCount() const;
    // Where a room's contour is on the screen, in the viewport's pixels.
    QPoint viewPointOf(quint64 key) const;

Q_SIGNALS:
    void roomClicked(quint64 key);
    void roomActivated(quint64 key);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class FloorItem;

    quint64 roomAt(const QPoint& viewPoint) const;

    QGraphicsScene* scene_ = nullptr;
    FloorItem* floor_ = nullptr;  // the scene's
    // The rooms with a contour: their places in the floor's rooms, by key.
    QHash<quint64, int> roomIndex_;
    quint64 current_ = 0;
};

}  // namespace sp

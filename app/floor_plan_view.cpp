// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor_plan_view.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "qt/floor_picture.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// The drawing's Y runs up, the screen's down.
QPointF onScreen(PlanPoint p) {
    return {p.x, -p.y};
}

QPen cosmetic(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

FloorPlanView::FloorPlanView(QWidget* parent) : QGraphicsView(parent) {
    setObjectName(QStringLiteral("floorPlan"));
    scene_ = new QGraphicsScene(this);
    setScene(scene_);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setBackgroundBrush(Qt::white);
    setToolTip(QStringLiteral(
        "План этажа: колесо — масштаб, перетаскивание — сдвиг, щелчок — выбрать помещение, "
        "двойной щелчок — открыть в окне расчёта"));
}

namespace {

constexpr qreal kMarkRadius = kFloorMarkRadius;
// A room this many pixels across, or more, shows its sounders and name.
constexpr qreal kDetailPixels = 48;

// A room as the floor draws it, in the scene's coordinates.
struct RoomShape {
    quint64 key = 0;
    QString name;
    QPolygonF contour;
    std::vector<QPointF> sounders;
    qreal radius = 0;
    QRectF box;    // the contour's, or the sounders' without one
    QRectF reach;  // with the circles
};

}  // namespace

// The whole floor as one item that paints the rooms the screen shows, so
// that a floor of ten thousand rooms is one item to make and index, and a
// paint costs no more than the rooms in view. Seen from afar, a room is its
// contour in plain lines; its sounders, circles and name come once it is
// large enough on the screen to show them. The marks and the names keep
// their size in pixels at any zoom.
class FloorPlanView::FloorItem final : public QGraphicsItem {
public:
    explicit FloorItem(std::vector<RoomShape> rooms) : rooms_(std::move(rooms)) {
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
        for (const RoomShape& room : rooms_) {
            bounds_ |= room.reach;
        }
        // The marks and the names reach some pixels past the shapes.
        const qreal margin = std::max(bounds_.width(), bounds_.height()) / 50;
        bounds_.adjust(-margin, -margin, margin, margin);
    }

    const std::vector<RoomShape>& rooms() const { return rooms_; }
    void setCurrent(quint64 key) {
        current_ = key;
        update();
    }

    QRectF boundingRect() const override { return bounds_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        const qreal pixels =
            QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
        // A mark or a name past a room's edge still shows.
        const qreal slack = 100 / std::max(pixels, 1e-12);
        const QRectF exposed = option->exposedRect.adjusted(-slack, -slack, slack, slack);
        const QRectF crowded = QRectF(exposed);
        std::vector<const RoomShape*> shown;
        for (const RoomShape& room : rooms_) {
            if (room.reach.intersects(crowded)) {
                shown.push_back(&room);
            }
        }
        const auto detailed = [&](const RoomShape& room) {
            return std::max(room.box.width(), room.box.height()) * pixels >= kDetailPixels;
        };
        const FloorColours& colours = kFloorColours;
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(cosmetic(colours.circle, 1));
        painter->setBrush(colours.circleFill);
        for (const RoomShape* room : shown) {
            if (detailed(*room) && room->radius * pixels >= kMarkRadius) {
                for (const QPointF& s : room->sounders) {
                    painter->drawEllipse(s, room->radius, room->radius);
                }
            }
        }
        for (const RoomShape* room : shown) {
            if (room->contour.isEmpty() || room->key == current_) {
                continue;
            }
            // From afar, plain lines: thousands of smoothed and filled
            // outlines would hold the window up.
            const bool near = detailed(*room);
            painter->setRenderHint(QPainter::Antialiasing, near);
            painter->setPen(cosmetic(colours.room, near ? 1.5 : 1));
            painter->setBrush(near ? QBrush(colours.roomFill) : QBrush(Qt::NoBrush));
            painter->drawPolygon(room->contour);
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        for (const RoomShape* room : shown) {
            if (room->key == current_ && !room->contour.isEmpty()) {
                painter->setPen(cosmetic(colours.current, 3));
                painter->setBrush(colours.currentFill);
                painter->drawPolygon(room->contour);
            }
        }
        // In the device's pixels from here on.
        const QTransform world = painter->worldTransform();
        painter->save();
        painter->resetTransform();
        painter->setPen(cosmetic(colours.sounder, 1));
        painter->setBrush(colours.sounder);
        for (const RoomShape* room : shown) {
            if (detailed(*room)) {
                for (const QPointF& s : room->sounders) {
                    painter->drawEllipse(world.map(s), kMarkRadius, kMarkRadius);
                }
            }
        }
        painter->setPen(colours.room);
        for (const RoomShape* room : shown) {
            if (detailed(*room) && !room->contour.isEmpty()) {
                QRectF text = painter->fontMetrics().boundingRect(room->name);
                text.moveCenter(world.map(room->box.center()));
                painter->drawText(text, Qt::AlignCenter, room->name);
            }
        }
        painter->restore();
    }

private:
    std::vector<RoomShape> rooms_;
    QRectF bounds_;
    quint64 current_ = 0;
};

void FloorPlanView::showFloor(const std::vector<FloorRoom>& rooms,
                              const std::vector<quint64>& keys) {
    const bool wasEmpty = roomIndex_.isEmpty();
    std::vector<RoomShape> shapes;
    shapes.reserve(rooms.size());
    roomIndex_.clear();
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const FloorRoom& room = rooms[i];
        RoomShape shape;
        shape.key = keys[i];
        shape.name = qs(room.name);
        shape.radius = room.circleRadius;
        if (room.contour) {
            for (const PlanPoint& p : *room.contour) {
                shape.contour << onScreen(p);
            }
        }
        for (const PlanPoint& p : room.sounders) {
            shape.sounders.push_back(onScreen(p));
        }
        QRectF marks;
        for (const QPointF& p : shape.sounders) {
            marks |= QRectF(p.x() - shape.radius, p.y() - shape.radius, 2 * shape.radius,
                            2 * shape.radius);
        }
        shape.box = shape.contour.isEmpty() ? marks : shape.contour.boundingRect();
        shape.reach = shape.box | marks;
        if (!shape.contour.isEmpty()) {
            roomIndex_.insert(shape.key, static_cast<int>(shapes.size()));
        }
        shapes.push_back(std::move(shape));
    }
    scene_->clear();
    floor_ = new FloorItem(std::move(shapes));
    floor_->setCurrent(current_);
    scene_->addItem(floor_);
    const QRectF all = floor_->boundingRect();
    setSceneRect(all);
    if (wasEmpty && !roomIndex_.isEmpty()) {
        fitInView(sceneRect(), Qt::KeepAspectRatio);
    }
}

void FloorPlanView::setCurrentRoom(quint64 key) {
    current_ = key;
    if (floor_ != nullptr) {
        floor_->setCurrent(key);
    }
}

int FloorPlanView::roomCount() const {
    return static_cast<int>(roomIndex_.size());
}

QPoint FloorPlanView::viewPointOf(quint64 key) const {
    const auto it = roomIndex_.find(key);
    if (it == roomIndex_.end() || floor_ == nullptr) {
        return {};
    }
    return mapFromScene(floor_->rooms()[static_cast<std::size_t>(*it)].box.center());
}

quint64 FloorPlanView::roomAt(const QPoint& viewPoint) const {
    if (floor_ == nullptr) {
        return 0;
    }
    // The smallest room under the pointer: a room drawn inside a larger one
    // is the one meant.
    quint64 found = 0;
    qreal least = 0;
    const QPointF at = mapToScene(viewPoint);
    for (const RoomShape& room : floor_->rooms()) {
        if (!room.contour.isEmpty() && room.box.contains(at) &&
            room.contour.containsPoint(at, Qt::OddEvenFill)) {
            const qreal area = room.box.width() * room.box.height();
            if (found == 0 || area < least) {
                found = room.key;
                least = area;
            }
        }
    }
    return found;
}

void FloorPlanView::wheelEvent(QWheelEvent* event) {
    const qreal factor = std::pow(1.0015, event->angleDelta().y());
    scale(factor, factor);
    event->accept();
}

void FloorPlanView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const quint64 key = roomAt(event->position().toPoint()); key != 0) {
            setCurrentRoom(key);
            Q_EMIT roomClicked(key);
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void FloorPlanView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const quint64 key = roomAt(event->position().toPoint()); key != 0) {
            Q_EMIT roomActivated(key);
            event->accept();
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor_plan_view.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "qt/floor_picture.h"

namespace sp {

namespace {

QString qs(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

// A room as one item: its circles, its contour, its sounders' marks and its
// name, painted together, so that a floor of ten thousand rooms is ten
// thousand items. The marks and the name keep their size in pixels at any
// zoom.
class RoomItem final : public QGraphicsItem {
public:
    RoomItem(const FloorRoom& room, quint64 key) : key_(key), name_(qs(room.name)) {
        radius_ = room.circleRadius;
        for (const PlanPoint& s : room.sounders) {
            sounders_.push_back(onScreen(s));
        }
        if (room.contour) {
            for (const PlanPoint& p : *room.contour) {
                contour_ << onScreen(p);
            }
        }
        bounds_ = contour_.boundingRect();
        for (const QPointF& s : sounders_) {
            bounds_ |= QRectF(s.x() - radius_, s.y() - radius_, 2 * radius_, 2 * radius_);
        }
        setToolTip(name_ + QLatin1Char('\n') + qs(room.status));
    }

    quint64 key() const { return key_; }
    const QPolygonF& contour() const { return contour_; }
    void setCurrent(bool current) {
        current_ = current;
        setZValue(current ? 1 : 0);
        update();
    }

    QRectF boundingRect() const override {
        // The marks and the name reach some pixels past the shapes: a
        // margin of a thirtieth of the room, at least.
        const qreal margin = std::max(bounds_.width(), bounds_.height()) / 30;
        return bounds_.adjusted(-margin, -margin, margin, margin);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const FloorColours& colours = kFloorColours;
        if (radius_ > 0) {
            painter->setPen(cosmetic(colours.circle, 1));
            painter->setBrush(colours.circleFill);
            for (const QPointF& s : sounders_) {
                painter->drawEllipse(s, radius_, radius_);
            }
        }
        if (!contour_.isEmpty()) {
            painter->setPen(
                cosmetic(current_ ? colours.current : colours.room, current_ ? 3 : 1.5));
            painter->setBrush(current_ ? colours.currentFill : colours.roomFill);
            painter->drawPolygon(contour_);
        }
        // In the device's pixels from here on.
        const QTransform world = painter->worldTransform();
        painter->save();
        painter->resetTransform();
        painter->setPen(cosmetic(colours.sounder, 1));
        painter->setBrush(colours.sounder);
        for (const QPointF& s : sounders_) {
            painter->drawEllipse(world.map(s), kFloorMarkRadius, kFloorMarkRadius);
        }
        if (!contour_.isEmpty()) {
            painter->setPen(colours.room);
            QRectF box = painter->fontMetrics().boundingRect(name_);
            box.moveCenter(world.map(contour_.boundingRect().center()));
            painter->drawText(box, Qt::AlignCenter, name_);
        }
        painter->restore();
    }

private:
    quint64 key_;
    QString name_;
    QPolygonF contour_;
    std::vector<QPointF> sounders_;
    qreal radius_ = 0;
    QRectF bounds_;
    bool current_ = false;
};

}  // namespace

void FloorPlanView::showFloor(const std::vector<FloorRoom>& rooms,
                              const std::vector<quint64>& keys) {
    const bool wasEmpty = contours_.isEmpty();
    scene_->clear();
    contours_.clear();
    QRectF all;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        auto* item = new RoomItem(rooms[i], keys[i]);
        scene_->addItem(item);
        all |= item->boundingRect();
        if (!item->contour().isEmpty()) {
            contours_.insert(keys[i], item);
        }
    }
    setSceneRect(all.adjusted(-all.width() * 0.05, -all.height() * 0.05, all.width() * 0.05,
                              all.height() * 0.05));
    if (wasEmpty && !contours_.isEmpty()) {
        fitInView(sceneRect(), Qt::KeepAspectRatio);
    }
    if (contours_.contains(current_)) {
        styleRoom(current_);
    }
}

void FloorPlanView::setCurrentRoom(quint64 key) {
    const quint64 before = current_;
    current_ = key;
    styleRoom(before);
    styleRoom(key);
}

void FloorPlanView::styleRoom(quint64 key) {
    if (auto* room = static_cast<RoomItem*>(contours_.value(key, nullptr))) {
        room->setCurrent(key == current_);
    }
}

QPoint FloorPlanView::viewPointOf(quint64 key) const {
    const auto* room = static_cast<const RoomItem*>(contours_.value(key, nullptr));
    return room == nullptr ? QPoint() : mapFromScene(room->contour().boundingRect().center());
}

quint64 FloorPlanView::roomAt(const QPoint& viewPoint) const {
    // The smallest room under the pointer: a room drawn inside a larger one
    // is the one meant.
    quint64 found = 0;
    qreal least = 0;
    const QPointF at = mapToScene(viewPoint);
    for (auto it = contours_.begin(); it != contours_.end(); ++it) {
        const QPolygonF& polygon = static_cast<const RoomItem*>(it.value())->contour();
        if (polygon.containsPoint(at, Qt::OddEvenFill)) {
            const QRectF box = polygon.boundingRect();
            const qreal area = box.width() * box.height();
            if (found == 0 || area < least) {
                found = it.key();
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

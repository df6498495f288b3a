// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor_plan_view.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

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

const QColor& kRoomColour = kFloorColours.room;
const QColor& kCurrentColour = kFloorColours.current;
const QColor& kSounderColour = kFloorColours.sounder;
const QColor& kCircleColour = kFloorColours.circle;
constexpr qreal kMarkRadius = kFloorMarkRadius;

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

void FloorPlanView::showFloor(const std::vector<FloorRoom>& rooms,
                              const std::vector<quint64>& keys) {
    const bool wasEmpty = contours_.isEmpty();
    scene_->clear();
    contours_.clear();
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const FloorRoom& room = rooms[i];
        const quint64 key = keys[i];
        if (room.circleRadius > 0) {
            for (const PlanPoint& s : room.sounders) {
                const QPointF c = onScreen(s);
                auto* circle =
                    scene_->addEllipse(c.x() - room.circleRadius, c.y() - room.circleRadius,
                                       2 * room.circleRadius, 2 * room.circleRadius,
                                       cosmetic(kCircleColour, 1), QColor(0x30, 0x80, 0xe0, 0x18));
                circle->setZValue(0);
            }
        }
        if (room.contour) {
            QPolygonF polygon;
            for (const PlanPoint& p : *room.contour) {
                polygon << onScreen(p);
            }
            auto* contour =
                scene_->addPolygon(polygon, cosmetic(kRoomColour, 1.5), kFloorColours.roomFill);
            contour->setZValue(1);
            contour->setData(0, key);
            contour->setToolTip(qs(room.name) + QLatin1Char('\n') + qs(room.status));
            contours_.insert(key, contour);
            auto* name = scene_->addSimpleText(qs(room.name));
            name->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            name->setPos(polygon.boundingRect().center());
            // Centred on the room, in the screen's pixels.
            const QRectF box = name->boundingRect();
            name->setTransform(QTransform::fromTranslate(-box.width() / 2, -box.height() / 2));
            name->setZValue(3);
        }
        for (const PlanPoint& s : room.sounders) {
            auto* mark =
                scene_->addEllipse(-kMarkRadius, -kMarkRadius, 2 * kMarkRadius, 2 * kMarkRadius,
                                   cosmetic(kSounderColour, 1), kSounderColour);
            mark->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            mark->setPos(onScreen(s));
            mark->setZValue(2);
        }
    }
    const QRectF all = scene_->itemsBoundingRect();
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
    QGraphicsPolygonItem* contour = contours_.value(key, nullptr);
    if (contour == nullptr) {
        return;
    }
    const bool current = key == current_;
    contour->setPen(cosmetic(current ? kCurrentColour : kRoomColour, current ? 3 : 1.5));
    contour->setBrush(current ? kFloorColours.currentFill : kFloorColours.roomFill);
}

QPoint FloorPlanView::viewPointOf(quint64 key) const {
    const QGraphicsPolygonItem* contour = contours_.value(key, nullptr);
    return contour == nullptr ? QPoint() : mapFromScene(contour->polygon().boundingRect().center());
}

quint64 FloorPlanView::roomAt(const QPoint& viewPoint) const {
    // The smallest room under the pointer: a room drawn inside a larger one
    // is the one meant.
    quint64 found = 0;
    qreal least = 0;
    const QPointF at = mapToScene(viewPoint);
    for (auto it = contours_.begin(); it != contours_.end(); ++it) {
        const QPolygonF& polygon = it.value()->polygon();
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

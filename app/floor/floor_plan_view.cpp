// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor/floor_plan_view.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QToolTip>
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
    // The floor fits the view until the user zooms or pans.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    showAll_ = new QAction(QStringLiteral("Показать всё"), this);
    showAll_->setObjectName(QStringLiteral("showWholeFloor"));
    showAll_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::Key_Home)});
    showAll_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    showAll_->setShortcutVisibleInContextMenu(true);
    addAction(showAll_);
    connect(showAll_, &QAction::triggered, this, [this] { fitFloor(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setBackgroundBrush(Qt::white);
    setToolTip(QStringLiteral(
        "План этажа: колесо — масштаб, перетаскивание — сдвиг, щелчок — выбрать помещение, "
        "двойной щелчок — открыть в окне расчёта, Ctrl+0 — показать всё"));
}

namespace {

constexpr qreal kMarkRadius = kFloorMarkRadius;
// A room this many pixels across, or more, shows its sounders and name.
constexpr qreal kDetailPixels = 48;
// Pixels between a name and its room's sides.
constexpr qreal kNamePadding = 3;
// A name cut shorter than this, "…" included, is left out.
constexpr int kLeastNameCharacters = 4;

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
        names_.clear();
        for (const RoomShape* room : shown) {
            if (detailed(*room) && !room->contour.isEmpty()) {
                placeName(*painter, world, *room);
            }
        }
        painter->restore();
    }

    // Where the last painting put the names, in the device's pixels.
    const std::vector<QRectF>& names() const { return names_; }

private:
    // The room's name inside its contour, clear of its sounders and of the
    // names placed before: in the middle, or as near it as it fits, cut
    // short with "…" where the room is too narrow, or not at all.
    void placeName(QPainter& painter, const QTransform& world, const RoomShape& room) {
        const QFontMetricsF metrics(painter.font());
        const QPolygonF contour = world.map(room.contour);
        const QRectF box = contour.boundingRect();
        QString text = room.name;
        if (metrics.horizontalAdvance(text) > box.width() - 2 * kNamePadding) {
            text = metrics.elidedText(text, Qt::ElideRight, box.width() - 2 * kNamePadding);
            if (text.size() < kLeastNameCharacters) {
                return;
            }
        }
        QRectF rect(QPointF(0, 0), QSizeF(metrics.horizontalAdvance(text), metrics.height()));
        std::vector<QPointF> marks;
        for (const QPointF& s : room.sounders) {
            const QPointF at = world.map(s);
            if (box.adjusted(-kMarkRadius, -kMarkRadius, kMarkRadius, kMarkRadius).contains(at)) {
                marks.push_back(at);
            }
        }
        const auto free = [&](const QRectF& r) {
            for (const QPointF& corner :
                 {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                if (!contour.containsPoint(corner, Qt::OddEvenFill)) {
                    return false;
                }
            }
            const QRectF clear = r.adjusted(-kMarkRadius, -kMarkRadius, kMarkRadius, kMarkRadius);
            return std::none_of(marks.begin(), marks.end(),
                                [&](const QPointF& m) { return clear.contains(m); }) &&
                   std::none_of(names_.begin(), names_.end(),
                                [&](const QRectF& n) { return n.intersects(r); });
        };
        const QPointF centre = box.center();
        const qreal step = rect.height() / 2;
        const int steps = static_cast<int>(std::min(box.height() / step, 64.0));
        for (int i = 0; i <= steps; ++i) {
            // The middle, then half a line below and above it, then further.
            const qreal dy = (i % 2 == 0 ? 1 : -1) * step * ((i + 1) / 2);
            rect.moveCenter(centre + QPointF(0, dy));
            if (free(rect)) {
                painter.drawText(rect, Qt::AlignCenter, text);
                names_.push_back(rect);
                return;
            }
        }
    }

    std::vector<RoomShape> rooms_;
    QRectF bounds_;
    quint64 current_ = 0;
    std::vector<QRectF> names_;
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
    if (wasEmpty || fitted_) {
        fitFloor();
    }
}

void FloorPlanView::fitFloor() {
    fitted_ = true;
    if (floor_ != nullptr && !roomIndex_.isEmpty()) {
        fitInView(sceneRect(), Qt::KeepAspectRatio);
    }
}

std::vector<QRectF> FloorPlanView::nameRects() const {
    return floor_ != nullptr ? floor_->names() : std::vector<QRectF>{};
}

void FloorPlanView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    if (fitted_) {
        fitFloor();
    }
}

void FloorPlanView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    if (fitted_) {
        fitFloor();
    }
}

bool FloorPlanView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Over a room, its whole name, which the plan may cut short.
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const quint64 key = roomAt(help->pos()); key != 0) {
            const RoomShape& room =
                floor_->rooms()[static_cast<std::size_t>(roomIndex_.value(key))];
            QToolTip::showText(help->globalPos(), room.name, viewport());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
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
    fitted_ = false;
    event->accept();
}

void FloorPlanView::mouseReleaseEvent(QMouseEvent* event) {
    // A drag, not a click: the user panned.
    if ((event->position() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        fitted_ = false;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void FloorPlanView::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position();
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/floor_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>

#include "qt/utf8_text.h"

namespace sp {

namespace {

// Draws a floor plan into an image of a given size, scaled to fit and centred. The extent of the
// contours and circles is gathered first, and Fit turns it into one scale and two offsets through
// which every plan point is mapped to pixels. An extent without width or height leaves the picture
// white, and that check has to precede Fit, which divides by both. The drawing then goes over the
// rooms once per layer, and each name is placed by testing its text box against the contour
// already in pixels.
constexpr int kMargin = 24;  // px

// The floor's extent: contours, sounders and circles.
struct Extent {
    // The bounds start inside out, so the first point added sets all four, and an extent with
    // nothing added counts as empty.
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();

    void add(PlanPoint p, double r) {
        left = std::min(left, p.x - r);
        right = std::max(right, p.x + r);
        bottom = std::min(bottom, p.y - r);
        top = std::max(top, p.y + r);
    }
    bool empty() const { return !(right > left) || !(top > bottom); }
};

Extent extentOf(const std::vector<FloorRoom>& rooms) {
    Extent extent;
    for (const FloorRoom& room : rooms) {
        if (room.contour) {
            for (const PlanPoint& p : *room.contour) {
                extent.add(p, 0);
            }
        }
        for (const PlanPoint& s : room.sounders) {
            // The whole circle is counted, not just its centre, so that it is not cut off at the
            // edge of the picture.
            extent.add(s, room.circleRadius);
        }
    }
    return extent;
}

// The extent fitted to a picture, centred, the plan's Y up the picture.
struct Fit {
    // The smaller of the two scales lets both directions fit. A plan 20 by 10 in a picture of 648
    // by 248 allows 30 and 20, so 20 is taken, giving dx = 124 and dy = 24.
    Fit(const Extent& extent, QSize size)
        : extent(extent),
          scale(std::min((size.width() - 2 * kMargin) / (extent.right - extent.left),
                         (size.height() - 2 * kMargin) / (extent.top - extent.bottom))),
          dx((size.width() - (extent.right - extent.left) * scale) / 2),
          dy((size.height() - (extent.top - extent.bottom) * scale) / 2) {}

    QPointF at(PlanPoint p) const {
        // Y is measured down from the extent's top, because picture rows grow downwards.
        return QPointF(dx + (p.x - extent.left) * scale, dy + (extent.top - p.y) * scale);
    }
    template <typename Points>
    QPolygonF polygon(const Points& points) const {
        QPolygonF polygon;
        for (const PlanPoint& p : points) {
            polygon << at(p);
        }
        return polygon;
    }

    Extent extent;
    // Declared before dx and dy, which are computed from it: members are initialised in the order
    // of declaration.
    double scale;
    double dx;
    double dy;
};

// Where a room's name goes: the middle of its contour's box, or for a room
// whose middle is not its own (an L, a U) the nearest place a line or two
// away, up, down or aside, where the name lies within the contour; the
// middle where none does.
QRectF nameBox(const QPolygonF& contour, QRectF box) {
    const QRectF bounds = contour.boundingRect();
    const auto inside = [&](const QRectF& r) {
        for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            if (!contour.containsPoint(corner, Qt::OddEvenFill)) {
                return false;
            }
        }
        return true;
    };
    const QPointF centre = bounds.center();
    // At least one pixel, so that a text box without height does not make the division below one
    // by zero.
    const qreal step = std::max<qreal>(box.height() / 2, 1);
    const int steps =
        static_cast<int>(std::min(std::max(bounds.width(), bounds.height()) / step, 64.0));
    for (int i = 0; i <= steps; ++i) {
        const qreal d = step * i;
        // The first round has d = 0 and tries the centre itself; after that the nearest distance
        // wins, and at equal distance below comes before above, then right, then left.
        for (const QPointF& offset :
             {QPointF(0, d), QPointF(0, -d), QPointF(d, 0), QPointF(-d, 0)}) {
            box.moveCenter(centre + offset);
            if (inside(box)) {
                return box;
            }
        }
    }
    // The box still stands at the last place tried, so it has to be moved back.
    box.moveCenter(centre);
    return box;
}

}  // namespace

QImage floorPicture(const std::vector<FloorRoom>& rooms, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const Extent extent = extentOf(rooms);
    if (extent.empty()) {
        return image;
    }
    const Fit fit(extent, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const FloorColours& colours = kFloorColours;
    // The circles under the rooms, the sounders over them, the names last.
    painter.setPen(QPen(colours.circle, 1));
    painter.setBrush(colours.circleFill);
    // A pass of its own over all the rooms, so that one room's circle cannot cover the contour of
    // a room drawn earlier.
    for (const FloorRoom& room : rooms) {
        const double r = room.circleRadius * fit.scale;
        for (const PlanPoint& s : room.sounders) {
            if (r > 0) {
                painter.drawEllipse(fit.at(s), r, r);
            }
        }
    }
    painter.setPen(QPen(colours.room, 1.5));
    painter.setBrush(colours.roomFill);
    for (const FloorRoom& room : rooms) {
        if (room.contour) {
            painter.drawPolygon(fit.polygon(*room.contour));
        }
    }
    painter.setPen(QPen(colours.sounder, 1));
    painter.setBrush(colours.sounder);
    for (const FloorRoom& room : rooms) {
        for (const PlanPoint& s : room.sounders) {
            // The mark's radius is not multiplied by the scale, so marks look the same size on a
            // small floor and a large one.
            painter.drawEllipse(fit.at(s), kFloorMarkRadius, kFloorMarkRadius);
        }
    }
    painter.setPen(colours.room);
    for (const FloorRoom& room : rooms) {
        if (room.contour) {
            const QString name = qs(room.name);
            const QPolygonF contour = fit.polygon(*room.contour);
            // The font metrics supply only the size of the box; nameBox chooses where it goes.
            painter.drawText(nameBox(contour, painter.fontMetrics().boundingRect(name)),
                             Qt::AlignCenter, name);
        }
    }
    return image;
}

}  // namespace sp

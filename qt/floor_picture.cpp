// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/floor_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>

#include "qt/utf8_text.h"

namespace sp {

namespace {

constexpr int kMargin = 24;  // px

}  // namespace

QImage floorPicture(const std::vector<FloorRoom>& rooms, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The floor's extent: contours, sounders and circles.
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    double bottom = left;
    double top = -left;
    const auto add = [&](PlanPoint p, double r) {
        left = std::min(left, p.x - r);
        right = std::max(right, p.x + r);
        bottom = std::min(bottom, p.y - r);
        top = std::max(top, p.y + r);
    };
    for (const FloorRoom& room : rooms) {
        if (room.contour) {
            for (const PlanPoint& p : *room.contour) {
                add(p, 0);
            }
        }
        for (const PlanPoint& s : room.sounders) {
            add(s, room.circleRadius);
        }
    }
    if (!(right > left) || !(top > bottom)) {
        return image;
    }
    const double scale = std::min((size.width() - 2 * kMargin) / (right - left),
                                  (size.height() - 2 * kMargin) / (top - bottom));
    // Centred, the plan's Y up the picture.
    const double dx = (size.width() - (right - left) * scale) / 2;
    const double dy = (size.height() - (top - bottom) * scale) / 2;
    const auto at = [&](PlanPoint p) {
        return QPointF(dx + (p.x - left) * scale, dy + (top - p.y) * scale);
    };

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const FloorColours& colours = kFloorColours;
    painter.setPen(QPen(colours.circle, 1));
    painter.setBrush(colours.circleFill);
    for (const FloorRoom& room : rooms) {
        const double r = room.circleRadius * scale;
        for (const PlanPoint& s : room.sounders) {
            if (r > 0) {
                painter.drawEllipse(at(s), r, r);
            }
        }
    }
    painter.setPen(QPen(colours.room, 1.5));
    painter.setBrush(colours.roomFill);
    for (const FloorRoom& room : rooms) {
        if (room.contour) {
            QPolygonF polygon;
            for (const PlanPoint& p : *room.contour) {
                polygon << at(p);
            }
            painter.drawPolygon(polygon);
        }
    }
    painter.setPen(QPen(colours.sounder, 1));
    painter.setBrush(colours.sounder);
    for (const FloorRoom& room : rooms) {
        for (const PlanPoint& s : room.sounders) {
            painter.drawEllipse(at(s), kFloorMarkRadius, kFloorMarkRadius);
        }
    }
    painter.setPen(colours.room);
    for (const FloorRoom& room : rooms) {
        if (room.contour) {
            QPolygonF polygon;
            for (const PlanPoint& p : *room.contour) {
                polygon << at(p);
            }
            const QString name = qs(room.name);
            QRectF box = painter.fontMetrics().boundingRect(name);
            box.moveCenter(polygon.boundingRect().center());
            painter.drawText(box, Qt::AlignCenter, name);
        }
    }
    return image;
}

}  // namespace sp

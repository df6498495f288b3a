// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/painter_canvas.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <optional>
#include <utility>

#include "qt/utf8_text.h"

namespace sp {

namespace {

// Turns the pixel canvas's calls into vector drawing through a QPainter. Lines gather in pending_
// and go out in flush(), which every other shape, text, reset and pen change calls first, so that
// the drawing order and each line's colour hold. Pen and brush are kept as fields and handed to
// the painter just before a shape is drawn. The painter is borrowed and must still be active when
// the canvas is destroyed, because the destructor flushes.
QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// A pixel's centre.
constexpr double kCentre = 0.5;

struct Segment {
    QPointF from;
    QPointF to;
};

// The part of the segment inside the box [lo, hi] on both axes (Liang and
// Barsky's clipping), or nothing.
std::optional<Segment> clipped(QPointF a, QPointF b, QPointF lo, QPointF hi) {
    // The part kept runs from t0 to t1 along a to b. From x = -5 to 5 with lo.x = -1, the left
    // edge gives t = -4 / -10 = 0.4, so the part starts at x = -1.
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // Each edge: p * t <= q keeps the point inside.
    const std::pair<double, double> edges[] = {
        {-dx, a.x() - lo.x()}, {dx, hi.x() - a.x()}, {-dy, a.y() - lo.y()}, {dy, hi.y() - a.y()}};
    for (const auto& [p, q] : edges) {
        // Parallel to this edge: wholly outside it, or not limited by it.
        if (p == 0) {
            if (q < 0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = q / p;
        if (p < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return std::nullopt;
        }
    }
    return Segment{{a.x() + t0 * dx, a.y() + t0 * dy}, {a.x() + t1 * dx, a.y() + t1 * dy}};
}

}  // namespace

QFont planFont() {
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    QFont font = painter.font();
    // A size in pixels keeps the text from changing with the device's resolution, as a size in
    // points would.
    font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

PainterCanvas::PainterCanvas(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height), pen_(Qt::black), brush_(Qt::white) {
    painter_.setFont(planFont());
    painter_.setRenderHint(QPainter::Antialiasing, true);
}

PainterCanvas::~PainterCanvas() {
    flush();
}

void PainterCanvas::reset() {
    flush();
    painter_.fillRect(QRectF(0, 0, width_, height_), Qt::white);
    pen_ = Qt::black;
    brush_ = Qt::white;
    brushSolid_ = true;
    curX_ = 0;
    curY_ = 0;
}

void PainterCanvas::setPenColor(Rgb color) {
    flush();
    pen_ = toQColor(color);
}

// Needs no flush: the lines held back are polylines, which take no fill.
void PainterCanvas::setBrushColor(Rgb color) {
    brush_ = toQColor(color);
    brushSolid_ = true;
}

void PainterCanvas::setBrushClear() {
    brushSolid_ = false;
}

void PainterCanvas::applyPen() {
    QPen pen(pen_, 1.0);
    // A flat cap ends a line at the pixel's centre; Qt's default square cap would add half a unit.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
}

void PainterCanvas::applyBrush() {
    painter_.setBrush(brushSolid_ ? QBrush(brush_) : QBrush(Qt::NoBrush));
}

void PainterCanvas::flush() {
    if (pending_.size() >= 2) {
        applyPen();
        painter_.drawPolyline(pending_);
    }
    pending_.clear();
}

// Does not break the polyline by itself; lineTo() compares points, so a move to the current
// position keeps the line joined.
void PainterCanvas::moveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
}

void PainterCanvas::lineTo(int x, int y) {
    const QPointF from(curX_ + kCentre, curY_ + kCentre);
    const QPointF to(x + kCentre, y + kCentre);
    // The position moves on even when the segment is cut away, as the next line starts there.
    curX_ = x;
    curY_ = y;
    // A pixel's breadth of room around the surface, so that a line along an
    // edge keeps both its halves.
    const auto part = clipped(from, to, QPointF(-1, -1), QPointF(width_ + 1, height_ + 1));
    if (!part || part->from == part->to) {
        return;
    }
    // A part that does not start where the last one ended, after a move or a cut at the border,
    // begins a new polyline.
    if (pending_.isEmpty() || pending_.back() != part->from) {
        flush();
        pending_.append(part->from);
    }
    pending_.append(part->to);
}

bool PainterCanvas::touchesSurface(int x1, int y1, int x2, int y2) const {
    return x2 > x1 && y2 > y1 && x2 > 0 && y2 > 0 && x1 < width_ && y1 < height_;
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2) {
    flush();
    if (!touchesSurface(x1, y1, x2, y2)) {
        return;
    }
    // Edges beyond the surface are moved to just outside it, where they are
    // not seen, instead of being carried to the device.
    const double left = std::max<double>(x1, -2) + kCentre;
    const double top = std::max<double>(y1, -2) + kCentre;
    const double right = std::min<double>(static_cast<double>(x2) - 1, width_ + 1) + kCentre;
    const double bottom = std::min<double>(static_cast<double>(y2) - 1, height_ + 1) + kCentre;
    applyPen();
    applyBrush();
    // A box one pixel wide or high, such as x1 = 4 and x2 = 5, has both edges at 4.5 and is drawn
    // as one line.
    if (right == left || bottom == top) {
        painter_.drawLine(QPointF(left, top), QPointF(right, bottom));
        return;
    }
    painter_.drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

void PainterCanvas::ellipse(int x1, int y1, int x2, int y2) {
    flush();
    if (!touchesSurface(x1, y1, x2, y2)) {
        return;
    }
    applyPen();
    applyBrush();
    // The box goes out as given, since pulling its edges in would change the curve.
    painter_.drawEllipse(QRectF(
        QPointF(x1 + kCentre, y1 + kCentre),
        QPointF(static_cast<double>(x2) - 1 + kCentre, static_cast<double>(y2) - 1 + kCentre)));
}

void PainterCanvas::polygon(const std::vector<PixelPoint>& points) {
    flush();
    QPolygonF shape;
    shape.reserve(static_cast<qsizetype>(points.size()));
    for (const PixelPoint& p : points) {
        shape.append(QPointF(p.x + kCentre, p.y + kCentre));
    }
    applyPen();
    applyBrush();
    painter_.drawPolygon(shape, Qt::OddEvenFill);
}

void PainterCanvas::textOut(int x, int y, std::string_view utf8) {
    flush();
    const QString text = qs(utf8);
    const QRectF box(x, y, 1000, 1000);
    // A solid brush paints the text's background; a clear one leaves what lies beneath.
    if (brushSolid_) {
        const QRectF used = painter_.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text);
        painter_.fillRect(used, brush_);
    }
    // Text is black whatever pen_ holds; the next shape sets its own pen again.
    painter_.setPen(QPen(Qt::black));
    painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace sp

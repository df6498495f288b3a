#include "app/qimage_canvas.h"

#include <QGuiApplication>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace sp {

namespace {

QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// Products of two pixel distances need more than 64 bits.
__extension__ using Wide = __int128;

// floor(n / d) for d > 0.
Wide floorDiv(Wide n, Wide d) {
    Wide q = n / d;
    if ((n % d != 0) && (n < 0)) {
        --q;
    }
    return q;
}

// The pixels of the line from (x0, y0) to (x1, y1), end point excluded, that
// fall inside a width x height image. The line steps one pixel at a time
// along its major axis and rounds the minor coordinate, as Bresenham's
// algorithm does; only the steps that can land inside the image are visited,
// so a line millions of pixels long costs no more than one across the image.
std::vector<QPoint> visibleLinePixels(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                      std::int64_t y1, int width, int height) {
    std::vector<QPoint> points;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) {
        return points;
    }
    const bool xMajor = adx >= ady;
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t steps = xMajor ? adx : ady;
    const std::int64_t majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t majorLimit = xMajor ? width : height;
    const std::int64_t minorLimit = xMajor ? height : width;

    // Steps t in [0, steps) whose major coordinate major0 + t * dir lies in
    // [0, majorLimit).
    std::int64_t tFirst = 0;
    std::int64_t tLast = steps - 1;
    if (majorDir > 0) {
        tFirst = std::max<std::int64_t>(tFirst, -major0);
        tLast = std::min<std::int64_t>(tLast, majorLimit - 1 - major0);
    } else {
        tFirst = std::max<std::int64_t>(tFirst, major0 - (majorLimit - 1));
        tLast = std::min<std::int64_t>(tLast, major0);
    }
    for (std::int64_t t = tFirst; t <= tLast; ++t) {
        const std::int64_t major = major0 + t * majorDir;
        // minor = minor0 + round(t * minorDelta / steps), halves rounded up.
        const Wide offset =
            floorDiv(static_cast<Wide>(2) * t * minorDelta + steps, static_cast<Wide>(2) * steps);
        const Wide minor = minor0 + offset;
        if (minor < 0 || minor >= minorLimit) {
            continue;
        }
        const int mi = static_cast<int>(minor);
        const int ma = static_cast<int>(major);
        points.emplace_back(xMajor ? ma : mi, xMajor ? mi : ma);
    }
    return points;
}

// A box coordinate moved into [-1, limit + 1]: its visible pixels stay as they are.
int clampBox(int v, int limit) {
    return std::clamp(v, -1, limit + 1);
}

}  // namespace

QImageCanvas::QImageCanvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

QImageCanvas::~QImageCanvas() {
    finish();
}

QPainter& QImageCanvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *painter_;
}

void QImageCanvas::finish() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

const QImage& QImageCanvas::image() {
    finish();
    return image_;
}

void QImageCanvas::reset() {
    finish();
    image_.fill(Qt::white);
    pen_ = Qt::black;
    brush_ = Qt::white;
    brushSolid_ = true;
    curX_ = 0;
    curY_ = 0;
}

void QImageCanvas::setPenColor(Rgb color) {
    pen_ = toQColor(color);
}

void QImageCanvas::setBrushColor(Rgb color) {
    brush_ = toQColor(color);
    brushSolid_ = true;
}

void QImageCanvas::setBrushClear() {
    brushSolid_ = false;
}

void QImageCanvas::moveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
}

void QImageCanvas::lineTo(int x, int y) {
    const auto points = visibleLinePixels(curX_, curY_, x, y, width(), height());
    curX_ = x;
    curY_ = y;
    if (points.empty()) {
        return;
    }
    QPainter& p = painter();
    p.setPen(QPen(pen_, 0));
    p.drawPoints(points.data(), static_cast<int>(points.size()));
}

void QImageCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const int W = width();
    const int H = height();
    x1 = clampBox(x1, W);
    x2 = clampBox(x2, W);
    y1 = clampBox(y1, H);
    y2 = clampBox(y2, H);
    if (x2 <= 0 || y2 <= 0 || x1 >= W || y1 >= H) {
        return;
    }
    QPainter& p = painter();
    if (brushSolid_ && x2 - x1 > 2 && y2 - y1 > 2) {
        p.fillRect(QRect(QPoint(x1 + 1, y1 + 1), QPoint(x2 - 2, y2 - 2)), brush_);
    }
    // The outline: columns x1 and x2 - 1, rows y1 and y2 - 1.
    p.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y1)), pen_);
    p.fillRect(QRect(QPoint(x1, y2 - 1), QPoint(x2 - 1, y2 - 1)), pen_);
    p.fillRect(QRect(QPoint(x1, y1), QPoint(x1, y2 - 1)), pen_);
    p.fillRect(QRect(QPoint(x2 - 1, y1), QPoint(x2 - 1, y2 - 1)), pen_);
}

void QImageCanvas::ellipse(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const double W = width();
    const double H = height();
    if (x2 <= 0 || y2 <= 0 || x1 >= W || y1 >= H) {
        return;  // wholly outside the picture
    }
    // An ellipse that holds the whole picture inside its outline shows only
    // its fill there.
    const double cx = (static_cast<double>(x1) + x2 - 1) / 2;
    const double cy = (static_cast<double>(y1) + y2 - 1) / 2;
    const double rx = (static_cast<double>(x2) - x1 - 1) / 2;
    const double ry = (static_cast<double>(y2) - y1 - 1) / 2;
    auto inside = [&](double px, double py) {
        const double u = (px - cx) / rx;
        const double v = (py - cy) / ry;
        return u * u + v * v < 0.9;
    };
    if (rx > 0 && ry > 0 && inside(-1, -1) && inside(W, -1) && inside(-1, H) && inside(W, H)) {
        if (brushSolid_) {
            painter().fillRect(QRect(0, 0, width(), height()), brush_);
        }
        return;
    }
    QPainter& p = painter();
    p.setPen(QPen(pen_, 0));
    p.setBrush(brushSolid_ ? QBrush(brush_) : QBrush(Qt::NoBrush));
    p.drawEllipse(
        QRectF(x1, y1, static_cast<double>(x2) - x1 - 1, static_cast<double>(y2) - y1 - 1));
}

void QImageCanvas::textOut(int x, int y, std::string_view utf8) {
    QPainter& p = painter();
    p.setPen(QPen(Qt::black, 0));
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QRect box(x, y, 1000, 1000);
    if (brushSolid_) {
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text);
        p.fillRect(used, brush_);
    }
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace sp

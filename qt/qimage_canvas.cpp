// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qimage_canvas.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/vector_state.h"

namespace sp {

namespace {

QRgb toQRgb(Rgb c) {
    return qRgb(c.r, c.g, c.b);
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

// Calls plot(x, y) for the pixels of the line from (x0, y0) to (x1, y1), end
// point excluded, that fall inside a width x height image. The line steps one
// pixel at a time along its major axis and rounds the minor coordinate, as
// Bresenham's algorithm does; only the steps that can land inside the image
// are visited, so a line millions of pixels long costs no more than one
// across the image.
template <typename Plot>
void forVisibleLinePixels(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                          int width, int height, Plot plot) {
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) {
        return;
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
    if (tFirst > tLast) {
        return;
    }
    // minor = minor0 + round(t * minorDelta / steps), halves rounded up:
    // offset = floor(n / d) with n = 2 t minorDelta + steps and d = 2 steps.
    // The first step's quotient and remainder take a wide division; each
    // later step adds 2 minorDelta, at most d in size, to n, which moves the
    // quotient by one at most and keeps every value within 64 bits.
    const std::int64_t d = 2 * steps;
    const std::int64_t increment = 2 * minorDelta;
    const Wide n = static_cast<Wide>(2) * tFirst * minorDelta + steps;
    const Wide q = floorDiv(n, d);
    std::int64_t rest = static_cast<std::int64_t>(n - q * d);  // in [0, d)
    // The first offset is within the line's own extent from minor0.
    std::int64_t minor = minor0 + static_cast<std::int64_t>(q);
    std::int64_t major = major0 + tFirst * majorDir;
    for (std::int64_t t = tFirst; t <= tLast; ++t) {
        if (minor >= 0 && minor < minorLimit) {
            const int mi = static_cast<int>(minor);
            const int ma = static_cast<int>(major);
            plot(xMajor ? ma : mi, xMajor ? mi : ma);
        }
        major += majorDir;
        rest += increment;
        if (rest >= d) {
            rest -= d;
            ++minor;
        } else if (rest < 0) {
            rest += d;
            --minor;
        }
    }
}

// The ellipse in a box w pixels wide and h high, right and bottom edges
// excluded, is the set of pixels whose centres lie in the ellipse inscribed
// in the box. Its row y, counted from the box's top, holds the pixels x,
// counted from the box's left, with |2x + 1 − w| <= reach(y): a reach of k
// half-pixels either side of the box's middle. Every row of the box holds at
// least its middle pixel (two for an even width), so the shape touches the
// top and bottom of its box; -1 for a row outside the box.
std::int64_t rowReach(std::int64_t y, std::int64_t w, std::int64_t h) {
    if (y < 0 || y >= h) {
        return -1;
    }
    const double across = static_cast<double>(2 * y + 1 - h) / static_cast<double>(h);
    std::int64_t k =
        static_cast<std::int64_t>(static_cast<double>(w) * std::sqrt(1 - across * across));
    // Only reaches with the parity of w − 1 fall on pixel centres.
    if ((k - (w - 1)) % 2 != 0) {
        --k;
    }
    return std::max(k, (w - 1) % 2);
}

// Ellipses of up to this many rows have their rows' reaches remembered, up
// to this many sizes at a time.
constexpr std::int64_t kRememberedHeight = 256;
constexpr std::size_t kRememberedSizes = 32;

}  // namespace

QImageCanvas::QImageCanvas(int width, int height)
    : image_(width, height, QImage::Format_RGB32),
      width_(image_.width()),
      height_(image_.height()) {
    image_.fill(Qt::white);
}

void QImageCanvas::reset() {
    image_.fill(Qt::white);
    // Qt's fill leaves the wide vector registers in use, which slows the
    // drawing's arithmetic that follows several times over.
    clearUpperVectorState();
    pen_ = qRgb(0, 0, 0);
    brush_ = qRgb(255, 255, 255);
    brushSolid_ = true;
    curX_ = 0;
    curY_ = 0;
}

void QImageCanvas::setPenColor(Rgb color) {
    pen_ = toQRgb(color);
}

void QImageCanvas::setBrushColor(Rgb color) {
    brush_ = toQRgb(color);
    brushSolid_ = true;
}

void QImageCanvas::setBrushClear() {
    brushSolid_ = false;
}

void QImageCanvas::fillRow(std::int64_t y, std::int64_t from, std::int64_t to, QRgb colour) {
    if (y < 0 || y >= height_) {
        return;
    }
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, width_ - 1);
    if (from > to) {
        return;
    }
    QRgb* row = pixels_ + y * stride_;
    std::fill(row + from, row + to + 1, colour);
}

void QImageCanvas::beginPixels() {
    if (pixels_ == nullptr) {
        // Writing detaches the image from any copy handed out by image().
        pixels_ = reinterpret_cast<QRgb*>(image_.bits());
        stride_ = image_.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    }
}

void QImageCanvas::moveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
}

void QImageCanvas::lineTo(int x, int y) {
    beginPixels();
    // Every pixel plotted lies in the image.
    forVisibleLinePixels(curX_, curY_, x, y, width(), height(),
                         [&](int px, int py) { pixels_[py * stride_ + px] = pen_; });
    curX_ = x;
    curY_ = y;
}

void QImageCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1 || x2 <= 0 || y2 <= 0 || x1 >= width() || y1 >= height()) {
        return;  // no pixel, or none in the image
    }
    beginPixels();
    const std::int64_t right = std::int64_t{x2} - 1;
    const std::int64_t bottom = std::int64_t{y2} - 1;
    fillRow(y1, x1, right, pen_);
    fillRow(bottom, x1, right, pen_);
    const std::int64_t from = std::max<std::int64_t>(std::int64_t{y1} + 1, 0);
    const std::int64_t to = std::min<std::int64_t>(bottom - 1, height() - 1);
    for (std::int64_t y = from; y <= to; ++y) {
        fillRow(y, x1, x1, pen_);
        fillRow(y, right, right, pen_);
        if (brushSolid_) {
            fillRow(y, std::int64_t{x1} + 1, right - 1, brush_);
        }
    }
}

const std::vector<std::int64_t>* QImageCanvas::rememberedReaches(std::int64_t w, std::int64_t h) {
    if (h > kRememberedHeight || w > std::int64_t{1} << 30) {
        return nullptr;
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(w) << 16) | static_cast<std::uint64_t>(h);
    const auto known = reaches_.find(key);
    if (known != reaches_.end()) {
        return &known->second;
    }
    if (reaches_.size() >= kRememberedSizes) {
        reaches_.clear();
    }
    std::vector<std::int64_t> reach(static_cast<std::size_t>(h));
    for (std::int64_t y = 0; y < h; ++y) {
        reach[static_cast<std::size_t>(y)] = rowReach(y, w, h);
    }
    return &reaches_.emplace(key, std::move(reach)).first->second;
}

void QImageCanvas::ellipse(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1 || x2 <= 0 || y2 <= 0 || x1 >= width() || y1 >= height()) {
        return;  // no pixel, or none in the image
    }
    beginPixels();
    const std::int64_t w = std::int64_t{x2} - x1;
    const std::int64_t h = std::int64_t{y2} - y1;
    const std::int64_t from = std::max<std::int64_t>(y1, 0);
    const std::int64_t to = std::min<std::int64_t>(y2, height()) - 1;
    // The pixels of a row with reach k run from x1 + (w − 1 − k) / 2 to
    // x1 + (w − 1 + k) / 2. A pixel is inside the outline when its row
    // neighbours and the pixels above and below it belong to the shape; the
    // rest of the shape is the outline.
    const auto left = [&](std::int64_t k) { return x1 + (w - 1 - k) / 2; };
    const auto right = [&](std::int64_t k) { return x1 + (w - 1 + k) / 2; };
    const std::vector<std::int64_t>* remembered = rememberedReaches(w, h);
    const auto reach = [&](std::int64_t row) {
        if (remembered == nullptr) {
            return rowReach(row, w, h);
        }
        return row < 0 || row >= h ? -1 : (*remembered)[static_cast<std::size_t>(row)];
    };
    std::int64_t above = reach(from - 1 - y1);
    std::int64_t here = reach(from - y1);
    for (std::int64_t y = from; y <= to; ++y) {
        const std::int64_t below = reach(y + 1 - y1);
        const std::int64_t inner = std::min({here - 2, above, below});
        if (inner >= 0) {
            fillRow(y, left(here), left(inner) - 1, pen_);
            if (brushSolid_) {
                fillRow(y, left(inner), right(inner), brush_);
            }
            fillRow(y, right(inner) + 1, right(here), pen_);
        } else {
            fillRow(y, left(here), right(here), pen_);
        }
        above = here;
        here = below;
    }
}

void QImageCanvas::textOut(int x, int y, std::string_view utf8) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(QPen(Qt::black, 0));
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QRect box(x, y, 1000, 1000);
    if (brushSolid_) {
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text);
        p.fillRect(used, QColor(brush_));
    }
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    clearUpperVectorState();
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qimage_canvas.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "model/truncation.h"
#include "model/vector_state.h"
#include "qt/utf8_text.h"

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

QImageCanvas::QImageCanvas(int width, int height, double scale)
    : scale_(std::isfinite(scale) && scale > 1.0 ? std::min(scale, double{kMaxPenWidth}) : 1.0) {
    deviceWidth_ = truncToInt(std::ceil(width * scale_));
    deviceHeight_ = truncToInt(std::ceil(height * scale_));
    image_ = QImage(deviceWidth_, deviceHeight_, QImage::Format_RGB32);
    image_.setDevicePixelRatio(scale_);
    width_ = scale_ == 1.0 ? image_.width() : width;
    height_ = scale_ == 1.0 ? image_.height() : height;
    deviceWidth_ = image_.width();
    deviceHeight_ = image_.height();
    penWidth_ = std::max(1, truncToInt(scale_));
    image_.fill(Qt::white);
}

std::int64_t QImageCanvas::device(int x) const {
    if (scale_ == 1.0) {
        return x;
    }
    return truncToInt64(std::floor(x * scale_));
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
    if (y < 0 || y >= deviceHeight_) {
        return;
    }
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, deviceWidth_ - 1);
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
    if (scale_ == 1.0) {
        // Every pixel plotted lies in the image.
        forVisibleLinePixels(curX_, curY_, x, y, width(), height(),
                             [&](int px, int py) { pixels_[py * stride_ + px] = pen_; });
    } else {
        const std::int64_t pen = penWidth_;
        forVisibleLinePixels(device(curX_), device(curY_), device(x), device(y), deviceWidth_,
                             deviceHeight_, [&](int px, int py) {
                                 for (std::int64_t row = py; row < py + pen; ++row) {
                                     fillRow(row, px, px + pen - 1, pen_);
                                 }
                             });
    }
    curX_ = x;
    curY_ = y;
}

void QImageCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1 || x2 <= 0 || y2 <= 0 || x1 >= width() || y1 >= height()) {
        return;  // no pixel, or none in the image
    }
    beginPixels();
    const std::int64_t left = device(x1);
    const std::int64_t top = device(y1);
    const std::int64_t right = device(x2) - 1;
    const std::int64_t bottom = device(y2) - 1;
    // The pen is drawn inside the box; a box thinner than two pens is all pen.
    const std::int64_t pen = penWidth_;
    const std::int64_t from = std::max<std::int64_t>(top, 0);
    const std::int64_t to = std::min<std::int64_t>(bottom, deviceHeight_ - 1);
    for (std::int64_t y = from; y <= to; ++y) {
        if (y < top + pen || y > bottom - pen) {
            fillRow(y, left, right, pen_);
            continue;
        }
        fillRow(y, left, std::min(left + pen - 1, right), pen_);
        fillRow(y, std::max(right - pen + 1, left), right, pen_);
        if (brushSolid_) {
            fillRow(y, left + pen, right - pen, brush_);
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
    ellipseRows(device(x1), device(y1), device(x2), device(y2));
}

void QImageCanvas::ellipseRows(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const std::int64_t w = x2 - x1;
    const std::int64_t h = y2 - y1;
    const std::int64_t from = std::max<std::int64_t>(y1, 0);
    const std::int64_t to = std::min<std::int64_t>(y2, deviceHeight_) - 1;
    // The pixels of a row with reach k run from x1 + (w − 1 − k) / 2 to
    // x1 + (w − 1 + k) / 2. A pixel is inside the outline when the pixels a
    // pen's width along its row, above and below it belong to the shape; the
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
    const auto fill = [&](std::int64_t y, std::int64_t here, std::int64_t inner) {
        if (inner >= 0) {
            fillRow(y, left(here), left(inner) - 1, pen_);
            if (brushSolid_) {
                fillRow(y, left(inner), right(inner), brush_);
            }
            fillRow(y, right(inner) + 1, right(here), pen_);
        } else {
            fillRow(y, left(here), right(here), pen_);
        }
    };
    const std::int64_t pen = penWidth_;
    if (pen == 1) {
        std::int64_t above = reach(from - 1 - y1);
        std::int64_t here = reach(from - y1);
        for (std::int64_t y = from; y <= to; ++y) {
            const std::int64_t below = reach(y + 1 - y1);
            fill(y, here, std::min({here - 2, above, below}));
            above = here;
            here = below;
        }
        return;
    }
    // The reaches of the rows within a pen's width above and below the row
    // drawn, kept as the rows go down.
    std::array<std::int64_t, 2 * kMaxPenWidth + 1> window{};
    const std::size_t span = static_cast<std::size_t>(2 * pen + 1);
    for (std::size_t k = 0; k < span; ++k) {
        window[k] = reach(from - pen + static_cast<std::int64_t>(k) - y1);
    }
    for (std::int64_t y = from; y <= to; ++y) {
        const std::int64_t here = window[static_cast<std::size_t>(pen)];
        std::int64_t inner = here - 2 * pen;
        for (std::size_t k = 0; k < span; ++k) {
            if (k != static_cast<std::size_t>(pen)) {
                inner = std::min(inner, window[k]);
            }
        }
        fill(y, here, inner);
        std::copy(window.begin() + 1, window.begin() + static_cast<std::ptrdiff_t>(span),
                  window.begin());
        window[span - 1] = reach(y + 1 + pen - y1);
    }
}

void QImageCanvas::polygon(const std::vector<PixelPoint>& points) {
    if (brushSolid_ && points.size() >= 3) {
        beginPixels();
        double top = points.front().y;
        double bottom = top;
        for (const PixelPoint& p : points) {
            top = std::min<double>(top, p.y);
            bottom = std::max<double>(bottom, p.y);
        }
        const std::int64_t first =
            std::max<std::int64_t>(0, truncToInt64(std::floor(top * scale_)));
        const std::int64_t last =
            std::min<std::int64_t>(deviceHeight_ - 1, truncToInt64(std::ceil(bottom * scale_)));
        std::vector<double> crossings;
        for (std::int64_t row = first; row <= last; ++row) {
            const double y = (static_cast<double>(row) + 0.5) / scale_;
            crossings.clear();
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const PixelPoint a = points[j];
                const PixelPoint b = points[i];
                if ((a.y > y) != (b.y > y)) {
                    crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // The columns whose centres lie in [from, to).
                const auto column = [&](double x) {
                    return truncToInt64(std::ceil(x * scale_ - 0.5));
                };
                fillRow(row, column(crossings[k]), column(crossings[k + 1]) - 1, brush_);
            }
        }
    }
    Canvas::polygon(points);
}

void QImageCanvas::textOut(int x, int y, std::string_view utf8) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(QPen(Qt::black, 0));
    const QString text = qs(utf8);
    const QRect box(x, y, 1000, 1000);
    if (brushSolid_) {
        const QRect used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop, text);
        p.fillRect(used, QColor(brush_));
    }
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
    clearUpperVectorState();
}

}  // namespace sp

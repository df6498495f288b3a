// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "drawing/canvas.h"

namespace sp {

// The plan drawn on a QImage with a 1-pixel pen and no antialiasing, keeping
// the canvas conventions: boxes exclude their right and bottom edges, lines
// their end point. Lines, rectangles and ellipses are set pixel by pixel,
// only where they fall inside the image, so coordinates far outside it cost
// nothing and lose nothing; text goes through QPainter.
//
// A scale above 1 draws the same plan for a screen with more device pixels
// per logical one: the image has width x height logical pixels, each canvas
// coordinate x lands on device pixel floor(x * scale), pens are floor(scale)
// device pixels wide, and text is set at the device's resolution. At scale 1
// the device pixel is the canvas pixel, exactly.
class QImageCanvas : public Canvas {
public:
    // Scales beyond this draw as this.
    static constexpr int kMaxPenWidth = 8;

    QImageCanvas(int width, int height, double scale = 1.0);

    int width() const override { return width_; }
    int height() const override { return height_; }

    void reset() override;
    void setPenColor(Rgb color) override;
    void setBrushColor(Rgb color) override;
    void setBrushClear() override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, std::string_view utf8) override;
    // Filled row by row, a device pixel filled where its centre lies inside;
    // the sides drawn as lines.
    void polygon(const std::vector<PixelPoint>& points) override;
    bool keepsEmptyLines() const override { return false; }

    // The picture as drawn so far. A copy taken of it keeps what it shows:
    // the next shape takes hold of the pixels anew, and so detaches.
    const QImage& image() const {
        pixels_ = nullptr;
        return image_;
    }

private:
    // Takes hold of the image's pixels for the fillRow calls that follow,
    // unless it holds them still.
    void beginPixels();
    // Sets the pixels from..to (inclusive) of row y that lie in the image.
    void fillRow(std::int64_t y, std::int64_t from, std::int64_t to, QRgb colour);
    // The device pixel of a canvas coordinate.
    std::int64_t device(int x) const;
    void ellipseRows(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    // The rows' reaches of the ellipse in a w x h box (see rowReach), for
    // boxes of up to kRememberedHeight rows: a plan draws thousands of
    // ellipses of a few sizes.
    const std::vector<std::int64_t>* rememberedReaches(std::int64_t w, std::int64_t h);

    QImage image_;
    QRgb pen_ = qRgb(0, 0, 0);
    QRgb brush_ = qRgb(255, 255, 255);
    bool brushSolid_ = true;
    int curX_ = 0;
    int curY_ = 0;
    // Held from one shape to the next: the plan of a wall layout is made of
    // many short lines, and taking hold anew for each of them cost as much
    // as drawing them. Null once image() may have shared the image.
    mutable QRgb* pixels_ = nullptr;
    std::unordered_map<std::uint64_t, std::vector<std::int64_t>> reaches_;
    std::int64_t stride_ = 0;  // pixels from one row to the next
    int width_ = 0;            // logical pixels
    int height_ = 0;
    double scale_ = 1.0;
    int deviceWidth_ = 0;
    int deviceHeight_ = 0;
    int penWidth_ = 1;  // device pixels
};

}  // namespace sp

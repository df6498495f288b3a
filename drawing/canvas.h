// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sp {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb grey(std::uint8_t level) {
    return Rgb{level, level, level};
}

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The surface the plan is drawn on, in pixels: origin top left, X to the
// right, Y downward. The pen is always one pixel wide and solid; only its
// colour changes. The brush is solid with a colour or clear. A rectangle or
// ellipse is given by its box (x1, y1, x2, y2), filled with the brush, outlined
// with the pen, and excludes the box's right and bottom edges. A line runs from
// the current point to the given one, excluding that end point, which becomes
// the current point. Text is placed by its top-left corner, black, in the
// surface's default font, with no background while the brush is clear.
// Coordinates may lie far outside the surface.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // A blank white surface of width() x height(); pen black, brush solid white.
    virtual void reset() = 0;

    virtual void setPenColor(Rgb color) = 0;
    virtual void setBrushColor(Rgb color) = 0;  // the brush becomes solid
    virtual void setBrushClear() = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void textOut(int x, int y, std::string_view utf8) = 0;
    // A closed polygon through the points, outlined with the pen and filled
    // with the brush where a ray crosses its sides an odd number of times
    // (a polygon that runs round a hole leaves the hole unfilled). A canvas
    // that fills nothing draws its sides as lines.
    virtual void polygon(const std::vector<PixelPoint>& points);

    // Whether anything drawn here is seen. A plan for a surface that shows
    // nothing sets its scale and margins and computes no geometry at all.
    virtual bool shows() const { return true; }
    // Whether a line to the current point is to be drawn all the same. It
    // lights no pixel, so a pixel canvas may be spared the call; a canvas
    // that records or writes its calls gets it.
    virtual bool keepsEmptyLines() const { return true; }
};

// A canvas that draws nothing, for runs whose picture nobody looks at: the
// batch, the project's rooms. Their plan can still be drawn later, on a
// canvas that shows it (Calculation::drawOn).
class NullCanvas : public Canvas {
public:
    NullCanvas(int width, int height) : width_(width), height_(height) {}
    bool shows() const override { return false; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void reset() override {}
    void setPenColor(Rgb) override {}
    void setBrushColor(Rgb) override {}
    void setBrushClear() override {}
    void moveTo(int, int) override {}
    void lineTo(int, int) override {}
    void rectangle(int, int, int, int) override {}
    void ellipse(int, int, int, int) override {}
    void textOut(int, int, std::string_view) override {}
    void polygon(const std::vector<PixelPoint>&) override {}

private:
    int width_;
    int height_;
};

}  // namespace sp

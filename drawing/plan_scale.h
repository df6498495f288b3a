// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace sp {

struct CalcState;

// Where the room lies on the plan picture of the last drawn layout: a point
// (x, y) of the room, in metres, is drawn at the pixel
// (left + trunc(x · kof), top + trunc(y · kof)), as the plan draws sounders.
class PlanScale {
public:
    // The scale that the drawing left in the state, on a picture of the given
    // size; nothing when the state holds no usable scale.
    static std::optional<PlanScale> of(const CalcState& st, int width, int height);

    struct Point {
        double x;
        double y;
    };
    struct Pixel {
        std::int64_t x;
        std::int64_t y;
    };

    // The room point at the centre of the pixel, kept within the room; nothing
    // for a pixel off the room's box (its frame included).
    std::optional<Point> roomPointAt(int px, int py) const;
    // The pixel the room point is drawn at; any finite point has one.
    Pixel pixelOf(double x, double y) const;

    double metresPerPixel() const { return 1 / kof_; }

    // The part of the picture the plan uses, from its top-left corner: the
    // room's box with the same margin below and right of it as above and
    // left, within the picture. Beyond it the plan is white.
    int usedWidth() const;
    int usedHeight() const;

private:
    PlanScale(double kof, int origin, double a, double b, int width, int height);

    double kof_;
    int origin_;  // the room's top-left corner on both axes, px
    double a_;
    double b_;
    std::int64_t right_;   // the room box's last column, px
    std::int64_t bottom_;  // its last row, px
    int width_;            // the picture's size, px
    int height_;
};

}  // namespace sp

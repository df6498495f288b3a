// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/plan_scale.h"

#include <algorithm>
#include <cmath>

#include "model/state.h"
#include "model/truncation.h"

namespace sp {

// With origin 40 and a · kof = 500 the box spans columns 40 to 539. The sums are made in 64 bits,
// so adding the origin cannot overflow.
PlanScale::PlanScale(double kof, int origin, double a, double b, int width, int height)
    : kof_(kof),
      origin_(origin),
      a_(a),
      b_(b),
      // The room's box excludes its right and bottom edges, as every box does.
      right_(std::int64_t{origin} + truncToInt(a * kof) - 1),
      bottom_(std::int64_t{origin} + truncToInt(b * kof) - 1),
      width_(width),
      height_(height) {}

std::optional<PlanScale> PlanScale::of(const CalcState& st, int width, int height) {
    // The negated test also refuses NaN. kof_ is a divisor later, so it must be positive and
    // finite.
    if (!(st.kof > 0) || !std::isfinite(st.kof)) {
        return std::nullopt;
    }
    return PlanScale(st.kof, st.otstup2, st.a, st.b, width, height);
}

std::optional<PlanScale::Point> PlanScale::roomPointAt(int px, int py) const {
    if (px < origin_ || py < origin_ || px > right_ || py > bottom_) {
        return std::nullopt;
    }
    // The half pixel makes the trip back stable: at kof 50 and origin 40, pixel 40 gives 0.01 m,
    // which pixelOf truncates to 40 again.
    const double x = (px - origin_ + 0.5) / kof_;
    const double y = (py - origin_ + 0.5) / kof_;
    return Point{std::clamp(x, 0.0, a_), std::clamp(y, 0.0, b_)};
}

int PlanScale::usedWidth() const {
    // A last column of 539 with origin 40 gives 580, or the picture's width if that is less.
    return clampToInt(std::min<std::int64_t>(right_ + 1 + origin_, width_));
}

int PlanScale::usedHeight() const {
    return clampToInt(std::min<std::int64_t>(bottom_ + 1 + origin_, height_));
}

// Nothing is clamped here, so a point outside the room can get a pixel off its box.
PlanScale::Pixel PlanScale::pixelOf(double x, double y) const {
    return {std::int64_t{origin_} + truncToInt(x * kof_),
            std::int64_t{origin_} + truncToInt(y * kof_)};
}

}  // namespace sp

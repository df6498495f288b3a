// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/sound_level.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sp {

namespace {

// The level at 1 m is the reference: nearer than that there is no distance loss.
constexpr double kReferenceDistance = 1;

// sqrt(x² + y²), and std::hypot only where the squares overflow or vanish:
// the plain form is several times faster and as exact for the distances of a
// room.
double norm(double x, double y) {
    const double d = std::sqrt(x * x + y * y);
    if (std::isfinite(d) && d > 1e-150) {
        return d;
    }
    return std::hypot(x, y);
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

double distanceLoss(double d) {
    return d >= kReferenceDistance ? 20 * std::log10(d) : 0;
}

// The level toward the off-axis angle fi (degrees) at the slant distance d.
double level(const Acoustics& s, double fi, double d) {
    return s.P0 - fi * s.Delta / 90 - distanceLoss(d);
}

// The nearest and the farthest distance from c to the points of [lo, hi].
struct Span {
    double nearest;
    double farthest;
};

Span spanFrom(double c, double lo, double hi) {
    const double nearest = c < lo ? lo - c : (c > hi ? c - hi : 0);
    return {nearest, std::max(std::fabs(c - lo), std::fabs(c - hi))};
}

}  // namespace

Direction axisOf(Facing facing) {
    switch (facing) {
        case Facing::Down:
            return {0, 0};
        case Facing::PlusY:
            return {0, 1};
        case Facing::MinusY:
            return {0, -1};
        case Facing::PlusX:
            return {1, 0};
        case Facing::MinusX:
            return {-1, 0};
    }
    return {0, 0};
}

AxisFrame axisFrame(const Placement& p, double x, double y) {
    const Direction axis = axisOf(p.facing);
    const double dx = x - p.x;
    const double dy = y - p.y;
    // The axis components are 0 or ±1: both products are exact.
    return {dx * axis.dx + dy * axis.dy, dy * axis.dx - dx * axis.dy};
}

double ceilingLevel(const Acoustics& s, double r) {
    const double fi = degrees(std::atan2(std::fabs(r), s.h0));
    return level(s, fi, norm(r, s.h0));
}

double wallLevel(const Acoustics& s, double u, double v) {
    // The angle between the axis and the direction to the point: its cosine is
    // u / R. Taken from both legs, it stays accurate near the axis.
    const double fromAxis = norm(v, s.h0);
    const double fi = degrees(std::atan2(fromAxis, u));
    return level(s, fi, norm(u, fromAxis));
}

double levelAt(const Acoustics& s, const Placement& p, double x, double y) {
    if (p.facing == Facing::Down) {
        return ceilingLevel(s, norm(x - p.x, y - p.y));
    }
    const AxisFrame f = axisFrame(p, x, y);
    return wallLevel(s, f.u, f.v);
}

double levelBound(const Acoustics& s, double r) {
    return s.P0 - distanceLoss(norm(r, s.h0));
}

LevelRange levelRange(const Acoustics& s, const Placement& p, double x0, double y0, double x1,
                      double y1) {
    if (p.facing == Facing::Down) {
        // The level falls with the horizontal distance.
        const Span sx = spanFrom(p.x, x0, x1);
        const Span sy = spanFrom(p.y, y0, y1);
        return {ceilingLevel(s, norm(sx.farthest, sy.farthest)),
                ceilingLevel(s, norm(sx.nearest, sy.nearest))};
    }
    // In the sounder's frame the box is again a box. The angle grows as u
    // falls and as |v| grows; the slant distance grows with |u| and |v|.
    const AxisFrame c0 = axisFrame(p, x0, y0);
    const AxisFrame c1 = axisFrame(p, x1, y1);
    const double uLo = std::min(c0.u, c1.u);
    const double uHi = std::max(c0.u, c1.u);
    const Span su = spanFrom(0, uLo, uHi);
    const Span sv = spanFrom(0, std::min(c0.v, c1.v), std::max(c0.v, c1.v));
    const double fiMax = degrees(std::atan2(norm(sv.farthest, s.h0), uLo));
    const double fiMin = degrees(std::atan2(norm(sv.nearest, s.h0), uHi));
    const double far = norm(norm(su.farthest, sv.farthest), s.h0);
    const double near = norm(norm(su.nearest, sv.nearest), s.h0);
    return {level(s, fiMax, far), level(s, fiMin, near)};
}

}  // namespace sp

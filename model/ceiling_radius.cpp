// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ceiling_radius.h"

#include <cmath>
#include <numbers>

#include "model/task.h"

namespace sp {

namespace {

// The level at 1 m is the reference: nearer than that there is no distance loss.
constexpr double kReferenceDistance = 1;

// Angles are stepped in whole degrees below this one; XFi is never asked for it.
constexpr double kRightAngle = 90;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

}  // namespace

double XFi(const CalcState& st, double x, double fi) {
    const double d = x / std::cos(radians(fi));
    const double directionalLoss = fi * st.Delta / 90;
    if (d >= kReferenceDistance) {
        return 20 * std::log10(d) + directionalLoss;
    }
    return directionalLoss;
}

double RadiusP(const CalcState& st) {
    const double M = (st.P0 - st.N) - kRequiredMargin;
    // Strict: a level that only equals the required level does not cover.
    if (!(M > XFi(st, st.h0, 0))) {
        return 0;
    }
    double fi = 0;
    while (fi < kRightAngle && M > XFi(st, st.h0, fi)) {
        fi += 1;
    }
    // fi is the first angle that failed (or 90 when none did): the last one
    // that passed is one degree less, at most 89.
    return st.h0 * std::tan(radians(fi - 1));
}

}  // namespace sp

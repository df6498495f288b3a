// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage zone of a wall sounder on the listening plane, held as one
// contour point per whole off-axis angle, and the lookups on that table.

#include "model/wall_zone.h"

#include <cmath>
#include <numbers>

#include "model/task.h"

namespace sp {

namespace {

constexpr int kWallAngle = 90;  // the angle of the row that lies on the wall
constexpr double kNoPoint = -1;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

}  // namespace

void XY(CalcState& st, double fi) {
    const double L = st.P0 - fi * st.Delta / 90 - st.N - kRequiredMargin;
    if (L < 0) {
        st.xf = kNoPoint;
        st.yf = kNoPoint;
        return;
    }
    const double sine = std::sin(radians(fi));
    const double Q = std::pow(10.0, L / 10) * (sine * sine) - st.h0 * st.h0;
    st.yf = Q;
    // A Q of exactly 0 is a point on the axis. Only an overflow of the power
    // against a zero sine makes Q NaN: no point either.
    if (!(Q >= 0)) {
        st.yf = kNoPoint;
        st.xf = kNoPoint;
        return;
    }
    st.yf = std::sqrt(Q);
    const double cot = 1 / std::tan(radians(fi));
    st.xf = std::sqrt(cot * cot * (st.yf * st.yf + st.h0 * st.h0));
}

void BuildZoneTable(CalcState& st) {
    st.ugol = -1;
    // Every row is rewritten, marker rows included; from 90 down, so that
    // ugol ends as the smallest angle with a point.
    for (int i = 0; i <= kWallAngle; ++i) {
        const int fi = kWallAngle - i;
        XY(st, fi);
        st.EGG[fi][0] = st.xf;
        st.EGG[fi][1] = st.yf;
        if (st.xf >= 0) {
            st.ugol = fi;
        }
    }
    if (st.ugol == -1) {
        return;
    }
    st.ds = st.EGG[st.ugol][0];
    st.rs = st.EGG[kWallAngle][1];
}

double Peresech(const CalcState& st, double d) {
    int i = kWallAngle;
    // Row 0 always holds the marker, which stops the scan; the bound on i only
    // keeps the index inside the table.
    while (i > 0 && st.EGG[i][0] < d && st.EGG[i][0] >= 0) {
        --i;
    }
    if (i < st.ugol) {
        return kNoPoint;
    }
    return st.EGG[i][1];
}

double Visota(const CalcState& st, double d) {
    if (st.ugol < 0) {
        return kNoPoint;  // no zone to look up
    }
    int i = st.ugol;
    while (st.EGG[i][1] < d && i < kWallAngle) {
        ++i;
    }
    if (i == kWallAngle && st.EGG[kWallAngle][1] < d) {
        return kNoPoint;
    }
    return st.EGG[i][0];
}

int Ideal(const CalcState& st) {
    const int tip = st.ugol < 0 ? 0 : st.ugol;  // no zone: the scan still stays in the table
    int i = kWallAngle;
    while (st.EGG[i][0] + st.EGG[i][1] < st.ds && i > tip) {
        --i;
    }
    return i;
}

}  // namespace sp

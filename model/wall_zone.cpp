// The coverage zone of a wall sounder on the listening plane, held as one
// contour point per whole off-axis angle, and the lookups on that table.

#include <cmath>
#include <numbers>

#include "app/calculation.h"

namespace sp {

namespace {

constexpr int kWallAngle = 90;  // the angle of the row that lies on the wall
constexpr double kNoPoint = -1;
// The zone must reach this far above the noise, dB.
constexpr double kRequiredMargin = 15;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

}  // namespace

void Calculation::XY(double fi) {
    const double L = st_.P0 - fi * st_.Delta / 90 - st_.N - kRequiredMargin;
    if (L < 0) {
        st_.xf = kNoPoint;
        st_.yf = kNoPoint;
        return;
    }
    const double sine = std::sin(radians(fi));
    const double Q = std::pow(10.0, L / 10) * (sine * sine) - st_.h0 * st_.h0;
    st_.yf = Q;
    // A Q of exactly 0 is a point on the axis. Only an overflow of the power
    // against a zero sine makes Q NaN: no point either.
    if (!(Q >= 0)) {
        st_.yf = kNoPoint;
        st_.xf = kNoPoint;
        return;
    }
    st_.yf = std::sqrt(Q);
    const double cot = 1 / std::tan(radians(fi));
    st_.xf = std::sqrt(cot * cot * (st_.yf * st_.yf + st_.h0 * st_.h0));
}

void Calculation::BuildZoneTable() {
    st_.ugol = -1;
    // Every row is rewritten, marker rows included; from 90 down, so that
    // ugol ends as the smallest angle with a point.
    for (int i = 0; i <= kWallAngle; ++i) {
        const int fi = kWallAngle - i;
        XY(fi);
        st_.EGG[fi][0] = st_.xf;
        st_.EGG[fi][1] = st_.yf;
        if (st_.xf >= 0) {
            st_.ugol = fi;
        }
    }
    if (st_.ugol == -1) {
        return;
    }
    st_.ds = st_.EGG[st_.ugol][0];
    st_.rs = st_.EGG[kWallAngle][1];
}

double Calculation::Peresech(double d) const {
    int i = kWallAngle;
    // Row 0 always holds the marker, which stops the scan; the bound on i only
    // keeps the index inside the table.
    while (i > 0 && st_.EGG[i][0] < d && st_.EGG[i][0] >= 0) {
        --i;
    }
    if (i < st_.ugol) {
        return kNoPoint;
    }
    return st_.EGG[i][1];
}

double Calculation::Visota(double d) const {
    if (st_.ugol < 0) {
        return kNoPoint;  // no zone to look up
    }
    int i = st_.ugol;
    while (st_.EGG[i][1] < d && i < kWallAngle) {
        ++i;
    }
    if (i == kWallAngle && st_.EGG[kWallAngle][1] < d) {
        return kNoPoint;
    }
    return st_.EGG[i][0];
}

int Calculation::Ideal() const {
    const int tip = st_.ugol < 0 ? 0 : st_.ugol;  // no zone: the scan still stays in the table
    int i = kWallAngle;
    while (st_.EGG[i][0] + st_.EGG[i][1] < st_.ds && i > tip) {
        --i;
    }
    return i;
}

}  // namespace sp

// The ten grey equal-level lines of a wall sounder: closed lines through the
// points of the listening plane where its level is one fixed value, spaced
// evenly between the required level (the zone contour, not drawn here) and
// the level at which the line first touches the axis.

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "app/calculation.h"
#include "drawing/canvas.h"
#include "drawing/wall_shapes.h"
#include "model/truncation.h"

namespace sp {

namespace {

// The required level lies this far above the noise, dB.
constexpr double kRequiredMargin = 15;
// Line 10 is drawn in this grey; line r in r tenths of it.
constexpr double kLightestGrey = 200;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// A point of a line in the sounder's frame: u along the axis, v across it.
struct FramePoint {
    double u;
    double v;
};

// The orientation of a sounder's frame on the plan, degrees, by its wall.
constexpr std::array<double, kWalls> kOrientation = {0, 180, -90, 90};

}  // namespace

double Calculation::Vspomogat(double fi, double M, double k) const {
    const double sine = std::sin(radians(fi));
    return std::pow(10.0, (M - k * fi) / 10) * (sine * sine) - st_.h0 * st_.h0;
}

Calculation::LevelLines Calculation::levelLines(unsigned walls) const {
    const double k = st_.Delta / 90;
    const double q = std::log(10.0) * k / 20;
    const double arccot = q == 0 ? std::numbers::pi / 2 : std::atan(1 / q);
    const double fimin = arccot * 180 / std::numbers::pi;
    const double fmin = 10 * std::log10(st_.h0 * st_.h0 * (1 + q * q)) + k * fimin;
    const double required = st_.P0 - st_.N - kRequiredMargin;

    // The pixel of a frame point for each wall: the general rotation with the
    // floating-point sine and cosine of the orientation, each product
    // truncated on its own.
    std::array<double, kWalls> sinPhi{};
    std::array<double, kWalls> cosPhi{};
    for (int w = 0; w < kWalls; ++w) {
        sinPhi[w] = std::sin(radians(kOrientation[w]));
        cosPhi[w] = std::cos(radians(kOrientation[w]));
    }
    const double kof = st_.kof;
    auto offset = [&](int w, FramePoint p) {
        return PixelOffset{
            -static_cast<std::int64_t>(truncToInt(kof * (p.u * sinPhi[w] + p.v * cosPhi[w]))),
            truncToInt(kof * (p.u * cosPhi[w] - p.v * sinPhi[w]))};
    };

    LevelLines lines;
    std::vector<FramePoint> trace;
    for (int r = 1; r <= kLevelLines; ++r) {
        const int cvet = truncToInt(kLightestGrey * r / kLevelLines);
        lines.greys[r - 1] = grey(static_cast<std::uint8_t>(cvet));
        const double M = required + (fmin - required) * r / kLevelLines;
        auto V = [&](double fi) { return Vspomogat(fi, M, k); };
        auto X = [&](double fi) {
            return std::pow(10.0, (M - k * fi) / 20) * std::cos(radians(fi));
        };

        // Every loop below steps a whole degree within 0 to 91, so each ends.
        trace.clear();
        double fi = 90;
        double y2 = V(fi);
        while (fi > 0 && y2 < 0) {
            fi = fi - 1;
            y2 = V(fi);
        }
        if (fi <= 0) {
            continue;  // the listening plane never reaches this level
        }
        double y = std::sqrt(y2);
        double x = X(fi);
        trace.push_back({x, y});
        while (fi > 0 && y2 >= 0 && x <= st_.a) {
            y = std::sqrt(y2);
            trace.push_back({x, y});
            fi = fi - 1;
            y2 = V(fi);
            x = X(fi);
        }
        // The cut is at the room length whichever wall the sounder is on.
        if (x > st_.a && y2 > 0) {
            y = std::sqrt(y2);
            trace.push_back({x, y});
            trace.push_back({x, -y});
        }
        fi = fi + 1;
        y2 = V(fi);
        while (fi <= 90 && y2 >= 0) {
            y = std::sqrt(y2);
            x = X(fi);
            trace.push_back({x, -y});
            fi = fi + 1;
            y2 = V(fi);
        }
        // Back to the angle at which the line began: y2 is not negative here.
        fi = fi - 1;
        y2 = V(fi);
        y = std::sqrt(y2);
        x = X(fi);
        trace.push_back({x, y});

        for (int w = 0; w < kWalls; ++w) {
            if ((walls & (1u << w)) == 0) {
                continue;
            }
            OffsetPath& path = lines.byWall[w][r - 1];
            for (const FramePoint& p : trace) {
                path.add(offset(w, p));
            }
        }
    }
    return lines;
}

void Calculation::drawLevelLines(const LevelLines& lines, double x0, double y0) {
    const std::optional<Wall> wall = levelLineWall(x0, y0, st_.a, st_.b);
    if (!wall) {
        return;
    }
    const std::int64_t X0 = static_cast<std::int64_t>(st_.otstup2) + truncToInt(x0 * st_.kof);
    const std::int64_t Y0 = static_cast<std::int64_t>(st_.otstup2) + truncToInt(y0 * st_.kof);
    const auto& paths = lines.byWall[static_cast<int>(*wall)];
    for (int r = 0; r < kLevelLines; ++r) {
        // A line that is not drawn still leaves its grey on the pen.
        canvas_.setPenColor(lines.greys[r]);
        paths[r].draw(canvas_, X0, Y0);
    }
}

void Calculation::SilovieLinii2(double x0, double y0) {
    const std::optional<Wall> wall = levelLineWall(x0, y0, st_.a, st_.b);
    if (wall) {
        drawLevelLines(levelLines(1u << static_cast<int>(*wall)), x0, y0);
    }
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// The ten grey equal-level lines of a wall sounder: closed lines through the
// points of the listening plane where its level is one fixed value, spaced
// evenly between the required level (the zone contour, not drawn here) and
// the level at which the line first touches the axis.

#include "drawing/level_lines.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "model/task.h"
#include "model/truncation.h"

namespace sp {

namespace {

// Line 10 is drawn in this grey; line r in r tenths of it.
constexpr double kLightestGrey = 200;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The orientation of a sounder's frame on the plan, degrees, by its wall.
constexpr std::array<double, kWalls> kOrientation = {0, 180, -90, 90};

}  // namespace

double Vspomogat(const CalcState& st, double fi, double M, double k) {
    const double sine = std::sin(radians(fi));
    return std::pow(10.0, (M - k * fi) / 10) * (sine * sine) - st.h0 * st.h0;
}

LevelLineTraces levelLineTraces(const CalcState& st) {
    const double k = st.Delta / 90;
    const double q = std::log(10.0) * k / 20;
    const double arccot = q == 0 ? std::numbers::pi / 2 : std::atan(1 / q);
    const double fimin = arccot * 180 / std::numbers::pi;
    const double fmin = 10 * std::log10(st.h0 * st.h0 * (1 + q * q)) + k * fimin;
    const double required = st.P0 - st.N - kRequiredMargin;

    LevelLineTraces traces;
    for (int r = 1; r <= kLevelLines; ++r) {
        const int cvet = truncToInt(kLightestGrey * r / kLevelLines);
        traces.greys[r - 1] = grey(static_cast<std::uint8_t>(cvet));
        const double M = required + (fmin - required) * r / kLevelLines;
        auto V = [&](double fi) { return Vspomogat(st, fi, M, k); };
        auto X = [&](double fi) {
            return std::pow(10.0, (M - k * fi) / 20) * std::cos(radians(fi));
        };

        // Every loop below steps a whole degree within 0 to 91, so each ends.
        std::vector<FramePoint>& trace = traces.lines[r - 1];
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
        while (fi > 0 && y2 >= 0 && x <= st.a) {
            y = std::sqrt(y2);
            trace.push_back({x, y});
            fi = fi - 1;
            y2 = V(fi);
            x = X(fi);
        }
        // The cut is at the room length whichever wall the sounder is on.
        if (x > st.a && y2 > 0) {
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
    }
    return traces;
}

LevelLines levelLines(const CalcState& st, unsigned walls) {
    // The pixel of a frame point for each wall: the general rotation with the
    // floating-point sine and cosine of the orientation, each product
    // truncated on its own.
    std::array<double, kWalls> sinPhi{};
    std::array<double, kWalls> cosPhi{};
    for (int w = 0; w < kWalls; ++w) {
        sinPhi[w] = std::sin(radians(kOrientation[w]));
        cosPhi[w] = std::cos(radians(kOrientation[w]));
    }
    const double kof = st.kof;
    auto offset = [&](int w, FramePoint p) {
        return PixelOffset{
            -static_cast<std::int64_t>(truncToInt(kof * (p.u * sinPhi[w] + p.v * cosPhi[w]))),
            truncToInt(kof * (p.u * cosPhi[w] - p.v * sinPhi[w]))};
    };

    const LevelLineTraces traces = levelLineTraces(st);
    LevelLines lines;
    lines.greys = traces.greys;
    for (int r = 0; r < kLevelLines; ++r) {
        for (int w = 0; w < kWalls; ++w) {
            if ((walls & (1u << w)) == 0) {
                continue;
            }
            OffsetPath& path = lines.byWall[w][r];
            for (const FramePoint& p : traces.lines[r]) {
                path.add(offset(w, p));
            }
        }
    }
    return lines;
}

void drawLevelLines(PlanSurface& plan, const LevelLines& lines, double x0, double y0, Wall wall) {
    const CalcState& st = plan.st;
    const std::int64_t X0 = static_cast<std::int64_t>(st.otstup2) + truncToInt(x0 * st.kof);
    const std::int64_t Y0 = static_cast<std::int64_t>(st.otstup2) + truncToInt(y0 * st.kof);
    const auto& paths = lines.byWall[static_cast<int>(wall)];
    for (int r = 0; r < kLevelLines; ++r) {
        // A line that is not drawn still leaves its grey on the pen.
        plan.canvas.setPenColor(lines.greys[r]);
        paths[r].draw(plan.canvas, X0, Y0);
    }
}

void SilovieLinii2(PlanSurface& plan, double x0, double y0) {
    const std::optional<Wall> wall = levelLineWall(x0, y0, plan.st.a, plan.st.b);
    if (wall) {
        drawLevelLines(plan, levelLines(plan.st, 1u << static_cast<int>(*wall)), x0, y0, *wall);
    }
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// The ten grey equal-level lines of a wall sounder: closed lines through the
// points of the listening plane where its level is one fixed value, spaced
// evenly between the required level (the zone contour, not drawn here) and
// the level at which the line first touches the axis.
//
// A line of level M is traced at the whole degrees fi off the axis. Along the
// direction fi the level falls with the distance and reaches M at the slant
// distance R with R² = 10^((M − k fi) / 10); the point lies R cos fi along
// the axis and √(R² sin² fi − h0²) across it, where that root exists. The
// trace steps down from 90 degrees to the first angle whose point reaches
// the plane, down along one side to the room's length or the axis, and back
// up along the other: each distance is solved once per line and direction,
// and each sine and cosine once for all lines.

#include "drawing/level_lines.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "model/task.h"
#include "model/truncation.h"
#include "model/vector_state.h"

namespace sp {

namespace {

// Line 10 is drawn in this grey; line r in r tenths of it.
constexpr double kLightestGrey = 200;

// The trace visits the whole degrees from 0 to 90.
constexpr int kRightAngle = 90;
constexpr std::size_t kDegrees = kRightAngle + 1;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The orientation of a sounder's frame on the plan, degrees, by its wall.
constexpr std::array<double, kWalls> kOrientation = {0, 180, -90, 90};

// The sine squared and the cosine of each whole degree.
struct DegreeTable {
    std::array<double, kDegrees> sine2{};
    std::array<double, kDegrees> cosine{};
};

const DegreeTable& degreeTable() {
    static const DegreeTable table = [] {
        DegreeTable t;
        for (std::size_t i = 0; i < kDegrees; ++i) {
            const double fi = static_cast<double>(i);
            const double sine = std::sin(radians(fi));
            t.sine2[i] = sine * sine;
            t.cosine[i] = std::cos(radians(fi));
        }
        return t;
    }();
    return table;
}

// The levels and greys of the ten lines.
struct LineLevels {
    double k = 0;  // the directional loss per degree, dB
    std::array<double, kLevelLines> M{};
    std::array<Rgb, kLevelLines> greys{};
};

LineLevels lineLevels(const CalcState& st) {
    LineLevels levels;
    const double k = st.Delta / 90;
    const double q = std::log(10.0) * k / 20;
    const double arccot = q == 0 ? std::numbers::pi / 2 : std::atan(1 / q);
    const double fimin = arccot * 180 / std::numbers::pi;
    const double fmin = 10 * std::log10(st.h0 * st.h0 * (1 + q * q)) + k * fimin;
    const double required = st.P0 - st.N - kRequiredMargin;
    levels.k = k;
    for (int r = 1; r <= kLevelLines; ++r) {
        const int cvet = truncToInt(kLightestGrey * r / kLevelLines);
        levels.greys[r - 1] = grey(static_cast<std::uint8_t>(cvet));
        levels.M[r - 1] = required + (fmin - required) * r / kLevelLines;
    }
    return levels;
}

// One line's values at the whole degrees, each computed once when first
// asked for: v2 the squared distance from the axis less h0², as Vspomogat
// gives it, and x the distance along the axis.
class LineValues {
public:
    LineValues(double M, double k, double h0h0) : deg_(degreeTable()), M_(M), k_(k), h0h0_(h0h0) {}

    double v2(int fi) {
        const auto i = static_cast<std::size_t>(fi);
        if (!v2Known_[i]) {
            v2_[i] = std::pow(10.0, (M_ - k_ * fi) / 10) * deg_.sine2[i] - h0h0_;
            v2Known_[i] = true;
        }
        return v2_[i];
    }
    double x(int fi) {
        const auto i = static_cast<std::size_t>(fi);
        if (!xKnown_[i]) {
            x_[i] = std::pow(10.0, (M_ - k_ * fi) / 20) * deg_.cosine[i];
            xKnown_[i] = true;
        }
        return x_[i];
    }

    // The point at fi on the first side of the axis, or on the far side.
    FramePoint point(int fi, bool farSide) {
        const double y = std::sqrt(v2(fi));
        return {x(fi), farSide ? -y : y};
    }

private:
    const DegreeTable& deg_;
    double M_;
    double k_;
    double h0h0_;
    std::array<double, kDegrees> v2_{};
    std::array<double, kDegrees> x_{};
    std::array<bool, kDegrees> v2Known_{};
    std::array<bool, kDegrees> xKnown_{};
};

// The points of one line in order; a trace may repeat a point where it
// turns. Every loop steps a whole degree within 0 to 90, so each ends. A NaN
// passes none of the tests.
void traceLine(LineValues& line, double a, std::vector<FramePoint>& trace) {
    int fi = kRightAngle;
    while (fi > 0 && line.v2(fi) < 0) {
        --fi;
    }
    if (fi <= 0) {
        return;  // the listening plane never reaches this level
    }
    trace.push_back(line.point(fi, false));
    while (fi > 0 && line.v2(fi) >= 0 && line.x(fi) <= a) {
        trace.push_back(line.point(fi, false));
        --fi;
    }
    // The cut is at the room length whichever wall the sounder is on.
    if (line.x(fi) > a && line.v2(fi) > 0) {
        trace.push_back(line.point(fi, false));
        trace.push_back(line.point(fi, true));
    }
    ++fi;
    while (fi <= kRightAngle && line.v2(fi) >= 0) {
        trace.push_back(line.point(fi, true));
        ++fi;
    }
    // Back to the last angle of the far side, on the first side: the root is
    // not negative there.
    --fi;
    trace.push_back(line.point(fi, false));
}

// The pixel of a frame point for one wall: the general rotation with the
// floating-point sine and cosine of the orientation, each product truncated
// on its own.
struct Rotation {
    double sine = 0;
    double cosine = 1;
};

PixelOffset pixelOffset(double kof, const Rotation& r, FramePoint p) {
    return PixelOffset{
        -static_cast<std::int64_t>(truncToInt(kof * (p.u * r.sine + p.v * r.cosine))),
        truncToInt(kof * (p.u * r.cosine - p.v * r.sine))};
}

}  // namespace

double Vspomogat(const CalcState& st, double fi, double M, double k) {
    const double sine = std::sin(radians(fi));
    return std::pow(10.0, (M - k * fi) / 10) * (sine * sine) - st.h0 * st.h0;
}

LevelLineTraces levelLineTraces(const CalcState& st) {
    clearUpperVectorState();
    const LineLevels levels = lineLevels(st);
    const double h0h0 = st.h0 * st.h0;
    LevelLineTraces traces;
    traces.greys = levels.greys;
    for (std::size_t r = 0; r < kLevelLines; ++r) {
        LineValues line(levels.M[r], levels.k, h0h0);
        traceLine(line, st.a, traces.lines[r]);
    }
    return traces;
}

LevelLines levelLines(const CalcState& st, unsigned walls) {
    std::array<Rotation, kWalls> rotations{};
    for (std::size_t w = 0; w < kWalls; ++w) {
        rotations[w] = {std::sin(radians(kOrientation[w])), std::cos(radians(kOrientation[w]))};
    }
    const LevelLineTraces traces = levelLineTraces(st);
    LevelLines lines;
    lines.greys = traces.greys;
    for (std::size_t r = 0; r < kLevelLines; ++r) {
        for (std::size_t w = 0; w < kWalls; ++w) {
            if ((walls & (1u << w)) == 0) {
                continue;
            }
            OffsetPath& path = lines.byWall[w][r];
            for (const FramePoint& p : traces.lines[r]) {
                path.add(pixelOffset(st.kof, rotations[w], p));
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

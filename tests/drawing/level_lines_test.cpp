// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "drawing/level_lines.h"
#include "model/task.h"
#include "model/truncation.h"
#include "tests/support/wall_test_support.h"

namespace sp {
namespace {

using wall_test::Fixture;
using wall_test::wall;
using Op = RecordingCanvas::Op;

struct Point {
    int x;
    int y;
    friend bool operator==(const Point&, const Point&) = default;
};

// One equal-level line as drawn: its grey and its points, the first moved
// to, the others drawn to.
struct DrawnLine {
    Rgb grey;
    std::vector<Point> points;
};

std::vector<DrawnLine> linesOf(const RecordingCanvas& canvas) {
    std::vector<DrawnLine> lines;
    for (const auto& call : canvas.calls()) {
        if (call.op == Op::PenColor) {
            lines.push_back({call.color, {}});
        } else if (call.op == Op::MoveTo || call.op == Op::LineTo) {
            EXPECT_FALSE(lines.empty()) << "drawn before a pen colour was set";
            EXPECT_EQ(call.op == Op::MoveTo, lines.back().points.empty());
            lines.back().points.push_back({call.x1, call.y1});
        } else {
            ADD_FAILURE() << "unexpected canvas call " << static_cast<int>(call.op);
        }
    }
    return lines;
}

// The worked sounder: P0 = 100, N = 60, Delta = 10, h0 = 1.5, in a room of
// 2 x 1 m, so that a metre is 419 pixels.
constexpr double kKof = 419;
constexpr int kMargin = 40;
const Inputs kWorked = wall("2", "1", "3", "60", "100", "90");
constexpr double kK = 10.0 / 90;

// The lines of one sounder at (x, y) of the worked room, drawn on their own.
std::vector<DrawnLine> workedLinesAt(double x, double y, const Inputs& in = kWorked) {
    Fixture f;
    f.run(in);
    EXPECT_EQ(f.calc.state().kof, kKof);
    f.canvas.reset();
    SilovieLinii2(f.plan, x, y);
    return linesOf(f.canvas);
}

// Distance from the axis at 90 degrees of the line with budget M, m.
double besideAtWall(double M) {
    return std::sqrt(std::pow(10, (M - kK * 90) / 10) - 1.5 * 1.5);
}

TEST(LevelLines, VspomogatOfTheWorkedValues) {
    Fixture f;
    f.run(kWorked);
    // Line 1 has a point at 90 degrees, line 10 none.
    EXPECT_NEAR(Vspomogat(f.st, 90, 23.844, kK), 21.98, 0.005);
    EXPECT_LT(Vspomogat(f.st, 90, 13.441, kK), 0);
    EXPECT_GT(Vspomogat(f.st, 89, 13.441, kK), 0);
    // Power of ten of (M - k fi) / 10, times sin^2, minus h0^2.
    EXPECT_NEAR(Vspomogat(f.st, 30, 20, 0.2), std::pow(10, 1.4) * 0.25 - 2.25, 1e-12);
}

TEST(LevelLines, TenGreysFromNearBlackToLightGrey) {
    const auto lines = workedLinesAt(1, 0);
    ASSERT_EQ(lines.size(), 10u);
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(lines[r - 1].grey, grey(static_cast<std::uint8_t>(20 * r))) << "line " << r;
    }
}

// Line 1 (budget 23.844) and line 5 (19.221) start at the wall beside the
// sounder; line 10 (13.441, the budget fmin) has no point at 90 degrees and
// starts at 89, off the wall line.
TEST(LevelLines, BudgetsOfTheWorkedValues) {
    const auto lines = workedLinesAt(1, 0);
    ASSERT_EQ(lines.size(), 10u);
    const int X0 = kMargin + 419;
    const int Y0 = kMargin;
    ASSERT_FALSE(lines[0].points.empty());
    EXPECT_NEAR(lines[0].points.front().x, X0 - 4.689 * kKof, 1.0);
    EXPECT_EQ(lines[0].points.front().y, Y0);
    EXPECT_NEAR(besideAtWall(23.844), 4.689, 0.0005);

    ASSERT_FALSE(lines[4].points.empty());
    EXPECT_NEAR(lines[4].points.front().x, X0 - besideAtWall(19.221) * kKof, 1.0);
    EXPECT_EQ(lines[4].points.front().y, Y0);

    ASSERT_FALSE(lines[9].points.empty());
    const double fi = 89 * std::numbers::pi / 180;
    const double R2 = std::pow(10, (13.441 - kK * 89) / 10);
    const double u = std::sqrt(R2) * std::cos(fi);
    const double v = std::sqrt(R2 * std::sin(fi) * std::sin(fi) - 2.25);
    EXPECT_NEAR(lines[9].points.front().x, X0 - v * kKof, 1.0);
    EXPECT_NEAR(lines[9].points.front().y, Y0 + u * kKof, 1.0);
    EXPECT_GT(lines[9].points.front().y, Y0);
}

struct WallCase {
    const char* name;
    double x;
    double y;
    // Where line 1 starts, relative to the sounder's pixel, in units of its
    // distance from the axis at the wall.
    int alongX;
    int alongY;
};

class LevelLinesWallTest : public testing::TestWithParam<WallCase> {};

TEST_P(LevelLinesWallTest, LinesOpenIntoTheRoomAndClose) {
    const WallCase& c = GetParam();
    const auto lines = workedLinesAt(c.x, c.y);
    ASSERT_EQ(lines.size(), 10u);
    const int X0 = kMargin + static_cast<int>(c.x * kKof);
    const int Y0 = kMargin + static_cast<int>(c.y * kKof);
    const double w = 4.689 * kKof;
    const Point start = lines[0].points.front();
    EXPECT_NEAR(start.x, X0 + c.alongX * w, 1.0);
    EXPECT_NEAR(start.y, Y0 + c.alongY * w, 1.0);
    for (int r = 0; r < 10; ++r) {
        const auto& points = lines[r].points;
        if (points.empty()) {
            continue;
        }
        // The closing segment returns to the point where the line began.
        EXPECT_EQ(points.back(), points.front()) << "line " << r + 1;
        EXPECT_GE(points.size(), 3u) << "line " << r + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, LevelLinesWallTest,
                         testing::Values(WallCase{"topFirstSideLeft", 1, 0, -1, 0},
                                         WallCase{"bottomFirstSideRight", 1, 1, 1, 0},
                                         WallCase{"leftFirstSideBelow", 0, 0.5, 0, 1},
                                         WallCase{"rightFirstSideAbove", 2, 0.5, 0, -1},
                                         // A corner is oriented by the end wall's test.
                                         WallCase{"topLeftCornerTakesTheLeftWall", 0, 0, 0, 1},
                                         WallCase{"bottomRightCornerTakesTheRightWall", 2, 1, 0,
                                                  -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelLines, PositionOnNoWallGetsNoLines) {
    EXPECT_TRUE(workedLinesAt(1, 0.5).empty());
    EXPECT_TRUE(workedLinesAt(1, 0.999).empty());
}

// Every line of the worked sounder reaches past the room length of 2 m; the
// line is cut by one segment across the axis, the farthest row it reaches.
TEST(LevelLines, LinesPassingTheRoomLengthAreCutAcrossTheAxis) {
    const auto lines = workedLinesAt(1, 0);
    const int X0 = kMargin + 419;
    const int Y0 = kMargin;
    const auto& points = lines[0].points;
    ASSERT_GE(points.size(), 3u);
    const int far = std::max_element(points.begin(), points.end(), [](Point p, Point q) {
                        return p.y < q.y;
                    })->y;
    // The line reaches some 15 m along the axis; the cut comes at the first
    // angle, going down, whose distance passes the 2 m.
    EXPECT_GE(far - Y0, static_cast<int>(2 * kKof));
    EXPECT_LT(far - Y0, static_cast<int>(2.5 * kKof));
    bool cut = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        cut = cut || (points[i - 1].y == far && points[i].y == far &&
                      (points[i - 1].x - X0) * (points[i].x - X0) < 0);
    }
    EXPECT_TRUE(cut);
}

// Delta = 0: the tenth line has the highest level on the plane, reached only
// at the foot of the wall below the sounder; it shows nothing.
TEST(LevelLines, EqualLevelsTenthLineShowsNothing) {
    const auto lines = workedLinesAt(1, 0, wall("2", "1", "3", "60", "100", "100"));
    ASSERT_EQ(lines.size(), 10u);
    const int X0 = kMargin + 419;
    const int Y0 = kMargin;
    for (const Point& p : lines[9].points) {
        EXPECT_LE(std::abs(p.x - X0), 1);
        EXPECT_LE(std::abs(p.y - Y0), 1);
    }
    // The others are real lines.
    EXPECT_GT(lines[0].points.size(), 10u);
}

TEST(LevelLines, FarAwayPositionsSaturate) {
    Fixture f;
    f.run(kWorked);
    f.canvas.reset();
    f.st.a = 1e300;
    SilovieLinii2(f.plan, 1e300, 0);
    const auto lines = linesOf(f.canvas);
    ASSERT_EQ(lines.size(), 10u);
    for (const auto& line : lines) {
        for (const Point& p : line.points) {
            // Far to the right, a few metres' worth of pixels from the limit.
            EXPECT_GT(p.x, std::numeric_limits<int>::max() - 10000);
        }
    }
}

// --- the lines as a trace with a pow at every point draws them ---

// The trace with a pow, a sine and a cosine for every value it takes, each
// as often as the trace takes it, and the pixels of every point for every
// wall: the trace that computes each value once gives the same frame points
// to the last bit, and the plan the same pixels.
LevelLineTraces powEveryPointTraces(const CalcState& st) {
    const double k = st.Delta / 90;
    const double q = std::log(10.0) * k / 20;
    const double arccot = q == 0 ? std::numbers::pi / 2 : std::atan(1 / q);
    const double fimin = arccot * 180 / std::numbers::pi;
    const double fmin = 10 * std::log10(st.h0 * st.h0 * (1 + q * q)) + k * fimin;
    const double required = st.P0 - st.N - kRequiredMargin;
    LevelLineTraces traces;
    for (int r = 1; r <= kLevelLines; ++r) {
        traces.greys[r - 1] = grey(static_cast<std::uint8_t>(truncToInt(200.0 * r / 10)));
        const double M = required + (fmin - required) * r / kLevelLines;
        auto V = [&](double fi) { return Vspomogat(st, fi, M, k); };
        auto X = [&](double fi) {
            return std::pow(10.0, (M - k * fi) / 20) * std::cos(fi * std::numbers::pi / 180);
        };
        std::vector<FramePoint>& trace = traces.lines[r - 1];
        double fi = 90;
        double y2 = V(fi);
        while (fi > 0 && y2 < 0) {
            fi = fi - 1;
            y2 = V(fi);
        }
        if (fi <= 0) {
            continue;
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
        fi = fi - 1;
        y2 = V(fi);
        y = std::sqrt(y2);
        x = X(fi);
        trace.push_back({x, y});
    }
    return traces;
}

std::vector<PixelOffset> powEveryPointPixels(const CalcState& st,
                                             const std::vector<FramePoint>& trace, int wall) {
    constexpr std::array<double, kWalls> orientation = {0, 180, -90, 90};
    const double phi = orientation[static_cast<std::size_t>(wall)] * std::numbers::pi / 180;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    std::vector<PixelOffset> pixels;
    for (const FramePoint& p : trace) {
        pixels.push_back(
            {-static_cast<std::int64_t>(truncToInt(st.kof * (p.u * sinPhi + p.v * cosPhi))),
             truncToInt(st.kof * (p.u * cosPhi - p.v * sinPhi))});
    }
    return pixels;
}

// Bit for bit, so that a NaN equals itself and 0 is not -0.
bool sameBits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// The states of many wall sounders: from runs of seeded rooms, and wider
// than any run gives, with scales up to the saturation of the pixels.
std::vector<CalcState> seededWallStates() {
    std::vector<CalcState> states;
    std::mt19937_64 rng(20261231);
    auto between = [&](double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
    };
    auto typed = [](double value, double step) {
        return formatReal(std::round(value / step) * step, NumberFormat{","});
    };
    Fixture f;
    while (states.size() < 2000) {
        const double level0 = std::round(between(80, 130));
        const Inputs in = wall(typed(between(0.5, 300), 0.01), typed(between(0.5, 60), 0.01),
                               typed(between(1.6, 8), 0.1), typed(between(30, 90), 1),
                               typed(level0, 1), typed(level0 - between(0, 30), 0.1));
        if (f.run(in).kind == RunOutcome::Kind::Layout) {
            states.push_back(f.st);
        }
    }
    for (int i = 0; i < 2000; ++i) {
        CalcState st;
        st.P0 = between(20, 400);
        st.N = between(-20, st.P0);
        st.Delta = i % 7 == 0 ? 0 : between(0, i % 5 == 0 ? 400 : 40);
        st.h0 = std::exp(between(std::log(1e-3), std::log(50.0)));
        st.a = std::exp(between(std::log(0.1), std::log(1e6)));
        st.kof = std::exp(between(std::log(1e-4), std::log(1e10)));
        states.push_back(st);
    }
    return states;
}

TEST(LevelLines, TraceGivesThePointsAndPixelsOfAPowAtEveryPoint) {
    std::size_t points = 0;
    std::size_t lines = 0;
    for (const CalcState& st : seededWallStates()) {
        const LevelLineTraces expected = powEveryPointTraces(st);
        const LevelLineTraces traces = levelLineTraces(st);
        const LevelLines drawn = levelLines(st, 0b1111);
        for (std::size_t r = 0; r < kLevelLines; ++r) {
            SCOPED_TRACE(testing::Message()
                         << "P0 " << st.P0 << ", N " << st.N << ", Delta " << st.Delta << ", h0 "
                         << st.h0 << ", a " << st.a << ", kof " << st.kof << ", line " << r + 1);
            EXPECT_EQ(traces.greys[r], expected.greys[r]);
            EXPECT_EQ(drawn.greys[r], expected.greys[r]);
            const auto& want = expected.lines[r];
            const auto& got = traces.lines[r];
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                ASSERT_TRUE(sameBits(got[i].u, want[i].u) && sameBits(got[i].v, want[i].v))
                    << "point " << i << ": " << got[i].u << ", " << got[i].v << " instead of "
                    << want[i].u << ", " << want[i].v;
            }
            for (int w = 0; w < kWalls; ++w) {
                const std::vector<PixelOffset> pixels = powEveryPointPixels(st, want, w);
                const auto& path = drawn.byWall[static_cast<std::size_t>(w)][r].points();
                ASSERT_EQ(path.size(), pixels.size()) << "wall " << w;
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    ASSERT_TRUE(path[i].dx == pixels[i].dx && path[i].dy == pixels[i].dy)
                        << "wall " << w << ", point " << i << " (" << want[i].u << ", " << want[i].v
                        << "): " << path[i].dx << ", " << path[i].dy << " instead of "
                        << pixels[i].dx << ", " << pixels[i].dy;
                }
            }
            points += want.size();
            lines += want.empty() ? 0 : 1;
        }
    }
    // The seeded states draw lines, not only empty ones.
    EXPECT_GT(lines, 20000u);
    EXPECT_GT(points, 1000000u);
}

// Only the walls asked for get their pixels.
TEST(LevelLines, OnlyTheWallsAskedForAreTraced) {
    Fixture f;
    f.run(kWorked);
    const LevelLines all = levelLines(f.st, 0b1111);
    const LevelLines two = levelLines(f.st, 0b0101);
    for (std::size_t r = 0; r < kLevelLines; ++r) {
        for (std::size_t w = 0; w < kWalls; ++w) {
            EXPECT_FALSE(all.byWall[w][r].empty());
            EXPECT_EQ(two.byWall[w][r].empty(), w % 2 == 1);
        }
    }
}

}  // namespace
}  // namespace sp

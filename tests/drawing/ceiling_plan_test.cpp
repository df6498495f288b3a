// SPDX-License-Identifier: GPL-3.0-or-later
// The ceiling plan on the recording canvas: graded rings, dots and coverage
// circles, drawn only where they can reach the room.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/calculation.h"
#include "drawing/plan_canvas.h"
#include "tests/support/calculation_fixture.h"
#include "tests/support/recording_canvas.h"

namespace sp {
namespace {

using Op = RecordingCanvas::Op;
using testing_support::Fixture;

constexpr int kPlanWidth = 918;
constexpr int kPlanHeight = 616;

// The radius of the window's default sounder: 1,1 · tan 79°.
const double kDefaultRadius = 1.1 * std::tan(79 * std::numbers::pi / 180);

// The nine rings (pixel radius, grey) of the default sounder in the default room.
const std::vector<std::pair<int, int>> kDefaultRings = {{86, 180},  {172, 160}, {258, 140},
                                                        {344, 120}, {431, 100}, {517, 80},
                                                        {603, 60},  {689, 40},  {776, 20}};

struct Circle {
    int cx;
    int cy;
    int radius;
    int grey;  // pen grey; 0 for the black dot and coverage circle
    friend bool operator==(const Circle&, const Circle&) = default;
};

std::ostream& operator<<(std::ostream& os, const Circle& c) {
    return os << "(" << c.cx << ", " << c.cy << ") r " << c.radius << " grey " << c.grey;
}

// The ellipses of a drawing, sorted into the three kinds the plan draws.
struct Plan {
    std::vector<Circle> rings;
    std::vector<Circle> dots;
    std::vector<Circle> circles;
    bool ringsBeforeEverythingElse = true;
};

Plan planOf(const RecordingCanvas& canvas) {
    Plan plan;
    for (const auto& e : canvas.callsOf(Op::Ellipse)) {
        // Every plan ellipse is a circle in a square box around its centre.
        EXPECT_EQ(e.x2 - e.x1, e.y2 - e.y1);
        EXPECT_EQ((e.x2 - e.x1) % 2, 0);
        EXPECT_EQ(e.pen.r, e.pen.g);
        EXPECT_EQ(e.pen.g, e.pen.b);
        const Circle c{(e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2, (e.x2 - e.x1) / 2, e.pen.r};
        if (e.brushSolid) {
            EXPECT_EQ(e.brush, kBlack);
            EXPECT_EQ(e.pen, kBlack);
            plan.dots.push_back(c);
        } else if (e.pen == kBlack) {
            plan.circles.push_back(c);
        } else {
            plan.ringsBeforeEverythingElse =
                plan.ringsBeforeEverythingElse && plan.dots.empty() && plan.circles.empty();
            plan.rings.push_back(c);
        }
    }
    return plan;
}

std::vector<Circle> ringsAround(int cx, int cy, std::vector<std::pair<int, int>> radiusGrey) {
    std::vector<Circle> out;
    for (const auto& [radius, grey] : radiusGrey) {
        out.push_back({cx, cy, radius, grey});
    }
    return out;
}

TEST(CeilingPlan, DefaultsDrawTheRingsThatReachTheRoomAndTheDot) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(Inputs{}).kind, RunOutcome::Kind::Layout);
    const Plan plan = planOf(f.canvas);
    // Nine rings of radii 86 .. 776 around (459, 268) in greys 180 .. 20 and
    // the coverage circle of 862: the room box (40, 40)-(878, 497) lies
    // within 478 pixels of the centre, so from 517 on they are wholly
    // outside the room and left to the white bands.
    EXPECT_EQ(plan.rings,
              ringsAround(459, 268, {{86, 180}, {172, 160}, {258, 140}, {344, 120}, {431, 100}}));
    EXPECT_EQ(plan.dots, (std::vector<Circle>{{459, 268, 5, 0}}));
    EXPECT_TRUE(plan.circles.empty());
    // The dot's box.
    const auto dot = f.canvas.callsOf(Op::Ellipse).back();
    EXPECT_EQ(dot.x1, 454);
    EXPECT_EQ(dot.y1, 263);
    EXPECT_EQ(dot.x2, 464);
    EXPECT_EQ(dot.y2, 273);
    // The drawing ends with DrowClear: pen black, brush clear.
    EXPECT_EQ(f.canvas.calls().back().op, Op::TextOut);
    EXPECT_EQ(f.canvas.calls().back().pen, kBlack);
    EXPECT_FALSE(f.canvas.calls().back().brushSolid);
}

TEST(CeilingPlan, ElevenByFiveDrawsAllRingsOfAllSoundersBeforeAnyDot) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(Inputs{"30", "12", "4", "70", "100", "88", Mounting::Ceiling}).kind,
              RunOutcome::Kind::Layout);
    // kof = 838 / 30; rP · kof = 52,6: rings of trunc(52,6 · r / 10).
    const int xs[] = {37, 114, 190, 266, 342, 419, 495, 571, 647, 723, 800};
    const int ys[] = {33, 100, 167, 234, 301};
    std::vector<Circle> rings;
    std::vector<Circle> dots;
    std::vector<Circle> circles;
    for (const int y : ys) {
        for (const int x : xs) {
            const auto own = ringsAround(40 + x, 40 + y,
                                         {{5, 180},
                                          {10, 160},
                                          {15, 140},
                                          {21, 120},
                                          {26, 100},
                                          {31, 80},
                                          {36, 60},
                                          {42, 40},
                                          {47, 20}});
            rings.insert(rings.end(), own.begin(), own.end());
            dots.push_back({40 + x, 40 + y, 5, 0});
            circles.push_back({40 + x, 40 + y, 52, 0});
        }
    }
    const Plan plan = planOf(f.canvas);
    EXPECT_EQ(plan.rings, rings);
    EXPECT_EQ(plan.dots, dots);
    EXPECT_EQ(plan.circles, circles);
    EXPECT_TRUE(plan.ringsBeforeEverythingElse);
}

struct DrawCase {
    const char* name;
    double a;
    double b;
    double rP;
    std::vector<std::pair<const char*, const char*>> cells;  // X and Y of each row
    std::vector<Circle> rings;
    std::vector<Circle> dots;
    std::vector<Circle> circles;
};

class CeilingPlanTest : public testing::TestWithParam<DrawCase> {};

TEST_P(CeilingPlanTest, DrawsOnlyWhatCanChangeAPixelOfTheRoom) {
    const DrawCase& c = GetParam();
    RecordingCanvas canvas(kPlanWidth, kPlanHeight);
    CalcState s;
    s.a = c.a;
    s.b = c.b;
    s.rP = c.rP;
    s.nmin = static_cast<int>(c.cells.size());
    s.mmin = 1;
    ResultTable tab;
    tab.setRowCount(static_cast<int>(c.cells.size()) + 1);
    for (int t = 1; t <= static_cast<int>(c.cells.size()); ++t) {
        tab.setCell(0, t, std::to_string(t));
        tab.setCell(1, t, c.cells[static_cast<std::size_t>(t - 1)].first);
        tab.setCell(2, t, c.cells[static_cast<std::size_t>(t - 1)].second);
    }
    const NumberFormat comma{","};
    PlanSurface surface{s, tab, comma, canvas};
    Drow(surface, Mounting::Ceiling);
    const Plan plan = planOf(canvas);
    EXPECT_EQ(plan.rings, c.rings);
    EXPECT_EQ(plan.dots, c.dots);
    EXPECT_EQ(plan.circles, c.circles);
    EXPECT_TRUE(plan.ringsBeforeEverythingElse);
}

// Room 5,5 x 3 m: kof = 152,36, the room box (40, 40)-(878, 497).
INSTANTIATE_TEST_SUITE_P(
    Sounders, CeilingPlanTest,
    testing::Values(
        // From the room's corner every ring and the coverage circle reach
        // into the room: the nine greys 180 .. 20 of lin = 10.
        DrawCase{"cornerSounderShowsAllNineRings",
                 5.5,
                 3,
                 kDefaultRadius,
                 {{"0", "0"}},
                 ringsAround(40, 40, kDefaultRings),
                 {{40, 40, 5, 0}},
                 {{40, 40, 862, 0}}},
        // rP · kof = 5,21: radii 0, 1, 1, 2, 2, 3, 3, 4, 4. A radius that
        // several rings share is drawn once, in the grey of the last of them.
        DrawCase{"sharedRadiusTakesTheLastGrey",
                 5.5,
                 3,
                 0.0342,
                 {{"2,75", "1,5"}},
                 ringsAround(459, 268, {{1, 140}, {2, 100}, {3, 60}, {4, 20}}),
                 {{459, 268, 5, 0}},
                 {{459, 268, 5, 0}}},
        // Two sounders on one pixel draw the same shapes once.
        DrawCase{"soundersOnOnePixel",
                 5.5,
                 3,
                 0.0342,
                 {{"2,75", "1,5"}, {"2,75", "1,5"}},
                 ringsAround(459, 268, {{1, 140}, {2, 100}, {3, 60}, {4, 20}}),
                 {{459, 268, 5, 0}},
                 {{459, 268, 5, 0}}},
        // The same pixel again after another sounder: its shapes are drawn
        // where the last of them comes, over the other sounder's rings.
        DrawCase{
            "samePixelAgainAfterAnother",
            5.5,
            3,
            0.0342,
            {{"2,75", "1,5"}, {"2,8", "1,5"}, {"2,75", "1,5"}},
            [] {
                auto rings = ringsAround(466, 268, {{1, 140}, {2, 100}, {3, 60}, {4, 20}});
                const auto again = ringsAround(459, 268, {{1, 140}, {2, 100}, {3, 60}, {4, 20}});
                rings.insert(rings.end(), again.begin(), again.end());
                return rings;
            }(),
            {{466, 268, 5, 0}, {459, 268, 5, 0}},
            {{466, 268, 5, 0}, {459, 268, 5, 0}}},
        // 6 · 20 / 10 = 12 rings: greys 183, 166, 150, 133 for the four that
        // reach the corners of a 536 x 536 box from its centre.
        DrawCase{"twelveRings",
                 10,
                 10,
                 20,
                 {{"5", "5"}},
                 ringsAround(308, 308, {{89, 183}, {178, 166}, {268, 150}, {357, 133}}),
                 {{308, 308, 5, 0}},
                 {}},
        // lin = 6e15 rings; the four that reach the room are the first four,
        // all in grey 199.
        DrawCase{"quadrillionsOfRings",
                 1,
                 1,
                 1e15,
                 {{"0,5", "0,5"}},
                 ringsAround(308, 308, {{89, 199}, {178, 199}, {268, 199}, {357, 199}}),
                 {{308, 308, 5, 0}},
                 {}},
        // lin beyond every integer: every ring is far outside the picture.
        DrawCase{
            "ringCountBeyondIntegers", 1, 1, 1e300, {{"0,5", "0,5"}}, {}, {{308, 308, 5, 0}}, {}},
        // Half a cent outside the room (15 px to the right of its box): the
        // dot lies wholly in the band, the rings and circle still reach in.
        DrawCase{"sounderRightOfTheRoom",
                 5.5,
                 3,
                 kDefaultRadius,
                 {{"5,6", "1,5"}},
                 ringsAround(893, 268, kDefaultRings),
                 {},
                 {{893, 268, 862, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp

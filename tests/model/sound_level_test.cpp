// SPDX-License-Identifier: GPL-3.0-or-later
// The level of one sounder at a point: the same acoustics as the ceiling
// coverage radius and the wall zone table, the frame of each wall, and the
// bounds that the point queries and the survey prune with.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "core/calculation.h"
#include "model/ceiling_radius.h"
#include "model/sound_level.h"
#include "model/wall_zone.h"
#include "tests/support/sounder_state.h"

namespace sp {
namespace {

double tanDegrees(double degrees) {
    return std::tan(degrees * std::numbers::pi / 180);
}

struct Sounder {
    const char* name;
    double h0;
    double P0;
    double N;
    double Delta;
    Acoustics acoustics() const { return {P0, Delta, h0}; }
    double required() const { return N + 15; }
};

CalcState stateOf(const Sounder& s) {
    return testing_support::sounderState(s.h0, s.P0, s.N, s.Delta);
}

auto sounderName = [](const auto& info) { return std::string(info.param.name); };

class CeilingLevelTest : public testing::TestWithParam<Sounder> {};

// At the radius the level is above the required one; at one degree further
// out it is not.
TEST_P(CeilingLevelTest, CoveredUpToTheRadiusAndNotOneDegreeFurther) {
    const Sounder& s = GetParam();
    const double rP = RadiusP(stateOf(s));
    ASSERT_GT(rP, 0);
    const double lastAngle = std::round(std::atan(rP / s.h0) * 180 / std::numbers::pi);
    ASSERT_LT(lastAngle, 89);
    EXPECT_GT(ceilingLevel(s.acoustics(), rP), s.required());
    EXPECT_LE(ceilingLevel(s.acoustics(), s.h0 * tanDegrees(lastAngle + 1)), s.required());
}

INSTANTIATE_TEST_SUITE_P(Sounders, CeilingLevelTest,
                         testing::Values(Sounder{"defaults", 1.1, 98, 60, 8},
                                         Sounder{"highMountingLoudRoom", 2.5, 100, 70, 12},
                                         Sounder{"equalLevels", 1.1, 98, 60, 0},
                                         // The radius ends inside 1 m of slant distance.
                                         Sounder{"lowMountingSteepLoss", 0.3, 80, 60, 60},
                                         // Beyond 1 m, with the distance loss taking over from 0.
                                         Sounder{"lowMountingBeyondOneMetre", 0.5, 90, 60, 20}),
                         sounderName);

TEST(CeilingLevel, StraightBelowTheSounderOnlyTheHeightCounts) {
    struct Case {
        double h0;
        double level;
    };
    // From 1 m up the distance loss of the height; below 1 m none.
    for (const Case c :
         {Case{1, 98}, Case{1.1, 98 - 20 * std::log10(1.1)}, Case{2.5, 98 - 20 * std::log10(2.5)},
          Case{12, 98 - 20 * std::log10(12.0)}, Case{0.4, 98}}) {
        const Acoustics s{98, 8, c.h0};
        EXPECT_DOUBLE_EQ(ceilingLevel(s, 0), c.level) << "h0 = " << c.h0;
        EXPECT_DOUBLE_EQ(levelAt(s, {3, 2, Facing::Down}, 3, 2), c.level) << "h0 = " << c.h0;
    }
}

class WallLevelTest : public testing::TestWithParam<Sounder> {};

// Every contour point of the zone table lies on the required level.
TEST_P(WallLevelTest, EveryContourPointHasTheRequiredLevel) {
    const Sounder& s = GetParam();
    CalcState st = stateOf(s);
    BuildZoneTable(st);
    ASSERT_GE(st.ugol, 0);
    for (int fi = st.ugol; fi < kZoneAngles; ++fi) {
        const auto& row = st.EGG[static_cast<std::size_t>(fi)];
        if (row[0] < 0) {
            continue;  // past the zone's last angle
        }
        EXPECT_NEAR(wallLevel(s.acoustics(), row[0], row[1]), s.required(), 1e-9) << "angle " << fi;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounders, WallLevelTest,
                         testing::Values(Sounder{"defaults", 1.1, 98, 60, 8},
                                         Sounder{"equalLevels", 1.1, 98, 60, 0},
                                         // No point at the wall: the zone ends at 81 degrees.
                                         Sounder{"highMountingWeakAt90", 3.5, 105, 70, 10},
                                         Sounder{"lowMounting", 0.2, 95, 60, 15}),
                         sounderName);

// The frame of a wall sounder on each wall: u from the wall into the room,
// v along the wall.
TEST(WallLevel, EachWallSeesThePointInItsOwnFrame) {
    struct Case {
        const char* wall;
        Placement sounder;
        double x;
        double y;
        double u;
        double v;
    };
    const Acoustics s{98, 8, 1.1};
    for (const Case& c : {Case{"Y = 0", {4, 0, Facing::PlusY}, 5, 2, 2, 1},
                          Case{"Y = b", {4, 6, Facing::MinusY}, 5, 2, 4, 1},
                          Case{"X = 0", {0, 3, Facing::PlusX}, 2, 5, 2, 2},
                          Case{"X = a", {10, 3, Facing::MinusX}, 7, 2.5, 3, 0.5}}) {
        const AxisFrame f = axisFrame(c.sounder, c.x, c.y);
        EXPECT_EQ(f.u, c.u) << c.wall;
        EXPECT_EQ(std::fabs(f.v), c.v) << c.wall;
        EXPECT_EQ(levelAt(s, c.sounder, c.x, c.y), wallLevel(s, c.u, c.v)) << c.wall;
    }
}

// The bounds that the queries and the survey prune with hold every level that
// a sounder gives in a box, whichever way it points, and no sounder exceeds
// the distance bound.
TEST(LevelBounds, HoldEverySampleOfRandomBoxes) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0, 1);
    const double a = 20;
    const double b = 10;
    for (int trial = 0; trial < 2000; ++trial) {
        const Acoustics s{90 + 20 * unit(rng), 30 * unit(rng), 0.05 + 5 * unit(rng)};
        const auto facing = static_cast<Facing>(trial % 5);
        Placement p{a * unit(rng), b * unit(rng), facing};
        if (facing == Facing::PlusY || facing == Facing::MinusY) {
            p.y = facing == Facing::PlusY ? 0 : b;
        } else if (facing != Facing::Down) {
            p.x = facing == Facing::PlusX ? 0 : a;
        }
        // Boxes from a few centimetres to the whole room.
        const double w = a * std::pow(unit(rng), 3);
        const double h = b * std::pow(unit(rng), 3);
        const double x0 = (a - w) * unit(rng);
        const double y0 = (b - h) * unit(rng);
        const LevelRange r = levelRange(s, p, x0, y0, x0 + w, y0 + h);
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 6; ++j) {
                const double x = x0 + w * i / 6;
                const double y = y0 + h * j / 6;
                const double level = levelAt(s, p, x, y);
                ASSERT_GE(level, r.low - 1e-9) << "trial " << trial;
                ASSERT_LE(level, r.high + 1e-9) << "trial " << trial;
                ASSERT_LE(level, levelBound(s, std::hypot(x - p.x, y - p.y)) + 1e-9)
                    << "trial " << trial;
            }
        }
    }
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "model/wall_zone.h"
#include "planning/wall_rows.h"
#include "tests/support/wall_test_support.h"

namespace sp {
namespace {

using wall_test::Fixture;
using wall_test::wall;

constexpr double k4Decimals = 0.00005;
const double kNotQuoted = std::nan("");

struct ZoneRow {
    int angle;
    double x;
    double y;
};

struct ZoneCase {
    const char* name;
    Inputs inputs;
    int ugol;
    double ds;  // NaN where the value is not quoted
    double rs;
    std::vector<ZoneRow> rows;
    int firstMarker;  // rows from here to lastMarker hold (-1, -1)
    int lastMarker;
};

class ZoneTableTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneTableTest, BuildsTheContourTable) {
    const ZoneCase& c = GetParam();
    Fixture f;
    f.run(c.inputs);
    const CalcState& s = f.calc.state();
    ASSERT_EQ(s.ugol, c.ugol);
    if (!std::isnan(c.ds)) {
        EXPECT_NEAR(s.ds, c.ds, k4Decimals);
    }
    if (!std::isnan(c.rs)) {
        EXPECT_NEAR(s.rs, c.rs, k4Decimals);
    }
    for (const ZoneRow& row : c.rows) {
        EXPECT_NEAR(s.EGG[row.angle][0], row.x, k4Decimals) << "angle " << row.angle;
        EXPECT_NEAR(s.EGG[row.angle][1], row.y, k4Decimals) << "angle " << row.angle;
    }
    for (int i = c.firstMarker; i <= c.lastMarker; ++i) {
        EXPECT_EQ(s.EGG[i][0], -1) << "angle " << i;
        EXPECT_EQ(s.EGG[i][1], -1) << "angle " << i;
    }
    // Every row outside the marker range holds a point.
    for (int i = 0; i <= 90 && c.ugol != -1; ++i) {
        if (i < c.ugol || (i >= c.firstMarker && i <= c.lastMarker)) {
            continue;
        }
        EXPECT_GE(s.EGG[i][0], 0) << "angle " << i;
        EXPECT_GE(s.EGG[i][1], 0) << "angle " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounders, ZoneTableTest,
                         testing::Values(ZoneCase{"defaults",
                                                  wall(),
                                                  5,
                                                  13.3697,
                                                  5.5148,
                                                  {{90, 0.0000, 5.5148},
                                                   {65, 3.0694, 6.4899},
                                                   {60, 3.8221, 6.5281},
                                                   {37, 7.7251, 5.7164},
                                                   {9, 12.7239, 1.6886},
                                                   {5, 13.3697, 0.3977}},
                                                  0,
                                                  4},
                                         ZoneCase{"weakAtNinetyMountedHigh",
                                                  wall("30", "10", "5", "70", "105", "95"),
                                                  32,
                                                  kNotQuoted,
                                                  -1,
                                                  {},
                                                  82,
                                                  90},
                                         ZoneCase{"mountedSoHighThatNoAngleReachesThePlane",
                                                  wall("5,5", "3", "20"),
                                                  -1,
                                                  kNotQuoted,
                                                  kNotQuoted,
                                                  {},
                                                  0,
                                                  90}),
                         [](const auto& info) { return std::string(info.param.name); });

// ds and rs of the equal-level sounder, whose ugol the examples do not quote.
TEST(ZoneTable, EqualLevelsGiveAReachJustBelowTheWallHalfWidth) {
    Fixture f;
    f.run(wall("5,5", "3", "2,6", "60", "98", "98"));
    EXPECT_NEAR(f.calc.state().ds, 14.0716, k4Decimals);
    EXPECT_NEAR(f.calc.state().rs, 14.0825, k4Decimals);
    EXPECT_LT(f.calc.state().ds, f.calc.state().rs);
}

TEST(ZoneTable, WeakSounderHasPointsFrom32To81Only) {
    Fixture f;
    f.run(wall("30", "10", "5", "70", "105", "95"));
    const CalcState& s = f.calc.state();
    EXPECT_EQ(s.EGG[31][0], -1);
    EXPECT_GE(s.EGG[32][0], 0);
    EXPECT_GE(s.EGG[81][0], 0);
    EXPECT_EQ(s.EGG[82][0], -1);
    EXPECT_EQ(s.rs, -1);
    for (const double d : {0.0, 0.5, 1.0, 3.0, 10.0}) {
        EXPECT_EQ(Peresech(f.calc.state(), d), -1) << "d = " << d;
    }
}

TEST(ZoneTable, EveryRunRewritesEveryRow) {
    Fixture f;
    f.run(wall());
    const double dsBefore = f.calc.state().ds;
    const double rsBefore = f.calc.state().rs;

    // No angle reaches the plane: all rows become markers, ds and rs stay.
    f.run(wall("5,5", "3", "20"));
    const CalcState& s = f.calc.state();
    EXPECT_EQ(s.ugol, -1);
    for (int i = 0; i <= 90; ++i) {
        EXPECT_EQ(s.EGG[i][0], -1) << "angle " << i;
        EXPECT_EQ(s.EGG[i][1], -1) << "angle " << i;
    }
    EXPECT_EQ(s.ds, dsBefore);
    EXPECT_EQ(s.rs, rsBefore);

    // Rows that held points in the first run hold the marker after a run
    // whose zone stops short of the wall.
    f.run(wall());
    f.run(wall("30", "10", "5", "70", "105", "95"));
    EXPECT_EQ(s.EGG[90][0], -1);
    EXPECT_EQ(s.EGG[90][1], -1);
    EXPECT_EQ(s.EGG[5][0], -1);
}

TEST(ZoneTable, MarginOrQExactlyZeroStillGiveAPoint) {
    CalcState s;
    // At 90 degrees the margin is 100 - 10 - 75 - 15 = 0 dB: R is 1 m.
    s.P0 = 100;
    s.Delta = 10;
    s.N = 75;
    s.h0 = 0.5;
    XY(s, 90);
    EXPECT_EQ(s.yf, std::sqrt(0.75));
    EXPECT_GE(s.xf, 0);
    EXPECT_LT(s.xf, 1e-15);
    // With h0 = 1 the point at 1 m lies exactly on the plane: Q = 0, Y = 0.
    s.h0 = 1;
    XY(s, 90);
    EXPECT_EQ(s.yf, 0);
    EXPECT_GE(s.xf, 0);
    // One degree more of loss and the margin is below 0: the marker.
    s.N = 75.01;
    XY(s, 90);
    EXPECT_EQ(s.xf, -1);
    EXPECT_EQ(s.yf, -1);
}

struct LookupCase {
    const char* name;
    double (*lookup)(const CalcState&, double);
    double d;
    double expected;
};

class ZoneLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(ZoneLookupTest, OnTheDefaultZone) {
    Fixture f;
    f.run(wall());
    const LookupCase& c = GetParam();
    const double value = c.lookup(f.calc.state(), c.d);
    if (c.expected == -1) {
        EXPECT_EQ(value, -1);
    } else {
        EXPECT_NEAR(value, c.expected, k4Decimals);
    }
}

INSTANTIATE_TEST_SUITE_P(Defaults, ZoneLookupTest,
                         testing::Values(
                             // The scan from the wall stops at 65 degrees, the first X >= 3.
                             LookupCase{"peresechStopsAtFirstRowReaching", &Peresech, 3, 6.4899},
                             LookupCase{"peresechAtTheWall", &Peresech, 0, 5.5148},
                             LookupCase{"peresechAtTheTip", &Peresech, 13.3697, 0.3977},
                             LookupCase{"peresechBeyondTheTip", &Peresech, 14, -1},
                             // The scan from the tip stops at 9 degrees, the first Y >= 1.5.
                             LookupCase{"visotaStopsAtFirstRowAsWide", &Visota, 1.5, 12.7239},
                             LookupCase{"visotaAtTheTip", &Visota, 0.3, 13.3697},
                             LookupCase{"visotaWiderThanTheZone", &Visota, 6.6, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A distance or half-width reached exactly stops the scan at that row.
TEST(ZoneLookup, AValueReachedExactlyCounts) {
    Fixture f;
    f.run(wall());
    const CalcState& s = f.calc.state();
    EXPECT_EQ(Visota(f.calc.state(), s.EGG[9][1]), s.EGG[9][0]);
    EXPECT_EQ(Peresech(f.calc.state(), s.EGG[65][0]), s.EGG[65][1]);
    EXPECT_EQ(Visota(f.calc.state(), s.EGG[s.ugol][1]), s.ds);
}

TEST(ZoneLookup, IdealIsTheLargestAngleWhoseSumReachesTheReach) {
    Fixture f;
    f.run(wall());
    const CalcState& s = f.calc.state();
    EXPECT_EQ(Ideal(f.calc.state()), 37);
    EXPECT_NEAR(s.EGG[37][0] + s.EGG[37][1], 13.4415, k4Decimals);
    EXPECT_NEAR(s.EGG[38][0] + s.EGG[38][1], 13.3358, k4Decimals);
}

TEST(ZoneLookup, IdealFallsBackToTheTipWhenNoAngleQualifies) {
    Fixture f;
    // A thin, strongly directional zone just above the plane: every angle
    // above the tip has X + Y below the reach.
    f.run(wall("5,5", "3", "1,6", "75", "118", "91"));
    const CalcState& s = f.calc.state();
    ASSERT_EQ(s.ugol, 1);
    EXPECT_EQ(Ideal(f.calc.state()), s.ugol);
}

TEST(ZoneLookup, MaxAndMinReturnTheSecondArgumentWhenEqual) {
    // 0 and -0 compare equal; the sign shows which one came back.
    EXPECT_TRUE(std::signbit(Max(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Max(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(Min(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Min(-0.0, 0.0)));
    EXPECT_EQ(Max(1, 2), 2);
    EXPECT_EQ(Max(2, 1), 2);
    EXPECT_EQ(Min(1, 2), 1);
    EXPECT_EQ(Min(2, 1), 1);
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// The level drop toward a point of the listening plane and the coverage
// radius of a ceiling sounder.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/calculation.h"
#include "model/ceiling_radius.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/sounder_state.h"

namespace sp {
namespace {

double tanDegrees(double degrees) {
    return std::tan(degrees * std::numbers::pi / 180);
}

struct Sounder {
    double h0;
    double P0;
    double N;
    double Delta;
};

CalcState stateOf(const Sounder& s) {
    return testing_support::sounderState(s.h0, s.P0, s.N, s.Delta);
}

struct DropCase {
    const char* name;
    double x;
    double fi;
    double Delta;
    double drop;
    double within;
};

class XFiTest : public testing::TestWithParam<DropCase> {};

TEST_P(XFiTest, DistanceLossBeyondOneMetrePlusDirectionalLoss) {
    const DropCase& c = GetParam();
    EXPECT_NEAR(XFi(stateOf({1, 100, 60, c.Delta}), c.x, c.fi), c.drop, c.within);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, XFiTest,
    testing::Values(
        // The defaults: 79 degrees still passes the margin of 23 dB, 80 does not.
        DropCase{"defaultsAt79", 1.1, 79, 8, 22.24, 0.005},
        DropCase{"defaultsAt80", 1.1, 80, 8, 23.15, 0.005},
        DropCase{"highMountingAt37", 2.5, 37, 12, 14.85, 0.005},
        DropCase{"highMountingAt38", 2.5, 38, 12, 15.09, 0.005},
        // Below the sounder: 20 · log10(2) and no directional loss.
        DropCase{"straightDown", 2, 0, 8, 6.0206, 0.00005},
        // Within 1 m there is no distance loss, only the directional one:
        // 0,5 / cos 59° = 0,97 m.
        DropCase{"insideOneMetre", 0.5, 59, 9, 5.9, 1e-12},
        // 0,5 / cos 61° = 1,03 m: 0,27 dB of distance loss on top of 6,1 dB.
        DropCase{"justBeyondOneMetre", 0.5, 61, 9, 6.368, 0.0005},
        DropCase{"equalLevelsNoDirectionalLoss", 1.1, 60, 0, 6.8485, 0.0005}),
    [](const auto& info) { return std::string(info.param.name); });

struct RadiusCase {
    const char* name;
    Sounder sounder;
    // The last whole angle that passes, or -1 when the radius is 0.
    double lastAngle;
};

class RadiusPTest : public testing::TestWithParam<RadiusCase> {};

TEST_P(RadiusPTest, RadiusAtTheLastAngleWhoseLevelIsStrictlyAboveTheRequiredOne) {
    const RadiusCase& c = GetParam();
    const double expected = c.lastAngle < 0 ? 0 : c.sounder.h0 * tanDegrees(c.lastAngle);
    EXPECT_EQ(RadiusP(stateOf(c.sounder)), expected);
}

INSTANTIATE_TEST_SUITE_P(Sounders, RadiusPTest,
                         testing::Values(
                             // M = 23 dB: the radius is 1,1 · tan 79° = 5,659 m.
                             RadiusCase{"defaults", {1.1, 98, 60, 8}, 79},
                             // M = 15 dB: 2,5 · tan 37° = 1,884 m.
                             RadiusCase{"highMountingLoudRoom", {2.5, 100, 70, 12}, 37},
                             // Equal levels: distance alone; 1,1 / cos 85° = 12,6 m is still within
                             // 23 dB (14,1 m), 1,1 / cos 86° = 15,8 m is not.
                             RadiusCase{"equalLevels", {1.1, 98, 60, 0}, 85},
                             // Every angle up to 89 passes: the radius stops at h0 · tan 89°.
                             RadiusCase{"everyAnglePasses", {1.1, 140, 60, 8}, 89},
                             // Inside 1 m with Delta = 90 the drop at fi is exactly fi dB: with
                             // M = 10 the level at 10 degrees only equals the required level.
                             RadiusCase{"equalLevelFails", {0.5, 100, 75, 90}, 9},
                             // M = 20 = 20 · log10(10): not even the point below is covered.
                             RadiusCase{"pointBelowNotCovered", {10, 95, 60, 8}, -1},
                             // The point below passes (0 < 0,5), one degree off it fails (1 > 0,5):
                             // tan 0 = 0.
                             RadiusCase{"firstFailingAngleIsOne", {1, 75.5, 60, 90}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadiusP, DefaultInputsGiveTheRadiusOfTheWindow) {
    RecordingCanvas canvas(918, 616);
    Calculation calc(NumberFormat{","}, canvas);
    ASSERT_EQ(calc.Raschet(Inputs{}).kind, RunOutcome::Kind::Layout);
    EXPECT_NEAR(calc.state().rP, 5.659, 0.0005);
}

}  // namespace
}  // namespace sp

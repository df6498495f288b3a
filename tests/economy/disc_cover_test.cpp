// SPDX-License-Identifier: GPL-3.0-or-later
// The exact check of equal discs over a box, against layouts whose answer the
// geometry gives and against a fine sampling of random layouts; the exact
// coverage radius of a ceiling sounder.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "economy/ceiling_economy.h"
#include "economy/disc_cover.h"

namespace sp {
namespace {

struct DiscCase {
    std::string name;
    std::vector<Placement> discs;
    double r;
    CoverBox box;
    bool covers;
};

std::vector<Placement> grid(int n, int m, double a, double b) {
    std::vector<Placement> out;
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            out.push_back({(i + 0.5) * a / n, (j + 0.5) * b / m, Facing::Down});
        }
    }
    return out;
}

// The half-diagonal of a 3 x 2 grid's cells over 6 x 4 m: sqrt(1 + 1) m.
const double kHalfDiagonal = std::sqrt(2.0);

class DiscCoverCases : public ::testing::TestWithParam<DiscCase> {};

TEST_P(DiscCoverCases, DecidesAsTheGeometrySays) {
    const DiscCase& c = GetParam();
    EXPECT_EQ(discsCover(c.discs, c.r, c.box), c.covers);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DiscCoverCases,
    ::testing::Values(
        DiscCase{
            "gridCellsJustInside", grid(3, 2, 6, 4), kHalfDiagonal*(1 + 1e-7), {0, 0, 6, 4}, true},
        DiscCase{"gridCellsJustOutside",
                 grid(3, 2, 6, 4),
                 kHalfDiagonal*(1 - 1e-7),
                 {0, 0, 6, 4},
                 false},
        // Exactly touching at the cell corners: a proof needs a hair inside.
        DiscCase{"gridCellsExactlyTouching", grid(3, 2, 6, 4), kHalfDiagonal, {0, 0, 6, 4}, false},
        DiscCase{"oneDiscOverItsBox", {{1, 1, Facing::Down}}, 1.5, {0, 0, 2, 2}, true},
        DiscCase{"oneDiscMissesTheFarCorner", {{1, 1, Facing::Down}}, 1.5, {0, 0, 2.2, 2}, false},
        // Two discs that cover all four corners and both long edges' ends,
        // but leave a gap on the middle of the long edges.
        DiscCase{"gapBetweenTwoDiscs",
                 {{0.5, 1, Facing::Down}, {3.5, 1, Facing::Down}},
                 1.6,
                 {0, 0, 4, 2},
                 false},
        // Three discs around a point that none of them reaches: the corners
        // and edges are covered, only the crossings show the hole.
        DiscCase{"holeInTheMiddle",
                 {{0, 0, Facing::Down},
                  {4, 0, Facing::Down},
                  {0, 4, Facing::Down},
                  {4, 4, Facing::Down}},
                 2.8,
                 {0, 0, 4, 4},
                 false},
        DiscCase{"noHoleOnceTheyMeetPastTheMiddle",
                 {{0, 0, Facing::Down},
                  {4, 0, Facing::Down},
                  {0, 4, Facing::Down},
                  {4, 4, Facing::Down}},
                 2.9,
                 {0, 0, 4, 4},
                 true},
        DiscCase{"discsOutsideTheBoxCount",
                 {{-1, 1, Facing::Down}, {3, 1, Facing::Down}},
                 2.3,
                 {0, 0, 2, 2},
                 true},
        DiscCase{"noDiscs", {}, 1, {0, 0, 1, 1}, false}),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return info.param.name; });

// Random discs over small boxes: a layout the check passes has every sampled
// point within the radius, and one with a point clearly beyond it fails.
TEST(DiscCover, AgreesWithAFineSamplingOfRandomLayouts) {
    std::mt19937_64 rng(20261215);
    auto between = [&](double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
    };
    int passed = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        const CoverBox box{0, 0, between(1, 4), between(1, 4)};
        const double r = between(0.6, 1.5);
        std::vector<Placement> discs;
        const int count = 2 + static_cast<int>(rng() % 10);
        for (int k = 0; k < count; ++k) {
            discs.push_back(
                {between(-0.5, box.x1 + 0.5), between(-0.5, box.y1 + 0.5), Facing::Down});
        }
        double farthest = 0;  // of the sampled points from their nearest disc
        for (double x = 0; x <= box.x1 + 1e-12; x += box.x1 / 150) {
            for (double y = 0; y <= box.y1 + 1e-12; y += box.y1 / 150) {
                double nearest = INFINITY;
                for (const Placement& p : discs) {
                    nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
                }
                farthest = std::max(farthest, nearest);
            }
        }
        const bool covers = discsCover(discs, r, box);
        const std::string what = "round " + std::to_string(round);
        if (covers) {
            ++passed;
            EXPECT_LE(farthest, r) << what;
        }
        if (farthest > r * (1 + 1e-6)) {
            ++refused;
            EXPECT_FALSE(covers) << what;
        }
    }
    // Both answers occur often enough for the checks above to mean something.
    EXPECT_GE(passed, 20);
    EXPECT_GE(refused, 20);
}

struct RadiusCase {
    std::string name;
    Acoustics sounder;
    double level;
};

class CoverageRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(CoverageRadius, IsTheLastDistanceThatReachesTheLevel) {
    const RadiusCase& c = GetParam();
    const double r = coverageRadius(c.sounder, c.level, 1e6);
    ASSERT_GT(r, 0);
    EXPECT_GE(ceilingLevel(c.sounder, r), c.level);
    EXPECT_LT(ceilingLevel(c.sounder, r * (1 + 1e-12)), c.level);
}

INSTANTIATE_TEST_SUITE_P(Sounders, CoverageRadius,
                         ::testing::Values(RadiusCase{"defaults", {98, 8, 1.1}, 75},
                                           RadiusCase{"workedCeiling", {100, 12, 2.5}, 85},
                                           RadiusCase{"noDirectionalLoss", {110, 0, 4.5}, 55},
                                           RadiusCase{"steepLoss", {95, 15, 1}, 70}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) {
                             return info.param.name;
                         });

TEST(CoverageRadius, IsZeroWhenEvenThePointBelowFallsShort) {
    EXPECT_EQ(coverageRadius({80, 8, 1.1}, 80, 100), 0);
}

TEST(CoverageRadius, StopsAtTheCapWhenTheLevelReachesFurther) {
    EXPECT_EQ(coverageRadius({110, 0, 1.1}, 40, 50), 50);
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "core/calculation.h"
#include "tests/support/calculation_fixture.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/run_invariants.h"
#include "tests/support/wall_test_support.h"

namespace sp {
namespace {

using testing_support::checkRun;
using testing_support::CountingCanvas;
using wall_test::exactText;
using wall_test::wall;

using CountingFixture = testing_support::CalculationFixture<CountingCanvas>;

// Every sounder stands on a wall, up to the rounding of its cells to 0.01.
std::string offTheWalls(const Calculation& calc) {
    const CalcState& s = calc.state();
    // Row 0 holds the column headings, so sounders start at 1. The first row that is off the walls
    // ends the scan.
    for (int row = 1; row < calc.table().rowCount(); ++row) {
        const double x = calc.cellValue(1, row);
        const double y = calc.cellValue(2, row);
        // Half of the 0.01 step covers the rounding of a cell. The second term grows with the
        // length, for rooms whose size itself loses digits as text: at 1000 m it adds 1e-9.
        const double slack = 0.005 + 1e-12 * s.a;
        const double distance =
            std::min({std::fabs(x), std::fabs(x - s.a), std::fabs(y), std::fabs(y - s.b)});
        // Written as a negation so that a NaN distance, for which every comparison is false, is
        // reported too.
        if (!(distance <= slack)) {
            return "row " + std::to_string(row) + " at (" + calc.table().cell(1, row) + ", " +
                   calc.table().cell(2, row) + ") is on no wall";
        }
    }
    // Empty means no row failed, which is also the result for a table with no sounders.
    return {};
}

// Seeded random rooms and sounders, from a broom cupboard to a hangar: every
// run ends in a layout of sounders on the walls, numbered 1, 2, 3 ... and
// counted in the status line, or in a known message with the reset row.
TEST(WallProperties, RandomRoomsAndSounders) {
    std::mt19937 rng(7151);
    // An exponent, not a length: sides run from 0.1 m to 1000 m, with each power of ten equally
    // likely.
    std::uniform_real_distribution<double> logSide(-1, 3);
    std::uniform_real_distribution<double> height(1.51, 12);
    std::uniform_real_distribution<double> noise(20, 95);
    std::uniform_real_distribution<double> level0(80, 130);
    // Subtracted from the level at 0 degrees, so the level at 90 degrees never exceeds it.
    std::uniform_real_distribution<double> loss(0, 30);
    int layouts = 0;
    for (int trial = 0; trial < 400; ++trial) {
        // Kept in a variable because both levels of the same sounder derive from this one draw.
        const double l0 = level0(rng);
        const Inputs in = wall(exactText(std::pow(10, logSide(rng))),
                               exactText(std::pow(10, logSide(rng))), exactText(height(rng)),
                               exactText(noise(rng)), exactText(l0), exactText(l0 - loss(rng)));
        CountingFixture f;
        const RunOutcome outcome = f.calc.Raschet(in);
        // The trace carries the input texts because the order of the draws inside the call above
        // is up to the compiler, so a trial number alone does not identify a room.
        SCOPED_TRACE(in.length + " x " + in.width + ", " + in.height + " m, " + in.noise + ", " +
                     in.level0 + ", " + in.level90 + ": " + f.calc.status());
        EXPECT_EQ(checkRun(f.calc, f.canvas, outcome), "");
        if (outcome.kind == RunOutcome::Kind::Layout) {
            ++layouts;
            EXPECT_EQ(offTheWalls(f.calc), "");
            const CalcState& s = f.calc.state();
            // These bounds are checked for layouts only; a NaN would fail them as well.
            EXPECT_GE(s.ugol, 1);
            EXPECT_LE(s.ugol, 90);
            EXPECT_GE(s.rs, 0);
        }
    }
    // The draw is wide enough to reach both outcomes often.
    EXPECT_GT(layouts, 40);
    // At most 359 layouts in 400 trials leave at least 41 runs that end without one.
    EXPECT_LT(layouts, 360);
}

struct ExtremeCase {
    const char* name;
    Inputs inputs;
};

class WallExtremeTest : public testing::TestWithParam<ExtremeCase> {};

// No outcome is prescribed: a layout and a message both pass if the invariants hold.
TEST_P(WallExtremeTest, EndsQuicklyWithTheRunInvariants) {
    CountingFixture f;
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = f.calc.Raschet(GetParam().inputs);
    // Taken before checkRun, so that checking a long table does not count towards the limit.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(checkRun(f.calc, f.canvas, outcome), "") << f.calc.status();
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

// Squares of 1e300 overflow to infinity and those of 1e-300 underflow to zero; 1e308 is finite,
// but twice it is not. The height 1,5000000000000002 reads as the next double above 1.5.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WallExtremeTest,
    testing::Values(
        ExtremeCase{"astronomicalSquareRoom", wall("1e300", "1e300")},
        ExtremeCase{"astronomicalCorridor", wall("1e300", "3")},
        ExtremeCase{"longestRoomAndNarrowest", wall("1e300", "1e-300")},
        ExtremeCase{"microscopicRoom", wall("1e-300", "1e-300")},
        ExtremeCase{"heightJustAboveThePlane", wall("40", "3", "1,5000000000000002")},
        ExtremeCase{"heightAstronomical", wall("40", "3", "1e300")},
        ExtremeCase{"levelsOfAMillionDecibels", wall("40", "12", "2,6", "60", "1e6", "1e6")},
        ExtremeCase{"levelsAtTheTopOfTheRange", wall("40", "12", "2,6", "60", "1e308", "1e308")},
        ExtremeCase{"noiseFarBelowZero", wall("40", "12", "2,6", "-1e300", "98", "90")},
        ExtremeCase{"directionalSounderReachingKilometres",
                    wall("2000000", "15000", "2,6", "60", "160", "95")},
        ExtremeCase{"pairsMillimetresApart", wall("240", "27,9", "1,744")},
        ExtremeCase{"justOverTheBound", wall("1201000")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp

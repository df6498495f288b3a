// SPDX-License-Identifier: GPL-3.0-or-later
// The ceiling grid: the choice of columns and rows, the table rows and the
// status line of a ceiling run, its failure messages and the size bound.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "planning/ceiling_layout.h"
#include "tests/support/calculation_fixture.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/run_invariants.h"

namespace sp {
namespace {

using testing_support::Fixture;

// The radius of the window's default sounder: 1,1 · tan 79°.
const double kDefaultRadius = 1.1 * std::tan(79 * std::numbers::pi / 180);
// A room length for which a / 2 / r falls one step short of 3 with that radius.
constexpr double kShortOfThree = 33.954056505404026;

Inputs room(const char* length, const char* width, const char* height = "2,6",
            const char* noise = "60", const char* level0 = "98", const char* level90 = "90") {
    return Inputs{length, width, height, noise, level0, level90, Mounting::Ceiling};
}

struct GridCase {
    const char* name;
    double a;
    double b;
    double r;
    int n;
    int m;
};

class KolichestvoTest : public testing::TestWithParam<GridCase> {};

TEST_P(KolichestvoTest, ChoosesTheGridWithFewestSoundersFewestRowsFirst) {
    const GridCase& c = GetParam();
    CalcState st;
    st.a = c.a;
    st.b = c.b;
    Kolichestvo(st, c.r);
    EXPECT_EQ(st.nmin, c.n);
    EXPECT_EQ(st.mmin, c.m);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, KolichestvoTest,
    testing::Values(
        // 3 x 2 and 2 x 3 both need 6: the fewer rows, found first, win.
        GridCase{"tieKeepsFewerRows", 3, 3, 1, 3, 2},
        // With 2 rows the square root is exactly 2: 3 columns, not 2, since
        // cells that touch the circle exactly are not accepted.
        GridCase{"wholeRootGetsOneMore", 8, 6, 2.5, 3, 2},
        // a / 2 / r is exactly 2, so n0 = 3: the first candidate ends it.
        GridCase{"firstCandidateEndsTheSearch", 4, 2, 1, 3, 2},
        // Every candidate has 4 columns while n0 is 3: the search has to
        // stop once no later candidate can need fewer sounders.
        GridCase{"columnsNeverReachN0", kShortOfThree, 3, kDefaultRadius, 4, 1},
        // With 3 rows the divisor 4r² − b²/9 is exactly 0: no column count.
        GridCase{"zeroDivisor", kShortOfThree, kShortOfThree, kDefaultRadius, 5, 4},
        // One row of exactly 100000 is laid out; one more sounder is not.
        GridCase{"exactlyAtTheBound", 199999, 0.001, 1, 100000, 1},
        GridCase{"justBeyondTheBound", 200000, 0.001, 1, 0, 0},
        GridCase{"farBeyondTheBound", 1e9, 1e9, 1e-6, 0, 0},
        // Squares of 1e200 overflow; the grid does not depend on them.
        GridCase{"astronomicalRoomAndRadius", 1e200, 0.6e200, 0.5e200, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Kolichestvo, TheTwoTrapRoomsAreWhatTheirCasesSay) {
    // Guards for the two cases above: if these stop holding, the cases no
    // longer test what they are named after.
    EXPECT_EQ(kShortOfThree / 2 / kDefaultRadius, 2.9999999999999996);
    EXPECT_EQ(4 * (kDefaultRadius * kDefaultRadius) - kShortOfThree * kShortOfThree / 9, 0.0);
}

struct RunCase {
    const char* name;
    Inputs inputs;
    const char* status;
    std::vector<const char*> columnsX;  // X of each column, left to right
    std::vector<const char*> rowsY;     // Y of each grid row, top to bottom
};

class CeilingRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(CeilingRunTest, WritesStatusLineAndOneRowPerSounderRowByRow) {
    const RunCase& c = GetParam();
    Fixture f;
    const RunOutcome outcome = f.calc.Raschet(c.inputs);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Layout);
    EXPECT_EQ(f.calc.status(), c.status);
    const int n = static_cast<int>(c.columnsX.size());
    const int m = static_cast<int>(c.rowsY.size());
    EXPECT_EQ(f.calc.state().nmin, n);
    EXPECT_EQ(f.calc.state().mmin, m);
    const ResultTable& tab = f.calc.table();
    ASSERT_EQ(tab.rowCount(), n * m + 1);
    EXPECT_EQ(tab.cell(1, 0), "X, м");
    EXPECT_EQ(tab.cell(2, 0), "Y, м");
    for (int t = 1; t <= n * m; ++t) {
        EXPECT_EQ(tab.cell(0, t), std::to_string(t));
        EXPECT_EQ(tab.cell(1, t), c.columnsX[static_cast<std::size_t>((t - 1) % n)]) << "row " << t;
        EXPECT_EQ(tab.cell(2, t), c.rowsY[static_cast<std::size_t>((t - 1) / n)]) << "row " << t;
    }
    EXPECT_TRUE(f.calc.drawn());
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, CeilingRunTest,
    testing::Values(RunCase{"defaults",
                            Inputs{},
                            "Количество оповещателей - 1. Радиус зоны - 5,66м.",
                            {"2,75"},
                            {"1,5"}},
                    // Candidates 3 x 1 (3) and 2 x 2 (4).
                    RunCase{"threeColumnsBeatTwoByTwo",
                            room("20", "10", "3"),
                            "Количество оповещателей - 3. Радиус зоны - 6,02м.",
                            {"3,33", "10", "16,67"},
                            {"5"}},
                    // 14 x 4 (56) is beaten by 11 x 5 (55), which no later grid beats.
                    RunCase{"elevenByFive",
                            room("30", "12", "4", "70", "100", "88"),
                            "Количество оповещателей - 55. Радиус зоны - 1,88м.",
                            {"1,36", "4,09", "6,82", "9,55", "12,27", "15", "17,73", "20,45",
                             "23,18", "25,91", "28,64"},
                            {"1,2", "3,6", "6", "8,4", "10,8"}},
                    RunCase{"columnsNeverReachN0",
                            room("33,954056505404026", "3"),
                            "Количество оповещателей - 4. Радиус зоны - 5,66м.",
                            {"4,24", "12,73", "21,22", "29,71"},
                            {"1,5"}},
                    RunCase{"zeroDivisor",
                            room("33,954056505404026", "33,954056505404026"),
                            "Количество оповещателей - 20. Радиус зоны - 5,66м.",
                            {"3,4", "10,19", "16,98", "23,77", "30,56"},
                            {"4,24", "12,73", "21,22", "29,71"}},
                    // A room far smaller than its radius: one sounder, positions rounded to 0.
                    RunCase{"millimetreRoom",
                            room("0,001", "0,001"),
                            "Количество оповещателей - 1. Радиус зоны - 5,66м.",
                            {"0"},
                            {"0"}},
                    // 5000 dB: every angle up to 89 passes; a radius of 1,1 · tan 89°.
                    RunCase{"levelsOfThousandsOfDecibels",
                            room("100", "10", "2,6", "60", "5000", "4992"),
                            "Количество оповещателей - 1. Радиус зоны - 63,02м.",
                            {"50"},
                            {"5"}},
                    // The squares of the room and of the radius leave the range of doubles.
                    RunCase{"astronomicalRoom",
                            room("1e200", "1e200", "1e200", "60", "5000", "4992"),
                            "Количество оповещателей - 1. Радиус зоны - 5,72899616307599E+201м.",
                            {"5E+199"},
                            {"5E+199"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoLayoutCase {
    const char* name;
    Inputs inputs;
    std::string_view status;
};

class CeilingNoLayoutTest : public testing::TestWithParam<NoLayoutCase> {};

TEST_P(CeilingNoLayoutTest, EndsWithItsMessageTheResetRowAndNothingDrawn) {
    const NoLayoutCase& c = GetParam();
    Fixture f;
    // A layout first, so that leftovers of it would show.
    ASSERT_EQ(f.calc.Raschet(room("30", "12", "4", "70", "100", "88")).kind,
              RunOutcome::Kind::Layout);

    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = f.calc.Raschet(c.inputs);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Message);
    EXPECT_EQ(f.calc.status(), c.status);
    const ResultTable& tab = f.calc.table();
    ASSERT_EQ(tab.rowCount(), 2);
    EXPECT_EQ(tab.cell(0, 1), "1");
    EXPECT_EQ(tab.cell(1, 1), "");
    EXPECT_EQ(tab.cell(2, 1), "");
    EXPECT_FALSE(f.calc.drawn());
    EXPECT_TRUE(f.canvas.calls().empty());
    EXPECT_LT(took.count(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CeilingNoLayoutTest,
    testing::Values(
        // N + 15 = P0: equality already fails.
        NoLayoutCase{"requiredLevelEqualsP0", room("5,5", "3", "2,6", "83", "98", "90"),
                     kImpossibleText},
        // h0 = 10 m: M = 20 dB = 20 · log10(h0), the point below is not covered.
        NoLayoutCase{"radiusZero", room("5,5", "3", "11,5", "60", "95", "90"), kImpossibleText},
        // h0 = 1,75e-8 m: a radius of 1e-6 m.
        NoLayoutCase{"micrometreRadius", room("5,5", "3", "1,5000000175"), kTooManyText},
        NoLayoutCase{"gigametreRoom", room("1e9", "1e9"), kTooManyText},
        // 3200 x 2000 m takes 99944 sounders; 3205 x 2000 m a few more than
        // the bound, found only by the search itself.
        NoLayoutCase{"justBeyondTheBound", room("3205", "2000"), kTooManyText},
        // Even the fewest rows times the fewest columns are beyond the bound.
        NoLayoutCase{"largeHall", room("7000", "2000"), kTooManyText},
        NoLayoutCase{"longThinRoom", room("1e9", "0,001"), kTooManyText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CeilingRun, ALayoutAfterTheSizeMessageStartsAfresh) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(room("1e9", "1e9")).kind, RunOutcome::Kind::Message);
    ASSERT_EQ(f.calc.Raschet(Inputs{}).kind, RunOutcome::Kind::Layout);
    EXPECT_EQ(f.calc.status(), "Количество оповещателей - 1. Радиус зоны - 5,66м.");
    EXPECT_EQ(f.calc.table().rowCount(), 2);
    EXPECT_EQ(f.calc.table().cell(1, 1), "2,75");
}

TEST(CeilingRun, AGridJustWithinTheBoundIsLaidOutInFull) {
    testing_support::CountingCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(NumberFormat{","}, canvas);
    const RunOutcome outcome = calc.Raschet(room("3200", "2000"));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Layout);
    // Rows numbered 1, 2, 3 ... inside the room, counted by the status line.
    EXPECT_EQ(testing_support::checkRun(calc, canvas, outcome), "");
    const int sounders = calc.table().rowCount() - 1;
    EXPECT_EQ(sounders, calc.state().nmin * calc.state().mmin);
    EXPECT_GT(sounders, 99000);
    EXPECT_LE(sounders, kMaxSounders);
}

}  // namespace
}  // namespace sp

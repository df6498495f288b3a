// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "model/wall_zone.h"
#include "planning/wall_rows.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/run_invariants.h"
#include "tests/support/wall_test_support.h"

namespace sp {
namespace {

using wall_test::exactText;
using wall_test::Fixture;
using wall_test::Row;
using wall_test::rowsOf;
using wall_test::wall;

const std::string kMessageA =
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя.";
const std::string kMessageB =
    "В данных параметрах помещения оповещене реализовать не возможно. Увеличте мощность "
    "оповещателя или используйте потолочное исполнение.";
const std::string kMessageC =
    "В данных условиях оповещение реализовать не возможно.  Увеличте мощность оповещателя или "
    "используйте потолочное исполнение.";
const std::string kMessageD =
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя или "
    "используйте потолочное исполнение.";

// Twice the zone reach of a sounder, as a field text that reads back as the
// exact double, for rooms whose width must equal 2 ds exactly.
std::string twiceReach(const Inputs& sounder) {
    Fixture f;
    f.run(sounder);
    return exactText(2 * f.calc.state().ds);
}

Inputs withRoom(Inputs in, std::string length, std::string width) {
    in.length = std::move(length);
    in.width = std::move(width);
    return in;
}

const Inputs kDefaultSounder = wall();
const Inputs kEqualLevels = wall("5,5", "3", "2,6", "60", "98", "98");
// Strongly directional and just above the plane: its zone is a thin spike
// with no angle above the tip reaching X + Y >= ds.
const Inputs kSpike = wall("5,5", "3", "1,6", "75", "118", "91");

struct LayoutCase {
    const char* name;
    Inputs inputs;
    std::vector<Row> rows;
};

class WallLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(WallLayoutTest, WritesTheRowsAndCountsThemInTheStatusLine) {
    const LayoutCase& c = GetParam();
    Fixture f;
    const RunOutcome outcome = f.run(c.inputs);
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Layout) << f.calc.status();
    EXPECT_EQ(rowsOf(f.calc), c.rows);
    EXPECT_TRUE(f.calc.drawn());
    EXPECT_TRUE(f.calc.status().starts_with("Количество оповещателей - " +
                                            std::to_string(c.rows.size()) + ". "))
        << f.calc.status();
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WallLayoutTest,
    testing::Values(
        LayoutCase{"defaultsOneEndWallSounder", wall(), {{"1", "0", "1,5"}}},
        LayoutCase{"twoEndWallSounders", wall("20"), {{"1", "0", "1,5"}, {"2", "20", "1,5"}}},
        // k1 = k2 = k3 = 4: the tie goes to k3, rows over the whole length.
        LayoutCase{
            "staggeredTieGoesToRowsOnly",
            wall("40"),
            {{"1", "5,51", "0"}, {"2", "17,52", "3"}, {"3", "29,52", "0"}, {"4", "37,52", "3"}}},
        // k1 = k2 = 3 < k3 = 4: k2 wins its tie with k1.
        LayoutCase{"staggeredTieOfEndWallCountsGoesToTwo",
                   wall("35", "1"),
                   {{"1", "0", "0,5"}, {"2", "35", "0,5"}, {"3", "18,73", "0"}}},
        // k3 = 2 wins, and its builder writes one row more.
        LayoutCase{"staggeredRowsExceedTheirCount",
                   wall("16,5", "11"),
                   {{"1", "3,46", "0"}, {"2", "12,43", "11"}, {"3", "16,2", "0"}}},
        LayoutCase{
            "facingRowsOnly",
            wall("30", "20", "2,6", "60", "98", "98"),
            {{"1", "9,75", "0"}, {"2", "9,75", "20"}, {"3", "29,25", "0"}, {"4", "29,25", "20"}}},
        LayoutCase{"facingWithTwoEndWallSounders",
                   wall("30,5", "23,5", "2,6", "60", "98", "98"),
                   {{"1", "0", "11,75"},
                    {"2", "30,5", "11,75"},
                    {"3", "15,31", "0"},
                    {"4", "15,31", "23,5"}}},
        // k1 = 3 alone is the smallest.
        LayoutCase{"facingWithOneEndWallSounder",
                   wall("20", "20", "2,6", "60", "98", "98"),
                   {{"1", "0", "10"}, {"2", "19,56", "0"}, {"3", "19,56", "20"}}},
        // 2 rs < b <= 2 ds and b <= ds: staggered rows only, branch B.
        LayoutCase{"narrowZoneStaggered",
                   wall("60", "12"),
                   {{"1", "2,55", "0"},
                    {"2", "10,62", "12"},
                    {"3", "18,69", "0"},
                    {"4", "26,76", "12"},
                    {"5", "34,83", "0"},
                    {"6", "42,9", "12"},
                    {"7", "50,97", "0"},
                    {"8", "59,04", "12"}}},
        LayoutCase{"staggeredWidthRoundedHalfToEven",
                   wall("40", "3,125"),
                   {{"1", "5,51", "0"},
                    {"2", "17,53", "3,12"},
                    {"3", "29,55", "0"},
                    {"4", "37,53", "3,12"}}},
        // A square of side 2 ds exactly with 2 rs >= b: four mid-wall sounders.
        LayoutCase{"squareOfTwiceTheReachWideZone",
                   withRoom(kEqualLevels, twiceReach(kEqualLevels), twiceReach(kEqualLevels)),
                   {{"1", "0", "14,07"},
                    {"2", "28,1432482561744", "14,07"},
                    {"3", "14,07", "0"},
                    {"4", "14,07", "28,1432482561744"}}},
        // The same square for a narrow zone: four mid-wall sounders and four
        // corner rows of length l = a / 2 - min(rs, EGG[Ideal, 2]).
        LayoutCase{
            "squareOfTwiceTheReachNarrowZone",
            withRoom(kDefaultSounder, twiceReach(kDefaultSounder), twiceReach(kDefaultSounder)),
            {{"1", "0", "13,37"},
             {"2", "26,7394210242404", "13,37"},
             {"3", "13,37", "0"},
             {"4", "13,37", "26,7394210242404"},
             {"5", "3,93", "0"},
             {"6", "22,81", "0"},
             {"7", "3,93", "26,7394210242404"},
             {"8", "22,81", "26,7394210242404"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The three candidate counts of the two tie examples, as the planner forms
// them.
TEST(WallPlanner, CandidateCountsOfTheTieExamples) {
    {
        Fixture f;
        f.run(wall("40"));
        const double s = Visota(f.calc.state(), 1.5);
        EXPECT_NEAR(s, 12.72, 0.005);
        EXPECT_EQ(KolSdvigov(f.calc.state(), 40 - s, 3) + 1, 4);
        EXPECT_EQ(KolSdvigov(f.calc.state(), 40 - 2 * s, 3) + 2, 4);
        EXPECT_EQ(KolSdvigov(f.calc.state(), 40, 3), 4);
    }
    {
        Fixture f;
        f.run(wall("35", "1"));
        const double s = Visota(f.calc.state(), 0.5);
        EXPECT_NEAR(s, 13.21, 0.005);
        EXPECT_EQ(KolSdvigov(f.calc.state(), 35 - s, 1) + 1, 3);
        EXPECT_EQ(KolSdvigov(f.calc.state(), 35 - 2 * s, 1) + 2, 3);
        EXPECT_EQ(KolSdvigov(f.calc.state(), 35, 1), 4);
    }
    {
        Fixture f;
        f.run(wall("30,5", "23,5", "2,6", "60", "98", "98"));
        const double s = Visota(f.calc.state(), 11.75);
        EXPECT_EQ(KolVstrech(f.calc.state(), 30.5 - s, 23.5) + 1, 5);
        EXPECT_EQ(KolVstrech(f.calc.state(), 30.5 - 2 * s, 23.5) + 2, 4);
        EXPECT_EQ(KolVstrech(f.calc.state(), 30.5, 23.5), 6);
    }
}

struct MessageCase {
    const char* name;
    Inputs inputs;
    std::string message;
};

class WallMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(WallMessageTest, EndsWithTheMessageBeforeAnyRowOrDrawing) {
    const MessageCase& c = GetParam();
    Fixture f;
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = f.run(c.inputs);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Message);
    EXPECT_EQ(f.calc.status(), c.message);
    EXPECT_TRUE(wall_test::isResetRow(f.calc));
    EXPECT_FALSE(f.calc.drawn());
    EXPECT_TRUE(f.canvas.calls().empty());
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WallMessageTest,
    testing::Values(
        // The required level equals the 90-degree level: the opening test's >=.
        MessageCase{"requiredLevelEqualsLevelAt90", wall("5,5", "3", "2,6", "75"), kMessageA},
        MessageCase{"noAngleReachesThePlane", wall("5,5", "3", "20"), kMessageA},
        // 2 ds = b exactly in a room that is not square.
        MessageCase{"wideZoneTwiceTheReachNotSquare",
                    withRoom(kEqualLevels, "60", twiceReach(kEqualLevels)), kMessageB},
        MessageCase{"zonesDoNotMeetAcrossTheRoom", wall("60", "28,2", "2,6", "60", "98", "98"),
                    kMessageC},
        MessageCase{"narrowZoneTwiceTheReachNotSquare",
                    withRoom(kDefaultSounder, "40", twiceReach(kDefaultSounder)), kMessageC},
        MessageCase{"squareButNoAngleAboveTheTipQualifies",
                    withRoom(kSpike, twiceReach(kSpike), twiceReach(kSpike)), kMessageD},
        // Rows on the long walls with no positive spacing: the zone does not
        // reach its own wall (B2) or the room's centre line (A4).
        MessageCase{"zoneShortOfItsOwnWall", wall("30", "10", "5", "70", "105", "95"), kMessageD},
        MessageCase{"facingZoneShortOfTheCentreLine", wall("60", "28,15", "2,6", "60", "98", "98"),
                    kMessageD},
        MessageCase{"moreSoundersThanTheBound", wall("1210000"), std::string(kTooManyText)},
        MessageCase{"astronomicalRoom", wall("1e300", "13"), std::string(kTooManyText)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WallPlanner, WidthEqualToTwiceTheReachOnlyToWithinRoundingTakesTheRows) {
    Fixture probe;
    probe.run(kDefaultSounder);
    const double twice = 2 * probe.calc.state().ds;
    for (const double b : {std::nextafter(twice, 0.0), std::nextafter(twice, 100.0)}) {
        Fixture f;
        const RunOutcome outcome = f.run(withRoom(kDefaultSounder, exactText(b), exactText(b)));
        // Just below: the facing rows of the long walls; just above: the
        // zones do not meet. Never the four mid-wall sounders.
        if (b < twice) {
            EXPECT_EQ(outcome.kind, RunOutcome::Kind::Layout) << f.calc.status();
            EXPECT_NE(f.calc.table().cell(1, 1), "0");
            EXPECT_NE(f.calc.table().rowCount(), 9);
        } else {
            EXPECT_EQ(f.calc.status(), kMessageC);
        }
    }
}

TEST(WallPlanner, LayoutAtTheSizeBoundIsWrittenInFull) {
    testing_support::CountingCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(NumberFormat{","}, canvas);
    const RunOutcome outcome = calc.Raschet(wall("1200000"));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Layout) << calc.status();
    const int sounders = calc.table().rowCount() - 1;
    EXPECT_GT(sounders, 99000);
    EXPECT_LE(sounders, kMaxSounders);
    EXPECT_EQ(testing_support::checkRun(calc, canvas, outcome), "");
}

}  // namespace
}  // namespace sp

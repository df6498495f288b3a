// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "model/wall_zone.h"
#include "planning/wall_rows.h"
#include "tests/support/wall_test_support.h"

namespace sp {
namespace {

using wall_test::Fixture;
using wall_test::Row;
using wall_test::rowsOf;
using wall_test::wall;

// A calculation whose zone and room come from a wall run of the given inputs,
// with the table put back to the driver's reset row.
// The builders write into a table and placements of their own, beside the
// state that the run left.
struct ZoneFixture : Fixture {
    // The order matters: run() leaves in st the zone values that the builders and counts read, and
    // only then is the table reset. Without the reset a builder would append after whatever rows
    // the run had placed, and no expected row list would match.
    explicit ZoneFixture(const Inputs& in) {
        run(in);
        wall_test::resetTable(tab);
    }
    // Reads a cell back as a number, so that positions written with a decimal comma can be
    // compared with doubles.
    double cellValue(int column, int row) const { return plan.cellValue(column, row); }

    // Declared before rows, which is initialised from it; members are built in declaration order,
    // so swapping the two would hand rows a vector that does not exist yet.
    std::vector<Placement> placements;
    LayoutRows rows{tab, placements, format};
};

// Numbers are given as the user types them, with a decimal comma. The width 3,125 is exact in
// binary, so its 312.5 cents are a true tie and show which way the rounding goes.
const Inputs kDefaultsWidth3 = wall("40", "3");
const Inputs kDefaultsWidth11 = wall("16,5", "11");
const Inputs kEqualLevelsWidth20 = wall("30", "20", "2,6", "60", "98", "98");
const Inputs kDefaultsWidth3125 = wall("40", "3,125");

// One call of a builder and the whole table it must leave. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique in the suite. Each
// expected row is the number, X and Y as cell text.
struct BuilderCase {
    const char* name;
    Inputs zone;
    std::function<void(const CalcState&, LayoutRows&)> build;
    std::optional<Row> endWallRow;  // written into row 1 before the builder
    std::vector<Row> rows;
};

class WallBuilderTest : public testing::TestWithParam<BuilderCase> {};

TEST_P(WallBuilderTest, AppendsTheRows) {
    const BuilderCase& c = GetParam();
    ZoneFixture f(c.zone);
    // Only X and Y are set, in columns 1 and 2; the number in column 0 is not touched. A row 1
    // filled in this way makes the builder start at row 2, while an untouched reset row is used as
    // the first row.
    if (c.endWallRow) {
        f.tab.setCell(1, 1, (*c.endWallRow)[1]);
        f.tab.setCell(2, 1, (*c.endWallRow)[2]);
    }
    c.build(f.st, f.rows);
    EXPECT_EQ(rowsOf(f.tab), c.rows);
}

// Facing pairs stand at s, 3s and so on: with s = 9.7505 a length of 30 needs two pairs, since 2s
// = 19.501 falls short and 4s = 39.002 does not, giving 9,75 and 29,25. In the staggered row of
// 16.5 by 11 two sounders reach about 15.89, so a third goes half-way between there and 16.5, at
// 16,2. A stretch starting at 5 with length 4 has its middle at 7.
INSTANTIATE_TEST_SUITE_P(
    Stretches, WallBuilderTest,
    testing::Values(
        // The fourth sounder would pass the end at 41.53 and moves back to
        // half-way between 35.04 and 40.
        BuilderCase{
            "staggered40x3",
            kDefaultsWidth3,
            [](const CalcState& s, LayoutRows& r) { PostroySdvig(s, r, 0, 40, 3); },
            std::nullopt,
            {{"1", "5,51", "0"}, {"2", "17,52", "3"}, {"3", "29,52", "0"}, {"4", "37,52", "3"}}},
        BuilderCase{"staggeredAfterAnEndWallSounder",
                    kDefaultsWidth3,
                    [](const CalcState& s, LayoutRows& r) { PostroySdvig(s, r, 0, 40, 3); },
                    Row{"1", "0", "1,5"},
                    {{"1", "0", "1,5"},
                     {"2", "5,51", "0"},
                     {"3", "17,52", "3"},
                     {"4", "29,52", "0"},
                     {"5", "37,52", "3"}}},
        BuilderCase{"staggeredWritesOneRowMoreThanItsCount",
                    kDefaultsWidth11,
                    [](const CalcState& s, LayoutRows& r) { PostroySdvig(s, r, 0, 16.5, 11); },
                    std::nullopt,
                    {{"1", "3,46", "0"}, {"2", "12,43", "11"}, {"3", "16,2", "0"}}},
        BuilderCase{
            "facing30x20",
            kEqualLevelsWidth20,
            [](const CalcState& s, LayoutRows& r) { PostroyVstrech(s, r, 0, 30, 20); },
            std::nullopt,
            {{"1", "9,75", "0"}, {"2", "9,75", "20"}, {"3", "29,25", "0"}, {"4", "29,25", "20"}}},
        BuilderCase{"facingPairAfterAnEndWallSounderTakesNewRows",
                    kEqualLevelsWidth20,
                    [](const CalcState& s, LayoutRows& r) { PostroyVstrech(s, r, 0, 30, 20); },
                    Row{"1", "0", "10"},
                    {{"1", "0", "10"},
                     {"2", "9,75", "0"},
                     {"3", "9,75", "20"},
                     {"4", "29,25", "0"},
                     {"5", "29,25", "20"}}},
        BuilderCase{"facingSpacingWiderThanTheStretchGoesToItsMiddle",
                    kEqualLevelsWidth20,
                    [](const CalcState& s, LayoutRows& r) { PostroyVstrech(s, r, 5, 4, 20); },
                    std::nullopt,
                    {{"1", "7", "0"}, {"2", "7", "20"}}},
        BuilderCase{"staggeredSpacingWiderThanTheStretchGoesToItsMiddle",
                    kDefaultsWidth3,
                    [](const CalcState& s, LayoutRows& r) { PostroySdvig(s, r, 5, 4, 3); },
                    std::nullopt,
                    {{"1", "7", "0"}}},
        BuilderCase{"singleWallOneSounderInTheMiddle",
                    kDefaultsWidth3,
                    [](const CalcState& s, LayoutRows& r) { PostroyOdinar(s, r, 0, 0, 4, 4); },
                    std::nullopt,
                    {{"1", "2", "0"}}},
        // The middle first, then 3s and 5s from the start of the stretch.
        BuilderCase{"singleWallThreeSounders",
                    kDefaultsWidth3,
                    [](const CalcState& s, LayoutRows& r) { PostroyOdinar(s, r, 2, 3, 30, 3); },
                    std::nullopt,
                    {{"1", "17", "3"}, {"2", "18,54", "3"}, {"3", "29,57", "3"}}},
        // The facing far wall keeps all decimals; the staggered one is
        // rounded, 312.5 cents going to the even 312.
        BuilderCase{"facingWritesTheWidthUnrounded",
                    kDefaultsWidth3125,
                    [](const CalcState& s, LayoutRows& r) { PostroyVstrech(s, r, 0, 4, 3.125); },
                    std::nullopt,
                    {{"1", "2", "0"}, {"2", "2", "3,125"}}},
        BuilderCase{"staggeredRoundsTheWidthHalfToEven",
                    kDefaultsWidth3125,
                    [](const CalcState& s, LayoutRows& r) { PostroySdvig(s, r, 0, 20, 3.125); },
                    std::nullopt,
                    {{"1", "5,51", "0"}, {"2", "17,53", "3,12"}}},
        BuilderCase{"singleWallWritesItsYUnrounded",
                    kDefaultsWidth3125,
                    [](const CalcState& s, LayoutRows& r) { PostroyOdinar(s, r, 0, 3.125, 4, 4); },
                    std::nullopt,
                    {{"1", "2", "3,125"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One fixture serves all three lengths because nothing may be written in any pass. The count here
// is 0, which differs from the -1 given when the zone does not reach.
TEST(WallBuilder, StretchOfNoLengthWritesNothingAndCountsZero) {
    ZoneFixture f(kDefaultsWidth3);
    for (const double l : {0.0, -0.0, -5.0}) {
        PostroyVstrech(f.st, f.rows, 0, l, 3);
        PostroySdvig(f.st, f.rows, 0, l, 3);
        PostroyOdinar(f.st, f.rows, 0, 0, l, 3);
        EXPECT_TRUE(wall_test::isResetRow(f.tab)) << "l = " << l;
        EXPECT_EQ(KolVstrech(f.st, l, 3), 0);
        EXPECT_EQ(KolSdvigov(f.st, l, 3), 0);
    }
}

// The two counting functions share one signature, state then length l then distance h, so a plain
// function pointer can name either.
struct CountCase {
    const char* name;
    Inputs zone;
    int (*count)(const CalcState&, double, double);
    double l;
    double h;
    int expected;
};

class WallCountTest : public testing::TestWithParam<CountCase> {};

// Only the state left by the run matters here; the counts take no table.
TEST_P(WallCountTest, Counts) {
    const CountCase& c = GetParam();
    ZoneFixture f(c.zone);
    EXPECT_EQ(c.count(f.st, c.l, c.h), c.expected);
}

// Both functions count sounders, not pairs, so two facing pairs give 4. The answer -1 means that
// no spacing works, whatever the length. A length of 1e12 would need more sounders than an int can
// hold, so the count has to stop early: the staggered one ends one past the bound, the facing one
// two past it because it grows by pairs.
INSTANTIATE_TEST_SUITE_P(
    Stretches, WallCountTest,
    testing::Values(
        CountCase{"staggered40x3", kDefaultsWidth3, &KolSdvigov, 40, 3, 4},
        CountCase{"staggeredCountsOneLessThanWritten", kDefaultsWidth11, &KolSdvigov, 16.5, 11, 2},
        CountCase{"facing30x20", kEqualLevelsWidth20, &KolVstrech, 30, 20, 4},
        // s = 9.7505: 2 * 1 * s < 20 <= 2 * 2 * s, two pairs.
        CountCase{"facingCountsPairs", kEqualLevelsWidth20, &KolVstrech, 20, 20, 4},
        CountCase{"facingZoneShortOfTheCentreLine", kDefaultsWidth3, &KolVstrech, 10, 30, -1},
        CountCase{"staggeredZoneShortOfTheOppositeWall", kDefaultsWidth3, &KolSdvigov, 10, 14, -1},
        // The zone stops short of its own wall (rs = -1): no spacing at all.
        CountCase{"facingZoneShortOfItsWall", wall("30", "10", "5", "70", "105", "95"), &KolVstrech,
                  30, 2, -1},
        CountCase{"staggeredZoneShortOfItsWall", wall("30", "10", "5", "70", "105", "95"),
                  &KolSdvigov, 30, 2, -1},
        // Far beyond the size bound a count stops just past it.
        CountCase{"staggeredBeyondTheBound", kDefaultsWidth3, &KolSdvigov, 1e12, 3,
                  static_cast<int>(kMaxSounders) + 1},
        CountCase{"facingBeyondTheBound", kDefaultsWidth3, &KolVstrech, 1e12, 3,
                  static_cast<int>(kMaxSounders) + 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WallBuilder, SpacingThatIsNotPositiveWritesNothing) {
    // rs = -1: every half-width lookup answers -1, so no spacing is positive.
    ZoneFixture f(wall("30", "10", "5", "70", "105", "95"));
    // Guards the premise: with any other rs the untouched table below would no longer be evidence
    // about spacings that are not positive.
    ASSERT_EQ(f.st.rs, -1);
    PostroyVstrech(f.st, f.rows, 0, 30, 10);
    PostroySdvig(f.st, f.rows, 0, 30, 2);
    PostroyOdinar(f.st, f.rows, 0, 0, 10, 10);
    EXPECT_TRUE(wall_test::isResetRow(f.tab));
}

// The count for this same stretch answers one more than kMaxSounders, but the builder must not
// write that extra row. One is taken off rowCount() for the heading row, as sounders start at row
// 1.
TEST(WallBuilder, AHugeStretchStopsAtTheSizeBound) {
    ZoneFixture f(kDefaultsWidth3);
    PostroySdvig(f.st, f.rows, 0, 1e12, 3);
    EXPECT_EQ(f.tab.rowCount() - 1, kMaxSounders);
}

// Over random stretches of the default zone: the facing builder writes the
// pairs its count asks for, the staggered builder the smallest m with
// 2 m s1 + (m - 1) s2 >= l (its count or one more), all within the stretch
// and in increasing X.
TEST(WallBuilder, RowsMatchTheCountsOverRandomStretches) {
    // The fixed seed repeats the same stretches on every run with one standard library. The
    // distributions may differ between libraries, which is why each trial's values go into the
    // trace.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> length(0.01, 300);
    std::uniform_real_distribution<double> start(0, 50);
    std::uniform_real_distribution<double> across(0.5, 13);
    for (int trial = 0; trial < 300; ++trial) {
        // A new fixture for each trial, so no rows carry over from the one before.
        ZoneFixture f(kDefaultsWidth3);
        const double l = length(rng);
        const double l0 = start(rng);
        const double h = across(rng);
        SCOPED_TRACE("l0 = " + std::to_string(l0) + ", l = " + std::to_string(l) +
                     ", h = " + std::to_string(h));
        // The ASSERT inside leaves only this lambda, not the test, so a wrong row count ends the
        // row checks of one builder and the trial goes on.
        auto checkRows = [&](std::size_t expected) {
            const auto rows = rowsOf(f.tab);
            ASSERT_EQ(rows.size(), expected);
            double last = -1;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i][0], std::to_string(i + 1));
                const double x = f.cellValue(1, static_cast<int>(i) + 1);
                // Cells are rounded to cents, so a position may lie up to 0.005 outside the
                // stretch, as 9.7505 is written as 9,75.
                EXPECT_GE(x, l0 - 0.005);
                EXPECT_LE(x, l0 + l + 0.005);
                // Not strictly greater, because the two sounders of a facing pair share one X.
                // Starting last at -1 lets the first row pass even when l0 is 0.
                EXPECT_GE(x, last);
                last = x;
            }
        };

        // Holds the number of sounders, two to a pair, and so is the number of rows to expect.
        // Zero or -1 skips the builder.
        const int pairs = KolVstrech(f.st, l, h);
        if (pairs > 0) {
            PostroyVstrech(f.st, f.rows, l0, l, h);
            checkRows(static_cast<std::size_t>(pairs));
            // The staggered builder below appends to the same table and would otherwise continue
            // after the facing rows.
            wall_test::resetTable(f.tab);
        }

        const int counted = KolSdvigov(f.st, l, h);
        if (counted > 0) {
            // s1 is the smaller of the half-widths on the two walls and s2 their difference. For
            // 40 by 3 they are about 5.51 and 0.99.
            const double p = Peresech(f.st, h);
            const double s1 = Min(p, f.st.rs);
            const double s2 = std::fabs(p - f.st.rs);
            int m = 1;
            // With those numbers three sounders reach about 35.04, short of 40, so m becomes 4.
            // The loop ends only if the reach grows with m; the check on counted keeps out zones
            // answered with -1, where it would not.
            while (2 * m * s1 + (m - 1) * s2 < l) {
                ++m;
            }
            EXPECT_TRUE(m == counted || m == counted + 1) << m << " rows, counted " << counted;
            PostroySdvig(f.st, f.rows, l0, l, h);
            checkRows(static_cast<std::size_t>(m));
        }
    }
}

}  // namespace
}  // namespace sp

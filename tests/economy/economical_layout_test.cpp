// SPDX-License-Identifier: GPL-3.0-or-later
// The economical layout of finished runs: the worked examples and seeded
// random rooms of both mountings. Every alternative reaches the required
// level (plus the safety margin) everywhere, by an independent dense sampling
// of the room as well as by its survey; it never has more sounders than the
// specified layout, and where nothing smaller is proven it is that layout.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "model/number_text.h"
#include "tests/economy/benchmark_rooms.h"
#include "tests/economy/dense_sampling.h"
#include "tests/support/room_inputs.h"

namespace sp {
namespace {

using testing_support::DenseSampling;

struct LaidOut {
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{NumberFormat{","}, canvas};
    explicit LaidOut(const Inputs& in) { calc.Raschet(in); }
};

// Why a wall sounder is not on the wall it points away from, or "".
std::string wallFault(const Placement& p, double a, double b) {
    switch (p.facing) {
        case Facing::Down:
            return "a ceiling sounder in a wall layout";
        case Facing::PlusY:
            return p.y == 0 ? "" : "points along +Y off the wall Y = 0";
        case Facing::MinusY:
            return p.y == b ? "" : "points along -Y off the wall Y = b";
        case Facing::PlusX:
            return p.x == 0 ? "" : "points along +X off the wall X = 0";
        case Facing::MinusX:
            return p.x == a ? "" : "points along -X off the wall X = a";
    }
    return "no facing";
}

// Everything an economical layout promises for the run, checked; the dense
// sampling only where asked (it costs about a second for a 30 m room).
void checkEconomical(const Calculation& calc, double margin, bool dense, const std::string& what,
                     bool* specified = nullptr) {
    const std::optional<EconomicalLayout> e = economicalLayout(calc, margin);
    ASSERT_TRUE(e) << what;
    const CalcState& st = calc.state();
    const double required = st.N + kRequiredMargin;
    const Acoustics sounder{st.P0, st.Delta, st.h0};
    ASSERT_FALSE(e->sounders.empty()) << what;
    EXPECT_LE(e->sounders.size(), calc.placements().size()) << what;
    EXPECT_EQ(e->safetyMargin, margin) << what;
    if (specified != nullptr) {
        *specified = e->isSpecified;
    }
    // Its survey is the survey of its own sounders.
    const CoverageSurvey fresh = SoundField(sounder, st.a, st.b, required, e->sounders).survey();
    EXPECT_EQ(e->survey.weakest.level, fresh.weakest.level) << what;
    EXPECT_EQ(e->survey.required, required) << what;
    if (e->isSpecified) {
        EXPECT_EQ(e->sounders, calc.placements()) << what;
        return;
    }
    EXPECT_LT(e->sounders.size(), calc.placements().size()) << what;
    EXPECT_GE(e->survey.weakest.level, required + margin) << what;
    for (std::size_t k = 0; k < e->sounders.size(); ++k) {
        const Placement& p = e->sounders[k];
        const std::string which = what + ", sounder " + std::to_string(k + 1);
        EXPECT_TRUE(p.x >= 0 && p.x <= st.a && p.y >= 0 && p.y <= st.b) << which;
        if (calc.mounting() == Mounting::Ceiling) {
            EXPECT_EQ(p.facing, Facing::Down) << which;
        } else {
            EXPECT_EQ(wallFault(p, st.a, st.b), "") << which;
        }
        // Row after row.
        if (k > 0) {
            const Placement& q = e->sounders[k - 1];
            EXPECT_TRUE(q.y < p.y || (q.y == p.y && q.x <= p.x)) << which;
        }
    }
    if (dense) {
        const testing_support::DensePoint w =
            DenseSampling(sounder, st.a, st.b, e->sounders).weakest();
        EXPECT_GE(w.level, required + margin) << what << ": the dense sampling finds " << w.level
                                              << " dB at (" << w.x << "; " << w.y << ")";
    }
}

struct Worked {
    std::string name;
    Inputs inputs;
};

class WorkedExamples : public ::testing::TestWithParam<Worked> {};

TEST_P(WorkedExamples, AlternativeReachesTheRequiredLevelEverywhere) {
    const LaidOut run(GetParam().inputs);
    ASSERT_TRUE(run.calc.drawn());
    checkEconomical(run.calc, 0, true, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WorkedExamples,
    ::testing::Values(
        Worked{"ceilingDefaults", roomInputs("5,5", "3", Mounting::Ceiling)},
        Worked{"ceiling30x12", roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88")},
        Worked{"ceiling12x7", roomInputs("12", "7", Mounting::Ceiling, "3", "65", "100", "90")},
        Worked{"wallDefaults", roomInputs("5,5", "3", Mounting::Wall)},
        Worked{"wall40x3", roomInputs("40", "3", Mounting::Wall)},
        Worked{"wall30x23EqualLevels",
               roomInputs("30,5", "23,5", Mounting::Wall, "2,6", "60", "98", "98")},
        Worked{"wall30x23", roomInputs("30,5", "23,5", Mounting::Wall)},
        Worked{"wall60x12", roomInputs("60", "12", Mounting::Wall)}),
    [](const ::testing::TestParamInfo<Worked>& info) { return info.param.name; });

// The worked ceiling room: the 11 x 5 grid of the whole-degree radius has 55
// sounders, the grid of the exact radius 50 (10 x 5); staggered rows need
// fewer still.
TEST(EconomicalCeiling, WorkedRoomNeedsFewerThanTheExactGrid) {
    const LaidOut run(roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88"));
    ASSERT_EQ(run.calc.placements().size(), 55u);
    const std::optional<EconomicalLayout> e = economicalLayout(run.calc);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->isSpecified);
    EXPECT_LT(e->sounders.size(), 50u);
}

struct OneSounder {
    std::string name;
    Inputs inputs;
};

class OneSounderRooms : public ::testing::TestWithParam<OneSounder> {};

TEST_P(OneSounderRooms, KeepTheSpecifiedSounder) {
    const LaidOut run(GetParam().inputs);
    ASSERT_EQ(run.calc.placements().size(), 1u);
    for (const double margin : {0.0, 3.0}) {
        const std::optional<EconomicalLayout> e = economicalLayout(run.calc, margin);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->isSpecified);
        EXPECT_EQ(e->sounders, run.calc.placements());
        const CoverageSurvey specified = *surveyCoverage(run.calc);
        EXPECT_EQ(e->survey.weakest.level, specified.weakest.level);
        EXPECT_EQ(e->survey.weakest.x, specified.weakest.x);
        EXPECT_EQ(e->survey.weakest.y, specified.weakest.y);
        EXPECT_EQ(e->survey.shareBelow, specified.shareBelow);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, OneSounderRooms,
    ::testing::Values(OneSounder{"ceiling", roomInputs("5,5", "3", Mounting::Ceiling)},
                      OneSounder{"wall", roomInputs("5,5", "3", Mounting::Wall)}),
    [](const ::testing::TestParamInfo<OneSounder>& info) { return info.param.name; });

// A specified layout that misses the margin is reported as it is.
TEST(EconomicalLayout, SpecifiedLayoutShortOfTheMarginIsReportedAsItIs) {
    const LaidOut run(roomInputs("40", "3", Mounting::Wall));
    const std::optional<EconomicalLayout> e = economicalLayout(run.calc, 10);
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->isSpecified);
    EXPECT_LT(e->survey.weakest.level, e->survey.required + 10);
    EXPECT_EQ(e->survey.weakest.level, surveyCoverage(run.calc)->weakest.level);
}

TEST(EconomicalLayout, NothingWithoutALayout) {
    const LaidOut message(roomInputs("0", "3", Mounting::Ceiling));
    EXPECT_FALSE(economicalLayout(message.calc));
    const LaidOut error(roomInputs("x", "3", Mounting::Wall));
    EXPECT_FALSE(economicalLayout(error.calc));
}

TEST(EconomicalLayout, MarginIsHeldWithinItsBounds) {
    const LaidOut run(roomInputs("12", "7", Mounting::Ceiling));
    EXPECT_EQ(economicalLayout(run.calc, 25)->safetyMargin, kMostSafetyMargin);
    EXPECT_EQ(economicalLayout(run.calc, -2)->safetyMargin, kLeastSafetyMargin);
    EXPECT_EQ(economicalLayout(run.calc, std::nan(""))->safetyMargin, kLeastSafetyMargin);
}

// Rooms of some dozens of sounders in either mounting.
const Inputs kCeilingRoom = roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88");
const Inputs kWallRoom = roomInputs("60", "12", Mounting::Wall);

TEST(EconomicalLayout, CancelledSearchGivesNothing) {
    for (const Inputs& in : {kCeilingRoom, kWallRoom}) {
        const LaidOut run(in);
        ASSERT_TRUE(run.calc.drawn());
        std::atomic<bool> cancel{true};
        EconomySearch search;
        search.cancel = &cancel;
        EXPECT_FALSE(economicalLayout(run.calc, search));
    }
}

TEST(EconomicalLayout, ProgressRisesToTheWhole) {
    for (const Inputs& in : {kCeilingRoom, kWallRoom}) {
        const LaidOut run(in);
        std::vector<double> shares;
        EconomySearch search;
        search.progress = [&](double share) { shares.push_back(share); };
        ASSERT_TRUE(economicalLayout(run.calc, search));
        ASSERT_GE(shares.size(), 2u);
        for (std::size_t k = 0; k < shares.size(); ++k) {
            EXPECT_GE(shares[k], 0);
            EXPECT_LE(shares[k], 1);
            if (k > 0) {
                EXPECT_GE(shares[k], shares[k - 1]);
            }
        }
        EXPECT_EQ(shares.back(), 1);
    }
}

// Seeded realistic rooms small enough for the dense sampling: sides of 2 to
// 15 m, heights of 2,5 to 6 m, noise of 40 to 75 dB, sounders of 95 to 110 dB
// at 0° and up to 15 dB less at 90°.
std::vector<Inputs> smallRooms(std::uint64_t seed, int count, Mounting mounting) {
    std::mt19937_64 rng(seed);
    auto between = [&](double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
    };
    auto typed = [](double value, double step) {
        return formatReal(std::round(value / step) * step, NumberFormat{","});
    };
    std::vector<Inputs> rooms;
    for (int k = 0; k < count; ++k) {
        const double level0 = std::round(between(95, 110));
        rooms.push_back(roomInputs(typed(between(2, 15), 0.1), typed(between(2, 15), 0.1), mounting,
                                   typed(between(2.5, 6), 0.1), typed(between(40, 75), 1),
                                   typed(level0, 1),
                                   typed(level0 - std::round(between(0, 15)), 1)));
    }
    return rooms;
}

std::string described(const Inputs& in) {
    return in.length + " x " + in.width + " x " + in.height + ", " + in.noise + " / " + in.level0 +
           " / " + in.level90;
}

struct RandomRooms {
    std::string name;
    Mounting mounting;
    double margin;
    std::uint64_t seed;
    int count;
    int fewestAlternatives;
};

class SeededRooms : public ::testing::TestWithParam<RandomRooms> {};

TEST_P(SeededRooms, AlternativesReachTheLevelEverywhere) {
    const RandomRooms& c = GetParam();
    int layouts = 0;
    int alternatives = 0;
    for (const Inputs& in : smallRooms(c.seed, c.count, c.mounting)) {
        const LaidOut run(in);
        if (!run.calc.drawn()) {
            continue;
        }
        ++layouts;
        bool specified = true;
        checkEconomical(run.calc, c.margin, true, described(in), &specified);
        alternatives += specified ? 0 : 1;
    }
    // Enough rooms are laid out, and enough alternatives found, for the checks
    // to mean something.
    EXPECT_GE(layouts, c.count / 2);
    EXPECT_GE(alternatives, c.fewestAlternatives);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, SeededRooms,
    ::testing::Values(RandomRooms{"ceiling", Mounting::Ceiling, 0, 11, 150, 10},
                      RandomRooms{"wall", Mounting::Wall, 0, 12, 150, 5},
                      // A margin of 3 dB rarely fits into fewer sounders than
                      // the specified layout: what does must hold it.
                      RandomRooms{"ceilingMargin3", Mounting::Ceiling, 3, 13, 60, 0},
                      RandomRooms{"wallMargin3", Mounting::Wall, 3, 14, 60, 0}),
    [](const ::testing::TestParamInfo<RandomRooms>& info) { return info.param.name; });

// A margin of 3 dB against a specified layout planned for 3 dB more noise,
// which holds about that margin: the alternatives hold the whole margin.
class MarginRooms : public ::testing::TestWithParam<RandomRooms> {};

TEST_P(MarginRooms, AlternativesHoldTheMarginEverywhere) {
    const RandomRooms& c = GetParam();
    int alternatives = 0;
    for (Inputs in : smallRooms(c.seed, c.count, c.mounting)) {
        const LaidOut run(in);
        in.noise = formatReal(run.calc.state().N + 3, NumberFormat{","});
        const LaidOut louder(in);
        if (!run.calc.drawn() || !louder.calc.drawn()) {
            continue;
        }
        const CalcState& st = run.calc.state();
        EconomyTask task;
        task.mounting = c.mounting;
        task.a = st.a;
        task.b = st.b;
        task.acoustics = Acoustics{st.P0, st.Delta, st.h0};
        task.required = st.N + kRequiredMargin;
        task.specified = louder.calc.placements();
        EconomySearch search;
        search.safetyMargin = c.margin;
        const std::optional<EconomicalLayout> e = economicalLayout(task, search);
        const std::string what = described(in);
        ASSERT_TRUE(e) << what;
        EXPECT_LE(e->sounders.size(), task.specified.size()) << what;
        if (e->isSpecified) {
            EXPECT_EQ(e->sounders, task.specified) << what;
            continue;
        }
        ++alternatives;
        EXPECT_LT(e->sounders.size(), task.specified.size()) << what;
        EXPECT_GE(e->survey.weakest.level, task.required + c.margin) << what;
        const testing_support::DensePoint w =
            DenseSampling(task.acoustics, st.a, st.b, e->sounders).weakest();
        EXPECT_GE(w.level, task.required + c.margin)
            << what << ": the dense sampling finds " << w.level << " dB at (" << w.x << "; " << w.y
            << ")";
    }
    EXPECT_GE(alternatives, c.fewestAlternatives);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, MarginRooms,
    ::testing::Values(RandomRooms{"ceiling", Mounting::Ceiling, 3, 15, 100, 10},
                      RandomRooms{"wall", Mounting::Wall, 3, 16, 160, 3}),
    [](const ::testing::TestParamInfo<RandomRooms>& info) { return info.param.name; });

// The benchmark set's rooms of up to 60 m, too large for the dense sampling:
// every alternative is proven by a fresh survey of its sounders.
TEST(BenchmarkSet, EveryAlternativeIsProvenByItsSurvey) {
    int alternatives = 0;
    for (const Inputs& in :
         testing_support::benchmarkRooms(SP_SOURCE_DIR "/bench/economy_rooms.tsv")) {
        const LaidOut run(in);
        if (!run.calc.drawn()) {
            continue;
        }
        const std::optional<EconomicalLayout> e = economicalLayout(run.calc);
        const std::string what = described(in);
        ASSERT_TRUE(e) << what;
        EXPECT_LE(e->sounders.size(), run.calc.placements().size()) << what;
        if (e->isSpecified) {
            EXPECT_EQ(e->sounders, run.calc.placements()) << what;
            continue;
        }
        ++alternatives;
        const CalcState& st = run.calc.state();
        const double required = st.N + kRequiredMargin;
        EXPECT_GE(SoundField({st.P0, st.Delta, st.h0}, st.a, st.b, required, e->sounders)
                      .survey()
                      .weakest.level,
                  required)
            << what;
    }
    EXPECT_GE(alternatives, 50);
}

}  // namespace
}  // namespace sp

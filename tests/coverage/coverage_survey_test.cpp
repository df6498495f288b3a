// SPDX-License-Identifier: GPL-3.0-or-later
// The sounders a layout records beside its table, the levels at a point under
// a layout and the survey of its room, checked against full scans of every
// sounder and fine grids of the room.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "tests/support/calculation_fixture.h"
#include "tests/support/field_text.h"
#include "tests/support/room_inputs.h"

namespace sp {
namespace {

using testing_support::exactText;

const Acoustics kDefaultSounder{98, 8, 1.1};  // the window's defaults, wall or ceiling
constexpr double kDefaultRequired = 75;

// Nothing drawn: the survey needs only the run.
using Fixture = testing_support::CalculationFixture<NullCanvas>;

// The highest single level and the power sum, sounder by sounder.
double scanHighest(const SoundField& f, double x, double y) {
    double highest = -std::numeric_limits<double>::infinity();
    for (const Placement& p : f.sounders()) {
        highest = std::max(highest, levelAt(f.acoustics(), p, x, y));
    }
    return highest;
}

double scanCombined(const SoundField& f, double x, double y) {
    double power = 0;
    for (const Placement& p : f.sounders()) {
        power += std::pow(10.0, levelAt(f.acoustics(), p, x, y) / 10);
    }
    return 10 * std::log10(power);
}

// --- what a run records ---

// Why a layout's recorded sounders are not its table rows, or "".
std::string placementFault(const Calculation& calc) {
    const CalcState& s = calc.state();
    const std::vector<Placement>& placed = calc.placements();
    if (static_cast<int>(placed.size()) != calc.table().rowCount() - 1) {
        return "recorded " + std::to_string(placed.size()) + " sounders for " +
               std::to_string(calc.table().rowCount() - 1) + " rows";
    }
    // The cells hold the position rounded to 0.01 or written with 15 digits.
    const double slack = 0.005 + 1e-12 * std::max(s.a, 1.0);
    for (int row = 1; row < calc.table().rowCount(); ++row) {
        const Placement& p = placed[static_cast<std::size_t>(row - 1)];
        const std::string where = "row " + std::to_string(row) + ": ";
        if (!(std::fabs(calc.cellValue(1, row) - p.x) <= slack) ||
            !(std::fabs(calc.cellValue(2, row) - p.y) <= slack)) {
            return where + "recorded away from its cells";
        }
        const bool wall = calc.mounting() == Mounting::Wall;
        if ((p.facing == Facing::Down) == wall) {
            return where + "pointing the wrong way for the mounting";
        }
        const bool onItsWall =
            p.facing == Facing::Down || (p.facing == Facing::PlusY && p.y == 0) ||
            (p.facing == Facing::MinusY && p.y == s.b) || (p.facing == Facing::PlusX && p.x == 0) ||
            (p.facing == Facing::MinusX && p.x == s.a);
        if (!onItsWall) {
            return where + "not on the wall it points from";
        }
        // A step along the axis stays in the room.
        const Direction axis = axisOf(p.facing);
        const double step = std::min(s.b, 1.0);
        const double x = p.x + axis.dx * step;
        const double y = p.y + axis.dy * step;
        if (!(x >= 0 && x <= s.a && y >= 0 && y <= s.b)) {
            return where + "pointing out of the room";
        }
    }
    return {};
}

// Seeded random rooms and sounders in both mountings.
TEST(Placements, EveryLayoutRecordsItsRowsAtTheirExactPositions) {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> logSide(-1, 2.5);
    std::uniform_real_distribution<double> height(1.51, 12);
    std::uniform_real_distribution<double> noise(20, 95);
    std::uniform_real_distribution<double> level0(80, 130);
    std::uniform_real_distribution<double> loss(0, 30);
    int layouts[2] = {0, 0};
    Fixture f;
    for (int trial = 0; trial < 600; ++trial) {
        const double l0 = level0(rng);
        const Mounting m = trial % 2 == 0 ? Mounting::Ceiling : Mounting::Wall;
        const Inputs in =
            roomInputs(exactText(std::pow(10, logSide(rng))), exactText(std::pow(10, logSide(rng))),
                       m, exactText(height(rng)), exactText(noise(rng)), exactText(l0),
                       exactText(l0 - loss(rng)));
        if (f.calc.Raschet(in).kind != RunOutcome::Kind::Layout) {
            EXPECT_TRUE(f.calc.placements().empty()) << "trial " << trial;
            continue;
        }
        ++layouts[static_cast<int>(m)];
        ASSERT_EQ(placementFault(f.calc), "") << "trial " << trial;
    }
    EXPECT_GT(layouts[0], 100);
    EXPECT_GT(layouts[1], 100);
}

// A width with three decimals: the staggered rows write the far wall's Y
// rounded (3,12), but the sounders stand on the wall Y = 3,125.
TEST(Placements, StaggeredRowsStandOnTheFarWallWhateverItsText) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(roomInputs("40", "3,125", Mounting::Wall)).kind,
              RunOutcome::Kind::Layout);
    ASSERT_EQ(placementFault(f.calc), "");
    int farWall = 0;
    for (int row = 1; row < f.calc.table().rowCount(); ++row) {
        if (f.calc.table().cell(2, row) == "3,12") {
            ++farWall;
            EXPECT_EQ(f.calc.placements()[static_cast<std::size_t>(row - 1)],
                      (Placement{f.calc.placements()[static_cast<std::size_t>(row - 1)].x, 3.125,
                                 Facing::MinusY}));
        }
    }
    EXPECT_EQ(farWall, 2);
}

// A square room of side 2 ds: mid-wall sounders on all four walls and single
// rows in the corners, each pointing into the room.
TEST(Placements, FourWallsOfASquareRoomPointInward) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(roomInputs("5,5", "3", Mounting::Wall)).kind,
              RunOutcome::Kind::Layout);
    const std::string side = exactText(2 * f.calc.state().ds);
    ASSERT_EQ(f.calc.Raschet(roomInputs(side, side, Mounting::Wall)).kind,
              RunOutcome::Kind::Layout);
    ASSERT_EQ(placementFault(f.calc), "");
    std::set<Facing> facings;
    for (const Placement& p : f.calc.placements()) {
        facings.insert(p.facing);
    }
    EXPECT_EQ(facings,
              (std::set<Facing>{Facing::PlusY, Facing::MinusY, Facing::PlusX, Facing::MinusX}));
    EXPECT_GT(f.calc.placements().size(), 4U);
}

// --- nothing to survey ---

struct NoLayoutCase {
    const char* name;
    std::vector<Inputs> runs;  // in order; the last one ends without a layout
};

class NothingToSurveyTest : public testing::TestWithParam<NoLayoutCase> {};

TEST_P(NothingToSurveyTest, NoSurveyNoLevelsNoSounders) {
    Fixture f;
    for (const Inputs& in : GetParam().runs) {
        f.calc.Raschet(in);
    }
    EXPECT_FALSE(f.calc.drawn());
    EXPECT_TRUE(f.calc.placements().empty());
    EXPECT_FALSE(soundFieldOf(f.calc).has_value());
    EXPECT_FALSE(surveyCoverage(f.calc).has_value());
    EXPECT_FALSE(levelsAt(f.calc, 1, 1).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NothingToSurveyTest,
    testing::Values(
        NoLayoutCase{"beforeAnyRun", {}},
        NoLayoutCase{"emptyLength", {roomInputs("", "3", Mounting::Ceiling)}},
        NoLayoutCase{"notANumber", {roomInputs("5,5=", "3", Mounting::Wall)}},
        NoLayoutCase{"ceilingTooWeak", {roomInputs("5,5", "3", Mounting::Ceiling, "2,6", "90")}},
        NoLayoutCase{"wallZoneMissesThePlane", {roomInputs("5,5", "3", Mounting::Wall, "20")}},
        NoLayoutCase{"beyondTheSizeBound", {roomInputs("32000", "20000", Mounting::Ceiling)}},
        NoLayoutCase{
            "layoutThenAFailedCheck",
            {roomInputs("5,5", "3", Mounting::Wall), roomInputs("5,5", "", Mounting::Wall)}},
        NoLayoutCase{"layoutThenAnImpossibleWallRun",
                     {roomInputs("40", "3", Mounting::Wall),
                      roomInputs("60", "28,2", Mounting::Wall, "2,6", "60", "98", "98")}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- point queries ---

// The bucket search returns what a scan of every sounder returns, in the room,
// near it and far outside it.
TEST(PointLevels, BucketSearchAgreesWithAScanOfEverySounder) {
    std::vector<SoundField> fields;
    for (const Inputs& in :
         {roomInputs("100", "64", Mounting::Ceiling), roomInputs("400", "3", Mounting::Wall),
          roomInputs("30,5", "23,5", Mounting::Wall, "2,6", "60", "98", "98")}) {
        Fixture f;
        ASSERT_EQ(f.calc.Raschet(in).kind, RunOutcome::Kind::Layout);
        fields.push_back(*soundFieldOf(f.calc));
    }
    // Ceiling and wall sounders mixed, bunched in one corner.
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Placement> mixed;
    for (int i = 0; i < 500; ++i) {
        const auto facing = static_cast<Facing>(i % 5);
        Placement p{50 * std::pow(unit(rng), 4), 30 * std::pow(unit(rng), 4), facing};
        if (facing == Facing::PlusY || facing == Facing::MinusY) {
            p.y = facing == Facing::PlusY ? 0 : 30;
        } else if (facing != Facing::Down) {
            p.x = facing == Facing::PlusX ? 0 : 50;
        }
        mixed.push_back(p);
    }
    fields.emplace_back(kDefaultSounder, 50, 30, kDefaultRequired, mixed);

    for (const SoundField& field : fields) {
        double a = 0;
        double b = 0;
        for (const Placement& p : field.sounders()) {
            a = std::max(a, p.x);
            b = std::max(b, p.y);
        }
        for (int i = 0; i < 3000; ++i) {
            const double spread = i % 10 == 0 ? 1e4 : 1.2;
            const double x = a * spread * (2 * unit(rng) - 1);
            const double y = b * spread * (2 * unit(rng) - 1);
            const PointLevels levels = field.levelsAt(x, y);
            ASSERT_NEAR(levels.highest, scanHighest(field, x, y), 1e-9)
                << "at (" << x << ", " << y << ")";
            ASSERT_NEAR(levels.combined, scanCombined(field, x, y), 1e-9)
                << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(PointLevels, OneSounderCombinesToItsOwnLevel) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(Inputs{}).kind, RunOutcome::Kind::Layout);
    const std::optional<PointLevels> levels = levelsAt(f.calc, 0.5, 2);
    ASSERT_TRUE(levels.has_value());
    EXPECT_DOUBLE_EQ(levels->combined, levels->highest);
    EXPECT_EQ(levels->highest, ceilingLevel(kDefaultSounder, std::hypot(2.25, 0.5)));
}

// --- the survey ---

// One ceiling sounder at the centre of the room: the corners are farthest
// from it.
TEST(Survey, WeakestPointOfAOneSounderCeilingRoomIsACorner) {
    for (const Inputs& in : {Inputs{}, roomInputs("7", "2,3", Mounting::Ceiling),
                             roomInputs("4", "4", Mounting::Ceiling, "2"),
                             roomInputs("9", "6", Mounting::Ceiling, "3,2", "55", "100", "88")}) {
        Fixture f;
        ASSERT_EQ(f.calc.Raschet(in).kind, RunOutcome::Kind::Layout);
        ASSERT_EQ(f.calc.placements().size(), 1U) << in.length << " x " << in.width;
        const CalcState& s = f.calc.state();
        const std::optional<CoverageSurvey> survey = surveyCoverage(f.calc);
        ASSERT_TRUE(survey.has_value());
        const SurveyPoint& w = survey->weakest;
        EXPECT_TRUE((w.x == 0 || w.x == s.a) && (w.y == 0 || w.y == s.b))
            << in.length << " x " << in.width << ": (" << w.x << ", " << w.y << ")";
        EXPECT_DOUBLE_EQ(w.level,
                         ceilingLevel({s.P0, s.Delta, s.h0}, std::hypot(s.a / 2, s.b / 2)));
        EXPECT_DOUBLE_EQ(w.combined, w.level);
        EXPECT_EQ(survey->required, s.N + 15);
    }
}

struct GridCase {
    const char* name;
    std::function<SoundField()> field;
    double a;
    double b;
    double step;  // of the brute-force grid, m
};

// The weakest level and the share below the required level on a fine grid
// of every sounder's levels, and the survey's own figures.
struct BruteForce {
    double lowest = std::numeric_limits<double>::infinity();
    double shareBelow = 0;
};

BruteForce bruteForce(const SoundField& f, double a, double b, double step) {
    BruteForce r;
    const auto nx = static_cast<int>(std::ceil(a / step));
    const auto ny = static_cast<int>(std::ceil(b / step));
    long below = 0;
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const double x = i == nx ? a : a * i / nx;
            const double y = j == ny ? b : b * j / ny;
            const double level = scanHighest(f, x, y);
            r.lowest = std::min(r.lowest, level);
            if (i < nx && j < ny) {
                below += scanHighest(f, a * (i + 0.5) / nx, b * (j + 0.5) / ny) < f.requiredLevel()
                             ? 1
                             : 0;
            }
        }
    }
    r.shareBelow = static_cast<double>(below) / (static_cast<double>(nx) * ny);
    return r;
}

class SurveyGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(SurveyGridTest, WeakestPointAndShareAgreeWithAFineGrid) {
    const GridCase& c = GetParam();
    const SoundField field = c.field();
    const CoverageSurvey survey = field.survey();
    const BruteForce grid = bruteForce(field, c.a, c.b, c.step);
    const SurveyPoint& w = survey.weakest;
    // As low as the lowest grid point, to within a centimetre's change.
    EXPECT_NEAR(w.level, grid.lowest, 0.01);
    EXPECT_EQ(w.level, field.highestAt(w.x, w.y));
    // Within a centimetre of the lowest point of a millimetre grid around it.
    double lowest = std::numeric_limits<double>::infinity();
    double lx = 0;
    double ly = 0;
    for (int i = -20; i <= 20; ++i) {
        for (int j = -20; j <= 20; ++j) {
            const double x = std::clamp(w.x + i * 0.001, 0.0, c.a);
            const double y = std::clamp(w.y + j * 0.001, 0.0, c.b);
            const double level = scanHighest(field, x, y);
            if (level < lowest) {
                lowest = level;
                lx = x;
                ly = y;
            }
        }
    }
    EXPECT_LE(std::hypot(w.x - lx, w.y - ly), 0.01)
        << "survey (" << w.x << ", " << w.y << "), millimetre grid (" << lx << ", " << ly << ")";
    EXPECT_LE(w.level - lowest, 0.005);
    EXPECT_NEAR(survey.shareBelow, grid.shareBelow, 2e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SurveyGridTest,
    testing::Values(GridCase{"threeCeilingSoundersOffTheGrid",
                             [] {
                                 return SoundField(kDefaultSounder, 6, 4, kDefaultRequired,
                                                   {{1.2, 0.9, Facing::Down},
                                                    {4.1, 1.3, Facing::Down},
                                                    {2.9, 3.4, Facing::Down}});
                             },
                             6, 4, 0.005},
                    // Required 80 dB: discs of about 3,6 m in a 16 x 8 m room, a third of
                    // the floor below.
                    GridCase{"ceilingWithMuchFloorBelow",
                             [] {
                                 return SoundField(
                                     kDefaultSounder, 16, 8, 80,
                                     {{4, 4, Facing::Down}, {12.3, 3.1, Facing::Down}});
                             },
                             16, 8, 0.005},
                    GridCase{"wallSoundersOnFourWalls",
                             [] {
                                 return SoundField(kDefaultSounder, 9, 6, kDefaultRequired,
                                                   {{3.1, 0, Facing::PlusY},
                                                    {6.7, 6, Facing::MinusY},
                                                    {0, 4.2, Facing::PlusX},
                                                    {9, 1.7, Facing::MinusX}});
                             },
                             9, 6, 0.005},
                    // The staggered layout of a 40 x 3 m room misses the required level by
                    // a few thousandths of a decibel on the wall between its first and third
                    // sounders.
                    GridCase{"staggeredRowWithAGap",
                             [] {
                                 Fixture f;
                                 f.calc.Raschet(roomInputs("40", "3", Mounting::Wall));
                                 return *soundFieldOf(f.calc);
                             },
                             40, 3, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Survey, StaggeredRowOfTheLongRoomMissesTheRequiredLevelOnTheWall) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(roomInputs("40", "3", Mounting::Wall)).kind, RunOutcome::Kind::Layout);
    const CoverageSurvey survey = *surveyCoverage(f.calc);
    EXPECT_LT(survey.weakest.level, survey.required);
    EXPECT_GT(survey.weakest.level, survey.required - 0.01);
    EXPECT_EQ(survey.weakest.y, 0);
    EXPECT_GT(survey.shareBelow, 0);
    EXPECT_LT(survey.shareBelow, 1e-5);
}

struct ShareCase {
    const char* name;
    double required;
    double share;
};

class ShareTest : public testing::TestWithParam<ShareCase> {};

// One ceiling sounder in the middle of a 30 x 20 m room: the floor at the
// required level or above is a disc well inside the room.
TEST_P(ShareTest, OneSounderCoversADisc) {
    const ShareCase& c = GetParam();
    const SoundField field(kDefaultSounder, 30, 20, c.required, {{15, 10, Facing::Down}});
    EXPECT_NEAR(field.survey().shareBelow, c.share, 1e-4);
}

double discShare(double required) {
    double lo = 0;
    double hi = 10;
    for (int i = 0; i < 100; ++i) {
        const double r = (lo + hi) / 2;
        (ceilingLevel(kDefaultSounder, r) > required ? lo : hi) = r;
    }
    return 1 - std::numbers::pi * lo * lo / 600;
}

INSTANTIATE_TEST_SUITE_P(RequiredLevels, ShareTest,
                         testing::Values(ShareCase{"defaultRequired", 75, discShare(75)},
                                         ShareCase{"louderRequired", 85, discShare(85)},
                                         ShareCase{"aboveTheLoudestPoint", 97.2, 1},
                                         ShareCase{"belowTheWeakestPoint", 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoudCase {
    const char* name;
    Acoustics sounder;
    double a;
    double b;
    Placement placed;
};

class LoudestTest : public testing::TestWithParam<LoudCase> {};

// The loudest point of one wall sounder, against a fine scan along its axis
// and a grid of the room.
TEST_P(LoudestTest, NoPointOfTheRoomIsLouder) {
    const LoudCase& c = GetParam();
    const SoundField field(c.sounder, c.a, c.b, kDefaultRequired, {c.placed});
    const SurveyPoint loudest = field.survey().loudest;
    const Direction axis = axisOf(c.placed.facing);
    const double depth = axis.dx != 0 ? c.a : c.b;
    double axisMax = -std::numeric_limits<double>::infinity();
    for (int i = 0; i <= 100000; ++i) {
        const double u = depth * i / 100000;
        axisMax = std::max(axisMax, wallLevel(c.sounder, u, 0));
    }
    // The scan steps 0,1 mm at most: near a kink of the level it misses the
    // top by a little.
    EXPECT_NEAR(loudest.level, axisMax, 1e-3);
    EXPECT_LE(axisMax, loudest.level + 1e-12);
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 200; ++j) {
            ASSERT_LE(levelAt(c.sounder, c.placed, c.a * i / 200, c.b * j / 200),
                      loudest.level + 1e-12);
        }
    }
    EXPECT_EQ(field.highestAt(loudest.x, loudest.y), loudest.level);
}

INSTANTIATE_TEST_SUITE_P(Sounders, LoudestTest,
                         testing::Values(
                             // Peaks 0,65 m out from the wall.
                             LoudCase{"defaults", kDefaultSounder, 5.5, 3, {0, 1.5, Facing::PlusX}},
                             // A steep directional loss peaks 4,4 m out.
                             LoudCase{"steepLoss", {100, 30, 2}, 12, 10, {5, 0, Facing::PlusY}},
                             // The peak lies beyond the opposite wall: the loudest point is on it.
                             LoudCase{
                                 "narrowRoom", {100, 30, 2}, 20, 0.3, {10, 0.3, Facing::MinusY}},
                             // Low: the level rises until the slant distance reaches 1 m.
                             LoudCase{"lowMounting", {98, 8, 0.4}, 6, 4, {6, 2, Facing::MinusX}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Survey, LoudestPointOfACeilingLayoutIsBelowASounder) {
    Fixture f;
    ASSERT_EQ(
        f.calc.Raschet(roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88")).kind,
        RunOutcome::Kind::Layout);
    const CoverageSurvey survey = *surveyCoverage(f.calc);
    const Placement& first = f.calc.placements().front();
    EXPECT_EQ(survey.loudest.x, first.x);
    EXPECT_EQ(survey.loudest.y, first.y);
    EXPECT_DOUBLE_EQ(survey.loudest.level, 100 - 20 * std::log10(2.5));
    EXPECT_GT(survey.loudest.combined, survey.loudest.level);
}

// A survey that may be cancelled gives the same figures while it is not;
// cancelled, before or while it runs on another thread, it gives nothing.
TEST(Survey, ACancelledSurveyGivesNothing) {
    Fixture f;
    ASSERT_EQ(f.calc.Raschet(roomInputs("30", "12", Mounting::Ceiling)).kind,
              RunOutcome::Kind::Layout);
    const SoundField small = *soundFieldOf(f.calc);
    std::atomic<bool> cancel{false};
    const CoverageSurvey whole = small.survey();
    const std::optional<CoverageSurvey> same = small.survey(cancel);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->weakest.x, whole.weakest.x);
    EXPECT_EQ(same->weakest.y, whole.weakest.y);
    EXPECT_EQ(same->weakest.level, whole.weakest.level);
    EXPECT_EQ(same->shareBelow, whole.shareBelow);
    EXPECT_EQ(same->loudest.level, whole.loudest.level);
    cancel = true;
    EXPECT_FALSE(small.survey(cancel).has_value());

    // Some 94 000 sounders take a good part of a second; the survey is
    // cancelled a twentieth of a second after it starts.
    ASSERT_EQ(f.calc.Raschet(roomInputs("3000", "2000", Mounting::Ceiling)).kind,
              RunOutcome::Kind::Layout);
    const SoundField large = *soundFieldOf(f.calc);
    std::atomic<bool> stop{false};
    std::optional<CoverageSurvey> result = CoverageSurvey{};
    std::thread survey([&] { result = large.survey(stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    survey.join();
    EXPECT_FALSE(result.has_value());
}

// Rooms from a millimetre to a thousand kilometres, heights up to 10 km,
// levels of thousands of decibels: every survey ends soon, inside the room.
TEST(Survey, ExtremeLayoutsEndQuicklyInsideTheRoom) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kHangSeconds = 30.0;
#else
    constexpr double kHangSeconds = 3.0;
#endif
    int layouts = 0;
    double slowest = 0;
    Fixture f;
    for (const double length : {0.001, 5.5, 1000.0, 1e6}) {
        for (const double width : {0.001, 3.0, 1e6}) {
            for (const double height : {1.5000001, 2.6, 1e4}) {
                for (const double noise : {-1000.0, 60.0}) {
                    for (const double level0 : {98.0, 5000.0}) {
                        for (const double level90 : {level0, 0.001}) {
                            for (const Mounting m : {Mounting::Ceiling, Mounting::Wall}) {
                                const Inputs in = roomInputs(exactText(length), exactText(width), m,
                                                             exactText(height), exactText(noise),
                                                             exactText(level0), exactText(level90));
                                if (f.calc.Raschet(in).kind != RunOutcome::Kind::Layout) {
                                    continue;
                                }
                                ++layouts;
                                const auto start = std::chrono::steady_clock::now();
                                const CoverageSurvey s = *surveyCoverage(f.calc);
                                const std::chrono::duration<double> took =
                                    std::chrono::steady_clock::now() - start;
                                slowest = std::max(slowest, took.count());
                                const CalcState& st = f.calc.state();
                                const std::string name = in.length + " x " + in.width + ", " +
                                                         in.height + ", " + in.noise + ", " +
                                                         in.level0 + "/" + in.level90;
                                ASSERT_LT(took.count(), kHangSeconds) << name;
                                ASSERT_TRUE(s.shareBelow >= 0 && s.shareBelow <= 1) << name;
                                for (const SurveyPoint& p : {s.weakest, s.loudest}) {
                                    ASSERT_TRUE(p.x >= 0 && p.x <= st.a && p.y >= 0 && p.y <= st.b)
                                        << name;
                                }
                                ASSERT_LE(s.weakest.level, s.loudest.level) << name;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(layouts, 50);
    std::printf("%d surveys, slowest %.1f ms\n", layouts, slowest * 1000);
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// The economical layout shown as a calculation, the way the window, the
// exports and the report take it: its table, status line and placements, and
// its plan drawn in the style of the mounting. A plan drawn again on another
// canvas is the plan the run drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/calculation.h"
#include "economy/ceiling_economy.h"
#include "economy/economical_layout.h"
#include "model/number_text.h"
#include "tests/economy/benchmark_rooms.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/room_inputs.h"

namespace sp {
namespace {

using Op = RecordingCanvas::Op;

// The canvas is declared before the calculation because members are built in declaration order:
// calc is handed this canvas, and Raschet runs from the constructor body. Swapped, calc would
// receive a canvas not yet constructed. Once a RoomRun exists its run is over, ending in a plan or
// in a message, so tests check drawn() where they need a plan.
struct RoomRun {
    RecordingCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc;
    explicit RoomRun(const Inputs& in, NumberFormat format = NumberFormat{","})
        : calc(std::move(format), canvas) {
        calc.Raschet(in);
    }
};

// The tuple holds references into the call, so it must not outlive it; firstDifference compares
// two of them within one expression. A field left out here is a difference that firstDifference
// cannot see.
auto callKey(const RecordingCanvas::Call& c) {
    return std::tie(c.op, c.x1, c.y1, c.x2, c.y2, c.color, c.text, c.pen, c.brushSolid, c.brush);
}

// Where the two canvases' calls first differ, or "" when they are the same.
std::string firstDifference(const RecordingCanvas& want, const RecordingCanvas& got) {
    const auto& w = want.calls();
    const auto& g = got.calls();
    // Only the common length is indexed, so lists of unequal length are not read past their end.
    // The index reported is zero-based.
    for (std::size_t i = 0; i < std::min(w.size(), g.size()); ++i) {
        if (callKey(w[i]) != callKey(g[i])) {
            return "call " + std::to_string(i) + " differs";
        }
    }
    // Reached only when the whole common part agrees, so differing lengths mean that one canvas
    // has extra calls at its end.
    return w.size() == g.size()
               ? ""
               : std::to_string(w.size()) + " calls against " + std::to_string(g.size());
}

TEST(DrawOn, DrawsWhatTheRunDrewForEveryBenchmarkRoom) {
    const auto rooms =
        testing_support::benchmarkRooms(std::string(SP_SOURCE_DIR) + "/bench/economy_rooms.tsv");
    int drawn = 0;
    // Every fifth of the set's 400 rooms makes 80, of which more than 60 must be drawn below. The
    // reader throws on a line that is not a room instead of skipping it, so i + 1 is also the line
    // number in the file.
    for (std::size_t i = 0; i < rooms.size(); i += 5) {
        const RoomRun run(rooms[i]);
        RecordingCanvas again(kPlanWidth, kPlanHeight);
        run.calc.drawOn(again);
        EXPECT_EQ(firstDifference(run.canvas, again), "") << "room " << i + 1;
        // Drawing a plan resets the second canvas exactly once; after a run without a plan it must
        // not be reset at all.
        EXPECT_EQ(again.resets(), run.calc.drawn() ? 1 : 0) << "room " << i + 1;
        drawn += run.calc.drawn() ? 1 : 0;
    }
    EXPECT_GT(drawn, 60);
}

TEST(DrawOn, DrawsNothingAfterAMessage) {
    const RoomRun run(roomInputs("", "3", Mounting::Ceiling));
    ASSERT_FALSE(run.calc.drawn());
    RecordingCanvas again(kPlanWidth, kPlanHeight);
    run.calc.drawOn(again);
    EXPECT_TRUE(again.calls().empty());
}

// The filled black dots of a plan, by their centres in pixels.
std::vector<std::pair<int, int>> dots(const RecordingCanvas& canvas) {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : canvas.callsOf(Op::Ellipse)) {
        // The solid black brush and the width of 10 pixels tell a dot from the outlined circles. A
        // dot from 20 to 30 has its centre at 25.
        if (c.brushSolid && c.brush == kBlack && c.x2 - c.x1 == 10) {
            out.emplace_back((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        }
    }
    return out;
}

struct Shown {
    std::string name;
    Inputs inputs;
    double margin;
};

// Each case lays out a room, searches its economical layout at the given margin, shows it in a
// second calculation and compares that with both the layout and the run.
class ShowEconomical : public ::testing::TestWithParam<Shown> {};

TEST_P(ShowEconomical, TakesTheLayoutsRowsStatusAndPlan) {
    const RoomRun run(GetParam().inputs);
    const std::optional<EconomicalLayout> layout = economicalLayout(run.calc, GetParam().margin);
    ASSERT_TRUE(layout);
    RecordingCanvas canvas(kPlanWidth, kPlanHeight);
    // The format differs from the run's comma on purpose of the check below: the comma found after
    // showEconomical can only have come from the run.
    Calculation shown(NumberFormat{"."}, canvas);
    showEconomical(shown, run.calc, *layout);

    EXPECT_TRUE(shown.alternative());
    ASSERT_TRUE(shown.drawn());
    EXPECT_EQ(shown.status(),
              economicalStatus(*layout, run.calc.placements().size(), run.calc.numberFormat()));
    EXPECT_EQ(shown.placements(), layout->sounders);
    EXPECT_EQ(shown.mounting(), run.calc.mounting());
    EXPECT_EQ(shown.numberFormat().decimalSeparator, ",");
    const ResultTable& tab = shown.table();
    // Row 0 is the heading, which must equal the run's own; row n belongs to sounder n - 1.
    ASSERT_EQ(tab.rowCount(), static_cast<int>(layout->sounders.size()) + 1);
    for (int column = 0; column < ResultTable::kColumns; ++column) {
        EXPECT_EQ(tab.cell(column, 0), run.calc.table().cell(column, 0));
    }
    std::vector<std::pair<int, int>> expectedDots;
    const CalcState& st = shown.state();
    for (int n = 1; n < tab.rowCount(); ++n) {
        const Placement& p = layout->sounders[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(tab.cell(0, n), std::to_string(n));
        EXPECT_EQ(tab.cell(1, n), formatReal(roundCents(p.x), NumberFormat{","}));
        EXPECT_EQ(tab.cell(2, n), formatReal(roundCents(p.y), NumberFormat{","}));
        // The expected pixel comes from the table's value, rounded to cents, not from the exact
        // placement, and the product is cut, not rounded: 2,33 m at a kof of 20 is 46.6, so the
        // dot lies 46 pixels past otstup2.
        expectedDots.emplace_back(st.otstup2 + static_cast<int>(shown.cellValue(1, n) * st.kof),
                                  st.otstup2 + static_cast<int>(shown.cellValue(2, n) * st.kof));
    }
    std::vector<std::pair<int, int>> drawnDots = dots(canvas);
    // Sorting makes the order of drawing irrelevant and brings equal centres together, which
    // std::unique needs. Sounders that share a pixel then count once on both sides, so this
    // compares the sets of positions, not the number of dots.
    std::sort(expectedDots.begin(), expectedDots.end());
    std::sort(drawnDots.begin(), drawnDots.end());
    expectedDots.erase(std::unique(expectedDots.begin(), expectedDots.end()), expectedDots.end());
    drawnDots.erase(std::unique(drawnDots.begin(), drawnDots.end()), drawnDots.end());
    EXPECT_EQ(drawnDots, expectedDots);

    // The survey of what is shown is the layout's own.
    const std::optional<CoverageSurvey> survey = surveyCoverage(shown);
    ASSERT_TRUE(survey);
    EXPECT_EQ(survey->weakest.level, layout->survey.weakest.level);

    if (shown.mounting() == Mounting::Ceiling) {
        // The circles are drawn at the radius that reaches the level searched
        // for, no smaller than the whole-degree radius of the run.
        const double radius =
            coverageRadius(Acoustics{st.P0, st.Delta, st.h0},
                           st.N + kRequiredMargin + GetParam().margin, std::hypot(st.a, st.b));
        // The radius is capped at the room's diagonal, about 32.3 m for 30 x 12 m, since no two
        // points of the room lie further apart.
        EXPECT_EQ(st.rP, radius);
        // A positive margin raises the level searched for and so shortens the radius, which may
        // then fall below the run's; the comparison holds only without a margin.
        if (GetParam().margin == 0) {
            EXPECT_GE(st.rP, run.calc.state().rP);
        }
        // Every black outline that is no dot is such a circle (one that
        // cannot reach the room's pixels is left out).
        const int R = static_cast<int>(radius * st.kof);
        // The radius is cut to whole pixels before it is doubled: 65.6 pixels give R = 65 and a
        // width of 130, where cutting the doubled value would give 131.
        for (const auto& c : canvas.callsOf(Op::Ellipse)) {
            if (!c.brushSolid && c.pen == kBlack && c.x2 - c.x1 != 10) {
                EXPECT_EQ(c.x2 - c.x1, 2 * R);
            }
        }
    }

    // A run of its own is no alternative.
    shown.Raschet(GetParam().inputs);
    EXPECT_FALSE(shown.alternative());
    EXPECT_EQ(shown.status(), run.calc.status());
}

// The rooms cover both mountings, with and without a margin. ceilingDefaults has a single sounder,
// so its layout is the specified one and the status takes the wording for that case.
INSTANTIATE_TEST_SUITE_P(
    Rooms, ShowEconomical,
    ::testing::Values(Shown{"ceiling30x12",
                            roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88"), 0},
                      Shown{"ceiling30x12Margin3",
                            roomInputs("30", "12", Mounting::Ceiling, "4", "70", "100", "88"), 3},
                      Shown{"ceilingDefaults", roomInputs("5,5", "3", Mounting::Ceiling), 0},
                      Shown{"wall30x23", roomInputs("30,5", "23,5", Mounting::Wall), 0},
                      Shown{"wall60x12", roomInputs("60", "12", Mounting::Wall), 1.5}),
    [](const ::testing::TestParamInfo<Shown>& info) { return info.param.name; });

// A height of 1 leaves the run without a layout. The placement passed in must then be ignored,
// while the status text and the alternative flag are still taken over; the table keeps a row under
// its heading with an empty coordinate.
TEST(ShowAlternative, OfARunWithoutALayoutShowsTheStatusAlone) {
    const RoomRun run(roomInputs("5,5", "3", Mounting::Ceiling, "1"));
    ASSERT_FALSE(run.calc.drawn());
    EXPECT_FALSE(economyTask(run.calc));
    RecordingCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation shown(NumberFormat{","}, canvas);
    shown.showAlternative(run.calc, {{1, 1, Facing::Down}}, 2, "нечего показать");
    EXPECT_TRUE(shown.alternative());
    EXPECT_FALSE(shown.drawn());
    EXPECT_TRUE(shown.placements().empty());
    EXPECT_EQ(shown.status(), "нечего показать");
    EXPECT_EQ(shown.table().rowCount(), 2);
    EXPECT_EQ(shown.table().cell(1, 1), "");
    EXPECT_TRUE(canvas.calls().empty());
}

// A corner sounder of an alternative opens its zone and its level lines from
// the wall it faces from alone, not from both walls of its corner.
TEST(ShowAlternative, CornerSoundersOpenFromTheWallTheyFace) {
    const RoomRun run(roomInputs("5,5", "3", Mounting::Wall));
    ASSERT_TRUE(run.calc.drawn());
    struct Drawn {
        int contours = 0;         // black paths before the frame: the zone contours
        // Both flags start true and would stay so if no grey line were drawn. The expectations at
        // the end also want one of them false, which takes at least one grey point beyond the
        // other wall, so an empty plan cannot pass.
        bool linesAlongY = true;  // every grey point below the sounder's row
        bool linesAlongX = true;  // every grey point right of its column
    };
    const auto draw = [&](Facing facing) {
        RecordingCanvas canvas(kPlanWidth, kPlanHeight);
        Calculation shown(NumberFormat{","}, canvas);
        shown.showAlternative(run.calc, {{0, 0, facing}}, 0, "");
        const CalcState& st = shown.state();
        Drawn d;
        bool framed = false;
        for (const auto& c : canvas.calls()) {
            // Set before the black paths are counted, so that nothing from the first rectangle on
            // adds to the contours.
            framed = framed || c.op == Op::Rectangle;
            if (c.op == Op::MoveTo && c.pen == kBlack && !framed) {
                ++d.contours;
            }
            if ((c.op == Op::MoveTo || c.op == Op::LineTo) && c.pen != kBlack) {
                // The sounder stands at (0; 0), which is drawn at otstup2 on both axes; one pixel
                // of tolerance is left for rounding.
                d.linesAlongY = d.linesAlongY && c.y1 >= st.otstup2 - 1;
                d.linesAlongX = d.linesAlongX && c.x1 >= st.otstup2 - 1;
            }
        }
        return d;
    };
    const Drawn fromTop = draw(Facing::PlusY);
    const Drawn fromLeft = draw(Facing::PlusX);
    EXPECT_EQ(fromTop.contours, 1);
    EXPECT_EQ(fromLeft.contours, 1);
    EXPECT_TRUE(fromTop.linesAlongY && !fromTop.linesAlongX);
    EXPECT_TRUE(fromLeft.linesAlongX && !fromLeft.linesAlongY);
}

// The layout is filled by hand, without a search: the status needs just the number of sounders,
// the isSpecified flag and the survey's two levels. The reserve is the weakest level less the
// required one, to a tenth: 77.04 - 75 = 2.04 is written as 2.
TEST(EconomicalStatus, CountsInRussianAndSaysWhenNothingSmallerWasProven) {
    EconomicalLayout layout;
    layout.survey.required = 75;
    layout.survey.weakest.level = 77.04;
    const NumberFormat comma{","};
    // The noun follows the last digit, except that 11 to 14 take the plural form: 22 and 112 both
    // end in 2 but need different endings.
    const std::vector<std::tuple<std::size_t, bool, std::string>> cases = {
        {1, false, "Экономный вариант: 1 оповещатель (по расчёту 2), запас 2 дБ"},
        {3, false, "Экономный вариант: 3 оповещателя (по расчёту 4), запас 2 дБ"},
        {11, false, "Экономный вариант: 11 оповещателей (по расчёту 12), запас 2 дБ"},
        {22, false, "Экономный вариант: 22 оповещателя (по расчёту 23), запас 2 дБ"},
        {112, false, "Экономный вариант: 112 оповещателей (по расчёту 113), запас 2 дБ"},
        {5, true,
         "Экономный вариант: 5 оповещателей (по расчёту 6), запас 2 дБ; меньшее количество не "
         "доказано"},
    };
    for (const auto& [count, specified, text] : cases) {
        layout.sounders.assign(count, Placement{});
        layout.isSpecified = specified;
        EXPECT_EQ(economicalStatus(layout, count + 1, comma), text);
    }
    layout.sounders.assign(2, Placement{});
    layout.isSpecified = false;
    // 78.56 - 75 = 3.56 rounds to 3,6, which shows both the kept decimal and the separator of the
    // format passed in.
    layout.survey.weakest.level = 78.56;
    EXPECT_EQ(economicalStatus(layout, 4, comma),
              "Экономный вариант: 2 оповещателя (по расчёту 4), запас 3,6 дБ");
}

}  // namespace
}  // namespace sp

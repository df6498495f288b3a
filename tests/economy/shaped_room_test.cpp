// SPDX-License-Identifier: GPL-3.0-or-later
// A shaped room: the grid over its rectangle keeps only the sounders its
// outline needs, every one on the room's ceiling, no more than the grid,
// and every point of the outline, sampled apart from the layout's own
// reasoning, at the required level; walls are refused; a rectangle is as
// it was. Its economical layout is proven over the outline the same way.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "economy/economical_layout.h"
#include "model/polygon.h"
#include "model/task.h"

namespace sp {
namespace {

struct ShapedCase {
    const char* name;
    std::string length;
    std::string width;
    Polygon outline;  // m, in the frame of the sides
    std::string height = "3";
    std::string level0 = "98";
};

// An arc of radius r about (cx, cy) from angle from to angle to, degrees,
// as chords of a degree each, the last point left out.
Polygon arc(double cx, double cy, double r, double from, double to) {
    Polygon points;
    for (double a = from; a < to; a += 1) {
        const double t = a * std::numbers::pi / 180;
        points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return points;
}

Polygon apse() {
    Polygon p{{0, 0}, {10, 0}};
    const Polygon round = arc(10, 3, 3, -90, 90);
    p.insert(p.end(), round.begin() + 1, round.end());
    p.push_back({10, 6});
    p.push_back({0, 6});
    return p;
}

class ShapedRooms : public testing::TestWithParam<ShapedCase> {};

// The weakest level over the outline: every 5 cm inside it and every
// centimetre along its sides.
double weakestSampled(const SoundField& field, const Polygon& outline, double a, double b) {
    double weakest = INFINITY;
    for (double x = 0; x <= a; x += 0.05) {
        for (double y = 0; y <= b; y += 0.05) {
            if (contains(outline, {x, y})) {
                weakest = std::min(weakest, field.highestAt(x, y));
            }
        }
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vertex p = outline[i];
        const Vertex q = outline[(i + 1) % outline.size()];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        for (double t = 0; t <= length; t += 0.01) {
            weakest = std::min(weakest, field.highestAt(p.x + (q.x - p.x) * t / length,
                                                        p.y + (q.y - p.y) * t / length));
        }
    }
    return weakest;
}

TEST_P(ShapedRooms, KeepFewerSoundersOnTheCeilingThatCoverEveryPoint) {
    const ShapedCase& c = GetParam();
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Inputs inputs{c.length, c.width, c.height, "60", c.level0, "90", Mounting::Ceiling};
    Calculation grid(NumberFormat{}, canvas);
    ASSERT_EQ(grid.Raschet(inputs).kind, RunOutcome::Kind::Layout);
    inputs.outline = c.outline;
    Calculation shaped(NumberFormat{}, canvas);
    ASSERT_EQ(shaped.Raschet(inputs).kind, RunOutcome::Kind::Layout) << shaped.status();

    const std::vector<Placement>& sounders = shaped.placements();
    ASSERT_FALSE(sounders.empty());
    EXPECT_LE(sounders.size(), grid.placements().size());
    EXPECT_EQ(shaped.table().rowCount(), static_cast<int>(sounders.size()) + 1);
    EXPECT_EQ(shaped.status(), "Количество оповещателей - " + std::to_string(sounders.size()) +
                                   ". Радиус зоны - " +
                                   shaped.numberText(roundCents(shaped.state().rP)) + "м.");
    for (std::size_t i = 0; i < sounders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(distanceTo(c.outline, {sounders[i].x, sounders[i].y}), 1e-9);
        EXPECT_EQ(shaped.table().cell(0, static_cast<int>(i) + 1), std::to_string(i + 1));
        // Written to the centimetre.
        EXPECT_NEAR(shaped.cellValue(1, static_cast<int>(i) + 1), sounders[i].x, 0.005 + 1e-9);
        EXPECT_NEAR(shaped.cellValue(2, static_cast<int>(i) + 1), sounders[i].y, 0.005 + 1e-9);
    }
    const CalcState& st = shaped.state();
    const SoundField field(Acoustics{st.P0, st.Delta, st.h0}, st.a, st.b, st.N + kRequiredMargin,
                           sounders);
    EXPECT_GE(weakestSampled(field, c.outline, st.a, st.b), st.N + kRequiredMargin - 1e-9);
    // The survey of the run looks at the outline alone, and agrees.
    const std::optional<CoverageSurvey> survey = surveyCoverage(shaped);
    ASSERT_TRUE(survey);
    EXPECT_GE(survey->weakest.level, st.N + kRequiredMargin - 1e-9);
    EXPECT_EQ(survey->shareBelow, 0);
    EXPECT_LE(distanceTo(c.outline, {survey->weakest.x, survey->weakest.y}), 1e-9);

    // The economical layout: no more sounders, each on the room's ceiling,
    // every point of the outline at the required level.
    const std::optional<EconomicalLayout> economical = economicalLayout(shaped, 0);
    ASSERT_TRUE(economical);
    EXPECT_LE(economical->sounders.size(), sounders.size());
    for (const Placement& p : economical->sounders) {
        EXPECT_LE(distanceTo(c.outline, {p.x, p.y}), 1e-9);
    }
    const SoundField economicalField(Acoustics{st.P0, st.Delta, st.h0}, st.a, st.b,
                                     st.N + kRequiredMargin, economical->sounders);
    EXPECT_GE(weakestSampled(economicalField, c.outline, st.a, st.b),
              st.N + kRequiredMargin - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapedRooms,
    testing::Values(
        ShapedCase{"anL", "12", "9", {{0, 0}, {12, 0}, {12, 4}, {5, 4}, {5, 9}, {0, 9}}},
        ShapedCase{"anLWithItsCornerOffTheGrid",
                   "11,3",
                   "8,7",
                   {{0, 0}, {11.3, 0}, {11.3, 3.1}, {4.7, 3.1}, {4.7, 8.7}, {0, 8.7}}},
        ShapedCase{"aT",
                   "15",
                   "10",
                   {{0, 6}, {5, 6}, {5, 0}, {10, 0}, {10, 6}, {15, 6}, {15, 10}, {0, 10}}},
        ShapedCase{"aU",
                   "20",
                   "12",
                   {{0, 0}, {20, 0}, {20, 12}, {14, 12}, {14, 4}, {6, 4}, {6, 12}, {0, 12}},
                   "4"},
        ShapedCase{"aPentagon",
                   "10",
                   "9,511",
                   {{0, 3.633}, {5, 0}, {10, 3.633}, {8.09, 9.511}, {1.91, 9.511}}},
        ShapedCase{"aSkewedParallelogram", "14", "5", {{0, 0}, {10, 0}, {14, 5}, {4, 5}}},
        ShapedCase{"aTriangle", "30", "20", {{0, 0}, {30, 0}, {0, 20}}, "6", "105"},
        ShapedCase{"anApse", "13", "6", apse()},
        // A narrow corridor with a bend, many cells across its empty part.
        ShapedCase{"aBentCorridor",
                   "40",
                   "25",
                   {{0, 0}, {40, 0}, {40, 25}, {37.5, 25}, {37.5, 2.5}, {0, 2.5}},
                   "2,7"}),
    [](const testing::TestParamInfo<ShapedCase>& info) { return std::string(info.param.name); });

// An outline that is the whole rectangle lays the grid out as it stands.
TEST(ShapedRoom, AsLargeAsItsRectangleIsTheRectangle) {
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Inputs inputs{"17,3", "9,1", "3,4", "55", "98", "90", Mounting::Ceiling};
    Calculation rectangle(NumberFormat{}, canvas);
    rectangle.Raschet(inputs);
    inputs.outline = {{0, 0}, {17.3, 0}, {17.3, 9.1}, {0, 9.1}};
    Calculation shaped(NumberFormat{}, canvas);
    shaped.Raschet(inputs);
    EXPECT_EQ(shaped.status(), rectangle.status());
    ASSERT_EQ(shaped.table().rowCount(), rectangle.table().rowCount());
    for (int row = 0; row < rectangle.table().rowCount(); ++row) {
        for (int column = 0; column < ResultTable::kColumns; ++column) {
            EXPECT_EQ(shaped.table().cell(column, row), rectangle.table().cell(column, row));
        }
    }
    EXPECT_EQ(shaped.placements(), rectangle.placements());
    EXPECT_EQ(shaped.outline(), inputs.outline);
    EXPECT_TRUE(rectangle.outline().empty());
}

struct RefusedShape {
    const char* name;
    Mounting mounting;
    Polygon outline;
    std::string status;
};

class ShapedRoomRefused : public testing::TestWithParam<RefusedShape> {};

TEST_P(ShapedRoomRefused, WithItsMessage) {
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Inputs inputs{"12", "9", "3", "60", "98", "90", GetParam().mounting};
    inputs.outline = GetParam().outline;
    Calculation calc(NumberFormat{}, canvas);
    EXPECT_EQ(calc.Raschet(inputs).kind, RunOutcome::Kind::Message);
    EXPECT_EQ(calc.status(), GetParam().status);
    EXPECT_FALSE(calc.drawn());
    EXPECT_TRUE(calc.placements().empty());
}

const Polygon kL{{0, 0}, {12, 0}, {12, 4}, {5, 4}, {5, 9}, {0, 9}};

INSTANTIATE_TEST_SUITE_P(
    Outlines, ShapedRoomRefused,
    testing::Values(
        RefusedShape{"onTheWalls", Mounting::Wall, kL,
                     "Настенный вариант рассчитывается только для прямоугольных помещений. Для "
                     "помещения сложной формы выберите потолочный вариант"},
        RefusedShape{"pastItsSides",
                     Mounting::Ceiling,
                     {{0, 0}, {12.01, 0}, {12, 9}, {0, 9}},
                     "Контур помещения по плану не помещается в его длину и ширину. Проверьте "
                     "длину и ширину"},
        RefusedShape{"ofNoArea",
                     Mounting::Ceiling,
                     {{0, 0}, {12, 0}, {6, 0}},
                     "Контур помещения по плану не помещается в его длину и ширину. Проверьте "
                     "длину и ширину"}),
    [](const testing::TestParamInfo<RefusedShape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp

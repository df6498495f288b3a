// SPDX-License-Identifier: GPL-3.0-or-later
// The survey of shaped rooms: L, T and U rooms, a pentagon, a sharp
// triangle-like room and one with an arc side as chords, each under seeded
// sounders and ceiling grids, checked against a sampling of the outline by
// point queries alone.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "coverage/coverage_survey.h"
#include "tests/support/shaped_rooms.h"

namespace sp {
namespace {

using testing_support::ShapedRoom;

const Acoustics kDefaultSounder{98, 8, 1.1};  // the window's defaults

struct ShapedLayout {
    std::string name;
    double required;
    std::function<std::vector<Placement>(const ShapedRoom&)> sounders;
};

std::vector<ShapedLayout> shapedLayouts() {
    return {// Discs of about 3,6 m: much of the floor below, the weakest point
            // anywhere.
            {"fewSeeded", 80,
             [](const ShapedRoom& r) { return testing_support::seededInside(r, 6, 31); }},
            {"manySeeded", 75,
             [](const ShapedRoom& r) { return testing_support::seededInside(r, 14, 32); }},
            // The cells' half-diagonal at the 75 dB radius of about 6,1 m, less
            // the sounders that do not reach the outline.
            {"ceilingGrid", 75,
             [](const ShapedRoom& r) { return testing_support::frameGrid(r, 8.5, 6.1); }},
            // Wall sounders on the frame's walls, some of them off the outline,
            // beside ceiling sounders: the loudest point of a sounder whose peak
            // lies outside is on a side.
            {"wallAndCeiling", 78, [](const ShapedRoom& r) {
                 std::vector<Placement> s = testing_support::seededInside(r, 3, 33);
                 s.push_back({0.8, 0, Facing::PlusY});
                 s.push_back({r.a * 0.6, r.b, Facing::MinusY});
                 s.push_back({0, r.b * 0.3, Facing::PlusX});
                 s.push_back({r.a, r.b * 0.9, Facing::MinusX});
                 return s;
             }}};
}

class ShapedSurveyTest : public testing::TestWithParam<std::tuple<ShapedRoom, ShapedLayout>> {};

TEST_P(ShapedSurveyTest, AgreesWithASamplingOfTheOutline) {
    const auto& [room, layout] = GetParam();
    const SoundField field(kDefaultSounder, room.a, room.b, layout.required, layout.sounders(room),
                           room.outline);
    const CoverageSurvey survey = field.survey();
    const testing_support::OutlineSampling sampled =
        testing_support::sampledOver(field, room.outline, room.a, room.b, 0.02, 0.005);

    const SurveyPoint& w = survey.weakest;
    EXPECT_LE(distanceTo(room.outline, {w.x, w.y}), 1e-9) << "(" << w.x << ", " << w.y << ")";
    EXPECT_EQ(w.level, field.highestAt(w.x, w.y));
    EXPECT_NEAR(w.level, sampled.lowest, 0.01)
        << "survey (" << w.x << ", " << w.y << "), sampling (" << sampled.lowestAt.x << ", "
        << sampled.lowestAt.y << ")";

    const SurveyPoint& l = survey.loudest;
    EXPECT_LE(distanceTo(room.outline, {l.x, l.y}), 1e-9) << "(" << l.x << ", " << l.y << ")";
    EXPECT_EQ(l.level, field.highestAt(l.x, l.y));
    EXPECT_GE(l.level, sampled.highest - 1e-9);

    EXPECT_NEAR(survey.shareBelow, sampled.shareBelow, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ShapedSurveyTest,
                         testing::Combine(testing::ValuesIn(testing_support::shapedRooms()),
                                          testing::ValuesIn(shapedLayouts())),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

// An outline that is the frame itself surveys what the rectangle does; an
// outline running clockwise what it does counterclockwise.
TEST(ShapedSurvey, OutlineOfTheFrameIsTheRectangle) {
    const ShapedRoom l = testing_support::shapedRooms().front();
    for (const ShapedLayout& layout : shapedLayouts()) {
        const std::vector<Placement> sounders = layout.sounders(l);
        const SoundField rectangle(kDefaultSounder, l.a, l.b, layout.required, sounders);
        const SoundField framed(kDefaultSounder, l.a, l.b, layout.required, sounders,
                                {{0, 0}, {l.a, 0}, {l.a, l.b}, {0, l.b}});
        const CoverageSurvey r = rectangle.survey();
        const CoverageSurvey f = framed.survey();
        // The sides are refined on their own: the weakest point may come out
        // lower by what the refinement leaves unproven.
        EXPECT_NEAR(f.weakest.level, r.weakest.level, 1e-3) << layout.name;
        EXPECT_LE(f.weakest.level, r.weakest.level) << layout.name;
        EXPECT_NEAR(f.shareBelow, r.shareBelow, 1e-12) << layout.name;
        EXPECT_EQ(f.loudest.level, r.loudest.level) << layout.name;

        const SoundField counterclockwise(kDefaultSounder, l.a, l.b, layout.required, sounders,
                                          l.outline);
        const SoundField clockwise(kDefaultSounder, l.a, l.b, layout.required, sounders,
                                   Polygon(l.outline.rbegin(), l.outline.rend()));
        const CoverageSurvey ccw = counterclockwise.survey();
        const CoverageSurvey cw = clockwise.survey();
        EXPECT_EQ(cw.weakest.level, ccw.weakest.level) << layout.name;
        EXPECT_EQ(cw.shareBelow, ccw.shareBelow) << layout.name;
        EXPECT_EQ(cw.loudest.level, ccw.loudest.level) << layout.name;
    }
}

}  // namespace
}  // namespace sp

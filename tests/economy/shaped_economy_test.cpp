// SPDX-License-Identifier: GPL-3.0-or-later
// The economical layout of shaped rooms: the specified ceiling grid of the
// frame less the sounders that do not reach the outline, against the
// alternative found, which must reach the level plus the margin over the
// whole polygon by a sampling of it as well as by its survey.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/calculation.h"
#include "economy/ceiling_economy.h"
#include "economy/economical_layout.h"
#include "model/number_text.h"
#include "tests/support/room_inputs.h"
#include "tests/support/shaped_rooms.h"

namespace sp {
namespace {

using testing_support::ShapedRoom;

// 100 dB at 1 m, 88 dB at 90 degrees, 4 m high (2,5 m above the listening
// plane); noise 70 dB.
const Acoustics kSounder{100, 12, 2.5};
constexpr double kRequired = 70 + kRequiredMargin;

// The calculation's ceiling grid of the frame, less what does not reach the
// outline at the level searched for, as the caller hands it over; planned
// for the noise plus the margin, so that it holds about that margin.
EconomyTask shapedTask(const ShapedRoom& room, double margin) {
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{NumberFormat{","}, canvas};
    const NumberFormat comma{","};
    calc.Raschet(roomInputs(formatReal(room.a, comma), formatReal(room.b, comma), Mounting::Ceiling,
                            "4", formatReal(70 + margin, comma), "100", "88"));
    EconomyTask task;
    task.mounting = Mounting::Ceiling;
    task.a = room.a;
    task.b = room.b;
    task.acoustics = kSounder;
    task.required = kRequired;
    task.outline = room.outline;
    const double reach = coverageRadius(kSounder, kRequired + margin, std::hypot(room.a, room.b));
    for (const Placement& p : calc.placements()) {
        if (distanceTo(room.outline, {p.x, p.y}) <= reach) {
            task.specified.push_back(p);
        }
    }
    return task;
}

class ShapedEconomyTest : public testing::TestWithParam<std::tuple<ShapedRoom, double>> {};

TEST_P(ShapedEconomyTest, AlternativeCoversTheOutlineWithNoMoreSounders) {
    const auto& [room, margin] = GetParam();
    const EconomyTask task = shapedTask(room, margin);
    ASSERT_FALSE(task.specified.empty());
    EconomySearch search;
    search.safetyMargin = margin;
    const std::optional<EconomicalLayout> e = economicalLayout(task, search);
    ASSERT_TRUE(e);
    ASSERT_FALSE(e->sounders.empty());
    EXPECT_LE(e->sounders.size(), task.specified.size());
    // Its survey is its sounders' over the outline.
    const SoundField field(kSounder, room.a, room.b, kRequired, e->sounders, room.outline);
    EXPECT_EQ(e->survey.weakest.level, field.survey().weakest.level);
    if (e->isSpecified) {
        EXPECT_EQ(e->sounders, task.specified);
        return;
    }
    EXPECT_LT(e->sounders.size(), task.specified.size());
    EXPECT_GE(e->survey.weakest.level, kRequired + margin);
    const double reach = coverageRadius(kSounder, kRequired + margin, std::hypot(room.a, room.b));
    for (const Placement& p : e->sounders) {
        EXPECT_LE(distanceTo(room.outline, {p.x, p.y}), reach) << p.x << ", " << p.y;
        EXPECT_TRUE(p.x >= 0 && p.x <= room.a && p.y >= 0 && p.y <= room.b) << p.x << ", " << p.y;
    }
    const testing_support::OutlineSampling sampled =
        testing_support::sampledOver(field, room.outline, room.a, room.b, 0.03, 0.005);
    EXPECT_GE(sampled.lowest, kRequired + margin)
        << "the sampling finds " << sampled.lowest << " dB at (" << sampled.lowestAt.x << ", "
        << sampled.lowestAt.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Rooms, ShapedEconomyTest,
                         testing::Combine(testing::ValuesIn(testing_support::shapedRooms()),
                                          testing::Values(0.0, 3.0)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_margin" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

// The frame's grid less what misses the outline is where the search starts:
// most shaped rooms get fewer sounders still, and the same frame without
// its outline never needs fewer than the shaped room.
TEST(ShapedEconomy, OutlineNeedsNoMoreThanItsFrame) {
    int fewer = 0;
    for (const ShapedRoom& room : testing_support::shapedRooms()) {
        EconomyTask task = shapedTask(room, 0);
        const std::optional<EconomicalLayout> shaped = economicalLayout(task, EconomySearch{});
        task.outline.clear();
        const std::optional<EconomicalLayout> frame = economicalLayout(task, EconomySearch{});
        ASSERT_TRUE(shaped && frame) << room.name;
        fewer += shaped->isSpecified ? 0 : 1;
        if (!frame->isSpecified) {
            EXPECT_LE(shaped->sounders.size(), frame->sounders.size()) << room.name;
        }
    }
    EXPECT_GE(fewer, 4);
}

// Shaped rooms are not searched for walls.
TEST(ShapedEconomy, NoWallSearchInAShapedRoom) {
    const ShapedRoom room = testing_support::shapedRooms().front();
    EconomyTask task = shapedTask(room, 0);
    task.mounting = Mounting::Wall;
    task.specified = {{0, 5, Facing::PlusX}, {24, 3, Facing::MinusX}};
    EXPECT_FALSE(economicalLayout(task, EconomySearch{}));
}

}  // namespace
}  // namespace sp

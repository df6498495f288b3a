// SPDX-License-Identifier: GPL-3.0-or-later
// Between the plan's pixels and the room's metres: the room point under a
// pixel is drawn at that pixel, pixels off the room have none, and the part
// of the picture the plan uses.

#include <gtest/gtest.h>

#include <random>

#include "core/calculation.h"
#include "drawing/plan_scale.h"
#include "tests/support/room_inputs.h"

namespace sp {
namespace {

// Runs a calculation and keeps its canvas alive beside it. The run sits in the constructor body
// because both members must exist by then, canvas first. The tests use it as a temporary that dies
// at the end of the statement, so they rely on the returned scale holding its own values.
struct Drawn {
    explicit Drawn(const Inputs& in) { calc.Raschet(in); }
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{NumberFormat{","}, canvas};
};

// Two ways to have no plan: a run with a zero length, and a calculation that was never run.
TEST(PlanScale, NothingWithoutAPlan) {
    EXPECT_FALSE(planScaleOf(Drawn(roomInputs("0", "3", Mounting::Ceiling)).calc));
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    EXPECT_FALSE(planScaleOf(Calculation(NumberFormat{","}, canvas)));
}

TEST(PlanScale, DefaultRoomBoxAndTheUsedPart) {
    // The default room's box runs from (40, 40) to (877, 496).
    const auto scale = planScaleOf(Drawn(Inputs{}).calc);
    ASSERT_TRUE(scale);
    EXPECT_FALSE(scale->roomPointAt(39, 100));
    EXPECT_FALSE(scale->roomPointAt(100, 497));
    EXPECT_FALSE(scale->roomPointAt(878, 100));
    const auto corner = scale->roomPointAt(40, 40);
    ASSERT_TRUE(corner);
    // A pixel stands for its centre, so the first one lies half a pixel inside the room, not at 0.
    EXPECT_NEAR(corner->x, 0.5 * scale->metresPerPixel(), 1e-12);
    const auto far = scale->roomPointAt(877, 496);
    ASSERT_TRUE(far);
    // The tolerance is wider here because the box is cut to whole pixels: 3 m comes to 457.09 px
    // but is drawn as 457.
    EXPECT_NEAR(far->x, 5.5 - 0.5 * scale->metresPerPixel(), 0.01);
    EXPECT_LT(far->x, 5.5);
    EXPECT_NEAR(far->y, 3 - 0.5 * scale->metresPerPixel(), 0.01);
    EXPECT_EQ(scale->usedWidth(), kPlanWidth);
    // The used part includes the margin after the box: 40 + 457 + 40 = 537.
    EXPECT_EQ(scale->usedHeight(), 537);
}

TEST(PlanScale, RoomPointUnderAPixelIsDrawnAtThatPixel) {
    for (const Inputs& in :
         {roomInputs("30", "12", Mounting::Ceiling), roomInputs("40", "3", Mounting::Wall),
          roomInputs("30,5", "23,5", Mounting::Wall)}) {
        const auto scale = planScaleOf(Drawn(in).calc);
        ASSERT_TRUE(scale);
        // The fixed seed, set anew for each room, makes a failure repeatable and tries the same
        // pixels in every room.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> px(0, kPlanWidth - 1);
        std::uniform_int_distribution<int> py(0, kPlanHeight - 1);
        int inside = 0;
        for (int i = 0; i < 2000; ++i) {
            const int x = px(random);
            const int y = py(random);
            const auto point = scale->roomPointAt(x, y);
            if (!point) {
                continue;
            }
            ++inside;
            const PlanScale::Pixel back = scale->pixelOf(point->x, point->y);
            // One pixel of slack allows for rounding on the way to metres and back.
            EXPECT_LE(std::abs(back.x - x), 1) << x << ", " << y;
            EXPECT_LE(std::abs(back.y - y), 1) << x << ", " << y;
        }
        // Guards against passing with nearly every pixel skipped. The 40 x 3 room is the tightest:
        // its 838 x 62 box covers about 9% of a 918 x 616 picture, or some 180 of the 2000 tries.
        EXPECT_GT(inside, 100);
    }
}

}  // namespace
}  // namespace sp

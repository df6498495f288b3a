// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace sp {
namespace {

// An L: a 10 x 6 room less its upper right 6 x 3.
const Polygon kL{{0, 0}, {10, 0}, {10, 3}, {4, 3}, {4, 6}, {0, 6}};

Polygon turned(const Polygon& polygon, double degrees, Vertex by) {
    const double r = degrees * std::numbers::pi / 180;
    Polygon out;
    for (const Vertex& p : polygon) {
        out.push_back({by.x + p.x * std::cos(r) - p.y * std::sin(r),
                       by.y + p.x * std::sin(r) + p.y * std::cos(r)});
    }
    return out;
}

TEST(Polygon, AreaIsSignedByTheWayItRuns) {
    EXPECT_DOUBLE_EQ(signedArea(kL), 42);
    EXPECT_DOUBLE_EQ(signedArea(Polygon(kL.rbegin(), kL.rend())), -42);
}

TEST(Polygon, CleanedDropsRepeatsAndStraightCornersAlsoWhereItCloses) {
    const Polygon drawn{{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 3}, {4, 3},
                        {4, 6}, {0, 6}, {0, 3}, {0, 0},  {0, 0}};
    EXPECT_EQ(cleaned(drawn, 1e-9, 0.01), kL);
    // A side that bends by less than the angle is straight.
    const Polygon bent{{0, 0}, {5, 0.0001}, {10, 0}, {10, 3}, {0, 3}};
    EXPECT_EQ(cleaned(bent, 1e-9, 0.01).size(), 4U);
}

TEST(Polygon, SimpleUnlessItsSidesCrossTouchOrFoldBack) {
    struct Case {
        std::string what;
        Polygon polygon;
        bool simple;
    };
    const Case cases[] = {
        {"the L", kL, true},
        {"the L turned", turned(kL, 33, {7, -2}), true},
        {"a bow tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, false},
        {"two squares at one corner",
         {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}},
         false},
        {"a side back over its neighbour", {{0, 0}, {4, 0}, {2, 0}, {2, 3}}, false},
        {"a vertex on another side", {{0, 0}, {6, 0}, {6, 4}, {3, 0}, {0, 4}}, false},
        {"a line", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"two vertices", {{0, 0}, {1, 1}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSimple(c.polygon), c.simple) << c.what;
    }
}

TEST(Polygon, PointsInsideOnAndOutsideAndTheirDistance) {
    EXPECT_TRUE(contains(kL, {2, 5}));
    EXPECT_TRUE(contains(kL, {9, 1}));
    EXPECT_FALSE(contains(kL, {7, 5}));  // in the L's notch
    EXPECT_TRUE(contains(kL, {10, 1}));  // on a side
    EXPECT_TRUE(contains(kL, {4, 3}));   // on the inner corner
    EXPECT_DOUBLE_EQ(distanceTo(kL, {2, 5}), 0);
    EXPECT_DOUBLE_EQ(distanceTo(kL, {7, 5}), 2);   // to the notch's lower side
    EXPECT_DOUBLE_EQ(distanceTo(kL, {13, 7}), 5);  // to the corner (10, 3)
}

TEST(Polygon, BoxInsideOnlyWhereNoSidePassesThroughIt) {
    // A 10 x 6 room with a slit 0,1 m wide cut down from its top to 2 m.
    const Polygon slit{{0, 0},    {10, 0},   {10, 6},   {3.05, 6},
                       {3.05, 2}, {2.95, 2}, {2.95, 6}, {0, 6}};
    struct Case {
        std::string what;
        Polygon polygon;
        Vertex low;
        Vertex high;
        bool inside;
    };
    const Case cases[] = {
        {"well inside the L's long arm", kL, {5, 0.5}, {9, 2.5}, true},
        {"the L's long arm exactly, along its sides", kL, {0, 0}, {10, 3}, true},
        {"the L's short arm exactly", kL, {0, 0}, {4, 6}, true},
        {"a corner in the notch", kL, {3, 1}, {6, 4}, false},
        {"the notch itself, its corners on the outline", kL, {4, 3}, {10, 6}, false},
        {"over the outline", kL, {-1, 1}, {2, 2}, false},
        {"corners and centre inside, the slit through it", slit, {1, 1}, {9, 5}, false},
        {"below the slit's end", slit, {1, 0.5}, {9, 2}, true},
        {"the L turned, inside", turned(kL, 90, {0, 0}), {-2.5, 5}, {-0.5, 9}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(containsBox(c.polygon, c.low, c.high), c.inside) << c.what;
    }
}

TEST(Polygon, ArcAsChordsWithinTheTolerance) {
    for (const double bulge : {1.0, -1.0, 0.3, -2.5}) {
        const Vertex a{1, 0};
        const Vertex b{-1, 0};
        const double tolerance = 0.01;
        const std::vector<Vertex> points = arcChords(a, b, bulge, tolerance);
        ASSERT_GE(points.size(), 2U) << bulge;
        EXPECT_EQ(points.back(), b);
        // The centre and radius the bulge gives.
        const double angle = 4 * std::atan(bulge);
        const double radius = 1 / std::sin(std::abs(angle) / 2);
        const Vertex centre{0, -1 / std::tan(angle / 2)};
        Vertex from = a;
        for (const Vertex& p : points) {
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), radius, 1e-9) << bulge;
            // The arc runs counterclockwise for a positive bulge: above the
            // chord from (1, 0) to (-1, 0).
            if (p != b) {
                EXPECT_EQ(p.y > 0, bulge > 0) << bulge;
            }
            // The middle of each chord lies within the tolerance of the arc.
            const Vertex middle{(from.x + p.x) / 2, (from.y + p.y) / 2};
            EXPECT_LE(radius - std::hypot(middle.x - centre.x, middle.y - centre.y),
                      tolerance + 1e-12)
                << bulge;
            from = p;
        }
    }
    EXPECT_EQ(arcChords({0, 0}, {3, 0}, 0, 0.01), (std::vector<Vertex>{{3, 0}}));
}

TEST(Polygon, SmallestFrameLiesAlongTheLongerSideWithTheRoomToItsLeft) {
    struct Case {
        std::string what;
        Polygon polygon;
        Frame frame;
    };
    const Case cases[] = {
        {"a rectangle", {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{0, 0}, 0, 10, 4}},
        {"a rectangle longer in Y", {{0, 0}, {4, 0}, {4, 10}, {0, 10}}, {{4, 0}, 90, 10, 4}},
        {"the L", kL, {{0, 0}, 0, 10, 6}},
        {"the L turned", turned(kL, 30, {5, 5}), {{5, 5}, 30, 10, 6}},
        {"the L turned past a right angle",
         turned(kL, 120, {5, 5}),
         {turned({{10, 6}}, 120, {5, 5})[0], -60, 10, 6}},
    };
    for (const Case& c : cases) {
        const std::optional<Frame> frame = smallestFrame(c.polygon);
        ASSERT_TRUE(frame) << c.what;
        EXPECT_NEAR(frame->origin.x, c.frame.origin.x, 1e-9) << c.what;
        EXPECT_NEAR(frame->origin.y, c.frame.origin.y, 1e-9) << c.what;
        EXPECT_NEAR(frame->angle, c.frame.angle, 1e-9) << c.what;
        EXPECT_NEAR(frame->length, c.frame.length, 1e-9) << c.what;
        EXPECT_NEAR(frame->width, c.frame.width, 1e-9) << c.what;
        for (const Vertex& p : c.polygon) {
            const Vertex in = inFrame(*frame, p);
            EXPECT_GE(in.x, -1e-9) << c.what;
            EXPECT_LE(in.x, frame->length + 1e-9) << c.what;
            EXPECT_GE(in.y, -1e-9) << c.what;
            EXPECT_LE(in.y, frame->width + 1e-9) << c.what;
        }
    }
    EXPECT_FALSE(smallestFrame({{0, 0}, {1, 1}, {2, 2}}));
}

}  // namespace
}  // namespace sp

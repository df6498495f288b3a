// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace sp {
namespace {

// An L: a 10 x 6 room less its upper right 6 x 3.
const Polygon kL{{0, 0}, {10, 0}, {10, 3}, {4, 3}, {4, 6}, {0, 6}};

// Turns about the origin, counterclockwise for positive degrees, and then shifts by `by`. So `by`
// is where the origin lands, not a pivot: turned(kL, 90, {0, 0}) takes (10, 3) to (-3, 10).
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
    // 10 x 6 = 60 less 6 x 3 = 18 leaves 42, positive because kL runs counterclockwise. The same
    // vertices read backwards run clockwise and give -42.
    EXPECT_DOUBLE_EQ(signedArea(kL), 42);
    EXPECT_DOUBLE_EQ(signedArea(Polygon(kL.rbegin(), kL.rend())), -42);
}

TEST(Polygon, CleanedDropsRepeatsAndStraightCornersAlsoWhereItCloses) {
    // (5, 0) is a repeat and then a straight corner, (0, 3) is straight on the left side, and the
    // last two vertices repeat the first. The result is compared with kL vertex by vertex, so the
    // start and the order have to survive as well.
    const Polygon drawn{{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 3}, {4, 3},
                        {4, 6}, {0, 6}, {0, 3}, {0, 0},  {0, 0}};
    EXPECT_EQ(cleaned(drawn, 1e-9, 0.01), kL);
    // A side that bends by less than the angle is straight.
    const Polygon bent{{0, 0}, {5, 0.0001}, {10, 0}, {10, 3}, {0, 3}};
    // The vertex at (5, 0.0001) lies far more than 1e-9 off the straight line, so it is the angle
    // that has to drop it: each half slopes by only 0.00002.
    EXPECT_EQ(cleaned(bent, 1e-9, 0.01).size(), 4U);
}

TEST(Polygon, SimpleUnlessItsSidesCrossTouchOrFoldBack) {
    struct Case {
        std::string what;
        Polygon polygon;
        bool simple;
    };
    // The bow tie's sides cross at (2, 2). The two squares only meet there, in a vertex listed
    // twice, and that already counts as not simple. The last two cases enclose no area.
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
    // Distance is to the area, not to the outline: (2, 5) is 1 below the top side, yet gives 0.
    EXPECT_DOUBLE_EQ(distanceTo(kL, {2, 5}), 0);
    EXPECT_DOUBLE_EQ(distanceTo(kL, {7, 5}), 2);   // to the notch's lower side
    // The nearest point is a vertex here: 3 across and 4 up from (10, 3) make 5.
    EXPECT_DOUBLE_EQ(distanceTo(kL, {13, 7}), 5);  // to the corner (10, 3)
}

TEST(Polygon, NearestPointOfTheSides) {
    struct Case {
        std::string what;
        Vertex p;
        Vertex nearest;
    };
    // Unlike distanceTo, this looks at the outline even from inside: (2, 5.5) goes to the top side
    // 0.5 away. For (-1, -3) the feet of the perpendiculars fall beyond the ends of both sides at
    // (0, 0), so the answer has to stop at that corner.
    const Case cases[] = {
        {"in the notch, over its lower side", {7, 5}, {7, 3}},
        {"beyond the outer corner", {13, 7}, {10, 3}},
        {"inside, under the top", {2, 5.5}, {2, 6}},
        {"on a side", {10, 2}, {10, 2}},
        {"below a slanting side's end", {-1, -3}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestOnSides(kL, c.p), c.nearest) << c.what;
    }
    // Off the axes: on the slanting side, as far as distanceTo says.
    const Polygon triangle{{0, 0}, {4, 0}, {0, 4}};
    const Vertex q = nearestOnSides(triangle, {3, 3});
    // (3, 3) drops perpendicularly onto the line x + y = 4 at (2, 2). A tolerance is used because
    // a projection onto a slanting side may round.
    EXPECT_NEAR(q.x, 2, 1e-12);
    EXPECT_NEAR(q.y, 2, 1e-12);
    EXPECT_DOUBLE_EQ(std::hypot(q.x - 3, q.y - 3), distanceTo(triangle, {3, 3}));
}

// A U: an 8 x 6 room less the 4 x 4 gap in the middle of its top.
const Polygon kU{{0, 0}, {8, 0}, {8, 6}, {6, 6}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};

TEST(Polygon, AreaInABox) {
    struct Case {
        std::string what;
        Polygon polygon;
        AxisBox box;
        double area;
    };
    // Over the inner corner the box is 6 x 4 = 24 and the notch takes 4 x 2 = 8 of it, leaving 16,
    // positive for the clockwise L too. Across the U each leg gives 1 x 2. The slanting side cuts
    // a triangle of 0.5 off a 2 x 2 box, leaving 3.5.
    const Case cases[] = {
        {"the L in its frame", kL, {0, 0, 10, 6}, 42},
        {"the L's notch", kL, {4, 3, 10, 6}, 0},
        {"over the L's inner corner", kL, {2, 1, 8, 5}, 16},
        {"the L running clockwise", Polygon(kL.rbegin(), kL.rend()), {2, 1, 8, 5}, 16},
        {"half out of the L's corner", kL, {-1, -1, 1, 1}, 1},
        // The U leaves the box and comes back: both legs counted once.
        {"across both legs of the U", kU, {1, 3, 7, 5}, 4},
        {"the U's gap", kU, {2, 2, 6, 6}, 0},
        {"a slanting side through the box", {{0, 0}, {4, 0}, {0, 4}}, {1, 0, 3, 2}, 3.5},
        {"a box around the whole U", kU, {-5, -5, 20, 20}, 32},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(areaInBox(c.polygon, c.box), c.area, 1e-12) << c.what;
    }
}

// Seeded boxes against the place a box takes and the area it holds; an
// uneven grid of boxes over the frame holds the whole area.
TEST(Polygon, BoxesHoldTheAreaTheirPlaceSays) {
    // A 20 x 6 room whose top is an arc bulging upwards. arcChords leaves out the start and ends
    // on the end point, so (20, 6) is listed by hand and (0, 6) comes from the loop, with no
    // vertex doubled.
    const Polygon arc = [] {
        Polygon p{{0, 0}, {20, 0}, {20, 6}};
        for (const Vertex& v : arcChords({20, 6}, {0, 6}, 0.6, 0.05)) {
            p.push_back(v);
        }
        return p;
    }();
    for (const Polygon& polygon : {kL, kU, arc}) {
        double x1 = 0;
        double y1 = 0;
        for (const Vertex& v : polygon) {
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        // The engine restarts from the same seed for each polygon, so the k in a failure message
        // leads back to the same box.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int k = 0; k < 2000; ++k) {
            const double x0 = x1 * unit(rng);
            const double y0 = y1 * unit(rng);
            // Multiplying two draws favours small boxes, which are more likely to lie wholly
            // inside or outside. Scaling by the room left beyond x0 and y0 keeps the box within
            // the frame.
            const AxisBox box{x0, y0, x0 + (x1 - x0) * unit(rng) * unit(rng),
                              y0 + (y1 - y0) * unit(rng) * unit(rng)};
            const double held = areaInBox(polygon, box);
            const double whole = (box.x1 - box.x0) * (box.y1 - box.y0);
            switch (placeOfBox(polygon, box)) {
                case BoxPlace::Inside:
                    ASSERT_NEAR(held, whole, 1e-9 * whole) << k;
                    break;
                case BoxPlace::Outside:
                    ASSERT_EQ(held, 0) << k;
                    break;
                // Nothing can be said of the area here: a box that only touches the outline is
                // Across too, and may hold nothing or be full.
                case BoxPlace::Across:
                    break;
            }
            // The converse check: a box that is partly filled must be Across. The margins keep
            // rounding near empty and near full from counting as partly filled.
            if (held > 1e-9 && held < whole * (1 - 1e-9)) {
                ASSERT_EQ(placeOfBox(polygon, box), BoxPlace::Across) << k;
            }
            for (const Vertex& v : clippedToBox(polygon, box)) {
                // No tolerance: clipped vertices may not lie even a rounding error outside the
                // box.
                ASSERT_TRUE(v.x >= box.x0 && v.x <= box.x1 && v.y >= box.y0 && v.y <= box.y1) << k;
            }
        }
        const std::vector<double> xs{0, 0.7, 3.1, 3.2, 9.9, x1};
        const std::vector<double> ys{0, 2, 2.05, 5.5, y1};
        double sum = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
                sum += areaInBox(polygon, {xs[i], ys[j], xs[i + 1], ys[j + 1]});
            }
        }
        // signedArea can stand for the plain area because these three polygons run
        // counterclockwise.
        EXPECT_NEAR(sum, signedArea(polygon), 1e-9);
    }
}

TEST(Polygon, PlaceOfABox) {
    struct Case {
        std::string what;
        AxisBox box;
        BoxPlace place;
    };
    // Inside and Outside both mean clear of the outline. The box from (10, 1) to (11, 2) holds no
    // area of the L but shares part of its side, so it is Across.
    const Case cases[] = {
        {"inside the L", {1, 1, 3, 5}, BoxPlace::Inside},
        {"in the notch", {5, 4, 9, 5}, BoxPlace::Outside},
        {"beyond the frame", {11, 0, 12, 1}, BoxPlace::Outside},
        {"over the inner corner", {3, 2, 5, 4}, BoxPlace::Across},
        {"touching a side from outside", {10, 1, 11, 2}, BoxPlace::Across},
        {"touching the inner corner from the notch", {4, 3, 5, 4}, BoxPlace::Across},
        {"around the whole L", {-1, -1, 11, 7}, BoxPlace::Across},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeOfBox(kL, c.box), c.place) << c.what;
    }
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
    // Contact with the outline is allowed here, unlike for BoxPlace::Inside: a box may lie along
    // the sides or end at the slit's end, y = 2. Testing corners and centre would not do: for the
    // box from (1, 1) to (9, 5) they are all in the room, while the slit at x = 2.95 to 3.05 runs
    // through it.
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
        // The points leave out the start, so the first chord has to be measured from a.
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
    // With no bulge the arc is the straight side itself, and only its end comes back.
    EXPECT_EQ(arcChords({0, 0}, {3, 0}, 0, 0.01), (std::vector<Vertex>{{3, 0}}));
}

TEST(Polygon, SmallestFrameLiesAlongTheLongerSideWithTheRoomToItsLeft) {
    struct Case {
        std::string what;
        Polygon polygon;
        Frame frame;
    };
    // The rectangle longer in Y starts at (4, 0) and runs up at 90 degrees, which puts the room on
    // its left. Past a right angle the expected direction is -60 instead of 120, so the origin
    // moves to the opposite corner of the frame: (10, 6) before the turn, which is no vertex of
    // the L.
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
            // In frame coordinates x runs along the length and y across the width, so each vertex
            // has to fall between 0 and those sizes.
            const Vertex in = inFrame(*frame, p);
            EXPECT_GE(in.x, -1e-9) << c.what;
            EXPECT_LE(in.x, frame->length + 1e-9) << c.what;
            EXPECT_GE(in.y, -1e-9) << c.what;
            EXPECT_LE(in.y, frame->width + 1e-9) << c.what;
        }
    }
    // Points on one line have no area to frame, so the result is empty.
    EXPECT_FALSE(smallestFrame({{0, 0}, {1, 1}, {2, 2}}));
}

}  // namespace
}  // namespace sp

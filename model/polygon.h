// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A room's outline as a polygon, and what the import and the layouts ask of
// it: its area, whether a point or a box lies in it and how far a point
// lies from it, whether its sides cross, its vertices without repeats and
// straight corners, an arc side as chords, and the smallest rectangle
// around it; for the coverage survey, its part in a box and where a box
// lies against it.

#include <cstdint>
#include <optional>
#include <vector>

namespace sp {

struct Vertex {
    double x = 0;
    double y = 0;
    friend bool operator==(const Vertex&, const Vertex&) = default;
};

using Polygon = std::vector<Vertex>;

// Positive when the vertices run counterclockwise.
double signedArea(const Polygon& polygon);

// The polygon without repeated vertices (nearer than same) and without
// vertices on a straight side (turning by less than the angle, degrees),
// also where it closes.
Polygon cleaned(const Polygon& polygon, double same, double straightDegrees);

// Whether no two sides meet but neighbours at their common vertex: a
// polygon of at least three vertices whose sides do not cross or touch.
// Quadratic in the vertices: for outlines of rooms, not of whole drawings.
bool isSimple(const Polygon& polygon);

// A room's outline has at most this many vertices, and the outlines that
// one drawing or project file holds at most this many pairs of sides to
// check for crossings in all, so that no file holds its reader for long.
inline constexpr std::size_t kMostOutlineVertices = 1000;
inline constexpr std::uint64_t kMostSidePairs = 200'000'000;

// The pairs of sides that isSimple checks for n vertices.
constexpr std::uint64_t sidePairs(std::size_t n) {
    return static_cast<std::uint64_t>(n) * n / 2;
}

// Whether the point lies inside or on the outline.
bool contains(const Polygon& polygon, Vertex p);

// The distance from the point to the polygon: 0 inside or on it.
double distanceTo(const Polygon& polygon, Vertex p);

// The point of the segment ab nearest to p.
Vertex nearestOnSegment(Vertex a, Vertex b, Vertex p);

// The point of the polygon's sides nearest to p (p itself when it lies on a
// side); p when the polygon has no vertices.
Vertex nearestOnSides(const Polygon& polygon, Vertex p);

// The box [x0, x1] x [y0, y1], sides parallel to the axes, x0 <= x1 and
// y0 <= y1.
struct AxisBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// Whether the segment ab has a point in the closed box.
bool segmentMeetsBox(Vertex a, Vertex b, const AxisBox& box);

// The polygon's part in the box, as one outline running the same way: where
// a concave polygon leaves the box and comes back, the part runs along the
// box's side in between and back, sides that add no area.
Polygon clippedToBox(const Polygon& polygon, const AxisBox& box);

// The area of the polygon's part in the box, whichever way it runs.
double areaInBox(const Polygon& polygon, const AxisBox& box);

// Where a box lies against the area of a polygon: across its outline when a
// side meets the closed box, touching it included; otherwise wholly inside
// or wholly outside, as the box's centre is. Linear in the vertices.
enum class BoxPlace : std::uint8_t { Outside, Inside, Across };
BoxPlace placeOfBox(const Polygon& polygon, const AxisBox& box);

// Whether the box from low to high (along the axes) lies inside the simple
// polygon or on its outline: its corners and its centre inside, and no side
// passing through it. A side may run along the box's edge.
bool containsBox(const Polygon& polygon, Vertex low, Vertex high);

// The arc from a to b of a polyline's bulge (the tangent of a quarter of
// its angle, positive counterclockwise) as the vertices after a, b last,
// each chord within tolerance of the arc.
std::vector<Vertex> arcChords(Vertex a, Vertex b, double bulge, double tolerance);

// The smallest-area rectangle around the points: its X along its longer
// side, from the corner where the rectangle lies to X's left, the angle of X
// in (-90, 90] degrees.
struct Frame {
    Vertex origin;
    double angle = 0;   // degrees
    double length = 0;  // along X
    double width = 0;
};
std::optional<Frame> smallestFrame(const Polygon& points);

// The point in the frame's own coordinates (X along its length from its
// origin, Y across).
Vertex inFrame(const Frame& frame, Vertex p);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "model/truncation.h"

namespace sp {

namespace {

Vertex minus(Vertex a, Vertex b) {
    return {a.x - b.x, a.y - b.y};
}
double cross(Vertex a, Vertex b) {
    return a.x * b.y - a.y * b.x;
}
double dot(Vertex a, Vertex b) {
    return a.x * b.x + a.y * b.y;
}
double norm(Vertex a) {
    return std::hypot(a.x, a.y);
}

// The turn from direction u to direction v, degrees, positive to the left.
double turn(Vertex u, Vertex v) {
    return std::atan2(cross(u, v), dot(u, v)) * 180 / std::numbers::pi;
}

// Which side of the line through a and b the point c is on: positive to the
// left, 0 on it.
double side(Vertex a, Vertex b, Vertex c) {
    return cross(minus(b, a), minus(c, a));
}

// Whether c, on the line through a and b, lies between them.
bool within(Vertex a, Vertex b, Vertex c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

bool onSegment(Vertex a, Vertex b, Vertex c) {
    return side(a, b, c) == 0 && within(a, b, c);
}

// Whether the segments ab and cd have a point in common.
bool meet(Vertex a, Vertex b, Vertex c, Vertex d) {
    const double d1 = side(c, d, a);
    const double d2 = side(c, d, b);
    const double d3 = side(a, b, c);
    const double d4 = side(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) ||
           (d3 == 0 && within(a, b, c)) || (d4 == 0 && within(a, b, d));
}

double segmentDistance(Vertex a, Vertex b, Vertex p) {
    const Vertex ab = minus(b, a);
    const double length = dot(ab, ab);
    double t = length > 0 ? dot(minus(p, a), ab) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    return norm(minus(p, {a.x + t * ab.x, a.y + t * ab.y}));
}

// One step of the clipping: the polygon's part on the kept side of one of
// the box's lines. keep(p) is the signed distance, >= 0 on the kept side;
// crossing(p, q) the point where pq crosses the line.
template <typename Keep, typename Cross>
Polygon clippedBy(const Polygon& polygon, Keep&& keep, Cross&& crossing) {
    Polygon out;
    const std::size_t n = polygon.size();
    out.reserve(n + 4);
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex p = polygon[i];
        const Vertex q = polygon[(i + 1) % n];
        const double kp = keep(p);
        const double kq = keep(q);
        if (kp >= 0) {
            out.push_back(p);
        }
        if ((kp >= 0) != (kq >= 0)) {
            out.push_back(crossing(p, q));
        }
    }
    return out;
}

// The point where the side pq crosses the line x = at (for along X) or
// y = at, lying exactly on it.
Vertex crossingX(Vertex p, Vertex q, double at) {
    const double t = (at - p.x) / (q.x - p.x);
    return {at, std::clamp(p.y + t * (q.y - p.y), std::min(p.y, q.y), std::max(p.y, q.y))};
}
Vertex crossingY(Vertex p, Vertex q, double at) {
    const double t = (at - p.y) / (q.y - p.y);
    return {std::clamp(p.x + t * (q.x - p.x), std::min(p.x, q.x), std::max(p.x, q.x)), at};
}

// The convex hull, counterclockwise, without collinear vertices.
Polygon hullOf(Polygon points) {
    std::sort(points.begin(), points.end(),
              [](Vertex a, Vertex b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return points;
    }
    Polygon hull(2 * points.size());
    std::size_t k = 0;
    for (const Vertex& p : points) {
        while (k >= 2 && side(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        const Vertex& p = points[i];
        while (k >= lower && side(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    hull.resize(k - 1);
    return hull;
}

}  // namespace

// The point of the segment ab nearest to p.
Vertex nearestOnSegment(Vertex a, Vertex b, Vertex p) {
    const Vertex ab = minus(b, a);
    const double length = dot(ab, ab);
    double t = length > 0 ? dot(minus(p, a), ab) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0) {
        return a;
    }
    if (t == 1) {
        return b;
    }
    return {a.x + t * ab.x, a.y + t * ab.y};
}

// Whether the segment ab has a point in the closed box: their extents
// overlap and the box's corners do not all lie strictly on one side of the
// line through a and b.
bool segmentMeetsBox(Vertex a, Vertex b, const AxisBox& box) {
    if (std::max(a.x, b.x) < box.x0 || std::min(a.x, b.x) > box.x1 || std::max(a.y, b.y) < box.y0 ||
        std::min(a.y, b.y) > box.y1) {
        return false;
    }
    bool left = false;
    bool right = false;
    for (const Vertex c : {Vertex{box.x0, box.y0}, Vertex{box.x1, box.y0}, Vertex{box.x0, box.y1},
                           Vertex{box.x1, box.y1}}) {
        const double s = side(a, b, c);
        if (s == 0) {
            return true;
        }
        (s > 0 ? left : right) = true;
    }
    return left && right;
}

double signedArea(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        twice += cross(polygon[i], polygon[(i + 1) % n]);
    }
    return twice / 2;
}

Polygon cleaned(const Polygon& polygon, double same, double straightDegrees) {
    const auto straight = [&](Vertex a, Vertex b, Vertex c) {
        const Vertex in = minus(b, a);
        const Vertex out = minus(c, b);
        return norm(in) <= same || norm(out) <= same || std::abs(turn(in, out)) < straightDegrees;
    };
    // One pass keeps the corners so far on a stack, in time linear in the
    // vertices.
    Polygon corners;
    for (const Vertex& p : polygon) {
        if (!corners.empty() && norm(minus(p, corners.back())) <= same) {
            continue;
        }
        while (corners.size() >= 2 && straight(corners[corners.size() - 2], corners.back(), p)) {
            corners.pop_back();
        }
        corners.push_back(p);
    }
    // Where the outline closes.
    while (corners.size() >= 3) {
        const std::size_t n = corners.size();
        if (norm(minus(corners[n - 1], corners[0])) <= same ||
            straight(corners[n - 2], corners[n - 1], corners[0])) {
            corners.pop_back();
        } else if (straight(corners[n - 1], corners[0], corners[1])) {
            corners.erase(corners.begin());
        } else {
            break;
        }
    }
    return corners;
}

bool isSimple(const Polygon& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3 || signedArea(polygon) == 0) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex a = polygon[i];
        const Vertex b = polygon[(i + 1) % n];
        if (a == b) {
            return false;
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            const Vertex c = polygon[j];
            const Vertex d = polygon[(j + 1) % n];
            if (j == i + 1) {
                // Neighbours share b = c: they must not fold back over each
                // other.
                if (onSegment(a, b, d) || onSegment(c, d, a)) {
                    return false;
                }
            } else if (i == 0 && j == n - 1) {
                // The last side and the first share a.
                if (onSegment(a, b, c) || onSegment(c, d, b)) {
                    return false;
                }
            } else if (meet(a, b, c, d)) {
                return false;
            }
        }
    }
    return true;
}

bool contains(const Polygon& polygon, Vertex p) {
    bool in = false;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vertex a = polygon[i];
        const Vertex b = polygon[(i + 1) % n];
        if (onSegment(a, b, p)) {
            return true;
        }
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            in = !in;
        }
    }
    return in;
}

double distanceTo(const Polygon& polygon, Vertex p) {
    if (contains(polygon, p)) {
        return 0;
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        nearest = std::min(nearest, segmentDistance(polygon[i], polygon[(i + 1) % n], p));
    }
    return nearest;
}

Vertex nearestOnSides(const Polygon& polygon, Vertex p) {
    Vertex best = p;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vertex q = nearestOnSegment(polygon[i], polygon[(i + 1) % n], p);
        const double d = norm(minus(q, p));
        if (d < nearest) {
            nearest = d;
            best = q;
        }
    }
    return best;
}

Polygon clippedToBox(const Polygon& polygon, const AxisBox& box) {
    // Sutherland and Hodgman: one line of the box after another. The box is
    // convex, so a concave polygon's part comes out whole, with its pieces
    // joined along the box's sides.
    Polygon part = clippedBy(
        polygon, [&](Vertex p) { return p.x - box.x0; },
        [&](Vertex p, Vertex q) { return crossingX(p, q, box.x0); });
    part = clippedBy(
        part, [&](Vertex p) { return box.x1 - p.x; },
        [&](Vertex p, Vertex q) { return crossingX(p, q, box.x1); });
    part = clippedBy(
        part, [&](Vertex p) { return p.y - box.y0; },
        [&](Vertex p, Vertex q) { return crossingY(p, q, box.y0); });
    return clippedBy(
        part, [&](Vertex p) { return box.y1 - p.y; },
        [&](Vertex p, Vertex q) { return crossingY(p, q, box.y1); });
}

double areaInBox(const Polygon& polygon, const AxisBox& box) {
    // From the box's corner: a small box far from the origin keeps its
    // digits.
    const Polygon part = clippedToBox(polygon, box);
    const Vertex o{box.x0, box.y0};
    double twice = 0;
    for (std::size_t i = 0, n = part.size(); i < n; ++i) {
        twice += cross(minus(part[i], o), minus(part[(i + 1) % n], o));
    }
    return std::abs(twice) / 2;
}

BoxPlace placeOfBox(const Polygon& polygon, const AxisBox& box) {
    // One pass: the sides against the box, and the crossings of a ray from
    // the box's centre, as in contains.
    const Vertex c{0.5 * box.x0 + 0.5 * box.x1, 0.5 * box.y0 + 0.5 * box.y1};
    bool in = false;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vertex a = polygon[i];
        const Vertex b = polygon[(i + 1) % n];
        if (segmentMeetsBox(a, b, box)) {
            return BoxPlace::Across;
        }
        if ((a.y > c.y) != (b.y > c.y) && c.x < a.x + (c.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            in = !in;
        }
    }
    return in ? BoxPlace::Inside : BoxPlace::Outside;
}

bool containsBox(const Polygon& polygon, Vertex low, Vertex high) {
    const Vertex centre{(low.x + high.x) / 2, (low.y + high.y) / 2};
    for (const Vertex& p : {low, Vertex{high.x, low.y}, high, Vertex{low.x, high.y}, centre}) {
        if (!contains(polygon, p)) {
            return false;
        }
    }
    // A side passes through the box when the part of it that the closed box
    // clips (Liang and Barsky) has its middle strictly inside: a part along
    // an edge of the box has its middle on that edge, and a part with any
    // point strictly inside has its middle strictly inside too, the box
    // being convex.
    const auto strictlyInside = [&](Vertex p) {
        return low.x < p.x && p.x < high.x && low.y < p.y && p.y < high.y;
    };
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Vertex a = polygon[i];
        const Vertex d = minus(polygon[(i + 1) % n], a);
        double from = 0;
        double to = 1;
        const auto clip = [&](double toward, double room) {
            // The part where toward * t <= room.
            if (toward == 0) {
                return room >= 0;
            }
            const double t = room / toward;
            if (toward < 0) {
                from = std::max(from, t);
            } else {
                to = std::min(to, t);
            }
            return from <= to;
        };
        if (clip(-d.x, a.x - low.x) && clip(d.x, high.x - a.x) && clip(-d.y, a.y - low.y) &&
            clip(d.y, high.y - a.y)) {
            const double t = (from + to) / 2;
            if (strictlyInside({a.x + t * d.x, a.y + t * d.y})) {
                return false;
            }
        }
    }
    return true;
}

std::vector<Vertex> arcChords(Vertex a, Vertex b, double bulge, double tolerance) {
    const Vertex chord = minus(b, a);
    const double c = norm(chord);
    if (!std::isfinite(bulge) || bulge == 0 || c == 0 || !(tolerance > 0)) {
        return {b};
    }
    const double angle = 4 * std::atan(bulge);  // the arc's, signed
    const double radius = c / (2 * std::sin(std::abs(angle) / 2));
    // The centre on the chord's perpendicular bisector: to its left for a
    // counterclockwise arc of less than half a turn.
    const double offset = (c / 2) / std::tan(angle / 2);
    const Vertex centre{(a.x + b.x) / 2 - chord.y / c * offset,
                        (a.y + b.y) / 2 + chord.x / c * offset};
    // Each chord's sagitta within the tolerance.
    const double most =
        tolerance >= radius ? std::numbers::pi : 2 * std::acos(1 - tolerance / radius);
    const int chords = std::clamp(truncToInt(std::ceil(std::abs(angle) / most)), 1, 4096);
    const double start = std::atan2(a.y - centre.y, a.x - centre.x);
    std::vector<Vertex> points;
    points.reserve(static_cast<std::size_t>(chords));
    for (int i = 1; i < chords; ++i) {
        const double t = start + angle * i / chords;
        points.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
    }
    points.push_back(b);
    return points;
}

std::optional<Frame> smallestFrame(const Polygon& points) {
    const Polygon hull = hullOf(points);
    if (hull.size() < 3) {
        return std::nullopt;
    }
    // The hull's extent along X and across it, for X of the given direction.
    struct Extent {
        double lowU = std::numeric_limits<double>::infinity();
        double highU = -std::numeric_limits<double>::infinity();
        double lowV = std::numeric_limits<double>::infinity();
        double highV = -std::numeric_limits<double>::infinity();
    };
    const auto extentAlong = [&](Vertex ux) {
        Extent e;
        for (const Vertex& p : hull) {
            const double u = dot(p, ux);
            const double v = cross(ux, p);
            e.lowU = std::min(e.lowU, u);
            e.highU = std::max(e.highU, u);
            e.lowV = std::min(e.lowV, v);
            e.highV = std::max(e.highV, v);
        }
        return e;
    };
    // The smallest rectangle has a side along a side of the hull.
    std::optional<Frame> best;
    double bestArea = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vertex edge = minus(hull[(i + 1) % hull.size()], hull[i]);
        const double length = norm(edge);
        if (length == 0) {
            continue;
        }
        Vertex ux{edge.x / length, edge.y / length};
        Extent e = extentAlong(ux);
        const double area = (e.highU - e.lowU) * (e.highV - e.lowV);
        // X along the longer side, at an angle in (-90, 90].
        if (e.highV - e.lowV > e.highU - e.lowU) {
            ux = {-ux.y, ux.x};
        }
        double angle = std::atan2(ux.y, ux.x) * 180 / std::numbers::pi;
        if (angle <= -90 || angle > 90) {
            ux = {-ux.x, -ux.y};
            angle = std::atan2(ux.y, ux.x) * 180 / std::numbers::pi;
        }
        // Of frames of one area, the one nearest the drawing's axes.
        const double tied = bestArea * 1e-9;
        if (best && !(area < bestArea - tied) &&
            !(area <= bestArea + tied && std::abs(angle) < std::abs(best->angle))) {
            continue;
        }
        bestArea = area;
        e = extentAlong(ux);
        // From the corner where X and Y are least.
        best = Frame{{ux.x * e.lowU - ux.y * e.lowV, ux.y * e.lowU + ux.x * e.lowV},
                     angle,
                     e.highU - e.lowU,
                     e.highV - e.lowV};
    }
    return best;
}

Vertex inFrame(const Frame& frame, Vertex p) {
    const double radians = frame.angle * std::numbers::pi / 180;
    const Vertex ux{std::cos(radians), std::sin(radians)};
    const Vertex d = minus(p, frame.origin);
    return {dot(d, ux), cross(ux, d)};
}

}  // namespace sp

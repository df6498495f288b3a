// SPDX-License-Identifier: GPL-3.0-or-later
#include "planning/outline_ceiling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sp {

namespace {

struct Cell {
    double x0;
    double y0;
    double x1;
    double y1;
};

double cellEdge(int i, double side, int count) {
    return i == count ? side : static_cast<double>(i) * (side / count);
}

// The part of the polygon inside the cell: the polygon clipped by each of
// the cell's four sides in turn. A polygon that is not convex may leave
// sides of no width along the cell's edge; they add no area.
Polygon clipped(const Polygon& polygon, const Cell& c) {
    Polygon out = polygon;
    const auto clip = [&](auto inside, auto cross) {
        Polygon in = std::move(out);
        out.clear();
        for (std::size_t i = 0, n = in.size(); i < n; ++i) {
            const Vertex a = in[(i + n - 1) % n];
            const Vertex b = in[i];
            if (inside(b)) {
                if (!inside(a)) {
                    out.push_back(cross(a, b));
                }
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
    };
    const auto atX = [](double x) {
        return [x](Vertex a, Vertex b) {
            return Vertex{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double y) {
        return [y](Vertex a, Vertex b) {
            return Vertex{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    clip([&](Vertex v) { return v.x >= c.x0; }, atX(c.x0));
    clip([&](Vertex v) { return v.x <= c.x1; }, atX(c.x1));
    clip([&](Vertex v) { return v.y >= c.y0; }, atY(c.y0));
    clip([&](Vertex v) { return v.y <= c.y1; }, atY(c.y1));
    return out;
}

// The clipped part without the sides of no width that a polygon which is not
// convex leaves along the cell's edges: a vertex between two sides along
// one line goes, whichever way they run, until none is left. Its vertices
// then span the room's area in the cell and nothing more.
Polygon withoutSpikes(Polygon part) {
    for (bool changed = true; changed && part.size() >= 3;) {
        changed = false;
        for (std::size_t i = 0; i < part.size() && part.size() >= 3; ++i) {
            const Vertex a = part[(i + part.size() - 1) % part.size()];
            const Vertex b = part[i];
            const Vertex c = part[(i + 1) % part.size()];
            const double ux = b.x - a.x;
            const double uy = b.y - a.y;
            const double vx = c.x - b.x;
            const double vy = c.y - b.y;
            const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
            if (lengths == 0 || std::abs(ux * vy - uy * vx) <= 1e-9 * lengths) {
                part.erase(part.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                --i;
            }
        }
    }
    return part;
}

// Whether the segment ab has a point in the cell.
bool crosses(Vertex a, Vertex b, const Cell& c) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const auto edge = [&](double p, double q) {
        // The part of the segment where p t <= q.
        if (p == 0) {
            return q >= 0;
        }
        const double t = q / p;
        if (p < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        return t0 <= t1;
    };
    return edge(-dx, a.x - c.x0) && edge(dx, c.x1 - a.x) && edge(-dy, a.y - c.y0) &&
           edge(dy, c.y1 - a.y);
}

Vertex nearestOnSide(Vertex a, Vertex b, Vertex p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    return {a.x + t * dx, a.y + t * dy};
}

double distance(Vertex a, Vertex b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the sounder of a cell that stands outside the room goes: one point
// of the outline that covers the room's part of the cell, or the nearest
// point of each side that crosses the cell.
std::vector<Vertex> movedOnto(const Polygon& outline, const Polygon& part, const Cell& cell,
                              Vertex s, double r) {
    std::vector<Vertex> candidates;
    std::vector<Vertex> sides;
    for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vertex a = outline[i];
        const Vertex b = outline[(i + 1) % n];
        const Vertex nearest = nearestOnSide(a, b, s);
        candidates.push_back(nearest);
        // The sides through the cell's inside: a room's point on the cell's
        // edge alone is a limit of the points inside, which these cover.
        const double inset = 1e-9 * std::max(cell.x1 - cell.x0, cell.y1 - cell.y0);
        if (crosses(a, b, {cell.x0 + inset, cell.y0 + inset, cell.x1 - inset, cell.y1 - inset})) {
            sides.push_back(nearest);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](Vertex a, Vertex b) { return distance(a, s) < distance(b, s); });
    for (const Vertex& c : candidates) {
        if (std::all_of(part.begin(), part.end(), [&](Vertex v) { return distance(v, c) <= r; })) {
            return {c};
        }
    }
    std::vector<Vertex> moved;
    for (const Vertex& v : sides) {
        if (std::find(moved.begin(), moved.end(), v) == moved.end()) {
            moved.push_back(v);
        }
    }
    return moved;
}

}  // namespace

std::vector<OutlineSounder> ceilingOverOutline(const CalcState& st,
                                               const std::vector<Placement>& grid,
                                               const Polygon& outline) {
    const int n = st.nmin;
    const int m = st.mmin;
    const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
    std::vector<OutlineSounder> sounders;
    if (cells == 0 || grid.size() != cells || outline.size() < 3) {
        return sounders;
    }
    const auto cellOf = [&](int l, int k) {
        return Cell{cellEdge(l, st.a, n), cellEdge(k, st.b, m), cellEdge(l + 1, st.a, n),
                    cellEdge(k + 1, st.b, m)};
    };
    // The cells each side of the outline crosses: looked for within its box.
    std::vector<bool> crossed(cells);
    const auto index = [](double v, double side, int count) {
        const double t = std::floor(v / side * count);
        return std::clamp(t >= 0 ? static_cast<int>(std::min(t, 1e9)) : 0, 0, count - 1);
    };
    for (std::size_t i = 0, v = outline.size(); i < v; ++i) {
        const Vertex a = outline[i];
        const Vertex b = outline[(i + 1) % v];
        const int l0 = index(std::min(a.x, b.x), st.a, n);
        const int l1 = index(std::max(a.x, b.x), st.a, n);
        const int k0 = index(std::min(a.y, b.y), st.b, m);
        const int k1 = index(std::max(a.y, b.y), st.b, m);
        for (int k = std::max(k0 - 1, 0); k <= std::min(k1 + 1, m - 1); ++k) {
            for (int l = std::max(l0 - 1, 0); l <= std::min(l1 + 1, n - 1); ++l) {
                const std::size_t c = static_cast<std::size_t>(k) * static_cast<std::size_t>(n) +
                                      static_cast<std::size_t>(l);
                if (!crossed[c] && crosses(a, b, cellOf(l, k))) {
                    crossed[c] = true;
                }
            }
        }
    }
    std::vector<double> crossings;
    for (int k = 0; k < m; ++k) {
        // Along the row of centres, a cell that no side crosses lies wholly
        // in the room or wholly out of it, as its centre does: inside past
        // an odd number of the outline's crossings of the row.
        const double y = grid[static_cast<std::size_t>(k) * static_cast<std::size_t>(n)].y;
        crossings.clear();
        for (std::size_t i = 0, v = outline.size(); i < v; ++i) {
            const Vertex a = outline[i];
            const Vertex b = outline[(i + 1) % v];
            if ((a.y > y) != (b.y > y)) {
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (int l = 0; l < n; ++l) {
            const std::size_t c = static_cast<std::size_t>(k) * static_cast<std::size_t>(n) +
                                  static_cast<std::size_t>(l);
            const Placement& s = grid[c];
            if (!crossed[c]) {
                const auto before = std::lower_bound(crossings.begin(), crossings.end(), s.x);
                if ((before - crossings.begin()) % 2 == 1) {
                    sounders.push_back({s, static_cast<std::ptrdiff_t>(c)});
                }
                continue;
            }
            const Cell cell = cellOf(l, k);
            const Polygon part = withoutSpikes(clipped(outline, cell));
            if (part.size() < 3 || !(std::abs(signedArea(part)) > 0)) {
                continue;
            }
            if (contains(outline, {s.x, s.y})) {
                sounders.push_back({s, static_cast<std::ptrdiff_t>(c)});
                continue;
            }
            for (const Vertex& v : movedOnto(outline, part, cell, {s.x, s.y}, st.rP)) {
                sounders.push_back({{v.x, v.y, Facing::Down}, -1});
            }
        }
    }
    return sounders;
}

}  // namespace sp

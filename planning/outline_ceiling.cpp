// SPDX-License-Identifier: GPL-3.0-or-later
#include "planning/outline_ceiling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sp {

namespace {

double cellEdge(int i, double side, int count) {
    return i == count ? side : static_cast<double>(i) * (side / count);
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

double distance(Vertex a, Vertex b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the sounder of a cell that stands outside the room goes: one point
// of the outline that covers the room's part of the cell, or the nearest
// point of each side that crosses the cell.
std::vector<Vertex> movedOnto(const Polygon& outline, const Polygon& part, const AxisBox& cell,
                              Vertex s, double r) {
    std::vector<Vertex> candidates;
    std::vector<Vertex> sides;
    for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vertex a = outline[i];
        const Vertex b = outline[(i + 1) % n];
        const Vertex nearest = nearestOnSegment(a, b, s);
        candidates.push_back(nearest);
        // The sides through the cell's inside: a room's point on the cell's
        // edge alone is a limit of the points inside, which these cover.
        const double inset = 1e-9 * std::max(cell.x1 - cell.x0, cell.y1 - cell.y0);
        if (segmentMeetsBox(a, b,
                            {cell.x0 + inset, cell.y0 + inset, cell.x1 - inset, cell.y1 - inset})) {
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
        return AxisBox{cellEdge(l, st.a, n), cellEdge(k, st.b, m), cellEdge(l + 1, st.a, n),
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
                if (!crossed[c] && segmentMeetsBox(a, b, cellOf(l, k))) {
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
            const AxisBox cell = cellOf(l, k);
            const Polygon part = withoutSpikes(clippedToBox(outline, cell));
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shaped rooms for the tests of the survey and the economical layout: the
// outlines in their frames, seeded sounders in them, and a sampling of a
// layout over an outline that shares nothing with the survey but the point
// query: a grid of points inside the outline, the sides every few
// millimetres and the vertices.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "coverage/coverage_survey.h"
#include "model/polygon.h"
#include "model/truncation.h"

namespace sp::testing_support {

struct ShapedRoom {
    std::string name;
    double a;  // the frame, m
    double b;
    Polygon outline;  // counterclockwise, within [0, a] x [0, b], touching all four sides
};

// An arc side of sagitta 6 m over its 20 m chord as chords within 2 cm.
inline Polygon arcRoomOutline() {
    Polygon p{{0, 0}, {20, 0}, {20, 5}};
    for (const Vertex& v : arcChords({20, 5}, {0, 5}, 0.6, 0.02)) {
        p.push_back(v);
    }
    return p;
}

inline std::vector<ShapedRoom> shapedRooms() {
    return {
        {"lRoom", 24, 16, {{0, 0}, {24, 0}, {24, 7}, {10, 7}, {10, 16}, {0, 16}}},
        {"tRoom", 24, 14, {{8, 0}, {16, 0}, {16, 9}, {24, 9}, {24, 14}, {0, 14}, {0, 9}, {8, 9}}},
        {"uRoom", 20, 12, {{0, 0}, {20, 0}, {20, 12}, {14, 12}, {14, 5}, {6, 5}, {6, 12}, {0, 12}}},
        {"pentagon", 18, 12, {{3, 0}, {15, 0}, {18, 7}, {9, 12}, {0, 6}}},
        {"sharpTriangle", 20, 11, {{0, 0}, {20, 0}, {2, 11}, {0, 10}}},
        {"arcSide", 20, 11, arcRoomOutline()},
    };
}

// A real in [0, 1) from the generator's top 53 bits: the same on every
// standard library.
inline double unitReal(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// count ceiling sounders at seeded points inside the outline.
inline std::vector<Placement> seededInside(const ShapedRoom& room, int count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Placement> out;
    while (static_cast<int>(out.size()) < count) {
        const double x = room.a * unitReal(rng);
        const double y = room.b * unitReal(rng);
        if (contains(room.outline, {x, y})) {
            out.push_back({x, y, Facing::Down});
        }
    }
    return out;
}

// The centres of the cells of a grid of the frame no wider than step, less
// those farther than reach from the outline, as a caller lays out a shaped
// room.
inline std::vector<Placement> frameGrid(const ShapedRoom& room, double step, double reach) {
    const auto nx = std::max<std::int64_t>(1, truncToInt64(std::ceil(room.a / step)));
    const auto ny = std::max<std::int64_t>(1, truncToInt64(std::ceil(room.b / step)));
    std::vector<Placement> out;
    for (std::int64_t j = 0; j < ny; ++j) {
        for (std::int64_t i = 0; i < nx; ++i) {
            const Placement p{room.a * (static_cast<double>(i) + 0.5) / static_cast<double>(nx),
                              room.b * (static_cast<double>(j) + 0.5) / static_cast<double>(ny),
                              Facing::Down};
            if (distanceTo(room.outline, {p.x, p.y}) <= reach) {
                out.push_back(p);
            }
        }
    }
    return out;
}

struct OutlineSampling {
    double lowest = std::numeric_limits<double>::infinity();
    Vertex lowestAt;
    double highest = -std::numeric_limits<double>::infinity();
    // The share of the grid's cells inside the outline (by their centres)
    // whose centre is below the required level.
    double shareBelow = 0;
};

// The field's highest single level over the outline: every point of a grid
// of `step` inside it (each cell's centre, for the share, and its corners)
// and the sides every `sideStep`, vertices included.
inline OutlineSampling sampledOver(const SoundField& field, const Polygon& outline, double a,
                                   double b, double step, double sideStep) {
    OutlineSampling s;
    auto look = [&](double x, double y) {
        const double level = field.highestAt(x, y);
        if (level < s.lowest) {
            s.lowest = level;
            s.lowestAt = {x, y};
        }
        s.highest = std::max(s.highest, level);
        return level;
    };
    const auto nx = truncToInt64(std::ceil(a / step));
    const auto ny = truncToInt64(std::ceil(b / step));
    std::int64_t inside = 0;
    std::int64_t below = 0;
    for (std::int64_t j = 0; j <= ny; ++j) {
        for (std::int64_t i = 0; i <= nx; ++i) {
            const double x = a * static_cast<double>(i) / static_cast<double>(nx);
            const double y = b * static_cast<double>(j) / static_cast<double>(ny);
            if (contains(outline, {x, y})) {
                look(x, y);
            }
            const double cx = a * (static_cast<double>(i) + 0.5) / static_cast<double>(nx);
            const double cy = b * (static_cast<double>(j) + 0.5) / static_cast<double>(ny);
            if (i < nx && j < ny && contains(outline, {cx, cy})) {
                ++inside;
                below += look(cx, cy) < field.requiredLevel() ? 1 : 0;
            }
        }
    }
    s.shareBelow =
        static_cast<double>(below) / static_cast<double>(std::max<std::int64_t>(inside, 1));
    for (std::size_t k = 0, n = outline.size(); k < n; ++k) {
        const Vertex p = outline[k];
        const Vertex q = outline[(k + 1) % n];
        const auto m = std::max<std::int64_t>(
            1, truncToInt64(std::ceil(std::hypot(q.x - p.x, q.y - p.y) / sideStep)));
        for (std::int64_t i = 0; i < m; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(m);
            look(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
        }
    }
    return s;
}

}  // namespace sp::testing_support

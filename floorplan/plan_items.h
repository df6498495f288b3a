// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reading of a floor plan passes between its steps: the objects as
// dxflib hands them over, in the file's own coordinates and blocks, and the
// fault that ends a reading.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "floorplan/plan_reader.h"

namespace sp::plan_reading {

struct Fault {
    std::string message;
};

inline std::string inQuotes(std::string_view name) {
    return "«" + std::string(name) + "»";
}

inline std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

struct Transform {
    // x' = a x + b y + e, y' = c x + d y + f
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PlanPoint operator()(PlanPoint p) const {
        return {a * p.x + b * p.y + e, c * p.x + d * p.y + f};
    }
    // This after inner.
    Transform after(const Transform& inner) const {
        return {a * inner.a + b * inner.c,     a * inner.b + b * inner.d,
                c * inner.a + d * inner.c,     c * inner.b + d * inner.d,
                a * inner.e + b * inner.f + e, c * inner.e + d * inner.f + f};
    }
};

// A drawing's object coordinate system about -Z mirrors X.
inline const Transform kMirrorX{-1, 0, 0, 1, 0, 0};

struct RawContour {
    std::string layer;
    std::vector<PlanPoint> points;
    bool closed = false;
    std::vector<double> bulges;  // as PlanContour's
    bool mirrored = false;
};

struct RawText {
    std::string layer;
    PlanPoint at;
    std::string text;
    bool mtext = false;
    bool mirrored = false;
};

struct RawInsert {
    std::string layer;
    std::string block;
    PlanPoint at;
    double sx = 1, sy = 1, angle = 0;
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    bool mirrored = false;
};

struct Items {
    std::vector<RawContour> contours;
    std::vector<RawText> texts;
    std::vector<RawInsert> inserts;
};

struct Block {
    PlanPoint base;
    Items items;
};

}  // namespace sp::plan_reading

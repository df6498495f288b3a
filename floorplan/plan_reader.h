// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A floor plan as a DXF drawing (ASCII DXF of AutoCAD R12 to 2018) read for
// its rooms: the closed contours and the texts of model space, those inside
// block references included, in the drawing's coordinates.
//
// dxflib reads the drawing. The file may be hostile, so its groups first
// pass a bounded scanner of our own: the file's size, the count of its
// objects, the vertices of a polyline and the nesting of blocks are bounded,
// every number is checked, and dxflib is handed only the objects the rooms
// need (layers, blocks, polylines, inserts, texts), each rewritten in a form
// it reads safely. A file that fails gives a Russian message and no drawing.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/plan_placement.h"

namespace sp {

// A larger file is refused before it is read.
inline constexpr std::uintmax_t kMaxPlanFileBytes = 256 * 1024 * 1024;
// At most this many objects (groups of code 0) in the file,
inline constexpr std::size_t kMaxPlanObjects = 4'000'000;
// this many vertices in one polyline,
inline constexpr std::size_t kMaxPolylineVertices = 100'000;
// blocks inserted into blocks this deep,
inline constexpr int kMaxBlockDepth = 16;
// and, with every block reference drawn out, this many contours and texts
// and this many vertices in all.
inline constexpr std::size_t kMaxPlanItems = 1'000'000;
inline constexpr std::size_t kMaxPlanVertices = 20'000'000;

struct PlanPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

// A closed polyline of model space. Its layer is its own, or for one inside
// a block reference the layer that the outermost reference is inserted on.
struct PlanContour {
    std::string layer;
    // Without the first point repeated at the end; two for a circle (two
    // half circles) or another contour closed by arcs, at least three else.
    std::vector<PlanPoint> points;
    // Where some side is an arc: each side's bulge (the tangent of a quarter
    // of its angle, positive counterclockwise), the side from a vertex to
    // the next; empty where every side is straight.
    std::vector<double> bulges{};
};

// A TEXT or MTEXT of model space as it reads, at its insertion point (a
// justified TEXT's alignment point).
struct PlanText {
    std::string layer;
    PlanPoint at;
    std::string text;
};

struct PlanLayer {
    std::string name;
    // Its contours of three vertices or more, which may be rooms, and its
    // circles (contours of two), which are not.
    std::size_t closedContours = 0;
    std::size_t circles = 0;
    friend bool operator==(const PlanLayer&, const PlanLayer&) = default;
};

struct PlanDrawing {
    // From $INSUNITS; nothing for a unitless drawing or units we do not take.
    std::optional<PlanUnits> units;
    // The layers of the layer table, then any other that a contour is on.
    std::vector<PlanLayer> layers;
    std::vector<PlanContour> contours;
    std::vector<PlanText> texts;
};

struct PlanRead {
    std::optional<PlanDrawing> drawing;
    std::string error;
};

// The drawing in the bytes of the file named fileName (its last component,
// as messages show it).
PlanRead readPlan(std::string_view bytes, std::string_view fileName);

// The drawing in the file at path, read with kMaxPlanFileBytes as its bound.
PlanRead loadPlan(const std::filesystem::path& path);

// The units that a value of $INSUNITS stands for, of those we take.
std::optional<PlanUnits> unitsOfInsUnits(int code);

}  // namespace sp

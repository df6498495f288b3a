// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the floor plan's reader on any bytes, and the rooms of
// what it reads. It either gives a drawing or a message, never both and
// never neither; a drawing's contours are closed and finite and counted on
// their layers, and every contour on the busiest layers is a room with a
// finite placement and sides that read as positive numbers (a shaped one
// with a simple outline in its frame), or a problem.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "model/polygon.h"
#include "model/text_counting.h"

namespace {

bool finite(sp::PlanPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::string broken(const sp::PlanRead& read) {
    if (read.drawing.has_value() == !read.error.empty()) {
        return "a drawing and a message, or neither";
    }
    if (!read.drawing) {
        return read.error.starts_with("Файл ") || read.error.starts_with("Чертёж ")
                   ? ""
                   : "a message that names no file: " + read.error;
    }
    const sp::PlanDrawing& drawing = *read.drawing;
    std::size_t counted = 0;
    for (const sp::PlanLayer& layer : drawing.layers) {
        counted += layer.closedContours + layer.circles;
    }
    if (counted != drawing.contours.size()) {
        return "the layers count other contours than there are";
    }
    for (const sp::PlanContour& c : drawing.contours) {
        if (c.points.size() < (c.bulges.empty() ? 3U : 2U)) {
            return "a contour of fewer than three points, or two without arcs";
        }
        if (!c.bulges.empty() && c.bulges.size() != c.points.size()) {
            return "a contour with arcs whose sides have no bulge each";
        }
        for (const sp::PlanPoint& p : c.points) {
            if (!finite(p)) {
                return "a point that is no number";
            }
        }
    }
    for (const sp::PlanText& t : drawing.texts) {
        if (!finite(t.at) || t.text.empty()) {
            return "a text without a place or letters";
        }
    }
    sp::PlanImportSettings settings;
    settings.layers = sp::busiestLayers(drawing);
    const sp::PlanImport import = sp::recognizeRooms(drawing, settings);
    // A layer is one whatever the case of its letters.
    std::size_t onLayers = 0;
    for (const sp::PlanContour& c : drawing.contours) {
        onLayers += std::ranges::any_of(settings.layers,
                                        [&](const std::string& layer) {
                                            return sp::lowerCase(layer) == sp::lowerCase(c.layer);
                                        })
                        ? 1
                        : 0;
    }
    if (import.rooms.size() + import.problems.size() != onLayers) {
        return "a contour neither a room nor a problem";
    }
    for (const sp::Room& room : import.rooms) {
        const auto length = sp::parseReal(room.inputs.length, settings.format);
        const auto width = sp::parseReal(room.inputs.width, settings.format);
        if (!length || !width || *length <= 0 || *width <= 0 || *width > *length ||
            room.name.empty() || !room.placement || !std::isfinite(room.placement->x) ||
            !std::isfinite(room.placement->y) || !(room.placement->angle > -90) ||
            !(room.placement->angle <= 90)) {
            return "a room without sides, name or placement: " + room.name;
        }
        // A shaped room's outline: simple, in its frame to the millimetre,
        // of a room's area.
        const sp::Polygon& outline = room.inputs.outline;
        if (!outline.empty() &&
            (!sp::isSimple(outline) || !(sp::signedArea(outline) >= 0.5 - 1e-3) ||
             !std::all_of(outline.begin(), outline.end(), [&](const sp::Vertex& v) {
                 return v.x >= -1e-3 && v.x <= *length + 1e-3 && v.y >= -1e-3 &&
                        v.y <= *width + 1e-3;
             }))) {
            return "a shaped room whose outline is no room's: " + room.name;
        }
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = broken(sp::readPlan(bytes, "fuzz.dxf"));
    if (!fault.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

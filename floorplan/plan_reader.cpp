// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/plan_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "floorplan/block_expander.h"
#include "floorplan/dxf_collector.h"
#include "floorplan/dxf_scanner.h"
#include "model/text_counting.h"
#include "project/bounded_file.h"

namespace sp {

using plan_reading::Collector;
using plan_reading::Expander;
using plan_reading::inQuotes;
using plan_reading::Scanner;
using plan_reading::trimmed;

namespace {

// Turns the bytes of a DXF file into a PlanDrawing, or into a message with no drawing. Checks on
// the raw bytes come first; then the Scanner fills a Collector, from which the Expander builds the
// contours and texts. Layers are counted last, from the contours that are left. Each step returns
// at its first fault, so a half-built drawing is not handed back.
bool finite(PlanPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// Any other code gives nothing, which leaves the drawing's units empty just as a missing $INSUNITS
// does.
std::optional<PlanUnits> unitsOfInsUnits(int code) {
    switch (code) {
        case 1:
            return PlanUnits::Inches;
        case 2:
            return PlanUnits::Feet;
        case 4:
            return PlanUnits::Millimetres;
        case 5:
            return PlanUnits::Centimetres;
        case 6:
            return PlanUnits::Metres;
        default:
            return std::nullopt;
    }
}

PlanRead readPlan(std::string_view bytes, std::string_view fileName) {
    if (bytes.size() > kMaxPlanFileBytes) {
        return {std::nullopt, fileTooLargeText(fileName, kMaxPlanFileBytes)};
    }
    // Tested ahead of the NUL check below, which would refuse a binary DXF too, but without
    // telling the user how to convert it.
    if (bytes.starts_with("AutoCAD Binary DXF")) {
        return {std::nullopt, "Файл " + inQuotes(fileName) +
                                  " — двоичный DXF, а SounderPlan читает текстовый. Сохраните "
                                  "чертёж в программе САПР как DXF в текстовом виде (ASCII) и "
                                  "откройте его снова."};
    }
    // A DWG opens with its version, as AC1015; the size test comes first because the digits are
    // read up to the sixth byte.
    if (bytes.size() >= 6 && bytes.starts_with("AC1") &&
        std::all_of(bytes.begin() + 3, bytes.begin() + 6,
                    [](char c) { return c >= '0' && c <= '9'; })) {
        return {std::nullopt, "Файл " + inQuotes(fileName) +
                                  " — чертёж DWG, а SounderPlan читает DXF. Сохраните его в "
                                  "программе САПР как DXF и откройте файл DXF."};
    }
    // trimmed leaves line breaks at either end in place, so a file of blank lines is caught by the
    // search.
    if (trimmed(bytes).find_first_not_of("\r\n \t") == std::string_view::npos) {
        return {std::nullopt, "Файл " + inQuotes(fileName) + " пуст."};
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return {std::nullopt, "Файл " + inQuotes(fileName) +
                                  " не является чертежом DXF: в нём есть двоичные данные."};
    }

    auto collector = std::make_unique<Collector>();
    Scanner scanner(bytes, fileName, *collector);
    if (auto fault = scanner.run()) {
        return {std::nullopt, std::move(fault->message)};
    }

    PlanDrawing drawing;
    if (collector->insUnits) {
        drawing.units = unitsOfInsUnits(*collector->insUnits);
    }
    // Built only after the scan, since the encoding comes from the version and code page that the
    // scan collects.
    Expander expander(*collector, fileName,
                      drawingEncoding(collector->acadVersion, collector->codePage));
    if (auto fault = expander.expand(drawing)) {
        return {std::nullopt, std::move(fault->message)};
    }
    // Points that no number gave (dxflib's default for a missing
    // alignment point) are dropped with their object.
    std::erase_if(drawing.contours, [](const PlanContour& c) {
        // One bad point drops the whole contour. This has to precede the counting of layers, or
        // they would count contours that the drawing lacks.
        return !std::all_of(c.points.begin(), c.points.end(), finite);
    });
    std::erase_if(drawing.texts, [](const PlanText& t) { return !finite(t.at) || t.text.empty(); });

    // A layer is one whatever the case of its letters, as CAD programs take
    // it: named as the layer table spells it, else as its first contour.
    std::map<std::string, PlanLayer> counts;  // by the name in lower case
    for (const PlanContour& c : drawing.contours) {
        // try_emplace keeps the spelling of the first contour: "Walls" followed by "WALLS" counts
        // two under "Walls".
        PlanLayer& layer = counts.try_emplace(lowerCase(c.layer), PlanLayer{c.layer}).first->second;
        ++(c.points.size() >= 3 ? layer.closedContours : layer.circles);
    }
    std::set<std::string> listed;
    for (const std::string& raw : collector->layers) {
        std::string name = expander.decoded(raw);
        const std::string key = lowerCase(name);
        // Table names that differ only in case give one layer, with the first spelling.
        if (listed.insert(key).second) {
            // For a layer without contours, counts[key] makes an entry with both counts at zero,
            // so it is still listed.
            PlanLayer layer = counts[key];
            layer.name = std::move(name);
            drawing.layers.push_back(std::move(layer));
        }
    }
    // What the table did not name follows in the order of the lower-case keys.
    for (const auto& [key, layer] : counts) {
        if (listed.insert(key).second) {
            drawing.layers.push_back(layer);
        }
    }
    return {std::move(drawing), {}};
}

PlanRead loadPlan(const std::filesystem::path& path) {
    FileBytes file = readBoundedFile(path, kMaxPlanFileBytes);
    if (!file.bytes) {
        return {std::nullopt, std::move(file.error)};
    }
    return readPlan(*file.bytes, displayName(path));
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "floorplan/drawing_text.h"
#include "floorplan/dxf_collector.h"
#include "floorplan/plan_items.h"
#include "floorplan/plan_reader.h"

namespace sp::plan_reading {

// The model space's contours and texts drawn out into the plan, through the
// block references nested in it, in the plan's coordinates, with the texts
// decoded; within the plan's bounds.
class Expander {
public:
    Expander(const Collector& collector, std::string_view fileName, DrawingEncoding encoding)
        : collector_(collector), name_(fileName), encoding_(encoding) {}

    std::optional<Fault> expand(PlanDrawing& drawing) {
        return place(collector_.modelSpace, Transform{}, nullptr, 0, drawing);
    }

    std::string decoded(const std::string& raw) {
        auto [it, added] = decoded_.try_emplace(raw);
        if (added) {
            it->second = decodeDrawingString(raw, encoding_);
        }
        return it->second;
    }

private:
    std::optional<Fault> tooLarge(const std::string& why) const {
        return Fault{"Чертёж " + inQuotes(name_) + " слишком велик: " + why + "."};
    }

    // Items drawn through transform; layer is the outermost reference's, if
    // they lie in one.
    std::optional<Fault> place(const Items& items, const Transform& transform,
                               const std::string* layer, int depth, PlanDrawing& drawing);

    const Collector& collector_;
    std::string_view name_;
    DrawingEncoding encoding_;
    std::unordered_map<std::string, std::string> decoded_;
    std::size_t itemCount_ = 0;
    std::size_t vertexCount_ = 0;
};

}  // namespace sp::plan_reading

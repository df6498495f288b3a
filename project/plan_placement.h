// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a room lies on the floor plan it was imported from, and that plan:
// its file, the units its coordinates are in and the layers its rooms came
// from. A room typed by hand has no placement.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sp {

// The units of a drawing's coordinates, as CAD drawings name them.
enum class PlanUnits { Millimetres, Centimetres, Metres, Inches, Feet };

// Metres in one unit.
double metresPerUnit(PlanUnits units);
// The short name that files and the command line use: "mm", "cm", "m",
// "in", "ft".
std::string_view planUnitsKey(PlanUnits units);
std::optional<PlanUnits> planUnitsOfKey(std::string_view key);
// The units in Russian as the window names them: "миллиметры" and so on.
std::string planUnitsText(PlanUnits units);

// The room's frame on the plan: its origin (the corner that the room's
// positions are measured from) in the plan's units, and the direction of its
// X axis in degrees counterclockwise from the plan's X axis. The room's Y
// axis is X turned a quarter counterclockwise, so the room lies to the left
// of its X axis, as the plan's Y lies to the left of its X.
struct RoomPlacement {
    double x = 0;
    double y = 0;
    double angle = 0;
    friend bool operator==(const RoomPlacement&, const RoomPlacement&) = default;
};

// The floor plan the project's placed rooms came from.
struct FloorPlan {
    std::string file;  // its name as the user chose it
    PlanUnits units = PlanUnits::Millimetres;
    std::vector<std::string> layers;
    friend bool operator==(const FloorPlan&, const FloorPlan&) = default;
};

}  // namespace sp

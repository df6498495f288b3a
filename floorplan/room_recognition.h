// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rooms of a floor plan: every closed contour on the chosen layers that
// is a rectangle within the tolerance becomes a room with its placement on
// the plan, named by the texts inside it; every other contour is a problem
// with its reason.
//
// A rectangle has four corners (vertices where the contour turns by less
// than kStraightTolerance are no corners, and repeated vertices count once),
// each a right angle to kAngleTolerance, and its opposite sides parallel to
// kParallelTolerance (1 mm per metre). Its X axis runs along its longer
// side, in the direction of the two that points right of straight down and
// no further than straight up (-90 to 90 degrees, 90 included), from the
// corner that puts the room to its left. Its sides are the mean of its
// opposite sides, rounded to the millimetre.

#include <string>
#include <utility>
#include <vector>

#include "floorplan/plan_reader.h"
#include "project/project.h"

namespace sp {

inline constexpr double kAngleTolerance = 0.1;       // degrees
inline constexpr double kStraightTolerance = 0.1;    // degrees
inline constexpr double kParallelTolerance = 0.001;  // of a side's length
inline constexpr double kLeastRoomArea = 0.5;        // m²
// A room past these is imported, with a warning that the drawing's units
// may be wrong.
inline constexpr double kLongestLikelySide = 1000;    // m
inline constexpr double kLargestLikelyArea = 100000;  // m²

struct PlanImportSettings {
    std::vector<std::string> layers;
    PlanUnits units = PlanUnits::Millimetres;
    // Every field of a room but its length and width, and its mounting.
    Inputs defaults{};
    NumberFormat format{};
    // The rooms already in the project, whose names new ones avoid.
    std::vector<Room> existing{};
};

// A contour that gave no room: its name (the texts inside it, or where it
// lies) and why, with its area.
struct PlanProblem {
    std::string name;
    std::string reason;
    friend bool operator==(const PlanProblem&, const PlanProblem&) = default;
};

struct PlanImport {
    std::vector<Room> rooms;  // in the drawing's order, each with its placement
    std::vector<PlanProblem> problems;
    // Of the rooms, those too large for a room as the units take them: the
    // room's name and what is unlikely, by the room's index.
    std::vector<std::pair<std::size_t, std::string>> warnings{};
};

PlanImport recognizeRooms(const PlanDrawing& drawing, const PlanImportSettings& settings);

// The layers an import takes unless told otherwise: those with the most
// closed contours; none when no layer has one.
std::vector<std::string> busiestLayers(const PlanDrawing& drawing);

}  // namespace sp

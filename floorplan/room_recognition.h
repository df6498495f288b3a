// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rooms of a floor plan: every closed contour on the chosen layers of at
// least kLeastRoomArea becomes a room with its placement on the plan, named
// by the texts inside it (on the room layers, else on any layer that may
// name rooms; a frame too small for a room hands its text to the room
// around it), unless it lies inside another room: a rectangle within the
// tolerance as it is, any other contour whose sides do not cross (its arcs
// as chords) as a shaped room. A contour that holds two rooms or more is an
// outline round them and no room; a room that holds one contour keeps it
// out. Every other contour, circles
// among them, is a problem with its reason.
//
// A shaped room's length, width and placement are those of the smallest
// rectangle around it, its X along that rectangle's longer side as for a
// rectangle, and its outline is its vertices in that rectangle's metres,
// counterclockwise, to the millimetre.
//
// A rectangle has four corners (vertices where the contour turns by less
// than kStraightTolerance are no corners, and repeated vertices count once),
// each a right angle to kAngleTolerance, and its opposite sides parallel to
// kParallelTolerance (1 mm per metre). Its X axis runs along its longer
// side, in the direction of the two that points right of straight down and
// no further than straight up (-90 to 90 degrees, 90 included), from the
// corner that puts the room to its left. Its sides are the mean of its
// opposite sides, rounded to the millimetre.

#include <cstdint>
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
// A contour's arcs become chords this close to them, m.
inline constexpr double kArcChordTolerance = 0.01;
// A shaped room has at most kMostOutlineVertices, its arcs' chords counted,
// and the drawing's shaped contours at most kMostSidePairs pairs of sides to
// check for crossings in all (model/polygon.h).
// A room past these is imported, with a warning that the drawing's units
// may be wrong.
inline constexpr double kLongestLikelySide = 1000;    // m
inline constexpr double kLargestLikelyArea = 100000;  // m²

struct PlanImportSettings {
    std::vector<std::string> layers;
    // Besides the room layers, the layers whose texts name rooms that have
    // no text on a room layer; empty for every layer.
    std::vector<std::string> nameLayers{};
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

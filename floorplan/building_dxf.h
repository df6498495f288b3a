// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The building's sounders on the floor plan: one DXF drawing in the plan's
// coordinates and units, to be inserted at 0,0 over the architect's plan.
//
//   ROOM      each placed room's contour (its rectangle through its
//             placement, or a shaped room's outline) and, inside it, its
//             name, the count of its sounders (none where its run ended in a
//             message) and its status line, on two lines where that lets it
//             be larger: texts along the room's X, at one height for the
//             drawing where the rooms allow it (floorplan/room_labels.h)
//   SOUNDERS  an insert of the block SOUNDER per sounder, turned with its
//             room, with the attributes N (its number in the room) and ROOM
//             (the room's name, not shown)
//   ZONES     the ceiling sounders' coverage circles, or the wall sounders'
//             zone contours clipped to the room
//
// A sounder stands exactly where its table row reads, carried through the
// room's placement. The header names the plan's units ($INSUNITS) and the
// extents of everything drawn; texts are in Windows-1251 as in the room's
// own drawing.

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "floorplan/plan_reader.h"
#include "project/every_room.h"
#include "project/project.h"

namespace sp {

inline constexpr const char* kBuildingRoomLayer = "ROOM";
inline constexpr const char* kBuildingSoundersLayer = "SOUNDERS";
inline constexpr const char* kBuildingZonesLayer = "ZONES";
inline constexpr const char* kBuildingSounderBlock = "SOUNDER";
inline constexpr const char* kSounderRoomTag = "ROOM";

struct BuildingDrawing {
    std::string bytes;
    std::size_t placedRooms = 0;
    // The rooms without a placement (typed by hand), which it leaves out.
    std::vector<std::string> unplaced;
    // Whether it was cancelled: then it holds nothing.
    bool cancelled = false;
};

// Every placed room calculated on a calculation of its own, on all hardware
// threads, and drawn: the economical layout in place of the run's own
// where a safety margin is given. The control, when it has a cancel flag,
// stops it between rooms, and hears the share of the rooms done.
BuildingDrawing buildingDxf(const Project& project, const NumberFormat& format,
                            std::optional<double> economicalMargin = std::nullopt,
                            const WorkControl& control = {});

// A placed room as the floor plan shows it, in the plan's coordinates and
// units: its contour (when its sides are numbers; a shaped room's outline), its sounders where
// their table rows put them, the ceiling sounders' coverage radius (0 for wall sounders), its name
// and status line.
struct FloorRoom {
    std::size_t index = 0;  // in the project's rooms
    std::optional<std::vector<PlanPoint>> contour;
    std::vector<PlanPoint> sounders;
    double circleRadius = 0;
    std::string name;
    std::string status;
};

// Every placed room of the project, calculated as buildingDxf calculates
// them; nothing when cancelled.
std::optional<std::vector<FloorRoom>> floorRooms(
    const Project& project, const NumberFormat& format,
    std::optional<double> economicalMargin = std::nullopt, const WorkControl& control = {});

// That the rooms named are not on the plan, in Russian; empty when none.
std::string unplacedRoomsText(const std::vector<std::string>& names);

// $INSUNITS of the units.
int insUnitsOf(PlanUnits units);

}  // namespace sp

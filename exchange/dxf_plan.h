// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/calculation.h"

namespace sp {

// The layers of the drawing.
inline constexpr const char* kRoomLayer = "ROOM";
inline constexpr const char* kSoundersLayer = "SOUNDERS";
inline constexpr const char* kZonesLayer = "ZONES";
inline constexpr const char* kLevelsLayer = "LEVELS";
// The block of one sounder and its attribute, which holds the number.
inline constexpr const char* kSounderBlock = "SOUNDER";
inline constexpr const char* kSounderNumberTag = "N";
inline constexpr double kSounderSymbolRadius = 0.15;  // m

// The plan of the last run as a DXF drawing in the AutoCAD 2000 format, in
// metres with Y pointing up, as CAD programs draw: every position is the
// table's, so the drawing shows the window's plan mirrored top to bottom.
//   ROOM      the room's outline, the axis arrows with their letters, and the
//             status line above the room
//   SOUNDERS  an insert of the block SOUNDER (a circle with a cross) at each
//             sounder, exactly at the position its row's cells read, with
//             the attribute N holding its number
//   ZONES     the ceiling coverage circle of each sounder, or the zone
//             contour of each wall sounder, clipped to the room
//   LEVELS    the ten equal-level lines of each wall sounder, clipped to the
//             room, each in its grey
// Texts are in the Windows Cyrillic code page that the header names, with
// any character beyond it written as a \U+XXXX escape. Reals are written in
// the shortest form that reads back as the same double. A run that drew no
// plan gives a drawing of its status line alone.
std::string planDxf(const Calculation& calc);

}  // namespace sp

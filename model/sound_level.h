// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The level of one sounder at a point of the listening plane, with the
// acoustics that size the layouts: the level at 1 m on the axis, less a
// directional loss that grows linearly with the off-axis angle (0 on the axis,
// Delta at 90 degrees), less 20 log10 of the slant distance once it is 1 m or
// more. A ceiling sounder points straight down; a wall sounder points into the
// room, horizontally and perpendicular to its wall.

#include <cstdint>

namespace sp {

// Which way a sounder points. A wall sounder on the wall Y = 0 points along
// +Y, on Y = b along -Y, on X = 0 along +X and on X = a along -X.
enum class Facing : std::uint8_t { Down, PlusY, MinusY, PlusX, MinusX };

// A sounder of a layout: its exact position in metres, X along the room's
// length and Y along its width, and the way it points.
struct Placement {
    double x = 0;
    double y = 0;
    Facing facing = Facing::Down;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The sounder's figures as the calculation state holds them.
struct Acoustics {
    double P0 = 0;     // level at 1 m on the axis, dB
    double Delta = 0;  // P0 minus the level at 1 m and 90 degrees off the axis, dB
    double h0 = 0;     // height above the listening plane, m
};

// A point of the listening plane in a wall sounder's own frame: u its distance
// from the wall along the axis, v its distance from the axis along the wall.
struct AxisFrame {
    double u;
    double v;
};

// The axis of a facing as a unit vector in room coordinates; (0, 0) for Down.
struct Direction {
    double dx;
    double dy;
};
Direction axisOf(Facing facing);

// The point (x, y) of the room seen from a wall sounder.
AxisFrame axisFrame(const Placement& p, double x, double y);

// Level of a ceiling sounder at the horizontal distance r from the point below
// it, dB.
double ceilingLevel(const Acoustics& s, double r);

// Level of a wall sounder at the point (u, v) of its own frame, dB. Behind the
// wall (u < 0) the directional loss goes on growing past Delta.
double wallLevel(const Acoustics& s, double u, double v);

// Level of the placed sounder at the room point (x, y), dB.
double levelAt(const Acoustics& s, const Placement& p, double x, double y);

// No sounder, whichever way it points, gives more than this at a horizontal
// distance of r or more: the directional loss is never negative and the slant
// distance is at least the horizontal one and at least h0.
double levelBound(const Acoustics& s, double r);

// The lowest and the highest level that one sounder gives anywhere in the box
// [x0, x1] x [y0, y1] of the room (x0 <= x1, y0 <= y1), dB: bounds, reached at
// the box's corners or the points nearest to the sounder.
struct LevelRange {
    double low;
    double high;
};
LevelRange levelRange(const Acoustics& s, const Placement& p, double x0, double y0, double x1,
                      double y1);

}  // namespace sp

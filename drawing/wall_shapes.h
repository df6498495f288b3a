// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parts of the wall plan that are the same for every sounder of one
// drawing: the zone contour and the ten equal-level lines, turned to each of
// the four walls and held in pixels relative to the sounder's own pixel. A
// drawing computes them once and places them at every sounder, so that the
// cost per sounder is the canvas calls alone.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/canvas.h"
#include "model/sound_level.h"

namespace sp {

// The walls in the order in which the drawing tests a sounder's position:
// Y = 0, Y = b, X = 0, X = a.
enum class Wall { Top = 0, Bottom = 1, Left = 2, Right = 3 };
inline constexpr int kWalls = 4;

// The wall whose orientation a sounder's equal-level lines take, by exact
// equality of its read-back position: a later test wins, so a corner takes the
// end wall's. None when the position lies on no wall exactly; such a sounder
// gets no lines.
inline std::optional<Wall> levelLineWall(double x0, double y0, double a, double b) {
    std::optional<Wall> wall;
    if (y0 == 0) {
        wall = Wall::Top;
    }
    if (y0 == b) {
        wall = Wall::Bottom;
    }
    if (x0 == 0) {
        wall = Wall::Left;
    }
    if (x0 == a) {
        wall = Wall::Right;
    }
    return wall;
}

// The wall that a sounder pointing this way stands on; none for a ceiling
// sounder.
inline std::optional<Wall> wallFacedFrom(Facing facing) {
    switch (facing) {
        case Facing::PlusY:
            return Wall::Top;
        case Facing::MinusY:
            return Wall::Bottom;
        case Facing::PlusX:
            return Wall::Left;
        case Facing::MinusX:
            return Wall::Right;
        case Facing::Down:
            break;
    }
    return std::nullopt;
}

// The walls that a wall sounder's shapes open from: its level lines' wall,
// and the walls of its zone contours, bit w for wall w. A sounder whose way
// is known (facing given) takes the wall it faces from alone; otherwise its
// read-back position decides by exact equality, and a corner gets the lines
// of the end wall and two contours.
struct SounderWalls {
    std::optional<Wall> lines;
    int zones = 0;
};

inline SounderWalls sounderWalls(double x, double y, double a, double b,
                                 const Facing* facing = nullptr) {
    if (facing != nullptr) {
        const std::optional<Wall> wall = wallFacedFrom(*facing);
        return {wall, wall ? 1 << static_cast<int>(*wall) : 0};
    }
    return {levelLineWall(x, y, a, b),
            (y == 0 ? 1 : 0) | (y == b ? 2 : 0) | (x == 0 ? 4 : 0) | (x == a ? 8 : 0)};
}

// A point in a wall sounder's own frame, in metres: u along its axis into
// the room, v across it.
struct FramePoint {
    double u;
    double v;
};

struct RoomPoint {
    double x;
    double y;
};

// The room point of a frame point of the sounder at (x0, y0) on the wall,
// its axis turned square into the room.
inline RoomPoint roomPointOf(Wall wall, double x0, double y0, FramePoint p) {
    switch (wall) {
        case Wall::Top:
            return {x0 - p.v, y0 + p.u};
        case Wall::Bottom:
            return {x0 + p.v, y0 - p.u};
        case Wall::Left:
            return {x0 + p.u, y0 + p.v};
        case Wall::Right:
            return {x0 - p.u, y0 - p.v};
    }
    return {x0, y0};
}

// Ten equal-level lines per sounder.
inline constexpr int kLevelLines = 10;

struct PixelOffset {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    friend bool operator==(const PixelOffset&, const PixelOffset&) = default;
};

// A polyline: a move to the first point and a line to each further one.
class OffsetPath {
public:
    void add(PixelOffset p) {
        if (points_.empty() || !(p == points_.back())) {
            distinct_.push_back(p);
        }
        points_.push_back(p);
    }
    bool empty() const { return points_.empty(); }
    const std::vector<PixelOffset>& points() const { return points_; }

    // Draws the path with its offsets added to the pixel (x0, y0), every
    // coordinate saturated. A canvas that keeps no empty lines gets no line
    // to a point that repeats the one before: on a huge layout most of a
    // sounder's few pixels wide lines are such repeats.
    void draw(Canvas& canvas, std::int64_t x0, std::int64_t y0) const;

private:
    std::vector<PixelOffset> points_;
    // The points without those that repeat the one before.
    std::vector<PixelOffset> distinct_;
};

struct ZoneContours {
    // One contour per wall; empty when the table holds no zone.
    std::array<OffsetPath, kWalls> byWall;
};

struct LevelLines {
    std::array<Rgb, kLevelLines> greys{};
    // byWall[wall][r - 1] is line r; empty when the line is not drawn or its
    // wall was not asked for.
    std::array<std::array<OffsetPath, kLevelLines>, kWalls> byWall;
};

}  // namespace sp

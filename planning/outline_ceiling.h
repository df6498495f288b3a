// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ceiling grid of a shaped room. The grid is laid over the rectangle of
// the room's sides; each cell's sounder covers its whole cell, so every
// point of the room is covered by the sounder of a cell it lies in. Of the
// grid, a sounder whose cell holds none of the room's area covers only what
// other cells' sounders cover, and goes. A sounder whose cell holds some of
// the room but that stands outside the room (in a room of an L, T or U
// shape, in the part of the rectangle that is not the room's) moves onto the
// room's outline: to the nearest point of the outline from which its
// coverage circle still holds all of the room in its cell, where there is
// one; otherwise to the nearest point of each side of the outline that
// crosses its cell, each of which is no further from any point of the room
// in the cell beyond that side than the sounder was.

#include <cstddef>
#include <vector>

#include "model/polygon.h"
#include "model/sound_level.h"
#include "model/state.h"

namespace sp {

// A sounder over the outline: where it stands, and the sounder of the grid
// (its index, row after row) that stands there unmoved; -1 for one moved.
struct OutlineSounder {
    Placement p;
    std::ptrdiff_t gridIndex = -1;
};

// The sounders over the outline, in the grid's order, for the grid of the
// state (nmin x mmin over [0, a] x [0, b]) whose sounders stand at grid, row
// after row, and its coverage radius rP. The outline lies in the rectangle
// and runs counterclockwise. Linear in the grid's cells and in the cells
// the outline crosses times its vertices.
std::vector<OutlineSounder> ceilingOverOutline(const CalcState& st,
                                               const std::vector<Placement>& grid,
                                               const Polygon& outline);

}  // namespace sp

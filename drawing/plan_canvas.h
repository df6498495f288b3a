// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plan of the room to scale: the scale and margins, then the ceiling or
// wall plan, then the white margins, the room's frame and the axes.

#include <vector>

#include "drawing/canvas.h"
#include "model/number_text.h"
#include "model/polygon.h"
#include "model/result_table.h"
#include "model/sound_level.h"
#include "model/state.h"
#include "model/task.h"

namespace sp {

// What a drawing reads and writes: the state (the room and the results; it
// writes kolich, otstup, otstup2 and kof), the table whose text holds the
// sounders' positions, the number format to read that text, and the canvas.
struct PlanSurface {
    CalcState& st;
    const ResultTable& tab;
    const NumberFormat& format;
    Canvas& canvas;
    // The way each sounder of the table points, row after row, where it is
    // known apart from the position: a wall sounder's shapes then open from
    // the wall it faces from alone, a corner's too. Without it they open
    // from every wall its read-back position lies on exactly.
    const std::vector<Placement>* facings = nullptr;
    // A shaped room's outline in the room's metres: the plan shows the
    // rectangle's part outside it shaded, and the outline over it.
    const Polygon* outline = nullptr;

    // A cell's text read back as a real; NaN when the text is no number.
    double cellValue(int column, int row) const;
};

// Sets the scale and the margins and draws the plan of the mounting, on a
// canvas that shows it.
void Drow(PlanSurface& plan, Mounting mounting);

// Shades the part of the room's rectangle outside its outline and draws the
// outline; nothing for a rectangular room.
void DrowOutline(PlanSurface& plan);

// Paints the margins around the room white and draws the room's frame and
// the axis arrows with their letters.
void DrowClear(PlanSurface& plan);

}  // namespace sp

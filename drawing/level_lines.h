// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ten grey equal-level lines of a wall sounder.

#include <array>
#include <vector>

#include "drawing/plan_canvas.h"
#include "drawing/wall_shapes.h"

namespace sp {

// Where the line of level M meets the listening plane at fi degrees off the
// axis: its squared distance from the axis there, less h0²; negative where
// the line does not reach the plane. k is the directional loss per degree.
double Vspomogat(const CalcState& st, double fi, double M, double k);

// The lines of one sounder, traced once and turned to each wall whose bit w
// is set in walls, in pixels relative to the sounder's own pixel.
LevelLines levelLines(const CalcState& st, unsigned walls);

// Places the lines at the sounder of the room point (x0, y0), turned to the
// wall given (which must be among the lines' walls).
void drawLevelLines(PlanSurface& plan, const LevelLines& lines, double x0, double y0, Wall wall);

// The ten lines of a sounder in its own frame, in metres, each with its
// grey: a line the listening plane never reaches is empty. A trace may
// repeat a point where it turns.
struct LevelLineTraces {
    std::array<Rgb, kLevelLines> greys{};
    std::array<std::vector<FramePoint>, kLevelLines> lines;
};
LevelLineTraces levelLineTraces(const CalcState& st);

// One sounder's lines, traced and drawn.
void SilovieLinii2(PlanSurface& plan, double x0, double y0);

}  // namespace sp

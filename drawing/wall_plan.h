// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "drawing/plan_canvas.h"
#include "drawing/wall_shapes.h"

namespace sp {

// The wall plan: every sounder's equal-level lines, then every sounder's dot
// and zone contour opening from its wall, then the frame.
void DrowS(PlanSurface& plan);

// One sounder's dot and zone contour at the room point (x1, y1); fi is not
// used: the contour opens from whichever wall the point lies on exactly.
void DrowEllips(PlanSurface& plan, double x1, double y1, double fi);

// The zone contour of a wall sounder in its own frame, in metres: from the
// wall out along one side to the tip and back along the other; empty when
// the state holds no zone.
std::vector<FramePoint> zoneOutline(const CalcState& st);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/plan_canvas.h"

namespace sp {

// The ceiling plan: every sounder's graded grey rings, then its dot and its
// coverage circle, then the frame.
void DrowP(PlanSurface& plan);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether equal discs cover a box, decided exactly: the ceiling sounder's
// level falls with the horizontal distance, so a ceiling layout reaches a
// level everywhere exactly when the discs of that level's radius cover the
// room.

#include <vector>

#include "model/sound_level.h"

namespace sp {

struct CoverBox {
    double x0;
    double y0;
    double x1;
    double y1;
};

// Whether the closed discs of radius r around the sounders' positions cover
// the box. An uncovered part of the box would have a corner of its own: a
// corner of the box, a point where a circle crosses the box's edge, or a point
// where two circles cross. The box is covered when every such point inside it
// lies well inside another disc (by a relative hair, so that rounding never
// passes a gap): a proof, which may refuse a layout that only touches.
bool discsCover(const std::vector<Placement>& sounders, double r, const CoverBox& box);

}  // namespace sp

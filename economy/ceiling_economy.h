// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The economical ceiling layout: rectangular grids with free spacing and
// staggered rows, both ways round, at the exact coverage radius of the level
// model.

#include <cstdint>
#include <optional>

#include "economy/search_control.h"

namespace sp {

// The largest horizontal distance r up to cap at which a ceiling sounder
// still gives the level (ceilingLevel falls with r), on the safe side of the
// exact radius; 0 when even the point below it falls short.
double coverageRadius(const Acoustics& s, double level, double cap);

// The ceiling layout with the fewest sounders, fewer than `fewer`, whose
// weakest level reaches the target; nothing when none was proven or the
// search was cancelled.
std::optional<ProvenLayout> economicalCeiling(const EconomyTask& task, double target,
                                              std::int64_t fewer, const SearchControl& control);

}  // namespace sp

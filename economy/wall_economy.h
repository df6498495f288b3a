// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The economical wall layout: the planner's arrangements with free spacings,
// sized by the exact level model.

#include <cstdint>
#include <optional>

#include "economy/search_control.h"

namespace sp {

// The wall layout with the fewest sounders, fewer than `fewer`, whose weakest
// level reaches the target; nothing when none was proven or the search was
// cancelled.
std::optional<ProvenLayout> economicalWall(const EconomyTask& task, double target,
                                           std::int64_t fewer, const SearchControl& control);

}  // namespace sp

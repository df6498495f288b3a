// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wall calculation: whether wall sounders can cover the room, and which
// layout needs the fewest.

#include <optional>
#include <string_view>

#include "model/state.h"
#include "planning/layout_rows.h"

namespace sp {

// Builds the zone table into the state and writes the layout with the
// fewest sounders into the rows: end-wall sounders, rows on the long walls,
// or four mid-wall sounders with corner rows in a square room. Nothing when
// a layout was written; otherwise the message that ends the run.
std::optional<std::string_view> planWall(CalcState& st, LayoutRows& rows);

}  // namespace sp

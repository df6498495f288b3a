// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ceiling grid: the cheapest rectangular grid of cells whose
// half-diagonal stays within the coverage radius, one sounder at the centre
// of each cell.

#include <optional>
#include <string_view>

#include "model/state.h"
#include "planning/layout_rows.h"

namespace sp {

// The grid nmin x mmin for the radius r, into the state; both 0 when every
// grid that covers the room is beyond the size bound.
void Kolichestvo(CalcState& st, double r);

// The coverage radius rP and the grid, into the state. Nothing when a grid
// was found; otherwise the message that ends the run.
std::optional<std::string_view> planCeiling(CalcState& st);

// The grid's sounders, row after row of the grid, into the table (whose rows
// it sizes) and the placements.
void writeCeilingRows(const CalcState& st, LayoutRows& rows);

}  // namespace sp

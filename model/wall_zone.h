// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The coverage zone of a wall sounder on the listening plane, held in the
// state as one contour point per whole off-axis angle (EGG), and the lookups
// on that table.

#include "model/state.h"

namespace sp {

// The contour point at fi degrees off the axis, into the state's xf and yf;
// (-1, -1) when that angle has none.
void XY(CalcState& st, double fi);

// Fills EGG from 90 degrees down, and ugol, ds and rs with it; ugol is -1
// when no angle has a point.
void BuildZoneTable(CalcState& st);

// The zone's half-width at the distance d from the wall; -1 when the zone
// does not reach that far.
double Peresech(const CalcState& st, double d);

// The zone's reach along the axis where its half-width is d; -1 when it is
// nowhere that wide.
double Visota(const CalcState& st, double d);

// The angle whose contour point's reach and half-width together first make
// up the zone's reach, scanning from 90 degrees down.
int Ideal(const CalcState& st);

}  // namespace sp

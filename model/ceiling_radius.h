// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The coverage radius of a ceiling sounder on the listening plane.

#include "model/state.h"

namespace sp {

// The loss from the sounder's level at 1 m on its axis to a point of the
// listening plane seen at fi degrees off the axis, the sounder x metres above
// the plane, dB: the directional loss, and 20 lg of the slant distance once
// it is 1 m or more.
double XFi(const CalcState& st, double x, double fi);

// The radius on the listening plane within which the level stays above the
// required one, searched in whole degrees; 0 when even the point below the
// sounder falls short.
double RadiusP(const CalcState& st);

}  // namespace sp

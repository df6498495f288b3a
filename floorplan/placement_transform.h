// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A room's positions (metres from its origin, X along its longer side) on
// the floor plan: through its placement into the plan's coordinates and
// units.

#include "floorplan/plan_reader.h"
#include "project/plan_placement.h"

namespace sp {

// The direction of an angle in degrees, counterclockwise: exact at the
// multiples of 90 degrees, where the sine and cosine of the angle in
// radians would leave a trace.
PlanPoint directionOf(double degrees);

// The room's point (x, y), in metres, on the plan.
class RoomFrame {
public:
    RoomFrame(const RoomPlacement& placement, PlanUnits units);

    PlanPoint operator()(double x, double y) const {
        return {origin_.x + (x * ux_.x - y * ux_.y) * perMetre_,
                origin_.y + (x * ux_.y + y * ux_.x) * perMetre_};
    }
    // A length in metres in the plan's units.
    double length(double metres) const { return metres * perMetre_; }
    double angle() const { return angle_; }

private:
    PlanPoint origin_;
    PlanPoint ux_;
    double perMetre_;
    double angle_;
};

}  // namespace sp

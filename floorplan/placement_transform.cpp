// SPDX-License-Identifier: GPL-3.0-or-later
#include "floorplan/placement_transform.h"

#include <cmath>
#include <numbers>

namespace sp {

// Turns a room's placement into the origin, unit X direction and plan units per metre that
// RoomFrame applies to each point and length.
PlanPoint directionOf(double degrees) {
    const double turns = degrees / 90;
    if (turns == std::round(turns) && std::abs(turns) < 1e15) {
        // fmod keeps the sign, so 4 is added before the last remainder: -90 degrees gives -1, then
        // 3, hence {0, -1}; 450 gives 1, then 5, then 1.
        switch (static_cast<long long>(std::fmod(std::round(turns), 4.0) + 4) % 4) {
            case 0:
                return {1, 0};
            case 1:
                return {0, 1};
            case 2:
                return {-1, 0};
            default:
                return {0, -1};
        }
    }
    const double radians = degrees * (std::numbers::pi / 180);
    return {std::cos(radians), std::sin(radians)};
}

RoomFrame::RoomFrame(const RoomPlacement& placement, PlanUnits units)
    : origin_{placement.x, placement.y},
      ux_(directionOf(placement.angle)),
      perMetre_(1 / metresPerUnit(units)),
      angle_(placement.angle) {}

}  // namespace sp

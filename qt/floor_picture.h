// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The imported floor as a picture: every placed room's contour and name, its
// sounders and, for ceiling mounting, their coverage circles, in the plan's
// coordinates with its Y up, fitted to the picture. The project window's
// floor view draws the same things in the same colours.

#include <QColor>
#include <QImage>
#include <QSize>
#include <vector>

#include "floorplan/building_dxf.h"

namespace sp {

struct FloorColours {
    QColor room{0x20, 0x20, 0x20};
    QColor roomFill{0xff, 0xff, 0xff, 0x80};
    QColor current{0x00, 0x5a, 0xc8};
    QColor currentFill{0x00, 0x5a, 0xc8, 0x30};
    QColor sounder{0xc0, 0x10, 0x10};
    QColor circle{0x30, 0x80, 0xe0};
    QColor circleFill{0x30, 0x80, 0xe0, 0x18};
};
inline const FloorColours kFloorColours{};
// A sounder's mark, px, whatever the scale.
inline constexpr double kFloorMarkRadius = 3;

// The floor fitted into a picture of the size, with a margin, on white; a
// floor without rooms is white.
QImage floorPicture(const std::vector<FloorRoom>& rooms, QSize size);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/canvas.h"

namespace sp {

// Traces a polygon's sides with moveTo and lineTo, returning to the first point, which is left as
// the current point.
void Canvas::polygon(const std::vector<PixelPoint>& points) {
    if (points.empty()) {
        return;
    }
    moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        lineTo(points[i].x, points[i].y);
    }
    lineTo(points.front().x, points.front().y);
}

}  // namespace sp

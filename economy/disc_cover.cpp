// SPDX-License-Identifier: GPL-3.0-or-later
#include "economy/disc_cover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "coverage/sounder_grid.h"

namespace sp {

namespace {

// A point counts as inside a disc only this far inside, relative to the
// radius: the positions and the crossings carry rounding errors of a few
// units of the last place.
constexpr double kInsideShare = 1 - 1e-9;

// A crossing this close outside the box is taken as inside it.
constexpr double kEdgeShare = 1e-12;

// The sounders near a point: square buckets at least a diameter wide, so
// that the sounders within r of a point, or within 2 r of a sounder, lie in
// the 3 x 3 buckets around it.
class Buckets {
public:
    Buckets(const std::vector<Placement>& sounders, double r, const CoverBox& box)
        : grid_(
              sounders, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0,
              std::max(2 * r, std::max(box.x1 - box.x0, box.y1 - box.y0) /
                                  static_cast<double>(SounderGrid::mostBuckets(sounders.size())))) {
    }

    // Calls visit(s) for every sounder of the 3 x 3 buckets around (x, y)
    // until it returns true; whether one did.
    template <typename Visit>
    bool anyNear(double x, double y, Visit&& visit) const {
        const std::int64_t i = grid_.column(x);
        const std::int64_t j = grid_.row(y);
        const std::vector<std::int32_t>& start = grid_.starts();
        for (std::int64_t jj = std::max<std::int64_t>(j - 1, 0);
             jj <= std::min<std::int64_t>(j + 1, grid_.rows() - 1); ++jj) {
            for (std::int64_t ii = std::max<std::int64_t>(i - 1, 0);
                 ii <= std::min<std::int64_t>(i + 1, grid_.columns() - 1); ++ii) {
                const auto k = static_cast<std::size_t>(jj * grid_.columns() + ii);
                for (std::int32_t t = start[k]; t < start[k + 1]; ++t) {
                    if (visit(grid_.order()[static_cast<std::size_t>(t)])) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    SounderGrid grid_;
};

}  // namespace

bool discsCover(const std::vector<Placement>& sounders, double r, const CoverBox& box) {
    if (sounders.empty() || !(r > 0)) {
        return false;
    }
    const Buckets buckets(sounders, r, box);
    const double inside2 = (r * kInsideShare) * (r * kInsideShare);
    const double r2 = r * r;
    const double slackX = kEdgeShare * std::max({std::fabs(box.x0), std::fabs(box.x1), r});
    const double slackY = kEdgeShare * std::max({std::fabs(box.y0), std::fabs(box.y1), r});
    auto inBox = [&](double x, double y) {
        return x >= box.x0 - slackX && x <= box.x1 + slackX && y >= box.y0 - slackY &&
               y <= box.y1 + slackY;
    };
    // Whether a disc other than those of s and t holds the point well inside.
    auto coveredBesides = [&](double x, double y, std::int32_t s, std::int32_t t) {
        return buckets.anyNear(x, y, [&](std::int32_t o) {
            if (o == s || o == t) {
                return false;
            }
            const Placement& p = sounders[static_cast<std::size_t>(o)];
            const double dx = p.x - x;
            const double dy = p.y - y;
            return dx * dx + dy * dy < inside2;
        });
    };
    for (const double x : {box.x0, box.x1}) {
        for (const double y : {box.y0, box.y1}) {
            if (!coveredBesides(x, y, -1, -1)) {
                return false;
            }
        }
    }
    for (std::size_t si = 0; si < sounders.size(); ++si) {
        const auto s = static_cast<std::int32_t>(si);
        const Placement& p = sounders[si];
        // Where the circle crosses the box's edges.
        for (const double y : {box.y0, box.y1}) {
            const double dy = y - p.y;
            if (dy * dy < r2) {
                const double dx = std::sqrt(r2 - dy * dy);
                for (const double x : {p.x - dx, p.x + dx}) {
                    if (x >= box.x0 && x <= box.x1 && !coveredBesides(x, y, s, s)) {
                        return false;
                    }
                }
            }
        }
        for (const double x : {box.x0, box.x1}) {
            const double dx = x - p.x;
            if (dx * dx < r2) {
                const double dy = std::sqrt(r2 - dx * dx);
                for (const double y : {p.y - dy, p.y + dy}) {
                    if (y >= box.y0 && y <= box.y1 && !coveredBesides(x, y, s, s)) {
                        return false;
                    }
                }
            }
        }
        // Where it crosses the circles of its later neighbours.
        const bool crossingsCovered = !buckets.anyNear(p.x, p.y, [&](std::int32_t t) {
            if (t <= s) {
                return false;
            }
            const Placement& q = sounders[static_cast<std::size_t>(t)];
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            const double d2 = dx * dx + dy * dy;
            if (!(d2 < 4 * r2) || d2 == 0) {
                return false;
            }
            const double d = std::sqrt(d2);
            // From the midpoint, along the perpendicular to the centres' line.
            const double half = std::sqrt(std::max(r2 - d2 / 4, 0.0));
            const double mx = p.x + dx / 2;
            const double my = p.y + dy / 2;
            const double ox = -dy / d * half;
            const double oy = dx / d * half;
            for (const double side : {1.0, -1.0}) {
                const double x = mx + side * ox;
                const double y = my + side * oy;
                if (inBox(x, y) && !coveredBesides(x, y, s, t)) {
                    return true;  // an uncovered crossing: stop
                }
            }
            return false;
        });
        if (!crossingsCovered) {
            return false;
        }
    }
    return true;
}

}  // namespace sp

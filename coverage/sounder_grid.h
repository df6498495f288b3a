// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "model/sound_level.h"

namespace sp {

// Square buckets of one width over a rectangle, each holding the sounders
// whose positions fall in it, so that a query near a point visits only the
// buckets around it. Bucket (i, j), k = j columns() + i, covers
// [x0 + i w, x0 + (i + 1) w] x [y0 + j w, y0 + (j + 1) w]; a position outside
// the grid counts in the nearest bucket. The sounders of bucket k are
// order()[start(k)] to order()[start(k + 1) - 1], indices into the sounders
// given, in their given order.
class SounderGrid {
public:
    // Buckets over [x0, x0 + ex] x [y0, y0 + ey] at least `width` wide (a
    // width that is no positive finite number counts as 1), twice as wide as
    // often as it takes for them to number no more than about four a
    // sounder.
    SounderGrid(const std::vector<Placement>& sounders, double x0, double y0, double ex, double ey,
                double width);

    // The most buckets a grid of so many sounders has.
    static std::int64_t mostBuckets(std::size_t sounders);

    double x0() const { return x0_; }
    double y0() const { return y0_; }
    double width() const { return w_; }
    std::int64_t columns() const { return nx_; }
    std::int64_t rows() const { return ny_; }

    // The column and the row of a position, held to the grid.
    std::int64_t column(double x) const;
    std::int64_t row(double y) const;

    const std::vector<std::int32_t>& order() const { return order_; }
    // One past the last bucket's end as well: columns() rows() + 1 entries.
    const std::vector<std::int32_t>& starts() const { return start_; }

private:
    double x0_;
    double y0_;
    double w_;
    std::int64_t nx_ = 1;
    std::int64_t ny_ = 1;
    std::vector<std::int32_t> start_;
    std::vector<std::int32_t> order_;
};

}  // namespace sp

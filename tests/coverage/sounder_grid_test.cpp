// SPDX-License-Identifier: GPL-3.0-or-later
// The sounders' bucket grid that the coverage survey and the economical
// search share: every sounder once, in the bucket its position falls in, in
// its given order there; no more buckets than allowed, none narrower than
// asked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "coverage/sounder_grid.h"

namespace sp {
namespace {

// Checks a grid against the sounders it was built from, for seeded positions and for unusable
// widths. Bucket k owns the entries of order() from starts()[k] up to, but not including,
// starts()[k + 1], with buckets numbered row by row. Walking those ranges, it recomputes each
// sounder's bucket from its position, requires rising indices within a bucket, and counts visits
// so that a missing or doubled sounder shows up.
void expectSorted(const std::vector<Placement>& sounders, const SounderGrid& grid) {
    const std::vector<std::int32_t>& start = grid.starts();
    ASSERT_EQ(start.size(), static_cast<std::size_t>(grid.columns() * grid.rows()) + 1);
    EXPECT_LE(grid.columns() * grid.rows(), SounderGrid::mostBuckets(sounders.size()));
    std::vector<int> seen(sounders.size(), 0);
    for (std::int64_t k = 0; k + 1 < static_cast<std::int64_t>(start.size()); ++k) {
        std::int32_t previous = -1;
        for (std::int32_t t = start[static_cast<std::size_t>(k)];
             t < start[static_cast<std::size_t>(k) + 1]; ++t) {
            const std::int32_t s = grid.order()[static_cast<std::size_t>(t)];
            const Placement& p = sounders[static_cast<std::size_t>(s)];
            EXPECT_EQ(grid.row(p.y) * grid.columns() + grid.column(p.x), k) << s;
            EXPECT_GT(s, previous);
            previous = s;
            ++seen[static_cast<std::size_t>(s)];
        }
    }
    EXPECT_EQ(seen, std::vector<int>(sounders.size(), 1));
}

TEST(SounderGrid, EverySounderOnceInItsBucket) {
    std::mt19937 random(20261216);
    // Against a grid of 100 by 25, x runs from -5 to 105 and y, divided by 4, from -1.25 to 26.25.
    // A sounder beyond the edge must still land in an existing bucket.
    std::uniform_real_distribution<double> along(-5, 105);  // some outside the grid
    for (const std::size_t count : {1U, 7U, 500U}) {
        std::vector<Placement> sounders(count);
        for (Placement& p : sounders) {
            p.x = along(random);
            p.y = along(random) / 4;
        }
        for (const double width : {0.5, 3.0, 1000.0}) {
            const SounderGrid grid(sounders, 0, 0, 100, 25, width);
            // The width may come out larger than asked, since the bucket limit can force wider
            // cells: 0.5 over 100 by 25 would need at least 200 x 50 = 10000 buckets.
            EXPECT_GE(grid.width(), width);
            expectSorted(sounders, grid);
        }
    }
}

TEST(SounderGrid, AWidthThatIsNoNumberIsOne) {
    const std::vector<Placement> sounders(3);
    for (const double width : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        const SounderGrid grid(sounders, 0, 0, 2, 1, width);
        EXPECT_EQ(grid.width(), 1) << width;
        // An extent of 2 at width 1 gives 3 columns, one more than 2 / 1, so a position right on
        // the far edge has a column too; likewise 2 rows for an extent of 1.
        EXPECT_EQ(grid.columns(), 3) << width;
        EXPECT_EQ(grid.rows(), 2) << width;
        expectSorted(sounders, grid);
    }
}

}  // namespace
}  // namespace sp

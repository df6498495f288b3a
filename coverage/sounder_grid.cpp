// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverage/sounder_grid.h"

#include <algorithm>
#include <cmath>

#include "model/truncation.h"

namespace sp {

namespace {

// At most about four buckets a sounder, and a few to spare for few sounders.
constexpr std::int64_t kBucketsPerSounder = 4;
constexpr std::int64_t kSpareBuckets = 16;

}  // namespace

SounderGrid::SounderGrid(const std::vector<Placement>& sounders, double x0, double y0, double ex,
                         double ey, double width)
    : x0_(x0), y0_(y0), w_(width > 0 && std::isfinite(width) ? width : 1) {
    const std::int64_t most = mostBuckets(sounders.size());
    for (;;) {
        // trunc(extent / w) + 1 buckets reach past the far edge.
        nx_ = std::min<std::int64_t>(truncToInt64(ex / w_), most) + 1;
        ny_ = std::min<std::int64_t>(truncToInt64(ey / w_), most) + 1;
        if (nx_ * ny_ <= most) {
            break;
        }
        w_ *= 2;
    }
    // A counting sort: each bucket's count, their running sum as the starts,
    // then each sounder in its bucket's next place.
    const auto bucketOf = [&](const Placement& p) {
        return static_cast<std::size_t>(row(p.y) * nx_ + column(p.x));
    };
    std::vector<std::int32_t> count(static_cast<std::size_t>(nx_ * ny_) + 1, 0);
    for (const Placement& p : sounders) {
        ++count[bucketOf(p) + 1];
    }
    for (std::size_t k = 1; k < count.size(); ++k) {
        count[k] += count[k - 1];
    }
    start_ = count;
    order_.resize(sounders.size());
    for (std::size_t s = 0; s < sounders.size(); ++s) {
        order_[static_cast<std::size_t>(count[bucketOf(sounders[s])]++)] =
            static_cast<std::int32_t>(s);
    }
}

std::int64_t SounderGrid::mostBuckets(std::size_t sounders) {
    return kBucketsPerSounder * static_cast<std::int64_t>(sounders) + kSpareBuckets;
}

std::int64_t SounderGrid::column(double x) const {
    return std::clamp<std::int64_t>(truncToInt64((x - x0_) / w_), 0, nx_ - 1);
}

std::int64_t SounderGrid::row(double y) const {
    return std::clamp<std::int64_t>(truncToInt64((y - y0_) / w_), 0, ny_ - 1);
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The weakest point of a layout found without the survey: every point of a
// 1 cm grid over the room and every millimetre along its four walls, each
// asked for the highest level of any single sounder through levelAt. Only the
// sounders that could beat the best level found so far at a point are asked:
// none gives more than levelBound at its horizontal distance.

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "model/sound_level.h"
#include "model/truncation.h"

namespace sp::testing_support {

struct DensePoint {
    double x;
    double y;
    double level;
};

class DenseSampling {
public:
    DenseSampling(const Acoustics& s, double a, double b, std::vector<Placement> sounders)
        : s_(s), a_(a), b_(b), sounders_(std::move(sounders)) {}

    // The highest single-sounder level at (x, y); hint is the sounder to try
    // first and becomes the one that gave it.
    double highest(double x, double y, std::size_t& hint) const {
        double best = levelAt(s_, sounders_[hint], x, y);
        const double h2 = s_.h0 * s_.h0;
        // A sounder can beat the best level only within this squared slant
        // distance: levelBound, P0 - 10 lg(max(1, r² + h0²)), must exceed it.
        // A hair wider, so that rounding skips no sounder that could.
        auto reachOf = [&](double level) {
            return std::pow(10.0, (s_.P0 - level) / 10) * (1 + 1e-9);
        };
        double reach2 = reachOf(best);
        for (std::size_t k = 0; k < sounders_.size(); ++k) {
            const Placement& p = sounders_[k];
            const double dx = p.x - x;
            const double dy = p.y - y;
            if (std::max(1.0, dx * dx + dy * dy + h2) > reach2) {
                continue;
            }
            const double level = levelAt(s_, p, x, y);
            if (level > best) {
                best = level;
                hint = k;
                reach2 = reachOf(best);
            }
        }
        return best;
    }

    DensePoint weakest() const {
        DensePoint w{0, 0, std::numeric_limits<double>::infinity()};
        std::size_t hint = 0;
        auto look = [&](double x, double y) {
            const double level = highest(x, y, hint);
            if (level < w.level) {
                w = {x, y, level};
            }
        };
        const std::int64_t nx = steps(a_, 0.01);
        const std::int64_t ny = steps(b_, 0.01);
        for (std::int64_t j = 0; j <= ny; ++j) {
            const double y = coordinate(b_, ny, j);
            for (std::int64_t i = 0; i <= nx; ++i) {
                look(coordinate(a_, nx, i), y);
            }
        }
        const std::int64_t mx = steps(a_, 0.001);
        const std::int64_t my = steps(b_, 0.001);
        for (const double y : {0.0, b_}) {
            for (std::int64_t i = 0; i <= mx; ++i) {
                look(coordinate(a_, mx, i), y);
            }
        }
        for (const double x : {0.0, a_}) {
            for (std::int64_t j = 0; j <= my; ++j) {
                look(x, coordinate(b_, my, j));
            }
        }
        return w;
    }

private:
    // Steps of at most `step` from 0 to length, both ends included.
    static std::int64_t steps(double length, double step) {
        return truncToInt64(std::ceil(length / step - 1e-9));
    }
    static double coordinate(double length, std::int64_t n, std::int64_t i) {
        return i == n ? length : length * static_cast<double>(i) / static_cast<double>(n);
    }

    Acoustics s_;
    double a_;
    double b_;
    std::vector<Placement> sounders_;
};

}  // namespace sp::testing_support

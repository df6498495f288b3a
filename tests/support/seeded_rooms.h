// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/calculation.h"

namespace sp::testing_support {

// A value to 0,01 as the user types it, with a decimal comma.
inline std::string typedToCents(double value) {
    std::string s = std::to_string(std::round(value * 100) / 100);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    if (const auto dot = s.find('.'); dot != std::string::npos) {
        s[dot] = ',';
    }
    return s;
}

// Realistic rooms, seeded: 2 to 60 m long, 2 to 40 m wide, 2.5 to 6 m high,
// noise 40 to 75 dB, sounders of 95 to 110 dB losing up to 15 dB at 90
// degrees, each typed to 0,01. Every room has the given mounting; without
// one, each room's is drawn. The fields are drawn in their order, so that a
// seed gives the same rooms whichever compiler built the test.
inline std::vector<Inputs> seededRooms(std::size_t count, std::optional<Mounting> mounting,
                                       std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const auto in = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    std::vector<Inputs> rooms;
    for (std::size_t i = 0; i < count; ++i) {
        Inputs room;
        const double level0 = in(95, 110);
        room.length = typedToCents(in(2, 60));
        room.width = typedToCents(in(2, 40));
        room.height = typedToCents(in(2.5, 6));
        room.noise = typedToCents(in(40, 75));
        room.level0 = typedToCents(level0);
        room.level90 = typedToCents(level0 - in(0, 15));
        room.mounting = mounting ? *mounting : rng() % 2 == 0 ? Mounting::Ceiling : Mounting::Wall;
        rooms.push_back(std::move(room));
    }
    return rooms;
}

}  // namespace sp::testing_support

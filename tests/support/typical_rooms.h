// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A seeded set of rooms as a building has them: sides of 2 to 60 m typed to
// 0,1 m, heights of 2,5 to 6 m, noise of 40 to 75 dB, sounders of 95 to
// 110 dB at 0° and up to 12 dB less at 90°, both mountings. The texts use the
// comma; the same seed gives the same rooms on every machine.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "project/project.h"

namespace sp::testing_support {

inline std::vector<Room> typicalRooms(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    // The generator's raw bits only: the standard distributions may differ
    // between libraries, the engine may not.
    auto between = [&](double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
    };
    auto typed = [](double value, double step) {
        return formatReal(std::round(value / step) * step, NumberFormat{","});
    };
    std::vector<Room> rooms;
    rooms.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Room room;
        room.name = "Помещение " + std::to_string(i + 1);
        const double level0 = std::round(between(95, 110));
        room.inputs = Inputs{typed(between(2, 60), 0.1),
                             typed(between(2, 60), 0.1),
                             typed(between(2.5, 6), 0.1),
                             typed(between(40, 75), 1),
                             typed(level0, 1),
                             typed(level0 - std::round(between(0, 12)), 1),
                             rng() % 2 == 0 ? Mounting::Ceiling : Mounting::Wall};
        rooms.push_back(std::move(room));
    }
    return rooms;
}

}  // namespace sp::testing_support

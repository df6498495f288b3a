// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/calculation.h"

namespace sp::testing_support {

// The fuzz target's input: up to seven tab-separated parts: length, width,
// height, noise, level 0°, level 90°, mounting ("wall" at its start for wall,
// anything else for ceiling). Missing fields are empty; tabs after the sixth
// belong to the mounting part.
inline Inputs inputsFromBytes(std::string_view bytes) {
    std::string parts[7];
    std::size_t part = 0;
    for (const char c : bytes) {
        if (c == '\t' && part < 6) {
            ++part;
        } else {
            parts[part] += c;
        }
    }
    return Inputs{parts[0],
                  parts[1],
                  parts[2],
                  parts[3],
                  parts[4],
                  parts[5],
                  parts[6].starts_with("wall") ? Mounting::Wall : Mounting::Ceiling};
}

}  // namespace sp::testing_support

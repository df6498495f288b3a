// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/calculation.h"

namespace sp {

// The fields for a room of the given size and mounting; the other fields keep
// the window's default texts.
inline Inputs roomInputs(std::string length, std::string width,
                         Mounting mounting = Mounting::Ceiling) {
    Inputs in;
    in.length = std::move(length);
    in.width = std::move(width);
    in.mounting = mounting;
    return in;
}

}  // namespace sp

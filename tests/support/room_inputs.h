// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/calculation.h"

namespace sp {

// The fields for a room of the given size and mounting; the fields not given
// keep the window's default texts.
inline Inputs roomInputs(std::string length, std::string width,
                         Mounting mounting = Mounting::Ceiling, std::string height = "2,6",
                         std::string noise = "60", std::string level0 = "98",
                         std::string level90 = "90") {
    return Inputs{std::move(length), std::move(width),   std::move(height), std::move(noise),
                  std::move(level0), std::move(level90), mounting};
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The task that every layer shares: what a layout must reach, where it is
// heard, how large it may grow, and how the sounders are mounted.

#include <cstdint>

namespace sp {

// The required level lies this far above the noise, dB.
inline constexpr double kRequiredMargin = 15;

// The listening plane lies this high above the floor, m.
inline constexpr double kListeningPlane = 1.5;

// A layout with more sounders than this is not laid out.
inline constexpr std::int64_t kMaxSounders = 100000;

enum class Mounting { Ceiling = 0, Wall = 1 };

}  // namespace sp

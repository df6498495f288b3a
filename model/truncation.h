// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace sp {

// Every real that becomes a whole number (a pixel, a count, a grey level) is
// truncated toward zero. Values beyond the target range saturate and NaN
// becomes 0, so that no input, however extreme, reaches an undefined cast.
template <typename Int>
constexpr Int truncSaturated(double v) {
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // 2^63 or 2^31: the first double that no longer fits.
    constexpr double hiExclusive = -lo;
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= lo) {
        return std::numeric_limits<Int>::min();
    }
    if (v >= hiExclusive) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(v);
}

inline int truncToInt(double v) {
    return truncSaturated<int>(v);
}
inline std::int64_t truncToInt64(double v) {
    return truncSaturated<std::int64_t>(v);
}

// Pixel sums are formed in 64 bits from saturated 32-bit terms and brought back
// into range, so a far-away point stays far away in the right direction.
inline int clampToInt(std::int64_t v) {
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(v);
}

inline int addSaturated(std::int64_t x, std::int64_t y) {
    return clampToInt(x + y);
}
inline int addSaturated(std::int64_t x, std::int64_t y, std::int64_t z) {
    return clampToInt(x + y + z);
}

}  // namespace sp

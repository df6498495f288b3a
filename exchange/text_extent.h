// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How far a text of the drawings for CAD reaches, from above: what the
// drawings' extents take and what the building drawing fits into its rooms,
// one estimate for both. A text's height is the height of its capitals, as
// CAD programs take it; the text runs from its insertion point along X.

#include <string_view>

namespace sp {

// Below the baseline and above it, in heights: accents and descenders reach
// half the height above the capitals and below the baseline.
inline constexpr double kTextBelow = 0.5;
inline constexpr double kTextAbove = 1.5;

// The text's width at that height: the widest letter of each character's
// class in Arial, the drawings' text style, and in DejaVu Sans, which
// readers without Arial draw with.
double textWidth(std::string_view utf8, double height);

}  // namespace sp

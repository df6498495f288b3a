// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "coverage/coverage_survey.h"
#include "model/number_text.h"

namespace sp {

// No point of the listening plane should be louder than this, dB.
inline constexpr double kLoudestAllowed = 120;

// The coverage figures as the user reads them, in Russian, numbers in the
// user's format: levels to 0,1 dB, positions to 0,01 m.

// A margin to the required level as it is shown, dB: to 0,1, except that a
// shortfall too small for tenths is given in thousandths, never as 0.
double shownMargin(double margin);
// The margin shown as a table's cell writes it: shownMargin with at least
// one decimal, "1,0" beside "2,5".
std::string marginText(double margin, const NumberFormat& format);

// The tooltip over a point of the plan: where, both levels and the margin to
// the required level, and a warning where the combined level passes
// kLoudestAllowed.
std::string pointLevelsText(double x, double y, const PointLevels& levels, double required,
                            const NumberFormat& format);

// Whether a layout with this margin at its weakest point misses the required
// level somewhere, however little.
inline bool fallsShort(double margin) {
    return margin < 0;
}

// What to do about a shortfall, said after it.
inline constexpr std::string_view kShortfallRemedy =
    "Экономный вариант даёт расстановку, покрытие которой доказано.";

// A margin's note where it falls short, for a tooltip or a cell: that the
// requirement is not met and by how much; empty where it is met.
std::string shortfallNote(double margin, const NumberFormat& format);

// The survey's figures, a line each: the required level, the weakest point,
// the share of the floor below the required level, the loudest point and
// whether it stays within kLoudestAllowed; then, for a layout that falls
// short, a line saying in words that the requirement is not met, where, and
// that the economical layout gives one whose coverage is proven.
std::vector<std::string> surveyLines(const CoverageSurvey& survey, const NumberFormat& format);

// The survey's verdict in one line, for the legend of the overlay: the
// weakest level and its margin, the share of the floor below the required
// level, the loudest level, and a warning past kLoudestAllowed.
std::string overlayVerdict(const CoverageSurvey& survey, const NumberFormat& format);

}  // namespace sp

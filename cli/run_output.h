// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a run prints: its JSON object or its text lines, with the coverage
// check and the economical layout when they are asked for.

#include <optional>
#include <string>
#include <string_view>

#include "cli/json_out.h"
#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "economy/economical_layout.h"

namespace sp::cli {

// Writes the text to stdout as it is.
void printOut(std::string_view text);

// The exit code of a run's outcome.
int exitCode(const sp::RunOutcome& outcome);

// The coverage check of a layout; null without one.
JsonText jsonCheck(const std::optional<sp::CoverageSurvey>& survey);

// The economical layout; null without one.
JsonText jsonEconomical(const std::optional<sp::EconomicalLayout>& layout);

// A run's object: its status line, its rows, its exit code and its
// conversion error, with the coverage check when check is set.
JsonObject jsonResult(const sp::Calculation& calc, const sp::RunOutcome& outcome, bool check);

// Each number is the shortest text that reads back as the same double, with
// a point whatever the locale.
void printJson(const JsonObject& object);

// The status line and a line per sounder, then the coverage check when check
// is set and the economical layout when there is one.
void printText(const sp::Calculation& calc, bool check,
               const std::optional<sp::EconomicalLayout>& economical);

// A room's name on a line of the text output: its tabs and line breaks
// would split the line, and become blanks.
std::string oneLine(std::string text);

}  // namespace sp::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every room of a project file.

#include "cli/options.h"
#include "model/number_text.h"

namespace sp::cli {

// Every room of the project file, calculated on all threads: a line each and
// the total, or one JSON object; then the summary and the report. A room
// whose field is not a number keeps neither file from being written: it has
// its row and its page with the reason.
int runProject(const Options& opt, const sp::NumberFormat& format);

}  // namespace sp::cli

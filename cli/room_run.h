// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One room from the options, and a room for each line of --batch.

#include "cli/options.h"
#include "model/number_text.h"

namespace sp::cli {

// One calculation from the options: its output, then its files. A field that
// is not a number writes no file.
int runOne(const Options& opt, const sp::NumberFormat& format);

// A line of stdin gives a room and a JSON object on stdout, in the order of
// the lines; a malformed line gets its object all the same, so that the
// output keeps one line for each line of input, and the run goes on. The
// lines are calculated on opt.jobs threads, each with a calculation of its
// own, and written in their order as they are done.
int runBatch(const Options& opt, const sp::NumberFormat& format);

}  // namespace sp::cli

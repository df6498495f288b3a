// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rooms the benchmarks run: the fields as typed, the window's defaults
// for those not given, and a calculation that has laid one out.

#include <stdexcept>

#include "core/calculation.h"

namespace bench {

inline sp::Inputs room(const char* length, const char* width, sp::Mounting m,
                       const char* height = "2,6", const char* noise = "60",
                       const char* level0 = "98", const char* level90 = "90") {
    return sp::Inputs{length, width, height, noise, level0, level90, m};
}

// A calculation of the room; the plan is drawn nowhere but into the state.
// Unless told otherwise, a run that ends without a layout is a mistake of
// the benchmark.
struct Laid {
    sp::NullCanvas canvas{sp::kPlanWidth, sp::kPlanHeight};
    sp::Calculation calc{sp::NumberFormat{","}, canvas};
    sp::Inputs inputs;
    explicit Laid(const sp::Inputs& in, bool mustLayOut = true) : inputs(in) {
        if (calc.Raschet(in).kind != sp::RunOutcome::Kind::Layout && mustLayOut) {
            throw std::runtime_error("the run ended without a layout");
        }
    }
};

}  // namespace bench

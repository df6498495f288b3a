// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/calculation.h"
#include "tests/support/recording_canvas.h"

namespace sp::testing_support {

// A fresh calculation per case on a canvas of the plan's size, with the
// header written as the window does and the comma pinned as the decimal
// separator. The canvas records the drawing (RecordingCanvas), counts it or
// ignores it.
template <typename PlanCanvas>
struct CalculationFixture {
    PlanCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{NumberFormat{","}, canvas};
};

using Fixture = CalculationFixture<RecordingCanvas>;

}  // namespace sp::testing_support

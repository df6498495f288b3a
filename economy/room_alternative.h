// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>

#include "core/calculation.h"
#include "drawing/canvas.h"
#include "economy/economical_layout.h"

namespace sp {

// Where a room's run and its economical alternative draw their plans.
struct RoomPictures {
    Canvas* run = nullptr;
    Canvas* alternative = nullptr;
};

// A room run as the window runs it and, given a safety margin, when the run
// laid sounders out, its economical layout: found, and shown on a
// calculation of its own as the window shows it while the alternative is on.
class RoomAlternative {
public:
    // The pictures must outlive this; left out, a plan is drawn nowhere.
    // The search ends, with no layout, once cancel reads true.
    RoomAlternative(const Inputs& inputs, const NumberFormat& format,
                    std::optional<double> safetyMargin, RoomPictures pictures = {},
                    const std::atomic<bool>* cancel = nullptr);
    RoomAlternative(const RoomAlternative&) = delete;
    RoomAlternative& operator=(const RoomAlternative&) = delete;

    const Calculation& run() const { return run_; }
    const RunOutcome& outcome() const { return outcome_; }
    // Nothing without a safety margin or a layout, or when the search was
    // cancelled.
    const std::optional<EconomicalLayout>& economical() const { return economical_; }
    // The economical layout shown; null where there is none.
    const Calculation* alternative() const { return alternative_ ? &*alternative_ : nullptr; }
    // What the window shows while the alternative is on.
    const Calculation& shown() const { return alternative_ ? *alternative_ : run_; }

private:
    NullCanvas blank_{kPlanWidth, kPlanHeight};
    NullCanvas alternativeBlank_{kPlanWidth, kPlanHeight};
    Calculation run_;
    RunOutcome outcome_;
    std::optional<EconomicalLayout> economical_;
    std::optional<Calculation> alternative_;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "economy/search_control.h"

#include <utility>

#include "model/truncation.h"

namespace sp {

std::optional<ProvenLayout> proven(const EconomyTask& task, std::vector<Placement> sounders,
                                   double target, const SearchControl& control) {
    if (sounders.empty()) {
        return std::nullopt;
    }
    const SoundField field(task.acoustics, task.a, task.b, task.required, std::move(sounders),
                           task.outline);
    const std::optional<CoverageSurvey> survey = control.survey(field);
    // The weakest point is found to within the survey's finest cell; the
    // candidates are laid out with a hair to spare for what lies between.
    if (!survey || !(survey->weakest.level >= target)) {
        return std::nullopt;
    }
    return ProvenLayout{field.sounders(), *survey};
}

std::int64_t countAtLeast(double q) {
    if (!(q < static_cast<double>(kEndlessCount))) {
        return kEndlessCount;
    }
    if (!(q > 1)) {
        return 1;
    }
    std::int64_t n = truncToInt64(q);
    if (static_cast<double>(n) < q) {
        ++n;
    }
    return n;
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the mountings' searches share: the caller's cancellation and progress,
// the proof of a candidate by the coverage survey, and counts formed from
// reals.

#include <cstdint>
#include <optional>
#include <vector>

#include "coverage/coverage_survey.h"
#include "economy/economical_layout.h"

namespace sp {

class SearchControl {
public:
    explicit SearchControl(const EconomySearch& search) : search_(search) {}
    bool cancelled() const {
        // An atomic, set from another thread and read with no ordering: the
        // flag carries no data, and a late read only stops a step later.
        return search_.cancel != nullptr && search_.cancel->load(std::memory_order_relaxed);
    }
    void report(double share) const {
        if (search_.progress) {
            search_.progress(share);
        }
    }
    // The survey of the field, cut short (nothing) once the search is
    // cancelled: a survey of a large room is the longest step between two
    // looks at the flag.
    std::optional<CoverageSurvey> survey(const SoundField& field) const {
        if (search_.cancel == nullptr) {
            return field.survey();
        }
        return field.survey(*search_.cancel);
    }

private:
    const EconomySearch& search_;
};

// A layout and its survey, whose weakest level reached the target.
struct ProvenLayout {
    std::vector<Placement> sounders;
    CoverageSurvey survey;
};

// The survey of the sounders in the task's room (of its outline, when it has
// one); the layout when its weakest level is at least the target, nothing
// otherwise or when the search was cancelled meanwhile.
std::optional<ProvenLayout> proven(const EconomyTask& task, std::vector<Placement> sounders,
                                   double target, const SearchControl& control);

// Counts beyond every bound the searches meet are all alike.
inline constexpr std::int64_t kEndlessCount = std::int64_t{1} << 40;

// The least whole number at or above q, at least 1; kEndlessCount for q
// beyond it or not a number.
std::int64_t countAtLeast(double q);

}  // namespace sp

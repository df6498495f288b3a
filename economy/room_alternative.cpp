// SPDX-License-Identifier: GPL-3.0-or-later
#include "economy/room_alternative.h"

namespace sp {

// Runs the room in the initialiser list, so the outcome stands even when no safety margin is
// given. With one, the finished run is searched, and a layout found is shown on a second
// calculation, leaving the first as it was.
RoomAlternative::RoomAlternative(const Inputs& inputs, const NumberFormat& format,
                                 std::optional<double> safetyMargin, RoomPictures pictures,
                                 const std::atomic<bool>* cancel)
    : run_(format, pictures.run ? *pictures.run : blank_), outcome_(run_.Raschet(inputs)) {
    if (!safetyMargin) {
        return;
    }
    EconomySearch search;
    search.safetyMargin = *safetyMargin;
    search.cancel = cancel;
    economical_ = economicalLayout(run_, search);
    if (economical_) {
        alternative_.emplace(format,
                             pictures.alternative ? *pictures.alternative : alternativeBlank_);
        showEconomical(*alternative_, run_, *economical_);
    }
}

}  // namespace sp

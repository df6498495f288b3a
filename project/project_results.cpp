// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_results.h"

#include <algorithm>
#include <limits>

#include "economy/room_alternative.h"
#include "project/every_room.h"

namespace sp {

namespace {

// Runs rooms through RoomAlternative, condenses each run into a RoomResult and adds those up into
// ProjectTotals. Both calculateRoom and calculateRooms go through runRoom, so a lone room and a
// whole project get their figures in the same way. The calculation and its survey live only as
// long as one runRoom call. A visitor gets references to them just before they go, so it must copy
// what it wants to keep.
RoomResult runRoom(const Inputs& inputs, const NumberFormat& format, std::size_t index,
                   const RoomVisitor& visit, std::optional<double> economicalSafetyMargin) {
    const RoomAlternative room(inputs, format, economicalSafetyMargin);
    const Calculation& calc = room.run();
    const RunOutcome& outcome = room.outcome();
    const std::optional<EconomicalLayout>& economical = room.economical();
    RoomResult result;
    result.kind = outcome.kind;
    result.status = calc.status();
    result.error = outcome.error;
    std::optional<CoverageSurvey> survey;
    if (outcome.kind == RunOutcome::Kind::Layout) {
        // One row of the table is not a sounder: 5 rows give a count of 4.
        result.count = calc.table().rowCount() - 1;
        survey = surveyCoverage(calc);
        // A layout may come without a survey; its margin then stays empty although the kind is
        // Layout.
        if (survey) {
            result.margin = survey->weakest.level - survey->required;
        }
        if (economical) {
            result.economicalCount = static_cast<int>(economical->sounders.size());
            result.economicalMargin = economicalMargin(*economical);
        }
    }
    if (visit) {
        visit(index, RoomCalculation{calc, outcome, survey, economical});
    }
    return result;
}

}  // namespace

RoomResult calculateRoom(const Inputs& inputs, const NumberFormat& format,
                         std::optional<double> economicalSafetyMargin) {
    return runRoom(inputs, format, 0, nullptr, economicalSafetyMargin);
}

std::vector<RoomResult> calculateRooms(const std::vector<Room>& rooms, const NumberFormat& format) {
    return calculateRooms(rooms, format, nullptr);
}

std::vector<RoomResult> calculateRooms(const std::vector<Room>& rooms, const NumberFormat& format,
                                       const RoomVisitor& visit,
                                       std::optional<double> economicalSafetyMargin) {
    // Sized before the threads start, so that each run assigns its own element and the order is
    // the rooms', whichever finishes first.
    std::vector<RoomResult> results(rooms.size());
    // The visitor sees only what is the room's own.
    forEveryRoom(rooms.size(), [&](std::size_t i) {
        results[i] = runRoom(rooms[i].inputs, format, i, visit, economicalSafetyMargin);
    });
    return results;
}

ProjectTotals projectTotals(const std::vector<RoomResult>& results) {
    ProjectTotals totals;
    totals.rooms =
        static_cast<int>(std::min<std::size_t>(results.size(), std::numeric_limits<int>::max()));
    for (const RoomResult& r : results) {
        if (r.kind == RunOutcome::Kind::Layout) {
            totals.sounders += r.count;
        } else {
            ++totals.withMessage;
        }
        totals.economicalSounders += r.economicalCount.value_or(0);
        if (r.economicalMargin) {
            // The first margin found is compared with itself, so no starting value is needed: 2.5,
            // -1 and 4 give -1.
            totals.weakestEconomicalMargin = std::min(
                totals.weakestEconomicalMargin.value_or(*r.economicalMargin), *r.economicalMargin);
        }
    }
    return totals;
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_results.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace sp {

namespace {

RoomResult runRoom(const Inputs& inputs, const NumberFormat& format, std::size_t index,
                   const RoomVisitor& visit, std::optional<double> economicalSafetyMargin) {
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(format, canvas);
    calc.setHeader();
    const RunOutcome outcome = calc.Raschet(inputs);
    RoomResult result;
    result.kind = outcome.kind;
    result.status = calc.status();
    result.error = outcome.error;
    std::optional<CoverageSurvey> survey;
    std::optional<EconomicalLayout> economical;
    if (outcome.kind == RunOutcome::Kind::Layout) {
        result.count = calc.table().rowCount() - 1;
        survey = surveyCoverage(calc);
        if (survey) {
            result.margin = survey->weakest.level - survey->required;
        }
        if (economicalSafetyMargin) {
            economical = economicalLayout(calc, *economicalSafetyMargin);
            if (economical) {
                result.economicalCount = static_cast<int>(economical->sounders.size());
                result.economicalMargin = economicalMargin(*economical);
            }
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
    std::vector<RoomResult> results(rooms.size());
    // Rooms differ a thousandfold in their cost: each thread takes the next
    // room not yet taken, from an atomic counter.
    std::atomic<std::size_t> next{0};
    // A std::mutex: the first failure crosses to the calling thread.
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        try {
            for (std::size_t i = next++; i < rooms.size(); i = next++) {
                results[i] = runRoom(rooms[i].inputs, format, i, visit, economicalSafetyMargin);
            }
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
            next = rooms.size();
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()), rooms.size());
    {
        // Each thread writes only the results of the rooms it took, and the
        // visitor only what is the room's own; the threads are joined at the
        // end of this block, which hands all of it to the calling thread.
        std::vector<std::jthread> pool;
        for (std::size_t t = 1; t < threads; ++t) {
            pool.emplace_back(work);
        }
        work();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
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
            totals.weakestEconomicalMargin = std::min(
                totals.weakestEconomicalMargin.value_or(*r.economicalMargin), *r.economicalMargin);
        }
    }
    return totals;
}

}  // namespace sp

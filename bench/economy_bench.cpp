// SPDX-License-Identifier: GPL-3.0-or-later
// The economical layout: the search for rooms of about 100, 2 000 and 10 000
// specified sounders, and the figures of the fixed benchmark set
// (bench/economy_rooms.tsv): the specified and the economical totals of each
// mounting and of the ceiling rooms of 20 or more specified sounders, how many
// alternatives the survey proved, and the slowest search.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "bench/laid_room.h"
#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "tests/economy/benchmark_rooms.h"

namespace {

using bench::Laid;
using bench::room;

// From the finished run to the proven alternative.
void search(benchmark::State& state, const sp::Inputs& in) {
    const Laid laid(in);
    if (!laid.calc.drawn()) {
        throw std::runtime_error("the run ended without a layout");
    }
    std::size_t economical = 0;
    for (auto _ : state) {
        const std::optional<sp::EconomicalLayout> e = sp::economicalLayout(laid.calc);
        economical = e->sounders.size();
        benchmark::DoNotOptimize(e);
    }
    state.counters["specified"] = static_cast<double>(laid.calc.placements().size());
    state.counters["economical"] = static_cast<double>(economical);
}

struct Totals {
    double rooms = 0;      // laid out
    double specified = 0;  // sounders
    double economical = 0;
    double alternatives = 0;       // rooms with fewer sounders
    double proven = 0;             // of them, weakest level at or above the required level
    double savings = 0;            // the rooms' own savings, summed, %
    double largest = 0;            // the largest specified layout
    double largestEconomical = 0;  // its alternative
};

void figures(benchmark::State& state, sp::Mounting mounting) {
    const std::vector<sp::Inputs> rooms =
        sp::testing_support::benchmarkRooms(SP_SOURCE_DIR "/bench/economy_rooms.tsv");
    Totals all;
    Totals large;  // 20 or more specified sounders
    double slowest = 0;
    double slowestUpTo100 = 0;
    for (auto _ : state) {
        all = {};
        large = {};
        for (const sp::Inputs& in : rooms) {
            if (in.mounting != mounting) {
                continue;
            }
            const Laid laid(in, false);
            if (!laid.calc.drawn()) {
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            const std::optional<sp::EconomicalLayout> e = sp::economicalLayout(laid.calc);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const auto specified = static_cast<double>(laid.calc.placements().size());
            slowest = std::max(slowest, ms);
            if (specified <= 100) {
                slowestUpTo100 = std::max(slowestUpTo100, ms);
            }
            for (Totals* t : {&all, &large}) {
                if (t == &large && specified < 20) {
                    continue;
                }
                t->rooms += 1;
                t->specified += specified;
                const auto economical = static_cast<double>(e->sounders.size());
                t->economical += economical;
                t->savings += 100 * (1 - economical / specified);
                if (specified > t->largest) {
                    t->largest = specified;
                    t->largestEconomical = economical;
                }
                if (!e->isSpecified) {
                    t->alternatives += 1;
                    t->proven += e->survey.weakest.level >= e->survey.required ? 1 : 0;
                }
            }
        }
    }
    auto saving = [](const Totals& t) {
        return t.specified > 0 ? 100 * (1 - t.economical / t.specified) : 0;
    };
    state.counters["rooms"] = all.rooms;
    state.counters["specified"] = all.specified;
    state.counters["economical"] = all.economical;
    state.counters["saving%"] = saving(all);
    state.counters["alternatives"] = all.alternatives;
    state.counters["proven"] = all.proven;
    state.counters["rooms20+"] = large.rooms;
    state.counters["specified20+"] = large.specified;
    state.counters["economical20+"] = large.economical;
    state.counters["saving20+%"] = saving(large);
    // One room can outweigh the others: the saving without the largest
    // layout, and the rooms' mean saving.
    Totals rest = large;
    rest.specified -= large.largest;
    rest.economical -= large.largestEconomical;
    state.counters["saving20+NotLargest%"] = saving(rest);
    state.counters["meanSaving20+%"] = large.rooms > 0 ? large.savings / large.rooms : 0;
    state.counters["slowestMs"] = slowest;
    state.counters["slowestUpTo100Ms"] = slowestUpTo100;
}

}  // namespace

using sp::Mounting;

// The worked ceiling room's sounder: 96 and 1932 sounders specified.
BENCHMARK_CAPTURE(search, ceiling100, room("36", "18", Mounting::Ceiling, "4", "70", "100", "88"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, ceiling2000, room("175", "78", Mounting::Ceiling, "4", "70", "100", "88"))
    ->Unit(benchmark::kMillisecond);
// Facing pairs: 100 and 1984 sounders specified.
BENCHMARK_CAPTURE(search, wall100, room("800", "12", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, wall2000, room("16000", "12", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
// A staggered row: 37 sounders specified.
BENCHMARK_CAPTURE(search, wallStaggered, room("400", "8", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, ceiling10000, room("1000", "640", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, wall10000, room("120000", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, ceilingNearTheBound, room("3200", "2000", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, wallNearTheBound, room("1200000", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(figures, ceiling, Mounting::Ceiling)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(figures, wall, Mounting::Wall)->Unit(benchmark::kMillisecond)->Iterations(1);

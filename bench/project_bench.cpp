// SPDX-License-Identifier: GPL-3.0-or-later
// A building's rooms calculated as a project calculates them: every room run
// through the core and its layout surveyed for the margin, on all hardware
// threads, and one after another on one.

#include <benchmark/benchmark.h>

#include <vector>

#include "project/project_results.h"
#include "tests/support/typical_rooms.h"

namespace {

constexpr std::uint64_t kSeed = 20261215;

void allThreads(benchmark::State& state) {
    const auto rooms =
        sp::testing_support::typicalRooms(kSeed, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const std::vector<sp::RoomResult> results =
            sp::calculateRooms(rooms, sp::NumberFormat{","});
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["rooms"] = static_cast<double>(rooms.size());
}
BENCHMARK(allThreads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void oneThread(benchmark::State& state) {
    const auto rooms =
        sp::testing_support::typicalRooms(kSeed, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (const sp::Room& room : rooms) {
            benchmark::DoNotOptimize(sp::calculateRoom(room.inputs, sp::NumberFormat{","}));
        }
    }
}
BENCHMARK(oneThread)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same rooms without the survey: what the margin costs.
void oneThreadWithoutSurvey(benchmark::State& state) {
    const auto rooms =
        sp::testing_support::typicalRooms(kSeed, static_cast<std::size_t>(state.range(0)));
    sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    for (auto _ : state) {
        for (const sp::Room& room : rooms) {
            sp::Calculation calc(sp::NumberFormat{","}, canvas);
            benchmark::DoNotOptimize(calc.Raschet(room.inputs));
        }
    }
}
BENCHMARK(oneThreadWithoutSurvey)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// How soon work that the window has given up on ends: the coverage survey
// and the economical search of a room near the size bound, cancelled while
// they run, as the next keystroke cancels those of the one before. The time
// from the cancel to the work's return is the iteration's time.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "bench/laid_room.h"
#include "coverage/coverage_survey.h"
#include "economy/economical_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs work(cancel) on a thread, cancels it after the delay and times the
// rest; the longest such time is a counter.
template <typename Work>
void cancelled(benchmark::State& state, const Work& work) {
    double longest = 0;
    int delay = 30;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        std::atomic<bool> ended{false};
        Clock::time_point end;
        std::jthread worker([&] {
            work(cancel);
            end = Clock::now();
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // The cancels fall at different steps of the work.
        delay = 30 + (delay * 7) % 120;
        const Clock::time_point asked = Clock::now();
        cancel = true;
        worker.join();
        const double seconds =
            ended && end > asked ? std::chrono::duration<double>(end - asked).count() : 0;
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["longest_ms"] = longest * 1e3;
}

void cancelledSurvey(benchmark::State& state, const sp::Inputs& in) {
    const bench::Laid laid(in);
    const sp::SoundField field = *sp::soundFieldOf(laid.calc);
    cancelled(state, [&](const std::atomic<bool>& cancel) {
        benchmark::DoNotOptimize(field.survey(cancel));
    });
}

void cancelledSearch(benchmark::State& state, const sp::Inputs& in) {
    const bench::Laid laid(in);
    cancelled(state, [&](const std::atomic<bool>& cancel) {
        sp::EconomySearch search;
        search.cancel = &cancel;
        benchmark::DoNotOptimize(sp::economicalLayout(laid.calc, search));
    });
}

using sp::Mounting;

}  // namespace

BENCHMARK_CAPTURE(cancelledSurvey, ceiling3000x2000, bench::room("3000", "2000", Mounting::Ceiling))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cancelledSurvey, wallNearTheBound, bench::room("1195000", "5", Mounting::Wall))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cancelledSearch, ceiling3000x2000, bench::room("3000", "2000", Mounting::Ceiling))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cancelledSearch, wallNearTheBound, bench::room("1195000", "5", Mounting::Wall))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

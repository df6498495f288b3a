// SPDX-License-Identifier: GPL-3.0-or-later
// Whole ceiling runs as the window makes them: checks, radius, grid search,
// result table, status line and the plan on a 918 x 616 picture.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "core/calculation.h"
#include "qt/qimage_canvas.h"

namespace {

// The plan's axis labels need fonts: a GUI application without a display.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "sp_bench";
    static char* argv[] = {name, nullptr};
    static const bool platformSet = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    (void)platformSet;
}

void ceilingRun(benchmark::State& state, const sp::Inputs& inputs) {
    ensureGuiApplication();
    sp::QImageCanvas canvas(918, 616);
    sp::Calculation calc(sp::NumberFormat{","}, canvas);
    for (auto _ : state) {
        const sp::RunOutcome outcome = calc.Raschet(inputs);
        // The window shows the finished picture.
        benchmark::DoNotOptimize(canvas.image().constBits());
        if (outcome.kind != sp::RunOutcome::Kind::Layout) {
            state.SkipWithError("the run ended without a layout");
            break;
        }
    }
    state.counters["sounders"] = calc.table().rowCount() - 1;
}

sp::Inputs room(const char* length, const char* width, const char* height, const char* noise,
                const char* level0, const char* level90) {
    return sp::Inputs{length, width, height, noise, level0, level90, sp::Mounting::Ceiling};
}

}  // namespace

BENCHMARK_CAPTURE(ceilingRun, defaults, sp::Inputs{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ceilingRun, room30x12, room("30", "12", "4", "70", "100", "88"))
    ->Unit(benchmark::kMicrosecond);
// 99944 sounders, just within the bound of 100000.
BENCHMARK_CAPTURE(ceilingRun, nearTheBound, room("3200", "2000", "2,6", "60", "98", "90"))
    ->Unit(benchmark::kMillisecond);

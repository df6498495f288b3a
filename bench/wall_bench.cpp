// SPDX-License-Identifier: GPL-3.0-or-later
// Whole wall runs as the window does them: checks, zone table, layout, table
// and the plan on a 918 x 616 picture.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QtGlobal>

#include "core/calculation.h"
#include "qt/qimage_canvas.h"

namespace {

// Text on the picture needs the fonts of an application object.
void ensureGuiApplication() {
    if (QGuiApplication::instance()) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "sp_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

sp::Inputs wallInputs(const char* length, const char* width, const char* height = "2,6") {
    sp::Inputs in;
    in.length = length;
    in.width = width;
    in.height = height;
    in.mounting = sp::Mounting::Wall;
    return in;
}

void runWall(benchmark::State& state, const sp::Inputs& in) {
    ensureGuiApplication();
    sp::QImageCanvas canvas(918, 616);
    sp::Calculation calc(sp::NumberFormat{","}, canvas);
    for (auto _ : state) {
        calc.Raschet(in);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    if (!calc.drawn()) {
        state.SkipWithError(calc.status().c_str());
        return;
    }
    state.counters["sounders"] = calc.table().rowCount() - 1;
}

// One end-wall sounder in 5,5 x 3 m.
void BM_WallDefaults(benchmark::State& state) {
    runWall(state, wallInputs("5,5", "3"));
}
BENCHMARK(BM_WallDefaults)->Unit(benchmark::kMicrosecond);

// Eight staggered sounders in 60 x 12 m.
void BM_WallStaggered60x12(benchmark::State& state) {
    runWall(state, wallInputs("60", "12"));
}
BENCHMARK(BM_WallStaggered60x12)->Unit(benchmark::kMicrosecond);

// 99962 staggered sounders along a corridor 1200 km long.
void BM_WallNearTheBoundCorridor(benchmark::State& state) {
    runWall(state, wallInputs("1200000", "3"));
}
BENCHMARK(BM_WallNearTheBoundCorridor)->Unit(benchmark::kMillisecond);

// 99906 facing sounders in pairs millimetres apart, all inside a visible
// 240 x 27,9 m room: the plan draws each pixel's last sounder only.
void BM_WallNearTheBoundDense(benchmark::State& state) {
    runWall(state, wallInputs("240", "27,9", "1,744"));
}
BENCHMARK(BM_WallNearTheBoundDense)->Unit(benchmark::kMillisecond);

}  // namespace

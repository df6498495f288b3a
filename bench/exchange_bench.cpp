// SPDX-License-Identifier: GPL-3.0-or-later
// The files for CAD and spreadsheets from a finished layout: the DXF drawing
// and the XLSX workbook (whose inputs sheet includes the coverage survey), as
// bytes ready to be written.

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "bench/laid_room.h"
#include "core/calculation.h"
#include "exchange/dxf_plan.h"
#include "exchange/xlsx_table.h"

namespace {

using bench::Laid;
using bench::room;

void dxf(benchmark::State& state, const sp::Inputs& in) {
    const Laid laid(in);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = sp::planDxf(laid.calc).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["sounders"] = laid.calc.table().rowCount() - 1;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void xlsx(benchmark::State& state, const sp::Inputs& in) {
    const Laid laid(in);
    const std::chrono::year_month_day day{std::chrono::year{2026}, std::chrono::month{12},
                                          std::chrono::day{15}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const sp::FileBytes made = sp::tableXlsx(laid.inputs, laid.calc, day);
        if (!made.bytes) {
            state.SkipWithError(made.error.c_str());
            return;
        }
        bytes = made.bytes->size();
    }
    state.counters["sounders"] = laid.calc.table().rowCount() - 1;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

}  // namespace

BENCHMARK_CAPTURE(dxf, wall30_5x23_5,
                  room("30,5", "23,5", sp::Mounting::Wall, "2,6", "60", "98", "98"))
    ->Unit(benchmark::kMillisecond);
// 10000 sounders in a 100 x 100 grid.
BENCHMARK_CAPTURE(dxf, ceiling10000, room("1000", "640", sp::Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
// About 1000 sounders staggered along two walls 12 km long: each brings its
// zone and ten level lines of some hundred points.
BENCHMARK_CAPTURE(dxf, wall1000, room("12000", "3", sp::Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(xlsx, wall30_5x23_5,
                  room("30,5", "23,5", sp::Mounting::Wall, "2,6", "60", "98", "98"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(xlsx, ceiling10000, room("1000", "640", sp::Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(xlsx, wall10000, room("120000", "3", sp::Mounting::Wall))
    ->Unit(benchmark::kMillisecond);

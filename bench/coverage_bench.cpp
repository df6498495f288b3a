// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage check of a finished layout: the survey of the room as the
// report and the command-line check ask for it, and one pass of point queries
// over every pixel of a 918 x 616 plan, as an overlay would make it; the
// survey of a shaped room.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bench/laid_room.h"
#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "economy/ceiling_economy.h"
#include "model/polygon.h"
#include "model/task.h"

namespace {

using bench::Laid;
using bench::room;

// From the finished run to the figures: the sounders gathered into the
// field, then the survey.
void survey(benchmark::State& state, const sp::Inputs& in) {
    const Laid laid(in);
    for (auto _ : state) {
        const std::optional<sp::CoverageSurvey> s = sp::surveyCoverage(laid.calc);
        benchmark::DoNotOptimize(s);
    }
    state.counters["sounders"] = static_cast<double>(laid.calc.placements().size());
}

// Every pixel of the plan picture mapped to the room and asked for its level.
void plane(benchmark::State& state, const sp::Inputs& in, bool combined) {
    const Laid laid(in);
    const sp::SoundField field = *sp::soundFieldOf(laid.calc);
    const double a = laid.calc.state().a;
    const double b = laid.calc.state().b;
    for (auto _ : state) {
        double sum = 0;
        for (int py = 0; py < sp::kPlanHeight; ++py) {
            for (int px = 0; px < sp::kPlanWidth; ++px) {
                const double x = a * (px + 0.5) / sp::kPlanWidth;
                const double y = b * (py + 0.5) / sp::kPlanHeight;
                if (combined) {
                    sum += field.levelsAt(x, y).combined;
                } else {
                    sum += field.highestAt(x, y);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sounders"] = static_cast<double>(field.sounders().size());
}

void planeHighest(benchmark::State& state, const sp::Inputs& in) {
    plane(state, in, false);
}

void planeBoth(benchmark::State& state, const sp::Inputs& in) {
    plane(state, in, true);
}

// An L room in the 60 x 40 m frame, less its 35 x 25 m corner, with the
// frame's ceiling grid less the sounders that do not reach it; shaped, or
// surveyed as the whole frame for comparison.
void lRoom(benchmark::State& state, bool shaped) {
    const Laid laid(room("60", "40", sp::Mounting::Ceiling));
    const sp::CalcState& st = laid.calc.state();
    const sp::Polygon outline{{0, 0}, {60, 0}, {60, 15}, {25, 15}, {25, 40}, {0, 40}};
    const sp::Acoustics sounder{st.P0, st.Delta, st.h0};
    const double required = st.N + sp::kRequiredMargin;
    const double reach = sp::coverageRadius(sounder, required, std::hypot(st.a, st.b));
    std::vector<sp::Placement> sounders;
    for (const sp::Placement& p : laid.calc.placements()) {
        if (distanceTo(outline, {p.x, p.y}) <= reach) {
            sounders.push_back(p);
        }
    }
    const sp::SoundField field(sounder, st.a, st.b, required, sounders,
                               shaped ? outline : sp::Polygon{});
    for (auto _ : state) {
        const sp::CoverageSurvey s = field.survey();
        benchmark::DoNotOptimize(s);
    }
    state.counters["sounders"] = static_cast<double>(sounders.size());
}

}  // namespace

using sp::Mounting;

BENCHMARK_CAPTURE(survey, ceilingDefaults, room("5,5", "3", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(survey, wallDefaults, room("5,5", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(survey, ceiling30x12, room("30", "12", Mounting::Ceiling, "4", "70", "100", "88"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(survey, wall40x3, room("40", "3", Mounting::Wall))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(survey, wall30_5x23_5,
                  room("30,5", "23,5", Mounting::Wall, "2,6", "60", "98", "98"))
    ->Unit(benchmark::kMillisecond);
// 10000 sounders in a 100 x 100 grid.
BENCHMARK_CAPTURE(survey, ceiling10000, room("1000", "640", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
// About 10000 sounders staggered along two walls 120 km long.
BENCHMARK_CAPTURE(survey, wall10000, room("120000", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);

// About 100000 sounders: the 3000 x 2000 m room of 93744, and 99944 just
// within the bound.
BENCHMARK_CAPTURE(survey, ceiling3000x2000, room("3000", "2000", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(survey, ceilingNearTheBound, room("3200", "2000", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
// Elongated layouts of about 11000 sounders: a grid of 2199 x 5 along a
// 17,6 km hall 40 m wide, and facing pairs along a 21 km hall 25 m wide.
BENCHMARK_CAPTURE(survey, ceilingElongated, room("17600", "40", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(survey, wallElongated, room("21000", "25", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(lRoom, shaped60x40, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lRoom, itsFrame60x40, false)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(planeHighest, ceilingDefaults, room("5,5", "3", Mounting::Ceiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeHighest, wallDefaults, room("5,5", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeHighest, ceiling30x12,
                  room("30", "12", Mounting::Ceiling, "4", "70", "100", "88"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeHighest, wall40x3, room("40", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);
// The combined level visits every sounder at every pixel.
BENCHMARK_CAPTURE(planeBoth, ceiling30x12,
                  room("30", "12", Mounting::Ceiling, "4", "70", "100", "88"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(planeBoth, wall40x3, room("40", "3", Mounting::Wall))
    ->Unit(benchmark::kMillisecond);

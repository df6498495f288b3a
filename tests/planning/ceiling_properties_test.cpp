// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of ceiling runs over seeded random inputs: the grid is the one
// the search as first written finds wherever that search ends, every run ends
// in a layout or a message, and a layout covers the room with its sounders
// inside it, numbered in order, drawn rings first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/calculation.h"
#include "planning/ceiling_layout.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/run_invariants.h"

namespace sp {
namespace {

constexpr int kPlanWidth = 918;
constexpr int kPlanHeight = 616;
constexpr double kEndless = std::numeric_limits<double>::infinity();

struct Grid {
    double n;
    double m;
    double count;
};

// The grid search step by step as first written, counts as reals, with a
// column count that is not finite taken as endless. It stops at i <= n0 or
// after `steps` more rows.
Grid searchAsWritten(double a, double b, double r, int steps) {
    const auto columns = [&](double j) {
        const double divisor = 4 * (r * r) - b * b / (j * j);
        const double x = std::sqrt(a * a / divisor);
        return divisor > 0 && std::isfinite(x) ? std::trunc(x) + 1 : kEndless;
    };
    const double n0 = std::trunc(a / 2 / r) + 1;
    const double m0 = std::trunc(b / 2 / r) + 1;
    double j = m0;
    double i = columns(j);
    Grid best{i, j, i * j};
    for (int step = 0; step < steps && !(i <= n0); ++step) {
        j += 1;
        i = columns(j);
        if (i * j < best.count) {
            best = {i, j, i * j};
        }
    }
    return best;
}

struct GridInputs {
    double a;
    double b;
    double r;
};

// Rooms from 1 cm to 10 km; radii from a fifth of the length down to a
// sixtieth of it, a third of them set so that a / 2 / r or b / 2 / r lands
// on a whole number or a step or two beside it, where the search was
// known to go wrong.
GridInputs randomGrid(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double a = std::pow(10.0, -2 + 6 * unit(rng));
    const double b = unit(rng) < 0.2 ? a : a * (0.01 + 0.99 * unit(rng));
    double r = a / 2 / (0.2 + 60 * unit(rng));
    if (unit(rng) < 0.35) {
        const double side = unit(rng) < 0.5 ? a : b;
        const int whole = 1 + static_cast<int>(20 * unit(rng));
        r = side / 2 / whole;
        for (int nudge = static_cast<int>(5 * unit(rng)) - 2; nudge != 0;
             nudge += nudge < 0 ? 1 : -1) {
            r = std::nextafter(r, nudge < 0 ? 0.0 : kEndless);
        }
    }
    return {a, b, r};
}

TEST(CeilingProperties, GridIsTheOneTheSearchAsFirstWrittenFinds) {
    std::mt19937_64 rng(20240611);
    for (int k = 0; k < 400; ++k) {
        const GridInputs g = randomGrid(rng);
        CalcState st;
        st.a = g.a;
        st.b = g.b;
        Kolichestvo(st, g.r);
        // The mended search always stops within kMaxSounders rows, so the
        // search as written, given as many, has seen every candidate that
        // could be smaller.
        const Grid best = searchAsWritten(g.a, g.b, g.r, kMaxSounders + 2);
        const std::string where = "a " + std::to_string(g.a) + " b " + std::to_string(g.b) + " r " +
                                  std::to_string(g.r) + " case " + std::to_string(k);
        if (best.count > kMaxSounders) {
            EXPECT_EQ(st.nmin, 0) << where;
            EXPECT_EQ(st.mmin, 0) << where;
        } else {
            EXPECT_EQ(st.nmin, best.n) << where;
            EXPECT_EQ(st.mmin, best.m) << where;
        }
    }
}

std::string randomText(std::mt19937_64& rng, double lo, double hi, bool logarithmic) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double u = unit(rng);
    const double v = logarithmic ? lo * std::pow(hi / lo, u) : lo + (hi - lo) * u;
    return formatReal(roundCents(v), NumberFormat{","});
}

Inputs randomInputs(std::mt19937_64& rng) {
    Inputs in;
    in.length = randomText(rng, 0.05, 3000, true);
    in.width = randomText(rng, 0.05, 3000, true);
    in.height = randomText(rng, 1.51, 15, true);
    in.noise = randomText(rng, 20, 100, false);
    in.level0 = randomText(rng, 70, 140, false);
    in.level90 = formatReal(roundCents(parseReal(in.level0, NumberFormat{","}).value_or(0) -
                                       std::uniform_real_distribution<double>(0, 30)(rng)),
                            NumberFormat{","});
    return in;
}

TEST(CeilingProperties, EveryRunEndsInALayoutOrAMessageAndALayoutCoversTheRoom) {
    std::mt19937_64 rng(7);
    testing_support::CountingCanvas canvas(kPlanWidth, kPlanHeight);
    int layouts = 0;
    for (int k = 0; k < 500; ++k) {
        const Inputs in = randomInputs(rng);
        Calculation calc(NumberFormat{","}, canvas);
        const RunOutcome outcome = calc.Raschet(in);
        const std::string where = in.length + " x " + in.width + ", " + in.height + " m, " +
                                  in.noise + ", " + in.level0 + ", " + in.level90 + " dB";
        EXPECT_EQ(testing_support::checkRun(calc, canvas, outcome), "") << where;
        ASSERT_NE(outcome.kind, RunOutcome::Kind::ConversionError) << where;
        if (outcome.kind != RunOutcome::Kind::Layout) {
            continue;
        }
        ++layouts;
        const CalcState& s = calc.state();
        EXPECT_EQ(calc.table().rowCount() - 1, s.nmin * s.mmin) << where;
        // Every cell of the grid lies within the coverage circle of its sounder.
        const double halfX = s.a / s.nmin / 2;
        const double halfY = s.b / s.mmin / 2;
        EXPECT_LE(halfX * halfX + halfY * halfY, s.rP * s.rP * (1 + 1e-12)) << where;
    }
    // The inputs must reach layouts often enough for the checks to mean something.
    EXPECT_GT(layouts, 100);
}

TEST(CeilingProperties, EveryRingComesBeforeTheDotsAndEveryShapeSitsOnASounder) {
    std::mt19937_64 rng(11);
    RecordingCanvas canvas(kPlanWidth, kPlanHeight);
    int plans = 0;
    for (int k = 0; plans < 60 && k < 2000; ++k) {
        Inputs in = randomInputs(rng);
        in.length = randomText(rng, 0.05, 60, true);
        in.width = randomText(rng, 0.05, 60, true);
        Calculation calc(NumberFormat{","}, canvas);
        if (calc.Raschet(in).kind != RunOutcome::Kind::Layout) {
            continue;
        }
        ++plans;
        const CalcState& s = calc.state();
        std::vector<std::pair<int, int>> centres;
        for (int t = 1; t < calc.table().rowCount(); ++t) {
            centres.emplace_back(s.otstup2 + static_cast<int>(calc.cellValue(1, t) * s.kof),
                                 s.otstup2 + static_cast<int>(calc.cellValue(2, t) * s.kof));
        }
        bool dotSeen = false;
        for (const auto& e : canvas.callsOf(RecordingCanvas::Op::Ellipse)) {
            const std::pair<int, int> centre{(e.x1 + e.x2) / 2, (e.y1 + e.y2) / 2};
            EXPECT_EQ(e.x2 - e.x1, e.y2 - e.y1) << in.length << " x " << in.width;
            EXPECT_NE(std::find(centres.begin(), centres.end(), centre), centres.end())
                << in.length << " x " << in.width;
            const bool ring = !e.brushSolid && e.pen != kBlack;
            dotSeen = dotSeen || e.brushSolid;
            EXPECT_FALSE(ring && dotSeen) << in.length << " x " << in.width;
            EXPECT_LT(e.pen.r, 200);
        }
        EXPECT_TRUE(dotSeen) << in.length << " x " << in.width;
    }
    EXPECT_EQ(plans, 60);
}

}  // namespace
}  // namespace sp

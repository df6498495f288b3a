// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep over a grid of extreme and ordinary inputs, both mountings: every
// run ends quickly, and what it leaves is consistent.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/run_invariants.h"

namespace sp {
namespace {

// A run this slow would freeze typing: fail. Anything below is reported only,
// so that a busy CI machine cannot make the test flaky. The sanitizers slow a
// run about tenfold.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kHangSeconds = 20.0;
#else
// The limit applies to each single run, not to the whole sweep.
constexpr double kHangSeconds = 2.0;
#endif

// Writes a number as the user would type it, with a decimal comma. The separator has to match the
// NumberFormat given to the Calculation in the test below, since the inputs reach it as text.
std::string text(double v) {
    return formatReal(v, NumberFormat{","});
}

TEST(Sweep, EveryRunEndsQuicklyAndLeavesConsistentOutputs) {
    const std::vector<double> lengths = {0.001, 1, 5.5, 33.954056505404026, 1000, 1e6};
    const std::vector<double> widths = {0.001, 3, 28.15, 1e6};
    const std::vector<double> heights = {1.5000001, 2.6, 5, 100, 1e4};
    const std::vector<double> noises = {-1000, 0, 60, 120, 1000};
    const std::vector<double> levels0 = {0.001, 98, 105, 300, 5000};

    testing_support::CountingCanvas canvas(918, 616);
    // One Calculation and one canvas serve the whole sweep, so each run starts from whatever the
    // run before it left, be it a layout or a refusal.
    Calculation calc(NumberFormat{","}, canvas);

    double slowest = 0;
    std::string slowestInputs;
    int runs = 0;
    int layouts = 0;
    // The full product is 6 × 4 × 5 × 5 × 5 rooms and levels, times 3 values of level90 and 2
    // mountings: 18000 runs. One more value in a list multiplies that.
    for (const double length : lengths) {
        for (const double width : widths) {
            for (const double height : heights) {
                for (const double noise : noises) {
                    for (const double level0 : levels0) {
                        // Equal to level0, a tenth lower, or almost nothing: 98 gives 98, 88.2 and
                        // 0.001. For level0 = 0.001 the first and last coincide, so those runs
                        // repeat.
                        for (const double level90 : {level0, level0 * 0.9, 0.001}) {
                            for (const Mounting m : {Mounting::Ceiling, Mounting::Wall}) {
                                const Inputs in{text(length),
                                                text(width),
                                                text(height),
                                                text(noise),
                                                text(level0),
                                                text(level90),
                                                m};
                                const auto start = std::chrono::steady_clock::now();
                                const RunOutcome outcome = calc.Raschet(in);
                                // The clock is read before the label is built and the outputs are
                                // checked, so only Raschet is timed.
                                const double seconds = std::chrono::duration<double>(
                                                           std::chrono::steady_clock::now() - start)
                                                           .count();
                                const std::string where =
                                    in.length + " × " + in.width + ", " + in.height + " м, " +
                                    in.noise + ", " + in.level0 + ", " + in.level90 +
                                    (m == Mounting::Wall ? ", wall" : ", ceiling");
                                // An empty string means no fault; otherwise the text appears in
                                // the failure beside the inputs. ASSERT leaves the test at the
                                // first bad run, so the summary below is then not reached.
                                ASSERT_EQ(testing_support::checkRun(calc, canvas, outcome), "")
                                    << where;
                                ASSERT_LT(seconds, kHangSeconds) << where;
                                if (seconds > slowest) {
                                    slowest = seconds;
                                    slowestInputs = where;
                                }
                                ++runs;
                                // The comparison adds 1 for a layout and 0 for any other outcome.
                                layouts += outcome.kind == RunOutcome::Kind::Layout;
                            }
                        }
                    }
                }
            }
        }
    }
    RecordProperty("slowest_run_ms", std::to_string(slowest * 1000));
    RecordProperty("slowest_inputs", slowestInputs);
    std::printf("%d runs, %d layouts; slowest %.3f ms: %s\n", runs, layouts, slowest * 1000,
                slowestInputs.c_str());
    // Without this the sweep would also pass if every input were refused and no layout were ever
    // checked.
    EXPECT_GT(layouts, 0);
}

}  // namespace
}  // namespace sp

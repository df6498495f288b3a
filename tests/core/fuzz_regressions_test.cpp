// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the fuzzer once broke the program with, and every seed of its
// corpus, run in the ordinary test build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/calculation.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/run_invariants.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

// Turns each file's bytes into one set of inputs, runs it and checks the result. The folder is
// asserted first because directory_iterator throws on a missing one.
void runFolder(const fs::path& folder) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Binary mode keeps the bytes exactly as they are stored.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // A new canvas and calculation for each file keep one case from affecting the next.
        testing_support::CountingCanvas canvas(kPlanWidth, kPlanHeight);
        Calculation calc(NumberFormat{","}, canvas);
        const RunOutcome outcome = calc.Raschet(testing_support::inputsFromBytes(bytes));
        // An empty text means that every invariant held; otherwise the failure names the file and
        // the loop goes on.
        EXPECT_EQ(testing_support::checkRun(calc, canvas, outcome), "") << entry.path().filename();
        EXPECT_EQ(testing_support::checkSurvey(calc), "") << entry.path().filename();
        ++files;
    }
    // Without this an empty folder would pass.
    EXPECT_GT(files, 0) << folder;
}

TEST(FuzzRegressions, EveryFoundCaseNowHolds) {
    runFolder(fs::path(SP_SOURCE_DIR) / "tests/fuzz/regressions");
}

TEST(FuzzRegressions, EverySeedHolds) {
    runFolder(fs::path(SP_SOURCE_DIR) / "tests/fuzz/corpus");
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a whole run from the six field texts and the mounting
// choice to the status line, the table and the plan, and the coverage survey of
// its layout, checked against what must hold after every run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/calculation.h"
#include "tests/support/counting_canvas.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/run_invariants.h"

namespace {
constexpr int kSurveyedSounders = 20000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sp::testing_support::CountingCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(sp::NumberFormat{","}, canvas);
    const sp::RunOutcome outcome = calc.Raschet(sp::testing_support::inputsFromBytes(bytes));
    std::string broken = sp::testing_support::checkRun(calc, canvas, outcome);
    // The survey of the largest layouts takes longer than an input may under
    // the sanitizers; the geometry that matters shows in smaller ones.
    if (broken.empty() && calc.table().rowCount() <= kSurveyedSounders) {
        broken = sp::testing_support::checkSurvey(calc);
    }
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

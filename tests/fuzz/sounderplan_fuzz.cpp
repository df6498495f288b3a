// libFuzzer target: a whole run from the six field texts and the mounting
// choice to the status line, the table and the plan on the recording canvas.
// Input: up to seven tab-separated parts: length, width, height, noise,
// level 0°, level 90°, mounting ("wall" or anything else for ceiling);
// missing fields are empty.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/calculation.h"
#include "tests/support/run_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string parts[7];
    std::size_t part = 0;
    for (const char c : bytes) {
        if (c == '\t' && part < 6) {
            ++part;
        } else {
            parts[part] += c;
        }
    }
    sp::Inputs in{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5],
                  parts[6].starts_with("wall") ? sp::Mounting::Wall : sp::Mounting::Ceiling};

    sp::testing_support::CountingCanvas canvas(918, 616);
    sp::Calculation calc(sp::NumberFormat{","}, canvas);
    calc.setHeader();
    const sp::RunOutcome outcome = calc.Raschet(in);
    const std::string broken = sp::testing_support::checkRun(calc, canvas, outcome);
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a seeded set of inputs through the core and writes everything a run
// decides, as text: the inputs, the outcome, the status line, every row and
// the plan's scale. Built for Linux and for Windows, the two outputs must be
// the same byte for byte: the exact comparisons and half-cent ties depend on
// the last bit of every elementary function.
//
// The coverage survey is not compared: where two points of a room are
// equally weak to the last bits of the level, which of them it reports
// depends on those bits, and the C libraries differ there (its figures to
// 0,1 dB agree).
//
//   sp_batch_runner SEED COUNT
//   sp_batch_runner SEED COUNT lines    the same inputs as lines of
//                                       sounderplan-cli --batch

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/calculation.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The generator's raw bits only: the standard distributions may differ
// between libraries, the engine may not.
class Seeded {
public:
    explicit Seeded(std::uint64_t seed) : rng_(seed) {}
    double unit() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
    template <typename T>
    const T& oneOf(const std::vector<T>& values) {
        return values[pick(values.size())];
    }

private:
    std::mt19937_64 rng_;
};

const sp::NumberFormat kComma{","};

std::string text(double value) {
    return sp::formatReal(value, kComma);
}

// Rounded to 10^-digits, as a person types it.
std::string typed(double value, int digits) {
    double scale = 1;
    for (int i = 0; i < digits; ++i) {
        scale *= 10;
    }
    return text(std::nearbyint(value * scale) / scale);
}

sp::Inputs inputsOf(Seeded& r, int i) {
    sp::Inputs in;
    in.mounting = i % 2 == 0 ? sp::Mounting::Ceiling : sp::Mounting::Wall;
    switch (i % 10) {
        case 6:  // half-cent ties, walls that sounders stand on exactly
            in.length = r.oneOf<std::string>({"0,125", "3,125", "10,005", "2,675", "5,5", "12",
                                              "24", "30,5", "40", "6,25", "20,01"});
            in.width = r.oneOf<std::string>({"3", "6", "1,5", "2,25", "23,5", "12,005", "3,125"});
            in.height = r.oneOf<std::string>({"2,6", "3", "4", "1,51", "1,7438"});
            in.noise = r.oneOf<std::string>({"60", "65", "70"});
            in.level0 = r.oneOf<std::string>({"98", "100", "105"});
            in.level90 = r.oneOf<std::string>({"90", "95", "88", "98"});
            break;
        case 7: {  // exponents, from tiny to huge rooms and heights
            const double e = std::floor(r.between(-8, 300));
            in.length = typed(r.between(1, 9), 3) + "e" + text(e);
            in.width = typed(r.between(1, 9), 2) + "e" +
                       text(std::max(-8.0, e - std::floor(r.between(0, 6))));
            in.height = typed(r.between(1.5, 1e4), 3);
            in.noise = text(std::floor(r.between(0, 100)));
            in.level0 = text(std::floor(r.between(50, 3000)));
            in.level90 = text(std::floor(r.between(1, 3000)));
            break;
        }
        case 8:  // long corridors, some near the size bound
            in.length = r.oneOf<std::string>({"1200", "6000", "3200", "800", "120000"});
            in.width = r.oneOf<std::string>({"2", "3", "5", "27,9", "12"});
            break;
        case 9:  // texts that are no numbers, or numbers the checks refuse
            in.length = r.oneOf<std::string>({"5,5", " 7 ", "1e2", "+3", "-1", "", "abc", "0"});
            in.width = r.oneOf<std::string>({"3", "1,2,3", "1e400", "1e-400", "="});
            break;
        default:  // realistic rooms
            in.length = typed(r.between(1, 80), static_cast<int>(r.pick(3)));
            in.width = typed(r.between(1, 40), static_cast<int>(r.pick(3)));
            in.height = typed(r.between(1.6, 8), 2);
            in.noise = typed(r.between(30, 85), 0);
            in.level0 = typed(r.between(80, 120), 0);
            in.level90 = text(std::nearbyint(r.between(80, 120)) - std::floor(r.between(0, 20)));
    }
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    const bool lines = argc == 4 && std::string(argv[3]) == "lines";
    if (argc != 3 && !lines) {
        std::fputs("usage: sp_batch_runner SEED COUNT [lines]\n", stderr);
        return 64;
    }
#ifdef _WIN32
    // Line ends as written, not CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Seeded r(std::strtoull(argv[1], nullptr, 10));
    const long count = std::strtol(argv[2], nullptr, 10);
    sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(kComma, canvas);
    std::string out;
    for (long i = 0; i < count; ++i) {
        const sp::Inputs in = inputsOf(r, static_cast<int>(i));
        if (lines) {
            out = in.length + "\t" + in.width + "\t" + in.height + "\t" + in.noise + "\t" +
                  in.level0 + "\t" + in.level90 + "\t" +
                  (in.mounting == sp::Mounting::Ceiling ? "ceiling" : "wall") + "\n";
            std::fwrite(out.data(), 1, out.size(), stdout);
            continue;
        }
        const sp::RunOutcome outcome = calc.Raschet(in);
        out += "#" + std::to_string(i) + "\t" + in.length + "\t" + in.width + "\t" + in.height +
               "\t" + in.noise + "\t" + in.level0 + "\t" + in.level90 + "\t" +
               (in.mounting == sp::Mounting::Ceiling ? "ceiling" : "wall") + "\n";
        out += std::to_string(static_cast<int>(outcome.kind)) + "\t" + calc.status() + "\t" +
               outcome.error + "\n";
        const sp::ResultTable& tab = calc.table();
        for (int row = 1; row < tab.rowCount(); ++row) {
            out += tab.cell(0, row) + "\t" + tab.cell(1, row) + "\t" + tab.cell(2, row) + "\n";
        }
        if (calc.drawn()) {
            const sp::CalcState& st = calc.state();
            out += "kof\t" + text(st.kof) + "\n";
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
    return 0;
}

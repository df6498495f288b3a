// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the window's kind, counted by callgrind: the calculation with
// its plan drawn on the window's picture. The run is made once before it is
// counted, so that what Qt loads on first use (fonts above all) stays out.
// Run under `valgrind --tool=callgrind --collect-atstart=no`; outside
// valgrind it only runs.

#include <valgrind/callgrind.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "core/calculation.h"
#include "qt/qimage_canvas.h"

namespace {

struct Workload {
    const char* name;
    sp::Inputs inputs;
};

// The default rooms of both mountings and a room of some 500 sounders of
// each.
const Workload kWorkloads[] = {
    {"ceiling-defaults", sp::Inputs{}},
    {"wall-defaults", sp::Inputs{"5,5", "3", "2,6", "60", "98", "90", sp::Mounting::Wall}},
    {"ceiling-500", sp::Inputs{"84", "42", "4", "70", "100", "88", sp::Mounting::Ceiling}},
    {"wall-500", sp::Inputs{"6000", "3", "2,6", "60", "98", "90", sp::Mounting::Wall}},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sp_instruction_probe WORKLOAD\n");
        return 64;
    }
    const Workload* chosen = nullptr;
    for (const Workload& w : kWorkloads) {
        if (std::strcmp(w.name, argv[1]) == 0) {
            chosen = &w;
        }
    }
    if (chosen == nullptr) {
        std::fprintf(stderr, "sp_instruction_probe: no workload %s\n", argv[1]);
        return 64;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    sp::QImageCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(sp::NumberFormat{","}, canvas);
    calc.Raschet(chosen->inputs);
    CALLGRIND_TOGGLE_COLLECT;
    const sp::RunOutcome outcome = calc.Raschet(chosen->inputs);
    CALLGRIND_TOGGLE_COLLECT;
    // A run that ends otherwise than in a layout measures nothing worth
    // guarding.
    if (outcome.kind != sp::RunOutcome::Kind::Layout) {
        std::fprintf(stderr, "sp_instruction_probe: %s laid out nothing\n", chosen->name);
        return 1;
    }
    std::printf("%s\t%d sounders\n", chosen->name, calc.table().rowCount() - 1);
    return 0;
}

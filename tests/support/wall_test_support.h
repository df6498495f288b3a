// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the wall tests of the model, the planning and the drawing: a fresh
// calculation on a recording canvas, wall inputs, and the table as text.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "drawing/plan_canvas.h"
#include "tests/support/calculation_fixture.h"
#include "tests/support/field_text.h"
#include "tests/support/recording_canvas.h"

namespace sp::wall_test {

// The shared calculation fixture (on a recording canvas) with copies of a
// run's state and table: after run, st and tab hold them, and the drawing
// and planning steps can be called on them again (plan draws on the
// fixture's canvas).
struct Fixture : testing_support::Fixture {
    CalcState st;
    ResultTable tab;
    NumberFormat format{","};
    PlanSurface plan{st, tab, format, canvas};

    RunOutcome run(const Inputs& in) {
        const RunOutcome outcome = calc.Raschet(in);
        st = calc.state();
        tab = calc.table();
        return outcome;
    }
};

// Wall mounting with the window's defaults for every field not given.
inline Inputs wall(std::string length = "5,5", std::string width = "3", std::string height = "2,6",
                   std::string noise = "60", std::string level0 = "98",
                   std::string level90 = "90") {
    Inputs in;
    in.length = std::move(length);
    in.width = std::move(width);
    in.height = std::move(height);
    in.noise = std::move(noise);
    in.level0 = std::move(level0);
    in.level90 = std::move(level90);
    in.mounting = Mounting::Wall;
    return in;
}

using testing_support::exactText;

using Row = std::array<std::string, 3>;

// The data rows of the table: number, X and Y as text.
inline std::vector<Row> rowsOf(const ResultTable& table) {
    std::vector<Row> rows;
    for (int r = 1; r < table.rowCount(); ++r) {
        rows.push_back({table.cell(0, r), table.cell(1, r), table.cell(2, r)});
    }
    return rows;
}
inline std::vector<Row> rowsOf(const Calculation& calc) {
    return rowsOf(calc.table());
}

// The table as the driver leaves it before a calculation: the header and one
// row numbered 1 with empty X and Y.
inline void resetTable(ResultTable& t) {
    t.setRowCount(2);
    t.setCell(0, 1, "1");
    t.setCell(1, 1, "");
    t.setCell(2, 1, "");
}

inline bool isResetRow(const ResultTable& t) {
    return t.rowCount() == 2 && t.cell(0, 1) == "1" && t.cell(1, 1).empty() && t.cell(2, 1).empty();
}
inline bool isResetRow(const Calculation& calc) {
    return isResetRow(calc.table());
}

}  // namespace sp::wall_test

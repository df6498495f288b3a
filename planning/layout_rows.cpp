// SPDX-License-Identifier: GPL-3.0-or-later
#include "planning/layout_rows.h"

#include <utility>

namespace sp {

// A filled X cell marks a row as taken, so write the row before asking for another, or the same
// one comes back.
int LayoutRows::nextSounderRow() {
    const int last = tab_.rowCount() - 1;
    // The driver's row 1 has an empty X cell and is filled first.
    if (last < 1 || !tab_.cell(1, last).empty()) {
        tab_.setRowCount(tab_.rowCount() + 1);
    }
    return tab_.rowCount() - 1;
}

int LayoutRows::nextPairRow() {
    const int last = tab_.rowCount() - 1;
    const bool lastFree = last >= 1 && tab_.cell(1, last).empty();
    // A free last row becomes the pair's first: 2 rows grow to 3 and the pair starts at 1;
    // otherwise 3 grow to 5 and it starts at 3.
    tab_.setRowCount(tab_.rowCount() + (lastFree ? 1 : 2));
    return tab_.rowCount() - 2;
}

void LayoutRows::writeRow(int n, std::string x, std::string y) {
    tab_.setCell(0, n, std::to_string(n));
    tab_.setCell(1, n, std::move(x));
    tab_.setCell(2, n, std::move(y));
}

void LayoutRows::place(int n, double x, double y, Facing facing) {
    const auto row = static_cast<std::size_t>(n);
    if (placements_.size() < row) {
        placements_.resize(row);
    }
    // Row 0 has no placement, so n must be at least 1.
    placements_[row - 1] = {x, y, facing};
}

}  // namespace sp

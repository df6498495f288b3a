// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the planners write a layout: the result table, one row per sounder
// with its number and its X and Y as text, and beside it each sounder's exact
// position and facing. The shared messages of a layout that cannot be made.

#include <string>
#include <string_view>
#include <vector>

#include "model/number_text.h"
#include "model/result_table.h"
#include "model/sound_level.h"

namespace sp {

inline constexpr std::string_view kImpossibleText =
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя.";
inline constexpr std::string_view kTooManyText =
    "Слишком большое количество оповещателей (более 100000). Проверьте исходные данные.";

class LayoutRows {
public:
    // The table and the placements must outlive the rows.
    LayoutRows(ResultTable& table, std::vector<Placement>& placements, const NumberFormat& format)
        : tab_(table), placements_(placements), format_(format) {}

    ResultTable& table() { return tab_; }
    std::vector<Placement>& placements() { return placements_; }

    // A real as the user sees it.
    std::string numberText(double value) const { return formatReal(value, format_); }

    // The row growth rule: the row of the next sounder, or the first row of
    // the next pair. The reset row 1, whose X cell is empty, is filled first.
    int nextSounderRow();
    int nextPairRow();
    void writeRow(int n, std::string x, std::string y);
    // Records the sounder of table row n beside its text.
    void place(int n, double x, double y, Facing facing);

private:
    ResultTable& tab_;
    std::vector<Placement>& placements_;
    const NumberFormat& format_;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sp {

// The result table: a grid of text, three columns. Row 0 is the header;
// each further row is one sounder: its number, X and Y in metres as text.
class ResultTable {
public:
    static constexpr int kColumns = 3;

    ResultTable() : rows_(2) {}

    int rowCount() const { return static_cast<int>(rows_.size()); }
    // New rows come with empty cells; rows cut off are gone.
    void setRowCount(int count) { rows_.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }

    const std::string& cell(int column, int row) const {
        return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    void setCell(int column, int row, std::string text) {
        rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    }

private:
    std::vector<std::array<std::string, kColumns>> rows_;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/table_text.h"

#include "model/result_table.h"

namespace sp {

namespace {

// Writes the result table as tab-separated text or as CSV through one shared walk, row by row and
// left to right. The caller's cell function gets each cell's text with its column and row and
// decides what is written. The separator goes only between cells, the line end after every row,
// the last one included.
template <typename Cell>
std::string joinedRows(const ResultTable& table, std::string_view separator,
                       std::string_view lineEnd, Cell cell) {
    std::string out;
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < ResultTable::kColumns; ++column) {
            if (column > 0) {
                out += separator;
            }
            out += cell(table.cell(column, row), column, row);
        }
        out += lineEnd;
    }
    return out;
}

}  // namespace

std::string csvField(const std::string& text, const NumberFormat& format) {
    // The test for an empty separator comes first because find returns 0 for an empty string,
    // which would quote every field.
    const bool quoted = text.find_first_of(",;\t\"\r\n") != std::string::npos ||
                        (!format.decimalSeparator.empty() &&
                         text.find(format.decimalSeparator) != std::string::npos);
    if (!quoted) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out + "\"";
}

std::string tableTabText(const ResultTable& table) {
    return joinedRows(table, "\t", "\n", [](const std::string& cell, int, int) { return cell; });
}

std::string listSeparator(const NumberFormat& format) {
    return format.decimalSeparator == "," ? ";" : ",";
}

std::string tableCsv(const ResultTable& table, const NumberFormat& format) {
    return "\xEF\xBB\xBF" + joinedRows(table, listSeparator(format), "\r\n",
                                       [&](const std::string& cell, int column, int row) {
                                           // Only an empty first header cell gets the title,
                                           // written without csvField; a filled one is treated
                                           // like the other cells.
                                           if (row == 0 && column == 0 && cell.empty()) {
                                               return std::string(kNumberColumnTitle);
                                           }
                                           return csvField(cell, format);
                                       });
}

}  // namespace sp

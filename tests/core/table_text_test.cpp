// SPDX-License-Identifier: GPL-3.0-or-later
// The table as other programs get it: tab-separated text for the clipboard
// and CSV files, every cell as the table shows it.

#include <gtest/gtest.h>

#include <string>

#include "model/result_table.h"
#include "model/table_text.h"

namespace sp {
namespace {

ResultTable table(std::initializer_list<std::array<const char*, 3>> rows) {
    ResultTable t;
    t.setRowCount(static_cast<int>(rows.size()));
    int row = 0;
    for (const auto& cells : rows) {
        for (int column = 0; column < ResultTable::kColumns; ++column) {
            t.setCell(column, row, cells[static_cast<std::size_t>(column)]);
        }
        ++row;
    }
    return t;
}

TEST(TableText, TabTextHasEveryRowHeaderIncludedAndCellsAsShown) {
    const ResultTable t = table({{"", "X, м", "Y, м"}, {"1", "3,75", "3"}, {"2", "-1,5E+20", ""}});
    EXPECT_EQ(tableTabText(t), "\tX, м\tY, м\n1\t3,75\t3\n2\t-1,5E+20\t\n");
}

TEST(TableText, ListSeparatorFollowsTheDecimalSeparator) {
    EXPECT_EQ(listSeparator(NumberFormat{","}), ";");
    EXPECT_EQ(listSeparator(NumberFormat{"."}), ",");
}

TEST(TableText, CsvHasBomCrLfAndQuotesFieldsThatHoldTheSeparator) {
    const ResultTable t = table({{"", "X, м", "Y, м"}, {"1", "3,75", "3"}});
    // With ";" the header's comma needs no quotes; with "," both the header
    // and the decimal commas do.
    EXPECT_EQ(tableCsv(t, ";"), "\xEF\xBB\xBF;X, м;Y, м\r\n1;3,75;3\r\n");
    EXPECT_EQ(tableCsv(t, ","), "\xEF\xBB\xBF,\"X, м\",\"Y, м\"\r\n1,\"3,75\",3\r\n");
}

TEST(TableText, CsvDoublesQuotesAndQuotesLineBreaks) {
    const ResultTable t = table({{"a\"b", "c\nd", "e\rf"}});
    EXPECT_EQ(tableCsv(t, ";"), "\xEF\xBB\xBF\"a\"\"b\";\"c\nd\";\"e\rf\"\r\n");
}

}  // namespace
}  // namespace sp

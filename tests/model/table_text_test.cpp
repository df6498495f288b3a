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

// The clipboard's text: a paste splits at tabs alone, so nothing is quoted.
TEST(TableText, TabTextHasEveryRowHeaderIncludedAndCellsAsShown) {
    const ResultTable t = table({{"", "X, м", "Y, м"}, {"1", "3,75", "3"}, {"2", "-1,5E+20", ""}});
    EXPECT_EQ(tableTabText(t), "\tX, м\tY, м\n1\t3,75\t3\n2\t-1,5E+20\t\n");
}

TEST(TableText, ListSeparatorFollowsTheDecimalSeparator) {
    EXPECT_EQ(listSeparator(NumberFormat{","}), ";");
    EXPECT_EQ(listSeparator(NumberFormat{"."}), ",");
}

TEST(TableText, CsvNamesTheNumberColumnAndQuotesEveryDecimalAndListSeparator) {
    const ResultTable t = table({{"", "X, м", "Y, м"}, {"1", "3,75", "3"}, {"2", "-1,5E+20", ""}});
    // Spreadsheets' import dialogs tick tab, comma and semicolon at once: a
    // field with any of them, or with the decimal separator, is quoted.
    EXPECT_EQ(tableCsv(t, NumberFormat{","}),
              "\xEF\xBB\xBF№;\"X, м\";\"Y, м\"\r\n1;\"3,75\";3\r\n2;\"-1,5E+20\";\r\n");
    const ResultTable english =
        table({{"", "X, м", "Y, м"}, {"1", "3.75", "3"}, {"2", "-1.5E+20", ""}});
    EXPECT_EQ(tableCsv(english, NumberFormat{"."}),
              "\xEF\xBB\xBF№,\"X, м\",\"Y, м\"\r\n1,\"3.75\",3\r\n2,\"-1.5E+20\",\r\n");
}

TEST(TableText, CsvFieldQuotesAsSpreadsheetsNeedAndDoublesQuotes) {
    struct Case {
        const char* text;
        const char* decimalSeparator;
        const char* field;
    };
    const Case cases[] = {
        {"12", ",", "12"},
        {"1,36", ",", "\"1,36\""},
        {"1.36", ",", "1.36"},  // a text to a Russian reader: no separator splits it
        {"1.36", ".", "\"1.36\""},
        {"Зал; 1", ".", "\"Зал; 1\""},
        {"a\tb", ",", "\"a\tb\""},
        {"a\"b", ",", "\"a\"\"b\""},
        {"c\nd", ",", "\"c\nd\""},
        {"e\rf", ",", "\"e\rf\""},
        {"", ",", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvField(c.text, NumberFormat{c.decimalSeparator}), c.field)
            << c.text << " with " << c.decimalSeparator;
    }
}

TEST(TableText, HeaderCellsThatAreNotBlankStayInTheCsv) {
    const ResultTable t = table({{"a\"b", "c\nd", "e\rf"}});
    EXPECT_EQ(tableCsv(t, NumberFormat{","}), "\xEF\xBB\xBF\"a\"\"b\";\"c\nd\";\"e\rf\"\r\n");
}

}  // namespace
}  // namespace sp

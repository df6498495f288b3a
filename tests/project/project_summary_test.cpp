// SPDX-License-Identifier: GPL-3.0-or-later
// The project's summary: its rows with typed cells, the CSV in the user's
// format, and that CSV read back as the rooms it lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project_summary.h"

#include "coverage/coverage_text.h"
#include "project/room_import.h"
#include "tests/support/project_printers.h"
#include "tests/support/typical_rooms.h"

namespace sp {
namespace {

using Kind = RunOutcome::Kind;

// The decimal separator also decides what stands between CSV fields: with "," the fields are split
// by ";", with "." by ",".
const NumberFormat kRussian{","};
const NumberFormat kEnglish{"."};

// The first room has a name holding the Russian field separator and sides that multiply to an
// area, 30,5 × 23,5 = 716,75. The second has a length that is no number in either format, so its
// row has no area.
Project twoRooms() {
    return Project{"Корпус",
                   {Room{"Зал; 1", Inputs{"30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall}},
                    Room{"Склад", Inputs{"abc", "6", "4", "70", "105", "99", Mounting::Ceiling}}}};
}

// Written by hand, one result per room of twoRooms() in the same order, so the expected rows don't
// depend on the calculation. The margin 0.07 has to be rounded to show as 0,1, and the failed room
// has both a status and an error, of which the row shows the error.
const std::vector<RoomResult> kTwoResults{
    {Kind::Layout, 12, 0.07, "Количество оповещателей - 12. Радиус зоны у основания - 5м.", ""},
    {Kind::ConversionError, 0, std::nullopt, std::string(kWaitText), "'abc' is not a number"},
};

SummaryCell text(std::string t) {
    return SummaryCell{SummaryCell::Kind::Text, std::move(t), 0, {}};
}
SummaryCell number(std::string t, double v) {
    return SummaryCell{SummaryCell::Kind::Number, std::move(t), v, {}};
}
// A typed number without leading zeros or an exponent.
SummaryCell typed(std::string t, double v, int decimals) {
    // Counts bytes and takes one off for the separator: "30,5" has 4 bytes and 3 digits, "60" has
    // 2 and 2. This holds only for text without a sign or spaces.
    const int digits = static_cast<int>(t.size()) - (decimals > 0 ? 1 : 0);
    return SummaryCell{SummaryCell::Kind::TypedNumber, std::move(t), v,
                       NumberForm{decimals, false, digits}};
}

TEST(ProjectSummary, RowsHoldTheInputsAsTypedAndTheResultsAsNumbers) {
    const std::vector<SummaryRow> rows = summaryRows(twoRooms(), kTwoResults, kRussian);
    ASSERT_EQ(rows.size(), 4U);
    // Whole cells are compared, so an input has to keep its typed text and form beside its value,
    // while the count, margin and area are plain numbers.
    EXPECT_EQ(rows[1], (SummaryRow{number("1", 1), text("Зал; 1"), typed("30,5", 30.5, 1),
                                   typed("23,5", 23.5, 1), typed("2,6", 2.6, 1), typed("60", 60, 0),
                                   typed("98", 98, 0), typed("90", 90, 0), text("Настенное"),
                                   number("12", 12), number("0,1", 0.1),
                                   text("Количество оповещателей - 12. Радиус зоны у основания - "
                                        "5м."),
                                   number("716,75", 716.75)}));
    // A field that is no number stays its text; without a length, no area.
    EXPECT_EQ(rows[2], (SummaryRow{number("2", 2), text("Склад"), text("abc"), typed("6", 6, 0),
                                   typed("4", 4, 0), typed("70", 70, 0), typed("105", 105, 0),
                                   typed("99", 99, 0), text("Потолочное"), text(""), text(""),
                                   text("'abc' is not a number"), text("")}));
    // The total counts the 12 sounders of the one layout and the area of the one room that has an
    // area. Its number and margin cells stay empty.
    EXPECT_EQ(rows[3], (SummaryRow{text(""), text("Итого"), text(""), text(""), text(""), text(""),
                                   text(""), text(""), text(""), number("12", 12), text(""),
                                   text("Помещений: 2, из них без расстановки: 1"),
                                   number("716,75", 716.75)}));
    // A room without a result still fills its columns with empty cells; a shorter row would shift
    // its values under the wrong headers.
    for (const SummaryRow& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size());
    }
}

// A shaped room's area is its outline's, not its sides' product; the total
// adds them up.
TEST(ProjectSummary, AreaIsTheOutlinesForAShapedRoom) {
    Project project = twoRooms();
    project.rooms[1].inputs.length = "12";
    // An L shape: 12 × 2 plus 4 × 4 gives 40, where the sides alone would give 12 × 6 = 72. With
    // the first room's 716,75 the total is 756,75.
    project.rooms[1].inputs.outline = {{0, 0}, {12, 0}, {12, 2}, {4, 2}, {4, 6}, {0, 6}};
    const std::vector<SummaryRow> rows = summaryRows(project, kTwoResults, kRussian);
    // The area comes last, after the economical columns if there are any, so its index depends on
    // whether they are shown.
    EXPECT_EQ(rows[0][SummaryColumn::area(false)], text("Площадь, м²"));
    EXPECT_EQ(rows[2][SummaryColumn::area(false)], number("40", 40));
    EXPECT_EQ(rows[3][SummaryColumn::area(false)], number("756,75", 756.75));
}

TEST(ProjectSummary, MarginIsShownToATenthAndAShortfallNeverAsZero) {
    struct Case {
        double margin;
        SummaryCell expected;
    };
    // From zero up, a margin is rounded to a tenth, so 0.04 may read 0,0. Below zero, digits are
    // added until the shortfall shows: -0.04 would vanish at a tenth and gets two decimals, and
    // -0.0004 is shown as the smallest step, -0,001.
    const Case cases[] = {
        {3.249, number("3,2", 3.2)},     {3.25, number("3,3", 3.3)},
        {0.04, number("0,0", 0)},        {2, number("2,0", 2)},
        {-0.04, number("-0,04", -0.04)}, {-0.0004, number("-0,001", -0.001)},
        {-1.26, number("-1,3", -1.3)},
    };
    for (const Case& c : cases) {
        const std::vector<SummaryRow> rows =
            summaryRows(Project{"P", {Room{"A", Inputs{}}}},
                        {RoomResult{Kind::Layout, 1, c.margin, "s", ""}}, kRussian);
        SummaryCell expected = c.expected;
        // A margin below zero says so beside the number.
        if (c.margin < 0) {
            // The note names the rounded shortfall shown in the cell, without its minus: for
            // -0.0004 both say 0,001.
            expected.note = "Требование не выполнено: уровень сигнала ниже требуемого на " +
                            formatReal(-shownMargin(c.margin), kRussian) +
                            " дБ. Экономный вариант даёт расстановку, покрытие которой доказано.";
        }
        EXPECT_EQ(rows[1][10], expected) << c.margin;
    }
}

// With the economical layouts: their count and margin after the others,
// empty where a room has none, the total their sum and the weakest margin;
// an economical margin below zero (the run's layout, no proven one found)
// says so without pointing to itself as the remedy.
TEST(ProjectSummary, EconomicalColumnsFollowTheOthers) {
    Project project = twoRooms();
    project.rooms.push_back(Room{"Коридор", Inputs{}});
    std::vector<RoomResult> results = kTwoResults;
    results[0].economicalCount = 9;
    results[0].economicalMargin = 0.54;
    // This room falls short in both layouts by the same 0.02 dB, which makes it the weakest of the
    // building's economical margins.
    results.push_back(RoomResult{Kind::Layout, 4, -0.02, "s", "", 4, -0.02});
    const std::vector<SummaryRow> rows = summaryRows(project, results, kRussian, true);
    ASSERT_EQ(rows.size(), 5U);
    for (const SummaryRow& row : rows) {
        // Checked with an assertion that stops the test, since the lines below index these columns
        // directly.
        ASSERT_EQ(row.size(), SummaryColumn::kColumnsWithEconomical + 1);  // the area last
    }
    EXPECT_EQ(rows[0][SummaryColumn::kEconomicalCount], text("Экономный вариант, шт."));
    EXPECT_EQ(rows[0][SummaryColumn::kEconomicalMargin], text("Запас экономного варианта, дБ"));
    EXPECT_EQ(rows[1][SummaryColumn::kEconomicalCount], number("9", 9));
    EXPECT_EQ(rows[1][SummaryColumn::kEconomicalMargin], number("0,5", 0.5));
    EXPECT_EQ(rows[2][SummaryColumn::kEconomicalCount], text(""));
    EXPECT_EQ(rows[2][SummaryColumn::kEconomicalMargin], text(""));
    // The same cell is expected twice, in the room's row and in the total: the weaker of 0.54 and
    // -0.02 is carried down together with its note.
    SummaryCell short_ = number("-0,02", -0.02);
    short_.note = "Требование не выполнено: уровень сигнала ниже требуемого на 0,02 дБ";
    EXPECT_EQ(rows[3][SummaryColumn::kEconomicalMargin], short_);
    // 9 + 4; the room without an economical layout adds nothing.
    EXPECT_EQ(rows[4][SummaryColumn::kEconomicalCount], number("13", 13));
    EXPECT_EQ(rows[4][SummaryColumn::kEconomicalMargin], short_);
    // The other columns are those without the economical layouts.
    const std::vector<SummaryRow> plain = summaryRows(project, results, kRussian);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(SummaryRow(rows[r].begin(), rows[r].begin() + SummaryColumn::kColumns),
                  SummaryRow(plain[r].begin(), plain[r].begin() + SummaryColumn::kColumns));
        // The area has a different index in the two tables, so it is compared as the last cell and
        // not by position.
        EXPECT_EQ(rows[r].back(), plain[r].back());
    }
}

// Spreadsheets' import dialogs tick tab, comma and semicolon at once: every
// field with one of them, or with the decimal separator, is quoted.
TEST(ProjectSummary, CsvInTheRussianFormat) {
    // The file begins with the UTF-8 byte order mark and ends each row with CRLF, the total
    // included. An empty cell leaves nothing between its separators, not a pair of quotes.
    EXPECT_EQ(summaryCsv(summaryRows(twoRooms(), kTwoResults, kRussian), kRussian),
              "\xEF\xBB\xBF"
              "№;Помещение;\"Длина, м\";\"Ширина, м\";\"Высота подвеса, м\";\"Уровень шума, "
              "дБ\";\"Звуковое давление 0°, дБ\";\"Звуковое давление 90°, дБ\";Размещение;"
              "Количество оповещателей;\"Запас, дБ\";Результат расчёта;\"Площадь, м²\"\r\n"
              "1;\"Зал; 1\";\"30,5\";\"23,5\";\"2,6\";60;98;90;Настенное;12;\"0,1\";Количество "
              "оповещателей - 12. Радиус зоны у основания - 5м.;\"716,75\"\r\n"
              "2;Склад;abc;6;4;70;105;99;Потолочное;;;'abc' is not a number;\r\n"
              ";Итого;;;;;;;;12;;\"Помещений: 2, из них без расстановки: 1\";\"716,75\"\r\n");
}

TEST(ProjectSummary, CsvInTheEnglishFormatQuotesTheSeparators) {
    // Inputs stay as typed, so 30,5 keeps its comma here and is quoted because the comma now
    // splits fields. The calculated margin and area take the dot, and the area is still found from
    // the comma inputs.
    const std::string csv = summaryCsv(summaryRows(twoRooms(), kTwoResults, kEnglish), kEnglish);
    EXPECT_NE(csv.find("\r\n1,\"Зал; 1\",\"30,5\",\"23,5\",\"2,6\",60,98,90,Настенное,12,"
                       "\"0.1\",\"Количество оповещателей - 12. Радиус зоны у основания - 5м.\","
                       "\"716.75\"\r\n"),
              std::string::npos)
        << csv;
    EXPECT_TRUE(csv.ends_with(
        "\r\n,Итого,,,,,,,,12,,\"Помещений: 2, из них без расстановки: 1\",\"716.75\"\r\n"))
        << csv;
}

TEST(ProjectSummary, CsvDisarmsTextsThatASpreadsheetWouldRun) {
    struct Case {
        std::string name;
        std::string field;
    };
    // A text that begins like a formula gets an apostrophe in front, and quoting comes after that:
    // in the first case the inner quotes are doubled and the apostrophe lands inside the outer
    // ones. A sign further inside the text changes nothing.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+2", "'+1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-", "'-"},
        {"\tx", "\"'\tx\""},
        {"-5,5", "\"-5,5\""},  // a number stays a number
        {"Зал = 1", "Зал = 1"},
    };
    for (const Case& c : cases) {
        const std::string csv =
            summaryCsv(summaryRows(Project{"P", {Room{c.name, Inputs{}}}},
                                   {RoomResult{Kind::Message, 0, std::nullopt, "s", ""}}, kRussian),
                       kRussian);
        // The row's start and the separator after the name are part of the search, so a field with
        // anything extra around it isn't found.
        EXPECT_NE(csv.find("\r\n1;" + c.field + ";"), std::string::npos) << csv;
    }
}

TEST(ProjectSummary, CsvReadsBackAsItsRooms) {
    // One format serves the calculation, the writing and the reading, because the import has to
    // split fields and read numbers as the summary wrote them.
    for (const NumberFormat& format : {kRussian, kEnglish}) {
        Project project{"P", testing_support::typicalRooms(3, 40)};
        const std::vector<RoomResult> results = calculateRooms(project.rooms, format);
        const std::string csv = summaryCsv(summaryRows(project, results, format), format);
        const RoomImport back = importRooms(csv, "summary.csv", format);
        EXPECT_EQ(back.error, "");
        EXPECT_EQ(back.rooms, project.rooms) << format.decimalSeparator;
        // The total row names no room, and is no bad line.
        EXPECT_EQ(back.problems, std::vector<ImportProblem>{});
    }
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// What a room's report says in words, read back by poppler's pdftotext: under
// the table, where the coordinates start and that X runs along the longer
// side, whichever field gave it; for a layout that misses the required level,
// that the requirement is not met.

#include <gtest/gtest.h>

#include <QDate>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "qt/locale_format.h"
#include "qt/plan_export.h"
#include "tests/support/pdf_text.h"

namespace sp {
namespace {

using testing_support::collapsed;
using testing_support::pdfPageTexts;

struct ReportedRun {
    explicit ReportedRun(const Inputs& in) : inputs(in) {
        calc.Raschet(inputs);
        for (const std::string& page :
             pdfPageTexts(reportPdf({inputs, calc}, QDate(2026, 12, 15)))) {
            text += collapsed(page);
        }
    }
    Inputs inputs;
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc{systemNumberFormat(), canvas};
    std::string text;
};

std::string decimal(const char* comma) {
    std::string text = comma;
    if (systemNumberFormat().decimalSeparator != ",") {
        for (char& c : text) {
            if (c == ',') {
                c = '.';
            }
        }
    }
    return text;
}

struct AxesCase {
    const char* name;
    Inputs inputs;
    const char* longer;
    const char* shorter;
};

class ReportAxes : public testing::TestWithParam<AxesCase> {};

TEST_P(ReportAxes, NoteUnderTheTableSaysXRunsAlongTheLongerSide) {
    const ReportedRun run(GetParam().inputs);
    const std::string note =
        " Начало координат — угол, показанный на плане слева вверху; X — вдоль "
        "большей стороны (" +
        decimal(GetParam().longer) + " м), Y — вдоль меньшей (" + decimal(GetParam().shorter) +
        " м). ";
    const std::size_t at = run.text.find(note);
    ASSERT_NE(at, std::string::npos) << run.text;
    EXPECT_EQ(run.text.find(note, at + 1), std::string::npos) << "the note once";
    // Below the table: after its last row.
    const ResultTable& tab = run.calc.table();
    const int last = tab.rowCount() - 1;
    const std::string lastRow =
        " " + tab.cell(0, last) + " " + tab.cell(1, last) + " " + tab.cell(2, last) + " ";
    const std::size_t row = run.text.rfind(lastRow);
    ASSERT_NE(row, std::string::npos) << lastRow;
    EXPECT_LT(row, at);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ReportAxes,
    testing::Values(
        // The width is the longer side: X runs along it.
        AxesCase{"WidthIsLonger", Inputs{"8", "12", "2,6", "60", "98", "90", Mounting::Ceiling},
                 "12", "8"},
        AxesCase{"LengthIsLonger", Inputs{"30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall},
                 "30,5", "23,5"},
        AxesCase{"LongTable", Inputs{"100", "40", "4", "70", "100", "88", Mounting::Ceiling}, "100",
                 "40"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportAxes, NoNoteWithoutALayout) {
    const ReportedRun run(Inputs{"0", "3", "2,6", "60", "98", "90", Mounting::Ceiling});
    EXPECT_EQ(run.text.find("Начало координат"), std::string::npos);
}

// The wall corridor whose specified layout leaves 0,022 dB missing on a
// sliver of its floor, and a room that is covered.
TEST(ReportShortfall, CoverageSectionSaysTheRequirementIsNotMet) {
    const ReportedRun shortRun(Inputs{"48", "2,4", "3", "55", "98", "90", Mounting::Wall});
    EXPECT_NE(shortRun.text.find(" Требование не выполнено: уровень сигнала ниже требуемого на " +
                                 decimal("0,022") + " дБ; ниже требуемого уровня "),
              std::string::npos)
        << shortRun.text;
    EXPECT_NE(shortRun.text.find(" Экономный вариант даёт расстановку, покрытие которой "
                                 "доказано. "),
              std::string::npos);
    const ReportedRun covered(Inputs{"30", "12", "4", "70", "100", "88", Mounting::Ceiling});
    EXPECT_EQ(covered.text.find("Требование не выполнено"), std::string::npos);
}

}  // namespace
}  // namespace sp

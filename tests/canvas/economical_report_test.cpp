// SPDX-License-Identifier: GPL-3.0-or-later
// The report's section of the economical layout, read back by poppler's
// pdftotext: the run's pages as they are without it, then from a new page
// the layout's heading, status line, coverage check and every row of its
// table, its long table going on over pages of its own, all numbered through.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "coverage/coverage_text.h"
#include "economy/economical_layout.h"
#include "qt/locale_format.h"
#include "qt/plan_export.h"
#include "tests/support/pdf_text.h"

namespace sp {
namespace {

using testing_support::collapsed;
using testing_support::pdfPageTexts;

const QDate kDay(2026, 12, 15);

// A run and its economical layout shown as a calculation of its own, as the
// window and the command-line tool make it.
struct EconomicalRun {
    explicit EconomicalRun(const Inputs& in) : inputs(in) {
        calc.Raschet(inputs);
        if (const auto layout = economicalLayout(calc)) {
            showEconomical(alternative, calc, *layout);
            found = true;
        }
    }
    Inputs inputs;
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    NullCanvas alternativeCanvas{kPlanWidth, kPlanHeight};
    Calculation calc{systemNumberFormat(), canvas};
    Calculation alternative{systemNumberFormat(), alternativeCanvas};
    bool found = false;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct Case {
    const char* name;
    Inputs inputs;
    // The least pages of the section: more than one for a table that goes on.
    std::size_t leastSectionPages;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"WorkedCeiling", Inputs{"30", "12", "4", "70", "100", "88", Mounting::Ceiling}, 1},
    {"WorkedWall", Inputs{"30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall}, 1},
    {"LongTableCeiling", Inputs{"100", "40", "4", "70", "100", "88", Mounting::Ceiling}, 3},
};

class EconomicalReport : public testing::TestWithParam<Case> {};

TEST_P(EconomicalReport, FollowsTheRunsPagesUnchangedFromANewPage) {
    const EconomicalRun run(GetParam().inputs);
    ASSERT_TRUE(run.found);
    ASSERT_TRUE(run.alternative.drawn());
    const std::vector<std::string> without = pdfPageTexts(reportPdf({run.inputs, run.calc}, kDay));
    const std::vector<std::string> with =
        pdfPageTexts(reportPdf({run.inputs, run.calc, &run.alternative}, kDay));
    ASSERT_FALSE(without.empty());
    ASSERT_GE(with.size(), without.size() + GetParam().leastSectionPages);

    // Every page is numbered out of all of them; the run's pages read as
    // they do without the section but for that number.
    const std::string total = " из " + std::to_string(with.size());
    for (std::size_t p = 0; p < with.size(); ++p) {
        EXPECT_NE(collapsed(with[p]).find(" Страница " + std::to_string(p + 1) + total + " "),
                  std::string::npos)
            << "page " << p + 1;
    }
    const std::string totalWithout = " из " + std::to_string(without.size());
    for (std::size_t p = 0; p < without.size(); ++p) {
        std::string page = collapsed(with[p]);
        page.replace(page.rfind(total), total.size(), totalWithout);
        EXPECT_EQ(page, collapsed(without[p])) << "page " << p + 1;
        EXPECT_EQ(page.find("Экономный вариант"), std::string::npos) << "page " << p + 1;
    }

    // The section: the heading and the status line, the coverage check.
    std::vector<std::string> section;
    for (std::size_t p = without.size(); p < with.size(); ++p) {
        section.push_back(collapsed(with[p]));
    }
    const std::string status = run.alternative.status();
    EXPECT_TRUE(section[0].starts_with(" Экономный вариант " + status + " ")) << section[0];
    EXPECT_TRUE(status.starts_with("Экономный вариант: ")) << status;
    const auto survey = surveyCoverage(run.alternative);
    ASSERT_TRUE(survey);
    std::string check = " Проверка покрытия ";
    for (const std::string& line : surveyLines(*survey, run.alternative.numberFormat())) {
        check += collapsed(line).substr(1);
    }
    EXPECT_NE(section[0].find(check), std::string::npos) << section[0];
    EXPECT_NE(section[0].find(" Координаты оповещателей экономного варианта № "), std::string::npos)
        << section[0];
    for (std::size_t p = 1; p < section.size(); ++p) {
        EXPECT_TRUE(
            section[p].starts_with(" Координаты оповещателей экономного варианта (продолжение) № "))
            << section[p];
    }

    // Every row once, as its cells read, on a page no earlier than the row
    // before it.
    const ResultTable& tab = run.alternative.table();
    ASSERT_EQ(tab.rowCount(), static_cast<int>(run.alternative.placements().size()) + 1);
    ASSERT_LT(tab.rowCount(), run.calc.table().rowCount());
    std::size_t lastPage = 0;
    for (int row = 1; row < tab.rowCount(); ++row) {
        const std::string cells =
            " " + tab.cell(0, row) + " " + tab.cell(1, row) + " " + tab.cell(2, row) + " ";
        std::optional<std::size_t> page;
        std::size_t found = 0;
        for (std::size_t p = 0; p < section.size(); ++p) {
            if (const std::size_t n = occurrences(section[p], cells); n > 0) {
                found += n;
                page = p;
            }
        }
        ASSERT_EQ(found, 1u) << "row" << cells;
        EXPECT_GE(*page, lastPage) << "row" << cells;
        lastPage = *page;
    }
    EXPECT_EQ(lastPage, section.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, EconomicalReport, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp

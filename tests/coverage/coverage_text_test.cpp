// SPDX-License-Identifier: GPL-3.0-or-later
// The coverage figures as the user reads them: levels to 0,1 dB, positions to
// 0,01 m, a shortfall never shown as nothing, the share of the floor below
// the required level.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coverage/coverage_text.h"

namespace sp {
namespace {

// Feeds hand-made surveys and point levels to the text functions and compares the Russian strings
// they return, so wording, rounding, signs and units are pinned together. The survey tests share
// one helper that fixes the requirement at 75 dB, so a case sets its margin through the weakest
// level alone. Lines of the longer report are picked by index, which makes their order part of
// what is checked.
const NumberFormat kComma{","};

// The loudest point keeps 97.17 dB of its own in every case; only its combined level varies. A
// loudestCombined of 121.26 therefore passes 120 dB while the single level stays far below it.
CoverageSurvey survey(double weakest, double share, double loudestCombined) {
    return CoverageSurvey{
        75, {0, 0, weakest, weakest + 3}, share, {2.754, 1.5, 97.17, loudestCombined}};
}

TEST(CoverageText, TooltipGivesPlaceLevelsAndMargin) {
    // The margin comes from the loudest single sounder, not from the sum: 90.649 - 85 = 5.649
    // reads +5,6, where the combined 94.75 would give 9.75.
    EXPECT_EQ(pointLevelsText(9.3649, 6.3851, PointLevels{90.649, 94.75}, 85, kComma),
              "X = 9,36 м, Y = 6,39 м\n"
              "Наибольший уровень от одного оповещателя: 90,6 дБ\n"
              "Суммарный уровень: 94,8 дБ\n"
              "Запас до требуемых 85 дБ: +5,6 дБ");
}

TEST(CoverageText, TooltipWarnsOnlyPast120Db) {
    // The single level of 118.04 is under the limit, so the warning can only come from the
    // combined 120.26. A zero decimal is dropped in running text: 118.04 reads 118.
    EXPECT_EQ(pointLevelsText(1, 2, PointLevels{118.04, 120.26}, 85, kComma),
              "X = 1 м, Y = 2 м\n"
              "Наибольший уровень от одного оповещателя: 118 дБ\n"
              "Суммарный уровень: 120,3 дБ\n"
              "Запас до требуемых 85 дБ: +33 дБ\n"
              "Превышен уровень 120 дБ");
    // Exactly 120 dB is allowed, as in the survey's verdict.
    const std::string atTheLimit = pointLevelsText(1, 2, PointLevels{117, 120}, 85, kComma);
    EXPECT_EQ(atTheLimit.find("Превышен"), std::string::npos) << atTheLimit;
}

TEST(CoverageText, OverlayVerdictInOneLine) {
    EXPECT_EQ(overlayVerdict(survey(81.297, 0, 97.21), kComma),
              "Наименьший уровень 81,3 дБ, запас +6,3 дБ; ниже требуемого 0 % площади; "
              "наибольший уровень 97,2 дБ");
    // In tenths 74.996 - 75 = -0.004 would vanish, so the margin goes to thousandths. A share of
    // 1.4e-6 is 0.00014 %, too small for two decimals, and gets words instead of 0 %.
    EXPECT_EQ(overlayVerdict(survey(74.996, 1.4e-6, 97.21), NumberFormat{"."}),
              "Наименьший уровень 75 дБ, запас -0.004 дБ; ниже требуемого менее 0.01 % "
              "площади; наибольший уровень 97.2 дБ");
    // The printed level is the single 97.17 dB, while the closing warning follows from the
    // combined 121.26 dB.
    EXPECT_EQ(overlayVerdict(survey(80, 0.123456, 121.26), kComma),
              "Наименьший уровень 80 дБ, запас +5 дБ; ниже требуемого 12,35 % площади; "
              "наибольший уровень 97,2 дБ; превышен уровень 120 дБ");
}

struct MarginCase {
    const char* name;
    double weakest;
    const char* line;
    // The words after the figures for a layout that falls short; none when
    // the requirement is met.
    const char* verdict = nullptr;
};

class SurveyMargin : public testing::TestWithParam<MarginCase> {};

TEST_P(SurveyMargin, WeakestLineCarriesTheSignedMargin) {
    const auto lines = surveyLines(survey(GetParam().weakest, 0, 97.2), kComma);
    // Five lines are fixed and a shortfall appends a sixth. The fatal check must come first, since
    // the indexing below would otherwise read past the end.
    ASSERT_EQ(lines.size(), GetParam().verdict ? 6u : 5u);
    EXPECT_EQ(lines[1], GetParam().line);
    if (GetParam().verdict) {
        EXPECT_EQ(lines[5], GetParam().verdict);
    }
}

// With a share of 0 the verdict has no clause about the floor area. A margin of exactly 0 carries
// no sign and counts as met, while 74.99999, short by only 0.00001 dB, still reads -0,001 and gets
// a verdict.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurveyMargin,
    testing::Values(
        MarginCase{"toSpare", 81.297,
                   "Наименьший уровень: 81,3 дБ в точке X = 0 м, Y = 0 м, запас +6,3 дБ"},
        MarginCase{"exactlyMet", 75,
                   "Наименьший уровень: 75 дБ в точке X = 0 м, Y = 0 м, запас 0 дБ"},
        MarginCase{"shortByTenths", 73.46,
                   "Наименьший уровень: 73,5 дБ в точке X = 0 м, Y = 0 м, запас -1,5 дБ",
                   "Требование не выполнено: уровень сигнала ниже требуемого на 1,5 дБ; "
                   "наименьший уровень в точке X = 0 м, Y = 0 м. Экономный вариант даёт "
                   "расстановку, покрытие которой доказано."},
        // 0.004 dB short rounds to 75 dB, but the margin still tells.
        MarginCase{"shortByThousandths", 74.996,
                   "Наименьший уровень: 75 дБ в точке X = 0 м, Y = 0 м, запас -0,004 дБ",
                   "Требование не выполнено: уровень сигнала ниже требуемого на 0,004 дБ; "
                   "наименьший уровень в точке X = 0 м, Y = 0 м. Экономный вариант даёт "
                   "расстановку, покрытие которой доказано."},
        MarginCase{"shortByLessThanAThousandth", 74.99999,
                   "Наименьший уровень: 75 дБ в точке X = 0 м, Y = 0 м, запас -0,001 дБ",
                   "Требование не выполнено: уровень сигнала ниже требуемого на 0,001 дБ; "
                   "наименьший уровень в точке X = 0 м, Y = 0 м. Экономный вариант даёт "
                   "расстановку, покрытие которой доказано."}),
    [](const auto& info) { return std::string(info.param.name); });

// A table's margins all carry a decimal: "1,0" beside "2,5"; a shortfall
// too small for tenths keeps its thousandths.
TEST(CoverageText, MarginCellsKeepOneDecimal) {
    // Unlike the survey lines, table cells put no plus before a positive margin. 12.04 keeps its
    // zero as 12,0, and 100.96 carries over into 101,0.
    const struct {
        double margin;
        const char* comma;
        const char* point;
    } cases[] = {{1, "1,0", "1.0"},         {2.5, "2,5", "2.5"},     {0, "0,0", "0.0"},
                 {-3, "-3,0", "-3.0"},      {12.04, "12,0", "12.0"}, {-0.0004, "-0,001", "-0.001"},
                 {100.96, "101,0", "101.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(marginText(c.margin, kComma), c.comma) << c.margin;
        EXPECT_EQ(marginText(c.margin, NumberFormat{"."}), c.point) << c.margin;
    }
}

TEST(CoverageText, ShareOfTheFloorBelow) {
    // The weakest level stays at 80, above the requirement, even with a nonzero share, so this
    // line must take its figure from the share alone. The lambda returns a copy of the string,
    // which outlives the temporary list.
    const auto line = [](double share) { return surveyLines(survey(80, share, 97.2), kComma)[2]; };
    EXPECT_EQ(line(0), "Доля площади ниже требуемого уровня: 0 %");
    EXPECT_EQ(line(1.4e-6), "Доля площади ниже требуемого уровня: менее 0,01 %");
    EXPECT_EQ(line(0.123456), "Доля площади ниже требуемого уровня: 12,35 %");
    EXPECT_EQ(line(1), "Доля площади ниже требуемого уровня: 100 %");
}

TEST(CoverageText, ShortfallSaysWhereAndHowMuchOfTheFloor) {
    // The margin is 74.978 - 75 = -0.022. A share of 1.0e-4 is 0,01 %, just enough to be shown as
    // a figure, and being nonzero it adds the clause about the floor to the verdict.
    const auto lines = surveyLines(survey(74.978, 1.0e-4, 97.2), kComma);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5],
              "Требование не выполнено: уровень сигнала ниже требуемого на 0,022 дБ; ниже "
              "требуемого уровня 0,01 % площади; наименьший уровень в точке X = 0 м, Y = 0 м. "
              "Экономный вариант даёт "
              "расстановку, покрытие которой доказано.");
    EXPECT_EQ(shortfallNote(-0.022, kComma),
              "Требование не выполнено: уровень сигнала ниже требуемого на 0,022 дБ");
    // The note takes the signed margin and prints its size without the minus; zero or more means
    // the requirement is met and yields an empty string.
    EXPECT_EQ(shortfallNote(0, kComma), "");
    EXPECT_EQ(shortfallNote(0.4, kComma), "");
}

TEST(CoverageText, LoudestPointAndThe120DbLimit) {
    const auto within = surveyLines(survey(80, 0, 97.21), kComma);
    // Single 97.17 and combined 97.21 both round to 97,2, so the two figures look alike here
    // though they come from different fields.
    EXPECT_EQ(within[3],
              "Наибольший уровень: 97,2 дБ в точке X = 2,75 м, Y = 1,5 м, суммарный 97,2 дБ");
    EXPECT_EQ(within[4], "Уровень 120 дБ нигде не превышен");
    EXPECT_EQ(surveyLines(survey(80, 0, 120), kComma)[4], "Уровень 120 дБ нигде не превышен");
    EXPECT_EQ(surveyLines(survey(80, 0, 121.26), kComma)[4],
              "Превышен уровень 120 дБ: суммарный уровень 121,3 дБ");
    // The number format changes only the decimal mark; the commas that separate the parts of the
    // sentence stay.
    EXPECT_EQ(surveyLines(survey(80, 0, 97.2), NumberFormat{"."})[3],
              "Наибольший уровень: 97.2 дБ в точке X = 2.75 м, Y = 1.5 м, суммарный 97.2 дБ");
}

}  // namespace
}  // namespace sp

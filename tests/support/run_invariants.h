// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What must hold after every run, whatever the inputs: shared by the fuzz
// target and the sweep test.

#include <cmath>
#include <string>
#include <string_view>

#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "tests/support/counting_canvas.h"

namespace sp::testing_support {

// Checks a finished run against rules that hold for any input, and returns the first broken one as
// text, or an empty text. checkRun takes the outcome's kind first: without a layout the table must
// be in its reset form and nothing drawn, while with one the rows, the status line and the
// positions must agree. checkSurvey then tests the coverage survey of the same calculation. The
// texts listed here are compared whole, so their spelling and double blanks must match the status
// line byte for byte.
inline constexpr std::string_view kKnownMessages[] = {
    "Проверьте правильность заполнения значения длины помещения",
    "Значение длины помещения должно быть положительно",
    "Проверьте правильность заполнения значения ширины помещения",
    "Значение ширины помещения должно быть положительно",
    "Проверьте правильность заполнения значения высоты подвеса",
    "Значение высоты подвеса должно быть положительно",
    "Значение высоты подвеса должно быть более 1,5 м",
    "Проверьте правильность заполнения уровня шума",
    "Проверьте правильность заполнения значения звукового давления в 0 гр.",
    "Значение звукового давления в 0 гр. должно быть положительно",
    "Проверьте правильность заполнения значения звукового давления в 90 гр.",
    "Значение звукового давления в 90 гр. должно быть положительно",
    "Значение звукового давления в 90 гр. должно быть не больше звукового давления в 0 гр.",
    "Оповещатель не обеспечивает общий уровень звука не менне 75 дБ",
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя.",
    "В данных параметрах помещения оповещене реализовать не возможно. Увеличте мощность "
    "оповещателя или используйте потолочное исполнение.",
    "В данных условиях оповещение реализовать не возможно.  Увеличте мощность оповещателя или "
    "используйте потолочное исполнение.",
    "В данных условиях оповещение реализовать не возможно. Увеличте мощность оповещателя или "
    "используйте потолочное исполнение.",
    "Слишком большое количество оповещателей (более 100000). Проверьте исходные данные.",
};

// Cells are addressed as column, then row. A layout of one sounder also has two rows and the
// number 1, so the empty X and Y are what tell the reset row apart.
inline bool isResetRow(const Calculation& calc) {
    const ResultTable& t = calc.table();
    return t.rowCount() == 2 && t.cell(0, 1) == "1" && t.cell(1, 1).empty() && t.cell(2, 1).empty();
}

// An empty text when everything holds, else what broke.
inline std::string checkRun(const Calculation& calc, const CountingCanvas& canvas,
                            const RunOutcome& outcome) {
    const std::string& status = calc.status();
    const ResultTable& t = calc.table();
    // Only the status line is special to this kind; the run goes on to the table and drawing
    // checks below.
    if (outcome.kind == RunOutcome::Kind::ConversionError) {
        if (status != kWaitText) {
            return "a conversion error left the status line at: " + status;
        }
    }
    if (outcome.kind != RunOutcome::Kind::Layout) {
        if (!isResetRow(calc)) {
            return "the table is not the reset row after: " + status;
        }
        // The canvas must hold no calls from an earlier run, or a run that drew nothing is
        // reported here.
        if (calc.drawn() || canvas.calls() != 0) {
            return "something was drawn after: " + status;
        }
        if (outcome.kind == RunOutcome::Kind::Message) {
            bool known = false;
            for (const auto message : kKnownMessages) {
                known = known || status == message;
            }
            if (!known) {
                return "unknown status line: " + status;
            }
        }
        return {};
    }

    // Row 0 is the header, so a table of 4 rows holds 3 sounders.
    const int sounders = t.rowCount() - 1;
    if (sounders < 1 || sounders > kMaxSounders) {
        return "a layout of " + std::to_string(sounders) + " sounders";
    }
    // The full stop after the number ends the match: the prefix for 5 sounders does not fit a
    // status line that counts 50.
    const std::string countPrefix = "Количество оповещателей - " + std::to_string(sounders) + ". ";
    if (!status.starts_with(countPrefix)) {
        return "the status line does not count the rows: " + status;
    }
    if (!calc.drawn()) {
        return "a layout was not drawn";
    }
    const CalcState& s = calc.state();
    // A position rounded to 0.01 may stand up to half a cent outside the room.
    const double slackA = 0.005 + 1e-12 * s.a;
    // The 0.005 covers rounding to cents: a sounder at 5.505 on the far wall may be shown as 5.51.
    // The tiny term that grows with the side absorbs floating-point error right at that limit.
    const double slackB = 0.005 + 1e-12 * s.b;
    for (int row = 1; row <= sounders; ++row) {
        if (t.cell(0, row) != std::to_string(row)) {
            return "row " + std::to_string(row) + " is numbered " + t.cell(0, row);
        }
        const double x = calc.cellValue(1, row);
        const double y = calc.cellValue(2, row);
        // Written as a negated "inside" test so that a NaN position fails too; comparing for
        // "outside" would let it through.
        if (!(x >= -slackA && x <= s.a + slackA && y >= -slackB && y <= s.b + slackB)) {
            return "row " + std::to_string(row) + " at (" + t.cell(1, row) + ", " + t.cell(2, row) +
                   ") lies outside the room";
        }
    }
    return {};
}

// What must hold of the coverage survey after every run: there is one exactly
// when a layout was drawn, its points lie in the room, its share is a share
// and the weakest level is no louder than the loudest.
inline std::string checkSurvey(const Calculation& calc) {
    const auto survey = surveyCoverage(calc);
    // Both directions are checked here, so past this point a missing survey means that no layout
    // was drawn.
    if (survey.has_value() != calc.drawn()) {
        return calc.drawn() ? "a drawn layout has no survey" : "a survey without a layout";
    }
    if (!survey) {
        return {};
    }
    const CalcState& s = calc.state();
    // No slack here, unlike the table's positions: surveyed points are compared with the room's
    // sides as they are.
    const auto inRoom = [&](const SurveyPoint& p) {
        return p.x >= 0 && p.x <= s.a && p.y >= 0 && p.y <= s.b;
    };
    if (!inRoom(survey->weakest) || !inRoom(survey->loudest)) {
        return "a surveyed point lies outside the room";
    }
    // Negated for the same reason as the position test, so a NaN share is reported.
    if (!(survey->shareBelow >= 0 && survey->shareBelow <= 1)) {
        return "a share below the required level of " + std::to_string(survey->shareBelow);
    }
    // Equal levels pass, as when the field is the same at both points.
    if (survey->weakest.level > survey->loudest.level) {
        return "the weakest level is above the loudest";
    }
    return {};
}

}  // namespace sp::testing_support

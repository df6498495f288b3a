// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_output.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/exit_code.h"
#include "coverage/coverage_text.h"
#include "model/number_text.h"

namespace sp::cli {

namespace {

// Gives the weakest and the loudest point the same four keys, in the coverage check and in the
// economical layout alike.
JsonText jsonPoint(const sp::SurveyPoint& p) {
    return JsonObject()
        .add("x", jsonNumber(p.x))
        .add("y", jsonNumber(p.y))
        .add("level", jsonNumber(p.level))
        .add("combined", jsonNumber(p.combined))
        .text();
}

// Where a wall sounder's axis points in the room's frame: a sounder in a
// corner could face either wall. Nothing for a ceiling sounder.
const char* axisText(sp::Facing facing) {
    // There is no default, so that a compiler can warn when a new Facing value has no case here.
    // Down leaves the switch and gives the null pointer, which callers test before they add the
    // axis.
    switch (facing) {
        case sp::Facing::PlusX:
            return "+x";
        case sp::Facing::MinusX:
            return "-x";
        case sp::Facing::PlusY:
            return "+y";
        case sp::Facing::MinusY:
            return "-y";
        case sp::Facing::Down:
            break;
    }
    return nullptr;
}

// The economical layout after the normal output: its status line and a line
// per sounder, as the table shows positions; nothing without a layout.
std::string economicalText(const std::optional<sp::EconomicalLayout>& layout, std::size_t specified,
                           const sp::NumberFormat& format) {
    // An empty text lets printText append the result without a test of its own.
    if (!layout) {
        return {};
    }
    std::string out = "\n" + sp::economicalStatus(*layout, specified, format) + "\n";
    int n = 0;
    for (const sp::Placement& p : layout->sounders) {
        // Numbers start at 1, and the coordinates are rounded for reading; jsonEconomical gives
        // them unrounded.
        out += std::to_string(++n) + "\t" + sp::formatReal(sp::roundCents(p.x), format) + "\t" +
               sp::formatReal(sp::roundCents(p.y), format);
        // Only a wall sounder gets this field, so its line has four fields, such as one ending in
        // +x, and a ceiling sounder's line has three.
        if (const char* axis = axisText(p.facing)) {
            out += std::string("\t") + axis;
        }
        out += "\n";
    }
    return out;
}

}  // namespace

// The length is passed along, so the view needs no terminating zero. Nothing is flushed here:
// runOne and runProject flush once their output is complete.
void printOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// jsonResult puts this same value in the object's code, so the JSON and the exit code of a run
// agree unless a file could not be written.
int exitCode(const sp::RunOutcome& outcome) {
    switch (outcome.kind) {
        case sp::RunOutcome::Kind::Layout:
            return kExitLayout;
        case sp::RunOutcome::Kind::Message:
            return kExitMessage;
        case sp::RunOutcome::Kind::ConversionError:
            return kExitNotANumber;
    }
    // Reached only by a kind outside the three enumerators; it gives the function a value on every
    // path.
    return kExitMessage;
}

JsonText jsonCheck(const std::optional<sp::CoverageSurvey>& survey) {
    if (!survey) {
        return kJsonNull;
    }
    return JsonObject()
        .add("required", jsonNumber(survey->required))
        .add("weakest", jsonPoint(survey->weakest))
        .add("shareBelow", jsonNumber(survey->shareBelow))
        .add("loudest", jsonPoint(survey->loudest))
        .text();
}

// The positions are exact, not the table's rounded texts, so that a script
// can recompute the levels from them.
JsonText jsonEconomical(const std::optional<sp::EconomicalLayout>& layout) {
    if (!layout) {
        return kJsonNull;
    }
    std::vector<JsonText> rows;
    rows.reserve(layout->sounders.size());
    long long n = 0;
    for (const sp::Placement& p : layout->sounders) {
        // A row is an array of number, x and y, with the axis as a fourth element for a wall
        // sounder only, so a reader has to look at the array's length.
        std::vector<JsonText> row{jsonInteger(++n), jsonNumber(p.x), jsonNumber(p.y)};
        if (const char* axis = axisText(p.facing)) {
            row.push_back(jsonString(axis));
        }
        rows.push_back(jsonArray(row));
    }
    return JsonObject()
        .add("count", jsonInteger(static_cast<long long>(layout->sounders.size())))
        .add("margin", jsonNumber(sp::economicalMargin(*layout)))
        .add("specified", jsonBool(layout->isSpecified))
        .add("rows", jsonArray(rows))
        .add("weakest", jsonPoint(layout->survey.weakest))
        .text();
}

// Returns the object rather than its text so that callers can add keys of their own, such as
// economical or name. calc must still hold the run that gave outcome, since the status and rows
// are read from it here.
JsonObject jsonResult(const sp::Calculation& calc, const sp::RunOutcome& outcome, bool check) {
    const sp::ResultTable& tab = calc.table();
    std::vector<JsonText> rows;
    // Row 0 is the heading, so the rows number one less than rowCount. For an empty table that
    // would be -1, which as a size_t is a huge number that reserve would refuse by throwing; max
    // turns it into 0.
    rows.reserve(static_cast<std::size_t>(std::max(0, tab.rowCount() - 1)));
    // Rows are taken as they stand, empty ones too: a run stopped at a field check gives the
    // single row "1", "", "", which printText would leave out.
    for (int row = 1; row < tab.rowCount(); ++row) {
        rows.push_back(jsonArray({jsonString(tab.cell(0, row)), jsonString(tab.cell(1, row)),
                                  jsonString(tab.cell(2, row))}));
    }
    JsonObject result;
    result.add("status", jsonString(calc.status()))
        .add("rows", jsonArray(rows))
        .add("code", jsonInteger(exitCode(outcome)))
        .add("error", outcome.kind == sp::RunOutcome::Kind::ConversionError
                          ? jsonString(outcome.error)
                          : kJsonNull);
    // Without check the key is absent; with it, a run that has no sound field to survey gets null.
    if (check) {
        result.add("check", jsonCheck(sp::surveyCoverage(calc)));
    }
    return result;
}

void printJson(const JsonObject& object) {
    const std::string line = object.text() + '\n';
    printOut(line);
}

// Gathers the whole output in one string and writes it once at the end. runOne does not call it
// after a conversion error.
void printText(const sp::Calculation& calc, bool check,
               const std::optional<sp::EconomicalLayout>& economical) {
    std::string out = calc.status() + "\n";
    const sp::ResultTable& tab = calc.table();
    for (int row = 1; row < tab.rowCount(); ++row) {
        // A run that ends in a message leaves the table's first row numbered
        // and empty: there is no sounder to print.
        if (tab.cell(1, row).empty() && tab.cell(2, row).empty()) {
            continue;
        }
        out += tab.cell(0, row) + "\t" + tab.cell(1, row) + "\t" + tab.cell(2, row) + "\n";
    }
    if (check) {
        // Without a survey the heading is left out along with its lines.
        if (const auto survey = sp::surveyCoverage(calc)) {
            out += "\nПроверка покрытия\n";
            for (const std::string& line : sp::surveyLines(*survey, calc.numberFormat())) {
                out += line + "\n";
            }
        }
    }
    // The size of placements is the count of the run's own layout, given to the status line beside
    // the economical one.
    out += economicalText(economical, calc.placements().size(), calc.numberFormat());
    printOut(out);
}

// Works on its own copy, so the caller's text stays as it was. Each character becomes one blank,
// so "\r\n" gives two. In UTF-8 these three bytes never occur inside a longer character, so
// Cyrillic names stay whole.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace sp::cli

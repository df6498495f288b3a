// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_summary.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/room_fields.h"
#include "coverage/coverage_text.h"
#include "model/table_text.h"
#include "project/text_encoding.h"

namespace sp {

namespace {

// Turns a project and its room results into rows of typed cells, and such rows into CSV.
// summaryRows appends the cells of the header and of each room from left to right, but fills the
// total row by SummaryColumn's indexes, so the order of appending and those constants must change
// together. Each cell carries its text beside its value: summaryCsv writes the text alone, while
// the kind tells it which cells to check for formulas.
SummaryCell text(std::string t) {
    return SummaryCell{SummaryCell::Kind::Text, std::move(t), 0, {}};
}

SummaryCell number(double value, const NumberFormat& format) {
    return SummaryCell{SummaryCell::Kind::Number, formatReal(value, format), value, {}};
}

// An input as typed: a typed number where it reads as one.
SummaryCell input(const std::string& t, const NumberFormat& format) {
    if (const std::optional<TypedNumber> typed = typedNumber(t, format)) {
        return SummaryCell{SummaryCell::Kind::TypedNumber, t, typed->value, typed->form};
    }
    return text(t);
}

// A text that a spreadsheet would read as a formula.
bool looksLikeFormula(const std::string& t, const NumberFormat& format) {
    // A text that parses is let through, so a plain "-5" stays as it is, while "-5+A1" counts as a
    // formula.
    return !t.empty() && std::string_view("=+-@\t\r").find(t.front()) != std::string_view::npos &&
           !parseReal(t, format);
}

// A margin as the summary shows it; one below zero carries the note that the
// requirement is not met, and for the run's layout that the economical one
// gives a proven layout. (An economical layout falls short only where no
// proven one was found and it is the run's.)
SummaryCell marginCell(double margin, const NumberFormat& format, bool economical = false) {
    // The cell's value is the margin as shownMargin gives it; the shortfall test and the note
    // below take the margin as passed in.
    SummaryCell cell = number(shownMargin(margin), format);
    cell.text = marginText(margin, format);
    if (fallsShort(margin)) {
        cell.note = shortfallNote(margin, format);
        if (!economical) {
            cell.note += ". " + std::string(kShortfallRemedy);
        }
    }
    return cell;
}

}  // namespace

std::optional<double> roomArea(const Inputs& inputs, const NumberFormat& format) {
    if (!inputs.outline.empty()) {
        // The sign of the area depends on the direction in which the vertices run, so it is
        // dropped. An outline takes precedence over the length and width fields.
        return std::abs(signedArea(inputs.outline));
    }
    const std::optional<double> length = parseReal(inputs.length, format);
    const std::optional<double> width = parseReal(inputs.width, format);
    // Written as "not greater than zero" so that a NaN is refused along with zero and negative
    // numbers.
    if (!length || !width || !(*length > 0) || !(*width > 0)) {
        return std::nullopt;
    }
    const double area = *length * *width;
    // Two finite sides can still overflow: 1e200 by 1e200 gives infinity, which counts as no area.
    return std::isfinite(area) ? std::optional<double>(area) : std::nullopt;
}

std::vector<SummaryRow> summaryRows(const Project& project, const std::vector<RoomResult>& results,
                                    const NumberFormat& format, bool economical) {
    assert(results.size() == project.rooms.size());
    std::vector<SummaryRow> rows;
    // Two rows more than the rooms: the header and the total.
    rows.reserve(project.rooms.size() + 2);
    SummaryRow header{text(std::string(kNumberColumnTitle)), text("Помещение")};
    for (const RoomField& field : kRoomFields) {
        header.push_back(text(withUnit(field.column, field)));
    }
    header.insert(header.end(), {text(std::string(kMountingLabel)), text("Количество оповещателей"),
                                 text("Запас, дБ"), text("Результат расчёта")});
    rows.push_back(std::move(header));
    if (economical) {
        rows.back().push_back(text("Экономный вариант, шт."));
        rows.back().push_back(text("Запас экономного варианта, дБ"));
    }
    rows.back().push_back(text("Площадь, м²"));
    double totalArea = 0;
    // Rounds to hundredths for display only: 12.3456 becomes 1234.56, then 1235, then 12.35.
    const auto areaCell = [&](double area) { return number(std::round(area * 100) / 100, format); };
    // Rooms without a result, which a caller should not give, are left out.
    const std::size_t count = std::min(project.rooms.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Room& room = project.rooms[i];
        const RoomResult& r = results[i];
        const Inputs& in = room.inputs;
        const bool laidOut = r.kind == RunOutcome::Kind::Layout;
        SummaryRow row{number(static_cast<double>(i + 1), format), text(room.name)};
        for (const RoomField& field : kRoomFields) {
            row.push_back(input(in.*field.text, format));
        }
        row.insert(row.end(),
                   {
                       text(mountingText(in.mounting)),
                       laidOut ? number(r.count, format) : text(""),
                       laidOut && r.margin ? marginCell(*r.margin, format) : text(""),
                       text(r.kind == RunOutcome::Kind::ConversionError ? r.error : r.status),
                   });
        rows.push_back(std::move(row));
        if (economical) {
            rows.back().push_back(r.economicalCount ? number(*r.economicalCount, format)
                                                    : text(""));
            rows.back().push_back(r.economicalMargin ? marginCell(*r.economicalMargin, format, true)
                                                     : text(""));
        }
        // The area comes from the inputs alone, so a room whose run gave no layout still adds to
        // the total area.
        const std::optional<double> area = roomArea(in, format);
        rows.back().push_back(area ? areaCell(*area) : text(""));
        // Adds the unrounded areas: two rooms of 10.004 each show 10, yet their total of 20.008
        // shows 20.01.
        totalArea += area.value_or(0);
    }
    const ProjectTotals totals =
        projectTotals({results.begin(), results.begin() + static_cast<std::ptrdiff_t>(count)});
    // As wide as the header row, so each index below exists; columns not assigned, such as the
    // margin, stay empty.
    SummaryRow total(rows.front().size(), text(""));
    total[SummaryColumn::kName] = text("Итого");
    total[SummaryColumn::kCount] = number(static_cast<double>(totals.sounders), format);
    total[SummaryColumn::kOutcome] =
        text("Помещений: " + std::to_string(totals.rooms) +
             ", из них без расстановки: " + std::to_string(totals.withMessage));
    if (economical) {
        total[SummaryColumn::kEconomicalCount] =
            number(static_cast<double>(totals.economicalSounders), format);
        if (totals.weakestEconomicalMargin) {
            total[SummaryColumn::kEconomicalMargin] =
                marginCell(*totals.weakestEconomicalMargin, format, true);
        }
    }
    // With six room fields the area is at index 12, or at 14 when the two economical columns come
    // before it.
    total[SummaryColumn::area(economical)] = areaCell(totalArea);
    rows.push_back(std::move(total));
    return rows;
}

std::string summaryCsv(const std::vector<SummaryRow>& rows, const NumberFormat& format) {
    const std::string separator = listSeparator(format);
    std::string out(kUtf8Bom);
    for (const SummaryRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) {
                out += separator;
            }
            const SummaryCell& cell = row[i];
            // Only Text cells are checked; a typed number may start with a minus and must keep its
            // text. The apostrophe goes in before csvField, so it ends up inside any quotes.
            if (cell.kind == SummaryCell::Kind::Text && looksLikeFormula(cell.text, format)) {
                out += csvField("'" + cell.text, format);
            } else {
                out += csvField(cell.text, format);
            }
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The project's summary: a row per room with its inputs as typed and its
// results, and a total row. As rows of typed cells for any table writer
// (a spreadsheet file keeps numbers as numbers), and as CSV.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/room_fields.h"
#include "model/number_text.h"
#include "project/project.h"
#include "project/project_results.h"

namespace sp {

struct SummaryCell {
    // Text: a text. Number: a result, its text the value in the user's
    // format. TypedNumber: an input that reads as a number, its text as
    // typed and form how it was typed, so that a spreadsheet shows the value
    // as the user wrote it.
    enum class Kind { Text, Number, TypedNumber };
    Kind kind = Kind::Text;
    std::string text;
    double number = 0;  // a number's value
    NumberForm form;    // a typed number's form
    // What a reader should know of the value, said beside it where a file
    // can (a spreadsheet's comment, a report's colour): a margin below zero
    // says that the requirement is not met. Empty for most cells.
    std::string note = {};
    friend bool operator==(const SummaryCell&, const SummaryCell&) = default;
};

using SummaryRow = std::vector<SummaryCell>;

// Where summaryRows puts what, by column.
struct SummaryColumn {
    static constexpr std::size_t kNumber = 0;
    static constexpr std::size_t kName = 1;
    // The fields of kRoomFields, in its order.
    static constexpr std::size_t kFirstField = 2;
    static constexpr std::size_t kMounting = kFirstField + kRoomFields.size();
    static constexpr std::size_t kCount = kMounting + 1;
    static constexpr std::size_t kMargin = kCount + 1;
    static constexpr std::size_t kOutcome = kMargin + 1;
    static constexpr std::size_t kColumns = kOutcome + 1;
    // With the economical layouts, after the others.
    static constexpr std::size_t kEconomicalCount = kColumns;
    static constexpr std::size_t kEconomicalMargin = kEconomicalCount + 1;
    static constexpr std::size_t kColumnsWithEconomical = kEconomicalMargin + 1;
    // The room's area, last of all.
    static constexpr std::size_t area(bool economical) {
        return economical ? kColumnsWithEconomical : kColumns;
    }
};

// The header row; a row per room: №, name, the six inputs as typed (typed
// numbers where they read as numbers in format), the mounting in Russian, the
// count of sounders and the margin of the weakest point as numbers (empty text
// cells without a layout; the margin to 0,1 dB, as shownMargin gives it), and
// the outcome: the status line, or the conversion error for a field that is
// not a number; then the total row, "Итого" with the count of all sounders
// and of the rooms without a layout. With economical, two more columns: the
// economical layout's count and margin (empty where a room has none), their
// totals the sum of the counts and the weakest margin. Last, the room's area
// in m² to 0,01 (roomArea; empty where it has none), its total the sum.
// results holds one
// result per room of the project, in its order; rooms past the last result
// are left out.
// A room's floor area, m²: its outline's, or its length times its width
// where both read as positive numbers; nothing else.
std::optional<double> roomArea(const Inputs& inputs, const NumberFormat& format);

std::vector<SummaryRow> summaryRows(const Project& project, const std::vector<RoomResult>& results,
                                    const NumberFormat& format, bool economical = false);

// The rows as a CSV file for a spreadsheet in the user's locale: UTF-8 with a
// byte-order mark (without it Excel reads the Cyrillic as Windows-1251),
// fields separated by listSeparator(format), lines ended by CR LF, fields
// quoted as csvField quotes them, the inputs as typed. A text that a spreadsheet would take for a
// formula (starting with "=", "+", "-", "@", a tab or CR, and not a number) gets an apostrophe in
// front, so that a file from elsewhere runs nothing.
std::string summaryCsv(const std::vector<SummaryRow>& rows, const NumberFormat& format);

}  // namespace sp

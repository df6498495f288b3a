// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rooms from a CSV file as a spreadsheet writes it (LibreOffice, or Excel in a
// Russian or an English locale).
//
// The text: UTF-8, with or without a byte-order mark; UTF-16 with its mark
// (Excel's "Unicode text"); anything else that is not UTF-8 is read as
// Windows-1251, in which Excel in Russia writes CSV.
//
// The first line that is not blank names the columns; a first line "sep=;"
// (Excel's own hint) names the separator and is skipped. Otherwise the
// separator is the one of ";", tab and "," that splits the header line into
// the most known column names. A header names a column when, ignoring case,
// "ё" against "е", punctuation and units, its words hold:
//   name      помещение, название, наименование, имя, name, room (optional:
//             a room without one is named "Помещение N")
//   length    длина, length
//   width     ширина, width
//   height    высота, height ("Высота подвеса, м")
//   noise     шум, шума, noise ("Уровень шума, дБ")
//   level0    давление, уровень, level, pressure, p, l, lp or spl with 0
//             ("Звуковое давление 0°", "давление 0", "P0", "level0")
//   level90   the same with 90 ("Звуковое давление, дБ (1м, 90°)", "p90")
//   mounting  размещение, размещения, монтаж, установка, крепление,
//             mounting, mount (optional: an empty cell or no column gives the
//             default mounting)
// in this order of precedence; other columns ("№", results) are ignored. A
// header that names two of them, or two headers that name the same, and a
// missing column of the six numbers refuse the whole file.
//
// Each following line is a room. The field texts stay as they are in the
// file, with one exception: a file that writes its decimals with a point
// (none of its number fields is a number written with a comma) has that point
// turned into the user's decimal separator in every field that is a number,
// so "30.5" becomes "30,5" for a Russian user. Mountings: потолочное,
// потолочный, потолок, ceiling; настенное, настенный, стена, wall, in any
// case. Blank lines are skipped, and so is a totals line (none of the six
// numbers, and a field that is «Итого», «Всего» or «Total», as the
// project's summary and many sheets end); a line with too few fields, extra fields
// that are not empty, a quote left open, an unknown mounting or not one of the
// six numbers is reported with its line number and not imported, and the
// other lines are.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculation.h"
#include "project/project.h"

namespace sp {

// A larger file is refused before it is read.
inline constexpr std::uintmax_t kMaxImportFileBytes = 64 * 1024 * 1024;
// Problems past this many are counted, not listed.
inline constexpr std::size_t kMaxImportProblems = 1000;

struct ImportProblem {
    std::size_t line;  // where the record starts in the file, 1-based
    std::string reason;
    friend bool operator==(const ImportProblem&, const ImportProblem&) = default;
};

struct RoomImport {
    std::vector<Room> rooms;
    std::vector<ImportProblem> problems;
    std::size_t unlistedProblems = 0;  // problems beyond kMaxImportProblems
    // Why the whole file is refused, in Russian; then there are no rooms.
    std::string error;
};

// The rooms in the bytes of the file named fileName (its last component, as
// messages show it).
RoomImport importRooms(std::string_view bytes, std::string_view fileName,
                       const NumberFormat& format, Mounting defaultMounting = Mounting::Ceiling);

// The rooms in the file at path, read with kMaxImportFileBytes as its bound.
RoomImport importRoomsFromFile(const std::filesystem::path& path, const NumberFormat& format,
                               Mounting defaultMounting = Mounting::Ceiling);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "model/number_text.h"

namespace sp {

class ResultTable;

// The result table as text for other programs. Both forms carry every row,
// the header included, and every cell exactly as the table shows it, so
// numbers keep the user's decimal separator.

// The title of the number column, which the window's header leaves blank and
// files name.
inline constexpr std::string_view kNumberColumnTitle = "№";

// Tab-separated lines, as spreadsheets paste into cells: one line per row,
// cells separated by a tab, each line ending with a newline. No cell holds a
// tab or a line break, and a paste splits at tabs alone (LibreOffice's paste
// dialog has only Tab ticked, Excel pastes by tabs), so nothing is quoted:
// the text stays the table's as it is, also where it is pasted as text.
std::string tableTabText(const ResultTable& table);

// The separator between fields of a list in the user's locale: ";" where the
// decimal separator is a comma, as spreadsheets there expect, "," otherwise.
std::string listSeparator(const NumberFormat& format);

// A CSV file for a spreadsheet in the user's locale: UTF-8 with a byte-order
// mark, fields separated by listSeparator(format), lines ended by CR LF, the
// header's first cell kNumberColumnTitle, fields quoted as csvField quotes
// them.
std::string tableCsv(const ResultTable& table, const NumberFormat& format);

// One field of such a file: as it is, or quoted with quotes doubled inside
// (RFC 4180) when it holds the decimal separator, a ",", ";" or tab, a quote
// or a line break. Spreadsheets' import dialogs offer tab, comma and
// semicolon ticked at once (LibreOffice's does so on a fresh profile), and
// would split "1,36" at its comma; a quoted number is read as a number all
// the same.
std::string csvField(const std::string& text, const NumberFormat& format);

}  // namespace sp

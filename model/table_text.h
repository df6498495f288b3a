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

// Tab-separated lines, as spreadsheets paste into cells: one line per row,
// cells separated by a tab, each line ending with a newline.
std::string tableTabText(const ResultTable& table);

// The separator between fields of a list in the user's locale: ";" where the
// decimal separator is a comma, as spreadsheets there expect, "," otherwise.
std::string listSeparator(const NumberFormat& format);

// A CSV file: UTF-8 with a byte-order mark, fields separated by separator,
// lines ended by CR LF, fields that hold the separator, a quote or a line
// break quoted with quotes doubled.
std::string tableCsv(const ResultTable& table, std::string_view separator);

// One field of such a file: as it is, or quoted when it holds the separator,
// a quote or a line break.
std::string csvField(const std::string& text, std::string_view separator);

}  // namespace sp

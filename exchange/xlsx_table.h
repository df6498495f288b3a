// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/calculation.h"
#include "project/bounded_file.h"

namespace sp {

// The sheets of the workbook.
inline constexpr const char* kSoundersSheet = "Оповещатели";
inline constexpr const char* kInputsSheet = "Исходные данные";

// The table of the last run as an XLSX workbook:
//   Оповещатели      the header row (№, X, м, Y, м), frozen, and a row per
//                    sounder with its number and both positions as numbers,
//                    the values its cells read, shown to 0,01
//   Исходные данные  the six fields as typed (a number as a number shown
//                    as typed, see typedNumberFormat) and the mounting, the
//                    status line in a row as high as its lines, the date,
//                    and for a layout the coverage survey's figures as
//                    numbers; printed one page wide
// Nothing but the reason, in Russian, when the workbook cannot be made: it
// follows "could not save the file …:".
FileBytes tableXlsx(const Inputs& inputs, const Calculation& calc,
                    std::chrono::year_month_day date);

}  // namespace sp

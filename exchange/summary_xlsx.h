// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "project/bounded_file.h"
#include "project/project_summary.h"

namespace sp {

// The sheets of the workbook.
inline constexpr const char* kSummarySheet = "Сводка";
inline constexpr const char* kProjectSheet = "Проект";

// A project's summary as an XLSX workbook:
//   Сводка  the rows of summaryRows: the header row bold and frozen, a row
//           per room, the total row bold; text cells as text, typed numbers
//           as numbers shown as typed (typedNumberFormat; the text where a
//           spreadsheet cannot hold them so), number cells as numbers: the
//           counts whole, the margin to 0,1 dB (to 0,001 for a shortfall too
//           small for tenths, as the margin is shown); rows whose texts wrap
//           as high as their lines; printed landscape, one page wide, the
//           header row on every page
//   Проект  the project's name and the date
// Nothing but the reason, in Russian, when the workbook cannot be made: it
// follows "could not save the file …:".
FileBytes summaryXlsx(const std::string& projectName, const std::vector<SummaryRow>& rows,
                      std::chrono::year_month_day date);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A project's files: the summary of its rooms for a spreadsheet, and the
// report of the whole building. Each room's results come from
// calculateRooms (project/project_results.h); a report runs each room
// again, one at a time, for its plan and table, so a large project never
// holds more than one room's calculation.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "model/number_text.h"
#include "project/every_room.h"
#include "project/project.h"
#include "project/project_results.h"
#include "qt/plan_export.h"

class QPagedPaintDevice;

namespace sp {

// The summary of a project: one row per room and the total, in the user's
// format.
enum class SummaryFormat { Csv, Xlsx };

// The summary's format that a file name asks for by its extension (.csv,
// .xlsx), in any case; nothing for another extension.
std::optional<SummaryFormat> summaryFormatOf(const QString& path);

// The summary as a file: CSV for a spreadsheet in the user's locale, or an
// XLSX workbook with numbers as numbers and a sheet of the project's name
// and the date. results holds one result per room, in the rooms' order;
// with economical, the columns of the economical layouts from them too.
FileContent summaryFile(SummaryFormat fileFormat, const Project& project,
                        const std::vector<RoomResult>& results, const NumberFormat& format,
                        QDate date, bool economical = false);

// The project report: a first page with the project's name, the date, the
// summary table and the total (going on over further pages for many rooms),
// and the title block of the project's details at its foot when it has
// any; then each room's own report as the calculator writes it (inputs,
// status, coverage check, plan under the room's name, table), each room
// starting on a new page under its number and name. A room whose field is not a number gets its
// page with the reason. The pages are numbered through the whole document.
// With a safety margin, the summary has the economical layouts' columns
// (from results) and each room's report is followed by the section of its
// economical layout, searched for with that margin.
// On any paged device (a PDF writer or a printer); false when the device
// cannot be painted on. The control hears the share of the work done and,
// when cancelled, stops it between rooms: what was painted is then to be
// thrown away.
bool paintProjectReport(QPagedPaintDevice& device, const Project& project,
                        const std::vector<RoomResult>& results, const NumberFormat& format,
                        QDate date, std::optional<double> economicalSafetyMargin = std::nullopt,
                        const WorkControl& control = {});
QByteArray projectReportPdf(const Project& project, const std::vector<RoomResult>& results,
                            const NumberFormat& format, QDate date,
                            std::optional<double> economicalSafetyMargin = std::nullopt,
                            const WorkControl& control = {});

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <optional>
#include <variant>

#include "core/calculation.h"
#include "project/every_room.h"
#include "project/project.h"

class QPagedPaintDevice;
class QPainter;

namespace sp {

// The plan, the table and the report as files and documents. Vector copies of
// the plan come from a fresh run of the same inputs on a vector canvas, so
// they hold what the picture shows, shape for shape.

enum class PlanFormat { Png, Svg, Pdf, Dxf };

// Whether this build writes plans as SVG: the Windows build has no Qt Svg,
// and its vector plans are PDF.
inline constexpr bool kSvgPlans = SP_SVG_PLANS != 0;

// The format a file name asks for by its extension, in any case; nothing for
// another extension.
std::optional<PlanFormat> planFormatOf(const QString& path);

// What was calculated, as the exports need it: the inputs of the run and the
// calculation that ran them.
struct PlanSource {
    const Inputs& inputs;
    const Calculation& calc;
    // The economical layout of the same run, shown as a calculation of its
    // own (showEconomical), for the report's section of it; none when not
    // asked for or the run has no layout.
    const Calculation* economical = nullptr;
    // The room's name in its project, above the report's plan; empty for a
    // room of its own.
    std::string roomName{};
    // The details of the project that the room was opened from, for the
    // report's title block; none for a room of its own. They outlive the
    // source.
    const ProjectDetails* details = nullptr;
};

// Draws the calculation's plan again as vectors on the painter, whose
// transform maps plan pixels to the device. A plan that was not drawn leaves
// the painter untouched.
void drawPlan(QPainter& painter, const PlanSource& source);

// The plan as a PNG of the picture: picture is what the window shows; an
// empty one (nothing drawn) becomes a fully transparent image of the plan's
// size, as the window shows its background there.
QByteArray planPng(const QImage& picture);
// What a vector plan shows besides the picture: nothing, or, as the
// report's plan, the room's sides as dimension lines, a scale bar and the
// room's name above it (qt/plan_annotations.h), on a drawing grown to hold
// them.
enum class PlanExtras { None, Dimensions };

// The plan as an SVG or a one-page PDF drawing of the plan's size.
#if SP_SVG_PLANS
QByteArray planSvg(const PlanSource& source, PlanExtras extras = PlanExtras::None);
#endif
QByteArray planPdf(const PlanSource& source, PlanExtras extras = PlanExtras::None);

// The plan as a DXF drawing for CAD programs, in metres.
QByteArray planDxfFile(const Calculation& calc);

enum class TableFormat { Csv, Xlsx };

// The table's format that a file name asks for by its extension, in any case;
// nothing for another extension.
std::optional<TableFormat> tableFormatOf(const QString& path);

// A file's content, or the reason, in Russian, why it could not be made.
using FileContent = std::variant<QByteArray, QString>;

// The table as a CSV file in the user's locale.
QByteArray tableCsvFile(const Calculation& calc);
// The table as an XLSX workbook: the positions as numbers, and a sheet of the
// inputs, the status line, the date and the coverage figures.
FileContent tableXlsxFile(const PlanSource& source, QDate date);

// The report: the title, the date, the inputs and the mounting, the status
// line, the plan as a vector drawing and the table, on A4 pages (as many as
// the table needs), on any paged device: a PDF writer or a printer. False
// when the device cannot be painted on (a printer that fails). The control
// hears the share of the pages painted; cancelled, the pages after the one
// being painted are left blank, to be thrown away.
bool paintReport(QPagedPaintDevice& device, const PlanSource& source, QDate date,
                 const WorkControl& control = {});
QByteArray reportPdf(const PlanSource& source, QDate date, const WorkControl& control = {});

// Writes bytes to path through a temporary file beside it that replaces path
// only once it is complete, so a failed write leaves what was there before
// and no partial file. Nothing on success; otherwise the reason, in Russian,
// for the user.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);
// The same for a content that may not have been made: its reason is given in
// the words of a failed write, and nothing is written.
std::optional<QString> writeFileAtomically(const QString& path, const FileContent& content);

}  // namespace sp

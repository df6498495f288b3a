// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/project_export.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <chrono>

#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "exchange/summary_xlsx.h"
#include "project/project_summary.h"
#include "qt/report_document.h"
#include "qt/room_report.h"
#include "qt/summary_report.h"

namespace sp {

namespace {

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::chrono::year_month_day dayOf(QDate date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

// One room run again as the window runs it, for its report: the plan is
// drawn on paper by drawPlan, from the inputs. With a safety margin, its
// economical layout is shown on a calculation of its own, as the
// calculator shows it.
class RoomRun {
public:
    RoomRun(const Inputs& inputs, const NumberFormat& format,
            std::optional<double> economicalSafetyMargin)
        : inputs_(inputs), calc_(format, canvas_), alternative_(format, alternativeCanvas_) {
        calc_.setHeader();
        outcome_ = calc_.Raschet(inputs_);
        if (economicalSafetyMargin && outcome_.kind == RunOutcome::Kind::Layout) {
            if (const auto layout = economicalLayout(calc_, *economicalSafetyMargin)) {
                showEconomical(alternative_, calc_, *layout);
                economical_ = true;
            }
        }
    }
    PlanSource source() const {
        PlanSource source{inputs_, calc_};
        source.economical = economical_ ? &alternative_ : nullptr;
        return source;
    }
    const RunOutcome& outcome() const { return outcome_; }

private:
    const Inputs& inputs_;
    NullCanvas canvas_{kPlanWidth, kPlanHeight};
    Calculation calc_;
    NullCanvas alternativeCanvas_{kPlanWidth, kPlanHeight};
    Calculation alternative_;
    bool economical_ = false;
    RunOutcome outcome_;
};

// The rooms' pages of a project, each room run again while its pages are
// written and let go after them.
void writeRooms(ReportDocument& document, const Project& project, std::size_t rooms,
                const NumberFormat& format, QDate date,
                std::optional<double> economicalSafetyMargin) {
    for (std::size_t i = 0; i < rooms; ++i) {
        const Room& room = project.rooms[i];
        document.newPage();
        const RoomRun run(room.inputs, format, economicalSafetyMargin);
        PlanSource source = run.source();
        source.roomName = room.name;
        RoomReport report(document, source, date);
        report.setHeading(
            QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromStdString(room.name)));
        if (run.outcome().kind == RunOutcome::Kind::ConversionError) {
            report.setError(QString::fromStdString(run.outcome().error));
        }
        report.write();
    }
}

}  // namespace

std::optional<SummaryFormat> summaryFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        return SummaryFormat::Csv;
    }
    if (suffix == QLatin1String("xlsx")) {
        return SummaryFormat::Xlsx;
    }
    return std::nullopt;
}

FileContent summaryFile(SummaryFormat fileFormat, const Project& project,
                        const std::vector<RoomResult>& results, const NumberFormat& format,
                        QDate date, bool economical) {
    const std::vector<SummaryRow> rows = summaryRows(project, results, format, economical);
    if (fileFormat == SummaryFormat::Csv) {
        return bytesOf(summaryCsv(rows, format));
    }
    const FileBytes made = summaryXlsx(project.name, rows, dayOf(date));
    if (!made.bytes) {
        return QString::fromStdString(made.error);
    }
    return bytesOf(*made.bytes);
}

bool paintProjectReport(QPagedPaintDevice& device, const Project& project,
                        const std::vector<RoomResult>& results, const NumberFormat& format,
                        QDate date, std::optional<double> economicalSafetyMargin) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // Rooms without a result, which a caller should not give, are left out,
    // as the summary leaves them out.
    const std::size_t rooms = std::min(project.rooms.size(), results.size());
    const std::vector<SummaryRow> rows =
        summaryRows(project, results, format, economicalSafetyMargin.has_value());
    ReportDocument document(painter, device);
    if (!project.details.empty()) {
        document.setTitleBlock(TitleBlock{project.details, QString::fromStdString(project.name),
                                          QStringLiteral("Расчёт количества и размещения "
                                                         "оповещателей по помещениям"),
                                          date});
    }
    SummaryReport summary(document, QString::fromStdString(project.name), rows, date);
    // Every room is run twice, for the count and for the painting, rather
    // than kept: a building's calculations together could fill the memory.
    document.startCount();
    summary.write();
    writeRooms(document, project, rooms, format, date, economicalSafetyMargin);
    document.startPainting(document.page());
    summary.write();
    writeRooms(document, project, rooms, format, date, economicalSafetyMargin);
    document.finish();
    return painter.end();
}

QByteArray projectReportPdf(const Project& project, const std::vector<RoomResult>& results,
                            const NumberFormat& format, QDate date,
                            std::optional<double> economicalSafetyMargin) {
    return a4Pdf(
        QStringLiteral("Расчёт оповещателей: %1").arg(QString::fromStdString(project.name)),
        [&](QPagedPaintDevice& pdf) {
            paintProjectReport(pdf, project, results, format, date, economicalSafetyMargin);
        });
}

}  // namespace sp

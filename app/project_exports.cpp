// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project_exports.h"

#include <QDate>
#include <QPrinter>
#include <QWidget>
#include <vector>

#include "app/dialogs.h"
#include "app/file_output.h"
#include "app/project_model.h"
#include "project/project_results.h"
#include "qt/project_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// The project's results, when there are rooms and every one is calculated.
std::optional<std::vector<RoomResult>> calculatedResults(const ProjectModel& model) {
    std::optional<std::vector<RoomResult>> results = model.allResults();
    // An empty project becomes "no value" as well, so callers cover both cases with one test.
    if (results && results->empty()) {
        results.reset();
    }
    return results;
}

}  // namespace

// The window becomes the QObject parent and so deletes this object. Host keeps references to the
// window, the model and the dialogs, which must all outlive it.
ProjectExports::ProjectExports(Host host) : QObject(&host.window), host_(std::move(host)) {}

void ProjectExports::exportSummary() {
    const std::optional<std::vector<RoomResult>> results = calculatedResults(host_.model);
    // Checked before the dialog opens, so the user is never asked for a file that could not be
    // filled.
    if (!results) {
        return;
    }
    const Project& project = host_.model.project();
    const auto chosen =
        host_.dialogs.savePath(QStringLiteral("Экспорт сводки"), {kCsvFileType, kXlsxFileType},
                               QStringLiteral("Сводка — %1").arg(qs(project.name)));
    // No value means the dialog was cancelled, and nothing is written.
    if (!chosen) {
        return;
    }
    // The dialog puts the chosen type's extension on a bare name; a name
    // typed with another extension is written as CSV.
    const SummaryFormat format = summaryFormatOf(chosen->path).value_or(SummaryFormat::Csv);
    // The lambda captures locals by reference, so it is valid only until this method returns.
    saveFile(host_.window, chosen->path, [&] {
        // The summary takes only whether the margin is on; the report and the printout take its
        // value.
        return summaryFile(format, project, *results, host_.format, QDate::currentDate(),
                           host_.economicalMargin().has_value());
    });
}

void ProjectExports::saveReport() {
    const std::optional<std::vector<RoomResult>> results = calculatedResults(host_.model);
    if (!results) {
        return;
    }
    const Project& project = host_.model.project();
    // PDF is the only type offered, so no format is worked out from the path here.
    const auto chosen = host_.dialogs.savePath(QStringLiteral("Отчёт по проекту"),
                                               {QStringLiteral("Документ PDF (*.pdf)")},
                                               QStringLiteral("Отчёт — %1").arg(qs(project.name)));
    if (!chosen) {
        return;
    }
    // The return type is spelled out so that the result is handed over as FileContent, whatever
    // projectReportPdf itself returns.
    saveFile(host_.window, chosen->path, [&]() -> FileContent {
        return projectReportPdf(project, *results, host_.format, QDate::currentDate(),
                                host_.economicalMargin());
    });
}

void ProjectExports::print() {
    const std::optional<std::vector<RoomResult>> results = calculatedResults(host_.model);
    if (!results) {
        return;
    }
    const Project& project = host_.model.project();
    printReport(host_.window, host_.dialogs, QStringLiteral("Печать отчёта по проекту"),
                QStringLiteral("Отчёт по проекту «%1»").arg(qs(project.name)),
                [&](QPrinter& printer) {
                    // The date and the margin are read when the painting runs, not when print() is
                    // entered.
                    return paintProjectReport(printer, project, *results, host_.format,
                                              QDate::currentDate(), host_.economicalMargin());
                });
}

}  // namespace sp

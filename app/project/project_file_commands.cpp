// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/project_file_commands.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrinter>
#include <QStatusBar>
#include <QStringList>
#include <QUndoStack>
#include <QWidget>
#include <vector>

#include "app/project/project_commands.h"
#include "app/project/project_model.h"
#include "app/shared/dialogs.h"
#include "app/shared/file_jobs.h"
#include "app/shared/file_output.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "project/room_import.h"
#include "qt/project_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// Brings rooms in from other files and sends the whole project out as a summary, a PDF report or a
// printout. Incoming rooms are appended through one InsertRoomsCommand on the undo stack. The ways
// out share one path: check that all results are there and no job is running, ask for the target,
// then give FileJobs a function that owns copies of the project and results. A second function,
// called with the outcome, puts a message on the status line if it succeeded.
const QStringList kCsvFilters = {QStringLiteral("Таблица CSV (*.csv *.txt)"),
                                 QStringLiteral("Все файлы (*)")};
// How long the status line says where a file went.
constexpr int kWrittenMessageMs = 5000;
// The import's box lists this many lines; all of them are in its details.
constexpr std::size_t kListedProblems = 15;

// The project's results, when there are rooms and every one is calculated.
std::optional<std::vector<RoomResult>> calculatedResults(const ProjectModel& model) {
    // allResults gives an empty list for a project without rooms; turning that into no value lets
    // the callers refuse both cases with one check.
    std::optional<std::vector<RoomResult>> results = model.allResults();
    if (results && results->empty()) {
        results.reset();
    }
    return results;
}

}  // namespace

// The window becomes the QObject parent and deletes this object with itself. host_ holds
// references, so what they refer to has to live as long as this object is used.
ProjectFileCommands::ProjectFileCommands(ProjectHost host)
    : QObject(&host.window), host_(std::move(host)) {}

void ProjectFileCommands::importRooms() {
    const QString path = host_.dialogs.openPath(QStringLiteral("Импорт помещений"), kCsvFilters);
    if (!path.isEmpty()) {
        importFile(path);
    }
}

// A file can fail as a whole, which ends the import with nothing pushed, or only in some lines. In
// the second case the usable rooms are added first and the box then reports the rest, so closing
// the box does not decide about the import.
void ProjectFileCommands::importFile(const QString& path) {
    const RoomImport imported =
        importRoomsFromFile(QFileInfo(path).filesystemFilePath(), host_.format);
    if (!imported.error.empty()) {
        QMessageBox::critical(&host_.window, kErrorTitle, qs(imported.error));
        return;
    }
    const auto count = static_cast<int>(imported.rooms.size());
    if (count > 0) {
        // The row count is read before the push, because push runs redo at once and the table
        // grows. With 10 rooms there already, the first imported one lands in row 10, which is
        // then selected.
        const int row = host_.model.rowCount();
        host_.undo.push(new InsertRoomsCommand(host_.model, row, imported.rooms,
                                               QStringLiteral("Импорт помещений (%1)").arg(count)));
        host_.selectRow(row);
    }
    if (imported.problems.empty()) {
        return;
    }
    // The importer may list only part of the bad lines and count the others. With 100 listed and
    // 40 unlisted the total is 140: the box shows 15 lines and says that 125 more follow.
    const std::size_t total = imported.problems.size() + imported.unlistedProblems;
    QStringList lines;
    for (const ImportProblem& problem : imported.problems) {
        lines.append(QStringLiteral("Строка %1: %2").arg(problem.line).arg(qs(problem.reason)));
    }
    QString text = QStringLiteral(
                       "Из файла «%1» импортировано помещений: %2. Не импортированы "
                       "строки (%3):\n\n")
                       .arg(QFileInfo(path).fileName())
                       .arg(count)
                       .arg(total);
    // mid stops at the end of the list, so fewer than 15 problems need no special case.
    text += lines.mid(0, static_cast<qsizetype>(kListedProblems)).join(QLatin1Char('\n'));
    if (total > kListedProblems) {
        text += QStringLiteral("\n… и ещё %1 (все — в подробностях)").arg(total - kListedProblems);
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Импорт помещений"), text, QMessageBox::Ok,
                    &host_.window);
    // Details are added only when the main text had to be cut short. They hold each listed
    // problem, then the number of those that were only counted.
    if (total > kListedProblems) {
        QString details = lines.join(QLatin1Char('\n'));
        if (imported.unlistedProblems > 0) {
            details += QStringLiteral("\n… и ещё строк: %1").arg(imported.unlistedProblems);
        }
        box.setDetailedText(details);
    }
    box.exec();
}

// Only the rooms of the other project are taken; its name, details and plan stay behind. A file
// that does not load ends here with a box and no step to undo.
void ProjectFileCommands::addRoomsOf(const QString& path) {
    ProjectRead read = loadProject(QFileInfo(path).filesystemFilePath());
    if (!read.project) {
        QMessageBox::critical(&host_.window, kErrorTitle, qs(read.error));
        return;
    }
    // Placements are on this project's plan, in its units, or nowhere.
    const auto& plan = host_.model.project().plan;
    // The checks run from left to right, so both plans are known to exist before their units are
    // compared.
    if (!plan || !read.project->plan || read.project->plan->units != plan->units) {
        for (Room& room : read.project->rooms) {
            room.placement.reset();
        }
    }
    // The count is taken before the rooms are moved into the command, as the step's text needs it
    // in the same call.
    const auto count = static_cast<int>(read.project->rooms.size());
    if (count > 0) {
        host_.undo.push(new InsertRoomsCommand(
            host_.model, host_.model.rowCount(), std::move(read.project->rooms),
            QStringLiteral("Добавление помещений (%1)").arg(count)));
    }
}

void ProjectFileCommands::exportSummary() {
    std::optional<std::vector<RoomResult>> results = calculatedResults(host_.model);
    // Checked before the dialog opens, so that nobody is asked for a file that could not be
    // written now.
    if (!results || host_.fileJobs.busy()) {
        return;
    }
    const Project& project = host_.model.project();
    const auto chosen =
        host_.dialogs.savePath(QStringLiteral("Экспорт сводки"), {kCsvFileType, kXlsxFileType},
                               QStringLiteral("Сводка — %1").arg(qs(project.name)));
    if (!chosen) {
        return;
    }
    // The dialog puts the chosen type's extension on a bare name; a name
    // typed with another extension is written as CSV.
    const SummaryFormat format = summaryFormatOf(chosen->path).value_or(SummaryFormat::Csv);
    // The captures copy the project, although project is a reference here, so edits made in the
    // window while the worker runs do not reach the file. The date and the margin's state are also
    // fixed at this moment.
    host_.fileJobs.save(
        chosen->path,
        {QStringLiteral("Запись сводки в «%1»…").arg(QFileInfo(chosen->path).fileName())},
        [format, project, results = std::move(*results), numbers = host_.format,
         economical = host_.economicalMargin().has_value(),
         date = QDate::currentDate()](const JobControl&) {
            return summaryFile(format, project, results, numbers, date, economical);
        },
        [this, path = chosen->path](bool written) {
            if (written) {
                tellWritten(QStringLiteral("Сводка записана в «%1»"), path);
            }
        });
}

// Works as exportSummary does, but the job also gets the number of rooms, and the report gets
// control.work() and the margin itself rather than only whether it is on.
void ProjectFileCommands::saveReport() {
    std::optional<std::vector<RoomResult>> results = calculatedResults(host_.model);
    if (!results || host_.fileJobs.busy()) {
        return;
    }
    const Project& project = host_.model.project();
    const auto chosen = host_.dialogs.savePath(QStringLiteral("Отчёт по проекту"),
                                               {QStringLiteral("Документ PDF (*.pdf)")},
                                               QStringLiteral("Отчёт — %1").arg(qs(project.name)));
    if (!chosen) {
        return;
    }
    host_.fileJobs.save(
        chosen->path,
        {QStringLiteral("Запись отчёта по проекту в «%1»…").arg(QFileInfo(chosen->path).fileName()),
         static_cast<int>(project.rooms.size())},
        [project, results = std::move(*results), format = host_.format,
         margin = host_.economicalMargin(),
         date = QDate::currentDate()](const JobControl& control) -> FileContent {
            return projectReportPdf(project, results, format, date, margin, control.work());
        },
        [this, path = chosen->path](bool written) {
            if (written) {
                tellWritten(QStringLiteral("Отчёт по проекту записан в «%1»"), path);
            }
        });
}

void ProjectFileCommands::print() {
    std::optional<std::vector<RoomResult>> results = calculatedResults(host_.model);
    if (!results || host_.fileJobs.busy()) {
        return;
    }
    const Project& project = host_.model.project();
    // The printer is shared because the job still needs it after this method has returned.
    std::shared_ptr<QPrinter> printer =
        reportPrinter(QStringLiteral("Отчёт по проекту «%1»").arg(qs(project.name)));
    if (!host_.dialogs.printer(*printer, QStringLiteral("Печать отчёта по проекту"))) {
        return;
    }
    host_.fileJobs.print(
        printer,
        {QStringLiteral("Печать отчёта по проекту…"), static_cast<int>(project.rooms.size())},
        [project, results = std::move(*results), format = host_.format,
         margin = host_.economicalMargin(),
         date = QDate::currentDate()](QPrinter& device, const JobControl& control) {
            return paintProjectReport(device, project, results, format, date, margin,
                                      control.work());
        },
        [this, file = printer->outputFileName()](bool printed) {
            if (printed) {
                tellWritten(file.isEmpty() ? QStringLiteral("Отчёт по проекту отправлен на печать")
                                           : QStringLiteral("Отчёт по проекту напечатан в «%1»"),
                            file);
            }
        });
}

// The text's %1 takes the path with the platform's own separators, so backslashes on Windows.
void ProjectFileCommands::tellWritten(const QString& text, const QString& path) {
    host_.window.statusBar()->showMessage(text.arg(QDir::toNativeSeparators(path)),
                                          kWrittenMessageMs);
}

}  // namespace sp

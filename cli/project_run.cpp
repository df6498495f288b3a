// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/project_run.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/exit_code.h"
#include "cli/files.h"
#include "cli/floor_plan.h"
#include "cli/run_output.h"
#include "core/room_fields.h"
#include "coverage/coverage_text.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "qt/project_export.h"

namespace sp::cli {

namespace {

// Rebuilds a RunOutcome from the kind and error kept in the room's result, so that a room gets its
// code from the same mapping as a single run.
int roomCode(const sp::RoomResult& result) {
    return exitCode(sp::RunOutcome{result.kind, result.error});
}

// The rooms' lines of text: the name, the count and the status line (or the
// conversion error), with the weakest point's margin when checked and the
// economical count when asked for; then the total.
std::string projectText(const Options& opt, const sp::Project& project,
                        const std::vector<sp::RoomResult>& results, const sp::ProjectTotals& totals,
                        const sp::NumberFormat& format) {
    std::string out;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const sp::RoomResult& r = results[i];
        // The status or error goes through oneLine like the name: a tab or line break in any of
        // them would shift the fields that follow.
        out += oneLine(project.rooms[i].name) + "\t" + std::to_string(r.count) + "\t" +
               oneLine(r.kind == sp::RunOutcome::Kind::ConversionError ? r.error : r.status);
        // The tab is written even when the room has no margin, so that the economical count stays
        // in the same field on every room's line.
        if (opt.check) {
            out += "\t";
            if (r.margin) {
                out += sp::formatReal(sp::shownMargin(*r.margin), format);
                // fallsShort gets the margin as calculated, not the value that shownMargin made
                // for the text.
                if (sp::fallsShort(*r.margin)) {
                    out += " (требование не выполнено)";
                }
            }
        }
        if (opt.economical) {
            out += "\t";
            // A room without an economical layout leaves the field empty, which keeps it apart
            // from a count of 0.
            if (r.economicalCount) {
                out += std::to_string(*r.economicalCount);
            }
        }
        out += "\n";
    }
    out += "Итого\t" + std::to_string(totals.sounders);
    // With the check a room's economical count is its fifth field, after name, count, status and
    // margin. The total's line has two fields so far, so three tabs reach the fifth; without the
    // check two tabs reach the fourth. A column added to the rooms' lines needs its tab here too.
    if (opt.economical) {
        // The total stands in the rooms' column of the economical counts.
        out +=
            std::string(opt.check ? "\t\t\t" : "\t\t") + std::to_string(totals.economicalSounders);
    }
    return out + "\n";
}

// The project's files asked for; false when one could not be written.
bool writeProjectFiles(const Options& opt, const sp::Project& project,
                       const std::vector<sp::RoomResult>& results, const sp::NumberFormat& format) {
    // Held in a named variable so that it lives until the function returns, past the last export.
    const auto app = startQt(opt);
    bool written = true;
    const auto save = [&written](const QString& path, const sp::FileContent& content) {
        // saveFile stands before the && so that it runs even after an earlier failure: one file
        // that cannot be written does not keep the next from being tried, and written stays false
        // once it is false.
        written = saveFile(path, content) && written;
    };
    // Taken once, so that the summary and the report get the same day even when the run passes
    // midnight.
    const QDate today = QDate::currentDate();
    const std::optional<double> margin = opt.economicalMargin();
    if (opt.summary) {
        save(*opt.summary, sp::summaryFile(*sp::summaryFormatOf(*opt.summary), project, results,
                                           format, today, opt.economical));
    }
    if (opt.report) {
        save(*opt.report, sp::projectReportPdf(project, results, format, today, margin));
    }
    if (opt.buildingDxf && !sp::cli::writeBuildingDxf(*opt.buildingDxf, project, format, margin)) {
        written = false;
    }
    if (opt.buildingPlan &&
        !sp::cli::writeBuildingPlan(*opt.buildingPlan, project, format, margin)) {
        written = false;
    }
    return written;
}

}  // namespace

// Prints the results first and writes the files after. An unreadable project returns before
// anything is printed to stdout; a file that could not be written gives kExitUnwritable whatever
// the rooms' codes; otherwise the greatest of the rooms' codes is returned.
int runProject(const Options& opt, const sp::NumberFormat& format) {
    const sp::ProjectRead read = sp::loadProject(QFileInfo(*opt.project).filesystemFilePath());
    if (!read.project) {
        complain() << read.error << '\n';
        return kExitNoProject;
    }
    // Refers into read, which therefore has to stay alive as long as project is used.
    const sp::Project& project = *read.project;

    std::vector<sp::RoomResult> results;
    std::vector<JsonObject> rooms;
    if (opt.json) {
        // Each room's object is made while its calculation is alive, on the
        // thread that ran it, from the survey that its margin came from.
        rooms.resize(project.rooms.size());
        results = sp::calculateRooms(
            project.rooms, format,
            [&](std::size_t i, const sp::RoomCalculation& run) {
                // The false keeps jsonResult from surveying the coverage again: the run already
                // carries its survey, and it is added just below.
                JsonObject room = jsonResult(run.calc, run.outcome, false);
                if (opt.check) {
                    room.add("check", jsonCheck(run.survey));
                }
                if (opt.economical) {
                    room.add("economical", jsonEconomical(run.economical));
                }
                // Each call writes only its own element of a vector sized beforehand, so the
                // threads need no lock. Appending here instead would race and lose the rooms'
                // order.
                rooms[i] = std::move(room);
            },
            opt.economicalMargin());
    } else {
        results = sp::calculateRooms(project.rooms, format, nullptr, opt.economicalMargin());
    }

    // The greatest code wins, so the result depends on how the constants in exit_code.h are
    // ordered. A project with no rooms keeps this starting value.
    int code = kExitLayout;
    for (const sp::RoomResult& result : results) {
        code = std::max(code, roomCode(result));
    }
    const sp::ProjectTotals totals = sp::projectTotals(results);
    if (opt.json) {
        std::vector<JsonText> array;
        array.reserve(rooms.size());
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const sp::Room& room = project.rooms[i];
            // The name and the mounting come from the project, not from the calculation, and are
            // added on this one thread once all rooms are done. The index pairs each object with
            // its room.
            rooms[i].add("name", jsonString(room.name));
            rooms[i].add("mounting", jsonString(sp::mountingKey(room.inputs.mounting)));
            array.push_back(rooms[i].text());
        }
        printJson(JsonObject()
                      .add("name", jsonString(project.name))
                      .add("rooms", jsonArray(array))
                      .add("total", jsonInteger(static_cast<long long>(totals.sounders))));
    } else {
        printOut(projectText(opt, project, results, totals, format));
    }
    // The results leave the buffer before the files are begun, so they are out even if writing the
    // files takes long or fails.
    std::fflush(stdout);

    // Qt is started only in writeProjectFiles, so a run that writes no files ends here without it.
    if (!opt.writesFiles()) {
        return code;
    }
    return writeProjectFiles(opt, project, results, format) ? code : kExitUnwritable;
}

}  // namespace sp::cli

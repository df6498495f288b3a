// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/floor_plan.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iostream>

#include "cli/console.h"
#include "cli/exit_code.h"
#include "cli/files.h"
#include "cli/json_out.h"
#include "cli/run_output.h"
#include "floorplan/building_dxf.h"
#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "model/polygon.h"
#include "model/text_counting.h"
#include "project/project_file.h"
#include "project/project_summary.h"
#include "qt/floor_picture.h"
#include "qt/plan_export.h"

namespace sp::cli {

namespace {

// Turns a plan drawing into rooms, and a project's rooms into a building drawing or picture. An
// import goes in steps: load the drawing, settle its units, choose the layers, recognise the
// rooms, print them, and then build a project if one was asked for. A step that fails returns its
// exit code, and the later ones do not run. Results are printed to standard output and remarks go
// to standard error. The two building writers share nothing with the import: they make the file's
// bytes in memory and leave the writing to saveFile.
std::string layerList(const std::vector<std::string>& layers) {
    std::string text;
    for (const std::string& layer : layers) {
        // The separator goes in only once there is text, so layers A and B give «A», «B», and an
        // empty list gives an empty text.
        text += (text.empty() ? "«" : ", «") + layer + "»";
    }
    return text;
}

// A room's side as a number of metres: its text as the import wrote it.
double metresOf(const std::string& text, const NumberFormat& format) {
    // A text that does not parse counts as 0, so the JSON still gets a number. The format must be
    // the one the import wrote the text with.
    return parseReal(text, format).value_or(0);
}

// The layers of the rooms: those asked for (each one the drawing lacks is
// said), or else the layers with the most closed contours, which are named.
// Nothing when the drawing has no closed contour.
std::optional<std::vector<std::string>> roomLayers(const PlanImportRequest& request,
                                                   const PlanDrawing& drawing,
                                                   const std::string& fileName) {
    if (!request.layers.empty()) {
        // Layers are named without regard to case, as CAD programs take them.
        std::vector<std::string> names;
        for (const PlanLayer& l : drawing.layers) {
            names.push_back(l.name);
        }
        for (const std::string& layer : request.layers) {
            const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return lowerCase(n) == lowerCase(layer);
            });
            // An unknown layer is only reported. The request is returned as it came, so the layers
            // that do exist are still searched, and the import fails later only if no room is
            // found.
            if (!known) {
                complain() << "в чертеже «" << fileName << "» нет слоя «" << layer << "»"
                           << (names.empty() ? "; слоёв в нём нет"
                                             : "; его слои: " + layerList(names))
                           << '\n';
            }
        }
        return request.layers;
    }
    std::vector<std::string> layers = busiestLayers(drawing);
    if (layers.empty()) {
        return std::nullopt;
    }
    // The count named in the message is that of the first layer in the list, looked up by its
    // exact name.
    std::size_t count = 0;
    for (const PlanLayer& layer : drawing.layers) {
        if (layer.name == layers.front()) {
            count = layer.closedContours;
        }
    }
    complain() << "слой помещений " << layerList(layers) << ": замкнутых контуров " << count
               << '\n';
    return layers;
}

// The rooms found, on the standard output as JSON or as lines of text (the
// contours left out then on the standard error); the rooms of an unlikely
// size on the standard error.
void printImport(const PlanImport& import, PlanUnits units, bool json, const NumberFormat& format) {
    // A room too large for a room as the units take it is imported, and
    // said.
    for (const auto& [room, what] : import.warnings) {
        // A warning carries the index of its room in import.rooms, so that list must keep its
        // order until the warnings are printed.
        complain() << "помещение «" << import.rooms[room].name << "»: " << what << '\n';
    }
    if (!json) {
        std::string out;
        for (const Room& room : import.rooms) {
            // One line per room with six fields parted by tabs: name, length, width, x, y and
            // angle. The sides are already text; the placement is formatted here, and each
            // imported room must have one.
            out += oneLine(room.name) + "\t" + room.inputs.length + "\t" + room.inputs.width +
                   "\t" + formatReal(room.placement->x, format) + "\t" +
                   formatReal(room.placement->y, format) + "\t" +
                   formatReal(room.placement->angle, format) + "\n";
        }
        printOut(out);
        for (const PlanProblem& problem : import.problems) {
            complain() << "не импортирован контур «" << problem.name << "»: " << problem.reason
                       << '\n';
        }
        return;
    }
    std::vector<JsonText> rooms;
    for (const Room& room : import.rooms) {
        JsonObject r;
        // The sides are parsed back from text because JSON needs plain numbers, whatever number
        // format the user reads.
        r.add("name", jsonString(room.name))
            .add("length", jsonNumber(metresOf(room.inputs.length, format)))
            .add("width", jsonNumber(metresOf(room.inputs.width, format)))
            .add("origin",
                 jsonArray({jsonNumber(room.placement->x), jsonNumber(room.placement->y)}))
            .add("angle", jsonNumber(room.placement->angle));
        // A shaped room: its outline in its own metres, and its area.
        if (!room.inputs.outline.empty()) {
            std::vector<JsonText> outline;
            for (const Vertex& v : room.inputs.outline) {
                outline.push_back(jsonArray({jsonNumber(v.x), jsonNumber(v.y)}));
            }
            r.add("outline", jsonArray(outline))
                .add("area", jsonNumber(*roomArea(room.inputs, format)));
        }
        rooms.push_back(r.text());
    }
    std::vector<JsonText> problems;
    for (const PlanProblem& problem : import.problems) {
        problems.push_back(JsonObject()
                               .add("name", jsonString(problem.name))
                               .add("reason", jsonString(problem.reason))
                               .text());
    }
    // JsonObject sorts its keys, so the output reads problems, rooms, units whatever the order of
    // these calls. Here the problems are part of the result and are not repeated on standard
    // error.
    printOut(JsonObject()
                 .add("units", jsonString(std::string(planUnitsKey(units))))
                 .add("rooms", jsonArray(rooms))
                 .add("problems", jsonArray(problems))
                 .text() +
             "\n");
}

}  // namespace

int importPlan(const PlanImportRequest& request, const NumberFormat& format) {
    const QFileInfo file(request.plan);
    const std::string fileName = file.fileName().toStdString();
    PlanRead read = loadPlan(file.filesystemFilePath());
    if (!read.drawing) {
        complain() << read.error << '\n';
        return kExitNoPlan;
    }
    // This refers into read, which must therefore live until the rooms have been recognised.
    const PlanDrawing& drawing = *read.drawing;
    // The drawing's own units hold: it was drawn in them.
    const std::optional<PlanUnits> units = drawing.units ? drawing.units : request.units;
    // A drawing in mm with --plan-units m goes on in mm after this remark; when both name the same
    // unit nothing is said.
    if (drawing.units && request.units && *request.units != *drawing.units) {
        complain() << "в чертеже «" << fileName << "» указаны единицы "
                   << planUnitsKey(*drawing.units) << "; --plan-units "
                   << planUnitsKey(*request.units) << " не применяется\n";
    }
    if (!units) {
        complain() << "в чертеже «" << fileName
                   << "» не указаны единицы; задайте их: --plan-units mm|cm|m|in|ft\n";
        return kExitUsage;
    }
    const std::optional<std::vector<std::string>> layers = roomLayers(request, drawing, fileName);
    if (!layers) {
        complain() << "в чертеже «" << fileName << "» нет замкнутых контуров\n";
        return kExitNoPlan;
    }

    PlanImportSettings settings;
    settings.layers = *layers;
    settings.nameLayers = request.nameLayers;
    settings.units = *units;
    settings.defaults = request.defaults;
    // printImport gets the same format, since it parses the side texts that the recognition
    // writes.
    settings.format = format;
    const PlanImport import = recognizeRooms(drawing, settings);
    printImport(import, *units, request.json, format);
    // Pushes the rooms out before anything more is written to standard error, so the order holds
    // when both streams end in one place.
    std::fflush(stdout);
    // Checked only after printing, so the reasons why contours were rejected are shown even when
    // no room is left. No project is written then.
    if (import.rooms.empty()) {
        complain() << "на слоях " << layerList(*layers) << " нет ни одного помещения\n";
        return kExitNoPlan;
    }
    if (request.saveProject) {
        Project project;
        // Only the last suffix is dropped: house.v2.dxf gives a project named house.v2, while the
        // plan keeps the full file name without its folder.
        project.name = file.completeBaseName().toStdString();
        // Stores the units and layers actually used, which may come from the drawing and not from
        // the request.
        project.plan = FloorPlan{fileName, *units, *layers};
        project.rooms = import.rooms;
        if (!saveFile(*request.saveProject, QByteArray::fromStdString(projectJson(project)))) {
            return kExitUnwritable;
        }
    }
    return 0;
}

// Rooms without a place are named but do not make the call fail; the result depends on the write
// alone.
bool writeBuildingDxf(const QString& path, const Project& project, const NumberFormat& format,
                      std::optional<double> economicalMargin) {
    const BuildingDrawing drawing = buildingDxf(project, format, economicalMargin);
    if (const std::string left = unplacedRoomsText(drawing.unplaced); !left.empty()) {
        complain() << left << '\n';
    }
    return saveFile(path, QByteArray::fromStdString(drawing.bytes));
}

// When floorRooms gives nothing, a picture with no rooms is drawn and still written, so false
// means only that the file was not saved.
bool writeBuildingPlan(const QString& path, const Project& project, const NumberFormat& format,
                       std::optional<double> economicalMargin) {
    const auto rooms = floorRooms(project, format, economicalMargin);
    const QImage picture =
        floorPicture(rooms.value_or(std::vector<FloorRoom>{}), QSize(1600, 1000));
    return saveFile(path, planPng(picture));
}

}  // namespace sp::cli

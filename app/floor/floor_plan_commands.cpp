// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor/floor_plan_commands.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QUndoStack>
#include <algorithm>

#include "app/floor/floor_plan_view.h"
#include "app/floor/plan_import_dialog.h"
#include "app/project/project_commands.h"
#include "app/project/project_model.h"
#include "app/shared/dialogs.h"
#include "app/shared/file_jobs.h"
#include "app/shared/file_output.h"
#include "floorplan/building_dxf.h"
#include "floorplan/plan_reader.h"
#include "qt/plan_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

// How long the status line says where a file went.
constexpr int kWrittenMessageMs = 5000;
const QStringList kDxfFilters = {QStringLiteral("Чертёж DXF (*.dxf)"),
                                 QStringLiteral("Все файлы (*)")};
// Changes that come quickly one after another draw the floor once.
constexpr int kFloorDelayMs = 150;

// The rooms' placements in other units: the origins scaled, the angles kept.
void convertPlacements(std::vector<Room>& rooms, PlanUnits from, PlanUnits to) {
    // From a unit of 0.001 m to one of 1 m the factor is 0.001, and an x of 5000 becomes 5.
    const double factor = metresPerUnit(from) / metresPerUnit(to);
    for (Room& room : rooms) {
        if (room.placement) {
            room.placement->x *= factor;
            room.placement->y *= factor;
        }
    }
}

}  // namespace

FloorPlanCommands::FloorPlanCommands(ProjectHost host)
    : QObject(&host.window), host_(std::move(host)) {
    setObjectName(QStringLiteral("floorPlanCommands"));

    // Made without a parent: setWidget() below hands the view to the dock, which the window owns.
    view_ = new FloorPlanView;
    dock_ = new QDockWidget(QStringLiteral("План этажа"), &host_.window);
    // QMainWindow::saveState() and restoreState() know a dock by its object name.
    dock_->setObjectName(QStringLiteral("floorPlanDock"));
    dock_->setWidget(view_);
    host_.window.addDockWidget(Qt::BottomDockWidgetArea, dock_);
    // Hidden until showDock() has rooms to show.
    dock_->hide();

    // The view speaks in room keys, not rows, because the floor on show may be older than the
    // model: rows may have moved since, and a key whose room is gone finds no row and is ignored.
    connect(view_, &FloorPlanView::roomClicked, this, [this](quint64 key) {
        if (const auto row = host_.model.rowOf(key)) {
            host_.selectRow(*row);
        }
    });
    connect(view_, &FloorPlanView::roomActivated, this, [this](quint64 key) {
        if (const auto row = host_.model.rowOf(key)) {
            host_.openRow(*row);
        }
    });
    // The file jobs are shared through the host, so a save started elsewhere also has to switch
    // these actions off and on.
    connect(&host_.fileJobs, &FileJobs::busyChanged, this, [this] { updateActions(); });
    floorTimer_.setSingleShot(true);
    floorTimer_.setInterval(kFloorDelayMs);
    connect(&floorTimer_, &QTimer::timeout, this, [this] { startFloor(); });
}

void FloorPlanCommands::importPlan() {
    const QString path = host_.dialogs.openPath(QStringLiteral("Импорт плана DXF"), kDxfFilters);
    if (!path.isEmpty()) {
        readPlan(path);
    }
}

// The drawing of the floor does not count here, so a redraw in the background leaves import and
// export enabled.
bool FloorPlanCommands::busy() const {
    return reading_.busy() || host_.fileJobs.busy();
}

void FloorPlanCommands::readPlan(const QString& path) {
    if (busy()) {
        return;
    }
    host_.window.statusBar()->showMessage(
        QStringLiteral("Чтение плана «%1»…").arg(QFileInfo(path).fileName()));
    reading_.start(
        // The drawing goes to the dialog as it was read: neither copied nor
        // freed on the window's thread.
        [path](const JobControl&) {
            // Runs off the window's thread, so it touches no widget: a failure travels back as a
            // null drawing with its error text, and planRead() shows it.
            PlanRead read = loadPlan(QFileInfo(path).filesystemFilePath());
            std::shared_ptr<const PlanDrawing> drawing;
            if (read.drawing) {
                drawing = std::make_shared<const PlanDrawing>(std::move(*read.drawing));
            }
            return std::make_pair(std::move(drawing), qs(read.error));
        },
        [this, path](JobOutcome<std::pair<std::shared_ptr<const PlanDrawing>, QString>> outcome) {
            // No result at all, unlike a null drawing, means that memory ran out, so there is no
            // error text to pass on.
            if (!outcome.result) {
                planRead(path, nullptr,
                         QStringLiteral("Недостаточно памяти, чтобы прочитать чертёж «%1».")
                             .arg(QFileInfo(path).fileName()));
                return;
            }
            planRead(path, outcome.result->first, outcome.result->second);
        });
    // Comes after start(), so that busy() already counts the reading.
    updateActions();
}

// Takes over on the window's thread once the reading is over. importDone is emitted on each way
// out: after an error, a cancelled dialog or an import.
void FloorPlanCommands::planRead(const QString& path,
                                 const std::shared_ptr<const PlanDrawing>& drawing,
                                 const QString& error) {
    host_.window.statusBar()->clearMessage();
    updateActions();
    if (!drawing) {
        QMessageBox::critical(&host_.window, kErrorTitle, error);
        Q_EMIT importDone();
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    PlanImportDialog dialog(drawing, fileName, host_.model.project().rooms, host_.format,
                            &host_.window);
    const bool accepted = host_.dialogs.planImport(dialog);
    // An accepted dialog that found no rooms changes nothing, and no empty step lands on the undo
    // stack.
    if (accepted && dialog.found() && !dialog.found()->rooms.empty()) {
        std::vector<Room> rooms = dialog.found()->rooms;
        FloorPlan plan = dialog.plan();
        // A project keeps one plan's units: rooms of another plan come in
        // its units.
        if (const auto& before = host_.model.project().plan;
            before && before->units != plan.units) {
            convertPlacements(rooms, plan.units, before->units);
            plan.units = before->units;
        }
        // The row count before the push is the row of the first imported room, which is selected
        // below.
        const int row = host_.model.rowCount();
        // Taken before the push, where rooms is moved from: the order in which arguments are
        // evaluated is not fixed, so rooms.size() could not be relied on there.
        const auto count = static_cast<int>(rooms.size());
        host_.undo.push(new ImportPlanCommand(
            host_.model, row, std::move(rooms), std::move(plan),
            QStringLiteral("Импорт плана «%1» (%2)").arg(fileName).arg(count)));
        host_.selectRow(row);
        // Forgets that the user may have closed the dock: an import opens it again.
        dockShown_ = false;
        showDock(true);
    }
    Q_EMIT importDone();
}

void FloorPlanCommands::exportBuilding() {
    const QString name = qs(host_.model.project().name);
    if (const auto chosen =
            host_.dialogs.savePath(QStringLiteral("Расстановка на плане"), kDxfFilters,
                                   QStringLiteral("Расстановка — %1.dxf").arg(name))) {
        writeBuilding(chosen->path);
    }
}

// Does nothing while another job runs or when there is no placed room, the same condition that
// enables the export action.
void FloorPlanCommands::writeBuilding(const QString& path) {
    if (busy() || !hasPlacedRooms()) {
        return;
    }
    const Project& project = host_.model.project();
    const auto placed = std::count_if(project.rooms.begin(), project.rooms.end(),
                                      [](const Room& room) { return room.placement.has_value(); });
    // Filled on the worker, read once the file is written.
    auto unplaced = std::make_shared<std::vector<std::string>>();
    host_.fileJobs.save(
        path,
        {QStringLiteral("Запись расстановки на плане в «%1»…").arg(QFileInfo(path).fileName()),
         static_cast<int>(placed)},
        [project, unplaced, format = host_.format,
         margin = host_.economicalMargin()](const JobControl& control) -> FileContent {
            BuildingDrawing drawing = buildingDxf(project, format, margin, control.work());
            *unplaced = std::move(drawing.unplaced);
            return QByteArray::fromStdString(drawing.bytes);
        },
        [this, path, unplaced](bool written) {
            updateActions();
            if (written) {
                QMainWindow& window = host_.window;
                window.statusBar()->showMessage(
                    QStringLiteral("Расстановка на плане записана в «%1»")
                        .arg(QDir::toNativeSeparators(path)),
                    kWrittenMessageMs);
                // The file is written even when some rooms could not be placed in it; the user is
                // told which.
                if (!unplaced->empty()) {
                    QMessageBox::information(&window, QStringLiteral("Расстановка на плане"),
                                             qs(unplacedRoomsText(*unplaced)));
                }
            }
            // Emitted after a failure too, and only once the box above, if shown, is closed.
            Q_EMIT buildingWritten(written);
        });
    updateActions();
}

// A placement alone is not enough: the project must also have the plan it refers to.
bool FloorPlanCommands::hasPlacedRooms() const {
    const Project& project = host_.model.project();
    return project.plan && std::any_of(project.rooms.begin(), project.rooms.end(),
                                       [](const Room& room) { return room.placement.has_value(); });
}

// Either action may still be null, and is then skipped.
void FloorPlanCommands::updateActions() {
    if (importAction_ != nullptr) {
        importAction_->setEnabled(!busy());
    }
    if (exportAction_ != nullptr) {
        exportAction_->setEnabled(!busy() && hasPlacedRooms());
    }
}

void FloorPlanCommands::projectChanged() {
    updateActions();
    // Each start() sets the timer back: changes at 0, 100 and 200 ms draw the floor once, at 350
    // ms.
    floorTimer_.start();
}

void FloorPlanCommands::startFloor() {
    const Project& project = host_.model.project();
    // Taken together with the project's copy below, so that keys[i] belongs to rooms[i] of that
    // copy even if the model's rows move while the worker runs.
    std::vector<quint64> keys(project.rooms.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = host_.model.key(static_cast<int>(i));
    }
    floor_.start(
        [project, format = host_.format,
         margin = host_.economicalMargin()](const JobControl& control) {
            // Nothing when cancelled, and then nothing lands.
            return floorRooms(project, format, margin, control.work());
        },
        [this, keys](JobOutcome<std::optional<std::vector<FloorRoom>>> outcome) {
            // Out of memory: an empty floor.
            const std::vector<FloorRoom> rooms = outcome.result && *outcome.result
                                                     ? std::move(**outcome.result)
                                                     : std::vector<FloorRoom>{};
            // Parallel to rooms: with rooms of index 0 and 3 on the floor, shown holds keys[0] and
            // keys[3].
            std::vector<quint64> shown;
            shown.reserve(rooms.size());
            for (const FloorRoom& room : rooms) {
                shown.push_back(keys[room.index]);
            }
            view_->showFloor(rooms, shown);
            showDock(!rooms.empty());
            Q_EMIT floorShown();
        });
}

// Called after each redraw. dockShown_ says that the dock was opened for the rooms now placed, not
// that it is visible, so a redraw does not reopen a dock that the user closed.
void FloorPlanCommands::showDock(bool rooms) {
    if (!rooms) {
        // Shown again once rooms are placed.
        dockShown_ = false;
        dock_->hide();
        return;
    }
    if (dockShown_) {
        return;  // on show, or closed by the user since
    }
    dockShown_ = true;
    dock_->show();
    // Two fifths of the window's height: the floor is seen, and the table
    // keeps its rows.
    host_.window.resizeDocks({dock_}, {std::max(1, host_.window.height() * 2 / 5)}, Qt::Vertical);
}

void FloorPlanCommands::setCurrentRow(int row) {
    // A row outside the model, such as -1, gives the view key 0, and the model is not asked for
    // it.
    view_->setCurrentRoom(row >= 0 && row < host_.model.rowCount() ? host_.model.key(row) : 0);
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/floor_plan_commands.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QUndoStack>
#include <new>

#include "app/dialogs.h"
#include "app/file_output.h"
#include "app/floor_plan_view.h"
#include "app/plan_import_dialog.h"
#include "app/project_commands.h"
#include "app/project_model.h"
#include "floorplan/building_dxf.h"
#include "floorplan/plan_reader.h"
#include "qt/plan_export.h"
#include "qt/utf8_text.h"

namespace sp {

namespace {

const QStringList kDxfFilters = {QStringLiteral("Чертёж DXF (*.dxf)"),
                                 QStringLiteral("Все файлы (*)")};
// Changes that come quickly one after another draw the floor once.
constexpr int kFloorDelayMs = 150;

// The rooms' placements in other units: the origins scaled, the angles kept.
void convertPlacements(std::vector<Room>& rooms, PlanUnits from, PlanUnits to) {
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
    : QObject(&host.window),
      host_(std::move(host)),
      floorCancel_(std::make_shared<std::atomic<bool>>(false)),
      filesCancel_(std::make_shared<std::atomic<bool>>(false)) {
    setObjectName(QStringLiteral("floorPlanCommands"));
    files_.setMaxThreadCount(1);
    floor_.setMaxThreadCount(1);

    view_ = new FloorPlanView;
    dock_ = new QDockWidget(QStringLiteral("План этажа"), &host_.window);
    dock_->setObjectName(QStringLiteral("floorPlanDock"));
    dock_->setWidget(view_);
    host_.window.addDockWidget(Qt::BottomDockWidgetArea, dock_);
    dock_->hide();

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
    floorTimer_.setSingleShot(true);
    floorTimer_.setInterval(kFloorDelayMs);
    connect(&floorTimer_, &QTimer::timeout, this, [this] { startFloor(); });
}

FloorPlanCommands::~FloorPlanCommands() {
    *floorCancel_ = true;
    *filesCancel_ = true;
    floor_.clear();
    files_.clear();
    floor_.waitForDone();
    files_.waitForDone();
}

void FloorPlanCommands::importPlan() {
    const QString path = host_.dialogs.openPath(QStringLiteral("Импорт плана DXF"), kDxfFilters);
    if (!path.isEmpty()) {
        readPlan(path);
    }
}

void FloorPlanCommands::readPlan(const QString& path) {
    if (busy()) {
        return;
    }
    reading_ = true;
    updateActions();
    host_.window.statusBar()->showMessage(
        QStringLiteral("Чтение плана «%1»…").arg(QFileInfo(path).fileName()));
    // The worker holds this object, which waits for its workers before it
    // goes, so it needs no QPointer (whose test, off this object's thread,
    // would race with the object's destruction). Its result comes back as
    // a queued call, which the object's destruction drops if it comes too
    // late.
    files_.start([this, path] {
        // The drawing goes to the dialog as it was read: neither copied nor
        // freed on the window's thread.
        std::shared_ptr<const PlanDrawing> drawing;
        std::string error;
        try {
            PlanRead read = loadPlan(QFileInfo(path).filesystemFilePath());
            if (read.drawing) {
                drawing = std::make_shared<const PlanDrawing>(std::move(*read.drawing));
            }
            error = std::move(read.error);
        } catch (const std::bad_alloc&) {
            drawing.reset();
            error = "Недостаточно памяти, чтобы прочитать чертёж «" +
                    QFileInfo(path).fileName().toStdString() + "».";
        }
        QMetaObject::invokeMethod(
            this, [this, path, drawing, error] { planRead(path, drawing, error); },
            Qt::QueuedConnection);
    });
}

void FloorPlanCommands::planRead(const QString& path,
                                 const std::shared_ptr<const PlanDrawing>& drawing,
                                 const std::string& error) {
    reading_ = false;
    host_.window.statusBar()->clearMessage();
    updateActions();
    if (!drawing) {
        QMessageBox::critical(&host_.window, kErrorTitle, qs(error));
        Q_EMIT importDone();
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    PlanImportDialog dialog(drawing, fileName, host_.model.project().rooms, host_.format,
                            &host_.window);
    const bool accepted = host_.dialogs.planImport(dialog);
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
        const int row = host_.model.rowCount();
        const auto count = static_cast<int>(rooms.size());
        host_.undo.push(new ImportPlanCommand(
            host_.model, row, std::move(rooms), std::move(plan),
            QStringLiteral("Импорт плана «%1» (%2)").arg(fileName).arg(count)));
        host_.selectRow(row);
        dockShown_ = true;
        dock_->show();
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

void FloorPlanCommands::writeBuilding(const QString& path) {
    if (busy() || !hasPlacedRooms()) {
        return;
    }
    writing_ = true;
    updateActions();
    host_.window.statusBar()->showMessage(QStringLiteral("Запись расстановки на плане…"));
    // The worker holds this object, which waits for its workers before it
    // goes, so it needs no QPointer (whose test, off this object's thread,
    // would race with the object's destruction). Its result comes back as
    // a queued call, which the object's destruction drops if it comes too
    // late.
    files_.start([this, path, project = host_.model.project(), format = host_.format,
                  margin = host_.economicalMargin(), cancel = filesCancel_] {
        auto error = std::make_shared<QString>();
        auto unplaced = std::make_shared<std::vector<std::string>>();
        try {
            const BuildingDrawing drawing = buildingDxf(project, format, margin, cancel.get());
            if (drawing.cancelled) {
                return;
            }
            *unplaced = drawing.unplaced;
            if (const auto failed =
                    writeFileAtomically(path, QByteArray::fromStdString(drawing.bytes))) {
                *error = *failed;
            }
        } catch (const std::bad_alloc&) {
            *error = QStringLiteral("Недостаточно памяти, чтобы записать расстановку на плане.");
        }
        QMetaObject::invokeMethod(
            this,
            [this, path, error, unplaced] {
                writing_ = false;
                updateActions();
                QMainWindow& window = host_.window;
                if (!error->isEmpty()) {
                    window.statusBar()->clearMessage();
                    QMessageBox::critical(&window, kErrorTitle, *error);
                } else {
                    window.statusBar()->showMessage(
                        QStringLiteral("Расстановка на плане записана в «%1»")
                            .arg(QFileInfo(path).fileName()),
                        5000);
                    if (!unplaced->empty()) {
                        QMessageBox::information(&window, QStringLiteral("Расстановка на плане"),
                                                 qs(unplacedRoomsText(*unplaced)));
                    }
                }
                Q_EMIT buildingWritten(*error);
            },
            Qt::QueuedConnection);
    });
}

bool FloorPlanCommands::hasPlacedRooms() const {
    const Project& project = host_.model.project();
    return project.plan && std::any_of(project.rooms.begin(), project.rooms.end(),
                                       [](const Room& room) { return room.placement.has_value(); });
}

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
    floorTimer_.start();
}

void FloorPlanCommands::startFloor() {
    const std::uint64_t ticket = ++floorTicket_;
    *floorCancel_ = true;
    floorCancel_ = std::make_shared<std::atomic<bool>>(false);
    const Project& project = host_.model.project();
    std::vector<quint64> keys(project.rooms.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = host_.model.key(static_cast<int>(i));
    }
    // The worker holds this object, which waits for its workers before it
    // goes, so it needs no QPointer (whose test, off this object's thread,
    // would race with the object's destruction). Its result comes back as
    // a queued call, which the object's destruction drops if it comes too
    // late.
    floor_.clear();
    floor_.start([this, ticket, project, keys, format = host_.format,
                  margin = host_.economicalMargin(), cancel = floorCancel_] {
        auto rooms = std::make_shared<std::optional<std::vector<FloorRoom>>>();
        try {
            *rooms = floorRooms(project, format, margin, cancel.get());
        } catch (const std::bad_alloc&) {
            *rooms = std::vector<FloorRoom>{};
        }
        if (!*rooms) {
            return;  // overtaken
        }
        QMetaObject::invokeMethod(
            this,
            [this, ticket, keys, rooms] {
                if (ticket != floorTicket_) {
                    return;
                }
                std::vector<quint64> shown;
                shown.reserve((*rooms)->size());
                for (const FloorRoom& room : **rooms) {
                    shown.push_back(keys[room.index]);
                }
                view_->showFloor(**rooms, shown);
                // The first floor of the session comes on show by itself.
                if (!(*rooms)->empty() && !dockShown_) {
                    dockShown_ = true;
                    dock_->show();
                }
                Q_EMIT floorShown();
            },
            Qt::QueuedConnection);
    });
}

void FloorPlanCommands::setCurrentRow(int row) {
    view_->setCurrentRoom(row >= 0 && row < host_.model.rowCount() ? host_.model.key(row) : 0);
}

}  // namespace sp

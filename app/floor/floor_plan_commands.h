// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/project/project_host.h"
#include "app/shared/job_runner.h"
#include "core/calculation.h"

class QAction;
class QDockWidget;
class QMainWindow;

namespace sp {

class FloorPlanView;
struct PlanDrawing;
class PlanImportDialog;

// The project window's floor plan: «Импорт плана DXF…» (the drawing read on
// a worker thread, then its rooms chosen in PlanImportDialog and added as
// one step), «Расстановка на плане (DXF)…» (the building drawing made and
// written on a worker thread, with its progress over the window) and the
// view of the floor in a dock, drawn anew on a worker thread whenever the
// project changes; a later change cancels the drawing before.
class FloorPlanCommands : public QObject {
    Q_OBJECT

public:
    explicit FloorPlanCommands(ProjectHost host);

    void setImportAction(QAction* action) { importAction_ = action; }
    void setExportAction(QAction* action) { exportAction_ = action; }

    // The menu's commands: a file is asked for first.
    void importPlan();
    void exportBuilding();
    // The same without the file dialog.
    void readPlan(const QString& path);
    void writeBuilding(const QString& path);

    // The project changed: the floor is drawn anew, and the commands follow.
    void projectChanged();
    // The table's current room, marked on the floor.
    void setCurrentRow(int row);

    QDockWidget& dock() const { return *dock_; }
    FloorPlanView& view() const { return *view_; }
    // Whether a drawing is being read or a file written.
    bool busy() const;

Q_SIGNALS:
    // The drawing was read and its dialog answered, or the file refused.
    void importDone();
    // The building drawing was written, or not (the reason was shown).
    void buildingWritten(bool written);
    // The floor view shows the project as it is now.
    void floorShown();

private:
    void planRead(const QString& path, const std::shared_ptr<const PlanDrawing>& drawing,
                  const QString& error);
    void startFloor();
    // The dock follows the floor: hidden without placed rooms, shown when
    // they come (unless the user closed it since).
    void showDock(bool rooms);
    void updateActions();
    bool hasPlacedRooms() const;

    ProjectHost host_;
    QAction* importAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QDockWidget* dock_ = nullptr;
    FloorPlanView* view_ = nullptr;
    QTimer floorTimer_;
    bool dockShown_ = false;
    // One drawing read at a time; the floor on a thread of its own, so that
    // a long read or write does not hold it back.
    JobRunner reading_{*this, JobRunner::Keep::Every};
    JobRunner floor_{*this, JobRunner::Keep::Latest};
};

}  // namespace sp

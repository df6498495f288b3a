// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "model/number_text.h"

class QMainWindow;
class QUndoStack;

namespace sp {

class Dialogs;
class FileJobs;
class ProjectModel;

// What the project window's command classes (ProjectFileCommands,
// FloorPlanCommands) need of it: the window as their dialogs' parent, the
// project and its undo stack, the number format, the dialogs, the files made
// on a worker, and three ways back into the window.
struct ProjectHost {
    QMainWindow& window;
    ProjectModel& model;
    QUndoStack& undo;
    NumberFormat format;
    // The file dialogs and the import's.
    Dialogs& dialogs;
    // The files and printouts made on a worker, one at a time.
    FileJobs& fileJobs;
    // The economical layout's safety margin while it is on.
    std::function<std::optional<double>()> economicalMargin;
    std::function<void(int row)> selectRow;
    // Opens the room of a row in the calculator.
    std::function<void(int row)> openRow;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every change of a project is one of these steps on the project window's
// undo stack: undone, each gives back exactly what was there, results
// included, so an undo calculates nothing that was calculated before.

#include <QUndoCommand>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/project/project_model.h"
#include "project/project.h"
#include "project/project_results.h"

namespace sp {

// The Edit menu's text for undoing or redoing a step: the verb, then the
// step's name as the rest of the sentence ("Отменить добавление помещения
// «…»"); the verb alone when there is no step.
QString undoActionText(const QString& verb, const QString& step);

// Rooms added before a row: a new room, a duplicate, the calculator's room,
// an import.
class InsertRoomsCommand : public QUndoCommand {
public:
    InsertRoomsCommand(ProjectModel& model, int row, std::vector<Room> rooms, const QString& text);
    void redo() override;
    void undo() override;

private:
    ProjectModel& model_;
    int row_;
    std::vector<Room> rooms_;
    std::vector<std::optional<RoomResult>> results_;
    // The rooms' keys from the first time they were added: a redo adds the
    // same rooms again.
    std::vector<ProjectModel::RoomKey> keys_;
};

// The rooms of a floor plan added after the last room, and the project's
// plan set to that plan; undone, the plan is the one before.
class ImportPlanCommand : public InsertRoomsCommand {
public:
    ImportPlanCommand(ProjectModel& model, int row, std::vector<Room> rooms, FloorPlan plan,
                      const QString& text);
    void redo() override;
    void undo() override;

private:
    ProjectModel& model_;
    std::optional<FloorPlan> before_;
    FloorPlan after_;
};

// Rooms removed; rows are the model's rows, in any order.
class RemoveRoomsCommand : public QUndoCommand {
public:
    RemoveRoomsCommand(ProjectModel& model, std::vector<int> rows);
    void redo() override;
    void undo() override;

private:
    struct Removed {
        int row;
        Room room;
        std::optional<RoomResult> result;
        ProjectModel::RoomKey key = 0;
    };

    ProjectModel& model_;
    std::vector<Removed> removed_;  // in ascending rows
};

// One room moved to another row.
class MoveRoomCommand : public QUndoCommand {
public:
    MoveRoomCommand(ProjectModel& model, int from, int to);
    void redo() override;
    void undo() override;

private:
    ProjectModel& model_;
    int from_;
    int to_;
};

// One room's name, field texts or mounting changed.
class EditRoomCommand : public QUndoCommand {
public:
    EditRoomCommand(ProjectModel& model, int row, Room after);
    void redo() override;
    void undo() override;

protected:
    ProjectModel& model_;
    int row_;
    Room before_;
    Room after_;
    std::optional<RoomResult> resultBefore_;
};

// An edit that the calculator's link brings: typing into one field of the
// linked room goes on as one step while it goes on (the same room, the same
// field, each keystroke within a few seconds of the last), so that one undo
// takes back what was typed there.
class LinkedEditCommand : public EditRoomCommand {
public:
    LinkedEditCommand(ProjectModel& model, int row, Room after);
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    // The field the edit changed; -1 for the mounting or more than one field.
    int field_ = -1;
    std::int64_t lastEdit_ = 0;  // ms since the epoch
};

// The project's name changed.
class RenameProjectCommand : public QUndoCommand {
public:
    RenameProjectCommand(ProjectModel& model, std::string name);
    void redo() override;
    void undo() override;

private:
    ProjectModel& model_;
    std::string before_;
    std::string after_;
};

// The project's details, for the reports' title block, changed.
class SetProjectDetailsCommand : public QUndoCommand {
public:
    SetProjectDetailsCommand(ProjectModel& model, ProjectDetails details);
    void redo() override;
    void undo() override;

private:
    ProjectModel& model_;
    ProjectDetails before_;
    ProjectDetails after_;
};

}  // namespace sp

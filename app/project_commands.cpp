// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project_commands.h"

#include <algorithm>
#include <utility>

#include "app/project_model.h"

namespace sp {

namespace {

// These undo commands change a project's rooms, name and details, and do so only through
// ProjectModel. QUndoStack calls redo() when a command is pushed, so constructors just capture
// state and the first redo() makes the change. Rooms are addressed by row number, which holds only
// while commands are undone and redone in strict stack order. Commands that insert, remove or edit
// rooms also save calculated results, read just before the model drops or replaces the room.
QString qs(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Only the first letter is lowered, so names inside the step keep their capitals: "Отменить" and
// "Перемещение помещения «Зал»" give "Отменить перемещение помещения «Зал»". The empty check must
// come first, as front() needs a character.
QString undoActionText(const QString& verb, const QString& step) {
    if (step.isEmpty()) {
        return verb;
    }
    // Every step's name is a noun that starts the name with a capital.
    return verb + QLatin1Char(' ') + step.front().toLower() + step.mid(1);
}

InsertRoomsCommand::InsertRoomsCommand(ProjectModel& model, int row, std::vector<Room> rooms,
                                       const QString& text)
    : QUndoCommand(text), model_(model), row_(row), rooms_(std::move(rooms)) {}

void InsertRoomsCommand::redo() {
    // results_ is empty on the first run; after an undo it holds one entry for each room, in the
    // order of rooms_.
    model_.insertRooms(row_, rooms_, results_);
}

void InsertRoomsCommand::undo() {
    const int count = static_cast<int>(rooms_.size());
    // What was calculated meanwhile comes back with a redo.
    results_.clear();
    for (int i = 0; i < count; ++i) {
        results_.push_back(model_.result(row_ + i));
    }
    model_.removeRooms(row_, count);
}

RemoveRoomsCommand::RemoveRoomsCommand(ProjectModel& model, std::vector<int> rows) : model_(model) {
    // redo() finds runs of neighbours and undo() restores rows by relying on ascending order
    // without duplicates; a repeated row would remove a second, wrong room.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        removed_.push_back({row, model_.project().rooms.at(static_cast<std::size_t>(row)), {}});
    }
    setText(removed_.size() == 1
                ? QStringLiteral("Удаление помещения «%1»").arg(qs(removed_.front().room.name))
                : QStringLiteral("Удаление помещений (%1)").arg(removed_.size()));
}

void RemoveRoomsCommand::redo() {
    // From the last row up, so that the rows still to go keep their numbers;
    // a run of neighbours goes at once.
    for (auto it = removed_.rbegin(); it != removed_.rend();) {
        // With rows 2, 3, 4 and 7, the first pass removes row 7 alone; the second gathers 4, 3, 2
        // and calls removeRooms(2, 3).
        auto first = it;
        first->result = model_.result(first->row);
        auto next = std::next(it);
        while (next != removed_.rend() && next->row == std::prev(next)->row - 1) {
            next->result = model_.result(next->row);
            ++next;
        }
        const int low = std::prev(next)->row;
        model_.removeRooms(low, first->row - low + 1);
        it = next;
    }
}

void RemoveRoomsCommand::undo() {
    // Ascending order puts each room back at its original row, because all removed rooms above it
    // are already in place.
    for (const Removed& r : removed_) {
        model_.insertRooms(r.row, {r.room}, {r.result});
    }
}

MoveRoomCommand::MoveRoomCommand(ProjectModel& model, int from, int to)
    : QUndoCommand(QStringLiteral("Перемещение помещения «%1»")
                       .arg(qs(model.project().rooms.at(static_cast<std::size_t>(from)).name))),
      model_(model),
      from_(from),
      to_(to) {}

void MoveRoomCommand::redo() {
    model_.moveRoom(from_, to_);
}

void MoveRoomCommand::undo() {
    // This is the exact inverse only if to_ is the row the room has after the move.
    model_.moveRoom(to_, from_);
}

EditRoomCommand::EditRoomCommand(ProjectModel& model, int row, Room after)
    : QUndoCommand(QStringLiteral("Изменение помещения «%1»")
                       .arg(qs(model.project().rooms.at(static_cast<std::size_t>(row)).name))),
      model_(model),
      row_(row),
      before_(model.project().rooms.at(static_cast<std::size_t>(row))),
      after_(std::move(after)) {}

void EditRoomCommand::redo() {
    // Read on every redo, so a result that arrived after an undo is kept too.
    resultBefore_ = model_.result(row_);
    model_.setRoom(row_, after_);
}

void EditRoomCommand::undo() {
    model_.setRoom(row_, before_, resultBefore_);
}

RenameProjectCommand::RenameProjectCommand(ProjectModel& model, std::string name)
    : QUndoCommand(QStringLiteral("Переименование проекта")),
      model_(model),
      before_(model.project().name),
      after_(std::move(name)) {}

void RenameProjectCommand::redo() {
    model_.setProjectName(after_);
}

void RenameProjectCommand::undo() {
    model_.setProjectName(before_);
}

// Both versions are stored whole, so undo restores every property, whichever were edited.
SetProjectDetailsCommand::SetProjectDetailsCommand(ProjectModel& model, ProjectDetails details)
    : QUndoCommand(QStringLiteral("Изменение свойств проекта")),
      model_(model),
      before_(model.project().details),
      after_(std::move(details)) {}

void SetProjectDetailsCommand::redo() {
    model_.setProjectDetails(after_);
}

void SetProjectDetailsCommand::undo() {
    model_.setProjectDetails(before_);
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/project_commands.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

#include "app/project/project_model.h"
#include "qt/utf8_text.h"

namespace sp {

// Defines the undo steps that change a ProjectModel, plus the menu text that names a step. A step
// captures its arguments and the old state when built, and its redo and undo then work only
// through the model's methods. Steps that take rooms out or overwrite them read the calculated
// results first and hand them back later, so the model can reuse them. Rows are plain numbers, so
// a step is valid only while the steps before it are in place, which the order of a QUndoStack
// ensures.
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

// On the first run results_ and keys_ are empty, so the model calculates the rooms and gives them
// new keys, which are read back here. A later redo passes both in, and a room keeps the key by
// which rowOf finds it.
void InsertRoomsCommand::redo() {
    model_.insertRooms(row_, rooms_, results_, keys_);
    if (keys_.empty()) {
        for (int i = 0; i < static_cast<int>(rooms_.size()); ++i) {
            keys_.push_back(model_.key(row_ + i));
        }
    }
}

void InsertRoomsCommand::undo() {
    const int count = static_cast<int>(rooms_.size());
    // What was calculated meanwhile comes back with a redo.
    results_.clear();
    // The results must be read before removeRooms drops their slots. A room still being calculated
    // is stored as an empty optional and is calculated again on redo.
    for (int i = 0; i < count; ++i) {
        results_.push_back(model_.result(row_ + i));
    }
    model_.removeRooms(row_, count);
}

RemoveRoomsCommand::RemoveRoomsCommand(ProjectModel& model, std::vector<int> rows) : model_(model) {
    std::sort(rows.begin(), rows.end());
    // A row given twice would otherwise be taken out twice, the second time removing a neighbour.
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
        // Rows 2, 3, 4 and 7 go in two calls: removeRooms(7, 1), then removeRooms(2, 3). The
        // results and keys of a run are taken before its rows go.
        auto first = it;
        first->result = model_.result(first->row);
        first->key = model_.key(first->row);
        auto next = std::next(it);
        // The iterators run backwards, so std::prev(next) is the entry with the higher row, and a
        // run goes on while each row is one less.
        while (next != removed_.rend() && next->row == std::prev(next)->row - 1) {
            next->result = model_.result(next->row);
            next->key = model_.key(next->row);
            ++next;
        }
        const int low = std::prev(next)->row;
        model_.removeRooms(low, first->row - low + 1);
        it = next;
    }
}

void RemoveRoomsCommand::undo() {
    // Ascending order makes each stored row right at its turn: with rows 2 and 5 removed, 5 is the
    // old place again only once 2 is back.
    for (const Removed& r : removed_) {
        model_.insertRooms(r.row, {r.room}, {r.result}, {r.key});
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
    model_.moveRoom(to_, from_);
}

EditRoomCommand::EditRoomCommand(ProjectModel& model, int row, Room after)
    : QUndoCommand(QStringLiteral("Изменение помещения «%1»")
                       .arg(qs(model.project().rooms.at(static_cast<std::size_t>(row)).name))),
      model_(model),
      row_(row),
      before_(model.project().rooms.at(static_cast<std::size_t>(row))),
      after_(std::move(after)) {}

// The result is read on each redo, because the one for before_ may have arrived since the step was
// built or undone.
void EditRoomCommand::redo() {
    resultBefore_ = model_.result(row_);
    model_.setRoom(row_, after_);
}

void EditRoomCommand::undo() {
    model_.setRoom(row_, before_, resultBefore_);
}

namespace {

// The one field in which two rooms differ; -1 when they differ otherwise.
int changedField(const Room& before, const Room& after) {
    // A changed name or mounting gives -1 even if a field changed too, so such an edit is not
    // merged. Two rooms with no difference also end at -1.
    if (before.name != after.name || before.inputs.mounting != after.inputs.mounting) {
        return -1;
    }
    int changed = -1;
    for (int column = ProjectModel::LengthColumn; column <= ProjectModel::Level90Column; ++column) {
        if (ProjectModel::fieldOf(before.inputs, column) !=
            ProjectModel::fieldOf(after.inputs, column)) {
            if (changed >= 0) {
                return -1;
            }
            changed = column;
        }
    }
    return changed;
}

// The longest pause between two keystrokes of one burst of typing.
constexpr std::int64_t kBurstPauseMs = 3000;
constexpr int kLinkedEditId = 0x4c45;  // "LE"

}  // namespace

// The base class is built first, so before_ and after_ are already filled here; the parameter
// after has been moved from.
LinkedEditCommand::LinkedEditCommand(ProjectModel& model, int row, Room after)
    : EditRoomCommand(model, row, std::move(after)),
      field_(changedField(before_, after_)),
      lastEdit_(QDateTime::currentMSecsSinceEpoch()) {}

int LinkedEditCommand::id() const {
    return kLinkedEditId;
}

// QUndoStack calls this only for commands with the same id, which makes the cast valid, and only
// after the newer step's redo has run. before_ and resultBefore_ stay those from before the burst.
// The pause counts from the last keystroke: edits at 0, 2 and 4 seconds become one step, while a
// gap of 3001 ms starts another.
bool LinkedEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const LinkedEditCommand*>(other);
    if (next->row_ != row_ || field_ < 0 || next->field_ != field_ ||
        next->lastEdit_ - lastEdit_ > kBurstPauseMs) {
        return false;
    }
    after_ = next->after_;
    lastEdit_ = next->lastEdit_;
    return true;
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

ImportPlanCommand::ImportPlanCommand(ProjectModel& model, int row, std::vector<Room> rooms,
                                     FloorPlan plan, const QString& text)
    : InsertRoomsCommand(model, row, std::move(rooms), text),
      model_(model),
      before_(model.project().plan),
      after_(std::move(plan)) {}

// The plan is set before the rooms come in, and undo takes the rooms out before the old plan
// returns, so the imported rooms stand in the project only beside their own plan. An empty before_
// leaves the project without a plan again.
void ImportPlanCommand::redo() {
    model_.setPlan(after_);
    InsertRoomsCommand::redo();
}

void ImportPlanCommand::undo() {
    InsertRoomsCommand::undo();
    model_.setPlan(before_);
}

}  // namespace sp

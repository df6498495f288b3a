// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

#include "core/calculation.h"

namespace sp {

class ProjectWindow;
class RecoveryStore;
class TForm3;

// The program's two windows and what joins them: the calculator opens the
// project window and adds its room to the project; the project window opens
// its rooms in the calculator. At the start, a project left unsaved by a
// program that ended is offered back.
//
// A room opened in the calculator, or added from it, stays linked to it:
// every edit in the calculator goes into that room, as steps of the project
// window's undo, and the calculator follows the room when it changes in the
// project (an undo, an edit in the table). The link ends when another room
// is opened, when the user ends it, when another project replaces the
// project, or, with a note, when the calculator is edited after the room
// was removed from the project; the calculator's texts stay as they are.
class Workspace : public QObject {
    Q_OBJECT

public:
    // recoveryFolder holds the unsaved projects; settings keeps the recent
    // files.
    Workspace(NumberFormat format, const QString& recoveryFolder,
              std::unique_ptr<QSettings> settings);
    ~Workspace() override;

    TForm3& calculator() const { return *calculator_; }
    ProjectWindow& projectWindow() const { return *project_; }
    RecoveryStore& recovery() const { return *recovery_; }

    // Shows the calculator, then offers back a project that a program ended
    // without saving, if there is one.
    void start();
    // Offers back an unsaved project left behind; true when one was restored.
    bool offerRecovery();
    void showProjectWindow();
    // The calculator's room goes into the project, whose window opens first
    // if it is not open, and becomes the linked room.
    void addToProject(const Inputs& inputs);
    // The room of the project that the calculator edits; nothing when none.
    std::optional<quint64> linkedRoom() const { return linked_; }
    void unlink(const QString& note = QString());

private:
    void openInCalculator(const Inputs& inputs, quint64 key);
    void link(quint64 key);
    // The calculator's edit, into the linked room.
    void calculatorEdited(const Inputs& inputs);
    // The project changed: the calculator follows the linked room.
    void followLinkedRoom();

    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<RecoveryStore> recovery_;
    std::unique_ptr<TForm3> calculator_;
    std::unique_ptr<ProjectWindow> project_;
    std::optional<quint64> linked_;
    // Set while the calculator is made to show the linked room, which is no
    // edit of it.
    bool following_ = false;
};

}  // namespace sp

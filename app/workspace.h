// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>

#include "core/calculation.h"

namespace sp {

class ProjectWindow;
class RecoveryStore;
class TForm3;

// The program's two windows and what joins them: the calculator opens the
// project window and adds its room to the project; the project window opens
// its rooms in the calculator. At the start, a project left unsaved by a
// program that ended is offered back.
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
    // if it is not open.
    void addToProject(const Inputs& inputs);

private:
    void openInCalculator(const Inputs& inputs);

    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<RecoveryStore> recovery_;
    std::unique_ptr<TForm3> calculator_;
    std::unique_ptr<ProjectWindow> project_;
};

}  // namespace sp

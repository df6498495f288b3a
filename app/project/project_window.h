// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/shared/dialogs.h"
#include "core/calculation.h"
#include "project/project.h"

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QTableView;
class QUndoStack;

namespace sp {

class FileJobs;
class FloorPlanCommands;
class ProjectFileCommands;
class ProjectModel;
class RecentProjects;
class RecoveryStore;
class RoomCalculator;

// The project window: a building's rooms in a table, edited in place and
// calculated as the calculator calculates one room, opened from and saved to
// its file. The import of rooms, the summary, the report and the print are
// its ProjectFileCommands, the floor plan its FloorPlanCommands. Every
// change is a step on the undo stack; an unsaved project is kept in the
// recovery store.
class ProjectWindow : public QMainWindow {
    Q_OBJECT

public:
    ProjectWindow(NumberFormat format, RecoveryStore& recovery, QSettings& settings,
                  QWidget* parent = nullptr);
    ~ProjectWindow() override;

    // Tests answer the dialogs themselves.
    void setDialogAnswers(DialogAnswers answers) { dialogs_.setAnswers(std::move(answers)); }

    ProjectModel& model() const { return *model_; }
    QUndoStack& undoStack() const { return *undo_; }
    QTableView& table() const { return *table_; }
    // The floor plan: its import, the building drawing and the floor's view.
    FloorPlanCommands& floorPlan() const { return *floorPlan_; }
    // The reports, printouts and exports being made on a worker.
    FileJobs& fileJobs() const { return *fileJobs_; }
    // The file the project was last opened from or saved to; empty if none.
    const QString& filePath() const { return filePath_; }
    // Whether there is something unsaved.
    bool isModified() const;
    // The totals as the footer shows them.
    QString footerText() const;
    // The safety margin of the economical layouts for the report, while
    // they are on.
    std::optional<double> reportedEconomicalMargin() const;

    // The project in the file replaces the one shown, unless the file is bad:
    // then a box says why and nothing changes. Asks nothing.
    bool openFile(const QString& path);
    // The project left unsaved by a program that ended, as it was: unsaved,
    // with the path it had been saved to.
    void restore(Project project, const QString& savedPath);
    // Adds a room with these inputs after the last one, named as new rooms
    // are; one step to undo. Returns the room's key.
    quint64 addRoom(const Inputs& inputs);
    // The calculator's edit of the room it is linked to: a step of its own,
    // or part of the last one while the typing in one field goes on. False
    // when the room is no longer in the project.
    bool editLinkedRoom(quint64 key, const Inputs& inputs);
    // Appends the rooms of a CSV file in one step; the lines that cannot be
    // used are listed in one box.
    void importFile(const QString& path);
    // Appends the rooms of a project file in one step.
    void addRoomsOf(const QString& path);
    void renameProject(const QString& name);
    // The project's details, one step to undo when they change.
    void setProjectDetails(const ProjectDetails& details);
    // Asks whether to save what is unsaved; false when the user cancels (or
    // the save fails).
    bool maySetAside();
    // The economical layout's safety margin, dB, the same as the
    // calculator's; the rooms are calculated again while the layout is on.
    void setEconomicalMargin(double margin);
    double economicalMargin() const { return economicalMargin_; }
    // The margin as the user chooses it in this window: the calculator takes
    // it too.
    void chooseEconomicalMargin(double margin);
    // Switches the rooms' economical layouts and their columns on or off;
    // while on, the summary has their columns and the report their sections.
    void setEconomical(bool on);

Q_SIGNALS:
    // A room to be opened in the calculator, and its key.
    void roomOpened(const sp::Inputs& inputs, quint64 key);
    // Another project (a new one, one opened or restored) replaced the one
    // shown.
    void projectReplaced();
    // The user set the economical layout's margin here.
    void economicalMarginChosen(double margin);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void finishActions(QMenu& file, const std::map<std::string_view, QAction*>& actions);
    void createTable();
    QAction* addAction(QMenu& menu, const QString& text, const QKeySequence& shortcut,
                       const char* name, const std::function<void()>& handler);

    void newProject();
    void openProject();
    void openRecent(const QString& path);
    bool save();
    bool saveAs();
    bool writeTo(const QString& path);
    void askProjectName();
    void askProjectDetails();

    void addNewRoom();
    void duplicateRoom();
    void removeRooms();
    void moveRoom(int step);
    void openInCalculator();
    void openRow(int row);

    int currentRow() const;
    std::vector<int> selectedRows() const;
    void selectRow(int row);
    void setProject(Project project, const QString& path);
    void projectChanged();
    void updateTitle();
    void updateFooter();
    void updateActions();
    void writeRecovery();

    void askEconomicalMargin();

    NumberFormat format_;
    double economicalMargin_ = 0;
    QAction* economical_ = nullptr;
    QAction* economicalMarginAction_ = nullptr;
    RecoveryStore& recovery_;
    QSettings& settings_;
    Dialogs dialogs_;
    // Gone in the reverse of this order, before the window's other
    // children: the workers stop first, the floor plan's commands go, the
    // steps go before the model they change, and the model before the
    // calculator it listens to.
    std::unique_ptr<RoomCalculator> calculator_;
    std::unique_ptr<ProjectModel> model_;
    std::unique_ptr<QUndoStack> undo_;
    std::unique_ptr<FloorPlanCommands> floorPlan_;
    std::unique_ptr<FileJobs> fileJobs_;
    ProjectFileCommands* files_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* footer_ = nullptr;
    RecentProjects* recent_ = nullptr;
    QString filePath_;

    QTimer recoveryTimer_;
    QElapsedTimer sinceRecovery_;

    QAction* duplicate_ = nullptr;
    QAction* remove_ = nullptr;
    QAction* up_ = nullptr;
    QAction* down_ = nullptr;
    QAction* openInCalculator_ = nullptr;
    QAction* exportSummary_ = nullptr;
    QAction* saveReport_ = nullptr;
    QAction* print_ = nullptr;
};

}  // namespace sp

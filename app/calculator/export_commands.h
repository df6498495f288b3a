// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/shared/dialogs.h"
#include "core/calculation.h"
#include "project/project.h"
#include "qt/plan_export.h"

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace sp {

class FileJobs;
class PlanPicture;

// The window's ways out for its results: the context menus of the plan and
// the table, their shortcuts, the file and print dialogs. Every command works
// on what the window shows now and changes nothing of it; a file that cannot
// be written is reported in a box and leaves the disk as it was.
class ExportCommands : public QObject {
    Q_OBJECT

public:
    // What the window last calculated: the inputs of the run, the calculation,
    // and whether the run ended in something worth exporting (not a field
    // that is no number).
    struct Source {
        Inputs inputs;
        // What the window shows: copying and saving take it.
        const Calculation* calc = nullptr;
        // The run's own layout, which the report is of; calc when null.
        const Calculation* run = nullptr;
        bool valid = false;
    };
    // The economical layout for the report's section of it: a null pointer
    // for none; nothing when the user cancelled waiting for it, and with it
    // the report.
    using ReportSection = std::function<std::optional<const Calculation*>(QWidget& parent)>;

    ExportCommands(QWidget& window, PlanPicture& plan, QTableView& table,
                   std::function<Source()> source);

    // Enables the commands that what the window shows allows.
    void update();

    // Tests answer the dialogs themselves.
    void setDialogAnswers(DialogAnswers answers) { dialogs_.setAnswers(std::move(answers)); }
    // Where the file dialogs remember their folders.
    void setDialogSettings(QSettings* settings) { dialogs_.setSettings(settings); }
    void setReportSection(ReportSection section) { reportSection_ = std::move(section); }

    // The project's room that the window edits: the report names it over
    // its plan and carries the project's title block. None for a room of
    // its own.
    struct ProjectRoom {
        std::string name;
        ProjectDetails details;
    };
    void setProjectRoom(std::optional<ProjectRoom> room) { projectRoom_ = std::move(room); }
    const std::optional<ProjectRoom>& projectRoom() const { return projectRoom_; }

    QAction& copyPlan() const { return *copyPlan_; }
    QAction& savePlan() const { return *savePlan_; }
    QAction& copyTable() const { return *copyTable_; }
    QAction& saveTable() const { return *saveTable_; }
    QAction& print() const { return *print_; }
    QAction& saveReport() const { return *saveReport_; }

    // The plan's menu, for other commands on the plan to join.
    QMenu& planMenu() const { return *planMenu_; }
    // The table's menu, likewise.
    QMenu& tableMenu() const { return *tableMenu_; }

    // The files and printouts being made on a worker.
    FileJobs& fileJobs() const { return *files_; }

private:
    // What a worker reads of the window's run: copies, which the next
    // keystroke leaves alone.
    struct SourceCopy {
        Inputs inputs;
        std::shared_ptr<const Calculation> calc;
        std::shared_ptr<const Calculation> economical;
        std::string roomName;
        std::optional<ProjectDetails> details;
        PlanSource source() const {
            return PlanSource{inputs, *calc, economical.get(), roomName,
                              details ? &*details : nullptr};
        }
    };
    SourceCopy copyOf(const Source& now) const;
    // The report's copy: the run and its economical section, waited for;
    // nothing when the user cancelled the wait.
    std::optional<SourceCopy> reportCopy();

    std::optional<ProjectRoom> projectRoom_;
    QAction* makeAction(const QString& text, const QKeySequence& shortcut, QWidget& owner,
                        Qt::ShortcutContext context, void (ExportCommands::*handler)());
    void doCopyPlan();
    void doSavePlan();
    void doCopyTable();
    void doSaveTable();
    void doPrint();
    void doSaveReport();

    QWidget& window_;
    PlanPicture& plan_;
    QTableView& table_;
    std::function<Source()> source_;
    Dialogs dialogs_;
    FileJobs* files_;
    ReportSection reportSection_;

    QAction* copyPlan_ = nullptr;
    QAction* savePlan_ = nullptr;
    QAction* copyTable_ = nullptr;
    QAction* saveTable_ = nullptr;
    QAction* print_ = nullptr;
    QAction* saveReport_ = nullptr;
    QMenu* planMenu_ = nullptr;
    QMenu* tableMenu_ = nullptr;
};

}  // namespace sp

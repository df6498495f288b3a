// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "project/project.h"

class QPrinter;
class QWidget;

namespace sp {

class PlanImportDialog;

// The table file types that both windows offer, as their save dialogs name
// them.
inline const QString kCsvFileType = QStringLiteral("Таблица CSV (*.csv)");
inline const QString kXlsxFileType = QStringLiteral("Книга Excel XLSX (*.xlsx)");

// A file to be asked for: the dialog's title, its file types (the first is
// the default) and the path it starts at.
struct FileRequest {
    QString title;
    QStringList filters;
    QString suggested;
};

// A file as the user chose it: the path and the index of the file type
// chosen among the offered ones.
struct ChosenFile {
    QString path;
    int filter = 0;
};

// Answers given in place of a window's dialogs, as tests give them; a
// dialog without one is shown to the user. Each starts empty, so that an
// answer may be given by name alone.
struct DialogAnswers {
    // The file to open; empty when cancelled.
    std::function<QString(const FileRequest& request)> openPath{};
    // Where to save; nothing when cancelled.
    std::function<std::optional<ChosenFile>(const FileRequest& request)> savePath{};
    // Sets the printer up; false when cancelled.
    std::function<bool(QPrinter& printer)> printer{};
    // The project's details as the user leaves them; nothing when cancelled.
    std::function<std::optional<ProjectDetails>(const ProjectDetails& now)> projectDetails{};
    // Whether the floor plan's import dialog, set up, was accepted.
    std::function<bool(PlanImportDialog& dialog)> planImport{};
};

// What a window asks the user in dialogs: the files to open and to save,
// starting in the folder of the last one chosen (the documents folder at
// first), the printer, the project's details, the rooms of a floor plan.
class Dialogs {
public:
    explicit Dialogs(QWidget& parent);

    void setAnswers(DialogAnswers answers) { answers_ = std::move(answers); }

    // The file to open; empty when the user cancels.
    QString openPath(const QString& title, const QStringList& filters);
    // Where to save, suggested as a name in the last folder or as a path;
    // nothing when the user cancels. The dialog itself asks before a file is
    // replaced.
    std::optional<ChosenFile> savePath(const QString& title, const QStringList& filters,
                                       const QString& suggested);
    // Sets the printer up with the user, in a dialog of this title; false
    // when the user cancels.
    bool printer(QPrinter& printer, const QString& title);
    std::optional<ProjectDetails> projectDetails(const ProjectDetails& now);
    bool planImport(PlanImportDialog& dialog);

    // The folder of the last file chosen.
    const QString& folder() const { return folder_; }

private:
    void remember(const QString& path);

    QWidget& parent_;
    DialogAnswers answers_;
    QString folder_;
};

}  // namespace sp

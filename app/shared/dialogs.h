// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "project/project.h"

class QPrinter;
class QSettings;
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

// What a window asks the user in dialogs: the files to open and to save, the
// printer, the project's details, the rooms of a floor plan. A file dialog
// starts in the folder last used for its kind of file (the extension of its
// first type), remembered in the settings across runs; the first time in the
// project's folder, where there is one, or else the user's documents folder;
// never the program's working folder. The dialogs are Qt's own, in Russian,
// without the column of file types, which Qt names in English.
class Dialogs {
public:
    explicit Dialogs(QWidget& parent);

    void setAnswers(DialogAnswers answers) { answers_ = std::move(answers); }
    // Where the folders are remembered; none, and they are remembered while
    // the window lives.
    void setSettings(QSettings* settings) { settings_ = settings; }
    // The folder of the project's file, for the first dialog of each kind;
    // empty for none.
    void setProjectFolder(const QString& folder) { projectFolder_ = folder; }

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

    // The folder that a dialog for files of these types starts in.
    QString folder(const QStringList& filters) const;

private:
    void remember(const QStringList& filters, const QString& path);

    QWidget& parent_;
    DialogAnswers answers_;
    QSettings* settings_ = nullptr;
    QString projectFolder_;
    QHash<QString, QString> folders_;  // by kind, without settings
};

}  // namespace sp

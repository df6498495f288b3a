// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>
#include <algorithm>

#include "app/floor/plan_import_dialog.h"
#include "app/project/project_details_dialog.h"

namespace sp {

namespace {

// The extension that a file type such as "Рисунок SVG (*.svg)" stands for.
QString suffixOf(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// The key under which the folder of a kind of file is remembered.
QString folderKey(const QStringList& filters) {
    const QString suffix = suffixOf(filters.value(0));
    return QStringLiteral("fileDialogs/") + (suffix.isEmpty() ? QStringLiteral("any") : suffix);
}

// Qt's own dialog as the windows show it: in Russian (Qt's texts), without
// the column of types, which Qt 6 names "Folder" and alike in English.
void setUp(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->setColumnHidden(2, true);
    }
}

// Asks where to save in Qt's own dialog, the first type the default. The
// suffix of the chosen type goes on a name typed without one before the
// dialog checks for a file to replace, so it asks about the file that will
// be written: Qt's own dialog does it in that order, a desktop's native one
// may ask about the name as typed and get the suffix after.
std::optional<ChosenFile> askSaveFile(QWidget& parent, const FileRequest& request) {
    QFileDialog dialog(&parent, request.title, request.suggested,
                       request.filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    setUp(dialog);
    dialog.setDefaultSuffix(suffixOf(request.filters.value(0)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return ChosenFile{
        dialog.selectedFiles().constFirst(),
        std::max(0, static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())))};
}

QString askOpenFile(QWidget& parent, const FileRequest& request) {
    QFileDialog dialog(&parent, request.title, request.suggested,
                       request.filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    setUp(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

Dialogs::Dialogs(QWidget& parent) : parent_(parent) {}

QString Dialogs::folder(const QStringList& filters) const {
    const QString key = folderKey(filters);
    QString folder = settings_ != nullptr ? settings_->value(key).toString() : folders_.value(key);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        return folder;
    }
    if (!projectFolder_.isEmpty() && QFileInfo(projectFolder_).isDir()) {
        return projectFolder_;
    }
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void Dialogs::remember(const QStringList& filters, const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (settings_ != nullptr) {
        settings_->setValue(folderKey(filters), folder);
    } else {
        folders_.insert(folderKey(filters), folder);
    }
}

QString Dialogs::openPath(const QString& title, const QStringList& filters) {
    const FileRequest request{title, filters, folder(filters)};
    const QString path =
        answers_.openPath ? answers_.openPath(request) : askOpenFile(parent_, request);
    if (!path.isEmpty()) {
        remember(filters, path);
    }
    return path;
}

std::optional<ChosenFile> Dialogs::savePath(const QString& title, const QStringList& filters,
                                            const QString& suggested) {
    // A suggested path (a project saved before) keeps its folder.
    const QString start =
        QFileInfo(suggested).isAbsolute() ? suggested : QDir(folder(filters)).filePath(suggested);
    const FileRequest request{title, filters, start};
    std::optional<ChosenFile> chosen =
        answers_.savePath ? answers_.savePath(request) : askSaveFile(parent_, request);
    if (chosen) {
        remember(filters, chosen->path);
    }
    return chosen;
}

bool Dialogs::printer(QPrinter& printer, const QString& title) {
    if (answers_.printer) {
        return answers_.printer(printer);
    }
    QPrintDialog dialog(&printer, &parent_);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<ProjectDetails> Dialogs::projectDetails(const ProjectDetails& now) {
    if (answers_.projectDetails) {
        return answers_.projectDetails(now);
    }
    ProjectDetailsDialog dialog(now, &parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.details();
}

bool Dialogs::planImport(PlanImportDialog& dialog) {
    return answers_.planImport ? answers_.planImport(dialog) : dialog.exec() == QDialog::Accepted;
}

}  // namespace sp

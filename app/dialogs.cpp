// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "app/plan_import_dialog.h"
#include "app/project_details_dialog.h"

namespace sp {

namespace {

// The extension that a file type such as "Рисунок SVG (*.svg)" stands for.
QString suffixOf(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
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
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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

}  // namespace

Dialogs::Dialogs(QWidget& parent)
    : parent_(parent),
      folder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {}

void Dialogs::remember(const QString& path) {
    folder_ = QFileInfo(path).absolutePath();
}

QString Dialogs::openPath(const QString& title, const QStringList& filters) {
    const FileRequest request{title, filters, folder_};
    const QString path =
        answers_.openPath ? answers_.openPath(request)
                          : QFileDialog::getOpenFileName(&parent_, title, folder_,
                                                         filters.join(QStringLiteral(";;")),
                                                         nullptr, QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) {
        remember(path);
    }
    return path;
}

std::optional<ChosenFile> Dialogs::savePath(const QString& title, const QStringList& filters,
                                            const QString& suggested) {
    const FileRequest request{title, filters, QDir(folder_).filePath(suggested)};
    std::optional<ChosenFile> chosen =
        answers_.savePath ? answers_.savePath(request) : askSaveFile(parent_, request);
    if (chosen) {
        remember(chosen->path);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/program.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include "app/project/project_window.h"
#include "app/shared/file_output.h"
#include "app/shared/visual_style.h"
#include "app/shared/workspace.h"
#include "qt/locale_format.h"

namespace sp {

namespace {

// The icon as the build rendered it at each size, so that no size is scaled
// from another.
QIcon windowIcon() {
    QIcon icon;
    for (const QString& picture : QDir(QStringLiteral(":/icons")).entryList(QDir::Files)) {
        icon.addFile(QStringLiteral(":/icons/") + picture);
    }
    return icon;
}

}  // namespace

Program::Program(QApplication& app) {
    // The folders of the settings and of the recovery files are named after
    // the program, whatever its file is called.
    QCoreApplication::setApplicationName(QStringLiteral("sounderplan"));
    QApplication::setWindowIcon(windowIcon());
    // SP_APP_ID, handed in by the build, names the desktop entry: the desktop
    // finds the window's entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(SP_APP_ID));
    loadInterfaceFonts();
    installRussianTranslations();

    const QString style = QString::fromLatin1(kVisualStyleName);
    if (!applyVisualStyle(app, style)) {
        QMessageBox::critical(nullptr, kErrorTitle, styleNotFoundText(style));
    }

    // The recovery files stay on this computer: on Windows in the user's
    // local application data, not the roaming one.
    workspace_ = std::make_unique<Workspace>(
        systemNumberFormat(),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
        std::make_unique<QSettings>(QStringLiteral("sounderplan"), QStringLiteral("sounderplan")));
    workspace_->start();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && !arguments.front().isEmpty() &&
        !arguments.front().startsWith(QLatin1Char('-'))) {
        workspace_->showProjectWindow();
        workspace_->projectWindow().openFile(arguments.front());
    }
}

Program::~Program() = default;

}  // namespace sp

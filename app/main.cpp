// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "app/project_window.h"
#include "app/visual_style.h"
#include "app/workspace.h"
#include "qt/locale_format.h"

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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The folders of the settings and of the recovery files are named after
    // the program, whatever its file is called.
    QCoreApplication::setApplicationName(QStringLiteral("sounderplan"));
    QApplication::setWindowIcon(windowIcon());
    // SP_APP_ID, handed in by the build, names the desktop entry: the desktop
    // finds the window's entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(SP_APP_ID));
    sp::loadInterfaceFonts();
    sp::installRussianTranslations();

    const QString style = QString::fromLatin1(sp::kVisualStyleName);
    if (!sp::applyVisualStyle(app, style)) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), sp::styleNotFoundText(style));
    }

    sp::Workspace workspace(
        sp::systemNumberFormat(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        std::make_unique<QSettings>(QStringLiteral("sounderplan"), QStringLiteral("sounderplan")));
    workspace.start();
    // A project file named on the command line (as a file manager passes
    // it) opens in the project window.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && !arguments.front().isEmpty() &&
        !arguments.front().startsWith(QLatin1Char('-'))) {
        workspace.showProjectWindow();
        workspace.projectWindow().openFile(arguments.front());
    }
    // For the test of what a killed program leaves: the rooms of this project
    // file are added to the project as one unsaved edit.
    if (const QString rooms = qEnvironmentVariable("SP_TEST_ADD_ROOMS"); !rooms.isEmpty()) {
        workspace.showProjectWindow();
        workspace.projectWindow().addRoomsOf(rooms);
    }
    return QApplication::exec();
}

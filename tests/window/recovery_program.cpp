// SPDX-License-Identifier: GPL-3.0-or-later
// The program as its user starts it, given an unsaved project for the
// recovery test to kill it with: the rooms of the project file named on the
// command line are added to the project as one step.

#include <QApplication>
#include <QString>

#include "app/project/project_window.h"
#include "app/shared/program.h"
#include "app/shared/workspace.h"

int main(int argc, char** argv) {
    // The file is the test's, not one for the program to open.
    int programArguments = 1;
    QApplication app(programArguments, argv);
    const sp::Program program(app);
    if (argc > 1) {
        program.workspace().showProjectWindow();
        program.workspace().projectWindow().addRoomsOf(QString::fromLocal8Bit(argv[1]));
    }
    return QApplication::exec();
}

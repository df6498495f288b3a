// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "app/shared/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Built after the QApplication it takes, so destroyed before it, once exec() has returned.
    const sp::Program program(app);
    return QApplication::exec();
}

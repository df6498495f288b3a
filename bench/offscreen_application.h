// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace bench {

// The one application object of a window benchmark, which the benchmark's
// own main makes (offscreen_main.cpp) and ends before the program's statics,
// Qt's thread storage among them, are destroyed.
inline QApplication& offscreenApplication() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace bench

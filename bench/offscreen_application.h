// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QString>

#include "app/visual_style.h"

namespace bench {

// The one application object of a window benchmark: offscreen, with the
// window's fonts and style, made on first use.
inline QApplication& offscreenApplication() {
    static int argc = 1;
    static char name[] = "sp_window_bench";
    static char* argv[] = {name, nullptr};
    static const bool platformSet = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static const bool styled = [] {
        sp::loadInterfaceFonts();
        return sp::applyVisualStyle(app, QString::fromLatin1(sp::kVisualStyleName));
    }();
    (void)platformSet;
    (void)styled;
    return app;
}

}  // namespace bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every window test needs: its controls by name, the window shown and
// active, and a main that runs the tests offscreen in the window's style.

#include <QApplication>
#include <QFont>
#include <QTest>
#include <QWidget>

#include <cstdio>

#include "app/shared/file_jobs.h"
#include "app/shared/visual_style.h"
#include "tests/support/offscreen_platform.h"
#include "tests/support/pinned_locale.h"

// The window's control of the name and type; a test that names a control the
// window lacks stops at once.
template <typename T = QWidget>
T* findControl(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

// Shortcuts and focus reach only the active window.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Waits until the files and printouts that commands started on a worker are
// done, and their boxes shown.
inline bool filesDone(const sp::FileJobs& jobs) {
    return QTest::qWaitFor([&] { return !jobs.busy(); }, 30000);
}

// Window tests run without a display, under the pinned desktop locale.
template <typename Test, typename Application = QApplication>
int windowTestMain(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", sp::testing_support::offscreenPlatform());
    const auto pinned = sp::testing_support::pinLocale();
    Application app(argc, argv);
    if (const std::string problem = sp::testing_support::localeProblem(pinned); !problem.empty()) {
        std::fprintf(stderr, "FAIL: %s\n", problem.c_str());
        return 1;
    }
    sp::loadInterfaceFonts();
#ifdef Q_OS_WIN
    // Windows has Times New Roman, which the notice asks for; the Wine prefix
    // has its metric twin, Liberation Serif, as Linux desktops do.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
#endif
    sp::applyVisualStyle(app, QString::fromLatin1(sp::kVisualStyleName));
    Test test;
    return QTest::qExec(&test, argc, argv);
}

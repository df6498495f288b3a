#pragma once

// What every window test needs: its controls by name, the window shown and
// active, and a main that runs the tests offscreen in the window's style.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/visual_style.h"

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

template <typename Test>
int windowTestMain(int argc, char** argv) {
    // Window tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sp::loadInterfaceFonts();
    sp::applyVisualStyle(app, QString::fromLatin1(sp::kVisualStyleName));
    Test test;
    return QTest::qExec(&test, argc, argv);
}

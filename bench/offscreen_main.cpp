// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the window benchmarks: an offscreen application with the
// window's fonts and style, made before the benchmarks run and destroyed when
// they are done, while Qt's own statics still stand. A static application
// object would outlive them and crash the program at its exit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include "app/shared/visual_style.h"
#include "tests/support/offscreen_platform.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", sp::testing_support::offscreenPlatform());
    QApplication app(argc, argv);
    sp::loadInterfaceFonts();
    sp::applyVisualStyle(app, QString::fromLatin1(sp::kVisualStyleName));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

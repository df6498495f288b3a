// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel tests need a GUI application for fonts, without a display, under
// the pinned desktop locale.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>

#include "tests/support/pinned_locale.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto pinned = sp::testing_support::pinLocale();
    QGuiApplication app(argc, argv);
    if (const std::string problem = sp::testing_support::localeProblem(pinned); !problem.empty()) {
        std::fprintf(stderr, "FAIL: %s\n", problem.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}

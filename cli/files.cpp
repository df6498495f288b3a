// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/files.h"

#include <QGuiApplication>
#include <iostream>

#include "cli/console.h"
#include "qt/locale_format.h"

namespace sp::cli {

std::unique_ptr<QCoreApplication> startQt(const Options& opt) {
    static int qtArgc = 1;
    static char qtName[] = "sounderplan-cli";
    static char* qtArgv[] = {qtName, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (opt.drawsPlans()) {
        // Qt's remarks on its surroundings (no runtime folder, no display)
        // are no business of a script; only its errors get through.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                complain() << text.toStdString() << '\n';
            }
        });
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
        // Qt draws offscreen with the fonts of one folder: on Windows the
        // system's, unless one is given.
        if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
            qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
        }
#endif
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    } else if (opt.table || opt.summary || opt.buildingDxf) {
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    }
    if (app) {
        sp::installRussianTranslations();
    }
    return app;
}

bool saveFile(const QString& path, const sp::FileContent& content) {
    if (const auto error = sp::writeFileAtomically(path, content)) {
        complain() << error->toStdString() << '\n';
        return false;
    }
    return true;
}

}  // namespace sp::cli

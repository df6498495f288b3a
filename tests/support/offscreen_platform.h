// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QSaveFile>
#include <QString>

namespace sp::testing_support {

// The offscreen platform with one screen of the size SP_TEST_SCREEN gives
// ("1366x768"), or of a common desktop's 1920 x 1080: the platform's own
// 800 x 600 would be smaller than the window's designed size.
inline QByteArray offscreenPlatform() {
    int width = 1920;
    int height = 1080;
    if (const QByteArray screen = qgetenv("SP_TEST_SCREEN"); !screen.isEmpty()) {
        const QList<QByteArray> sides = screen.split('x');
        if (sides.size() != 2 || sides[0].toInt() <= 0 || sides[1].toInt() <= 0) {
            qFatal("SP_TEST_SCREEN is WIDTHxHEIGHT, not %s", screen.constData());
        }
        width = sides[0].toInt();
        height = sides[1].toInt();
    }
    const QString name = QStringLiteral("sp-offscreen-%1x%2.json").arg(width).arg(height);
#ifdef Q_OS_WIN
    // In the working folder by a relative name: the platform's arguments are
    // separated by ':', which a drive letter holds.
    const QString path = name;
#else
    const QString path = QDir::temp().filePath(name);
#endif
    // Written whole or not at all: another test may be reading the same.
    QSaveFile config(path);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, )"
                                    R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                         .arg(width)
                         .arg(height)
                         .toUtf8()) < 0 ||
        !config.commit()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return "offscreen:configfile=" + path.toUtf8();
}

}  // namespace sp::testing_support

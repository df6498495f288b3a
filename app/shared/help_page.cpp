// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/help_page.h"

#include <QDir>
#include <QFileInfo>

namespace sp {

namespace {

constexpr char kHelpPage[] = "sounderplan-help.html";

}  // namespace

QString helpPagePath(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QLatin1String(kHelpPage));
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // SP_DOCS_FROM_BINDIR is the way from the installed programs' folder to
    // the documentation folder, handed in by the build.
    const QString installed = QDir::cleanPath(
        folder.filePath(QStringLiteral(SP_DOCS_FROM_BINDIR "/") + QLatin1String(kHelpPage)));
    if (QFileInfo::exists(installed)) {
        return installed;
    }
    return beside;
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What writing the tool's files needs: Qt's application object, and a write
// that tells why it failed.

#include <QCoreApplication>
#include <QString>
#include <memory>

#include "cli/options.h"
#include "qt/plan_export.h"

namespace sp::cli {

// The application object that writing files needs, and nothing when no file
// is written. The plan and the report need fonts, so a GUI application
// object without a display; a table alone needs only Qt's Russian reasons
// when a file cannot be written.
std::unique_ptr<QCoreApplication> startQt(const Options& opt);

// Writes the file atomically; false when it could not be written, with the
// reason on stderr.
bool saveFile(const QString& path, const sp::FileContent& content);

}  // namespace sp::cli

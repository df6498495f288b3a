// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "qt/plan_export.h"

class QWidget;

namespace sp {

// The title of the windows' error boxes.
inline const QString kErrorTitle = QStringLiteral("Ошибка");

// The wait cursor while something long is written out; not over a box that
// may follow, so it ends with its scope.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Writes what render makes to path atomically under the wait cursor; a
// failure, or a content that could not be made, is shown in a box over the
// window and leaves the disk as it was. False then.
bool saveFile(QWidget& window, const QString& path, const std::function<FileContent()>& render);

}  // namespace sp

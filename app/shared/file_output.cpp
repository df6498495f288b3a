// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/file_output.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <optional>

namespace sp {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

bool saveFile(QWidget& window, const QString& path, const std::function<FileContent()>& render) {
    std::optional<QString> error;
    {
        // The wait cursor while a long content is made and written, not over
        // the box that may follow.
        BusyCursor busy;
        error = writeFileAtomically(path, render());
    }
    if (error) {
        QMessageBox::critical(&window, kErrorTitle, *error);
        return false;
    }
    return true;
}

}  // namespace sp

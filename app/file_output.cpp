// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_output.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinter>
#include <optional>

#include "app/dialogs.h"

namespace sp {

// Writes files and prints reports for a window, with the wait cursor up during the work and an
// error box only once it is down. saveFile() and printReport() take the content as a callback and
// call it inside a BusyCursor's scope, so the making of it is covered as well. Both run it before
// they return.
BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

// On failure the user has already been told when false comes back, so the caller need not show the
// error again.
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

// Cancelling the printer dialog ends this silently; only a paint that returns false brings up a
// message.
void printReport(QWidget& window, Dialogs& dialogs, const QString& dialogTitle,
                 const QString& docName, const std::function<bool(QPrinter& printer)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(docName);
    if (!dialogs.printer(printer, dialogTitle)) {
        return;
    }
    bool printed = false;
    {
        BusyCursor busy;
        printed = paint(printer);
    }
    if (!printed) {
        // Not empty when the user prints to a file, which the message then names.
        const QString file = printer.outputFileName();
        QMessageBox::critical(
            &window, kErrorTitle,
            file.isEmpty() ? QStringLiteral("Не удалось напечатать отчёт: принтер недоступен.")
                           : QStringLiteral("Не удалось напечатать отчёт в файл «%1».")
                                 .arg(QDir::toNativeSeparators(file)));
    }
}

}  // namespace sp

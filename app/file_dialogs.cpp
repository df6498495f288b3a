// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>

namespace sp {

namespace {

// The extension that a file type such as "Рисунок SVG (*.svg)" stands for.
QString suffixOf(const QString& filter) {
    // Static, so the pattern is compiled once and not at each change of type.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    // "Рисунок SVG (*.svg)" gives "svg"; "Все файлы (*)" does not match and gives an empty string,
    // so no suffix is added.
    return pattern.match(filter).captured(1);
}

}  // namespace

std::optional<ChosenFile> askSaveFile(QWidget& parent, const QString& title,
                                      const QStringList& filters, const QString& suggestedPath) {
    QFileDialog dialog(&parent, title, suggestedPath, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The signal below comes only when the user changes the type, so the first type's suffix is
    // set by hand.
    dialog.setDefaultSuffix(suffixOf(filters.value(0)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // indexOf() gives -1 for a type not in the list; the first type, 0, stands in for it.
    return ChosenFile{dialog.selectedFiles().constFirst(),
                      std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))};
}

// Qt keeps override cursors on a stack: each constructor's push needs the destructor's one pop.
BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace sp

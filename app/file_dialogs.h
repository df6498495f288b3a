// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace sp {

// The table file types that both windows offer, as their save dialogs name
// them.
inline const QString kCsvFileType = QStringLiteral("Таблица CSV (*.csv)");
inline const QString kXlsxFileType = QStringLiteral("Книга Excel XLSX (*.xlsx)");

// A file to be saved, as the user chose it: the path and the index of the
// file type chosen among the offered ones.
struct ChosenFile {
    QString path;
    int filter = 0;
};

// Asks where to save in Qt's own dialog, the first type the default;
// nothing when the user cancels. The suffix of the chosen type goes on a
// name typed without one before the dialog checks for a file to replace, so
// it asks about the file that will be written: Qt's own dialog does it in
// that order, a desktop's native one may ask about the name as typed and get
// the suffix after. The dialog itself asks before a file is replaced.
std::optional<ChosenFile> askSaveFile(QWidget& parent, const QString& title,
                                      const QStringList& filters, const QString& suggestedPath);

// The wait cursor while something long is written out; not over a box that
// may follow, so it ends with its scope.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace sp

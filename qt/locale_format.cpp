// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/locale_format.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sp {

// Takes the decimal separator from the system locale through Qt, and loads Qt's own Russian texts
// into the running application.
NumberFormat systemNumberFormat() {
    const QString separator = QLocale::system().decimalPoint();
    // An empty answer from Qt falls back to a comma.
    return NumberFormat{separator.isEmpty() ? std::string(",") : separator.toStdString()};
}

void installRussianTranslations() {
    auto* qtRussian = new QTranslator(QCoreApplication::instance());
    // The Windows programs carry them inside; elsewhere they are Qt's.
    if (qtRussian->load(QStringLiteral(":/translations/qtbase_ru.qm")) ||
        qtRussian->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtRussian);
    } else {
        // Neither load succeeded, so the translator is freed now instead of staying on as an idle
        // child.
        delete qtRussian;
    }
}

}  // namespace sp

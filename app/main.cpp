// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

#include "app/tform3.h"
#include "app/visual_style.h"
#include "qt/locale_format.h"

namespace {

// The icon as the build rendered it at each size, so that no size is scaled
// from another.
QIcon windowIcon() {
    QIcon icon;
    for (const QString& picture : QDir(QStringLiteral(":/icons")).entryList(QDir::Files)) {
        icon.addFile(QStringLiteral(":/icons/") + picture);
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(windowIcon());
    // SP_APP_ID, handed in by the build, names the desktop entry: the desktop
    // finds the window's entry and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(SP_APP_ID));
    sp::loadInterfaceFonts();
    sp::installRussianTranslations();

    const QString style = QString::fromLatin1(sp::kVisualStyleName);
    if (!sp::applyVisualStyle(app, style)) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), sp::styleNotFoundText(style));
    }

    sp::TForm3 Form3(sp::systemNumberFormat());
    Form3.show();
    return QApplication::exec();
}

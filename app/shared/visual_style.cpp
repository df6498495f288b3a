// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared/visual_style.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace sp {

namespace {

// Gives the whole application one look, made of Qt's Fusion style, the palette built here and a
// style sheet read from the resources. applyVisualStyle gets the sheet and the Fusion object
// before it sets anything, so a failure of either leaves the application as it was. Loading the
// font is a separate step that shares no state with the style. Both work on an application object
// that already exists.
QPalette slatePalette() {
    const QColor face(0xDD, 0xE4, 0xEC);
    const QColor text(0x1E, 0x2A, 0x38);
    const QColor highlight(0x4F, 0x74, 0x9C);
    QPalette p;
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF2, 0xF6));
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xEC, 0xF0, 0xF5));
    p.setColor(QPalette::Mid, QColor(0xA6, 0xB4, 0xC4));
    p.setColor(QPalette::Dark, QColor(0x7D, 0x8E, 0xA3));
    p.setColor(QPalette::Shadow, QColor(0x4A, 0x57, 0x66));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xF6, 0xF8, 0xFB));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, highlight);
    p.setColor(QPalette::PlaceholderText, QColor(0x7D, 0x8E, 0xA3));
    // The calls above name no colour group and so fill all of them; the disabled colours must come
    // after, or they would be overwritten.
    const QColor disabledText(0x8A, 0x96, 0xA4);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    return p;
}

}  // namespace

void loadInterfaceFonts() {
    // Only the regular face: Wine's bold face draws regular-weight outlines on
    // wider advances, so the bold status line would not look bold. Given the
    // regular face alone, Qt emboldens it itself.
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFileInfo::exists(tahoma)) {
        QFontDatabase::addApplicationFont(tahoma);
    }
}

bool applyVisualStyle(QApplication& app, const QString& name) {
    QFile sheetFile(QStringLiteral(":/styles/") + name + QStringLiteral(".qss"));
    // The name becomes part of a resource path: "Aqua Light Slate" is looked up as ":/styles/Aqua
    // Light Slate.qss". An unknown name ends here.
    if (!sheetFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    const QString sheet = QString::fromUtf8(sheetFile.readAll());
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // The factory gives null for a style it does not know; nothing has been set yet.
    if (fusion == nullptr) {
        return false;
    }
    // The application takes ownership of the style object. The palette follows it, since a change
    // of style can put the colours back to defaults.
    QApplication::setStyle(fusion);
    QApplication::setPalette(slatePalette());
    app.setStyleSheet(sheet);
    return true;
}

QString styleNotFoundText(const QString& name) {
    return QStringLiteral("Стиль «%1» не найден.").arg(name);
}

}  // namespace sp

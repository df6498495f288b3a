// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project/recent_projects.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <utility>

namespace sp {

namespace {

// Keeps a short list of project paths in the settings and offers it as a menu. The settings entry
// is the only copy: reads go through files(), and the menu is rebuilt from it whenever it is about
// to open. Choosing an entry passes its path to the callback given at construction.
const QString kKey = QStringLiteral("recentProjects");

}  // namespace

RecentProjects::RecentProjects(QMenu& menu, QSettings& settings,
                               std::function<void(const QString&)> open)
    : QObject(&menu), menu_(menu), settings_(settings), open_(std::move(open)) {
    connect(&menu_, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    fillMenu();
}

QStringList RecentProjects::files() const {
    return settings_.value(kKey).toStringList().mid(0, kMaxFiles);
}

void RecentProjects::add(const QString& path) {
    // Paths are compared as text, so both add and remove use the absolute form. Adding a ninth
    // file drops the oldest; adding a listed one again only moves it up.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    list.removeAll(absolute);
    list.prepend(absolute);
    store(list.mid(0, kMaxFiles));
}

void RecentProjects::remove(const QString& path) {
    QStringList list = files();
    list.removeAll(QFileInfo(path).absoluteFilePath());
    store(list);
}

void RecentProjects::store(const QStringList& files) {
    settings_.setValue(kKey, files);
    settings_.sync();
    // The menu is filled anew when it opens next: this may run from one of
    // its own actions, which clearing it now would delete.
}

void RecentProjects::fillMenu() {
    // This deletes the old actions and their connections with them.
    menu_.clear();
    QStringList present;
    for (const QString& file : files()) {
        if (QFileInfo(file).isFile()) {
            present.append(file);
        }
    }
    if (present != files()) {
        settings_.setValue(kKey, present);
    }
    for (int i = 0; i < present.size(); ++i) {
        // For i = 0, a file "A&B" becomes "&1 A&&B": the first ampersand marks the key, the
        // doubled one shows as one.
        const QString& file = present[i];
        // The number is the key to press in the open menu.
        QAction* action = menu_.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QFileInfo(file).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        action->setToolTip(QDir::toNativeSeparators(file));
        action->setStatusTip(QDir::toNativeSeparators(file));
        // The path is captured by value because present is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, file] { open_(file); });
    }
    if (present.isEmpty()) {
        menu_.addAction(QStringLiteral("Список пуст"))->setEnabled(false);
        return;
    }
    menu_.addSeparator();
    connect(menu_.addAction(QStringLiteral("Очистить список")), &QAction::triggered, this,
            [this] { store({}); });
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QSettings;

namespace sp {

// The "Открыть недавние" menu: the last projects opened or saved, newest
// first, kept in the settings. A file that is no longer there is left out
// of the menu and of the list.
class RecentProjects : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxFiles = 8;

    RecentProjects(QMenu& menu, QSettings& settings, std::function<void(const QString&)> open);

    QStringList files() const;
    // The file goes to the top of the list.
    void add(const QString& path);
    void remove(const QString& path);

private:
    void fillMenu();
    void store(const QStringList& files);

    QMenu& menu_;
    QSettings& settings_;
    std::function<void(const QString&)> open_;
};

}  // namespace sp

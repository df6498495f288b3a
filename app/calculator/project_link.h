// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

#include "core/calculation.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace sp {

// The calculator's way to the project window: the "Проект…" link in its
// corner and Ctrl+Shift+P open the window; "Добавить в проект" in the plan's
// and the table's menus and Ctrl+D add the calculator's room to the project.
// Whoever holds the project window answers the signals.
//
// While the calculator edits a room of the project, a line beside the link
// says which room of which project, with "Отвязать" to end the link (also in
// both menus); a link that ended by itself leaves a note there instead.
class ProjectLink : public QObject {
    Q_OBJECT

public:
    // inputs gives the calculator's six field texts and mounting as they are.
    ProjectLink(QWidget& window, QLabel& link, QMenu& planMenu, QMenu& tableMenu,
                std::function<Inputs()> inputs);

    QAction& openProject() const { return *openProject_; }
    QAction& addToProject() const { return *addToProject_; }
    QAction& unlink() const { return *unlink_; }
    QLabel& linkedRoomLabel() const { return *linked_; }

    // The room the calculator edits now, by its name and its project's; a
    // shaped room says that its shape comes from the plan.
    void showLinked(const QString& room, const QString& project, bool shaped = false);
    // No room is edited: with a note why, or nothing.
    void showUnlinked(const QString& note = QString());

    // The link was clicked.
    void linkClicked();

Q_SIGNALS:
    void projectWindowRequested();
    void roomOffered(const sp::Inputs& inputs);
    void unlinkRequested();

private:
    void place();

    std::function<Inputs()> inputs_;
    QAction* openProject_ = nullptr;
    QAction* addToProject_ = nullptr;
    QAction* unlink_ = nullptr;
    QLabel& link_;
    QLabel* linked_ = nullptr;
};

}  // namespace sp

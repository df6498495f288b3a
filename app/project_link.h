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
class ProjectLink : public QObject {
    Q_OBJECT

public:
    // inputs gives the calculator's six field texts and mounting as they are.
    ProjectLink(QWidget& window, QLabel& link, QMenu& planMenu, QMenu& tableMenu,
                std::function<Inputs()> inputs);

    QAction& openProject() const { return *openProject_; }
    QAction& addToProject() const { return *addToProject_; }

    // The link was clicked.
    void linkClicked();

Q_SIGNALS:
    void projectWindowRequested();
    void roomOffered(const sp::Inputs& inputs);

private:
    std::function<Inputs()> inputs_;
    QAction* openProject_ = nullptr;
    QAction* addToProject_ = nullptr;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project_link.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace sp {

// Creates one pair of actions and shares it between the window and both menus, so shortcut, menu
// entry and accessors all refer to the same objects. Triggering an action or clicking the link
// only emits a signal. The window is the parent of this object and of the actions, and destroys
// them.
ProjectLink::ProjectLink(QWidget& window, QLabel& link, QMenu& planMenu, QMenu& tableMenu,
                         std::function<Inputs()> inputs)
    : QObject(&window), inputs_(std::move(inputs)) {
    openProject_ = new QAction(QStringLiteral("Проект…"), &window);
    openProject_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addToProject_ = new QAction(QStringLiteral("Добавить в проект"), &window);
    addToProject_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    for (QAction* action : {openProject_, addToProject_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // Adding the actions to the window itself lets their shortcuts work while the menus are
        // closed.
        window.addAction(action);
    }
    for (QMenu* menu : {&planMenu, &tableMenu}) {
        menu->addSeparator();
        menu->addAction(addToProject_);
        menu->addAction(openProject_);
    }
    link.setToolTip(QStringLiteral("Открыть окно проекта (%1)")
                        .arg(openProject_->shortcut().toString(QKeySequence::NativeText)));
    connect(openProject_, &QAction::triggered, this, [this] { Q_EMIT projectWindowRequested(); });
    // inputs_ is called at each trigger, so the signal carries the current fields.
    connect(addToProject_, &QAction::triggered, this, [this] { Q_EMIT roomOffered(inputs_()); });
}

void ProjectLink::linkClicked() {
    Q_EMIT projectWindowRequested();
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/project_link.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace sp {

// Builds the project actions, places them in both menus and turns their triggers into signals,
// leaving the work to whoever is connected. showLinked() and showUnlinked() switch the label and
// the unlink action together. Both set the text before calling place(), which sizes the label by
// it.
ProjectLink::ProjectLink(QWidget& window, QLabel& link, QMenu& planMenu, QMenu& tableMenu,
                         std::function<Inputs()> inputs)
    : QObject(&window), inputs_(std::move(inputs)), link_(link) {
    openProject_ = new QAction(QStringLiteral("Проект…"), &window);
    openProject_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addToProject_ = new QAction(QStringLiteral("Добавить в проект"), &window);
    addToProject_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    for (QAction* action : {openProject_, addToProject_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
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
    // The inputs are fetched when the action is triggered, so the signal carries the fields as
    // they are then.
    connect(addToProject_, &QAction::triggered, this, [this] { Q_EMIT roomOffered(inputs_()); });

    unlink_ = new QAction(QStringLiteral("Отвязать от проекта"), &window);
    unlink_->setEnabled(false);
    for (QMenu* menu : {&planMenu, &tableMenu}) {
        menu->addAction(unlink_);
    }
    connect(unlink_, &QAction::triggered, this, [this] { Q_EMIT unlinkRequested(); });

    // In the band of the links at the bottom of the plan, right of "Проект…".
    linked_ = new QLabel(link.parentWidget());
    linked_->setObjectName(QStringLiteral("linkedRoomLabel"));
    linked_->setTextFormat(Qt::RichText);
    linked_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(linked_, &QLabel::linkActivated, this, [this] { Q_EMIT unlinkRequested(); });
    linked_->hide();
}

void ProjectLink::showLinked(const QString& room, const QString& project, bool shaped) {
    // The names are escaped because the label reads its text as HTML. All three values go into one
    // arg() call, so a "%2" within a room's name stays as typed instead of being replaced by the
    // project's name.
    linked_->setText(
        QStringLiteral("Помещение «%1» проекта «%2»%3 · <a href=\"unlink\">Отвязать</a>")
            .arg(room.toHtmlEscaped(), project.toHtmlEscaped(),
                 shaped ? QStringLiteral(" · форма по плану: длина и ширина — с плана")
                        : QString()));
    linked_->setToolTip(QStringLiteral("Изменения полей переносятся в это помещение проекта"));
    unlink_->setEnabled(true);
    place();
}

void ProjectLink::showUnlinked(const QString& note) {
    unlink_->setEnabled(false);
    if (note.isEmpty()) {
        // Returns without place(), which would show the label again.
        linked_->hide();
        return;
    }
    linked_->setText(note.toHtmlEscaped());
    linked_->setToolTip(QString());
    place();
}

// Works in the coordinates of the parent that the label and the link share. A link at x 10 and 60
// wide has its right() at 69, so the label starts at 85. The position is worked out just here, so
// a link that moves later does not take the label along.
void ProjectLink::place() {
    linked_->adjustSize();
    const QRect anchor = link_.geometry();
    linked_->move(anchor.right() + 16, anchor.center().y() - linked_->height() / 2);
    linked_->show();
    linked_->raise();
}

void ProjectLink::linkClicked() {
    Q_EMIT projectWindowRequested();
}

}  // namespace sp

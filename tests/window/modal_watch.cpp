// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_watch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

ModalWatch::ModalWatch(std::chrono::milliseconds interval, QObject* parent) : QObject(parent) {
    timer_.setInterval(interval);
    // The timeout also arrives in the nested event loop that a modal box runs, which is how a box
    // gets closed while the code that opened it is still waiting.
    connect(&timer_, &QTimer::timeout, this, [this] { closeModal(); });
    timer_.start();
}

QList<ModalWatch::Box> ModalWatch::take() {
    QList<Box> boxes;
    boxes.swap(boxes_);
    return boxes;
}

bool ModalWatch::noneUnexpected() {
    const QList<Box> boxes = take();
    for (const Box& box : boxes) {
        qWarning("unexpected box \"%s\": %s", qPrintable(box.title), qPrintable(box.text));
    }
    return boxes.isEmpty();
}

void ModalWatch::closeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // A progress dialog is no question: it goes when its work is done.
    if (modal == nullptr || qobject_cast<QProgressDialog*>(modal) != nullptr) {
        return;
    }
    Box box;
    box.title = modal->windowTitle();
    auto* message = qobject_cast<QMessageBox*>(modal);
    if (message != nullptr) {
        box.text = message->text();
        for (const QAbstractButton* button : message->buttons()) {
            box.buttons.append(button->text());
        }
    }
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("Form3") && top->isVisible()) {
            box.windowShown = true;
        }
    }
    // The box is recorded before it is answered or closed, with its texts already copied, so the
    // record does not depend on what becomes of the widget.
    boxes_.append(box);
    if (message != nullptr && !answers_.isEmpty()) {
        // An answer is used up even if the box has no such button; that box is then rejected
        // below, and the next answer goes to the next message box.
        if (QAbstractButton* button = message->button(answers_.takeFirst())) {
            button->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

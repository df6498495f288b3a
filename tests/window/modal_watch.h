// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>

// Closes every modal box shortly after it opens and keeps a record of it, so
// that a test never hangs on a box: it reads the record instead.
class ModalWatch : public QObject {
    Q_OBJECT

public:
    struct Box {
        QString title;
        QString text;
        bool windowShown = false;  // whether the main window was on screen
        QStringList buttons;       // a message box's buttons, as they read
    };

    // A box stays open for at most about one interval; a storm of inputs
    // asks for a short one, or every box would cost the interval.
    explicit ModalWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(10),
                        QObject* parent = nullptr);

    // The next message boxes are answered with these buttons, one each, in
    // turn; the others, and every box past them, are closed as by Escape.
    void answerWith(QList<QMessageBox::StandardButton> answers) { answers_ = std::move(answers); }

    // The boxes closed since the last call.
    QList<Box> take();
    // Takes the boxes that no test expected, with a warning for each; true
    // when there were none.
    bool noneUnexpected();

private:
    void closeModal();

    QTimer timer_;
    QList<Box> boxes_;
    QList<QMessageBox::StandardButton> answers_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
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
    };

    // A box stays open for at most about one interval; a storm of inputs
    // asks for a short one, or every box would cost the interval.
    explicit ModalWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(10),
                        QObject* parent = nullptr);

    // The boxes closed since the last call.
    QList<Box> take();
    // Takes the boxes that no test expected, with a warning for each; true
    // when there were none.
    bool noneUnexpected();

private:
    void closeModal();

    QTimer timer_;
    QList<Box> boxes_;
};

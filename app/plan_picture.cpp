// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plan_picture.h"

#include <QPaintEvent>
#include <QPainter>

namespace sp {

PlanPicture::PlanPicture(QWidget* parent) : QWidget(parent) {}

void PlanPicture::setPicture(const QImage& image) {
    picture_ = image;
    update();
}

// Leaves the overlay stored: paintEvent() skips it while there is no picture, and the next
// setPicture() shows it again.
void PlanPicture::clear() {
    picture_ = QImage();
    update();
}

void PlanPicture::setOverlay(const QImage& overlay) {
    overlay_ = overlay;
    update();
}

void PlanPicture::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    // The exposed rectangle gives both the target corner and the source area, so a repaint
    // starting at (40, 30) reads the picture from (40, 30).
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
    if (!overlay_.isNull()) {
        painter.drawImage(event->rect().topLeft(), overlay_, event->rect());
    }
}

}  // namespace sp

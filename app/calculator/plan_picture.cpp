// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/plan_picture.h"

#include <QPaintEvent>
#include <QPainter>

namespace sp {

// Keeps the images it is given and paints them on request: each setter swaps its image and calls
// update(), which schedules paintEvent().
PlanPicture::PlanPicture(QWidget* parent) : QWidget(parent) {}

void PlanPicture::setPicture(const QImage& image, const QImage& forScreen) {
    picture_ = image;
    forScreen_ = forScreen;
    update();
}

// The overlay is kept: it stays unpainted while there is no picture and shows again over the next
// one.
void PlanPicture::clear() {
    picture_ = QImage();
    forScreen_ = QImage();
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
    if (!forScreen_.isNull()) {
        // Drawn at the device's resolution: the painter puts its device
        // pixels one to one.
        painter.setClipRect(event->rect());
        painter.drawImage(QPoint(0, 0), forScreen_);
    } else {
        // Target and source start at the same corner, so just the exposed part is copied,
        // unscaled.
        painter.drawImage(event->rect().topLeft(), picture_, event->rect());
    }
    if (!overlay_.isNull()) {
        painter.drawImage(event->rect().topLeft(), overlay_, event->rect());
    }
}

}  // namespace sp

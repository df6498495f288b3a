#include "app/plan_picture.h"

#include <QPaintEvent>
#include <QPainter>

namespace sp {

PlanPicture::PlanPicture(QWidget* parent) : QWidget(parent) {}

void PlanPicture::setPicture(const QImage& image) {
    picture_ = image;
    update();
}

void PlanPicture::clear() {
    picture_ = QImage();
    update();
}

void PlanPicture::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
}

}  // namespace sp

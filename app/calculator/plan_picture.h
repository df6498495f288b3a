// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace sp {

// The plan picture. It keeps the last drawn plan and paints it unscaled from
// its top-left corner; a repaint never recomputes anything. Without a picture
// it paints nothing, so the window's background shows through; an overlay
// goes only over a picture.
class PlanPicture : public QWidget {
    Q_OBJECT

public:
    explicit PlanPicture(QWidget* parent = nullptr);

    // The picture is what the calculation drew, in the plan's own pixels:
    // what is copied and saved. A screen with more device pixels than
    // logical ones is shown the same plan drawn at its resolution, when given.
    void setPicture(const QImage& image, const QImage& forScreen = QImage());
    void clear();
    const QImage& picture() const { return picture_; }
    const QImage& shownPicture() const { return forScreen_.isNull() ? picture_ : forScreen_; }

    // A translucent layer painted over the picture, kept apart from it: the
    // picture stays what the calculation drew. A null image removes it.
    void setOverlay(const QImage& overlay);
    const QImage& overlay() const { return overlay_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QImage forScreen_;
    QImage overlay_;
};

}  // namespace sp

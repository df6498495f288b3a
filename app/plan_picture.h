#pragma once

#include <QImage>
#include <QWidget>

namespace sp {

// The plan picture. It keeps the last drawn plan and paints it unscaled from
// its top-left corner; a repaint never recomputes anything. Without a picture
// it paints nothing, so the window's background shows through.
class PlanPicture : public QWidget {
    Q_OBJECT

public:
    explicit PlanPicture(QWidget* parent = nullptr);

    void setPicture(const QImage& image);
    void clear();
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace sp

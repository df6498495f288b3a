#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "drawing/canvas.h"

namespace sp {

// The plan drawn on a QImage with a 1-pixel pen and no antialiasing, keeping
// the canvas conventions: boxes exclude their right and bottom edges, lines
// their end point. Coordinates far outside the image are clipped before they
// reach the painter.
class QImageCanvas : public Canvas {
public:
    QImageCanvas(int width, int height);
    ~QImageCanvas() override;

    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }

    void reset() override;
    void setPenColor(Rgb color) override;
    void setBrushColor(Rgb color) override;
    void setBrushClear() override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, std::string_view utf8) override;

    // The picture as drawn so far.
    const QImage& image();

private:
    QPainter& painter();
    void finish();

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    QColor pen_{Qt::black};
    QColor brush_{Qt::white};
    bool brushSolid_ = true;
    int curX_ = 0;
    int curY_ = 0;
};

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPolygonF>

#include "drawing/canvas.h"

class QPainter;

namespace sp {

// The font the plan's text is drawn in: the application's font at the pixel
// size a painter on an image gives it, so vector copies of the plan set their
// text as large as the picture does.
QFont planFont();

// The plan as a vector drawing, on any painter: an SVG generator, a PDF
// writer, a printer. The painter's transform maps canvas pixels to the device;
// one canvas pixel becomes one unit, and every line is one unit wide. Shapes
// keep the pixel canvas's conventions: a one-unit pen runs through the centres
// of the pixels that the picture sets, so the drawing lies over the picture
// exactly. Lines are cut to the surface, and shapes that miss it are left out,
// so coordinates far outside it cost nothing and no device ever sees them;
// consecutive lines go out as one polyline.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, int width, int height);
    ~PainterCanvas() override;

    int width() const override { return width_; }
    int height() const override { return height_; }

    void reset() override;
    void setPenColor(Rgb color) override;
    void setBrushColor(Rgb color) override;
    void setBrushClear() override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, std::string_view utf8) override;
    void polygon(const std::vector<PixelPoint>& points) override;

    // Draws the lines still held back; the destructor does it too.
    void flush();

private:
    // Whether the box (right and bottom edges excluded) has a pixel on the
    // surface.
    bool touchesSurface(int x1, int y1, int x2, int y2) const;
    void applyPen();
    void applyBrush();

    QPainter& painter_;
    int width_;
    int height_;
    QColor pen_;
    QColor brush_;
    bool brushSolid_ = true;
    int curX_ = 0;
    int curY_ = 0;
    QPolygonF pending_;  // lines drawn since the last other shape, joined
};

}  // namespace sp

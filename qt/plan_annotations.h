// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a printed plan shows around the window's picture, at a size of its
// own in millimetres whatever the plan's scale: the room's two sides as
// dimension lines with their lengths in metres, X's side (the longer) below
// the room and Y's to its right, and below them a scale bar of a
// round length in metres. All of it lies off the room, in the white beyond
// its frame, where the picture has nothing; the axis arrows keep the top
// left to themselves. The window's picture and the PNG plan have none of it.

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "core/calculation.h"

class QPaintDevice;
class QPainter;

namespace sp {

class PlanAnnotations {
public:
    // device: what the annotations are drawn on, for the fonts' metrics;
    // perMm: its units per millimetre. The calculation outlives this.
    PlanAnnotations(const Calculation& calc, const QPaintDevice& device, double perMm);

    // Whether the calculation drew a plan to annotate.
    bool shows() const { return scale_.has_value(); }

    // The largest scale (device units per plan pixel) at which the part of
    // the picture the plan uses and the annotations fit available, and the
    // size they then take from the picture's top-left corner.
    struct Fit {
        double scale = 1;
        QSizeF size;
    };
    Fit fit(const QSizeF& available) const;
    // The size they take at a given scale.
    QSizeF sizeAt(double scale) const;

    // Paints them for the plan drawn with the picture's top-left corner at
    // origin, at scale device units per plan pixel.
    void paint(QPainter& painter, const QPointF& origin, double scale) const;

    // The length of the scale bar, in metres, for a plan drawn at
    // devicePerMetre device units per metre: 1, 2 or 5 times a power of ten,
    // the largest that keeps the bar within kBarMostMm.
    double barLength(double devicePerMetre) const;

    static constexpr double kBarMostMm = 40;

private:
    struct Box {
        double left;
        double top;
        double right;
        double bottom;
    };
    // The room's frame in picture pixels: the middle of its lines.
    Box roomPixels() const;
    // Whether Y's length is written across its dimension line rather than
    // along it, where a narrow room leaves it no room.
    bool yTextAcross(double scale) const;
    // What they take right of the room's frame and below it.
    double rightRoom(bool yAcross) const;
    double belowRoom() const;
    double mm(double v) const { return v * perMm_; }

    const Calculation& calc_;
    const QPaintDevice& device_;
    double perMm_;
    std::optional<PlanScale> scale_;
    QFont font_;
    QString alongX_;  // the side's length as written, with its unit
    QString alongY_;
};

}  // namespace sp

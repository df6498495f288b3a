// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/plan_annotations.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "qt/report_document.h"

namespace sp {

namespace {

// Millimetres, as drawings give them.
constexpr double kFontPoints = 8;
constexpr double kExtensionGap = 1;     // from the room's frame to an extension line
constexpr double kTextLift = 0.6;       // from a dimension line to its text
constexpr double kExtensionPast = 1.5;  // an extension line beyond its dimension line
constexpr double kLinePast = 2;         // a dimension line beyond its extension lines
constexpr double kTickHalf = 1.1;       // the 45° tick across each end, half its width
constexpr double kThinPen = 0.18;
constexpr double kTickPen = 0.35;
constexpr double kBarGap = 3;  // from the extension lines' ends to the scale bar
constexpr double kBarHeight = 1.5;
constexpr double kBarPen = 0.2;
constexpr double kLabelGap = 0.6;
constexpr double kClearance = 1.5;  // around the whole, to the plan's border

QString withUnit(double metres, const NumberFormat& format) {
    return QString::fromStdString(formatReal(metres, format)) + QStringLiteral(" м");
}

}  // namespace

PlanAnnotations::PlanAnnotations(const Calculation& calc, const QPaintDevice& device, double perMm)
    : calc_(calc),
      device_(device),
      perMm_(perMm),
      scale_(planScaleOf(calc)),
      font_(reportFont(kFontPoints)) {
    const CalcState& st = calc.state();
    alongX_ = withUnit(st.a, calc.numberFormat());
    alongY_ = withUnit(st.b, calc.numberFormat());
}

PlanAnnotations::Box PlanAnnotations::roomPixels() const {
    const CalcState& st = calc_.state();
    const PlanScale::Pixel from = scale_->pixelOf(0, 0);
    const PlanScale::Pixel to = scale_->pixelOf(st.a, st.b);
    // The frame's lines run through the middle of its first and last
    // pixels, as the vector canvas draws them.
    return {static_cast<double>(from.x) + 0.5, static_cast<double>(from.y) + 0.5,
            std::max(static_cast<double>(to.x) - 0.5, static_cast<double>(from.x) + 0.5),
            std::max(static_cast<double>(to.y) - 0.5, static_cast<double>(from.y) + 0.5)};
}

bool PlanAnnotations::yTextAcross(double scale) const {
    const Box room = roomPixels();
    const QFontMetricsF metrics(font_, &device_);
    return (room.bottom - room.top) * scale <
           metrics.horizontalAdvance(alongY_) + 2 * mm(kTickHalf) + mm(2);
}

// From the dimension line: the text, then the extension lines, then the
// dimension line and what stands beside it.
double PlanAnnotations::rightRoom(bool across) const {
    const QFontMetricsF metrics(font_, &device_);
    const double line = mm(kExtensionGap + kTextLift) + metrics.height();
    const double beside = across ? mm(kTextLift) + metrics.horizontalAdvance(alongY_)
                                 : std::max(mm(kExtensionPast), mm(kTickHalf));
    return line + beside + mm(kClearance);
}

double PlanAnnotations::belowRoom() const {
    const QFontMetricsF metrics(font_, &device_);
    const double line = mm(kExtensionGap + kTextLift) + metrics.height();
    return line + mm(kExtensionPast + kBarGap + kBarHeight + kLabelGap) + metrics.height() +
           mm(kClearance);
}

QSizeF PlanAnnotations::sizeAt(double scale) const {
    if (!scale_) {
        return {};
    }
    const Box room = roomPixels();
    return {
        std::max(scale_->usedWidth() * scale, room.right * scale + rightRoom(yTextAcross(scale))),
        std::max(scale_->usedHeight() * scale, room.bottom * scale + belowRoom())};
}

PlanAnnotations::Fit PlanAnnotations::fit(const QSizeF& available) const {
    if (!scale_) {
        return {};
    }
    const Box room = roomPixels();
    const auto largest = [&](double right) {
        return std::max(1e-9, std::min({available.width() / scale_->usedWidth(),
                                        (available.width() - right) / room.right,
                                        available.height() / scale_->usedHeight(),
                                        (available.height() - belowRoom()) / room.bottom}));
    };
    // Y's text lies along its line unless the room is too narrow for it at
    // the scale that gives; across it, it needs more width, and the scale
    // can only fall, so that the room stays too narrow.
    double scale = largest(rightRoom(false));
    if (yTextAcross(scale)) {
        scale = largest(rightRoom(true));
    }
    return {scale, sizeAt(scale)};
}

double PlanAnnotations::barLength(double devicePerMetre) const {
    // A hair of slack: a length of exactly the most may come out a bit
    // short of a power of ten, and log10 and pow a bit off one.
    const double most = mm(kBarMostMm) / devicePerMetre * (1 + 1e-12);
    if (!(most > 0) || !std::isfinite(most)) {
        return 1;
    }
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= most) {
            return step * power;
        }
    }
    return power / 2;
}

void PlanAnnotations::paint(QPainter& painter, const QPointF& origin, double scale) const {
    if (!scale_) {
        return;
    }
    const Box px = roomPixels();
    const double left = origin.x() + px.left * scale;
    const double top = origin.y() + px.top * scale;
    const double right = origin.x() + px.right * scale;
    const double bottom = origin.y() + px.bottom * scale;
    const QFontMetricsF metrics(font_, &device_);
    const double textHeight = metrics.height();
    const double offset = mm(kExtensionGap + kTextLift) + textHeight;
    const QPen thin(Qt::black, mm(kThinPen), Qt::SolidLine, Qt::FlatCap);
    const QPen tick(Qt::black, mm(kTickPen), Qt::SolidLine, Qt::FlatCap);

    painter.save();
    painter.setFont(font_);
    painter.setBrush(Qt::NoBrush);
    const auto tickAt = [&](const QPointF& at) {
        painter.setPen(tick);
        const double t = mm(kTickHalf);
        painter.drawLine(at + QPointF(-t, t), at + QPointF(t, -t));
    };

    // X's side, below the room: the text over the line, between it and
    // the room.
    const double lineY = bottom + offset;
    painter.setPen(thin);
    for (const double x : {left, right}) {
        painter.drawLine(QPointF(x, bottom + mm(kExtensionGap)),
                         QPointF(x, lineY + mm(kExtensionPast)));
    }
    painter.drawLine(QPointF(left - mm(kLinePast), lineY), QPointF(right + mm(kLinePast), lineY));
    tickAt({left, lineY});
    tickAt({right, lineY});
    painter.setPen(Qt::black);
    painter.drawText(QRectF(left, lineY - mm(kTextLift) - textHeight, right - left, textHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, alongX_);

    // Y's side, right of the room: the text along the line and read from
    // below, between it and the room, or across it beside the line where
    // the room is too narrow.
    const double lineX = right + offset;
    painter.setPen(thin);
    for (const double y : {top, bottom}) {
        painter.drawLine(QPointF(right + mm(kExtensionGap), y),
                         QPointF(lineX + mm(kExtensionPast), y));
    }
    painter.drawLine(QPointF(lineX, top - mm(kLinePast)), QPointF(lineX, bottom + mm(kLinePast)));
    tickAt({lineX, top});
    tickAt({lineX, bottom});
    painter.setPen(Qt::black);
    const double middle = (top + bottom) / 2;
    if (yTextAcross(scale)) {
        painter.drawText(QRectF(lineX + mm(kTextLift) + mm(kTickHalf), middle - textHeight / 2,
                                metrics.horizontalAdvance(alongY_) + mm(1), textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, alongY_);
    } else {
        painter.save();
        painter.translate(lineX - mm(kTextLift), middle);
        painter.rotate(-90);
        const double width = bottom - top;
        painter.drawText(QRectF(-width / 2, -textHeight, width, textHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, alongY_);
        painter.restore();
    }

    // The scale bar under X's line, from the room's left side: two halves,
    // black and white, with 0 and its length under its ends.
    const double devicePerMetre = scale / scale_->metresPerPixel();
    const double metres = barLength(devicePerMetre);
    const double length = metres * devicePerMetre;
    const double barTop = lineY + mm(kExtensionPast + kBarGap);
    const QRectF bar(left, barTop, length, mm(kBarHeight));
    painter.setPen(QPen(Qt::black, mm(kBarPen)));
    painter.setBrush(Qt::white);
    painter.drawRect(bar);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(bar.left(), bar.top(), length / 2, bar.height()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    const double labelTop = bar.bottom() + mm(kLabelGap);
    const QString zero = QStringLiteral("0");
    const QString end = withUnit(metres, calc_.numberFormat());
    const double zeroWidth = metrics.horizontalAdvance(zero);
    const double endWidth = metrics.horizontalAdvance(end);
    painter.drawText(QRectF(bar.left() - zeroWidth / 2, labelTop, zeroWidth, textHeight),
                     Qt::AlignCenter, zero);
    // The length's number stands under the bar's end, its unit after it.
    const double numberWidth =
        metrics.horizontalAdvance(QString::fromStdString(formatReal(metres, calc_.numberFormat())));
    painter.drawText(QRectF(bar.right() - numberWidth / 2, labelTop, endWidth + mm(1), textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, end);
    painter.restore();
}

}  // namespace sp

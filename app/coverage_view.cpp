// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/coverage_view.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdint>

#include "app/plan_picture.h"
#include "core/calculation.h"
#include "coverage/coverage_text.h"
#include "model/truncation.h"

namespace sp {

namespace {

// Tints the plan where the sound stays below the required level, marks the weakest and loudest
// points, and answers tooltips with the levels under the pointer. A calculation arrives through
// show, which drops the cached field and redraws; toggling the menu action redraws too.
// refreshOverlay gathers field, scale and verdict for coverageOverlay, whose transparent image the
// plan picture takes as its overlay. Overlay and tooltips share one field, built on first need and
// kept until the next show.
const QColor kShortfall(220, 0, 0, 90);
const QColor kWeakestMark(0, 70, 220);
const QColor kLoudestMark(150, 0, 0);
constexpr int kMarkRadius = 7;
// The legend starts where the room does.
constexpr int kLegendLeft = 40;
// The window's links lie over the plan's bottom band. A legend that does not
// fit between the room and them goes into the band above the room, right of
// the axes.
constexpr int kLinksBand = 26;
constexpr int kTopLegendLeft = 100;

QPoint pixelPoint(const PlanScale& scale, double x, double y) {
    const PlanScale::Pixel p = scale.pixelOf(x, y);
    return QPoint(clampToInt(p.x), clampToInt(p.y));
}

// The cross reaches 4 pixels past the ring, 11 from the centre, and the ring stays unfilled so
// that the plan shows through. The painter keeps this pen afterwards, so text drawn next must set
// its own.
void mark(QPainter& painter, QPoint at, const QColor& colour) {
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, kMarkRadius, kMarkRadius);
    painter.drawLine(at - QPoint(kMarkRadius + 4, 0), at + QPoint(kMarkRadius + 4, 0));
    painter.drawLine(at - QPoint(0, kMarkRadius + 4), at + QPoint(0, kMarkRadius + 4));
}

}  // namespace

QImage coverageOverlay(const SoundField& field, const PlanScale& scale,
                       const CoverageSurvey& survey, const std::string& verdict, QSize size,
                       const QString& note) {
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    const QRgb shortfall = kShortfall.rgba();
    // Pixels are written straight into the image, so the colour must already be multiplied by its
    // alpha, as the image's format expects: red 220 at alpha 90 is stored as 78.
    const QRgb premultiplied = qPremultiply(
        qRgba(qRed(shortfall), qGreen(shortfall), qBlue(shortfall), qAlpha(shortfall)));
    for (int py = 0; py < size.height(); ++py) {
        auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            // A pixel without a room point stays transparent, and so does one exactly at the
            // required level.
            const auto point = scale.roomPointAt(px, py);
            if (point && field.highestAt(point->x, point->y) < field.requiredLevel()) {
                row[px] = premultiplied;
            }
        }
    }

    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing, true);
    mark(painter, pixelPoint(scale, survey.loudest.x, survey.loudest.y), kLoudestMark);
    // Drawn second, so the weakest mark lies on top where the two points coincide.
    mark(painter, pixelPoint(scale, survey.weakest.x, survey.weakest.y), kWeakestMark);

    // The legend goes below the room, where the plan is white, or above it
    // when the room leaves too little room for it there: what the marks
    // mean, then what the check found.
    constexpr int kLineHeight = 18;
    // Both lines, 36 pixels together, must end above the links' band. On an image 400 pixels high
    // the room may reach down to 338, as 338 + 36 = 400 - 26; at 339 the legend moves to the top.
    const bool fitsBelow = scale.usedHeight() + 2 * kLineHeight <= size.height() - kLinksBand;
    const int top = fitsBelow ? scale.usedHeight() : 2;
    const int left = fitsBelow ? kLegendLeft : kTopLegendLeft;
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    int x = left;
    const auto entry = [&](const QColor& colour, bool ring, const QString& text) {
        const QPoint centre(x + 6, top + 9);
        if (ring) {
            mark(painter, centre, colour);
        } else {
            painter.fillRect(QRect(x, top + 3, 13, 13), colour);
        }
        painter.setPen(Qt::black);
        const QRect box(x + 20, top, 400, kLineHeight);
        QRect used;
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text, &used);
        // The next entry, or the note, starts 24 pixels past the text just measured, so the order
        // of the calls is the order on the line.
        x = used.right() + 24;
    };
    entry(kShortfall, false, QStringLiteral("ниже требуемого уровня"));
    entry(kWeakestMark, true, QStringLiteral("наименьший уровень"));
    entry(kLoudestMark, true, QStringLiteral("наибольший уровень"));
    painter.setPen(Qt::black);
    if (!note.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(x, top, size.width() - x, kLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, note);
        painter.setFont(font);
    }
    painter.drawText(QRect(left, top + kLineHeight, size.width() - left, kLineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(verdict));
    return overlay;
}

CoverageView::CoverageView(PlanPicture& plan, QMenu& planMenu, const Calculation& calc)
    : QObject(&plan), plan_(plan), calc_(&calc) {
    overlay_ = new QAction(QStringLiteral("Проверка покрытия"), &plan_);
    overlay_->setCheckable(true);
    overlay_->setChecked(false);
    planMenu.addSeparator();
    planMenu.addAction(overlay_);
    connect(overlay_, &QAction::toggled, this, [this] { refreshOverlay(); });
    plan_.installEventFilter(this);
}

// The field is dropped even when calc is the object already held, because a new run may have
// changed its results in place. calc is kept by address and must outlive its use here. Disabling
// the action leaves its check mark, so a chosen overlay returns with the next drawn plan.
void CoverageView::show(const Calculation& calc) {
    calc_ = &calc;
    field_.reset();
    fieldKnown_ = false;
    overlay_->setEnabled(calc_->drawn());
    refreshOverlay();
}

const SoundField* CoverageView::field() {
    // The flag is separate from field_ so that an empty result is remembered too, and not computed
    // again at each tooltip.
    if (!fieldKnown_) {
        field_ = soundFieldOf(*calc_);
        fieldKnown_ = true;
    }
    return field_ ? &*field_ : nullptr;
}

void CoverageView::refreshOverlay() {
    const SoundField* f = overlay_->isChecked() ? field() : nullptr;
    const auto scale = planScaleOf(*calc_);
    if (f == nullptr || !scale) {
        verdict_.clear();
        note_.clear();
        plan_.setOverlay(QImage());
        return;
    }
    const CoverageSurvey& survey = f->survey();
    const std::string verdict = overlayVerdict(survey, calc_->numberFormat());
    verdict_ = QString::fromStdString(verdict);
    // Short, to fit the marks' line whichever band it is in.
    note_ = calc_->alternative()
                ? QStringLiteral("Экономный вариант: %1 шт.").arg(calc_->placements().size())
                : QString();
    plan_.setOverlay(coverageOverlay(*f, *scale, survey, verdict, plan_.size(), note_));
}

bool CoverageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &plan_ || event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto scale = planScaleOf(*calc_);
    const auto point = scale ? scale->roomPointAt(help->pos().x(), help->pos().y()) : std::nullopt;
    // The check mark is not asked here: levels are shown with the overlay off as well, and the
    // first tooltip may be what builds the field.
    const SoundField* f = point ? field() : nullptr;
    if (f == nullptr) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const std::string text = pointLevelsText(point->x, point->y, f->levelsAt(point->x, point->y),
                                             f->requiredLevel(), calc_->numberFormat());
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), &plan_);
    return true;
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/coverage_view.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "app/calculator/plan_picture.h"
#include "core/calculation.h"
#include "coverage/coverage_text.h"
#include "model/polygon.h"
#include "model/state.h"
#include "model/truncation.h"
#include "model/vector_state.h"

namespace sp {

namespace {

// Translucent, alpha 90 of 255, so the plan's lines show through. The legend's square is filled
// with this same colour, so it matches the shading.
const QColor kShortfall(220, 0, 0, 90);
const QColor kWeakestMark(0, 70, 220);
const QColor kLoudestMark(150, 0, 0);
// Pixels. The cross reaches 4 px beyond the ring, so a mark spans 11 px each way from its centre;
// the legend's spacing allows for that.
constexpr int kMarkRadius = 7;
// The legend starts where the room does.
constexpr int kLegendLeft = 40;
// The window's links lie over the plan's bottom band. A legend that does not
// fit between the room and them goes into the band above the room, right of
// the axes.
constexpr int kLinksBand = 26;
constexpr int kTopLegendLeft = 100;
constexpr int kLineHeight = 18;
// How long the overlay of the layout before stays on show while the next
// one's survey runs: most surveys end well within it.
constexpr int kHoldMs = 250;

// Where the legend goes: below the room, where the plan is white, or above
// it when the room leaves too little room for it there.
struct LegendPlace {
    int top;
    int left;
};

LegendPlace legendPlace(const PlanScale& scale, QSize size) {
    // The legend takes two lines, 36 px. In a picture 616 px high the room may use up to 554 px
    // (554 + 36 = 590 = 616 - 26); from 555 px on the legend goes above the room.
    const bool fitsBelow = scale.usedHeight() + 2 * kLineHeight <= size.height() - kLinksBand;
    return fitsBelow ? LegendPlace{scale.usedHeight(), kLegendLeft}
                     : LegendPlace{2, kTopLegendLeft};
}

QFont legendFont(const QPainter& painter) {
    QFont font = painter.font();
    // Sized in pixels, not points, so that the text keeps fitting the fixed line height whatever
    // the screen's resolution.
    font.setPixelSize(12);
    return font;
}

// The alternative's count, bold, where the legend's first line goes on.
void drawNote(QPainter& painter, int x, int top, int width, const QString& note) {
    if (note.isEmpty()) {
        return;
    }
    QFont bold = painter.font();
    bold.setBold(true);
    // Kept to be put back at the end: markCoverage draws the verdict with the same painter next,
    // and it must not come out bold.
    const QFont font = painter.font();
    painter.setFont(bold);
    painter.setPen(Qt::black);
    // width is the whole picture's, not the note's: the box runs from x to the right edge.
    painter.drawText(QRect(x, top, width - x, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter, note);
    painter.setFont(font);
}

QPoint pixelPoint(const PlanScale& scale, double x, double y) {
    const PlanScale::Pixel p = scale.pixelOf(x, y);
    return QPoint(clampToInt(p.x), clampToInt(p.y));
}

void mark(QPainter& painter, QPoint at, const QColor& colour) {
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, kMarkRadius, kMarkRadius);
    painter.drawLine(at - QPoint(kMarkRadius + 4, 0), at + QPoint(kMarkRadius + 4, 0));
    painter.drawLine(at - QPoint(0, kMarkRadius + 4), at + QPoint(0, kMarkRadius + 4));
}

}  // namespace

QImage shortfallShading(const SoundField& field, const PlanScale& scale, QSize size,
                        const std::atomic<bool>* cancel) {
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the loop below writes just the shaded ones, so the
    // rest must be cleared first.
    overlay.fill(Qt::transparent);
    // After Qt's fill, the levels' arithmetic.
    clearUpperVectorState();
    useFullX87Precision();
    const QRgb shortfall = kShortfall.rgba();
    // Pixels are written straight into a premultiplied image, with no painter to convert them. Red
    // 220 at alpha 90 has to be stored as 220 * 90 / 255, about 78; the plain 220 would exceed its
    // alpha and blend wrongly.
    const QRgb premultiplied = qPremultiply(
        qRgba(qRed(shortfall), qGreen(shortfall), qBlue(shortfall), qAlpha(shortfall)));
    for (int py = 0; py < size.height(); ++py) {
        // An atomic, read with no ordering: it carries no data.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            // A null image means "cancelled" to surveyed, unlike a fully transparent one, which
            // means that no pixel falls short.
            return QImage();
        }
        auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            // A pixel with no room point stays transparent. The level test is strict: a point at
            // exactly the required level is not shaded. The outline is tested last, for pixels
            // already found too quiet.
            const auto point = scale.roomPointAt(px, py);
            // Of a shaped room, only what lies within its outline.
            if (point && field.highestAt(point->x, point->y) < field.requiredLevel() &&
                (field.outline().empty() || contains(field.outline(), {point->x, point->y}))) {
                row[px] = premultiplied;
            }
        }
    }
    return overlay;
}

void markCoverage(QImage& shading, const PlanScale& scale, const CoverageSurvey& survey,
                  const std::string& verdict, const QString& note) {
    QPainter painter(&shading);
    painter.setRenderHint(QPainter::Antialiasing, true);
    mark(painter, pixelPoint(scale, survey.loudest.x, survey.loudest.y), kLoudestMark);
    // Drawn after the loudest mark, so the weakest one stays on top where the two overlap.
    mark(painter, pixelPoint(scale, survey.weakest.x, survey.weakest.y), kWeakestMark);

    // The legend: what the marks mean, then what the check found.
    const LegendPlace place = legendPlace(scale, shading.size());
    const int top = place.top;
    const int left = place.left;
    painter.setFont(legendFont(painter));
    int x = left;
    // Draws one legend entry at x and moves x on to the next one's place. The calls below
    // therefore run left to right, and after the last of them x is where the note begins.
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
        // The 400 px are just room enough to draw in; used receives the text's real extent, which
        // sets the next entry's x.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text, &used);
        x = used.right() + 24;
    };
    entry(kShortfall, false, QStringLiteral("ниже требуемого уровня"));
    entry(kWeakestMark, true, QStringLiteral("наименьший уровень"));
    entry(kLoudestMark, true, QStringLiteral("наибольший уровень"));
    drawNote(painter, x, top, shading.width(), note);
    painter.setPen(Qt::black);
    painter.drawText(QRect(left, top + kLineHeight, shading.width() - left, kLineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(verdict));
}

QImage coverageOverlay(const SoundField& field, const PlanScale& scale,
                       const CoverageSurvey& survey, const std::string& verdict, QSize size,
                       const QString& note) {
    // No cancel flag is passed, so the shading runs to its end on the caller's thread.
    QImage overlay = shortfallShading(field, scale, size);
    markCoverage(overlay, scale, survey, verdict, note);
    return overlay;
}

QImage coverageInProgress(const PlanScale& scale, QSize size, const QString& note) {
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The same place and font as the finished legend's, so the text does not jump when the survey
    // lands.
    const LegendPlace place = legendPlace(scale, size);
    painter.setFont(legendFont(painter));
    painter.setPen(Qt::black);
    QRect used;
    painter.drawText(QRect(place.left, place.top, size.width() - place.left, kLineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Проверка покрытия: идёт расчёт…"), &used);
    drawNote(painter, used.right() + 24, place.top, size.width(), note);
    return overlay;
}

// What one survey needs, copied from the calculation on the window's
// thread: the worker reads nothing else.
struct CoverageView::Job {
    CalcState state;
    std::vector<Placement> sounders;
    PlanScale scale;
    QSize size;
};

// The shading comes without marks or legend: landed adds those, since their text depends on the
// calculation, which the worker must not read.
struct CoverageView::Result {
    CoverageSurvey survey;
    QImage shading;
};

CoverageView::CoverageView(PlanPicture& plan, QMenu& planMenu, const Calculation& calc)
    : QObject(&plan), plan_(plan), calc_(&calc) {
    overlay_ = new QAction(QStringLiteral("Проверка покрытия"), &plan_);
    overlay_->setCheckable(true);
    overlay_->setChecked(false);
    planMenu.addSeparator();
    planMenu.addAction(overlay_);
    connect(overlay_, &QAction::toggled, this, [this] { refreshOverlay(); });
    // Brings the plan's tooltip events to eventFilter.
    plan_.installEventFilter(this);
    hold_.setSingleShot(true);
    hold_.setInterval(kHoldMs);
    connect(&hold_, &QTimer::timeout, this, [this] { showInProgress(); });
}

void CoverageView::show(const Calculation& calc) {
    calc_ = &calc;
    field_.reset();
    fieldKnown_ = false;
    // Disabling the action leaves its check mark alone, so an overlay that was on comes back by
    // itself with the next run that draws a layout.
    overlay_->setEnabled(calc_->drawn());
    refreshOverlay();
}

const SoundField* CoverageView::field() {
    // A separate flag, because an empty field_ is also a valid answer: without it, a layout that
    // yields no field would be tried again at every tooltip.
    if (!fieldKnown_) {
        field_ = soundFieldOf(*calc_);
        fieldKnown_ = true;
    }
    return field_ ? &*field_ : nullptr;
}

namespace {

// Short, to fit the marks' line whichever band it is in.
QString noteOf(const Calculation& calc) {
    return calc.alternative()
               ? QStringLiteral("Экономный вариант: %1 шт.").arg(calc.placements().size())
               : QString();
}

}  // namespace

void CoverageView::refreshOverlay() {
    // Comes before the checks, so that a survey still running is dropped even when no new one
    // follows.
    surveys_.cancel();
    const auto scale = planScaleOf(*calc_);
    if (!overlay_->isChecked() || !scale || calc_->placements().empty()) {
        hold_.stop();
        computing_ = false;
        setOverlay(QImage(), {}, {});
        return;
    }
    computing_ = true;
    // What is on show stays for a moment; then the legend says that the
    // check is being computed.
    hold_.start();
    // The job is copied here, before the worker starts, because show() may point calc_ elsewhere
    // while it runs.
    surveys_.start(
        [job = Job{calc_->state(), calc_->placements(), *scale, plan_.size()}](
            const JobControl& control) { return surveyed(job, control); },
        [this](JobOutcome<std::optional<Result>> outcome) { landed(std::move(outcome)); });
}

void CoverageView::landed(JobOutcome<std::optional<Result>> outcome) {
    hold_.stop();
    computing_ = false;
    const auto scale = planScaleOf(*calc_);
    // Out of memory: no overlay, and the plan stays as it is.
    if (!outcome.result || !*outcome.result || !scale) {
        setOverlay(QImage(), {}, {});
        return;
    }
    Result& result = **outcome.result;
    const std::string verdict = overlayVerdict(result.survey, calc_->numberFormat());
    const QString note = noteOf(*calc_);
    markCoverage(result.shading, *scale, result.survey, verdict, note);
    setOverlay(result.shading, QString::fromStdString(verdict), note);
}

void CoverageView::showInProgress() {
    const auto scale = planScaleOf(*calc_);
    // Without this check a late timeout could cover a finished overlay with the waiting text.
    if (!computing_ || !scale) {
        return;
    }
    const QString note = noteOf(*calc_);
    // The empty verdict keeps verdict() from still giving the figures of the layout before.
    setOverlay(coverageInProgress(*scale, plan_.size(), note), {}, note);
}

void CoverageView::setOverlay(const QImage& overlay, const QString& verdict, const QString& note) {
    // The texts and the picture are all set before the signal, so whoever answers it reads the new
    // ones.
    verdict_ = verdict;
    note_ = note;
    plan_.setOverlay(overlay);
    Q_EMIT overlayChanged();
}

bool CoverageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &plan_ || event->type() != QEvent::ToolTip) {
        return QObject::eventFilter(watched, event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto scale = planScaleOf(*calc_);
    const auto point = scale ? scale->roomPointAt(help->pos().x(), help->pos().y()) : std::nullopt;
    // The field is built only once the mouse rests on a point of the room, whether or not the
    // overlay is on.
    const SoundField* f = point ? field() : nullptr;
    if (f == nullptr) {
        QToolTip::hideText();
        event->ignore();
        // Returning true keeps the event from the plan itself, here as well as after a tooltip is
        // shown.
        return true;
    }
    const std::string text = pointLevelsText(point->x, point->y, f->levelsAt(point->x, point->y),
                                             f->requiredLevel(), calc_->numberFormat());
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), &plan_);
    return true;
}

std::optional<CoverageView::Result> CoverageView::surveyed(const Job& job,
                                                           const JobControl& control) {
    // Built anew from the job's copies and not taken from field_, which the window's thread may
    // reset at any moment.
    const std::optional<SoundField> field = SoundField::of(job.state, job.sounders);
    if (!field) {
        return std::nullopt;
    }
    const std::optional<CoverageSurvey> survey = field->survey(control.cancelFlag());
    if (!survey) {
        return std::nullopt;
    }
    QImage shading = shortfallShading(*field, job.scale, job.size, &control.cancelFlag());
    if (shading.isNull()) {
        return std::nullopt;
    }
    return Result{*survey, std::move(shading)};
}

}  // namespace sp

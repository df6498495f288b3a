// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/shared/job_runner.h"
#include "coverage/coverage_survey.h"
#include "drawing/plan_scale.h"

class QAction;
class QMenu;

namespace sp {

class Calculation;
class PlanPicture;

// The coverage check drawn over a plan: the room's pixels whose level lies
// below the required level shaded translucent red, the weakest point marked
// with a blue ring and the loudest with a dark red one, and a legend below
// that ends with the verdict, the survey's figures in a line. Everything else
// is transparent.
// A note, when given, follows the marks on the legend's first line.
QImage coverageOverlay(const SoundField& field, const PlanScale& scale,
                       const CoverageSurvey& survey, const std::string& verdict, QSize size,
                       const QString& note = {});

// The same in two steps, for a worker thread and then the window's: the
// shading alone (a null image once cancel is set, which is read row by row),
// then the marks and the legend drawn over it.
QImage shortfallShading(const SoundField& field, const PlanScale& scale, QSize size,
                        const std::atomic<bool>* cancel = nullptr);
void markCoverage(QImage& shading, const PlanScale& scale, const CoverageSurvey& survey,
                  const std::string& verdict, const QString& note = {});

// The overlay while the survey runs: transparent, with the legend's place
// saying so.
QImage coverageInProgress(const PlanScale& scale, QSize size, const QString& note = {});

// The coverage check in the window: the levels at the point under the mouse
// as a tooltip over the plan, and the overlay that "Проверка покрытия" in the
// plan's menu switches on and off. Nothing is computed until it is asked for:
// the field of a run is built at the first tooltip, the survey only while the
// overlay is on.
//
// The survey and the overlay's shading run on a worker thread, so that the
// window answers at once however large the layout. Meanwhile the overlay of
// the layout before stays on show for a moment, so that quick surveys do not
// make the plan flicker; a survey that takes longer shows the legend saying
// that the check is being computed. A survey of a layout that the plan no
// longer shows is cancelled, and its result dropped.
class CoverageView : public QObject {
    Q_OBJECT

public:
    // calc: what the plan shows first.
    CoverageView(PlanPicture& plan, QMenu& planMenu, const Calculation& calc);

    // The plan shows calc now (the window's run again, or its economical
    // alternative): what was known of the last one is dropped, and the
    // overlay, when it is on, follows. The legend of an alternative starts
    // with its count.
    void show(const Calculation& calc);

    QAction& overlayAction() const { return *overlay_; }
    // The survey's figures that the overlay on show states; empty while the
    // overlay is off or says that it is being computed.
    const QString& verdict() const { return verdict_; }
    // What the legend says of the layout: "Экономный вариант: N шт." while
    // the alternative is shown; empty otherwise, or while the overlay is off.
    const QString& note() const { return note_; }
    // Whether the overlay's survey of what the plan shows runs still: the
    // overlay on show is then the layout before's, held for a moment, or
    // says that the check is being computed.
    bool computing() const { return computing_; }

Q_SIGNALS:
    // The overlay on show changed: the survey's figures, or the note that
    // they are being computed.
    void overlayChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    struct Result;

    // On a worker thread: the survey and the shading of the job's layout;
    // nothing when the job was cancelled.
    static std::optional<Result> surveyed(const Job& job, const JobControl& control);

    const SoundField* field();
    // Starts the survey of what the plan shows, or takes the overlay away.
    void refreshOverlay();
    void landed(JobOutcome<std::optional<Result>> outcome);
    void showInProgress();
    void setOverlay(const QImage& overlay, const QString& verdict, const QString& note);

    PlanPicture& plan_;
    const Calculation* calc_;
    QAction* overlay_ = nullptr;
    // The field of the last run, once built; fieldKnown_ says whether it was
    // built (and found nothing to hold, perhaps).
    std::optional<SoundField> field_;
    bool fieldKnown_ = false;
    QString verdict_;
    QString note_;

    bool computing_ = false;
    QTimer hold_;
    // One survey at a time: a survey asked for cancels the one before.
    JobRunner surveys_{*this, JobRunner::Keep::Latest};
};

}  // namespace sp

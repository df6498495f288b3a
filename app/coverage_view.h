// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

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

// The coverage check in the window: the levels at the point under the mouse
// as a tooltip over the plan, and the overlay that "Проверка покрытия" in the
// plan's menu switches on and off. Nothing is computed until it is asked for:
// the field of a run is built at the first tooltip, the survey only while the
// overlay is on.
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
    // The survey's figures that the overlay's legend states; empty while the
    // overlay is off.
    const QString& verdict() const { return verdict_; }
    // What the legend says of the layout: "Экономный вариант: N шт." while
    // the alternative is shown; empty otherwise, or while the overlay is off.
    const QString& note() const { return note_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const SoundField* field();
    void refreshOverlay();

    PlanPicture& plan_;
    const Calculation* calc_;
    QAction* overlay_ = nullptr;
    // The field of the last run, once built; fieldKnown_ says whether it was
    // built (and found nothing to hold, perhaps).
    std::optional<SoundField> field_;
    bool fieldKnown_ = false;
    QString verdict_;
    QString note_;
};

}  // namespace sp

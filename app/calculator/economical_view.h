// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/shared/job_runner.h"
#include "core/calculation.h"
#include "economy/economical_layout.h"
#include "qt/qimage_canvas.h"

class QAction;
class QMenu;
class QWidget;

namespace sp {

// The economical layout in the window: "Экономный вариант" in the plan's and
// the table's menus switches the window between the run's layout and the
// alternative that the economy search proves for the same room, and "Запас
// экономного варианта: 0 дБ…" sets the search's safety margin.
//
// The search runs on a worker thread, only while the alternative is on or a
// report asks for it, so typing never waits for it; the worker also lays out
// and draws what it found, and the window takes it over whole. Each run of the window
// starts it anew for the new room (a search still busy with the room before
// is cancelled). Meanwhile the window goes on showing the alternative of the
// room before for a moment, so that quick searches do not make the plan
// flicker; a search that takes longer shows the run's own layout with the
// search's progress and a way to cancel it.
class EconomicalView : public QObject {
    Q_OBJECT

public:
    // run: the window's calculation; it outlives this view.
    EconomicalView(QWidget& window, QMenu& planMenu, QMenu& tableMenu, const Calculation& run);

    // The window's calculation ran again: what was found for the run before
    // is stale, and while the alternative is on the search starts anew.
    void runChanged();

    // What the window shows now: the run, or the alternative.
    const Calculation& shown() const;
    // The plan of the alternative, when it is shown.
    const QImage& picture() const { return alternative_->canvas.image(); }
    // Whether what is shown belongs to the last run (not the room before,
    // held for a moment while its successor's search runs).
    bool current() const { return !holding_; }
    // Whether the window should show the search's progress: the alternative
    // is on, its search runs and the run's own layout is shown meanwhile.
    bool searching() const;
    // The search's share done, in whole percent, while searching.
    int progressPercent() const;
    // The status line while searching.
    QString searchStatus() const;

    // Stops the search and switches the alternative off.
    void cancelSearch();

    // The alternative of the last run, for a report: found already, or
    // searched for now while a progress dialog over parent waits for it. A
    // null pointer when the alternative is off or the run has no layout;
    // nothing when the user cancelled the search.
    std::optional<const Calculation*> forReport(QWidget& parent);

    QAction& toggle() const { return *toggle_; }
    QAction& marginAction() const { return *marginAction_; }
    double margin() const { return margin_; }
    // Sets the safety margin (held within its bounds) and searches anew.
    void setMargin(double margin);

Q_SIGNALS:
    // What the window shows changed: the alternative was switched on or
    // off, found, or given up waiting for.
    void changed();
    // The search's progress moved on; nothing else changed.
    void progressed();
    // The safety margin was set anew.
    void marginChanged(double margin);

private:
    // An alternative shown as a calculation of its own, drawn on its own
    // canvas (which goes after it).
    struct Shown {
        QImageCanvas canvas{kPlanWidth, kPlanHeight};
        Calculation calc;
        explicit Shown(const NumberFormat& format) : calc(format, canvas) {}
    };

    void start();
    void stopJob();
    void landed(std::uint64_t ticket, JobOutcome<std::shared_ptr<Shown>> outcome);
    bool found() const { return foundFor_ == ticket_; }
    void askMargin();
    // The margin's command states the margin set.
    void nameMargin();

    QWidget& window_;
    const Calculation& run_;
    std::shared_ptr<Shown> alternative_;
    QAction* toggle_ = nullptr;
    QAction* marginAction_ = nullptr;
    double margin_ = kLeastSafetyMargin;

    // Every run (and every new margin) takes the next ticket; a search
    // carries the ticket it was started with, and a result with another
    // ticket than the current one is stale.
    std::uint64_t ticket_ = 1;
    std::uint64_t foundFor_ = 0;
    bool holding_ = false;
    QTimer hold_;
    QTimer progressTimer_;
    // One search at a time; one cancelled for a newer one still winds down
    // on a thread of its own while the newer one runs.
    JobRunner searches_{*this, JobRunner::Keep::Latest, 2};
};

}  // namespace sp

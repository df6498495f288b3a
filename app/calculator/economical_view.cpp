// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator/economical_view.h"

#include <QAction>
#include <QEventLoop>
#include <QInputDialog>
#include <QMenu>
#include <QMetaObject>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "model/truncation.h"

namespace sp {

namespace {

// How long the alternative of the room before stays on show while the next
// one is searched for: most searches end well within it.
constexpr int kHoldMs = 250;
constexpr int kProgressIntervalMs = 100;
// How long a report waits for the search before it shows its progress.
constexpr int kReportDialogDelayMs = 300;

int percent(double share) {
    return std::clamp(truncToInt(std::floor(share * 100)), 0, 100);
}

bool hasLayout(const Calculation& run) {
    return run.drawn() && !run.placements().empty();
}

}  // namespace

EconomicalView::EconomicalView(QWidget& window, QMenu& planMenu, QMenu& tableMenu,
                               const Calculation& run)
    : QObject(&window),
      window_(window),
      run_(run),
      alternative_(std::make_shared<Shown>(run.numberFormat())) {
    toggle_ = new QAction(QStringLiteral("Экономный вариант"), &window_);
    toggle_->setCheckable(true);
    toggle_->setToolTip(
        QStringLiteral("Показать вместо расчётной расстановки наименьшее количество оповещателей, "
                       "для которого требуемый уровень доказан во всех точках помещения"));
    marginAction_ = new QAction(&window_);
    nameMargin();
    // In the plan's menu beside the coverage check, which comes before.
    planMenu.addAction(toggle_);
    planMenu.addAction(marginAction_);
    tableMenu.addSeparator();
    tableMenu.addAction(toggle_);
    tableMenu.addAction(marginAction_);
    connect(toggle_, &QAction::toggled, this, [this](bool on) {
        holding_ = false;
        hold_.stop();
        if (on) {
            if (!found() && !searches_.busy()) {
                start();
            }
        } else {
            stopJob();
        }
        Q_EMIT changed();
    });
    connect(marginAction_, &QAction::triggered, this, [this] { askMargin(); });

    hold_.setSingleShot(true);
    hold_.setInterval(kHoldMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        holding_ = false;
        Q_EMIT changed();
    });
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (searching()) {
            Q_EMIT progressed();
        }
    });
}

void EconomicalView::runChanged() {
    const bool wasShowingAlternative = &shown() == &alternative_->calc;
    ++ticket_;
    stopJob();
    holding_ = false;
    hold_.stop();
    if (toggle_->isChecked() && hasLayout(run_)) {
        start();
        if (wasShowingAlternative) {
            holding_ = true;
            hold_.start();
        }
    }
}

void EconomicalView::setMargin(double margin) {
    margin = std::isnan(margin) ? kLeastSafetyMargin
                                : std::clamp(margin, kLeastSafetyMargin, kMostSafetyMargin);
    if (margin == margin_) {
        return;
    }
    margin_ = margin;
    nameMargin();
    // The alternative found is no longer the one asked for.
    runChanged();
    Q_EMIT changed();
    Q_EMIT marginChanged(margin_);
}

const Calculation& EconomicalView::shown() const {
    if (toggle_->isChecked() && (found() || holding_)) {
        return alternative_->calc;
    }
    return run_;
}

bool EconomicalView::searching() const {
    return toggle_->isChecked() && searches_.busy() && !holding_;
}

int EconomicalView::progressPercent() const {
    return searches_.busy() ? percent(searches_.progress()) : 0;
}

QString EconomicalView::searchStatus() const {
    return QStringLiteral(
               "Экономный вариант: идёт поиск, %1 %. Пока показана расчётная расстановка.")
        .arg(progressPercent());
}

void EconomicalView::cancelSearch() {
    stopJob();
    toggle_->setChecked(false);
    Q_EMIT changed();
}

void EconomicalView::start() {
    if (!hasLayout(run_)) {
        return;
    }
    // A copy of the run for the worker, which reads it and nothing of the
    // window's: it lays the alternative out and draws it as the run's own
    // (and never draws through the copy, whose canvas is the window's).
    auto run = std::make_shared<const Calculation>(run_);
    searches_.start(
        [run = std::move(run), margin = margin_](const JobControl& control) {
            EconomySearch search;
            search.safetyMargin = margin;
            search.cancel = &control.cancelFlag();
            search.progress = [control](double share) { control.setProgress(share); };
            std::shared_ptr<Shown> found;
            if (const auto layout = economicalLayout(*run, search)) {
                found = std::make_shared<Shown>(run->numberFormat());
                showEconomical(found->calc, *run, *layout);
            }
            return found;
        },
        [this, ticket = ticket_](JobOutcome<std::shared_ptr<Shown>> outcome) {
            landed(ticket, std::move(outcome));
        });
    progressTimer_.start();
}

void EconomicalView::stopJob() {
    searches_.cancel();
    progressTimer_.stop();
}

void EconomicalView::landed(std::uint64_t ticket, JobOutcome<std::shared_ptr<Shown>> outcome) {
    if (ticket != ticket_) {
        return;  // a search for a room gone by
    }
    progressTimer_.stop();
    // Nothing found, or memory ran out: the window goes on showing the
    // run's layout.
    std::shared_ptr<Shown> found = outcome.result ? std::move(*outcome.result) : nullptr;
    holding_ = false;
    hold_.stop();
    // The alternative on show lives on until the window has taken the new
    // one's table and plan.
    std::shared_ptr<Shown> before = alternative_;
    if (found) {
        alternative_ = std::move(found);
        foundFor_ = ticket;
    }
    Q_EMIT changed();
}

std::optional<const Calculation*> EconomicalView::forReport(QWidget& parent) {
    QProgressDialog dialog(QStringLiteral("Поиск экономного варианта для отчёта…"),
                           QStringLiteral("Отменить"), 0, 100, &parent);
    dialog.setWindowTitle(QStringLiteral("Экономный вариант"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(kReportDialogDelayMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    QTimer tick;
    // Typing meanwhile (before the dialog shows) starts the search anew for
    // the new room; the report waits for that one.
    const auto settled = [this] {
        return !toggle_->isChecked() || !hasLayout(run_) || found() || !searches_.busy();
    };
    connect(&tick, &QTimer::timeout, &loop, [&] {
        dialog.setValue(progressPercent());
        if (settled() || dialog.wasCanceled()) {
            loop.quit();
        }
    });
    if (toggle_->isChecked() && hasLayout(run_) && !found() && !searches_.busy()) {
        start();
    }
    if (!settled()) {
        tick.start(kProgressIntervalMs / 2);
        loop.exec();
    }
    if (dialog.wasCanceled()) {
        return std::nullopt;
    }
    if (toggle_->isChecked() && hasLayout(run_) && found()) {
        return &alternative_->calc;
    }
    return nullptr;
}

void EconomicalView::nameMargin() {
    marginAction_->setText(
        QStringLiteral("Запас экономного варианта: %1 дБ…")
            .arg(QString::fromStdString(formatReal(margin_, run_.numberFormat()))));
}

void EconomicalView::askMargin() {
    bool ok = false;
    const double margin =
        QInputDialog::getDouble(&window_, QStringLiteral("Запас экономного варианта"),
                                QStringLiteral("Запас над требуемым уровнем, дБ (от 0 до 10):"),
                                margin_, kLeastSafetyMargin, kMostSafetyMargin, 1, &ok);
    if (ok) {
        setMargin(margin);
    }
}

}  // namespace sp

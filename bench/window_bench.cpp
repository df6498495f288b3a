// SPDX-License-Identifier: GPL-3.0-or-later
// From a typed character to the repainted window: the key event through the
// keystroke filter, the run, the table model update, the plan image and the
// painting of the whole window, offscreen with the program's visual style.
//
// Each measured keystroke types "0" in front of the room length, which keeps
// its value and so its layout; an unmeasured Delete takes it away again.
// The floor is what any keystroke costs for its plan at the least: the
// plan's image filled white and drawn into the window's image.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app/calculator/coverage_view.h"
#include "app/calculator/economical_view.h"
#include "app/calculator/plan_picture.h"
#include "app/calculator/tform3.h"
#include "app/shared/visual_style.h"
#include "bench/offscreen_application.h"
#include "core/calculation.h"
#include "qt/qimage_canvas.h"
#include "tests/support/room_inputs.h"

namespace {

// Processor time of this thread, s: on a busy machine it shows what the
// keystroke costs apart from the time other programs take. Elsewhere than on
// POSIX systems, the time of the steady clock.
double threadSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// A key as the window system delivers it, pressed and released.
void strike(QLineEdit& field, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &release);
}

// Paints the window now and then lets the event loop deliver whatever the
// run left pending, as it would before the next keystroke.
void repaintWindow(QWidget& window) {
    window.repaint();
    QApplication::processEvents();
}

// A "0" typed in front of the room length and the window repainted, as the
// iteration's time; the window thread's processor time is added to
// cpuSeconds where given. Returns when the keystroke began.
std::chrono::steady_clock::time_point typeZero(QLineEdit& length, QWidget& window,
                                               benchmark::State& state,
                                               double* cpuSeconds = nullptr) {
    length.setCursorPosition(0);
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    strike(length, Qt::Key_0, QStringLiteral("0"));
    repaintWindow(window);
    const auto typed = std::chrono::steady_clock::now();
    if (cpuSeconds != nullptr) {
        *cpuSeconds += threadSeconds() - cpuStart;
    }
    state.SetIterationTime(std::chrono::duration<double>(typed - start).count());
    return start;
}

void typedCharacter(benchmark::State& state, const sp::Inputs& inputs) {
    bench::offscreenApplication();
    sp::TForm3 window(sp::NumberFormat{","}, inputs);
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents();
    }
    repaintWindow(window);

    auto* length = window.findChild<QLineEdit*>(QStringLiteral("aP"));
    auto* status = window.findChild<QLabel*>(QStringLiteral("Label6"));
    const QAbstractItemModel* table = window.findChild<QTableView*>(QStringLiteral("Tab"))->model();
    if (!status->text().startsWith(QStringLiteral("Количество оповещателей"))) {
        state.SkipWithError("the inputs give no layout");
        return;
    }
    const int sounders = table->rowCount();
    const QString original = length->text();

    double cpuSeconds = 0;
    for (auto _ : state) {
        typeZero(*length, window, state, &cpuSeconds);

        if (table->rowCount() != sounders || length->text() != QStringLiteral("0") + original) {
            state.SkipWithError("the keystroke did not give the same layout");
            break;
        }
        length->setCursorPosition(0);
        strike(*length, Qt::Key_Delete, QString());
        repaintWindow(window);
    }
    state.counters["sounders"] = sounders;
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// The same keystroke with the economical alternative on: the keystroke's
// time to the repainted window is measured, then, as a counter, the time
// until the alternative of the room is on show, found on a worker thread.
// The keystroke does not wait for the search.
void typedCharacterEconomical(benchmark::State& state, const sp::Inputs& inputs) {
    bench::offscreenApplication();
    sp::TForm3 window(sp::NumberFormat{","}, inputs);
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents();
    }
    sp::EconomicalView& economical = window.economical();
    const auto alternativeShown = [&] {
        return economical.shown().alternative() && economical.current();
    };
    economical.toggle().trigger();
    while (!alternativeShown()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    repaintWindow(window);
    auto* length = window.findChild<QLineEdit*>(QStringLiteral("aP"));
    const QString original = length->text();
    const int sounders = static_cast<int>(economical.shown().placements().size());

    double untilShown = 0;
    for (auto _ : state) {
        const auto start = typeZero(*length, window, state);
        while (!alternativeShown()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        untilShown +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (static_cast<int>(economical.shown().placements().size()) != sounders ||
            length->text() != QStringLiteral("0") + original) {
            state.SkipWithError("the keystroke did not give the same alternative");
            break;
        }
        length->setCursorPosition(0);
        strike(*length, Qt::Key_Delete, QString());
        while (!alternativeShown()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }
    state.counters["sounders"] = sounders;
    state.counters["shown_ms"] =
        benchmark::Counter(untilShown * 1e3, benchmark::Counter::kAvgIterations);
}

// The same keystroke with the coverage overlay on: the keystroke's time to
// the repainted window is measured, then, as a counter, the time until the
// overlay states the figures of the room, surveyed on a worker thread. The
// keystroke does not wait for the survey. Ten keystrokes a repetition: each
// waits for the figures, up to a second near the size bound.
void typedCharacterCoverage(benchmark::State& state, const sp::Inputs& inputs) {
    bench::offscreenApplication();
    sp::TForm3 window(sp::NumberFormat{","}, inputs);
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents();
    }
    sp::CoverageView& coverage = window.coverage();
    const auto waitForFigures = [&] {
        while (coverage.computing()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    };
    coverage.overlayAction().trigger();
    waitForFigures();
    repaintWindow(window);
    if (coverage.verdict().isEmpty()) {
        state.SkipWithError("the overlay states no figures");
        return;
    }
    auto* length = window.findChild<QLineEdit*>(QStringLiteral("aP"));
    const QString original = length->text();
    const QString verdict = coverage.verdict();

    double cpuSeconds = 0;
    double untilShown = 0;
    for (auto _ : state) {
        const auto start = typeZero(*length, window, state, &cpuSeconds);
        waitForFigures();
        repaintWindow(window);
        untilShown +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (coverage.verdict() != verdict || length->text() != QStringLiteral("0") + original) {
            state.SkipWithError("the keystroke did not give the same figures");
            break;
        }
        length->setCursorPosition(0);
        strike(*length, Qt::Key_Delete, QString());
        waitForFigures();
    }
    state.counters["sounders"] =
        window.findChild<QTableView*>(QStringLiteral("Tab"))->model()->rowCount();
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["shown_ms"] =
        benchmark::Counter(untilShown * 1e3, benchmark::Counter::kAvgIterations);
}

// Keystrokes typed one after another with the coverage overlay and the
// economical layout both on, none waiting for the workers of the one before
// (whose survey and search the next keystroke cancels): the time from each
// key to the repainted window. With state.range(0) threads spinning beside
// them at the window's priority, as other programs load the machine.
void typedCharacterWhileWorking(benchmark::State& state, const sp::Inputs& inputs) {
    bench::offscreenApplication();
    sp::TForm3 window(sp::NumberFormat{","}, inputs);
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents();
    }
    window.coverage().overlayAction().trigger();
    window.economical().toggle().trigger();
    repaintWindow(window);
    auto* length = window.findChild<QLineEdit*>(QStringLiteral("aP"));
    std::atomic<bool> stop{false};
    std::vector<std::jthread> load;
    for (int64_t i = 0; i < state.range(0); ++i) {
        load.emplace_back([&stop] {
            volatile double sink = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                for (int k = 0; k < 100000; ++k) {
                    sink = sink + 1;
                }
            }
        });
    }
    double longest = 0;
    for (auto _ : state) {
        const auto start = typeZero(*length, window, state);
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        length->setCursorPosition(0);
        strike(*length, Qt::Key_Delete, QString());
        repaintWindow(window);
    }
    stop = true;
    state.counters["longest_ms"] = longest * 1e3;
}

// The floor: the plan's image filled white, as every run starts, and drawn
// into the window's image where the plan lies, as the plan's repaint draws
// it.
void floorOfAKeystroke(benchmark::State& state) {
    bench::offscreenApplication();
    sp::TForm3 window(sp::NumberFormat{","}, sp::Inputs{});
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QApplication::processEvents();
    }
    repaintWindow(window);
    // The offscreen platform keeps the window's pixels in an image.
    auto* windowImage = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
    if (windowImage == nullptr) {
        state.SkipWithError("the window's pixels are not an image");
        return;
    }
    const auto* plan = window.findChild<sp::PlanPicture*>(QStringLiteral("Image1"));
    const QPoint at = plan->mapTo(&window, QPoint(0, 0));
    sp::QImageCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    for (auto _ : state) {
        canvas.reset();
        QPainter painter(windowImage);
        painter.drawImage(at, canvas.image());
    }
}

// The same run without the window: what the window adds is the difference.
void coreRun(benchmark::State& state, const sp::Inputs& inputs) {
    bench::offscreenApplication();
    sp::QImageCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(sp::NumberFormat{","}, canvas);
    for (auto _ : state) {
        calc.Raschet(inputs);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.counters["sounders"] = calc.table().rowCount() - 1;
}

constexpr auto kCeiling = sp::Mounting::Ceiling;
constexpr auto kWall = sp::Mounting::Wall;

}  // namespace

BENCHMARK_CAPTURE(typedCharacter, ceilingDefaults, sp::Inputs{})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacter, wallDefaults, sp::roomInputs("5,5", "3", kWall))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacter, ceiling200x150, sp::roomInputs("200", "150", kCeiling))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacter, wall6000x5, sp::roomInputs("6000", "5", kWall))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacter, ceiling800x800, sp::roomInputs("800", "800", kCeiling))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacter, wall120000x5, sp::roomInputs("120000", "5", kWall))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Just within the bound of 100000 sounders: 99944 and 99924.
BENCHMARK_CAPTURE(typedCharacter, ceilingNearTheBound, sp::roomInputs("3200", "2000", kCeiling))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacter, wallNearTheBound, sp::roomInputs("1195000", "5", kWall))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(typedCharacterEconomical, ceiling30x12,
                  sp::Inputs{"30", "12", "4", "70", "100", "88", kCeiling})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterEconomical, wall30x23, sp::roomInputs("30,5", "23,5", kWall))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterEconomical, ceiling175x78,
                  sp::Inputs{"175", "78", "4", "70", "100", "88", kCeiling})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterEconomical, ceilingNearTheBound,
                  sp::roomInputs("3200", "2000", kCeiling))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(typedCharacterCoverage, ceilingDefaults, sp::Inputs{})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterCoverage, wallDefaults, sp::roomInputs("5,5", "3", kWall))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterCoverage, ceiling800x800, sp::roomInputs("800", "800", kCeiling))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterCoverage, wall120000x5, sp::roomInputs("120000", "5", kWall))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterCoverage, ceilingNearTheBound,
                  sp::roomInputs("3200", "2000", kCeiling))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typedCharacterCoverage, wallNearTheBound, sp::roomInputs("1195000", "5", kWall))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The room of about 3 000 × 2 000 m, near the size bound; alone, and with
// two threads loading the two cores.
BENCHMARK_CAPTURE(typedCharacterWhileWorking, ceiling3000x2000,
                  sp::roomInputs("3000", "2000", kCeiling))
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(floorOfAKeystroke)->Name("floor")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(coreRun, ceilingDefaults, sp::Inputs{})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, wallDefaults, sp::roomInputs("5,5", "3", kWall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, ceiling200x150, sp::roomInputs("200", "150", kCeiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, wall6000x5, sp::roomInputs("6000", "5", kWall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, ceiling800x800, sp::roomInputs("800", "800", kCeiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, wall120000x5, sp::roomInputs("120000", "5", kWall))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, ceilingNearTheBound, sp::roomInputs("3200", "2000", kCeiling))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coreRun, wallNearTheBound, sp::roomInputs("1195000", "5", kWall))
    ->Unit(benchmark::kMillisecond);

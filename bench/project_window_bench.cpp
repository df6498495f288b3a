// SPDX-License-Identifier: GPL-3.0-or-later
// A building opened in the project window, offscreen with the program's
// visual style: from the file's path to the last room's result in the table.
// The rooms are calculated on worker threads while the window's own thread
// keeps handling events; "event_delay_ms" is the longest that a timer's
// event waited past its time meanwhile.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "app/floor/floor_plan_commands.h"
#include "app/floor/floor_plan_view.h"
#include "app/project/project_model.h"
#include "app/project/project_window.h"
#include "app/project/recovery_store.h"
#include "app/shared/visual_style.h"
#include "bench/offscreen_application.h"
#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "qt/project_export.h"
#include "tests/support/typical_rooms.h"

namespace {

// The project window with a settings file and a recovery folder in dir,
// shown and exposed on the offscreen screen.
struct ShownWindow {
    explicit ShownWindow(const QTemporaryDir& dir)
        : settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
          recovery(dir.filePath(QStringLiteral("recovery"))),
          window(sp::NumberFormat{","}, recovery, settings) {
        window.show();
        while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
            QApplication::processEvents();
        }
    }

    QSettings settings;
    sp::RecoveryStore recovery;
    sp::ProjectWindow window;
};

// Opens the file in the window, which then waits in its event loop, as in
// use, until connectDone's connection quits the loop (not at all once
// waiting() is false after the opening); a timer ticking every 10 ms
// meanwhile raises longest to how long an event waited past its tick, ms.
// The last results are painted before it returns.
template <typename ConnectDone, typename Waiting>
void openAndWait(sp::ProjectWindow& window, const QString& path, ConnectDone connectDone,
                 Waiting waiting, double& longest) {
    QEventLoop loop;
    const QMetaObject::Connection done = connectDone(loop);
    QTimer tick;
    QElapsedTimer sinceTick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) * 1e-6 - 10);
        sinceTick.start();
    });
    window.openFile(path);
    sinceTick.start();
    tick.start(10);
    if (waiting()) {
        loop.exec();
    }
    QObject::disconnect(done);
    window.repaint();
}

constexpr std::uint64_t kSeed = 20261215;

void openedAndCalculated(benchmark::State& state) {
    bench::offscreenApplication();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("building.sounderplan"));
    {
        const sp::Project project{"Корпус", sp::testing_support::typicalRooms(
                                                kSeed, static_cast<std::size_t>(state.range(0)))};
        std::ofstream(path.toStdString(), std::ios::binary) << sp::projectJson(project);
    }
    ShownWindow shown(dir);
    sp::ProjectWindow& window = shown.window;
    double longest = 0;
    for (auto _ : state) {
        openAndWait(
            window, path,
            [&](QEventLoop& loop) {
                return QObject::connect(&window.model(), &sp::ProjectModel::resultsChanged, &loop,
                                        [&] {
                                            if (window.model().pendingCount() == 0) {
                                                loop.quit();
                                            }
                                        });
            },
            [&] { return window.model().pendingCount() > 0; }, longest);
    }
    state.counters["rooms"] = static_cast<double>(window.model().rowCount());
    state.counters["event_delay_ms"] = longest;
}
BENCHMARK(openedAndCalculated)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A floor plan of many rooms (drawn by ezdxf, tests/floorplan/make_plans.py)
// imported with the worked ceiling room's sounder, opened in the window:
// from the file's path to the floor's view on show, every room calculated
// for it on workers; "event_delay_ms" as above.
void floorShown(benchmark::State& state) {
    bench::offscreenApplication();
    const QTemporaryDir dir;
    const std::string command = std::string(SP_PYTHON) + " " + SP_SOURCE_DIR +
                                "/tests/floorplan/make_plans.py '" + dir.path().toStdString() +
                                "' large " + std::to_string(state.range(0));
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the plan was not drawn");
        return;
    }
    const sp::PlanRead read = sp::loadPlan(dir.filePath(QStringLiteral("large.dxf")).toStdString());
    sp::PlanImportSettings settings;
    settings.layers = sp::busiestLayers(*read.drawing);
    settings.format = sp::NumberFormat{","};
    settings.defaults = sp::Inputs{"", "", "4", "70", "100", "88", sp::Mounting::Ceiling};
    sp::Project project{"Этаж", sp::recognizeRooms(*read.drawing, settings).rooms};
    project.plan = sp::FloorPlan{"large.dxf", sp::PlanUnits::Millimetres, settings.layers};
    const QString path = dir.filePath(QStringLiteral("floor.sounderplan"));
    std::ofstream(path.toStdString(), std::ios::binary) << sp::projectJson(project);

    ShownWindow shown(dir);
    sp::ProjectWindow& window = shown.window;
    double longest = 0;
    for (auto _ : state) {
        openAndWait(
            window, path,
            [&](QEventLoop& loop) {
                return QObject::connect(&window.floorPlan(), &sp::FloorPlanCommands::floorShown,
                                        &loop, [&] { loop.quit(); });
            },
            [] { return true; }, longest);
    }
    state.counters["rooms"] = static_cast<double>(window.floorPlan().view().roomCount());
    state.counters["event_delay_ms"] = longest;
}
BENCHMARK(floorShown)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The project report of a building as a PDF, made as the project window
// makes it (on its worker, here on the benchmark's thread) from the rooms'
// results: the pages laid out and counted, then painted, every room run
// again for its pages. With economical, every room's economical layout is
// searched for its section too.
void projectReport(benchmark::State& state, bool economical) {
    bench::offscreenApplication();
    const sp::Project project{"Корпус", sp::testing_support::typicalRooms(
                                            kSeed, static_cast<std::size_t>(state.range(0)))};
    const std::optional<double> margin = economical ? std::optional(0.0) : std::nullopt;
    const std::vector<sp::RoomResult> results = sp::calculateRooms(
        project.rooms, sp::NumberFormat{","}, [](std::size_t, const sp::RoomCalculation&) {},
        margin);
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = sp::projectReportPdf(project, results, sp::NumberFormat{","}, QDate(2026, 12, 18),
                                     margin)
                    .size();
    }
    state.counters["rooms"] = static_cast<double>(project.rooms.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK_CAPTURE(projectReport, specified, false)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(projectReport, economical, true)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

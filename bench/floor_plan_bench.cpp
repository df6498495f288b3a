// SPDX-License-Identifier: GPL-3.0-or-later
// A floor plan of many rooms from its drawing to the building drawing: the
// DXF read, its rooms found, every room calculated as the project window
// calculates it, and the sounders written back onto the plan, atomically.
// The plan is drawn once by ezdxf (tests/floorplan/make_plans.py).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "floorplan/building_dxf.h"
#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "project/project_results.h"
#include "qt/plan_export.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path f =
        fs::temp_directory_path() / ("sp-plan-bench-" + std::to_string(getpid()));
    return f;
}

// The plan of count rooms, drawn once; shaped, every third room an L, a T,
// a U, a pentagon or a room with an arc side.
fs::path planOf(long count, bool shaped = false) {
    static std::map<std::pair<long, bool>, fs::path> made;
    if (const auto it = made.find({count, shaped}); it != made.end()) {
        return it->second;
    }
    const fs::path dir = folder() / (std::to_string(count) + (shaped ? "-shaped" : ""));
    fs::create_directories(dir);
    const std::string command = std::string(SP_PYTHON) + " " + SP_SOURCE_DIR +
                                "/tests/floorplan/make_plans.py '" + dir.string() + "' " +
                                (shaped ? "large-shaped " : "large ") + std::to_string(count);
    if (std::system(command.c_str()) != 0) {
        std::abort();
    }
    return made[{count, shaped}] = dir / "large.dxf";
}

sp::Project importedProject(const fs::path& path) {
    const sp::PlanRead read = sp::loadPlan(path);
    sp::PlanImportSettings settings;
    settings.layers = sp::busiestLayers(*read.drawing);
    settings.units = *read.drawing->units;
    settings.format = sp::NumberFormat{","};
    // The worked ceiling room's sounder, 4 m high in 70 dB: some tens of
    // sounders a room.
    settings.defaults = sp::Inputs{"", "", "4", "70", "100", "88", sp::Mounting::Ceiling};
    sp::Project project;
    project.plan = sp::FloorPlan{path.filename().string(), settings.units, settings.layers};
    project.rooms = sp::recognizeRooms(*read.drawing, settings).rooms;
    return project;
}

// The whole way: read, found, calculated (with the survey, as the window's
// table has it), drawn back and written; the second argument 1 for a plan
// whose every third room is shaped.
void planToBuilding(benchmark::State& state) {
    const fs::path plan = planOf(state.range(0), state.range(1) != 0);
    const QString out = QString::fromStdString((folder() / "building.dxf").string());
    std::size_t rooms = 0;
    long long sounders = 0;
    for (auto _ : state) {
        const sp::Project project = importedProject(plan);
        const std::vector<sp::RoomResult> results =
            sp::calculateRooms(project.rooms, sp::NumberFormat{","});
        const sp::BuildingDrawing building = sp::buildingDxf(project, sp::NumberFormat{","});
        if (sp::writeFileAtomically(out, QByteArray::fromStdString(building.bytes))) {
            state.SkipWithError("the building drawing was not written");
        }
        rooms = project.rooms.size();
        sounders = sp::projectTotals(results).sounders;
    }
    state.counters["rooms"] = static_cast<double>(rooms);
    state.counters["sounders"] = static_cast<double>(sounders);
}
BENCHMARK(planToBuilding)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Its parts: the drawing read, its rooms found, the building drawing made.
void readPlan(benchmark::State& state) {
    const fs::path plan = planOf(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(sp::loadPlan(plan));
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(plan));
}
BENCHMARK(readPlan)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void findRooms(benchmark::State& state) {
    const sp::PlanRead read = sp::loadPlan(planOf(state.range(0)));
    sp::PlanImportSettings settings;
    settings.layers = sp::busiestLayers(*read.drawing);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sp::recognizeRooms(*read.drawing, settings));
    }
}
BENCHMARK(findRooms)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void buildingDrawing(benchmark::State& state) {
    const sp::Project project = importedProject(planOf(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = sp::buildingDxf(project, sp::NumberFormat{","}).bytes.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(buildingDrawing)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    }
} cleanup;

}  // namespace

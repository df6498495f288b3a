// SPDX-License-Identifier: GPL-3.0-or-later
// The building drawing read back by ezdxf (read_building.py): every sounder
// of every placed room where its table row puts it through the room's
// placement, inside the room; rooms typed by hand left out and named.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "economy/economical_layout.h"
#include "floorplan/building_dxf.h"
#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "project/project_file.h"
#include "tests/floorplan/test_plans.h"

namespace sp {
namespace {

struct BuildingCase {
    const char* name;
    const char* plan;
    bool economical;
};

class BuildingDrawingOfAPlan : public testing::TestWithParam<BuildingCase> {};

// The project of a plan's rooms, every other one wall-mounted, and a room
// typed by hand.
Project projectOf(const PlanDrawing& drawing) {
    PlanImportSettings settings;
    settings.layers = busiestLayers(drawing);
    settings.units = drawing.units.value_or(PlanUnits::Millimetres);
    Project project;
    project.name = "Этаж";
    project.plan = FloorPlan{"этаж.dxf", settings.units, settings.layers};
    project.rooms = recognizeRooms(drawing, settings).rooms;
    for (std::size_t i = 0; i < project.rooms.size(); ++i) {
        // The drawing tells rooms apart by their names.
        project.rooms[i].name += " " + std::to_string(i + 1);
        if (i % 2 == 0) {
            project.rooms[i].inputs.mounting = Mounting::Wall;
        }
    }
    project.rooms.push_back(Room{"Вручную", Inputs{}});
    return project;
}

// A room's table rows, mounting, status line and count, as its own
// calculation gives them.
nlohmann::json rowsOf(const Room& room, const NumberFormat& format, bool economical) {
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(format, canvas);
    calc.Raschet(room.inputs);
    NullCanvas otherCanvas(kPlanWidth, kPlanHeight);
    Calculation alternative(format, otherCanvas);
    const Calculation* shown = &calc;
    if (economical) {
        if (const auto layout = economicalLayout(calc, 0)) {
            showEconomical(alternative, calc, *layout);
            shown = &alternative;
        }
    }
    // A run that ended in a message keeps its table's reset row, and draws
    // no sounder.
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 1; shown->drawn() && i < shown->table().rowCount(); ++i) {
        rows.push_back({i, shown->cellValue(1, i), shown->cellValue(2, i)});
    }
    return {{"rows", rows},
            {"mounting", room.inputs.mounting == Mounting::Wall ? "wall" : "ceiling"},
            {"status", shown->status()},
            {"count", shown->drawn() ? soundersText(rows.size()) : ""}};
}

// The drawing, its project and its rooms' rows written beside the plans as
// NAME.*, and read_building.py's verdict on them.
int readBack(const std::string& name, const Project& project, const BuildingDrawing& building,
             const nlohmann::json& rows) {
    const std::string stem = (test::planFolder() / name).string();
    std::ofstream(stem + ".dxf", std::ios::binary) << building.bytes;
    std::ofstream(stem + ".sounderplan", std::ios::binary) << projectJson(project);
    std::ofstream(stem + ".rows.json", std::ios::binary) << rows.dump();
    return test::run(std::string(SP_PYTHON) + " " + SP_READ_BUILDING + " " + stem + ".dxf " + stem +
                     ".sounderplan " + stem + ".rows.json");
}

TEST_P(BuildingDrawingOfAPlan, PutsEverySounderWhereItsRowSaysOnThePlan) {
    const auto folder = test::planFolder();
    const PlanRead read = loadPlan(folder / (std::string(GetParam().plan) + ".dxf"));
    ASSERT_TRUE(read.drawing) << read.error;
    const Project project = projectOf(*read.drawing);
    const NumberFormat format;
    const std::optional<double> margin =
        GetParam().economical ? std::optional<double>(0) : std::nullopt;

    const BuildingDrawing building = buildingDxf(project, format, margin);
    EXPECT_EQ(building.placedRooms, project.rooms.size() - 1);
    EXPECT_EQ(building.unplaced, std::vector<std::string>{"Вручную"});
    EXPECT_EQ(unplacedRoomsText(building.unplaced),
              "Не размещены на плане (введены вручную), в чертёж не вошли: «Вручную».");

    nlohmann::json rows = nlohmann::json::array();
    for (const Room& room : project.rooms) {
        rows.push_back(rowsOf(room, format, GetParam().economical));
    }
    EXPECT_EQ(readBack(GetParam().name, project, building, rows), 0);
}

INSTANTIATE_TEST_SUITE_P(Plans, BuildingDrawingOfAPlan,
                         testing::Values(BuildingCase{"millimetres", "russian_r2000", false},
                                         BuildingCase{"metres", "metres_r2018", false},
                                         BuildingCase{"economical", "russian_r2000", true},
                                         BuildingCase{"wallToWall", "school_floor", false},
                                         BuildingCase{"shaped", "shapes_r2018", false},
                                         BuildingCase{"shapedEconomical", "shapes_r2018", true}),
                         [](const testing::TestParamInfo<BuildingCase>& info) {
                             return std::string(info.param.name);
                         });

// Rooms of many sizes on a plan in millimetres, apart from one another: a
// hall, offices (one of them turned), a corridor 1,2 m wide and a store
// room whose run ends in a long message.
Project roomsOfManySizes() {
    Project project;
    project.name = "Этаж";
    project.plan = FloorPlan{"этаж.dxf", PlanUnits::Millimetres, {"Помещения"}};
    const auto room = [&](std::string name, std::string length, std::string width,
                          Mounting mounting, RoomPlacement at) {
        Inputs inputs;
        inputs.length = std::move(length);
        inputs.width = std::move(width);
        inputs.mounting = mounting;
        project.rooms.push_back(Room{std::move(name), inputs, at});
    };
    room("Актовый зал", "24", "15", Mounting::Ceiling, {0, 0, 0});
    room("Кабинет 101", "6", "4", Mounting::Ceiling, {25000, 0, 0});
    room("Кабинет 102", "7", "4,5", Mounting::Wall, {25000, 5000, 0});
    room("Кабинет 103", "5,5", "4", Mounting::Ceiling, {37000, 0, 90});
    room("Коридор", "30", "1,2", Mounting::Ceiling, {0, 16000, 0});
    room("Кладовая", "4", "3", Mounting::Ceiling, {38000, 6000, 0});
    // The level at 90° above the level at 0°: a message.
    project.rooms.back().inputs.level0 = "90";
    project.rooms.back().inputs.level90 = "98";
    return project;
}

// Every room's name, count and status inside it, at one height where the
// rooms allow it, the store room's long message on two lines; read back by
// read_building.py.
TEST(BuildingDrawingOfRoomsOfManySizes, FitsEveryRoomsTextsInsideItAtOneHeight) {
    const Project project = roomsOfManySizes();
    const NumberFormat format;
    const BuildingDrawing building = buildingDxf(project, format);
    ASSERT_EQ(building.placedRooms, project.rooms.size());
    nlohmann::json rows = nlohmann::json::array();
    for (const Room& room : project.rooms) {
        rows.push_back(rowsOf(room, format, false));
    }
    ASSERT_EQ(rows.back()["count"], "");  // the store room's run ended in a message
    rows.back()["status_lines"] = 2;
    EXPECT_EQ(readBack("manySizes", project, building, rows), 0);
}

TEST(FloorRooms, AreThePlacedRoomsWithTheirSoundersOnThePlan) {
    const PlanRead read = loadPlan(test::planFolder() / "metres_r2018.dxf");
    ASSERT_TRUE(read.drawing) << read.error;
    const Project project = projectOf(*read.drawing);
    const NumberFormat format;
    const auto rooms = floorRooms(project, format);
    ASSERT_TRUE(rooms);
    ASSERT_EQ(rooms->size(), project.rooms.size() - 1);
    for (const FloorRoom& floor : *rooms) {
        const Room& room = project.rooms[floor.index];
        SCOPED_TRACE(room.name);
        EXPECT_EQ(floor.name, room.name);
        const nlohmann::json rows = rowsOf(room, format, false);
        EXPECT_EQ(floor.status, rows["status"].get<std::string>());
        ASSERT_EQ(floor.sounders.size(), rows["rows"].size());
        const double a = room.placement->angle * std::acos(-1.0) / 180;
        for (std::size_t i = 0; i < floor.sounders.size(); ++i) {
            const double x = rows["rows"][i][1].get<double>();
            const double y = rows["rows"][i][2].get<double>();
            EXPECT_NEAR(floor.sounders[i].x, room.placement->x + x * std::cos(a) - y * std::sin(a),
                        1e-9);
            EXPECT_NEAR(floor.sounders[i].y, room.placement->y + x * std::sin(a) + y * std::cos(a),
                        1e-9);
        }
        ASSERT_TRUE(floor.contour);
        EXPECT_NEAR((*floor.contour)[0].x, room.placement->x, 1e-9);
        EXPECT_NEAR((*floor.contour)[0].y, room.placement->y, 1e-9);
        EXPECT_EQ(floor.circleRadius > 0, room.inputs.mounting == Mounting::Ceiling);
    }
}

TEST(BuildingDrawingOfNoPlan, LeavesEveryRoomOut) {
    Project project;
    project.rooms = {Room{"А", Inputs{}}, Room{"Б", Inputs{}}};
    const BuildingDrawing building = buildingDxf(project, NumberFormat{});
    EXPECT_EQ(building.placedRooms, 0U);
    EXPECT_EQ(building.unplaced, (std::vector<std::string>{"А", "Б"}));
    EXPECT_NE(building.bytes.find("EOF"), std::string::npos);
}

TEST(BuildingDrawingCancelled, HoldsNothing) {
    const PlanRead read = loadPlan(test::planFolder() / "russian_r2000.dxf");
    ASSERT_TRUE(read.drawing);
    const std::atomic<bool> cancel{true};
    const BuildingDrawing building =
        buildingDxf(projectOf(*read.drawing), NumberFormat{}, std::nullopt, WorkControl{&cancel});
    EXPECT_TRUE(building.cancelled);
    EXPECT_TRUE(building.bytes.empty());
}

}  // namespace
}  // namespace sp

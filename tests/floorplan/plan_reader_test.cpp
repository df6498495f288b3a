// SPDX-License-Identifier: GPL-3.0-or-later
// Floor plans drawn by ezdxf read back: their units, layers, rooms with
// names and placements, and problems; drawings that cannot be read refused
// with their reason; the tolerance of a rectangle; the texts as they read.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <utility>

#include "floorplan/drawing_text.h"
#include "floorplan/plan_reader.h"
#include "floorplan/room_recognition.h"
#include "tests/floorplan/test_plans.h"

namespace sp {
namespace {

using Json = nlohmann::json;

// One plan written beforehand into the plan folder. The name serves three ends: NAME.dxf is read,
// NAME.json holds what is expected of it, and the test is called by it. Units of nullopt mean that
// the drawing must be read as stating none.
struct PlanCase {
    const char* name;
    std::optional<PlanUnits> units;
};

class PlanFiles : public testing::TestWithParam<PlanCase> {};

// The drawing goes through loadPlan, busiestLayers and recognizeRooms, and what comes out is held
// against the JSON. Rooms and problems are compared by index, so the order in which recognizeRooms
// returns them is part of what is tested.
TEST_P(PlanFiles, GivesEveryRoomWithItsNameSizeAndPlacementAndEveryProblem) {
    const auto folder = test::planFolder();
    const PlanRead read = loadPlan(folder / (std::string(GetParam().name) + ".dxf"));
    // Comparing the error first makes a failed read print the reader's own message. Both checks
    // are fatal because the drawing is dereferenced right after them.
    ASSERT_EQ(read.error, "");
    ASSERT_TRUE(read.drawing);
    const PlanDrawing& drawing = *read.drawing;
    EXPECT_EQ(drawing.units, GetParam().units);
    const Json expected =
        Json::parse(test::fileText(folder / (std::string(GetParam().name) + ".json")));

    // The loop goes over the JSON's layers, not the drawing's: a layer the JSON leaves out may be
    // in the drawing without failing the test.
    for (const auto& [layer, count] : expected["layers"].items()) {
        // Named once more: Clang 14 captures no structured binding.
        const std::string& name = layer;
        const auto it = std::find_if(drawing.layers.begin(), drawing.layers.end(),
                                     [&](const PlanLayer& l) { return l.name == name; });
        // Fatal, since the next line dereferences the iterator, which must not be the end one.
        ASSERT_NE(it, drawing.layers.end()) << layer;
        EXPECT_EQ(it->closedContours, count.get<std::size_t>()) << layer;
    }
    EXPECT_EQ(busiestLayers(drawing), std::vector<std::string>{"Помещения"});

    PlanImportSettings settings;
    settings.layers = busiestLayers(drawing);
    // A drawing without units, as unitless_r12 is, is taken to be in millimetres, so its JSON has
    // to give sizes and origins on that footing.
    settings.units = drawing.units.value_or(PlanUnits::Millimetres);
    // Height and mounting are set here so that the loop below can see them carried into the rooms.
    // Noise is left alone and has to come out as a default Inputs has it.
    settings.defaults.height = "3,2";
    settings.defaults.mounting = Mounting::Wall;
    const PlanImport import = recognizeRooms(drawing, settings);

    ASSERT_EQ(import.rooms.size(), expected["rooms"].size());
    // Turns a tolerance in metres into the plan's units: a micrometre, 1e-6 m, is 1e-3 units on a
    // plan in millimetres and 1e-6 units on one in metres.
    const double unit = metresPerUnit(settings.units);
    for (std::size_t i = 0; i < import.rooms.size(); ++i) {
        const Room& room = import.rooms[i];
        const Json& want = expected["rooms"][i];
        SCOPED_TRACE(want.dump());
        EXPECT_EQ(room.name, want["name"].get<std::string>());
        EXPECT_EQ(room.inputs.height, "3,2");
        EXPECT_EQ(room.inputs.noise, Inputs{}.noise);
        EXPECT_EQ(room.inputs.mounting, Mounting::Wall);
        ASSERT_TRUE(room.placement);
        // The range is open at -90 and closed at 90. Both angles describe the same upright line,
        // so admitting one of them leaves a single angle for each direction of a side.
        EXPECT_TRUE(room.placement->angle > -90 && room.placement->angle <= 90);
        // A room whose frame the plan knows: its sides and its placement, to
        // a micrometre in the plan's units.
        if (want.contains("length")) {
            // Sides are compared as text, which also covers how they are rounded and which decimal
            // sign they are written with.
            EXPECT_EQ(room.inputs.length, want["length"].get<std::string>());
            EXPECT_EQ(room.inputs.width, want["width"].get<std::string>());
            EXPECT_NEAR(room.placement->x, want["origin"][0].get<double>(), 1e-6 / unit);
            EXPECT_NEAR(room.placement->y, want["origin"][1].get<double>(), 1e-6 / unit);
            EXPECT_NEAR(room.placement->angle, want["angle"].get<double>(), 1e-9);
        }
        // A shaped room's outline lies in its frame and has the shape's
        // area, its arcs' chords within a centimetre of them.
        if (want.contains("area")) {
            const Polygon& outline = room.inputs.outline;
            // The sign tells which way round the outline runs. An outline listed in the opposite
            // direction would have a negative area and would fail the comparison with the expected
            // area below as well.
            EXPECT_GT(signedArea(outline), 0);
            // Chords within a centimetre of their arcs leave out less than a
            // strip a centimetre wide along them.
            double perimeter = 0;
            for (std::size_t k = 0; k < outline.size(); ++k) {
                const Vertex a = outline[k];
                // The remainder joins the last vertex back to the first, since the outline does
                // not repeat its first point; without it the closing side would be missing from
                // the perimeter.
                const Vertex b = outline[(k + 1) % outline.size()];
                perimeter += std::hypot(b.x - a.x, b.y - a.y);
            }
            // The tolerance grows with the outline: a perimeter of 20 m allows the area to differ
            // by 0.2 m².
            EXPECT_NEAR(signedArea(outline), want["area"].get<double>(), 0.01 * perimeter);
            // The inputs hold the sides as typed text, so they are parsed with the number format
            // the import was given. The bounds below have no tolerance: a vertex past the side as
            // written, even by a rounding error, fails.
            const double length = *parseReal(room.inputs.length, settings.format);
            const double width = *parseReal(room.inputs.width, settings.format);
            for (const Vertex& v : outline) {
                EXPECT_TRUE(v.x >= 0 && v.x <= length && v.y >= 0 && v.y <= width)
                    << v.x << " " << v.y;
            }
        } else {
            // A room without an expected area is a plain rectangle, described by its length and
            // width alone; an empty outline is what marks it as one.
            EXPECT_TRUE(room.inputs.outline.empty());
        }
    }
    ASSERT_EQ(import.problems.size(), expected["problems"].size());
    for (std::size_t i = 0; i < import.problems.size(); ++i) {
        const Json& want = expected["problems"][i];
        EXPECT_EQ(import.problems[i].name, want["name"].get<std::string>());
        // The JSON gives just the beginning of a reason, so the rest, such as the area, may be
        // left out there. The test after this one compares whole reasons.
        EXPECT_TRUE(import.problems[i].reason.starts_with(want["reason"].get<std::string>()))
            << import.problems[i].reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanFiles,
                         testing::Values(PlanCase{"russian_r2000", PlanUnits::Millimetres},
                                         PlanCase{"metres_r2018", PlanUnits::Metres},
                                         PlanCase{"unitless_r12", std::nullopt},
                                         PlanCase{"school_floor", PlanUnits::Millimetres},
                                         PlanCase{"shapes_r2018", PlanUnits::Metres}),
                         [](const testing::TestParamInfo<PlanCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in the name of a
                             // parameterised test, so the plans' file names have to keep to these
                             // too.
                             return std::string(info.param.name);
                         });

// Two whole messages, word for word: a contour below the least area of 0,5 m², and one lying
// inside a room, which is named. Areas are written with a decimal comma.
TEST(FloorPlanProblems, SayWhyWithTheArea) {
    const PlanRead read = loadPlan(test::planFolder() / "russian_r2000.dxf");
    ASSERT_TRUE(read.drawing);
    PlanImportSettings settings;
    settings.layers = {"Помещения"};
    const PlanImport import = recognizeRooms(*read.drawing, settings);
    ASSERT_EQ(import.problems.size(), 2U);
    EXPECT_EQ(import.problems[0].reason, "площадь 0,25 м² меньше 0,5 м²");
    EXPECT_EQ(import.problems[1].reason,
              "контур лежит внутри контура помещения «Кабинет 101», площадь 1 м²");
}

TEST(FloorPlanNames, AvoidTheNamesOfTheProjectsRooms) {
    const PlanRead read = loadPlan(test::planFolder() / "russian_r2000.dxf");
    ASSERT_TRUE(read.drawing);
    PlanImportSettings settings;
    settings.layers = {"Помещения"};
    // Numbers 1 and 3 are taken by the project, so the room at index 5, which has no name on the
    // plan, must get the free number between them, 2, and not go on from the highest with 4.
    settings.existing = {Room{"Помещение 1", {}}, Room{"Помещение 3", {}}};
    const PlanImport import = recognizeRooms(*read.drawing, settings);
    ASSERT_EQ(import.rooms.size(), 11U);
    EXPECT_EQ(import.rooms[5].name, "Помещение 2");
}

// --- A rectangle's tolerance -------------------------------------------------

// What a contour becomes.
enum class Becomes { Rectangle, Shaped, Problem };

// A contour and its outcome. The points list each corner in order without repeating the first one
// at the end.
struct ContourCase {
    const char* name;
    std::vector<PlanPoint> points;  // mm
    Becomes becomes;
};

class Rectangles : public testing::TestWithParam<ContourCase> {};

// A contour gives either one room or one problem, not both. Among rooms, an empty outline tells a
// rectangle from a shaped room. The count of rooms is checked fatally because rooms[0] is read
// afterwards.
TEST_P(Rectangles, AreRoomsWithinTheToleranceOnly) {
    PlanDrawing drawing;
    drawing.contours.push_back({"R", GetParam().points});
    PlanImportSettings settings;
    settings.layers = {"R"};
    const PlanImport import = recognizeRooms(drawing, settings);
    const Becomes becomes = GetParam().becomes;
    ASSERT_EQ(import.rooms.size(), becomes == Becomes::Problem ? 0U : 1U);
    EXPECT_EQ(import.problems.size(), becomes == Becomes::Problem ? 1U : 0U);
    if (becomes != Becomes::Problem) {
        EXPECT_EQ(import.rooms[0].inputs.outline.empty(), becomes == Becomes::Rectangle);
    }
}

// A rectangle of 6 × 4 m drawn with a vertex every millimetre: 20 000.
std::vector<PlanPoint> finelyDrawn() {
    // Each loop stops one step short of its far corner, which the next loop then starts from. No
    // vertex is doubled, and the count is 6000 + 4000 + 6000 + 4000 = 20 000.
    std::vector<PlanPoint> points;
    for (int x = 0; x < 6000; ++x) {
        points.push_back({static_cast<double>(x), 0});
    }
    for (int y = 0; y < 4000; ++y) {
        points.push_back({6000, static_cast<double>(y)});
    }
    for (int x = 6000; x > 0; --x) {
        points.push_back({static_cast<double>(x), 4000});
    }
    for (int y = 4000; y > 0; --y) {
        points.push_back({0, static_cast<double>(y)});
    }
    return points;
}

// A saw of many teeth: many corners, no rectangle.
std::vector<PlanPoint> saw() {
    // The teeth go up to 1000 and down to 900 every 10 mm, ending at x = 50 000. With the two
    // corners at the bottom that makes 2 × 5000 + 2 = 10 002 points, none of which lies on a
    // straight run between its neighbours. The expected outcome is a problem, not a shaped room.
    std::vector<PlanPoint> points{{0, 0}};
    for (int i = 0; i < 5000; ++i) {
        points.push_back({i * 10.0 + 5, 1000});
        points.push_back({i * 10.0 + 10, 900});
    }
    points.push_back({50000, 0});
    return points;
}

// A corner 4 m from the origin moved by d mm across.
std::vector<PlanPoint> skewed(double d) {
    // Moving the third corner alone makes the right side lean while the left one stays upright.
    // Over 4 m, d = 3.99 is 0.9975 mm per metre and d = 4.1 is 1.025, so the two cases stand on
    // either side of 1 mm per metre. A lean of 0.2° gives d of about 13.96.
    return {{0, 0}, {6000, 0}, {6000 + d, 4000}, {0, 4000}};
}

// Near-rectangles, extra vertices that change no shape, true shapes, and contours that are
// refused. The bow tie's first and third sides cross at (3000, 2000); its two halves run in
// opposite directions, so their signed areas cancel to zero.
INSTANTIATE_TEST_SUITE_P(
    Contours, Rectangles,
    testing::Values(
        ContourCase{"exact", {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}}, Becomes::Rectangle},
        // 4 mm over 4 m: 0,057° off square and 1 mm per metre off parallel.
        ContourCase{"oneMillimetrePerMetreOff", skewed(3.99), Becomes::Rectangle},
        ContourCase{"pastOneMillimetrePerMetre", skewed(4.1), Becomes::Shaped},
        ContourCase{"aCornerOffByAFifthOfADegree", skewed(4000 * std::tan(0.2 * 3.14159265 / 180)),
                    Becomes::Shaped},
        ContourCase{"aVertexOnASide",
                    {{0, 0}, {3000, 0}, {6000, 0}, {6000, 4000}, {0, 4000}},
                    Becomes::Rectangle},
        ContourCase{"aVertexTwice",
                    {{0, 0}, {6000, 0}, {6000, 0}, {6000, 4000}, {0, 4000}},
                    Becomes::Rectangle},
        ContourCase{"aTrapezoid", {{0, 0}, {6000, 0}, {5000, 4000}, {1000, 4000}}, Becomes::Shaped},
        ContourCase{"aTriangle", {{0, 0}, {6000, 0}, {0, 4000}}, Becomes::Shaped},
        ContourCase{"aBowTie", {{0, 0}, {6000, 4000}, {6000, 0}, {0, 4000}}, Becomes::Problem},
        ContourCase{"aVertexEveryMillimetre", finelyDrawn(), Becomes::Rectangle},
        ContourCase{"aSawOfTenThousandCorners", saw(), Becomes::Problem}),
    [](const testing::TestParamInfo<ContourCase>& info) { return std::string(info.param.name); });

// A room standing upright whose long sides lean 1 mm either way of the
// vertical: its X axis still turns by at most 90° either way, and runs along
// a long side with the room on its left.
TEST(RectanglesStandingUpright, TurnWithinAQuarterEitherWay) {
    PlanDrawing drawing;
    drawing.contours.push_back({"R", {{0, 0}, {3000, 0}, {2999, 7000}, {0, 7000}}});
    PlanImportSettings settings;
    settings.layers = {"R"};
    settings.units = PlanUnits::Millimetres;
    const PlanImport import = recognizeRooms(drawing, settings);
    ASSERT_EQ(import.rooms.size(), 1U);
    const RoomPlacement& at = *import.rooms[0].placement;
    // The right side goes from (2999, 7000) down to (3000, 0), a direction of (1, -7000), which is
    // about -89.992°. The same line taken upwards would be about 90.008°, outside the range.
    // Heading down, the room is on the left when starting from the left side's upper end, hence
    // the origin (0, 7000).
    EXPECT_NEAR(at.angle, -90 + std::atan(1.0 / 7000) * 180 / std::numbers::pi, 1e-9);
    EXPECT_DOUBLE_EQ(at.x, 0);
    EXPECT_DOUBLE_EQ(at.y, 7000);
}

// --- Drawings that are not read ------------------------------------------------

struct BadPlan {
    // The bytes are kept in a std::string so that a case may contain NUL characters. The message
    // is compared whole, including the line number it gives.
    const char* name;
    std::string bytes;
    std::string message;
};

class PlanRefused : public testing::TestWithParam<BadPlan> {};

TEST_P(PlanRefused, WithItsReason) {
    // The bytes are passed straight from memory; the second argument is the file name that the
    // messages quote.
    const PlanRead read = readPlan(GetParam().bytes, "этаж.dxf");
    EXPECT_FALSE(read.drawing);
    EXPECT_EQ(read.error, GetParam().message);
}

std::string section(const std::string& name, const std::string& body) {
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

std::string entities(const std::string& body) {
    // The end-of-file mark is added here, so this has to be the last part of a drawing; other
    // sections are put in front of it.
    return section("ENTITIES", body) + "0\nEOF\n";
}

std::string selfInsertingBlock() {
    // Block A holds an insert of block A, and the drawing inserts it once. Expanding it would go
    // on without end if the reader did not limit the depth of nesting.
    return section("BLOCKS",
                   "0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nA\n10\n1\n20\n1\n0\nENDBLK\n") +
           entities("0\nINSERT\n2\nA\n10\n0\n20\n0\n");
}

// A closed polyline whose vertices lie in a row along y = 0. Called with one vertex more than
// kMaxPolylineVertices, it goes just past the bound.
std::string manyVertices(std::size_t count) {
    std::string body = "0\nLWPOLYLINE\n8\nR\n70\n1\n";
    for (std::size_t i = 0; i < count; ++i) {
        body += "10\n" + std::to_string(i) + "\n20\n0\n";
    }
    return entities(body);
}

const std::string kNotDxf = "Файл «этаж.dxf» не является чертежом DXF: ";

INSTANTIATE_TEST_SUITE_P(
    Files, PlanRefused,
    testing::Values(
        BadPlan{"empty", "", "Файл «этаж.dxf» пуст."},
        BadPlan{"dwg", std::string("AC1027\0\0\0\0\x01", 11),
                "Файл «этаж.dxf» — чертёж DWG, а SounderPlan читает DXF. Сохраните его в "
                "программе САПР как DXF и откройте файл DXF."},
        BadPlan{"binaryDxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22),
                "Файл «этаж.dxf» — двоичный DXF, а SounderPlan читает текстовый. Сохраните "
                "чертёж в программе САПР как DXF в текстовом виде (ASCII) и откройте его "
                "снова."},
        BadPlan{"text", "Комната 1\nКомната 2\n",
                kNotDxf + "в строке 1 ожидается код группы — целое число от 0 до 1071."},
        BadPlan{"noSections", "999\ncomment\n", kNotDxf + "в нём нет ни одного раздела (SECTION)."},
        BadPlan{"nulBytes", std::string("0\nSECTION\0", 10),
                kNotDxf + "в нём есть двоичные данные."},
        BadPlan{"cutShort", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n10\n",
                "Чертёж «этаж.dxf» повреждён: он обрывается после строки 7."},
        // Cut short where a line ends: no EOF, or a section left open.
        BadPlan{"noEndOfFile", section("ENTITIES", "0\nLWPOLYLINE\n8\nR\n"),
                "Чертёж «этаж.dxf» повреждён: он обрывается после строки 10."},
        BadPlan{"sectionNotClosed", "0\nSECTION\n2\nENTITIES\n0\nEOF\n",
                "Чертёж «этаж.dxf» повреждён: он обрывается после строки 6."},
        BadPlan{"longLine", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" + std::string(1001, 'a') + "\n",
                kNotDxf + "строка 8 длиннее 1000 знаков."},
        BadPlan{"coordinateNotANumber", entities("0\nLWPOLYLINE\n10\n1,5\n"),
                "Чертёж «этаж.dxf» повреждён: в строке 8 «1,5» не является числом."},
        BadPlan{"coordinateInfinite", entities("0\nTEXT\n10\ninf\n"),
                "Чертёж «этаж.dxf» повреждён: в строке 8 «inf» не является числом."},
        BadPlan{"flagsAFraction", entities("0\nPOLYLINE\n70\n1.5\n"),
                "Чертёж «этаж.dxf» повреждён: в строке 8 «1.5» не является числом."},
        BadPlan{"unitsNotAnInteger", section("HEADER", "9\n$INSUNITS\n70\nmm\n") + "0\nEOF\n",
                "Чертёж «этаж.dxf» повреждён: в строке 8 «mm» не является целым числом."},
        BadPlan{"tooManyVertices", manyVertices(kMaxPolylineVertices + 1),
                "Чертёж «этаж.dxf» слишком велик: у полилинии в строке 5 больше 100000 вершин."},
        BadPlan{"blockInsertedIntoItself", selfInsertingBlock(),
                "Чертёж «этаж.dxf» не прочитан: блоки вложены глубже 16 уровней (или блок "
                "вставлен сам в себя)."}),
    [](const testing::TestParamInfo<BadPlan>& info) { return std::string(info.param.name); });

TEST(PlanRefusedFile, LargerThanTheBoundWithoutReadingIt) {
    const auto path = test::planFolder() / "large.dxf";
    { std::ofstream(path) << ""; }
    // Extends the empty file to one byte past the bound without writing that much data. The stream
    // above sits in a scope of its own so that the file is closed before it is resized.
    std::filesystem::resize_file(path, kMaxPlanFileBytes + 1);
    EXPECT_EQ(loadPlan(path).error, "Файл «large.dxf» слишком велик: в нём больше 256 МБ.");
    // The folder is shared with the other tests, so the oversized file is not left there. The
    // check above is not fatal, which lets the removal run even when it fails.
    std::filesystem::remove(path);
}

// The insert at (100, 0) repeats the block in 3 columns (code 70) 10 apart (44) and 2 rows (71) 5
// apart (45), which makes 6 contours. The last is in the third column and second row: 100 + 2 × 10
// = 120 and 0 + 5 = 5. Its polyline is on layer 0 inside the block, so it takes the insert's
// layer, Rooms. Without a header the units stay unset.
TEST(PlanWithAnArrayOfBlocks, GivesEveryCell) {
    const std::string plan =
        section("BLOCKS",
                "0\nBLOCK\n2\nR\n10\n0\n20\n0\n0\nLWPOLYLINE\n8\n0\n70\n1\n10\n0\n20\n0\n10\n6\n"
                "20\n0\n10\n6\n20\n4\n10\n0\n20\n4\n0\nENDBLK\n") +
        entities("0\nINSERT\n8\nRooms\n2\nR\n10\n100\n20\n0\n70\n3\n71\n2\n44\n10\n45\n5\n");
    const PlanRead read = readPlan(plan, "этаж.dxf");
    ASSERT_TRUE(read.drawing) << read.error;
    ASSERT_EQ(read.drawing->contours.size(), 6U);
    EXPECT_EQ(read.drawing->contours[5].layer, "Rooms");
    EXPECT_EQ(read.drawing->contours[5].points[0], (PlanPoint{120, 5}));
    EXPECT_FALSE(read.drawing->units);
}

// The layer table, the two contours, the text and the settings spell one Cyrillic layer in three
// ways, so matching has to fold more than ASCII letters. Both contours are the same 6 × 4
// rectangle: the layer counts two, and recognition makes the first a room and the second a
// problem.
TEST(PlanLayers, AreOneWhateverTheCaseOfTheirLetters) {
    const std::string room = "70\n1\n10\n0\n20\n0\n10\n6\n20\n0\n10\n6\n20\n4\n10\n0\n20\n4\n";
    const std::string plan =
        section("TABLES", "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nПОМЕЩЕНИЯ\n70\n0\n0\nENDTAB\n") +
        entities("0\nLWPOLYLINE\n8\nпомещения\n" + room + "0\nLWPOLYLINE\n8\nПомещения\n" + room +
                 "0\nTEXT\n8\nпомещения\n10\n1\n20\n1\n1\nКабинет\n");
    const PlanRead read = readPlan(plan, "этаж.dxf");
    ASSERT_TRUE(read.drawing) << read.error;
    ASSERT_EQ(read.drawing->layers.size(), 1U);
    EXPECT_EQ(read.drawing->layers[0].name, "ПОМЕЩЕНИЯ");  // as the table spells it
    EXPECT_EQ(read.drawing->layers[0].closedContours, 2U);
    PlanImportSettings settings;
    settings.layers = {"Помещения"};
    settings.units = PlanUnits::Metres;
    const PlanImport import = recognizeRooms(*read.drawing, settings);
    ASSERT_EQ(import.rooms.size(), 1U);  // the second lies on the first
    EXPECT_EQ(import.rooms[0].name, "Кабинет");
    EXPECT_EQ(import.problems.size(), 1U);
}

// --- What real plans draw besides rooms ----------------------------------------

std::vector<PlanPoint> box(double x0, double y0, double x1, double y1) {
    // The corners run counter-clockwise from the lower left as long as x0 < x1 and y0 < y1; the
    // closing side is implied.
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A drawing built in memory, so that recognition is tested without the DXF reader. An empty list
// of nameLayers means that no layer has been chosen for names.
struct DrawnCase {
    const char* name;
    PlanDrawing drawing;  // in metres, rooms on "R"
    std::vector<std::string> nameLayers;
    std::vector<std::string> rooms;     // their names
    std::vector<std::string> problems;  // their reasons' beginnings
};

class DrawnBesidesRooms : public testing::TestWithParam<DrawnCase> {};

// Names are compared as a whole list, so a missing, extra or reordered room fails. The count of
// problems is checked fatally because the loop indexes the expected reasons by it.
TEST_P(DrawnBesidesRooms, AreTakenAsArchitectsMeanThem) {
    PlanImportSettings settings;
    settings.layers = {"R"};
    settings.units = PlanUnits::Metres;
    settings.nameLayers = GetParam().nameLayers;
    const PlanImport import = recognizeRooms(GetParam().drawing, settings);
    std::vector<std::string> rooms;
    for (const Room& room : import.rooms) {
        rooms.push_back(room.name);
    }
    EXPECT_EQ(rooms, GetParam().rooms);
    ASSERT_EQ(import.problems.size(), GetParam().problems.size());
    for (std::size_t i = 0; i < import.problems.size(); ++i) {
        EXPECT_TRUE(import.problems[i].reason.starts_with(GetParam().problems[i]))
            << import.problems[i].reason;
    }
}

PlanDrawing namedOnATextLayer() {
    PlanDrawing d;
    d.contours = {{"R", box(0, 0, 6, 4)}, {"R", box(6, 0, 12, 4)}};
    // The first room has a text on another layer alone; the second has one on its own layer and
    // one on a furniture layer, and must keep its own. When names may come from "Надписи", a layer
    // this drawing lacks, the first room falls back to a numbered name.
    d.texts = {{"Тексты", {1, 1}, "Кабинет 5"}, {"R", {7, 1}, "Склад"}, {"Мебель", {8, 2}, "Стол"}};
    return d;
}

PlanDrawing buildingOutline() {
    PlanDrawing d;
    // A 20 × 10 m outline round two halves of 10 × 10 m, and a 1 m² box in the left half. The
    // outline is dropped in favour of the halves. The box lies in the outline too, but its reason
    // must name the room "Зал".
    d.contours = {{"R", box(0, 0, 20, 10)},
                  {"R", box(0, 0, 10, 10)},
                  {"R", box(10, 0, 20, 10)},
                  {"R", box(1, 1, 2, 2)}};
    d.texts = {{"R", {5, 5}, "Зал"}, {"R", {15, 5}, "Кухня"}};
    return d;
}

PlanDrawing tagInAFrame() {
    PlanDrawing d;
    // The frame is 0.6 × 0.3 m, or 0.18 m², so it is also below the least area of a room; the
    // reason expected is still that it frames a text. That text must then name the room around the
    // frame.
    d.contours = {{"R", box(0, 0, 6, 4)}, {"R", box(2, 2, 2.6, 2.3)}};
    d.texts = {{"R", {2.1, 2.1}, "G04"}};
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Plans, DrawnBesidesRooms,
    testing::Values(
        // A room without a name of its own takes the one on a text layer;
        // a room with one keeps it.
        DrawnCase{"namesOnALayerOfTheirOwn", namedOnATextLayer(), {}, {"Кабинет 5", "Склад"}, {}},
        DrawnCase{"namesFromTheLayersGivenOnly",
                  namedOnATextLayer(),
                  {"Надписи"},
                  {"Помещение 1", "Склад"},
                  {}},
        DrawnCase{"anOutlineRoundRooms",
                  buildingOutline(),
                  {},
                  {"Зал", "Кухня"},
                  {"контур содержит другие помещения, площадь 200 м²",
                   "контур лежит внутри контура помещения «Зал»"}},
        DrawnCase{"aFrameRoundATag", tagInAFrame(), {}, {"G04"}, {"рамка надписи"}}),
    [](const testing::TestParamInfo<DrawnCase>& info) { return std::string(info.param.name); });

// Circles and contours of two arcs are no rooms, and are said.
TEST(PlanCircles, AreProblemsNotRooms) {
    // The first circle is a CIRCLE of radius 2. The second is a closed polyline of two vertices 4
    // m apart, each with a bulge (code 42) of 1, a half circle, so it has the same radius. The
    // last contour is a plain 6 × 4 room.
    const std::string plan = entities(
        "0\nCIRCLE\n8\nR\n10\n20\n20\n0\n40\n2\n"
        "0\nLWPOLYLINE\n8\nR\n90\n2\n70\n1\n10\n30\n20\n0\n42\n1\n10\n34\n20\n0\n42\n1\n"
        "0\nLWPOLYLINE\n8\nR\n90\n4\n70\n1\n10\n0\n20\n0\n10\n6\n20\n0\n10\n6\n20\n4\n10\n0\n20\n"
        "4\n");
    const PlanRead read = readPlan(plan, "этаж.dxf");
    ASSERT_TRUE(read.drawing) << read.error;
    ASSERT_EQ(read.drawing->layers.size(), 1U);
    // Circles are counted apart from closed contours, and the polyline of two arcs goes with the
    // circles.
    EXPECT_EQ(read.drawing->layers[0].closedContours, 1U);
    EXPECT_EQ(read.drawing->layers[0].circles, 2U);
    PlanImportSettings settings;
    settings.layers = {"R"};
    settings.units = PlanUnits::Metres;
    const PlanImport import = recognizeRooms(*read.drawing, settings);
    EXPECT_EQ(import.rooms.size(), 1U);
    ASSERT_EQ(import.problems.size(), 2U);
    // 4π m² less what the chords within a centimetre of the arcs cut off:
    // 32 chords of 0,39 m, each leaving some 25 cm² of the circle.
    EXPECT_EQ(import.problems[0].reason, "окружность, площадь 12,49 м²");
    EXPECT_EQ(import.problems[1].reason, "окружность, площадь 12,49 м²");
}

// Each bound is passed on its own: 3000 × 20 has a side over 1000 m but 60 000 m² of area, 400 ×
// 300 has 120 000 m² but short sides, and 30 × 20 passes neither. The rooms are still imported; a
// warning pairs the index of its room with the text.
TEST(FloorPlanWarnings, ARoomTooLargeForItsUnitsIsImportedAndSaidSo) {
    // Rectangles of 3000 x 20, 400 x 300 and 30 x 20 units, side by side.
    std::string body;
    int left = 0;
    for (const auto& [x, y] : {std::pair{3000, 20}, std::pair{400, 300}, std::pair{30, 20}}) {
        const std::string x0 = std::to_string(left);
        const std::string x1 = std::to_string(left + x);
        const std::string y1 = std::to_string(y);
        body += "0\nLWPOLYLINE\n8\nR\n70\n1\n10\n" + x0 + "\n20\n0\n10\n" + x1 + "\n20\n0\n10\n" +
                x1 + "\n20\n" + y1 + "\n10\n" + x0 + "\n20\n" + y1 + "\n";
        // Leaves a gap of 100 units before the next rectangle, so they start at 0, 3100 and 3600
        // and neither touch nor contain one another.
        left += x + 100;
    }
    const PlanRead read = readPlan(entities(body), "этаж.dxf");
    ASSERT_TRUE(read.drawing) << read.error;
    PlanImportSettings settings;
    settings.layers = {"R"};
    settings.format = NumberFormat{","};
    settings.units = PlanUnits::Metres;
    const PlanImport metres = recognizeRooms(*read.drawing, settings);
    ASSERT_EQ(metres.rooms.size(), 3U);
    ASSERT_EQ(metres.warnings.size(), 2U);
    EXPECT_EQ(metres.warnings[0].first, 0U);
    EXPECT_EQ(metres.warnings[0].second,
              "сторона 3000 м длиннее 1000 м: проверьте единицы чертежа");
    EXPECT_EQ(metres.warnings[1].first, 1U);
    EXPECT_EQ(metres.warnings[1].second,
              "площадь 120000 м² больше 100000 м²: проверьте единицы чертежа");
    // The same drawing in millimetres has no side longer than 3 m, so neither bound can be passed.
    settings.units = PlanUnits::Millimetres;
    EXPECT_TRUE(recognizeRooms(*read.drawing, settings).warnings.empty());
}

// --- Texts -------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::string raw;
    bool mtext;
    DrawingEncoding encoding;
    std::string reads;
};

class DrawingTexts : public testing::TestWithParam<TextCase> {};

TEST_P(DrawingTexts, ReadAsTheyAreShown) {
    // Decoding comes first, so plainMText and plainText work on UTF-8 whatever the drawing's
    // encoding was.
    const std::string utf8 = decodeDrawingString(GetParam().raw, GetParam().encoding);
    EXPECT_EQ(GetParam().mtext ? plainMText(utf8) : plainText(utf8), GetParam().reads);
}

// A guess falls back to Windows-1251 when the bytes are not well-formed UTF-8: in C7 E0 EB the
// second byte cannot continue the first. Under declared UTF-8 a bad byte becomes U+FFFD, written
// EF BF BD, and its neighbours stay. In MTEXT a paragraph break reads as a space, but breaks at
// the end vanish; a stacked 1^2 reads 1/2; a lone backslash at the end is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, DrawingTexts,
    testing::Values(
        TextCase{"windows1251", "\xCA\xE0\xE1\xE8\xED\xE5\xF2 101", false,
                 DrawingEncoding::Windows1251, "Кабинет 101"},
        TextCase{"utf8", "Кабинет 101", false, DrawingEncoding::Utf8, "Кабинет 101"},
        TextCase{"guessedWindows1251", "\xC7\xE0\xEB", false, DrawingEncoding::Guess, "Зал"},
        TextCase{"guessedUtf8", "Зал", false, DrawingEncoding::Guess, "Зал"},
        TextCase{"illFormedUtf8", "A\xC0Z", false, DrawingEncoding::Utf8, "A\xEF\xBF\xBDZ"},
        TextCase{"unicodeEscapes", "\\U+0417\\U+0430\\U+043b \\U+2116 5", false,
                 DrawingEncoding::Guess, "Зал № 5"},
        TextCase{"specialSigns", "%%c100 %%d %%p1 100%%%", false, DrawingEncoding::Utf8,
                 "⌀100 ° ±1 100%"},
        TextCase{"paragraphs", "Зал\\Pзаседаний\\P\\P", true, DrawingEncoding::Utf8,
                 "Зал заседаний"},
        TextCase{"fontsHeightsColours", "{\\fArial|b1|i0|c204|p34;Зал} \\H2.5x;\\C1;№\\~1", true,
                 DrawingEncoding::Utf8, "Зал № 1"},
        TextCase{"underlinedAndEscapedSigns", "\\LКаб.\\l \\{1\\} \\\\", true,
                 DrawingEncoding::Utf8, "Каб. {1} \\"},
        TextCase{"stacked", "Ось \\S1^2;", true, DrawingEncoding::Utf8, "Ось 1/2"},
        TextCase{"codeAtTheEnd", "Зал\\", true, DrawingEncoding::Utf8, "Зал\\"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's floor plans as a script sees them: --import-plan's
// output, project and exit codes, and --building-dxf.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one finished call left behind. The two streams are kept apart because scripts read data
// from one and messages from the other; code keeps -1 until a normal exit has been seen, a value
// that none of the tests expects.
struct Result {
    std::string out;
    std::string err;
    int code = -1;
};

// Binary mode matters because PNG pictures are read through here as well as text. A file that
// can't be opened gives an empty string, so the comparison that follows fails instead of this
// helper.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The plans of tests/floorplan, drawn once for the program.
const fs::path& folder() {
    // The static is filled by the first call, and later calls return the same path. The refusal
    // cases below build their arguments with folder(), so that first call comes while gtest
    // registers the parameterised tests, before a test body runs.
    static const fs::path f = [] {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Cleanup at the end builds the same name again, so the two must change together.
        const fs::path p = fs::temp_directory_path() / ("sp-cli-plans-" + std::to_string(getpid()));
        fs::create_directories(p);
        const std::string command =
            std::string(SP_PYTHON) + " " + SP_MAKE_PLANS + " '" + p.string() + "'";
        // EXPECT, not ASSERT: the fatal macro returns without a value, which a lambda returning a
        // path can't do. After a failure the path is still returned, and the tests then fail on
        // the plans they miss.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return p;
    }();
    return f;
}

// Standard output comes through the pipe and standard error through a file, since popen carries
// one stream only. The arguments are pasted into a shell command, so callers must quote whatever
// the shell would split. Each call overwrites err.txt, which is why its text is copied into the
// result.
Result run(const std::string& args) {
    const fs::path err = folder() / "err.txt";
    // The tests compare Russian messages and decimal commas, so the locale is set here instead of
    // being taken from the tester's environment. With /dev/null as input, a read meets end of file
    // at once and can't hang the test.
    const std::string command = "env LC_ALL=ru_RU.UTF-8 " + std::string(SP_CLI_PATH) + " " + args +
                                " 2>'" + err.string() + "' </dev/null";
    Result r;
    // The deleter closes the pipe if appending throws before the explicit pclose below is reached.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        // Appending by count keeps zero bytes and copes with a last block shorter than the buffer.
        r.out.append(buffer, n);
    }
    // release() gives up ownership first; otherwise the deleter would close the same stream a
    // second time. pclose also waits for the command to end, so err.txt is complete when it is
    // read below.
    const int status = pclose(pipe.release());
    // The wait status is not the exit code itself: an exit with 64 has to be taken out of it by
    // WEXITSTATUS, and only after WIFEXITED says that there is one.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = fileText(err);
    return r;
}

// The single quotes are for the shell in run(), so the result is fit for an argument list but not
// for opening the file.
std::string plan(const char* name) {
    return "'" + (folder() / name).string() + "'";
}

// Text that isn't JSON gives a null document and so an empty object: a broken output shows up as
// missing keys or wrong sizes in the caller's checks, not as a crash.
QJsonObject jsonOf(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

TEST(CliImportPlan, PrintsTheRoomsAndProblemsAsJsonAndSaysWhichLayer) {
    const Result r = run("--import-plan " + plan("russian_r2000.dxf") + " --format json");
    ASSERT_EQ(r.code, 0) << r.err;
    // The 13 outlines are all accounted for below: 11 become rooms and 2 become problems.
    EXPECT_NE(r.err.find("слой помещений «Помещения»: замкнутых контуров 13"), std::string::npos)
        << r.err;
    const QJsonObject json = jsonOf(r.out);
    // QJsonObject returns its keys sorted, so this fixes which keys there are, not their order in
    // the output. An extra key fails too.
    EXPECT_EQ(json.keys(), (QStringList{"problems", "rooms", "units"}));
    EXPECT_EQ(json["units"].toString(), "mm");
    const QJsonArray rooms = json["rooms"].toArray();
    ASSERT_EQ(rooms.size(), 11);
    // Comparing the whole object also proves that a rectangle has no further keys. The sides are
    // in metres, while the origin stays in the drawing's units: 40000 mm is 40 m.
    EXPECT_EQ(rooms[3].toObject(), (QJsonObject{{"name", "Архив"},
                                                {"length", 8},
                                                {"width", 5},
                                                {"origin", QJsonArray{40000, 10000}},
                                                {"angle", -43}}));
    // A shaped room: an L of 6 × 6 m less a quarter, with its outline in
    // its own metres.
    const QJsonObject hall = rooms[7].toObject();
    EXPECT_EQ(hall["name"].toString(), "Холл");
    EXPECT_EQ(hall["length"].toDouble(), 6);
    // 6 × 6 = 36 m², less a quarter of 3 × 3 = 9, leaves 27. The cut gives the outline six
    // corners, and the inner one is the point (3, 3) looked for below.
    EXPECT_EQ(hall["area"].toDouble(), 27);
    EXPECT_EQ(hall["outline"].toArray().size(), 6);
    EXPECT_TRUE(hall["outline"].toArray().contains(QJsonArray{3, 3}));
    EXPECT_FALSE(rooms[3].toObject().contains("outline"));
    const QJsonArray problems = json["problems"].toArray();
    ASSERT_EQ(problems.size(), 2);
    // An outline without a name is told by its place in the drawing's units. The reason is text
    // for people, so it has a decimal comma even inside JSON.
    EXPECT_EQ(problems[0].toObject(), (QJsonObject{{"name", "без названия, у точки (20000; 30000)"},
                                                   {"reason", "площадь 0,25 м² меньше 0,5 м²"}}));
}

TEST(CliImportPlan, TextHasALinePerRoomAndTheProblemsOnStderr) {
    const Result r = run("--import-plan " + plan("metres_r2018.dxf"));
    ASSERT_EQ(r.code, 0) << r.err;
    // The fields are separated by tabs: name, length, width, the origin's two coordinates and the
    // angle. There is no heading line, and fractions have a comma, unlike the numbers in JSON.
    EXPECT_EQ(r.out,
              "Зал № 1\t12,5\t8\t0\t0\t0\n"
              "Кухня\t5,125\t4\t20\t5\t30\n"
              "Лаборатория\t9\t6,4\t40,5\t0\t90\n");
    const Result russian = run("--import-plan " + plan("russian_r2000.dxf"));
    EXPECT_NE(russian.err.find("не импортирован контур «без названия, у точки (20000; 30000)»: "
                               "площадь 0,25 м² меньше 0,5 м²"),
              std::string::npos)
        << russian.err;
}

TEST(CliImportPlan, SavesTheProjectWithThePlanAndTheFieldsGiven) {
    const std::string project = (folder() / "saved.sounderplan").string();
    const Result r =
        run("--import-plan " + plan("metres_r2018.dxf") +
            " --height 3,5 --noise 70 --mounting wall --save-project '" + project + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject saved = jsonOf(fileText(project));
    // No name was given, so the project takes the drawing's file name without its extension. The
    // plan entry below keeps the extension but not the folder.
    EXPECT_EQ(saved["name"].toString(), "metres_r2018");
    EXPECT_EQ(saved["plan"].toObject(), (QJsonObject{{"file", "metres_r2018.dxf"},
                                                     {"units", "m"},
                                                     {"layers", QJsonArray{"Помещения"}}}));
    const QJsonObject kitchen = saved["rooms"].toArray()[1].toObject();
    // The sizes and levels are saved as strings with a decimal comma, in the form in which
    // --height was given, while the placement below holds numbers. level0 was not among the
    // arguments, so its 98 is the tool's own value.
    EXPECT_EQ(kitchen["length"].toString(), "5,125");
    EXPECT_EQ(kitchen["height"].toString(), "3,5");
    EXPECT_EQ(kitchen["noise"].toString(), "70");
    EXPECT_EQ(kitchen["level0"].toString(), "98");
    EXPECT_EQ(kitchen["mounting"].toString(), "wall");
    EXPECT_EQ(kitchen["placement"].toObject(),
              (QJsonObject{{"origin", QJsonArray{20, 5}}, {"angle", 30}}));
    // The project calculates as any other (a wall room may end in a
    // message).
    const Result rooms = run("--project '" + project + "'");
    EXPECT_LE(rooms.code, 1) << rooms.err;
    // The tab after the name ties the match to the room's line in the table.
    EXPECT_NE(rooms.out.find("Кухня\t"), std::string::npos);
}

// A project of shaped rooms: its file is of version 2 with each shaped
// room's outline; the check and the economical layout look at the outline
// only; on the walls, a shaped room ends in its message.
TEST(CliImportPlan, ShapedRoomsAreCheckedOverTheirOutlineAndRefusedOnTheWalls) {
    const std::string project = (folder() / "shaped.sounderplan").string();
    ASSERT_EQ(
        run("--import-plan " + plan("shapes_r2018.dxf") + " --save-project '" + project + "'").code,
        0);
    const QJsonObject saved = jsonOf(fileText(project));
    EXPECT_EQ(saved["version"].toInt(), 2);
    const QJsonArray rooms = saved["rooms"].toArray();
    ASSERT_EQ(rooms.size(), 6);
    for (const QJsonValue& room : rooms) {
        EXPECT_GE(room.toObject()["outline"].toArray().size(), 4)
            << room.toObject()["name"].toString().toStdString();
    }
    const Result checked = run("--project '" + project + "' --check --economical --format json");
    ASSERT_EQ(checked.code, 0) << checked.err;
    for (const QJsonValue& value : jsonOf(checked.out)["rooms"].toArray()) {
        const QJsonObject room = value.toObject();
        // Names the room in a failure of the checks below, which would otherwise look alike for
        // each turn of the loop.
        SCOPED_TRACE(room["name"].toString().toStdString());
        EXPECT_TRUE(room["status"].toString().startsWith("Количество оповещателей - "));
        const QJsonObject check = room["check"].toObject();
        // The same demand from two sides: no share of the room lies below the required level, and
        // the weakest point reaches it.
        EXPECT_EQ(check["shareBelow"].toDouble(), 0);
        EXPECT_GE(check["weakest"].toObject()["level"].toDouble(), check["required"].toDouble());
        // The economical layout may need as many sounders as the ordinary one has rows, but not
        // more.
        EXPECT_LE(room["economical"].toObject()["count"].toInt(), room["rows"].toArray().size());
    }
    // The mounting is fixed at import, so the wall variant needs a second import under its own
    // file name.
    const std::string walls = (folder() / "shaped-walls.sounderplan").string();
    ASSERT_EQ(run("--import-plan " + plan("shapes_r2018.dxf") +
                  " --mounting wall --save-project '" + walls + "'")
                  .code,
              0);
    const Result refused = run("--project '" + walls + "' --format json");
    // The refusal sets the exit code to 1, yet the JSON is still printed in full, with the reason
    // as the room's status.
    EXPECT_EQ(refused.code, 1);
    const QJsonObject hall = jsonOf(refused.out)["rooms"].toArray()[0].toObject();
    EXPECT_EQ(hall["status"].toString(),
              "Настенный вариант рассчитывается только для прямоугольных помещений. Для "
              "помещения сложной формы выберите потолочный вариант");
}

TEST(CliImportPlan, ALayerChosenByNameAndUnitsForAUnitlessDrawing) {
    const Result walls = run("--import-plan " + plan("russian_r2000.dxf") +
                             " --layer Стены --layer Мебель --format json");
    ASSERT_EQ(walls.code, 0) << walls.err;
    // The furniture lies inside the walls' outline.
    EXPECT_EQ(jsonOf(walls.out)["rooms"].toArray().size(), 1);
    EXPECT_EQ(jsonOf(walls.out)["problems"].toArray().size(), 1);
    // The first test expects a line naming the layer that the tool picked; with the layers given
    // by the caller there is nothing to report.
    EXPECT_EQ(walls.err, "");
    // Layers are named without regard to case, as CAD programs take them.
    const Result shouted = run("--import-plan " + plan("russian_r2000.dxf") +
                               " --layer СТЕНЫ --layer мебель --format json");
    EXPECT_EQ(shouted.out, walls.out);
    EXPECT_EQ(shouted.err, "");
    const Result unitless = run("--import-plan " + plan("unitless_r12.dxf") + " --format json");
    // A drawing without units is not guessed at: the call ends with 64, the code for a wrong call,
    // and the message names the option to add.
    EXPECT_EQ(unitless.code, 64);
    EXPECT_NE(unitless.err.find("в чертеже «unitless_r12.dxf» не указаны единицы; задайте их: "
                                "--plan-units mm|cm|m|in|ft"),
              std::string::npos);
    const Result centimetres =
        run("--import-plan " + plan("unitless_r12.dxf") + " --plan-units cm --format json");
    ASSERT_EQ(centimetres.code, 0) << centimetres.err;
    // As metres, 3 km: imported, and said to be unlikely.
    const Result metres = run("--import-plan " + plan("unitless_r12.dxf") + " --plan-units m");
    // A doubtful size is a warning only, so the code stays 0 and the text goes to standard error.
    EXPECT_EQ(metres.code, 0) << metres.err;
    EXPECT_NE(metres.err.find("помещение «Tambur»: сторона 3000 м длиннее 1000 м: проверьте "
                              "единицы чертежа"),
              std::string::npos)
        << metres.err;
    // 3000 × 2000 drawn as millimetres, taken as centimetres.
    const QJsonObject room = jsonOf(centimetres.out)["rooms"].toArray()[0].toObject();
    // 3000 units of a centimetre are 30 m; as millimetres they would have been 3.
    EXPECT_EQ(room["length"].toDouble(), 30);
    EXPECT_EQ(jsonOf(centimetres.out)["units"].toString(), "cm");
    // A drawing that names its units keeps them, and says so.
    const Result named =
        run("--import-plan " + plan("russian_r2000.dxf") + " --plan-units cm --format json");
    ASSERT_EQ(named.code, 0) << named.err;
    EXPECT_EQ(jsonOf(named.out)["units"].toString(), "mm");
    // 6000 units at the drawing's own millimetres make 6 m. Had --plan-units cm been applied, the
    // side would be 60.
    EXPECT_EQ(jsonOf(named.out)["rooms"].toArray()[0].toObject()["length"].toDouble(), 6);
    EXPECT_NE(named.err.find("в чертеже «russian_r2000.dxf» указаны единицы mm; --plan-units cm "
                             "не применяется"),
              std::string::npos)
        << named.err;
}

// One refused call. The name becomes part of the gtest test name, so it may hold only letters,
// digits and underscores; says is a fragment of the message, not the whole of it.
struct Refusal {
    const char* name;
    std::string args;
    int code;
    std::string says;
};

class CliImportPlanRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(CliImportPlanRefuses, WithItsCodeAndReason) {
    // The length 9 is given because the text holds zero bytes: six characters and three zeros,
    // where a plain C string would end after the sixth. The temporary stream is closed at the end
    // of the statement, so the file is complete before the tool runs.
    std::ofstream(folder() / "drawing.dwg", std::ios::binary) << std::string("AC1027\0\0\0", 9);
    const Result r = run(GetParam().args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    // A refused call must leave standard output empty, so a script can't take a part of a result
    // for a whole one.
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CliImportPlanRefuses,
    testing::Values(
        Refusal{"missingFile", "--import-plan нет.dxf", 4,
                "Не удалось прочитать файл «нет.dxf»: такого файла нет."},
        Refusal{"dwg", "--import-plan " + (folder() / "drawing.dwg").string(), 4,
                "— чертёж DWG, а SounderPlan читает DXF."},
        Refusal{"unknownLayer",
                "--import-plan " + (folder() / "russian_r2000.dxf").string() + " --layer Окна", 4,
                "нет слоя «Окна»; его слои: «0», «Defpoints», «Помещения», «Стены», «Мебель»"},
        Refusal{"sidesGiven",
                "--import-plan " + (folder() / "russian_r2000.dxf").string() + " --length 5", 64,
                "длина и ширина помещений берутся из плана"},
        Refusal{"withProject", "--import-plan a.dxf --project b.sounderplan", 64,
                "--import-plan задаётся только с"},
        Refusal{"layerAlone", "--layer Помещения", 64,
                "--layer, --name-layer, --plan-units и --save-project задаются только с "
                "--import-plan"},
        Refusal{"unknownUnits", "--import-plan a.dxf --plan-units km", 64,
                "--plan-units принимает mm, cm, m, in или ft"},
        Refusal{"buildingWithoutProject", "--building-dxf b.dxf", 64,
                "--building-dxf и --building-plan записывают расстановку проекта на плане и "
                "задаются только с --project"},
        Refusal{"buildingPlanNotPng", "--project p.sounderplan --building-plan b.svg", 64,
                "--building-plan записывает рисунок PNG: имя файла с расширением .png"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(CliBuildingDxf, WritesThePlacedRoomsAndNamesTheOthers) {
    const std::string project = (folder() / "building.sounderplan").string();
    ASSERT_EQ(
        run("--import-plan " + plan("metres_r2018.dxf") + " --save-project '" + project + "'").code,
        0);
    // A room typed by hand beside the plan's.
    std::string text = fileText(project);
    // Without a "placement" entry the room has no position on the plan, which is what makes it
    // typed by hand. The comma at the end joins it to the room that follows.
    const std::string room =
        R"({"name": "Вручную", "length": "5", "width": "3", "height": "2,6", "noise": "60", )"
        R"("level0": "98", "level90": "90", "mounting": "ceiling"}, )";
    // The first brace after the "rooms" key opens the first room, so the new one goes in front of
    // it. This relies on the import having saved at least one room.
    text.insert(text.find('{', text.find("\"rooms\"")), room);
    std::ofstream(project, std::ios::binary) << text;
    const std::string drawing = (folder() / "building.dxf").string();
    const Result r =
        run("--project '" + project + "' --economical --building-dxf '" + drawing + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole of standard error is compared: the room left out is named, nothing else is said,
    // and the code above is still 0.
    EXPECT_EQ(r.err,
              "sounderplan-cli: Не размещены на плане (введены вручную), в чертёж не вошли: "
              "«Вручную».\n");
    const std::string dxf = fileText(drawing);
    EXPECT_NE(dxf.find("  0\nSECTION\n  2\nHEADER\n"), std::string::npos) << dxf.substr(0, 80);
    // In DXF a group code and its value stand on lines of their own; 6 as $INSUNITS means metres,
    // the units of the imported plan.
    EXPECT_NE(dxf.find("$INSUNITS\n 70\n6\n"), std::string::npos);
    // The picture of the floor, as the project window's view draws it.
    const std::string picture = (folder() / "building.png").string();
    ASSERT_EQ(run("--project '" + project + "' --building-plan '" + picture + "'").code, 0);
    const std::string png = fileText(picture);
    // The signature takes 8 bytes, the header chunk's length and type 8 more, then width and
    // height 4 each: 24 bytes, all read below.
    ASSERT_GE(png.size(), 24U);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Its width and height, from the header: 1600 × 1000.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x06\x40\0\0\x03\xe8", 8));
    // Unwritable: code 3 with the reason.
    const Result unwritable = run("--project '" + project + "' --building-dxf '" +
                                  (folder() / "нет" / "b.dxf").string() + "'");
    EXPECT_EQ(unwritable.code, 3);
    // The tool must not create the missing folder on its way to the failure.
    EXPECT_FALSE(fs::exists(folder() / "нет"));
}

// Removes the plans when the program's static objects are destroyed. The path is built anew
// because the static in folder() is made later than this object and so destroyed earlier; calling
// folder() here would return a dead path, or draw the plans if nothing had asked for them.
struct Cleanup {
    ~Cleanup() {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program abnormally. A folder that was never made is
        // no error.
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("sp-cli-plans-" + std::to_string(getpid())),
                       ec);
    }
} cleanup;

}  // namespace

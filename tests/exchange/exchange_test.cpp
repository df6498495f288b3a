// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF drawing and the XLSX workbook, read back by readers that share
// nothing with their writers: ezdxf and openpyxl (read_back.py).

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "exchange/dxf_plan.h"
#include "exchange/xlsx_table.h"
#include "tests/support/seeded_rooms.h"

namespace sp {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;
using testing_support::seededRooms;

// Handed to tableXlsx as the date of the calculation, so the workbook does not depend on the day
// the tests run. checkXlsx expects it in cell B10 as the literal 2026-12-15, so the two must
// change together.
constexpr std::chrono::year_month_day kDay{std::chrono::year{2026}, std::chrono::month{12},
                                           std::chrono::day{15}};

// Strict, locale-independent parse: the number must fill the whole text, so "1.5x" fails though
// its start is a number. A text with no number leaves the NaN in place, which then equals nothing
// in the caller's comparison as well. The failure is recorded, but the caller goes on.
double real(const std::string& text) {
    double value = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "no real: " << text;
    return value;
}

// A calculation of one room, drawn on no picture, as the window runs it.
struct RoomRun {
    // The decimal comma is the default because the rooms of these tests are typed with one, as in
    // "30,5".
    explicit RoomRun(const Inputs& in, NumberFormat format = NumberFormat{","})
        : inputs(in), calc(std::move(format), canvas) {
        outcome = calc.Raschet(in);
    }
    // A copy of the typed fields, which checkXlsx needs again to build the report the workbook is
    // compared with.
    Inputs inputs;
    // Must stay declared before calc: members are initialised in the order of declaration, and
    // calc's constructor takes this canvas.
    NullCanvas canvas{kPlanWidth, kPlanHeight};
    Calculation calc;
    RunOutcome outcome;
};

// A temporary folder that lives as long as the object. Its name depends on the process id alone,
// so test processes running side by side do not meet, but within one process there should be one
// alive at a time: the destructor removes the whole folder.
class ScratchFolder {
public:
    ScratchFolder()
        : path_(fs::temp_directory_path() / ("sp-exchange-" + std::to_string(getpid()))) {
        // Succeeds also when the folder exists already, left over from a run that ended early.
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing,
        // which a destructor must not do.
        fs::remove_all(path_, ignored);
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        const fs::path file = path_ / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before the path goes to the reader process. Binary mode keeps the bytes as the writer
        // made them.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    fs::path path_;
};

// What the reader found in each file, by path: one line of fields a fact.
std::map<std::string, std::vector<Fields>> readBack(const std::string& kind,
                                                    const std::vector<std::string>& paths) {
    // One command reads the whole list of files, so the Python interpreter starts once for a batch
    // of rooms, not once a room. The quotes keep a path with spaces one word for the shell; a path
    // must not hold a single quote itself.
    std::string command = std::string(SP_PYTHON) + " " + SP_READ_BACK + " " + kind;
    for (const std::string& path : paths) {
        command += " '" + path + "'";
    }
    // The deleter closes the pipe if appending to out throws; on the normal way out the pipe is
    // released below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[65536];
    // Read to the end before closing: the reader could otherwise block on a full pipe or be cut
    // off while writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        out.append(buffer, n);
    }
    // release() gives up ownership so that the deleter does not close the pipe a second time, and
    // the reader's exit status can be checked here. A script that failed halfway is thus noticed
    // even if it had printed some facts.
    EXPECT_EQ(pclose(pipe.release()), 0) << command;
    std::map<std::string, std::vector<Fields>> files;
    // Points into the map; the entries of a std::map stay where they are when others are added.
    std::vector<Fields>* current = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        Fields fields;
        std::istringstream split(line);
        // An empty field at the end of a line is not produced: "LAYER", a name and an empty
        // description give two fields, not three. Users of a last field that may be empty
        // therefore look at the size first.
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        // A FILE line opens the record of one path, and the facts after it belong to that path
        // until the next one. The entry is made even if no fact follows, so the number of entries
        // is the number of files read. Lines before the first FILE line are dropped.
        if (fields.size() == 2 && fields[0] == "FILE") {
            current = &files[fields[1]];
        } else if (current != nullptr) {
            current->push_back(std::move(fields));
        }
    }
    return files;
}

// Keeps the facts in the order the reader gave them, which checkDxf relies on to match inserts and
// circles with table rows and to find the last text. Field 0 is the kind itself, so the content
// starts at field 1.
std::vector<Fields> kindOf(const std::vector<Fields>& facts, const std::string& kind) {
    std::vector<Fields> found;
    for (const Fields& f : facts) {
        if (f[0] == kind) {
            found.push_back(f);
        }
    }
    return found;
}

// --- DXF ---------------------------------------------------------------------

constexpr double kLevelSlack = 1e-6;  // dB

// Whether one of the sounders, pointing square into the room from a wall it
// lies on, gives every point the same level (the given one, if any), within
// kLevelSlack.
bool onOneLevel(const Acoustics& acoustics, const std::vector<Placement>& sounders, double a,
                double b, const std::vector<std::pair<double, double>>& points,
                std::optional<double> target) {
    // A polyline with its points all on the room's edge leaves nothing to compare. Returning true
    // here also matters to checkDxf: its failure message reads the first inner point, and is not
    // built for an empty list.
    if (points.empty()) {
        return true;
    }
    // Taken by value, since the facing is overwritten below.
    for (Placement p : sounders) {
        std::vector<Facing> inward;
        // Exact comparison: a sounder counts as on a wall when its coordinate is the same double
        // as the side. One in a corner lies on two walls and is tried with both facings; one on no
        // wall is not tried at all.
        if (p.y == 0) {
            inward.push_back(Facing::PlusY);
        }
        if (p.y == b) {
            inward.push_back(Facing::MinusY);
        }
        if (p.x == 0) {
            inward.push_back(Facing::PlusX);
        }
        if (p.x == a) {
            inward.push_back(Facing::MinusX);
        }
        for (Facing facing : inward) {
            // Replaces the facing the placement came with, so the answer depends on the sounder's
            // position and the walls, not on the planner's choice.
            p.facing = facing;
            // Without a target the first point sets the level, and the others must match it; with
            // one, the first point has to match as well. A zone contour is thus tied to the
            // required level, a level line merely to being level.
            const double level =
                target.value_or(levelAt(acoustics, p, points.front().first, points.front().second));
            bool all = true;
            for (const auto& [x, y] : points) {
                all = all && std::abs(levelAt(acoustics, p, x, y) - level) <= kLevelSlack;
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

// Compares one drawing with the calculation it was made from. The header, layers, block, status
// line and extents are checked for each run; a run that ended in a message then returns early, and
// the rest compares the layout with the result table. A failed ASSERT leaves this function alone,
// so readBackEach still goes on to the next room.
void checkDxf(const RoomRun& run, const std::vector<Fields>& facts) {
    const Calculation& calc = run.calc;
    const CalcState& st = calc.state();
    const ResultTable& tab = calc.table();

    // Header variables outside this map are passed over. In DXF the unit code 6 stands for metres,
    // the unit of the room's sides, and code page 1251 holds the Cyrillic of the layer names and
    // the status line.
    const std::map<std::string, std::string> expectedHeader = {
        {"$ACADVER", "AC1015"}, {"$INSUNITS", "6"}, {"$DWGCODEPAGE", "ANSI_1251"}};
    for (const Fields& f : kindOf(facts, "HEADER")) {
        if (expectedHeader.count(f[1]) != 0) {
            EXPECT_EQ(f[2], expectedHeader.at(f[1])) << f[1];
        }
    }
    const auto audit = kindOf(facts, "AUDIT");
    // Stops here if the count is wrong, as the next line indexes the first entry.
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0][1], "0") << "ezdxf's audit found errors";

    std::map<std::string, std::string> layers;
    for (const Fields& f : kindOf(facts, "LAYER")) {
        // A layer without a description comes as two fields, see readBack. A layer missing
        // altogether reads as an empty text below and fails its comparison.
        layers[f[1]] = f.size() > 2 ? f[2] : "";
    }
    EXPECT_EQ(layers["ROOM"], "Помещение: контур, оси координат, строка состояния");
    EXPECT_EQ(layers["SOUNDERS"], "Оповещатели с номерами");
    EXPECT_EQ(layers["ZONES"], "Зоны покрытия оповещателей");
    EXPECT_EQ(layers["LEVELS"], "Линии равного уровня настенных оповещателей");

    const auto block = kindOf(facts, "BLOCK");
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0], (Fields{"BLOCK", "SOUNDER", "CIRCLE:0.15", "LINE", "LINE", "ATTDEF:N"}));

    // The status line, read back in Russian, and on a drawn plan above the
    // room.
    const auto texts = kindOf(facts, "TEXT");
    int statusTexts = 0;
    for (const Fields& f : texts) {
        EXPECT_EQ(f[1], "ROOM");
        if (f[5] == calc.status()) {
            ++statusTexts;
            if (calc.drawn()) {
                EXPECT_GT(real(f[3]), st.b) << "the status line is not above the room";
            }
        }
    }
    EXPECT_EQ(statusTexts, 1) << calc.status();

    // The extents and the limits enclose every entity as ezdxf measures it
    // (where it was asked to), texts included, to the last bits of its
    // arithmetic; the status line comes last, drawn on top, and on a plan
    // above everything else, where nothing crosses it.
    std::map<std::string, std::pair<double, double>> corners;
    for (const Fields& f : kindOf(facts, "EXTENTS")) {
        corners[f[1]] = {real(f[2]), real(f[3])};
    }
    // Not fatal: missing corners read as (0, 0) from here on, and the box check below passes over
    // its comparisons unless there are four, so one missing variable does not bring a failure for
    // each entity.
    EXPECT_EQ(corners.size(), 4u) << "the header lacks extents or limits";
    EXPECT_EQ(corners["$LIMMIN"], corners["$EXTMIN"]);
    EXPECT_EQ(corners["$LIMMAX"], corners["$EXTMAX"]);
    const auto [left, bottom] = corners["$EXTMIN"];
    const auto [right, top] = corners["$EXTMAX"];
    // The slack grows with the largest coordinate, as rounding errors do. The lower left corner is
    // negated because it is normally at or below zero. For extents from (-2, -3) to (30, 14) the
    // largest is 30 and the slack 3e-11.
    const double slack = 1e-12 * std::max({1.0, -left, -bottom, right, top});
    const auto boxes = kindOf(facts, "BOX");
    // Minus infinity lets a drawing whose single entity is the status line pass the comparison
    // below.
    double highestBelowTitle = -INFINITY;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Fields& f = boxes[i];
        EXPECT_TRUE(corners.size() != 4 ||
                    (real(f[2]) >= left - slack && real(f[3]) >= bottom - slack &&
                     real(f[4]) <= right + slack && real(f[5]) <= top + slack))
            << f[1] << " (" << f[2] << ", " << f[3] << ") to (" << f[4] << ", " << f[5]
            << ") is outside the extents (" << left << ", " << bottom << ") to (" << right << ", "
            << top << ")";
        // The last box belongs to the status line and is left out, as it is compared with the
        // highest top of the others.
        if (i + 1 < boxes.size()) {
            highestBelowTitle = std::max(highestBelowTitle, real(f[5]));
        }
    }
    // No boxes means the reader was not asked to measure the entities.
    if (!boxes.empty()) {
        EXPECT_EQ(boxes.back()[1], "TEXT");
        EXPECT_GT(real(boxes.back()[3]), highestBelowTitle) << "something crosses the status line";
    }
    EXPECT_EQ(texts.back()[5], calc.status()) << "the status line is not the last text";

    const auto inserts = kindOf(facts, "INSERT");
    // A message run has no layout: the status line must be the one text, with no sounder, polyline
    // or circle beside it.
    if (!calc.drawn()) {
        EXPECT_EQ(texts.size(), 1u);
        EXPECT_TRUE(inserts.empty());
        EXPECT_TRUE(kindOf(facts, "POLY").empty());
        EXPECT_TRUE(kindOf(facts, "CIRCLE").empty());
        return;
    }

    // One insert per table row, in order, exactly at the values its cells
    // read, numbered as the row.
    const int rows = tab.rowCount() - 1;
    // Fatal, because the loop indexes the inserts by table row. Row 0 of the table is its heading,
    // so row i goes with insert i - 1.
    ASSERT_EQ(static_cast<int>(inserts.size()), rows);
    for (int i = 1; i <= rows; ++i) {
        const Fields& f = inserts[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(f[1], "SOUNDERS");
        EXPECT_EQ(f[2], "SOUNDER");
        // Compared without a tolerance: the coordinate in the file has to read back as the very
        // double that the cell's text gives.
        EXPECT_EQ(real(f[3]), calc.cellValue(1, i)) << "row " << i;
        EXPECT_EQ(real(f[4]), calc.cellValue(2, i)) << "row " << i;
        ASSERT_EQ(f.size(), 6u);
        EXPECT_EQ(f[5], "N=" + tab.cell(0, i));
    }

    // Nothing leaves the room but the title and the axes: the outline is the
    // room, every polyline lies in it, every circle's centre is a sounder's.
    const double a = st.a;
    const double b = st.b;
    // The field of the sounders where the drawing puts them: at the table's
    // positions, pointing as the planner turned them.
    const std::optional<SoundField> exact = soundFieldOf(calc);
    // Used below for its acoustics and its required level; the positions come from the table
    // instead.
    ASSERT_TRUE(exact.has_value());
    std::vector<Placement> drawn = calc.placements();
    ASSERT_EQ(static_cast<int>(drawn.size()), tab.rowCount() - 1);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The table holds rounded positions, and the inserts stand at those. A sounder planned at
        // 12.3456 m and written as 12.35 is 4 mm off, enough to shift levels beyond kLevelSlack,
        // so the lines must be checked against the written position.
        drawn[i].x = calc.cellValue(1, static_cast<int>(i) + 1);
        drawn[i].y = calc.cellValue(2, static_cast<int>(i) + 1);
    }
    const double required = exact->requiredLevel();
    int outlines = 0;
    std::set<int> greys;
    for (const Fields& f : kindOf(facts, "POLY")) {
        std::vector<double> xy;
        // The coordinates start at field 5, as x and y in turn. Before them come the kind, the
        // layer, a flag that is 1 for the room and 0 for other polylines, the colour index and the
        // packed RGB colour.
        for (std::size_t k = 5; k < f.size(); ++k) {
            xy.push_back(real(f[k]));
        }
        if (f[1] == "ROOM") {
            ++outlines;
            EXPECT_EQ(f[2], "1");
            // The corners run anticlockwise from the origin, and the first is not repeated at the
            // end.
            EXPECT_EQ(xy, (std::vector<double>{0, 0, a, 0, a, b, 0, b}));
            continue;
        }
        // Past the room's own outline, polylines belong to wall layouts; the zones of a ceiling
        // layout are circles, checked further down.
        ASSERT_EQ(calc.mounting(), Mounting::Wall) << "a polyline on " << f[1];
        EXPECT_EQ(f[2], "0");
        std::vector<std::pair<double, double>> inner;
        for (std::size_t k = 0; k + 1 < xy.size(); k += 2) {
            const double x = xy[k];
            const double y = xy[k + 1];
            // No slack here: a clipped point must lie exactly on the side, not a rounding error
            // past it.
            ASSERT_TRUE(x >= 0 && x <= a && y >= 0 && y <= b)
                << f[1] << " point (" << x << ", " << y << ") off the room " << a << " x " << b;
            // Points on the edge are left out, because there a contour may follow the wall instead
            // of a level.
            if (x > 0 && x < a && y > 0 && y < b) {
                inner.emplace_back(x, y);
            }
        }
        // Off the room's edge, where clipping put no point, a zone contour
        // runs along the required level of one sounder, and a level line
        // along one level of one sounder.
        EXPECT_TRUE(onOneLevel(exact->acoustics(), drawn, a, b, inner,
                               f[1] == "ZONES" ? std::optional<double>(required) : std::nullopt))
            << f[1] << " polyline of " << inner.size() << " inner points, the first at ("
            << inner.front().first << ", " << inner.front().second << ")";
        if (f[1] == "LEVELS") {
            // A grey has three equal bytes, so the top one must rebuild the whole number: 1315860
            // shifted right by 16 gives 20, and 20 in all three places gives 1315860 again. The
            // allowed greys are the ten steps of 20 from 20 to 200.
            const int rgb = std::stoi(f[4]);
            const int r = rgb >> 16;
            EXPECT_EQ(rgb, (r << 16) | (r << 8) | r) << "not a grey";
            EXPECT_TRUE(r % 20 == 0 && r >= 20 && r <= 200) << "grey " << r;
            greys.insert(r);
            // Colour index 256 means "as the layer" in DXF, which would give the lines of
            // different levels one colour.
            EXPECT_NE(f[3], "256") << "a level line without its own colour";
        } else {
            EXPECT_EQ(f[1], "ZONES");
        }
    }
    EXPECT_EQ(outlines, 1);

    const auto circles = kindOf(facts, "CIRCLE");
    if (calc.mounting() == Mounting::Ceiling) {
        // One zone a sounder, in the order of the table, so that circle i - 1 can be matched with
        // row i.
        ASSERT_EQ(static_cast<int>(circles.size()), rows);
        for (int i = 1; i <= rows; ++i) {
            const Fields& f = circles[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(f[1], "ZONES");
            const double x = real(f[2]);
            const double y = real(f[3]);
            EXPECT_EQ(x, calc.cellValue(1, i));
            EXPECT_EQ(y, calc.cellValue(2, i));
            EXPECT_EQ(real(f[4]), st.rP);
        }
    } else {
        EXPECT_TRUE(circles.empty());
    }

    // The axes: left of and below the room, as the window draws them above
    // and left of it.
    for (const Fields& f : kindOf(facts, "LINE")) {
        EXPECT_EQ(f[1], "ROOM");
        EXPECT_TRUE(real(f[2]) < 0 || real(f[3]) < 0) << "an axis inside the room";
    }
}

// The first six arguments are all strings in the order of the fields of Inputs, so two swapped
// ones compile without a word. The outline is left empty: these rooms are rectangles.
Inputs room(std::string length, std::string width, std::string height, std::string noise,
            std::string level0, std::string level90, Mounting mounting) {
    return Inputs{std::move(length), std::move(width),   std::move(height), std::move(noise),
                  std::move(level0), std::move(level90), mounting};
}

const Inputs kCeilingExample = room("30", "12", "4", "70", "100", "88", Mounting::Ceiling);
// WallExampleHasEveryLevelLine counts the greys and zones of this very room, so other figures here
// change what it must expect.
const Inputs kWallExample = room("30,5", "23,5", "2,6", "60", "98", "98", Mounting::Wall);

// Writes each room's file as write makes it, reads them all back at once
// and checks each with what the reader found.
template <typename Write, typename Check>
void readBackEach(const std::vector<Inputs>& rooms, const std::string& kind, Write write,
                  Check check, const std::string& reader = "") {
    // Outlives the call to the reader, which opens the files by path; they are removed when the
    // function returns.
    const ScratchFolder folder;
    // Held by pointer so that a growing vector does not move a run, whose calc was built on the
    // canvas beside it.
    std::vector<std::unique_ptr<RoomRun>> runs;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        runs.push_back(std::make_unique<RoomRun>(rooms[i]));
        // A room that does not convert is a mistake in the test's own input. A run that ends in a
        // message is let through, and the check deals with it.
        ASSERT_NE(runs.back()->outcome.kind, RunOutcome::Kind::ConversionError);
        // The index keeps the names apart, and the returned path is the key under which the facts
        // come back.
        paths.push_back(folder.write("room" + std::to_string(i) + "." + kind,
                                     write(rooms[i], runs.back()->calc)));
    }
    // The kind names the file's extension, and also the script's mode unless a reader is given:
    // "dxf-boxes" reads the same .dxf files in another mode.
    const auto files = readBack(reader.empty() ? kind : reader, paths);
    // Fatal, so that a reader that gave up early ends the test here and not in a failed lookup
    // below.
    ASSERT_EQ(files.size(), paths.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const Inputs& in = rooms[i];
        SCOPED_TRACE(in.length + " x " + in.width + ", " + in.height + " m, " + in.noise + ", " +
                     in.level0 + "/" + in.level90 + " dB, " +
                     (in.mounting == Mounting::Wall ? "wall" : "ceiling"));
        check(*runs[i], files.at(paths[i]));
    }
}

void checkDxfOf(const std::vector<Inputs>& rooms, const std::string& reader = "dxf") {
    readBackEach(
        rooms, "dxf", [](const Inputs&, const Calculation& calc) { return planDxf(calc); },
        checkDxf, reader);
}

TEST(DxfPlan, WorkedExamplesReadBack) {
    checkDxfOf({kCeilingExample, kWallExample}, "dxf-boxes");
}

// Circles past the walls, sounders on them, long and short status lines,
// texts larger than the room.
TEST(DxfPlan, ExtentsEncloseEveryEntity) {
    // The seeds are fixed, so the same rooms come up in each run and a failure can be repeated.
    std::vector<Inputs> rooms = seededRooms(12, Mounting::Ceiling, 20261217);
    for (const Inputs& in : seededRooms(12, Mounting::Wall, 20261218)) {
        rooms.push_back(in);
    }
    rooms.push_back(room("5,5", "3", "2,6", "60", "98", "90", Mounting::Ceiling));
    rooms.push_back(room("1000", "1", "2,6", "60", "98", "90", Mounting::Wall));
    rooms.push_back(room("0,5", "0,5", "2,6", "60", "98", "90", Mounting::Ceiling));
    checkDxfOf(rooms, "dxf-boxes");
}

TEST(DxfPlan, SeededCeilingRoomsReadBack) {
    checkDxfOf(seededRooms(200, Mounting::Ceiling, 20261215));
}

TEST(DxfPlan, SeededWallRoomsReadBack) {
    checkDxfOf(seededRooms(200, Mounting::Wall, 20261216));
}

TEST(DxfPlan, WallExampleHasEveryLevelLine) {
    const ScratchFolder folder;
    const RoomRun run(kWallExample);
    const std::string path = folder.write("wall.dxf", planDxf(run.calc));
    const auto facts = readBack("dxf", {path}).at(path);
    std::set<std::string> greys;
    int zones = 0;
    for (const Fields& f : kindOf(facts, "POLY")) {
        if (f[1] == "LEVELS") {
            // Kept as the decimal text of the packed colour, the form in which the expected set is
            // built below.
            greys.insert(f[4]);
        }
        zones += f[1] == "ZONES" ? 1 : 0;
    }
    // Line 10 is at the level where the line first touches the axis: for
    // this sounder that is one point, which the window's plan does not show
    // either. The other nine greys, 20 to 180, and a zone for each of the
    // four sounders.
    std::set<std::string> nine;
    for (int r = 1; r <= 9; ++r) {
        const int g = 20 * r;
        // The first grey, 20, packs to 1315860 and the ninth, 180, to 11842740.
        nine.insert(std::to_string((g << 16) | (g << 8) | g));
    }
    EXPECT_EQ(greys, nine);
    // A lower bound, since this counts polylines and one zone may take more than one.
    EXPECT_GE(zones, 4);
}

// Noise of 95 dB with the margin of 15 asks for 110 dB, more than the 100 dB the sounder gives at
// 1 m. checkDxf then takes its early return for a run without a layout.
TEST(DxfPlan, MessageRunGivesItsStatusAlone) {
    // Too loud a room for the sounder: the run ends in a message.
    checkDxfOf({room("30", "12", "4", "95", "100", "88", Mounting::Ceiling)}, "dxf-boxes");
}

// The C library's locale decides how dxflib's own writer prints reals; the
// drawing must not depend on it.
TEST(DxfPlan, IgnoresTheCLibrarysLocale) {
    // Calculated before the locale changes, so the two drawings come from one and the same
    // calculation and can differ through planDxf alone.
    const RoomRun run(kWallExample);
    const std::string plain = planDxf(run.calc);
    // Copied into a string, because a later setlocale call may overwrite the text the pointer
    // leads to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "ru_RU.UTF-8 is not installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::string russian = planDxf(run.calc);
    // The locale belongs to the whole process, so it is put back before the comparison and before
    // other tests run.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(russian, plain);
}

// --- XLSX --------------------------------------------------------------------

struct Cell {
    // The reader's letter for the cell: n for a number, s for text, d for a date.
    std::string type;
    std::string value;
    std::string format;
};

// Indexed by sheet name, then by cell reference such as "B2". The format is the last field of a
// fact and may be missing when empty, see readBack.
std::map<std::string, std::map<std::string, Cell>> cellsOf(const std::vector<Fields>& facts) {
    std::map<std::string, std::map<std::string, Cell>> sheets;
    for (const Fields& f : kindOf(facts, "CELL")) {
        sheets[f[1]][f[2]] = Cell{f[3], f[4], f.size() > 5 ? f[5] : ""};
    }
    return sheets;
}

// Compares one workbook with its run: first the two sheets and their order, then the positions
// against the result table, then the inputs sheet from top to bottom. That sheet has the typed
// fields from row 2, the result and date in rows 9 and 10, and the coverage figures from row 12 if
// there is a layout. A new input field would move the fixed rows.
void checkXlsx(const RoomRun& run, const std::vector<Fields>& facts) {
    const Calculation& calc = run.calc;
    const ResultTable& tab = calc.table();

    std::vector<std::string> sheetNames;
    for (const Fields& f : kindOf(facts, "SHEET")) {
        sheetNames.push_back(f[1]);
        if (f[1] == kSoundersSheet) {
            ASSERT_EQ(f.size(), 3u);
            EXPECT_EQ(f[2], "A2") << "the header row is not frozen";
        }
    }
    EXPECT_EQ(sheetNames, (std::vector<std::string>{kSoundersSheet, kInputsSheet}));

    auto sheets = cellsOf(facts);
    // Looking up a missing cell adds an empty one, so it shows as a failed comparison and not as a
    // crash. The reference stays valid when the other sheet is looked up later.
    auto& sounders = sheets[kSoundersSheet];
    EXPECT_EQ(sounders["A1"].value, "№");
    EXPECT_EQ(sounders["B1"].value, "X, м");
    EXPECT_EQ(sounders["C1"].value, "Y, м");
    const int rows = calc.drawn() ? tab.rowCount() - 1 : 0;
    // Three columns for the heading and each sounder, and nothing else: four sounders make 15
    // cells, a message run 3.
    ASSERT_EQ(static_cast<int>(sounders.size()), 3 * (rows + 1));
    for (int i = 1; i <= rows; ++i) {
        // Row 1 of the sheet is the heading, so sounder i stands in row i + 1.
        const std::string row = std::to_string(i + 1);
        const Cell& n = sounders["A" + row];
        const Cell& x = sounders["B" + row];
        const Cell& y = sounders["C" + row];
        EXPECT_EQ(n.type, "n");
        EXPECT_EQ(real(n.value), i);
        ASSERT_EQ(x.type, "n") << "a position as text in row " << row;
        ASSERT_EQ(y.type, "n");
        EXPECT_EQ(real(x.value), calc.cellValue(1, i)) << "row " << row;
        EXPECT_EQ(real(y.value), calc.cellValue(2, i)) << "row " << row;
        EXPECT_EQ(x.format, "0.00");
        EXPECT_EQ(y.format, "0.00");
    }

    auto& inputs = sheets[kInputsSheet];
    // The report's labels and values are the reference, which holds the workbook to the same
    // fields in the same order.
    const ReportContent report = reportContent(run.inputs, calc);
    int line = 2;
    for (const ReportContent::Field& field : report.inputs) {
        const std::string row = std::to_string(line++);
        EXPECT_EQ(inputs["A" + row].value, field.label);
        const Cell& cell = inputs["B" + row];
        // The placement is the one input given in words, so it stays text.
        if (field.label == "Размещение") {
            EXPECT_EQ(cell.type, "s");
            EXPECT_EQ(cell.value, field.value);
            continue;
        }
        // A number, shown with the decimals it was typed with.
        const std::optional<double> value = parseReal(field.value, calc.numberFormat());
        ASSERT_TRUE(value.has_value()) << field.value;
        ASSERT_EQ(cell.type, "n") << field.label << " «" << field.value << "» is not a number";
        EXPECT_EQ(real(cell.value), *value) << field.label;
        // Counts the characters after the comma: "2,6" gives one decimal and the format 0.0, "30"
        // has no comma and gives 0.
        const std::size_t comma = field.value.find(',');
        const std::size_t decimals =
            comma == std::string::npos ? 0 : field.value.size() - comma - 1;
        EXPECT_EQ(cell.format, decimals == 0 ? "0" : "0." + std::string(decimals, '0'))
            << field.label << " «" << field.value << "»";
    }
    EXPECT_EQ(inputs["A9"].value, "Результат");
    EXPECT_EQ(inputs["B9"].value, calc.status());
    EXPECT_EQ(inputs["A10"].value, "Дата расчёта");
    EXPECT_EQ(inputs["B10"].type, "d");
    EXPECT_EQ(inputs["B10"].value, "2026-12-15");

    const std::optional<CoverageSurvey> survey = surveyCoverage(calc);
    // The coverage figures exist exactly when a layout was drawn.
    ASSERT_EQ(survey.has_value(), calc.drawn());
    if (!survey) {
        // Rows 2 to 10 hold two cells each, which makes 18, and one cell more is allowed for.
        EXPECT_EQ(inputs.size(), 2u * 9 + 1) << "coverage figures without a layout";
        return;
    }
    EXPECT_EQ(inputs["A12"].value, "Проверка покрытия");
    const std::vector<std::pair<std::string, double>> figures = {
        {"Требуемый уровень (шум + 15 дБ), дБ", survey->required},
        {"Наименьший уровень, дБ", survey->weakest.level},
        {"Наименьший уровень: X, м", survey->weakest.x},
        {"Наименьший уровень: Y, м", survey->weakest.y},
        {"Запас, дБ", survey->weakest.level - survey->required},
        {"Доля площади ниже требуемого уровня", survey->shareBelow},
        {"Наибольший уровень, дБ", survey->loudest.level},
        {"Наибольший уровень: X, м", survey->loudest.x},
        {"Наибольший уровень: Y, м", survey->loudest.y},
        {"Суммарный уровень в этой точке, дБ", survey->loudest.combined},
    };
    // Starts again below the heading in row 12; the order of the figures above is the order of the
    // rows.
    line = 13;
    for (const auto& [label, value] : figures) {
        const std::string row = std::to_string(line++);
        EXPECT_EQ(inputs["A" + row].value, label);
        // The tolerance below is relative, so a figure of 0, such as the share of the area below
        // the required level where there is none, must read back as exactly 0.
        ASSERT_EQ(inputs["B" + row].type, "n") << label;
        // Spreadsheets hold 15 significant digits, and libxlsxwriter writes
        // 16.
        EXPECT_NEAR(real(inputs["B" + row].value), value, std::abs(value) * 1e-15) << label;
    }
}

void checkXlsxOf(const std::vector<Inputs>& rooms) {
    const auto write = [](const Inputs& in, const Calculation& calc) {
        const FileBytes made = tableXlsx(in, calc, kDay);
        // Not an ASSERT, which cannot be used in a function that returns a value. After a failure
        // an empty file is written in place of the workbook.
        EXPECT_TRUE(made.bytes.has_value()) << made.error;
        return made.bytes.value_or("");
    };
    readBackEach(rooms, "xlsx", write, checkXlsx);
}

TEST(XlsxTable, WorkedExamplesReadBack) {
    checkXlsxOf({kCeilingExample, kWallExample});
}

TEST(XlsxTable, SeededRoomsReadBack) {
    std::vector<Inputs> rooms = seededRooms(60, Mounting::Ceiling, 7);
    for (const Inputs& in : seededRooms(60, Mounting::Wall, 8)) {
        rooms.push_back(in);
    }
    checkXlsxOf(rooms);
}

// The same too-loud room as in the DXF test: the positions sheet keeps its heading alone, and the
// inputs sheet ends with the date.
TEST(XlsxTable, MessageRunHasInputsAndNoPositions) {
    checkXlsxOf({room("30", "12", "4", "95", "100", "88", Mounting::Ceiling)});
}

// A field that reads as a number is a number, in a number format that shows
// it as it was typed; one that a spreadsheet cannot hold so stays its text.
TEST(XlsxTable, TypedNumbersAreNumbersShownAsTyped) {
    const ScratchFolder folder;
    const RoomRun run(
        room(" 30,50 ", "1E1", "2,6", "060", "98,123456789012345678", "90,0", Mounting::Ceiling));
    // Shows that the calculation accepts the spaces, the exponent and the leading zero, so the
    // cells below come from a real layout.
    ASSERT_EQ(run.outcome.kind, RunOutcome::Kind::Layout);
    const FileBytes made = tableXlsx(run.inputs, run.calc, kDay);
    ASSERT_TRUE(made.bytes.has_value()) << made.error;
    const std::string path = folder.write("typed.xlsx", *made.bytes);
    // Copies the one sheet out, since the map that cellsOf returns is gone at the end of the
    // statement.
    auto inputs = cellsOf(readBack("xlsx", {path}).at(path))[kInputsSheet];
    struct Expected {
        const char* ref;
        const char* type;
        const char* value;
        const char* format;
    };
    // Written out by hand because checkXlsx does not fit this room: it wants a number for each
    // input but the placement, and B6 is text. The value keeps neither spaces nor a leading zero,
    // while the format keeps the decimals: " 30,50 " is 30.5 shown with two, and "1E1" is 10 shown
    // with an exponent.
    const Expected expected[] = {
        {"B2", "n", "30.5", "0.00"},
        {"B3", "n", "10.0", "0E+00"},
        {"B4", "n", "2.6", "0.0"},
        {"B5", "n", "60.0", "0"},
        // 20 significant digits: a spreadsheet would keep 15.
        {"B6", "s", "98,123456789012345678", "General"},
        {"B7", "n", "90.0", "0.0"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(inputs[e.ref].type, e.type) << e.ref;
        EXPECT_EQ(inputs[e.ref].value, e.value) << e.ref;
        EXPECT_EQ(inputs[e.ref].format, e.format) << e.ref;
    }
}

TEST(XlsxTable, IgnoresTheCLibrarysLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "ru_RU.UTF-8 is not installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // Here the calculation, the writer and the checks all run under the comma locale. real() is
    // not affected, as from_chars takes a point whatever the locale.
    checkXlsxOf({kCeilingExample});
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// A room's fields through the project's files: each field's key in the
// project file, read by an independent JSON reader and by ours; the recovery
// file's saved path beside the project; and every header the program itself
// writes for a field, read back by the import into the same member.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/room_fields.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "project/project_summary.h"
#include "project/room_import.h"

namespace sp {
namespace {

const NumberFormat kRussian{","};

// Two rooms whose fields all differ from each other, of both mountings.
Project twoRooms() {
    Project project;
    project.name = "Корпус 2";
    const std::vector<Inputs> inputs = {
        {"30,5", "12", "4", "70", "100", "88", Mounting::Ceiling},
        {"40", "3", "2,6", "60", "98", "90", Mounting::Wall},
    };
    for (const Inputs& in : inputs) {
        project.rooms.push_back(Room{"Помещение " + in.length, in});
    }
    return project;
}

TEST(RoomFieldsInTheProjectFile, EachFieldIsWrittenUnderItsKeyAndReadBack) {
    const Project project = twoRooms();
    const std::string bytes = projectJson(project);
    const nlohmann::json file = nlohmann::json::parse(bytes);
    ASSERT_EQ(file.at("rooms").size(), project.rooms.size());
    for (std::size_t r = 0; r < project.rooms.size(); ++r) {
        const nlohmann::json& room = file.at("rooms").at(r);
        const Inputs& in = project.rooms[r].inputs;
        for (const RoomField& field : kRoomFields) {
            EXPECT_EQ(room.at(std::string(field.key)), in.*field.text) << field.key;
        }
        EXPECT_EQ(room.at("mounting"), std::string(mountingKey(in.mounting)));
    }
    const ProjectRead read = readProject(bytes, "Корпус.sounderplan");
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(read.project->rooms, project.rooms);
}

TEST(RoomFieldsInTheProjectFile, AMissingKeyIsNamed) {
    for (const RoomField& field : kRoomFields) {
        nlohmann::json file = nlohmann::json::parse(projectJson(twoRooms()));
        file.at("rooms").at(1).erase(std::string(field.key));
        const ProjectRead read = readProject(file.dump(), "Корпус.sounderplan");
        EXPECT_EQ(read.error,
                  "Файл проекта «Корпус.sounderplan» повреждён: у помещения 2 нет "
                  "поля \"" +
                      std::string(field.key) + "\".");
    }
}

TEST(RecoveryFile, CarriesTheSavedPathBesideTheProject) {
    const Project project = twoRooms();
    const std::string path = "/home/инженер/Проекты/Корпус \"2\".sounderplan";
    const std::string bytes = projectJson(project, path);
    // First, so that a look at the file shows where it belongs.
    EXPECT_EQ(nlohmann::ordered_json::parse(bytes).begin().key(), "recoveredFrom");
    const ProjectRead read = readProject(bytes, "recovery-1.sounderplan");
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(read.project->rooms, project.rooms);
    EXPECT_EQ(read.project->name, project.name);
    EXPECT_EQ(read.recoveredFrom, path);

    // A project never saved has an empty path; a project file has none.
    EXPECT_EQ(readProject(projectJson(project, ""), "r.sounderplan").recoveredFrom, "");
    const std::string plain = projectJson(project);
    EXPECT_EQ(plain.find("recoveredFrom"), std::string::npos);
    EXPECT_EQ(readProject(plain, "p.sounderplan").recoveredFrom, "");
}

// The key spliced compactly in front of the project file's own bytes, as
// recovery files on users' disks hold it. A path that is no string is none.
TEST(RecoveryFile, ReadsTheSplicedForm) {
    const std::string project = projectJson(twoRooms());
    const std::string body = project.substr(project.find('{') + 1);
    const ProjectRead read = readProject(
        "{\"recoveredFrom\":\"C:/Проекты/Корпус.sounderplan\"," + body, "recovery-7.sounderplan");
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(read.project->rooms, twoRooms().rooms);
    EXPECT_EQ(read.recoveredFrom, "C:/Проекты/Корпус.sounderplan");

    const ProjectRead number = readProject("{\"recoveredFrom\":7," + body, "r.sounderplan");
    ASSERT_TRUE(number.project) << number.error;
    EXPECT_EQ(number.recoveredFrom, "");
}

// The texts that name a field in the program's own windows, files and
// messages.
struct HeaderKind {
    const char* name;
    std::string (*header)(const RoomField&);
};

class ImportReadsTheProgramsHeaders : public testing::TestWithParam<HeaderKind> {};

// A sheet with the columns in the reverse order, each headed as the program
// heads it, reads each column into its field.
TEST_P(ImportReadsTheProgramsHeaders, IntoTheirFields) {
    std::string header = "Помещение";
    std::string line = "Зал";
    for (auto field = kRoomFields.rbegin(); field != kRoomFields.rend(); ++field) {
        header += ";" + GetParam().header(*field);
        line += ";1" + std::to_string(field - kRoomFields.rbegin());
    }
    const RoomImport r =
        importRooms(header + ";Размещение\n" + line + ";Настенное\n", "rooms.csv", kRussian);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.rooms.size(), 1u);
    const Inputs expected{"15", "14", "13", "12", "11", "10", Mounting::Wall};
    EXPECT_EQ(r.rooms[0].inputs, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImportReadsTheProgramsHeaders,
    testing::Values(
        HeaderKind{"calculatorLabel", [](const RoomField& f) { return std::string(f.label); }},
        HeaderKind{"projectTableTooltip", [](const RoomField& f) { return withUnit(f.title, f); }},
        HeaderKind{"projectTableHeader",
                   [](const RoomField& f) { return withUnit(f.shortHeader, f); }},
        HeaderKind{"summaryHeader", [](const RoomField& f) { return withUnit(f.column, f); }},
        HeaderKind{"messageName", [](const RoomField& f) { return std::string(f.column); }},
        HeaderKind{"fileKey", [](const RoomField& f) { return std::string(f.key); }},
        HeaderKind{"option", [](const RoomField& f) { return std::string(f.option); }}),
    [](const testing::TestParamInfo<HeaderKind>& info) { return std::string(info.param.name); });

// The summary that the program writes imports as the project's rooms again.
TEST(SummaryCsv, ImportsAsTheProjectsRooms) {
    Project project = twoRooms();
    project.rooms.push_back(Room{"Склад", Inputs{"12", "6", "4", "95", "105", "99"}});
    const std::vector<RoomResult> results = calculateRooms(project.rooms, kRussian);
    const std::string csv = summaryCsv(summaryRows(project, results, kRussian, true), kRussian);
    const RoomImport r = importRooms(csv, "Сводка.csv", kRussian, Mounting::Wall);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.problems, std::vector<ImportProblem>{});
    EXPECT_EQ(r.rooms, project.rooms);
}

}  // namespace
}  // namespace sp

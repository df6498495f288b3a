// SPDX-License-Identifier: GPL-3.0-or-later
// The project file: what is written comes back exactly, every kind of bad
// file is refused with its own message, and a file too large is not read.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>

#include "model/polygon.h"
#include "project/bounded_file.h"
#include "project/project_file.h"

namespace sp {
namespace {

// Puts the same text into the project's name, the details and the text inputs of the second room.
// A default room comes first, so the round trip also shows that rooms keep their order and do not
// mix their values.
Project oneRoomProject(const std::string& text) {
    Project p;
    p.name = text;
    Room room;
    room.name = text;
    room.inputs = Inputs{text, text, text, text, text, text, Mounting::Wall};
    p.rooms = {Room{"Склад", Inputs{}}, room};
    // Goes through the field table by pointer to member, so a detail added to kDetailFields is
    // covered without a change here.
    for (const DetailField& field : kDetailFields) {
        p.details.*field.text = text;
    }
    return p;
}

// The text is a std::string and not a C string because one case holds NUL bytes. The name labels
// the test and may use only letters, digits and underscores.
struct AwkwardText {
    const char* name;
    std::string text;
};

class ProjectFileRoundTrip : public testing::TestWithParam<AwkwardText> {};

// Writes and reads in memory, with no disk involved. With the empty text the project's name must
// come back empty and not as "x", the name that a file without the key would get from its file
// name.
TEST_P(ProjectFileRoundTrip, KeepsEveryTextExactly) {
    const Project p = oneRoomProject(GetParam().text);
    const ProjectRead read = readProject(projectJson(p), "x.sounderplan");
    ASSERT_EQ(read.error, "");
    ASSERT_TRUE(read.project);
    EXPECT_EQ(*read.project, p);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProjectFileRoundTrip,
    testing::Values(AwkwardText{"empty", ""}, AwkwardText{"spaces", "  30,5 "},
                    AwkwardText{"overflowingNumber", "1e400"}, AwkwardText{"letters", "abc"},
                    AwkwardText{"quotes", "\"30\" \"\""},
                    AwkwardText{"backslashes", "\\ \\\\ \\n \\u0041"},
                    AwkwardText{"cyrillic", "Зал № 1, ёлка"},
                    AwkwardText{"emoji", "\xF0\x9F\x94\x94 \xF0\x9F\x8F\xA2"},
                    AwkwardText{"controlCharacters", std::string("a\0b\x01\x1F\t\r\n\x7F", 10)},
                    AwkwardText{"slashAndBraces", "</script> {\"rooms\": []}"},
                    AwkwardText{"byteOrderMark", "\xEF\xBB\xBF"}),
    [](const testing::TestParamInfo<AwkwardText>& info) { return std::string(info.param.name); });

// Compares every byte, so indentation, key order and the final newline are all fixed by this test.
// A project without details or plan has neither key, not an empty one.
TEST(ProjectFile, IsIndentedUtf8WithItsKeysInOrder) {
    Project p;
    p.name = "Корпус 2";
    p.rooms = {Room{"Зал", Inputs{"30,5", "23,5", "2,6", "60", "98", "90", Mounting::Wall}}};
    EXPECT_EQ(projectJson(p),
              "{\n"
              "  \"format\": \"sounderplan-project\",\n"
              "  \"version\": 1,\n"
              "  \"name\": \"Корпус 2\",\n"
              "  \"rooms\": [\n"
              "    {\n"
              "      \"name\": \"Зал\",\n"
              "      \"length\": \"30,5\",\n"
              "      \"width\": \"23,5\",\n"
              "      \"height\": \"2,6\",\n"
              "      \"noise\": \"60\",\n"
              "      \"level0\": \"98\",\n"
              "      \"level90\": \"90\",\n"
              "      \"mounting\": \"wall\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// The details are set in one order and expected in another: the file's order is its own, with code
// before stage. Details left empty are not written.
TEST(ProjectFile, WritesTheDetailsThatSaySomethingAfterTheName) {
    Project p;
    p.name = "Корпус 2";
    p.details.object = "Школа № 5";
    p.details.stage = "Р";
    p.details.code = "24-017-СО";
    EXPECT_EQ(projectJson(p),
              "{\n"
              "  \"format\": \"sounderplan-project\",\n"
              "  \"version\": 1,\n"
              "  \"name\": \"Корпус 2\",\n"
              "  \"details\": {\n"
              "    \"object\": \"Школа № 5\",\n"
              "    \"code\": \"24-017-СО\",\n"
              "    \"stage\": \"Р\"\n"
              "  },\n"
              "  \"rooms\": []\n"
              "}\n");
    // Each detail alone comes back as itself, the others empty.
    for (const DetailField& field : kDetailFields) {
        Project one;
        one.details.*field.text = field.label;
        const ProjectRead read = readProject(projectJson(one), "x.sounderplan");
        ASSERT_TRUE(read.project) << read.error;
        // Compares the details as a whole, so a text that lands in the wrong field fails as surely
        // as one that is lost.
        EXPECT_EQ(read.project->details, one.details) << field.key;
    }
}

TEST(ProjectFile, KeepsDetailsOfTheLongestLengthInCharacters) {
    Project p;
    // Two bytes a character: the bound counts characters.
    p.details.organisation.reserve(2 * kMaxDetailLength);
    // The letter takes two bytes in UTF-8, so 500 characters make 1000 bytes; a bound counted in
    // bytes would refuse this file.
    for (std::size_t i = 0; i < kMaxDetailLength; ++i) {
        p.details.organisation += "Ж";
    }
    const ProjectRead read = readProject(projectJson(p), "x.sounderplan");
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(*read.project, p);
}

TEST(ProjectFile, WritesIllFormedUtf8AsReplacementCharacters) {
    Project p;
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one: unsplit, it would be read as \xFFb. The expected text below is split for the same
    // reason.
    p.name =
        "a\xFF"
        "b";
    const ProjectRead read = readProject(projectJson(p), "x.sounderplan");
    ASSERT_TRUE(read.project) << read.error;
    // The single bad byte becomes U+FFFD, three bytes long, and its neighbours stay. The reader
    // refuses ill-formed UTF-8, so writing the byte as it is would give a file that cannot be
    // opened again.
    EXPECT_EQ(read.project->name,
              "a\xEF\xBF\xBD"
              "b");
}

// Each case is accepted and compared with a whole expected project, so what is left out must come
// back as its default. Unknown keys are not checked for type either: the number in sheets and the
// object in stamp do no harm, though a known detail must be a string.
TEST(ProjectFile, ReadsWhatItDoesNotWriteButMayBeGiven) {
    struct Case {
        const char* what;
        std::string bytes;
        Project expected;
    };
    // The default inputs equal the values spelled out in the room of the second case, ceiling
    // mounting included, so that room must compare equal to a fresh one.
    const Inputs defaults{};
    const Case cases[] = {
        {"no name: the file's name without its extension",
         R"({"format": "sounderplan-project", "version": 1, "rooms": []})",
         Project{"Корпус.2", {}}},
        {"unknown keys are ignored, at every level",
         R"({"format": "sounderplan-project", "version": 1, "name": "P", "saved": {"by": [1, 2]},
             "rooms": [{"name": "A", "length": "5,5", "width": "3", "height": "2,6", "noise": "60",
                        "level0": "98", "level90": "90", "mounting": "ceiling", "colour": 3}]})",
         Project{"P", {Room{"A", defaults}}}},
        {"details: unknown keys ignored, missing and empty ones empty",
         R"({"format": "sounderplan-project", "version": 1, "name": "P", "rooms": [],
             "details": {"code": "", "designer": "Иванов", "sheets": 3, "stamp": {"x": null}}})",
         Project{"P", {}, ProjectDetails{.designer = "Иванов"}}},
        {"details empty", R"({"format": "sounderplan-project", "version": 1, "name": "P",
                              "details": {}, "rooms": []})",
         Project{"P", {}}},
        {"a byte-order mark and CR LF",
         "\xEF\xBB\xBF{\"format\": \"sounderplan-project\",\r\n\"version\": 1, \"name\": \"P\", "
         "\"rooms\": []}\r\n",
         Project{"P", {}}},
    };
    for (const Case& c : cases) {
        // The name has two dots to show that only the last extension is dropped: the project
        // without a name becomes "Корпус.2", not "Корпус".
        const ProjectRead read = readProject(c.bytes, "Корпус.2.sounderplan");
        ASSERT_TRUE(read.project) << c.what << ": " << read.error;
        EXPECT_EQ(*read.project, c.expected) << c.what;
    }
}

// The bytes of one file and the full message the user must see. The bytes are a std::string so
// that cases can be put together from the helpers below.
struct BadFile {
    const char* name;
    std::string bytes;
    std::string message;
};

class ProjectFileRefuses : public testing::TestWithParam<BadFile> {};

// Checks both halves of the answer: no project at all, not a partly filled one, and the exact text
// of the reason.
TEST_P(ProjectFileRefuses, WithItsReason) {
    const ProjectRead read = readProject(GetParam().bytes, "x.sounderplan");
    EXPECT_FALSE(read.project);
    EXPECT_EQ(read.error, GetParam().message);
}

// A file with one room whose text stands in for room.
std::string withRoom(const std::string& room) {
    // The first room is valid, so the one under test is number 2 in the messages. This shows that
    // rooms are counted from 1 and that reading went past the good one.
    return R"({"format": "sounderplan-project", "version": 1, "name": "P", "rooms": [)"
           R"({"name": "A", "length": "5,5", "width": "3", "height": "2,6", "noise": "60",)"
           R"( "level0": "98", "level90": "90", "mounting": "ceiling"}, )" +
           room + "]}";
}

// The helpers below depend on this spelling: a comma and one space between keys, and a different
// digit for each input, so that a quoted digit picks out exactly one value.
const std::string kGoodRoom =
    R"({"name": "B", "length": "1", "width": "2", "height": "3", "noise": "4", "level0": "5", "level90": "6", "mounting": "wall"})";

// Cuts a key with its value by searching for the next comma and space, so no value may contain
// that pair. Taking out width turns "length": "1", "width": "2", "height": "3" into "length": "1",
// "height": "3". The key must be present: otherwise the position is npos and erase throws
// std::out_of_range.
std::string without(std::string room, const std::string& key) {
    const auto at = room.find("\"" + key + "\"");
    const auto next = room.find(", ", at);
    // The key has no separator after it, so the one before it goes instead: two characters back
    // from the key and up to the closing brace, which stays.
    if (next == std::string::npos) {  // the last key, with the comma before it
        return room.erase(at - 2, room.rfind('}') - (at - 2));
    }
    return room.erase(at, next + 2 - at);
}

// Changes the first match only, and from must occur in the room, or replace throws
// std::out_of_range. Including the quotes in from, as in "1" to 1, turns a text into a number.
std::string replaced(std::string room, const std::string& from, const std::string& to) {
    return room.replace(room.find(from), from.size(), to);
}

// The two openings mark how far reading got. The first is for bytes that are not JSON or lack the
// right format key, the second for a file that has the format but wrong contents.
const std::string kNotAProject = "Файл «x.sounderplan» не является проектом SounderPlan: ";
const std::string kDamaged = "Файл проекта «x.sounderplan» повреждён: ";
const std::string kNoFormat =
    kNotAProject + "нет поля \"format\" со значением \"sounderplan-project\".";

// The cases also fix the order of the checks: JSON first, then format, version and the rest. The
// huge version has no rooms and is still refused for its version. Columns count characters from 1:
// in {"имя": "Зал" ] the bracket is the 15th character but the 21st byte. For an unexpected or
// overflowing token the column is that of its last character, so 1e400 in columns 13 to 17 is
// reported at 17.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFileRefuses,
    testing::Values(
        BadFile{"empty", "", kNotAProject + "файл пуст."},
        BadFile{"blank", " \r\n\t\n", kNotAProject + "файл пуст."},
        BadFile{"missingComma",
                "{\n  \"format\": \"sounderplan-project\",\n  \"version\": 1\n  \"rooms\": []\n}",
                kNotAProject + "ошибка JSON в строке 4, столбце 9."},
        BadFile{"columnsCountCharactersNotBytes", "{\"имя\": \"Зал\" ]",
                kNotAProject + "ошибка JSON в строке 1, столбце 15."},
        BadFile{"cutShort", "{\"format\": \"sounderplan-project\",\n\"rooms\": [",
                kNotAProject + "ошибка JSON в строке 2, столбце 11."},
        BadFile{"numberOverflow", "{\"version\": 1e400}",
                kNotAProject + "ошибка JSON в строке 1, столбце 17."},
        BadFile{"controlCharacterInString", "{\"name\": \"a\nb\"}",
                kNotAProject + "ошибка JSON в строке 1, столбце 12."},
        BadFile{"invalidUtf8", "{\"name\":\n \"\xD0\xB0\xC0\xAF\"}",
                kNotAProject + "в строке 2, столбце 4 текст не в кодировке UTF-8."},
        BadFile{"windows1251", "{\"name\": \"\xC7\xE0\xEB\"}",
                kNotAProject + "в строке 1, столбце 11 текст не в кодировке UTF-8."},
        BadFile{"nestedTooDeep", std::string(65, '[') + std::string(65, ']'),
                kNotAProject + "вложенность JSON глубже 64 уровней."},
        BadFile{"anArray", "[]", kNoFormat},
        BadFile{"noFormat", R"({"version": 1, "rooms": []})", kNoFormat},
        BadFile{"otherFormat", R"({"format": "sounderplan-report", "version": 1, "rooms": []})",
                kNoFormat},
        BadFile{"formatNotAString", R"({"format": 1, "version": 1, "rooms": []})", kNoFormat},
        BadFile{"noVersion", R"({"format": "sounderplan-project", "rooms": []})",
                kDamaged + "нет поля \"version\"."},
        BadFile{"versionZero", R"({"format": "sounderplan-project", "version": 0, "rooms": []})",
                kDamaged + "поле \"version\" должно быть целым положительным числом."},
        BadFile{"versionNegative",
                R"({"format": "sounderplan-project", "version": -1, "rooms": []})",
                kDamaged + "поле \"version\" должно быть целым положительным числом."},
        BadFile{"versionFraction",
                R"({"format": "sounderplan-project", "version": 1.5, "rooms": []})",
                kDamaged + "поле \"version\" должно быть целым положительным числом."},
        BadFile{"versionText", R"({"format": "sounderplan-project", "version": "1", "rooms": []})",
                kDamaged + "поле \"version\" должно быть целым положительным числом."},
        BadFile{"newerVersion", R"({"format": "sounderplan-project", "version": 3, "rooms": []})",
                "Файл «x.sounderplan» записан более новой версией SounderPlan: версия файла 3, а "
                "эта программа читает файлы версии 2. Чтобы открыть его, обновите программу."},
        BadFile{"hugeVersion",
                R"({"format": "sounderplan-project", "version": 18446744073709551615})",
                "Файл «x.sounderplan» записан более новой версией SounderPlan: версия файла "
                "18446744073709551615, а эта программа читает файлы версии 2. Чтобы открыть его, "
                "обновите программу."},
        BadFile{"nameNotAString",
                R"({"format": "sounderplan-project", "version": 1, "name": null, "rooms": []})",
                kDamaged + "поле \"name\" не является строкой."},
        BadFile{
            "detailsNotAnObject",
            R"({"format": "sounderplan-project", "version": 1, "details": "Школа", "rooms": []})",
            kDamaged + "поле \"details\" не является объектом JSON."},
        BadFile{"detailsNull",
                R"({"format": "sounderplan-project", "version": 1, "details": null, "rooms": []})",
                kDamaged + "поле \"details\" не является объектом JSON."},
        BadFile{"detailANumber",
                R"({"format": "sounderplan-project", "version": 1, "rooms": [],
                    "details": {"object": "Школа", "code": 17}})",
                kDamaged + "в поле \"details\" поле \"code\" не является строкой."},
        BadFile{"detailAList",
                R"({"format": "sounderplan-project", "version": 1, "rooms": [],
                    "details": {"checker": ["Петров"]}})",
                kDamaged + "в поле \"details\" поле \"checker\" не является строкой."},
        BadFile{"detailTooLong",
                R"({"format": "sounderplan-project", "version": 1, "rooms": [], "details": )"
                R"({"address": ")" +
                    std::string(kMaxDetailLength + 1, 'a') + "\"}}",
                kDamaged + "в поле \"details\" поле \"address\" длиннее 500 знаков."},
        BadFile{"badDetailsBeforeAGoodRoom",
                withRoom(kGoodRoom).insert(1, R"("details": {"stage": false}, )"),
                kDamaged + "в поле \"details\" поле \"stage\" не является строкой."},
        BadFile{"noRooms", R"({"format": "sounderplan-project", "version": 1, "name": "P"})",
                kDamaged + "нет списка помещений \"rooms\"."},
        BadFile{"roomsNotAList", R"({"format": "sounderplan-project", "version": 1, "rooms": {}})",
                kDamaged + "нет списка помещений \"rooms\"."},
        BadFile{"roomNotAnObject", withRoom("[]"),
                kDamaged + "помещение 2 не является объектом JSON."},
        BadFile{"roomWithoutName", withRoom(without(kGoodRoom, "name")),
                kDamaged + "у помещения 2 нет поля \"name\"."},
        BadFile{"roomWithoutWidth", withRoom(without(kGoodRoom, "width")),
                kDamaged + "у помещения 2 нет поля \"width\"."},
        BadFile{"roomWithoutLevel90", withRoom(without(kGoodRoom, "level90")),
                kDamaged + "у помещения 2 нет поля \"level90\"."},
        BadFile{"roomWithoutMounting", withRoom(without(kGoodRoom, "mounting")),
                kDamaged + "у помещения 2 нет поля \"mounting\"."},
        BadFile{"lengthANumber", withRoom(replaced(kGoodRoom, "\"1\"", "1")),
                kDamaged + "у помещения 2 поле \"length\" не является строкой."},
        BadFile{"noiseNull", withRoom(replaced(kGoodRoom, "\"4\"", "null")),
                kDamaged + "у помещения 2 поле \"noise\" не является строкой."},
        BadFile{"unknownMounting", withRoom(replaced(kGoodRoom, "wall", "floor")),
                kDamaged + "у помещения 2 поле \"mounting\" должно быть \"ceiling\" или \"wall\"."},
        BadFile{
            "mountingInCapitals", withRoom(replaced(kGoodRoom, "wall", "Wall")),
            kDamaged + "у помещения 2 поле \"mounting\" должно быть \"ceiling\" или \"wall\"."}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The loop runs up to and including the bound, giving one room too many. The entries are plain
// zeros, which are not valid rooms, so the expected message also shows that the list is measured
// before any entry is looked at.
TEST(ProjectFile, RefusesMoreRoomsThanAProjectHolds) {
    std::string bytes = R"({"format": "sounderplan-project", "version": 1, "rooms": [)";
    for (std::size_t i = 0; i <= kMaxProjectRooms; ++i) {
        bytes += i == 0 ? "0" : ",0";
    }
    bytes += "]}";
    EXPECT_EQ(readProject(bytes, "x.sounderplan").error,
              "Файл «x.sounderplan» слишком велик: в нём больше 100000 помещений.");
}

// The bytes are all spaces, which in a smaller file would be reported as empty. The size message
// shows that the bound is checked before the contents.
TEST(ProjectFile, RefusesBytesPastTheBound) {
    const std::string bytes(kMaxProjectFileBytes + 1, ' ');
    EXPECT_EQ(readProject(bytes, "x.sounderplan").error,
              "Файл «x.sounderplan» слишком велик: в нём больше 64 МБ.");
}

// A folder of its own per test, removed afterwards.
class ProjectFileOnDisk : public testing::Test {
protected:
    // The process id and the test's name keep apart tests that run at the same time. Removing the
    // folder first clears what an interrupted run with the same id may have left behind.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sp-project-test-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Also works after the test that takes all permissions from a file: deleting a file needs
    // write access to its folder, not to the file.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ProjectFileOnDisk, LoadsWhatWasWritten) {
    Project p;
    p.name = "Корпус";
    p.rooms = {Room{"Зал", Inputs{}}};
    const auto path = dir_ / "Корпус.sounderplan";
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before loadProject opens it. Giving it a name would leave the text in the buffer
    // unless it were closed first.
    std::ofstream(path, std::ios::binary) << projectJson(p);
    const ProjectRead read = loadProject(path);
    ASSERT_TRUE(read.project) << read.error;
    EXPECT_EQ(*read.project, p);
}

TEST_F(ProjectFileOnDisk, RefusesALargerFileWithoutReadingIt) {
    // Sparse: its size says it is too large, and reading it would take 64 MB.
    const auto path = dir_ / "big.sounderplan";
    std::ofstream(path, std::ios::binary) << "{";
    // Grows the one-byte file to one byte past the bound, the smallest size that must be refused.
    std::filesystem::resize_file(path, kMaxProjectFileBytes + 1);
    EXPECT_EQ(loadProject(path).error, "Файл «big.sounderplan» слишком велик: в нём больше 64 МБ.");
}

// A missing file and a folder each have their own message, and both show the file name without its
// path, so the temporary folder does not appear in them.
TEST_F(ProjectFileOnDisk, SaysWhyAFileCannotBeRead) {
    std::filesystem::create_directories(dir_ / "folder.sounderplan");
    EXPECT_EQ(loadProject(dir_ / "none.sounderplan").error,
              "Не удалось прочитать файл «none.sounderplan»: такого файла нет.");
    EXPECT_EQ(loadProject(dir_ / "folder.sounderplan").error,
              "Не удалось прочитать файл «folder.sounderplan»: это папка, а не файл.");
}

TEST_F(ProjectFileOnDisk, SaysThatAFileIsNotOpenToTheUser) {
    // Permission bits do not stop root, so the file would open and the expected message would not
    // come.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const auto locked = dir_ / "locked.sounderplan";
    std::ofstream(locked) << "{}";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(loadProject(locked).error,
              "Не удалось прочитать файл «locked.sounderplan»: нет доступа к файлу.");
}

// The bound is inclusive: 1000 bytes pass with a bound of 1000 and fail with 999. A failed read
// gives no bytes at all, not the first 999.
TEST_F(ProjectFileOnDisk, ReadsAFileOfExactlyTheBoundAndNotOneByteMore) {
    const auto path = dir_ / "room.csv";
    std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
    EXPECT_EQ(readBoundedFile(path, 1000).bytes, std::string(1000, 'x'));
    const FileBytes read = readBoundedFile(path, 999);
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(read.error, "Файл «room.csv» слишком велик: в нём больше 999 байт.");
}

// The device reports no useful size, so the bound has to be kept while reading and not only
// beforehand. The message gives 3 * 1024 * 1024 bytes as 3 МБ, where the bound of 999 above is
// given in bytes.
TEST(BoundedFile, StopsReadingPastTheBoundWhereTheSizeSaysNothing) {
    // An endless device: a reader that did not stop would never return.
    const FileBytes read = readBoundedFile("/dev/zero", 3 * 1024 * 1024);
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(read.error, "Файл «zero» слишком велик: в нём больше 3 МБ.");
}

}  // namespace
}  // namespace sp

namespace sp {
namespace {

// Has one room off the plan and one placed on it, so tests can check both in the same file. The
// plan carries a Cyrillic and a Latin layer name and units other than millimetres.
Project placedProject() {
    Project p;
    p.name = "Этаж 1";
    p.plan = FloorPlan{"Этаж 1.dxf", PlanUnits::Feet, {"Помещения", "A-AREA"}};
    Room placed{"Зал", Inputs{"12,345", "6", "3", "60", "98", "90", Mounting::Wall}};
    // Values whose shortest text is long, or tiny, or negative.
    placed.placement = RoomPlacement{1.0 / 3, -1e-300, -137.00000000000003};
    p.rooms = {Room{"Склад", Inputs{}}, placed};
    return p;
}

// The doubles are compared exactly, with no tolerance, so the writer has to give enough digits to
// restore each one; a fixed number of decimals would turn -1e-300 into zero.
TEST(ProjectFilePlan, KeepsThePlanAndEveryPlacementToTheLastBit) {
    const Project p = placedProject();
    const ProjectRead read = readProject(projectJson(p), "x.sounderplan");
    ASSERT_EQ(read.error, "");
    ASSERT_TRUE(read.project);
    EXPECT_EQ(*read.project, p);
    // A room without a placement must come back without one, not with a placement at zero, which
    // would put it on the plan.
    EXPECT_FALSE(read.project->rooms[0].placement);
}

TEST(ProjectFilePlan, WritesThePlanBeforeTheRoomsAndThePlacementLast) {
    const std::string json = projectJson(placedProject());
    // If the plan were missing, find would answer npos, the largest value, and the comparison
    // would fail too, so one check covers both presence and order.
    EXPECT_LT(json.find("\"plan\": {\n    \"file\": \"Этаж 1.dxf\",\n    \"units\": \"ft\""),
              json.find("\"rooms\""));
    EXPECT_NE(json.find("\"mounting\": \"wall\",\n      \"placement\": {\n        \"origin\": ["),
              std::string::npos);
    // With the plan and the placement gone, neither key may appear, not even as null: the reader
    // refuses a null placement.
    Project plain = placedProject();
    plain.plan.reset();
    plain.rooms[1].placement.reset();
    EXPECT_EQ(projectJson(plain).find("\"plan\""), std::string::npos);
    EXPECT_EQ(projectJson(plain).find("placement"), std::string::npos);
}

// The project in memory still has a placement, and the writer leaves it out. The reader refuses a
// placement in a project without a plan, so writing it would make a file that cannot be opened.
TEST(ProjectFilePlan, WritesNoPlacementWithoutAPlan) {
    Project p = placedProject();
    p.plan.reset();
    const ProjectRead read = readProject(projectJson(p), "x.sounderplan");
    ASSERT_EQ(read.error, "");
    EXPECT_FALSE(read.project->rooms[1].placement);
}

// --- A shaped room's outline ---------------------------------------------------

Project shapedProject() {
    // An L-shaped room with its inner corner at (4, 3). The outline spans 12.345 by 6, the same as
    // the length and width texts of the placed room, and it closes by itself: the first vertex is
    // not repeated at the end.
    Project p = placedProject();
    p.rooms[1].inputs.mounting = Mounting::Ceiling;
    p.rooms[1].inputs.outline = {{0, 0}, {12.345, 0}, {12.345, 3}, {4, 3}, {4, 6}, {0, 6}};
    return p;
}

// The version written depends on the contents: only the outline raises it to 2. The placed project
// has a plan and a placement and stays at 1, so a program that reads only version 1 is not turned
// away without need.
TEST(ProjectFileOutline, KeepsTheOutlineAsVersionTwoAndAPlainProjectAsVersionOne) {
    const Project p = shapedProject();
    const std::string json = projectJson(p);
    EXPECT_NE(json.find("\"version\": 2,"), std::string::npos);
    EXPECT_NE(json.find("\"outline\": [\n        [\n          0.0,\n          0.0\n        ],"),
              std::string::npos)
        << json;
    const ProjectRead read = readProject(json, "x.sounderplan");
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(*read.project, p);
    EXPECT_NE(projectJson(placedProject()).find("\"version\": 1,"), std::string::npos);
}

// A regular polygon of n vertices as the file writes an outline.
const std::string& thousandGon(std::size_t n) {
    // Kept for the whole run because a case below stores a bare c_str() of the result. A std::map
    // does not move its entries when others are added, so earlier references and pointers stay
    // valid; a local string or a vector of strings would leave them dangling.
    static std::map<std::size_t, std::string> made;
    std::string& text = made[n];
    // An empty text marks an entry that operator[] has just created, so each size is built once.
    if (text.empty()) {
        text = "[";
        for (std::size_t i = 0; i < n; ++i) {
            const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
            // The circle has centre (10, 10) and radius 10, so coordinates run from 0 to 20, the
            // length and width given to the rooms below. Six decimals from std::to_string are
            // enough: with 1001 vertices a side is still about 0.06 long, so no two neighbours
            // merge.
            text += (i > 0 ? ", [" : "[") + std::to_string(10 + 10 * std::cos(t)) + ", " +
                    std::to_string(10 + 10 * std::sin(t)) + "]";
        }
        text += "]";
    }
    return text;
}

// The outlines a file may hold are bounded in all, not only each: past
// 200 million pairs of sides to check, the file is refused, naming the room
// where the bound was passed.
TEST(ProjectFileOutline, RefusesMoreSidesToCheckThanTheBound) {
    const std::string outline = thousandGon(kMostOutlineVertices);
    // Whole division plus one gives the smallest number of rooms that goes over the bound. With a
    // bound of 10 and 3 pairs a room it would be 10 / 3 + 1 = 4: three rooms make 9, four make 12.
    // The last room is therefore the one the message must name.
    const std::uint64_t rooms = kMostSidePairs / sidePairs(kMostOutlineVertices) + 1;
    std::string file = R"({"format": "sounderplan-project", "version": 2, "name": "P", "rooms": [)";
    // Every room is acceptable by itself, its outline having just the largest allowed number of
    // vertices, so only the running total can cause the refusal.
    for (std::uint64_t i = 0; i < rooms; ++i) {
        file += (i > 0 ? ", " : "") +
                std::string(R"({"name": "A", "length": "20", "width": "20", )"
                            R"("height": "3", "noise": "60", "level0": "98", )"
                            R"("level90": "90", "mounting": "ceiling", "outline": )") +
                outline + "}";
    }
    file += "]}";
    const ProjectRead read = readProject(file, "x.sounderplan");
    EXPECT_FALSE(read.project);
    EXPECT_EQ(read.error, kDamaged + "контуры помещений до помещения " + std::to_string(rooms) +
                              " включительно слишком сложны: в них больше 200000000 пар сторон.");
}

// Holds the outline as a bare pointer, so the text must outlive the tests: a literal, or the
// stored string of thousandGon.
struct BadOutline {
    const char* name;
    const char* outline;
};

class ProjectFileOutlineRefused : public testing::TestWithParam<BadOutline> {};

// Adds the outline as the last key of an otherwise valid second room, just before its closing
// brace, and raises the file to version 2, the one that outlines are written with. All cases share
// one message, which describes the right shape instead of naming what was wrong.
TEST_P(ProjectFileOutlineRefused, WithItsShape) {
    std::string room = kGoodRoom;
    room.insert(room.size() - 1, std::string(", \"outline\": ") + GetParam().outline);
    std::string file = withRoom(room);
    // Twelve is the length of "version": 1 with its quotes, so the comma after it is kept.
    file.replace(file.find("\"version\": 1"), 12, "\"version\": 2");
    const ProjectRead read = readProject(file, "x.sounderplan");
    EXPECT_FALSE(read.project);
    EXPECT_EQ(read.error, kDamaged +
                              "у помещения 2 поле \"outline\" должно быть списком от 3 до 1000 "
                              "вершин [x, y] контура, стороны которого не пересекаются.");
}

// In the bow tie the sides from (0, 0) to (2, 2) and from (2, 0) to (0, 2) cross at (1, 1). The
// repeated vertex makes a side of no length. The polygon of 1001 vertices is a proper shape and is
// refused for its count alone.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ProjectFileOutlineRefused,
    testing::Values(BadOutline{"notAList", "{}"}, BadOutline{"twoVertices", "[[0, 0], [1, 0]]"},
                    BadOutline{"aVertexOfThree", "[[0, 0], [1, 0, 0], [1, 1]]"},
                    BadOutline{"aText", "[[0, 0], [1, \"0\"], [1, 1]]"},
                    BadOutline{"aBowTie", "[[0, 0], [2, 2], [2, 0], [0, 2]]"},
                    BadOutline{"aRepeatedVertex", "[[0, 0], [2, 0], [2, 0], [0, 2]]"},
                    BadOutline{"aThousandAndOneVertices", thousandGon(1001).c_str()}),
    [](const testing::TestParamInfo<BadOutline>& info) { return std::string(info.param.name); });

// One message for every malformed plan: it states the whole expected shape, whichever part was
// wrong.
const std::string kPlanShape =
    "поле \"plan\" должно быть объектом {\"file\": имя, \"units\": \"mm\", \"cm\", \"m\", "
    "\"in\" или \"ft\", \"layers\": [слои]}.";
// The room number is fixed at 2 because withPlan puts the placement in the second room.
const std::string kPlacementShape =
    "у помещения 2 поле \"placement\" должно быть объектом {\"origin\": [x, y], \"angle\": "
    "угол}.";

// An empty plan leaves the key out altogether, which is how the case of a placement without a plan
// is made. The plan goes right after the opening brace, ahead of format, so these cases also rely
// on keys being accepted in any order.
std::string withPlan(const std::string& plan, const std::string& placement) {
    std::string room = kGoodRoom;
    room.insert(room.size() - 1, ", \"placement\": " + placement);
    std::string file = withRoom(room);
    if (!plan.empty()) {
        file.insert(1, "\"plan\": " + plan + ", ");
    }
    return file;
}

// A valid plan and a valid placement. Each case below spoils or leaves out just one of them, so
// the message can have only one cause.
const std::string kPlan = R"({"file": "a.dxf", "units": "mm", "layers": ["R"]})";
const std::string kPlacement = R"({"origin": [1, 2], "angle": 30})";

// A second set for the same test as the files above, told apart by its prefix. It stands here
// because its cases need withPlan and the two shape messages, which are defined only just before.
INSTANTIATE_TEST_SUITE_P(
    PlanKeys, ProjectFileRefuses,
    testing::Values(
        BadFile{"planNotAnObject", withPlan("[]", kPlacement), kDamaged + kPlanShape},
        BadFile{"unknownUnits", withPlan(replaced(kPlan, "mm", "km"), kPlacement),
                kDamaged + kPlanShape},
        BadFile{"layerNotAString", withPlan(replaced(kPlan, "\"R\"", "1"), kPlacement),
                kDamaged + kPlanShape},
        BadFile{"planWithoutFile", withPlan(R"({"units": "m", "layers": []})", kPlacement),
                kDamaged + kPlanShape},
        BadFile{"placementWithoutPlan", withPlan("", kPlacement),
                kDamaged + "у помещения 2 есть \"placement\", а у проекта нет \"plan\"."},
        BadFile{"originOfThree", withPlan(kPlan, R"({"origin": [1, 2, 3], "angle": 0})"),
                kDamaged + kPlacementShape},
        BadFile{"originOfText", withPlan(kPlan, R"({"origin": ["1", 2], "angle": 0})"),
                kDamaged + kPlacementShape},
        BadFile{"noAngle", withPlan(kPlan, R"({"origin": [1, 2]})"), kDamaged + kPlacementShape},
        BadFile{"placementNull", withPlan(kPlan, "null"), kDamaged + kPlacementShape}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sp

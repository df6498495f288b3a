// SPDX-License-Identifier: GPL-3.0-or-later
// Every room of a project calculated as the window calculates it: the same
// outcome, count, status and margin as a calculation of that room alone, and
// the same whether the rooms run on many threads or on one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project_results.h"
#include "tests/support/project_printers.h"
#include "tests/support/typical_rooms.h"

namespace sp {
namespace {

using testing_support::typicalRooms;

const NumberFormat kRussian{","};

// Rooms that end otherwise than in a layout, and rooms at the edges.
std::vector<Room> unusualRooms() {
    auto room = [](std::string length, std::string noise, std::string level90,
                   Mounting mounting = Mounting::Ceiling) {
        Inputs in;
        in.length = std::move(length);
        in.noise = std::move(noise);
        in.level90 = std::move(level90);
        in.mounting = mounting;
        return Room{"", in};
    };
    return {
        room("", "60", "90"),                       // a field left empty
        room("abc", "60", "90"),                    // no number
        room("1e400", "60", "90", Mounting::Wall),  // no finite number
        room("5,5", "60", "99"),                    // 90° above 0°
        room("5,5", "20", "60"),                    // too quiet
        room("10000000", "60", "90"),               // too many sounders
        room("5.5", "60", "90"),                    // the other separator
        room("5,5", "60", "90", Mounting::Wall),    // the window's defaults
    };
}

// What a calculation of the room alone shows, taken from it afresh: the
// count from the sounders it placed, the margin from the survey of its
// field.
RoomResult alone(const Inputs& in, const NumberFormat& format) {
    NullCanvas canvas(kPlanWidth, kPlanHeight);
    Calculation calc(format, canvas);
    const RunOutcome outcome = calc.Raschet(in);
    RoomResult r;
    r.kind = outcome.kind;
    r.status = calc.status();
    r.error = outcome.error;
    if (const std::optional<SoundField> field = soundFieldOf(calc)) {
        r.count = static_cast<int>(calc.placements().size());
        const CoverageSurvey survey = field->survey();
        r.margin = survey.weakest.level - field->requiredLevel();
    }
    return r;
}

TEST(ProjectResults, EachRoomAsItsOwnCalculationShowsIt) {
    std::vector<Room> rooms = typicalRooms(7, 150);
    const std::vector<Room> unusual = unusualRooms();
    rooms.insert(rooms.begin() + 40, unusual.begin(), unusual.end());
    const std::vector<RoomResult> results = calculateRooms(rooms, kRussian);
    ASSERT_EQ(results.size(), rooms.size());
    int layouts = 0;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(results[i], alone(rooms[i].inputs, kRussian)) << "room " << i;
        layouts += results[i].kind == RunOutcome::Kind::Layout;
    }
    // The seeded rooms reach every outcome, so every field was compared.
    EXPECT_GT(layouts, 100);
}

TEST(ProjectResults, NamesEveryOutcomeWithItsFields) {
    const std::vector<RoomResult> results = calculateRooms(unusualRooms(), kRussian);
    ASSERT_EQ(results.size(), 8U);
    using Kind = RunOutcome::Kind;
    EXPECT_EQ(results[0],
              (RoomResult{Kind::Message, 0, std::nullopt,
                          "Проверьте правильность заполнения значения длины помещения", ""}));
    EXPECT_EQ(results[1], (RoomResult{Kind::ConversionError, 0, std::nullopt,
                                      std::string(kWaitText), conversionErrorText("abc")}));
    EXPECT_EQ(results[2].kind, Kind::ConversionError);
    EXPECT_EQ(results[3].status,
              "Значение звукового давления в 90 гр. должно быть не больше звукового давления в 0 "
              "гр.");
    EXPECT_EQ(results[4].status, "Оповещатель не обеспечивает общий уровень звука не менне 75 дБ");
    EXPECT_EQ(results[5].status,
              "Слишком большое количество оповещателей (более 100000). Проверьте исходные данные.");
    EXPECT_EQ(results[5].kind, Kind::Message);
    EXPECT_EQ(results[5].count, 0);
    EXPECT_EQ(results[5].margin, std::nullopt);
    EXPECT_EQ(results[6], (RoomResult{Kind::ConversionError, 0, std::nullopt,
                                      std::string(kWaitText), conversionErrorText("5.5")}));
    EXPECT_EQ(results[7].kind, Kind::Layout);
    EXPECT_EQ(results[7].count, 1);
    ASSERT_TRUE(results[7].margin);
    EXPECT_GE(*results[7].margin, 0);
}

TEST(ProjectResults, TheSameOnManyThreadsAsOnOne) {
    const std::vector<Room> rooms = typicalRooms(11, 300);
    const std::vector<RoomResult> parallel = calculateRooms(rooms, NumberFormat{"."});
    ASSERT_EQ(parallel.size(), rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(parallel[i], calculateRoom(rooms[i].inputs, NumberFormat{"."})) << "room " << i;
    }
    // With a safety margin, every room's economical layout too, the one its
    // visitor is shown.
    const std::vector<Room> some(rooms.begin(), rooms.begin() + 40);
    std::vector<std::optional<int>> visited(some.size());
    const std::vector<RoomResult> economical = calculateRooms(
        some, NumberFormat{"."},
        [&](std::size_t i, const RoomCalculation& run) {
            if (run.economical) {
                visited[i] = static_cast<int>(run.economical->sounders.size());
            }
        },
        1.0);
    int found = 0;
    for (std::size_t i = 0; i < some.size(); ++i) {
        EXPECT_EQ(economical[i], calculateRoom(some[i].inputs, NumberFormat{"."}, 1.0))
            << "room " << i;
        EXPECT_EQ(visited[i], economical[i].economicalCount) << "room " << i;
        found += economical[i].economicalCount.has_value();
    }
    EXPECT_GT(found, 0);
}

TEST(ProjectResults, NoRoomsNoResults) {
    EXPECT_EQ(calculateRooms({}, kRussian), std::vector<RoomResult>{});
    EXPECT_EQ(projectTotals({}), (ProjectTotals{0, 0, 0}));
}

TEST(ProjectTotals, CountSoundersOfLayoutsAndRoomsWithoutOne) {
    using Kind = RunOutcome::Kind;
    auto result = [](Kind kind, int count) { return RoomResult{kind, count, {}, "", ""}; };
    struct Case {
        const char* what;
        std::vector<RoomResult> results;
        ProjectTotals expected;
    };
    const Case cases[] = {
        {"layouts only", {result(Kind::Layout, 3), result(Kind::Layout, 100000)}, {100003, 2, 0}},
        {"a message and a conversion error",
         {result(Kind::Message, 0), result(Kind::Layout, 7), result(Kind::ConversionError, 0)},
         {7, 3, 2}},
        {"no layout at all", {result(Kind::Message, 0)}, {0, 1, 1}},
        {"economical layouts add up, the weakest margin is the building's",
         {RoomResult{Kind::Layout, 5, 1.0, "", "", 4, 0.3},
          RoomResult{Kind::Layout, 9, 2.0, "", "", 6, -0.02}, result(Kind::Message, 0),
          RoomResult{Kind::Layout, 2, 0.5, "", "", std::nullopt, std::nullopt}},
         {16, 4, 1, 10, -0.02}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(projectTotals(c.results), c.expected) << c.what;
    }
}

TEST(ProjectTotals, HoldMoreSoundersThanAnInt) {
    const std::vector<RoomResult> results(
        30000, RoomResult{RunOutcome::Kind::Layout, 100000, 1.0, "", ""});
    EXPECT_EQ(projectTotals(results).sounders, 3'000'000'000LL);
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
// The names new rooms get: never one a room already has, the first gap first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project.h"

namespace sp {
namespace {

// Only the names matter to the naming, so the inputs stay empty.
std::vector<Room> named(std::initializer_list<const char*> names) {
    std::vector<Room> rooms;
    for (const char* name : names) {
        rooms.push_back(Room{name, Inputs{}});
    }
    return rooms;
}

// The name becomes part of the test's name in GoogleTest, so it has to be unique and made of ASCII
// letters, digits or underscores.
struct Naming {
    const char* name;
    std::vector<Room> rooms;
    std::string expected;
};

class NewRoomName : public testing::TestWithParam<Naming> {};

TEST_P(NewRoomName, IsTheFirstFreeNumber) {
    EXPECT_EQ(newRoomName(GetParam().rooms), GetParam().expected);
}

// A number is taken only by a name that matches the whole text exactly: "Помещение 01" leaves 1
// free. A number too large for the integer types must neither fail nor push the next name past the
// first gap.
INSTANTIATE_TEST_SUITE_P(
    Rooms, NewRoomName,
    testing::Values(
        Naming{"noRooms", {}, "Помещение 1"},
        Naming{"afterTheLast", named({"Помещение 1", "Помещение 2"}), "Помещение 3"},
        Naming{"theGapOfADeletedRoom", named({"Помещение 1", "Помещение 3"}), "Помещение 2"},
        Naming{"otherNamesTakeNoNumber", named({"Зал", "Склад"}), "Помещение 1"},
        Naming{"numbersOutOfOrder", named({"Помещение 2", "Помещение 1"}), "Помещение 3"},
        Naming{"leadingZeroIsAnotherName", named({"Помещение 01"}), "Помещение 1"},
        Naming{"suffixIsAnotherName", named({"Помещение 1а", "Помещение 1 "}), "Помещение 1"},
        Naming{"lowerCaseIsAnotherName", named({"помещение 1"}), "Помещение 1"},
        Naming{"hugeNumberTakesNothing",
               named({"Помещение 1", "Помещение 99999999999999999999999999"}), "Помещение 2"}),
    [](const testing::TestParamInfo<Naming>& info) { return std::string(info.param.name); });

// Names given earlier in the same call count as taken too: with 2 and 4 in use, four names fill
// the gaps 1 and 3 and then go on with 5 and 6.
TEST(NewRoomNames, GiveEachNameOnceAroundTheTakenOnes) {
    EXPECT_EQ(
        newRoomNames(named({"Помещение 2", "Зал", "Помещение 4"}), 4),
        (std::vector<std::string>{"Помещение 1", "Помещение 3", "Помещение 5", "Помещение 6"}));
}

}  // namespace
}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A project: a building of many rooms, each calculated exactly as the window
// calculates one room. The layer above the core: the project file, the
// import of rooms from spreadsheets, the results of every room and their
// summary. It links nothing from Qt.
//
// One error style for the layer: nothing throws for a bad file or a bad
// line; a read returns what it read and a message in Russian, for the user.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "core/room_fields.h"
#include "project/plan_placement.h"

namespace sp {

// A project holds at most this many rooms; a file or an import with more is
// refused whole.
inline constexpr std::size_t kMaxProjectRooms = 100000;

struct Room {
    std::string name;
    Inputs inputs;
    // Where the room lies on the project's floor plan; nothing for a room
    // typed by hand.
    std::optional<RoomPlacement> placement{};
    friend bool operator==(const Room&, const Room&) = default;
};

// What a design document's title block says of the project, each as the
// user typed it; empty where nothing is said.
struct ProjectDetails {
    std::string object{};
    std::string address{};
    std::string organisation{};
    std::string designer{};
    std::string checker{};
    std::string code{};
    std::string stage{};
    // Whether nothing at all is said: a report then has no title block.
    bool empty() const;
    friend bool operator==(const ProjectDetails&, const ProjectDetails&) = default;
};

// One detail: its key in the project file, its name as the user reads it,
// and where it is kept. The file, the dialog and the report go by this list.
struct DetailField {
    const char* key;
    const char* label;
    std::string ProjectDetails::*text;
};
inline constexpr std::array<DetailField, 7> kDetailFields{{
    {"object", "Объект", &ProjectDetails::object},
    {"address", "Адрес", &ProjectDetails::address},
    {"organisation", "Организация", &ProjectDetails::organisation},
    {"designer", "Разработал", &ProjectDetails::designer},
    {"checker", "Проверил", &ProjectDetails::checker},
    {"code", "Шифр", &ProjectDetails::code},
    {"stage", "Стадия", &ProjectDetails::stage},
}};
// A detail holds at most this many characters: more than a title block's
// cell can show many times over.
inline constexpr std::size_t kMaxDetailLength = 500;

struct Project {
    std::string name;
    std::vector<Room> rooms;
    ProjectDetails details{};
    // The floor plan that the placed rooms came from; nothing when none
    // did.
    std::optional<FloorPlan> plan{};
    friend bool operator==(const Project&, const Project&) = default;
};

// The name a new room gets: "Помещение N" with the smallest N >= 1 that no
// room of rooms is named with. Names so never repeat, and a gap left by a
// deleted room is filled.
std::string newRoomName(const std::vector<Room>& rooms);

// The names of count new rooms, as newRoomName gives them one after another
// when each named room is added to rooms.
std::vector<std::string> newRoomNames(const std::vector<Room>& rooms, std::size_t count);

}  // namespace sp

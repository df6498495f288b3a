// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A project: a building of many rooms, each calculated exactly as the window
// calculates one room. The layer above the core: the project file, the
// import of rooms from spreadsheets, the results of every room and their
// summary. It links nothing from Qt.
//
// One error style for the layer: nothing throws for a bad file or a bad
// line; a read returns what it read and a message in Russian, for the user.

#include <cstddef>
#include <string>
#include <vector>

#include "core/calculation.h"

namespace sp {

// A project holds at most this many rooms; a file or an import with more is
// refused whole.
inline constexpr std::size_t kMaxProjectRooms = 100000;

struct Room {
    std::string name;
    Inputs inputs;
    friend bool operator==(const Room&, const Room&) = default;
};

struct Project {
    std::string name;
    std::vector<Room> rooms;
    friend bool operator==(const Project&, const Project&) = default;
};

// The name a new room gets: "Помещение N" with the smallest N >= 1 that no
// room of rooms is named with. Names so never repeat, and a gap left by a
// deleted room is filled.
std::string newRoomName(const std::vector<Room>& rooms);

// The names of count new rooms, as newRoomName gives them one after another
// when each named room is added to rooms.
std::vector<std::string> newRoomNames(const std::vector<Room>& rooms, std::size_t count);

// The Russian word for a mounting as the window shows it: "Потолочное" or
// "Настенное".
std::string mountingText(Mounting mounting);

}  // namespace sp

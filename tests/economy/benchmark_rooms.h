// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed benchmark set of the economical layout, bench/economy_rooms.tsv:
// 200 realistic rooms of each mounting, a room a line as the seven fields of
// the command line's --batch (length, width, height, noise, level at 0° and
// at 90°, "ceiling" or "wall"), tab-separated, as typed.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/calculation.h"

namespace sp::testing_support {

inline std::vector<Inputs> benchmarkRooms(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<Inputs> rooms;
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            fields.push_back(cell);
        }
        if (fields.size() != 7 || (fields[6] != "ceiling" && fields[6] != "wall")) {
            throw std::runtime_error("not a room: " + line);
        }
        rooms.push_back(Inputs{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                               fields[6] == "wall" ? Mounting::Wall : Mounting::Ceiling});
    }
    return rooms;
}

}  // namespace sp::testing_support

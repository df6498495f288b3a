// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project.h"

#include <string_view>

namespace sp {

namespace {

constexpr std::string_view kRoomNamePrefix = "Помещение ";

// N when the name is exactly "Помещение N" with N written without leading
// zeros and no larger than limit; 0 otherwise.
std::size_t roomNumber(std::string_view name, std::size_t limit) {
    if (!name.starts_with(kRoomNamePrefix)) {
        return 0;
    }
    const std::string_view digits = name.substr(kRoomNamePrefix.size());
    if (digits.empty() || digits.front() == '0') {
        return 0;
    }
    std::size_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        n = n * 10 + static_cast<std::size_t>(c - '0');
        if (n > limit) {
            return 0;
        }
    }
    return n;
}

}  // namespace

std::string newRoomName(const std::vector<Room>& rooms) {
    return newRoomNames(rooms, 1).front();
}

std::vector<std::string> newRoomNames(const std::vector<Room>& rooms, std::size_t count) {
    // Among n rooms, count of the numbers 1 to n + count are free.
    const std::size_t limit = rooms.size() + count;
    std::vector<bool> taken(limit + 1, false);
    for (const Room& room : rooms) {
        taken[roomNumber(room.name, limit)] = true;
    }
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t n = 1; names.size() < count; ++n) {
        if (!taken[n]) {
            names.push_back(std::string(kRoomNamePrefix) + std::to_string(n));
        }
    }
    return names;
}

bool ProjectDetails::empty() const {
    for (const DetailField& field : kDetailFields) {
        if (!(this->*field.text).empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/room_fields.h"

namespace sp {

// Joins texts with their units and turns a mounting into its key or name and back by searching
// kMountingNames, so a new mounting needs a row there.
std::string withUnit(std::string_view text, const RoomField& field) {
    return std::string(text) + ", " + std::string(field.unit);
}

std::string_view mountingKey(Mounting mounting) {
    for (const MountingName& name : kMountingNames) {
        if (name.mounting == mounting) {
            return name.key;
        }
    }
    // A mounting without a row gets the first row's key, "ceiling".
    return kMountingNames.front().key;
}

std::optional<Mounting> mountingOfKey(std::string_view key) {
    for (const MountingName& name : kMountingNames) {
        if (name.key == key) {
            return name.mounting;
        }
    }
    // The match is exact: "Wall" finds nothing, and no default stands in.
    return std::nullopt;
}

std::string mountingText(Mounting mounting) {
    for (const MountingName& name : kMountingNames) {
        if (name.mounting == mounting) {
            return std::string(name.text);
        }
    }
    return std::string(kMountingNames.front().text);
}

}  // namespace sp

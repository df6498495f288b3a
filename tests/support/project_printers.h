// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How GoogleTest shows the project's values in a failure: as text, not bytes.

#include <gtest/gtest.h>

#include <ostream>

#include "project/project_results.h"
#include "project/room_import.h"

namespace sp {

// Gives GoogleTest readable text for the project's values when an assertion fails. The library
// finds each PrintTo by argument-dependent lookup, so the overloads have to stay in the namespace
// of the types they print. Texts go through testing::PrintToString, which puts them in quotes, so
// an empty field still shows as "". A room prints its name and then hands its inputs to the
// overload for them.
inline void PrintTo(const Inputs& in, std::ostream* os) {
    *os << "{" << testing::PrintToString(in.length) << ", " << testing::PrintToString(in.width)
        << ", " << testing::PrintToString(in.height) << ", " << testing::PrintToString(in.noise)
        << ", " << testing::PrintToString(in.level0) << ", " << testing::PrintToString(in.level90)
        << ", " << (in.mounting == Mounting::Ceiling ? "ceiling" : "wall") << "}";
}

inline void PrintTo(const Room& room, std::ostream* os) {
    *os << testing::PrintToString(room.name) << " ";
    PrintTo(room.inputs, os);
}

inline void PrintTo(const ImportProblem& p, std::ostream* os) {
    *os << "line " << p.line << ": " << testing::PrintToString(p.reason);
}

// margin is dereferenced only when it is set; without one the word none stands in its place.
inline void PrintTo(const RoomResult& r, std::ostream* os) {
    *os << "{kind " << static_cast<int>(r.kind) << ", count " << r.count << ", margin "
        << (r.margin ? testing::PrintToString(*r.margin) : "none") << ", status "
        << testing::PrintToString(r.status) << ", error " << testing::PrintToString(r.error) << "}";
}

}  // namespace sp

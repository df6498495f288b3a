// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The project file: JSON in UTF-8,
//
//   {
//     "format": "sounderplan-project",
//     "version": 1,
//     "name": "Корпус 2",
//     "details": {"object": "Школа № 5", "code": "24-017-СО", "stage": "Р"},
//     "plan": {"file": "Этаж 1.dxf", "units": "mm", "layers": ["Помещения"]},
//     "rooms": [
//       {"name": "Помещение 1", "length": "30,5", "width": "23,5", "height": "2,6",
//        "noise": "60", "level0": "98", "level90": "90", "mounting": "wall",
//        "placement": {"origin": [12500, 3000], "angle": 90}}
//     ]
//   }
//
// The field texts are kept exactly as the user typed them, whatever they
// hold: a project may be saved with fields that are not numbers yet. The
// mounting is "ceiling" or "wall". "details" holds what the reports' title
// block says of the project (ProjectDetails, kDetailFields): only the
// details that say something, and no "details" at all when none does, so
// that a project without them has no such key. "plan" names the floor
// plan that rooms were imported from (FloorPlan), and such a room has its
// "placement" on it (Placement: the origin in the plan's units, the angle
// of X in degrees); both are written only where there is one, so a project
// without a plan has neither key. Written with the keys in this order,
// indented, non-ASCII characters as they are and a newline at the end, so
// that the same project always gives the same bytes.
//
// A shaped room from the plan also keeps its "outline": [[x, y], ...], the
// vertices in metres in the frame of its sides (Inputs::outline). A file
// with an outline is version 2, so that a version that knows no shapes
// refuses it rather than read its rooms as rectangles; a file without one is
// still version 1. An outline has 3 to kMostOutlineVertices vertices of
// finite numbers and sides that do not cross, and a file's outlines at most
// kMostSidePairs pairs of sides to check (model/polygon.h).
//
// Reading is strict about what version 1 writes and ignores keys it does not
// know, which later files of version 1 may add. A file without a top-level
// "name" is named after the file, without its extension. "details" may be
// missing, and so may any of its keys; what is there is an object of
// strings of at most kMaxDetailLength characters. "plan" may be missing; a
// room's "placement" needs the project's "plan". Every room needs all eight
// keys, each a string. A file that fails any of this gives a
// message naming the file and the reason, and no project.
//
// The window keeps its unsaved project in a recovery file: a project file
// with one key more, first, "recoveredFrom": the path the project was last
// saved to, empty when it never was. Any reader of version 1 reads it as a
// project; readProject gives the path, when the key holds a string.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "project/project.h"

namespace sp {

inline constexpr std::string_view kProjectFormat = "sounderplan-project";
// The newest version read; files without shaped rooms are written as 1.
inline constexpr int kProjectVersion = 2;
// A larger file is refused before it is read.
inline constexpr std::uintmax_t kMaxProjectFileBytes = 64 * 1024 * 1024;
// The file's extension, with its dot.
inline constexpr std::string_view kProjectFileExtension = ".sounderplan";

inline constexpr std::string_view kRecoveredFromKey = "recoveredFrom";

// The file's bytes, a recovery file's with recoveredFrom. A text that is not
// UTF-8 is written with U+FFFD in place of each ill-formed sequence.
std::string projectJson(const Project& project,
                        const std::optional<std::string>& recoveredFrom = std::nullopt);

// A read project, or the Russian message that says why there is none.
struct ProjectRead {
    std::optional<Project> project;
    std::string error;
    // A recovery file's saved path; empty for a project file.
    std::string recoveredFrom = {};
};

// The project in the bytes of the file named fileName (its last component,
// as messages show it).
ProjectRead readProject(std::string_view bytes, std::string_view fileName);

// The project in the file at path: read with kMaxProjectFileBytes as its
// bound, then as readProject.
ProjectRead loadProject(const std::filesystem::path& path);

}  // namespace sp

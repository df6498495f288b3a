// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the import of rooms from CSV on any bytes, the first of
// which picks the user's decimal separator and the default mounting. It
// either refuses the file with a message naming it, or gives rooms and
// problems: the problems listed up to their bound, in the order of their
// lines; every room named and its texts UTF-8. The rooms saved in a project
// file read back as the same project.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/project_file.h"
#include "project/room_import.h"
#include "project/text_encoding.h"

namespace {

constexpr std::string_view kFileName = "fuzz.csv";

bool utf8(const std::string& text) {
    return !sp::invalidUtf8At(text);
}

std::string broken(const sp::RoomImport& import) {
    if (!import.error.empty()) {
        if (!import.rooms.empty() || !import.problems.empty() || import.unlistedProblems != 0) {
            return "a refused file with rooms or problems";
        }
        return import.error.starts_with("Файл «fuzz.csv»") ||
                       import.error.starts_with("В файле «fuzz.csv»")
                   ? ""
                   : "a message that names no file: " + import.error;
    }
    if (import.problems.size() > sp::kMaxImportProblems ||
        (import.unlistedProblems != 0 && import.problems.size() != sp::kMaxImportProblems)) {
        return "problems unlisted before the list is full, or listed past it";
    }
    std::size_t line = 1;
    for (const sp::ImportProblem& problem : import.problems) {
        if (problem.line < line || problem.reason.empty() || !utf8(problem.reason)) {
            return "a problem out of order or without a reason";
        }
        line = problem.line;
    }
    if (import.rooms.size() > sp::kMaxProjectRooms) {
        return "more rooms than a project holds";
    }
    for (const sp::Room& room : import.rooms) {
        const sp::Inputs& in = room.inputs;
        if (room.name.empty() || room.placement || !utf8(room.name) || !utf8(in.length) ||
            !utf8(in.width) || !utf8(in.height) || !utf8(in.noise) || !utf8(in.level0) ||
            !utf8(in.level90)) {
            return "a room without a name, placed, or not in UTF-8: " + room.name;
        }
    }
    const sp::Project project{"Импорт", import.rooms};
    const sp::ProjectRead again = sp::readProject(sp::projectJson(project), "fuzz.sounderplan");
    if (!again.project || !(*again.project == project)) {
        return "saved in a project, it reads otherwise: " + again.error;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const sp::NumberFormat format{(data[0] & 1) != 0 ? "." : ","};
    const sp::Mounting mounting = (data[0] & 2) != 0 ? sp::Mounting::Wall : sp::Mounting::Ceiling;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string fault = broken(sp::importRooms(bytes, kFileName, format, mounting));
    if (!fault.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

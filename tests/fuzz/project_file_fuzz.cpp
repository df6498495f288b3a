// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the project file's reader on any bytes. It either gives
// a project or a message, never both and never neither; a project it gives
// is within the file's bounds and is written back as bytes that read as the
// same project.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/project_file.h"

namespace {

// The characters of a valid UTF-8 text.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

std::string broken(const sp::ProjectRead& read) {
    if (read.project.has_value() == !read.error.empty()) {
        return "a project and a message, or neither";
    }
    if (!read.project) {
        return read.error.starts_with("Файл ") ? "" : "a message that names no file";
    }
    const sp::Project& project = *read.project;
    if (project.rooms.size() > sp::kMaxProjectRooms) {
        return "more rooms than a project holds";
    }
    for (const sp::DetailField& field : sp::kDetailFields) {
        if (characters(project.details.*field.text) > sp::kMaxDetailLength) {
            return std::string("a detail longer than the bound: ") + field.key;
        }
    }
    const sp::ProjectRead again = sp::readProject(sp::projectJson(project), "fuzz.sounderplan");
    if (!again.project || !(*again.project == project)) {
        return "written back, it reads otherwise: " + again.error;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = broken(sp::readProject(bytes, "fuzz.sounderplan"));
    if (!fault.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

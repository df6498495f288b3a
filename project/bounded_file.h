// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sp {

// A file's bytes, or why they could not be had, in Russian.
struct FileBytes {
    std::optional<std::string> bytes;
    std::string error;
};

// The name of the file as messages show it: its last component, in UTF-8 on
// every system (on Windows a path is UTF-16 and its narrow form the ANSI code
// page's).
std::string displayName(const std::filesystem::path& path);

// A path's text in UTF-8, and the path that UTF-8 text names.
std::string utf8Text(const std::filesystem::path& path);
std::filesystem::path utf8Path(std::string_view text);

// The whole file when it holds at most maxBytes bytes. A file whose size says
// it is larger is not opened; since a size can lie (a device, a pipe, a file
// that grows), the reading stops after maxBytes + 1 bytes all the same.
FileBytes readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// That the file named name holds more than maxBytes bytes, in Russian.
std::string fileTooLargeText(std::string_view name, std::uintmax_t maxBytes);

// "64 МБ" for a whole number of mebibytes, otherwise the bytes.
std::string byteSizeText(std::uintmax_t bytes);

}  // namespace sp

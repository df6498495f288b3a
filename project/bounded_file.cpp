// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/bounded_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace sp {

namespace {

// Reads a file into memory under a byte limit and words the Russian messages that go with it.
// readBoundedFile first asks the file system what the path is, so a missing file, a folder or an
// oversized regular file is refused before it is opened. It then reads in chunks and holds to the
// limit a second time by counting what arrives. Paths enter the messages through displayName, so
// they are in UTF-8.
constexpr std::uintmax_t kMebibyte = 1024 * 1024;
constexpr std::size_t kChunkBytes = 1 << 20;

std::string unreadable(const std::filesystem::path& path, std::string_view reason) {
    return "Не удалось прочитать файл «" + displayName(path) + "»: " + std::string(reason) + ".";
}

}  // namespace

std::string displayName(const std::filesystem::path& path) {
    return utf8Text(path.filename());
}

std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path utf8Path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string fileTooLargeText(std::string_view name, std::uintmax_t maxBytes) {
    return "Файл «" + std::string(name) + "» слишком велик: в нём больше " +
           byteSizeText(maxBytes) + ".";
}

std::string byteSizeText(std::uintmax_t bytes) {
    // The first test keeps 0 from being shown as "0 МБ". 67108864 gives "64 МБ", while 1500000 is
    // no whole number of mebibytes and stays in bytes.
    if (bytes >= kMebibyte && bytes % kMebibyte == 0) {
        return std::to_string(bytes / kMebibyte) + " МБ";
    }
    return std::to_string(bytes) + " байт";
}

FileBytes readBoundedFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {std::nullopt, unreadable(path, "такого файла нет")};
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return {std::nullopt, unreadable(path, "это папка, а не файл")};
    }
    if (status.type() == std::filesystem::file_type::regular) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A failed size query is no reason to refuse: the count in the loop below still holds the
        // limit.
        if (!ec && size > maxBytes) {
            return {std::nullopt, fileTooLargeText(displayName(path), maxBytes)};
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, unreadable(path, "нет доступа к файлу")};
    }
    std::string bytes;
    // One byte past the limit tells a full file from one too large. At UINTMAX_MAX the sum would
    // wrap to 0 and nothing would be read.
    const std::uintmax_t bound = maxBytes < UINTMAX_MAX ? maxBytes + 1 : maxBytes;
    while (bytes.size() < bound) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uintmax_t>(kChunkBytes, bound - bytes.size()));
        const std::size_t had = bytes.size();
        bytes.resize(had + want);
        in.read(bytes.data() + had, static_cast<std::streamsize>(want));
        // A short read fills part of the chunk, so the string is cut back to what came.
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        if (!in) {
            break;
        }
    }
    // Plain end of file also ends the loop with a failed stream; bad() singles out a real read
    // error.
    if (in.bad()) {
        return {std::nullopt, unreadable(path, "ошибка чтения")};
    }
    if (bytes.size() > maxBytes) {
        return {std::nullopt, fileTooLargeText(displayName(path), maxBytes)};
    }
    return {std::move(bytes), {}};
}

}  // namespace sp

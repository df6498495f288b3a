// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace sp::cli {

// The lines of a file descriptor, read in blocks of what is there: a line is
// given as soon as its end has come, so a batch fed line by line through a
// pipe answers line by line, and a long input costs one system call per
// block rather than a locked character read per byte. A line is what comes
// before '\n' (zero bytes and '\r' kept); the last one needs no '\n'.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line; nothing at the end of the input or on a read error.
    std::optional<std::string> next();

    // The next line if it is already read, without waiting for the input.
    std::optional<std::string> nextReady();

private:
    // The next whole line of the buffer, or the rest once the input ended.
    std::optional<std::string> buffered();

    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;    // where the next line begins in buffer_
    std::size_t scanned_ = 0;  // buffer_ holds no '\n' from start_ to here
    bool ended_ = false;
};

}  // namespace sp::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sp::cli {

std::optional<std::string> LineReader::buffered() {
    // After a line is returned, start_ may lie past scanned_, so the search begins at the larger;
    // a line spanning several blocks is not searched again from its start.
    const std::size_t end = buffer_.find('\n', std::max(start_, scanned_));
    if (end != std::string::npos) {
        std::string line = buffer_.substr(start_, end - start_);
        start_ = end + 1;
        return line;
    }
    scanned_ = buffer_.size();
    // Text without a closing '\n' counts as a line only once the input has ended: "a\nb" gives
    // "a", then "b", while "a\n" gives just "a".
    if (ended_ && start_ < buffer_.size()) {
        std::string line = buffer_.substr(start_);
        start_ = buffer_.size();
        return line;
    }
    return std::nullopt;
}

std::optional<std::string> LineReader::nextReady() {
    return buffered();
}

std::optional<std::string> LineReader::next() {
    constexpr std::size_t kBlock = 64 * 1024;
    while (true) {
        if (auto line = buffered()) {
            return line;
        }
        if (ended_) {
            return std::nullopt;
        }
        // Keep only the unfinished line, then read what the input has.
        buffer_.erase(0, start_);
        // Cannot wrap below zero: the failed buffered() has just set scanned_ to the buffer's
        // size.
        scanned_ -= start_;
        start_ = 0;
        const std::size_t kept = buffer_.size();
        buffer_.resize(kept + kBlock);
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_.data() + kept, kBlock);
        } while (got < 0 && errno == EINTR);
        buffer_.resize(kept + static_cast<std::size_t>(got > 0 ? got : 0));
        // The loop turns once more, so buffered() can still give an unfinished last line.
        ended_ = got <= 0;
    }
}

}  // namespace sp::cli

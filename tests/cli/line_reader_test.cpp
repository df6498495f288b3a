// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's lines from a file descriptor: what std::getline gave, read in
// blocks, and a line that is not yet whole never waited for by nextReady.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/line_reader.h"

namespace sp::cli {
namespace {

// A pipe whose reading end the reader gets, open for writing until close(),
// and large enough to hold what a test writes before reading it.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_GE(::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
    }
    ~Pipe() {
        close();
        ::close(fds[0]);
    }
    void write(const std::string& text) const {
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void close() {
        if (fds[1] >= 0) {
            ::close(fds[1]);
            fds[1] = -1;
        }
    }
};

std::vector<std::string> allLines(const std::string& input) {
    Pipe pipe;
    pipe.write(input);
    pipe.close();
    LineReader reader(pipe.fds[0]);
    std::vector<std::string> lines;
    while (auto line = reader.next()) {
        lines.push_back(*line);
    }
    return lines;
}

TEST(LineReader, GivesTheLinesStdGetlineGave) {
    const std::string zeroAndReturn("x\0y\r", 4);
    const std::string longLine(40000, 'a');
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {zeroAndReturn + "\n", {zeroAndReturn}},
        {longLine + "\n" + longLine, {longLine, longLine}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(allLines(c.input), c.lines) << c.input.substr(0, 20);
    }
}

TEST(LineReader, ALineLongerThanABlockIsWhole) {
    Pipe pipe;
    const std::string line(64 * 1024 + 17, 'b');
    LineReader reader(pipe.fds[0]);
    // The line comes in two pieces, the first without its end.
    pipe.write(line.substr(0, 60000));
    EXPECT_FALSE(reader.nextReady());
    pipe.write(line.substr(60000) + "\nc");
    EXPECT_EQ(reader.next(), line);
    pipe.close();
    EXPECT_EQ(reader.next(), "c");
    EXPECT_FALSE(reader.next());
}

TEST(LineReader, NextReadyGivesOnlyWhatIsAlreadyRead) {
    Pipe pipe;
    LineReader reader(pipe.fds[0]);
    pipe.write("a\nb\nc");
    EXPECT_EQ(reader.next(), "a");
    EXPECT_EQ(reader.nextReady(), "b");
    // "c" has no end yet and the pipe is open: nothing, at once.
    EXPECT_FALSE(reader.nextReady());
    pipe.write("\n");
    EXPECT_FALSE(reader.nextReady());
    EXPECT_EQ(reader.next(), "c");
}

}  // namespace
}  // namespace sp::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/floorplan/test_plans.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sp::test {

// The first call makes the plans through the shell, and later calls return the same path. The
// process id in the folder's name keeps test programs running at once apart, and lets the cleanup
// at exit rebuild the path by itself.
const std::filesystem::path& planFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f =
            std::filesystem::temp_directory_path() / ("sp-floorplan-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        // A throw leaves the static unset, so the next call tries again.
        if (run(std::string(SP_PYTHON) + " " + SP_MAKE_PLANS + " " + f.string()) != 0) {
            throw std::runtime_error("make_plans.py failed");
        }
        return f;
    }();
    return folder;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A command that exits with 3 gives 3; one ended by a signal gives -1, still non-zero.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// The plans' folder goes with the program.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        // Calling planFolder() here could draw the plans at exit just to delete them. With ec, a
        // failed removal doesn't throw out of the destructor.
        std::filesystem::remove_all(
            std::filesystem::temp_directory_path() / ("sp-floorplan-" + std::to_string(::getpid())),
            ec);
    }
} cleanup;
}  // namespace

}  // namespace sp::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What --help and --version print.

#include <string_view>

namespace sp::cli {

// The help: every option, the outputs, the files and the exit codes.
extern const std::string_view kHelp;
// The program's name and the project's version, on a line.
extern const std::string_view kVersionLine;

}  // namespace sp::cli

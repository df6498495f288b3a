// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tool's exit codes, as --help and its manual page list them.

namespace sp::cli {

inline constexpr int kExitLayout = 0;      // the layout was calculated
inline constexpr int kExitMessage = 1;     // the run ended in a message
inline constexpr int kExitNotANumber = 2;  // a field's text is not a number
inline constexpr int kExitUnwritable = 3;  // a file could not be written
inline constexpr int kExitNoProject = 4;   // the project file was not read
inline constexpr int kExitNoPlan = 4;      // the floor plan was not read or has no room
inline constexpr int kExitUsage = 64;      // the command line is wrong

}  // namespace sp::cli

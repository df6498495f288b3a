// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <ostream>

namespace sp::cli {

// The tool's arguments as text, its own name first. On Windows they are read
// as the UTF-16 command line, so that a Cyrillic file name arrives whole
// whatever the ANSI code page; elsewhere they are the locale's bytes.
QStringList commandLineArguments(int argc, char** argv);

// Standard input and output carry the same bytes on every system: UTF-8, and
// lines ended by "\n" alone. On Windows the streams are switched to binary,
// and a console shows UTF-8 for as long as the tool runs.
void prepareConsole();

// The standard error stream with the tool's name written, "sounderplan-cli: ",
// as each of its own messages there begins.
std::ostream& complain();

}  // namespace sp::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plans that make_plans.py draws with ezdxf, made once per test program
// in a folder of its own, and what each one holds.

#include <filesystem>
#include <string>

namespace sp::test {

// The folder that holds NAME.dxf and NAME.json for every plan.
const std::filesystem::path& planFolder();

// The whole of a file.
std::string fileText(const std::filesystem::path& path);

// Runs a command through the shell; its exit status.
int run(const std::string& command);

}  // namespace sp::test

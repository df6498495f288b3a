// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <string>

namespace sp::testing_support {

// A real as a field text (comma separator) that reads back as exactly the
// same double: the shortest such digits, whatever the C library's locale.
inline std::string exactText(double v) {
    char buf[40];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    for (char& c : s) {
        if (c == '.') {
            c = ',';
        }
    }
    return s;
}

}  // namespace sp::testing_support

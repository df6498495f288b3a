#pragma once

#include <cstdio>
#include <string>

namespace sp::testing_support {

// A real as a field text (comma separator) that reads back as exactly the
// same double: 17 significant digits.
inline std::string exactText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s(buf);
    for (char& c : s) {
        if (c == '.') {
            c = ',';
        }
    }
    return s;
}

}  // namespace sp::testing_support

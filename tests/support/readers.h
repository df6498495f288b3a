// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a test can start Debian's readers of our files: poppler's
// pdftotext, and Debian's Python with ezdxf and openpyxl. Not in the Windows
// build, whose tests run under Wine: a Unix program there gets the test's
// Windows paths, which it cannot open, and Wine reports no exit code of it.
// ./dev compares every kind of file the Windows tool writes with the Linux
// tool's instead, and the readers read those.
namespace sp::testing_support {

#ifdef _WIN32
inline constexpr bool kReadersAtHand = false;
#else
inline constexpr bool kReadersAtHand = true;
#endif

inline constexpr char kNoReadersHere[] =
    "Debian's readers are not at hand under Wine; ./dev compares the files with the Linux ones";

}  // namespace sp::testing_support

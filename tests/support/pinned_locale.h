// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop locale that a test of what the user sees runs under. It is
// pinned in the environment before the Qt application object reads it (Qt
// sets the C library's locale from there), and checked afterwards: a locale
// that the machine lacks makes setlocale fail quietly and leaves "C", under
// which a test of number text would pass for the wrong reason.

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace sp::testing_support {

struct PinnedLocale {
    std::string name;     // as SP_TEST_LOCALE gives it
    std::string numeric;  // the locale that must govern numbers
};

// SP_TEST_LOCALE names ru_RU.UTF-8 (the default: our users' desktops),
// de_DE.UTF-8, en_US.UTF-8, or "mixed": an English desktop whose numbers
// follow Russian rules (LANG=en_US.UTF-8, LC_NUMERIC=ru_RU.UTF-8).
// On Windows the desktop's locale is its regional settings, which the test's
// Wine prefix sets (tests/windows/make-wine-prefix), not the environment.
inline PinnedLocale pinLocale() {
    const char* given = std::getenv("SP_TEST_LOCALE");
    const std::string name = given != nullptr && *given != '\0' ? given : "ru_RU.UTF-8";
#ifdef _WIN32
    return {name, name};
#else
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"}) {
        unsetenv(variable);
    }
    if (name == "mixed") {
        setenv("LANG", "en_US.UTF-8", 1);
        setenv("LC_NUMERIC", "ru_RU.UTF-8", 1);
        return {name, "ru_RU.UTF-8"};
    }
    setenv("LANG", name.c_str(), 1);
    setenv("LC_ALL", name.c_str(), 1);
    return {name, name};
#endif
}

// Empty when the pinned locale governs the C library's numbers now, as it
// does once the Qt application object exists; otherwise what is wrong.
inline std::string localeProblem(const PinnedLocale& pinned) {
#ifdef _WIN32
    // "ru_RU.UTF-8" is "ru-RU" to Windows, with its decimal separator.
    std::string expected = pinned.numeric.substr(0, pinned.numeric.find('.'));
    std::replace(expected.begin(), expected.end(), '_', '-');
    wchar_t wide[LOCALE_NAME_MAX_LENGTH] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SNAME, wide, LOCALE_NAME_MAX_LENGTH);
    const std::string now(wide, wide + wcslen(wide));
    if (now == expected) {
        return {};
    }
    return "the user's regional settings are \"" + now + "\", not " + expected + " as pinned for " +
           pinned.name + "; is the Wine prefix made (make-wine-prefix)?";
#else
    const char* active = std::setlocale(LC_NUMERIC, nullptr);
    const std::string now = active != nullptr ? active : "(none)";
    if (now == pinned.numeric) {
        return {};
    }
    return "the numeric locale is \"" + now + "\", not " + pinned.numeric + " as pinned for " +
           pinned.name + "; is it generated (locale -a, ./dev test)?";
#endif
}

}  // namespace sp::testing_support

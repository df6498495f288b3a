// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop locale that a test of what the user sees runs under. It is
// pinned in the environment before the Qt application object reads it (Qt
// sets the C library's locale from there), and checked afterwards: a locale
// that the machine lacks makes setlocale fail quietly and leaves "C", under
// which a test of number text would pass for the wrong reason.

#include <clocale>
#include <cstdlib>
#include <string>

namespace sp::testing_support {

struct PinnedLocale {
    std::string name;     // as SP_TEST_LOCALE gives it
    std::string numeric;  // the locale that must govern numbers
};

// SP_TEST_LOCALE names ru_RU.UTF-8 (the default: our users' desktops),
// de_DE.UTF-8, en_US.UTF-8, or "mixed": an English desktop whose numbers
// follow Russian rules (LANG=en_US.UTF-8, LC_NUMERIC=ru_RU.UTF-8).
inline PinnedLocale pinLocale() {
    const char* given = std::getenv("SP_TEST_LOCALE");
    const std::string name = given != nullptr && *given != '\0' ? given : "ru_RU.UTF-8";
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
}

// Empty when the pinned locale governs the C library's numbers now, as it
// does once the Qt application object exists; otherwise what is wrong.
inline std::string localeProblem(const PinnedLocale& pinned) {
    const char* active = std::setlocale(LC_NUMERIC, nullptr);
    const std::string now = active != nullptr ? active : "(none)";
    if (now == pinned.numeric) {
        return {};
    }
    return "the numeric locale is \"" + now + "\", not " + pinned.numeric + " as pinned for " +
           pinned.name + "; is it generated (locale -a, ./dev test)?";
}

}  // namespace sp::testing_support

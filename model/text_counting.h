// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sp {

// The characters of a text in UTF-8: the bytes that start one.
std::size_t utf8Characters(std::string_view utf8);

// The bytes of the first `characters` characters of a text in UTF-8: the
// whole text when it has no more, else up to the start of the next one.
std::size_t utf8Prefix(std::string_view utf8, std::size_t characters);

// The text in lower case for the letters of ASCII and of the Russian
// alphabet ("Ё" as "ё"); every other byte as it is.
std::string lowerCase(std::string_view utf8);

// A count and its Russian noun in the form the count takes: one for 1, 21,
// 31…, few for 2–4, 22–24…, many for the rest and for 11–14 —
// countedNoun(3, "поле", "поля", "полей") is "3 поля".
std::string countedNoun(std::size_t count, std::string_view one, std::string_view few,
                        std::string_view many);

}  // namespace sp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/text_counting.h"

namespace sp {

namespace {

bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

std::size_t utf8Characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        count += startsCharacter(c) ? 1 : 0;
    }
    return count;
}

std::size_t utf8Prefix(std::string_view utf8, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (startsCharacter(utf8[i]) && seen++ == characters) {
            return i;
        }
    }
    return utf8.size();
}

std::string countedNoun(std::size_t count, std::string_view one, std::string_view few,
                        std::string_view many) {
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    std::string_view word = many;
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) {
            word = one;
        } else if (last >= 2 && last <= 4) {
            word = few;
        }
    }
    return std::to_string(count) + " " + std::string(word);
}

}  // namespace sp
